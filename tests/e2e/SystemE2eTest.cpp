// The system and user pages of the staged program on devsim's demo devices, under Xvfb, driven
// with real X input: the administrator adds a user with rights on two devices, the user logs in
// and sees only those, the administrator deletes him; a changed pack interval asks for the
// backup program's restart and lands in Config.ini.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/TreeView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTransform>

#include <vector>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kExitDeadlineMs = 30000;
const QSize kLoginSize(428, 308);
const QSize kMainSize(1010, 700);
const QPoint kUserField(234, 91);
const QPoint kPasswordField(244, 149);
const QPoint kOkButton(150, 255);
const QPoint kKeyMenu(922, 11);
const QPoint kFirstMenuEntry(30, 10);
// The captions of the tab row, left of the full-screen button.
const QRect kTabRow(1, 45, 690, 14);
constexpr int kCaptionGap = 10;
constexpr int kUsersTab = 2;
constexpr int kSystemTab = 5;
// Places in the main window. The bottom bar's buttons stand right-aligned: browse mode shows
// Add, Delete and Modify, edit mode OK and Cancel in the last two places.
const QPoint kBarFirst(737, 655);
const QPoint kBarSecond(843, 655);
const QPoint kBarThird(949, 655);
const QPoint kNameField(659, 493);
const QPoint kPasswordEdit(905, 493);
const QPoint kConfirmEdit(905, 523);
// The rights buttons: two rows of buttons right of their label; PTZ is the third of the first
// row, E-map the second of the second. A run of columns stands for a button (Band's top and
// bottom are its left and right column).
const QRect kRightsRow1(540, 578, 460, 9);
const QRect kRightsRow2(540, 606, 460, 9);
constexpr int kButtonGap = 3;
constexpr int kPtzButton = 2;
constexpr int kEmapButton = 1;
// The device tree of the user page, found on the screen below the page's header: its viewport on
// a column right of the names, its rows in the name column. Across, the root's text and the
// devices' check boxes stand where the tree's indentation puts them.
const QRgb kTreeBase = qRgb(255, 255, 255);
constexpr int kUserTreeBlankX = 200;
constexpr int kUserTreeLeft = 8;
constexpr int kUserTreeRight = 180;
constexpr int kUserTreeTop = 60;
constexpr int kUserTreeBottom = 660;
constexpr int kRootTextX = 60;
constexpr int kDeviceBoxX = 54;
// Rows once opened: the root, then the demo devices; the first and the last are picked.
constexpr int kFirstDeviceRow = 1;
constexpr int kLastDeviceRow = 4;
// The newest card of the list, and the list's empty background below the cards.
const QRect kTopCard(224, 76, 774, 84);
const QPoint kListBackground(600, 450);
// The system page: the basic section's title, and the timed pack interval once it is closed.
const QPoint kBasicTitle(58, 82);
const QPoint kTimedPackField(205, 554);
// The live panel's tree.
const QRect kLiveTree(4, 66, 200, 560);

class SystemE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    }

    // Fills the login dialog and waits for the main window.
    void LogIn(const e2e::XWindow& login, const QString& user, const QString& password, e2e::XWindow* main)
    {
        const QPoint origin = login.geometry.topLeft();
        // A started copy offers the last user's name: the typed text replaces it.
        ASSERT_TRUE(run.Click(origin + kUserField));
        ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(run.Type(user));
        ASSERT_TRUE(run.Click(origin + kPasswordField));
        ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(run.Type(password));
        ASSERT_TRUE(run.Click(origin + kOkButton));
        ASSERT_TRUE(run.WaitForWindow(kMainSize, kWindowDeadlineMs, main)) << "no main window for " << user.toStdString();
        Pause(1500);
    }

    void StartAndLogIn(const QString& user, const QString& password, e2e::XWindow* main)
    {
        e2e::XWindow login;
        program = run.StartProgram();
        ASSERT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs, &login)) << "no login dialog";
        LogIn(login, user, password, main);
    }

    void Pause(int ms)
    {
        run.WaitUntil([] { return false; }, ms);
    }

    // Clicks tab `index` of the tab row.
    void ClickTab(const e2e::XWindow& main, int index)
    {
        const QRect row = kTabRow.translated(main.geometry.topLeft());
        const std::vector<QRect> tabs = e2e::CaptionRuns(run.Screenshot(), row, kCaptionGap);
        ASSERT_GT(static_cast<int>(tabs.size()), index) << "tabs found: " << tabs.size();
        ASSERT_TRUE(run.Click(tabs[static_cast<size_t>(index)].center()));
        Pause(800);
    }

    // Clicks button `index` of a row of buttons, counted left to right on the screen: the runs of
    // columns that differ from the page's colour at the row's left end.
    bool ClickButtonOfRow(const e2e::XWindow& main, const QRect& row, int index)
    {
        const QImage shot = run.Screenshot();
        const QRect area = row.translated(main.geometry.topLeft());
        const QRgb page = shot.pixel(area.topLeft());
        std::vector<e2e::Band> buttons;
        int lastInk = area.left() - kButtonGap - 1;
        for (int x = area.left(); x <= area.right(); ++x) {
            bool ink = false;
            for (int y = area.top(); y <= area.bottom() && !ink; ++y)
                ink = shot.pixel(x, y) != page;
            if (!ink)
                continue;
            if (x - lastInk > kButtonGap)
                buttons.push_back({x, x});
            buttons.back().bottom = x;
            lastInk = x;
        }
        if (static_cast<int>(buttons.size()) <= index)
            return false;
        const bool clicked = run.Click(QPoint(e2e::Middle(buttons[static_cast<size_t>(index)]), area.center().y()));
        Pause(300);
        return clicked;
    }

    bool ClickIn(const e2e::XWindow& main, const QPoint& place)
    {
        const bool clicked = run.Click(main.geometry.topLeft() + place);
        Pause(300);
        return clicked;
    }

    // A mapped window of neither the login dialog's nor the main window's size: a prompt.
    bool WaitForPrompt(e2e::XWindow* prompt)
    {
        const bool found = run.WaitUntil(
            [&] {
                for (const e2e::XWindow& window : run.VisibleWindows()) {
                    if (window.geometry.size() != kLoginSize && window.geometry.size() != kMainSize &&
                        window.geometry.width() > 100 && window.geometry.width() < e2e::kScreenWidth) {
                        *prompt = window;
                        return true;
                    }
                }
                return false;
            },
            kWindowDeadlineMs);
        Pause(500);
        return found;
    }

    // Return on the prompt's focused OK button, with the pointer over the prompt.
    void AnswerOk(const e2e::XWindow& prompt)
    {
        ASSERT_TRUE(run.Click(prompt.geometry.center()));
        ASSERT_TRUE(run.Key(QStringLiteral("Return")));
        Pause(500);
    }

    // The rows of a tree panel that carry anything: the panel turned on its side, its rows become
    // the caption runs of a row.
    int InkRows(const QRect& area)
    {
        const QImage turned = run.Screenshot().copy(area).transformed(QTransform().rotate(90));
        return e2e::CountCaptions(turned, turned.rect(), 1);
    }

    // Answers the main window's question and waits for the login dialog of the started copy.
    void RestartToLogin(e2e::XWindow* login)
    {
        e2e::XWindow prompt;
        ASSERT_TRUE(WaitForPrompt(&prompt)) << "no question";
        AnswerOk(prompt);
        ASSERT_TRUE(run.WaitUntil(
            [&] {
                for (const e2e::XWindow& window : run.VisibleWindows()) {
                    if (window.geometry.size() == kLoginSize) {
                        *login = window;
                        return true;
                    }
                }
                return false;
            },
            kWindowDeadlineMs))
            << "no login dialog after the restart";
        Pause(500);
    }

    QString UserFile(const QString& user, const QString& file) const
    {
        return run.RunTree() + QStringLiteral("/User/") + user + QLatin1Char('/') + file;
    }

    e2e::E2eRun run{QStringLiteral("system")};
    QProcess* program = nullptr;
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(SystemE2e, AdminAddsAUserWhoSeesHisDevicesOnlyAndDeletesHim)
{
    e2e::XWindow main;
    StartAndLogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main);
    Pause(3000);
    const int adminRows = InkRows(kLiveTree.translated(main.geometry.topLeft()));
    ClickTab(main, kUsersTab);
    run.SaveScreenshot(QStringLiteral("users"));

    // Add: name, password twice, PTZ and E-map, the first and the last device of the tree.
    ASSERT_TRUE(ClickIn(main, kBarFirst));
    ASSERT_TRUE(ClickIn(main, kNameField));
    ASSERT_TRUE(run.Type(QStringLiteral("bob")));
    ASSERT_TRUE(ClickIn(main, kPasswordEdit));
    ASSERT_TRUE(run.Type(QStringLiteral("bobpw1")));
    ASSERT_TRUE(ClickIn(main, kConfirmEdit));
    ASSERT_TRUE(run.Type(QStringLiteral("bobpw1")));
    ASSERT_TRUE(ClickButtonOfRow(main, kRightsRow1, kPtzButton));
    ASSERT_TRUE(ClickButtonOfRow(main, kRightsRow2, kEmapButton));
    const QPoint origin = main.geometry.topLeft();
    const e2e::Band treeView = e2e::LongestRun(run.Screenshot(), origin.x() + kUserTreeBlankX,
                                               origin.y() + kUserTreeTop, origin.y() + kUserTreeBottom, kTreeBase);
    auto treeRows = [&] {
        return e2e::TreeRows(run.Screenshot(), treeView, origin.x() + kUserTreeLeft, origin.x() + kUserTreeRight);
    };
    std::vector<e2e::Band> rows = treeRows();
    ASSERT_FALSE(rows.empty()) << "no device tree";
    ASSERT_TRUE(run.Click(QPoint(origin.x() + kRootTextX, e2e::Middle(rows[0]))));
    Pause(300);
    ASSERT_TRUE(run.Key(QStringLiteral("asterisk")));
    Pause(300);
    rows = treeRows();
    ASSERT_GT(static_cast<int>(rows.size()), kLastDeviceRow) << "rows in the tree: " << rows.size();
    for (int row : {kFirstDeviceRow, kLastDeviceRow}) {
        ASSERT_TRUE(run.Click(QPoint(origin.x() + kDeviceBoxX, e2e::Middle(rows[static_cast<size_t>(row)]))));
        Pause(300);
    }
    run.SaveScreenshot(QStringLiteral("users-adding"));
    ASSERT_TRUE(ClickIn(main, kBarSecond));
    Pause(500);
    const QImage added = run.SaveScreenshot(QStringLiteral("users-added"));

    // The new card stands at the top of the list, drawn apart from the list's background.
    const QRect card = kTopCard.translated(main.geometry.topLeft());
    EXPECT_TRUE(e2e::IsNonUniform(added, card));
    const QRgb background = added.pixel(main.geometry.topLeft() + kListBackground);
    int differing = 0;
    for (int y = card.top(); y <= card.bottom(); y += 2)
        for (int x = card.left(); x <= card.right(); x += 2)
            differing += added.pixel(x, y) != background;
    EXPECT_GT(differing, 200);
    const QByteArray info = ReadFile(UserFile(QStringLiteral("bob"), QStringLiteral("userinfo.xml")));
    EXPECT_TRUE(info.contains("UserPower=\"132\"")) << info.toStdString();
    const QByteArray devices = ReadFile(UserFile(QStringLiteral("bob"), QStringLiteral("data.xml")));
    EXPECT_EQ(devices.count("<Device "), 2) << devices.toStdString();
    EXPECT_TRUE(ReadFile(UserFile(QStringLiteral("admin"), QStringLiteral("userlist.xml"))).contains("bob"));

    // Restart through the system page; bob logs in and sees his two devices and his tabs.
    ClickTab(main, kSystemTab);
    ASSERT_TRUE(ClickIn(main, kBarThird));
    e2e::XWindow login;
    RestartToLogin(&login);
    ASSERT_TRUE(program->waitForFinished(kExitDeadlineMs));
    e2e::XWindow bobMain;
    LogIn(login, QStringLiteral("bob"), QStringLiteral("bobpw1"), &bobMain);
    Pause(3000);
    const QImage bobShot = run.SaveScreenshot(QStringLiteral("bob-main"));
    // Monitor and System for everyone, Business for the e-map right; no playback, users or devices.
    EXPECT_EQ(e2e::CountCaptions(bobShot, kTabRow.translated(bobMain.geometry.topLeft()), kCaptionGap), 3);
    const int bobRows = InkRows(kLiveTree.translated(bobMain.geometry.topLeft()));
    EXPECT_GE(bobRows, 3);
    EXPECT_LT(bobRows, adminRows);

    // Bob logs out; the administrator deletes him.
    ASSERT_TRUE(ClickIn(bobMain, kKeyMenu));
    ASSERT_TRUE(ClickIn(bobMain, kKeyMenu + kFirstMenuEntry));
    RestartToLogin(&login);
    LogIn(login, QStringLiteral("admin"), QStringLiteral("secret1"), &main);
    ClickTab(main, kUsersTab);
    ASSERT_TRUE(ClickIn(main, kTopCard.topLeft() + QPoint(400, 20)));
    ASSERT_TRUE(ClickIn(main, kBarSecond));
    e2e::XWindow question;
    ASSERT_TRUE(WaitForPrompt(&question)) << "no delete question";
    run.SaveScreenshot(QStringLiteral("users-delete-question"));
    AnswerOk(question);
    EXPECT_TRUE(run.WaitUntil([&] { return !QDir(run.RunTree() + QStringLiteral("/User/bob")).exists(); }, kWindowDeadlineMs));
    run.SaveScreenshot(QStringLiteral("users-deleted"));
    EXPECT_FALSE(ReadFile(UserFile(QStringLiteral("admin"), QStringLiteral("userlist.xml"))).contains("bob"));
    run.KillWindowOwner(main);
}

TEST_F(SystemE2e, ChangedPackIntervalAsksForTheBackupRestart)
{
    e2e::XWindow main;
    StartAndLogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main);
    ClickTab(main, kSystemTab);
    // Closing the basic section brings the recording section up.
    ASSERT_TRUE(ClickIn(main, kBasicTitle));
    run.SaveScreenshot(QStringLiteral("system"));
    ASSERT_TRUE(ClickIn(main, kTimedPackField));
    ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(run.Type(QStringLiteral("30")));
    ASSERT_TRUE(ClickIn(main, kBarSecond));
    e2e::XWindow prompt;
    ASSERT_TRUE(WaitForPrompt(&prompt)) << "no backup question";
    const QImage asked = run.SaveScreenshot(QStringLiteral("system-backup-question"));
    EXPECT_TRUE(e2e::IsNonUniform(asked, prompt.geometry));
    AnswerOk(prompt);
    const QString userConfig = run.UserConfig(QStringLiteral("admin"));
    EXPECT_EQ(QSettings(userConfig, QSettings::IniFormat).value(QStringLiteral("Storage/TimePackInterval")).toInt(), 30);
    EXPECT_EQ(QSettings(userConfig, QSettings::IniFormat).value(QStringLiteral("Storage/MiniLimitSpace")).toInt() % 1024, 0);
    EXPECT_EQ(program->state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
