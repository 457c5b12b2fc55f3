/*
 * Sets up the world the user page tests run in and records what the pages do to it. SetUp loads a
 * device list into the data center, installs an answerer that notes each prompt's text, and
 * empties the message queue. A test then makes its users before it builds a page, since the page
 * reads the list when constructed, and afterwards looks at the prompts, the log lines and the
 * files. TearDown releases the singletons, so that the next test starts afresh.
 */
#pragma once
// A data center of the administrator with the core tests' device list, the users' root beside
// the program folder, answered prompts and helpers to make users.
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"
#include "app/system/users/UserDeviceModel.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>
#include <memory>
#include <vector>

namespace userstest {

class UsersFixture : public ::testing::Test {
protected:
    // Owns the folder tree that the tests' paths point into, so it has to live as long as any of
    // them is used.
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::vector<QString> prompts;
    int answer = 1;

    void SetUp() override { Load(coretest::kAdminDeviceList); }

    void Load(const char* deviceList)
    {
        CDataCenter* center = CDataCenter::GetInstance();
        loaded = std::make_unique<coretest::LoadedDataCenter>(*center, deviceList);
        center->SetProgramFolder(loaded->Tree().ProgramFolder());
        // The answerer captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts.push_back(prompt.Text());
            return answer;
        });
        // Messages left from loading or from an earlier test would otherwise turn up in LogLines.
        COMMAND_MSG drained{};
        while (CAppContext::GetInstance()->TakeFirstGuiMessage(&drained) == 0) {
        }
    }

    void TearDown() override
    {
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        // The model goes before the data it was built from, and the loaded data goes before the
        // data center it refers to.
        CUserDeviceModel::ReleaseInstance();
        loaded.reset();
        CDataCenter::ReleaseInstance();
    }

    QString UserFolder(const QString& name) const { return loaded->Tree().Path(QStringLiteral("User/") + name); }

    // A user in the list with its userinfo.xml; its id.
    int MakeUser(const char* name, int type = kUserNormal, int power = 0, const char* password = "")
    {
        USER_LIST_ITEM entry;
        std::strncpy(entry.UserName, name, sizeof entry.UserName - 1);
        const int id = CDataCenter::GetInstance()->GetUserList()->AddUser(entry);
        CXmlUserInfo info;
        info.UserID = id;
        std::strncpy(info.UserName, name, sizeof info.UserName - 1);
        // Stored as given, so a test that wants a password which can be decoded must pass it
        // already encrypted.
        std::strncpy(info.UserPassword, password, sizeof info.UserPassword - 1);
        info.UserType = type;
        info.UserPower = power;
        // The folder must exist before SaveFile can create a file in it.
        QDir().mkpath(UserFolder(QLatin1String(name)));
        info.SaveFile((UserFolder(QLatin1String(name)) + QStringLiteral("/userinfo.xml")).toUtf8().constData());
        return id;
    }

    // The texts of the operation-log lines posted since the last call.
    static std::vector<QString> LogLines()
    {
        std::vector<QString> lines;
        COMMAND_MSG msg{};
        while (CAppContext::GetInstance()->TakeFirstGuiMessage(&msg) == 0) {
            // Anything in the queue that is not an operation-log line fails the test here, so
            // unexpected messages don't pass unnoticed.
            EXPECT_EQ(msg.Code, 5);
            EXPECT_EQ(msg.Kind, 2);
            EXPECT_EQ(msg.SubType, 10);
            lines.push_back(QString::fromUtf8(msg.Text1));
        }
        return lines;
    }
};

}  // namespace userstest
