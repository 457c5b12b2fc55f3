// The system settings page offscreen: the form's ranges, loading the record, OK with its restart
// questions, the files it writes and the autostart entry. Prompts, the folder dialog and the
// disk-space query are answered by the test.
#include "app/system/SystemManagePage.h"

#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/system/SystemConstants.h"
#include "app/system/SystemManageForm.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"
#include "platform/DiskSpace.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace {

// The language files written in SetUp have no entries for these keys, and the page then shows the
// key itself. Expected texts can therefore be put together from the keys.
QString Key(const char* key)
{
    return QLatin1String(key);
}

// Gives the page a temporary program folder, a known record and scripted answers. The page uses
// process-wide singletons and hooks, so TearDown has to undo whatever SetUp installs before the
// next test runs.
class SystemPageTest : public ::testing::Test {
protected:
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    QTemporaryDir xdg;
    QString savedXdg;
    // Holds the text of each prompt in the order shown; an empty list means the page asked
    // nothing.
    std::vector<QString> prompts;
    // Returned for every prompt. The default 0 declines, and a test sets 1 to accept.
    int answer = 0;
    // Size and success that the disk query reports. A test can change them while the page is open.
    unsigned long long diskGiB = 500;
    bool diskOk = true;

    void SetUp() override
    {
        CDataCenter* center = CDataCenter::GetInstance();
        loaded = std::make_unique<coretest::LoadedDataCenter>(*center);
        center->SetProgramFolder(loaded->Tree().ProgramFolder());
        // Two languages are needed so that a test can switch to another one. The files must exist
        // before Init is given the folder.
        loaded->Tree().Write(QStringLiteral("Language/English.ini"), "[Info]\nLanguage=English\n");
        loaded->Tree().Write(QStringLiteral("Language/Deutsch.ini"), "[Info]\nLanguage=Deutsch\n");
        CInitLanguage::GetInstance()->Init(loaded->Tree().ProgramFolder());
        // The space limit is a whole GiB and the pack time a value the form can show, so pressing
        // OK without edits causes no backup question.
        center->GetConfig().Modify([](CONFIG_INFO& c) {
            c.strLanguage = QStringLiteral("English");
            c.storage.nMinFreeSpaceMiB = 1024;
            c.storage.nTimedPackMinutes = 15;
            c.storage.nManualPackMinutes = 10;
            c.storage.strManualRecordPath = QStringLiteral("/records");
            c.p2p.strServer = QStringLiteral("p2p.local");
            c.p2p.nPort = 8000;
            c.p2p.strPassword = QStringLiteral("oldkey");
            c.ddns.strServer = QStringLiteral("ddns.local");
            c.ddns.nPort = 15000;
        });
        savedXdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        // Sends the autostart entry into the temporary folder and keeps the real user's
        // configuration out of the test.
        qputenv("XDG_CONFIG_HOME", xdg.path().toUtf8());
        // The prompt is answered inside the click that opens it, so a test must set its answer
        // before pressing OK.
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts.push_back(prompt.Text());
            return answer;
        });
        platform::SetDiskSpaceProvider([this](const std::string&, platform::DiskSpaceInfo& out) {
            // Shifting by 30 turns GiB into bytes.
            out.totalBytes = diskGiB << 30;
            return diskOk;
        });
    }
    void TearDown() override
    {
        // The hooks for prompts and disk space hold a pointer to this fixture, so they are removed
        // before it goes away.
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        platform::SetDiskSpaceProvider(platform::DiskSpaceProvider());
        CSystemManagePage::SetFolderPicker(CSystemManagePage::FolderPicker());
        qputenv("XDG_CONFIG_HOME", savedXdg.toUtf8());
        CInitLanguage::ReleaseInstance();
        // The loaded data was built on a reference to the data center, so it is released before
        // that instance.
        loaded.reset();
        CDataCenter::ReleaseInstance();
    }

    // Takes a new snapshot on each call, so a check after OK sees what was saved and not an
    // earlier state.
    CONFIG_INFO Record() const { return CDataCenter::GetInstance()->GetConfig().Snapshot(); }
    QString AutoStartEntry() const { return xdg.path() + QStringLiteral("/autostart/TavrenClient.desktop"); }
};

TEST(SystemFormTest, RangesStepsAndStartState)
{
    QWidget page;
    Ui_CSystemManagePage ui;
    ui.setupUi(&page);
    // 1 to 4 in steps of 3.
    ui.m_spbDlgWndCount->setValue(1);
    ui.m_spbDlgWndCount->stepBy(1);
    EXPECT_EQ(ui.m_spbDlgWndCount->value(), 4);
    ui.m_spbDlgWndCount->stepBy(-1);
    EXPECT_EQ(ui.m_spbDlgWndCount->value(), 1);
    // 15, 30, 45, 60 upwards; 5 downwards.
    EXPECT_EQ(ui.m_spTimePackInterval->value(), 15);
    // The second 60 shows that a further step at the maximum stays there and does not wrap around.
    for (int expected : {30, 45, 60, 60}) {
        ui.m_spTimePackInterval->stepBy(1);
        EXPECT_EQ(ui.m_spTimePackInterval->value(), expected);
    }
    ui.m_spTimePackInterval->setValue(15);
    // A full step of 15 down from 15 would reach 0, so the value stops at the minimum of 5.
    ui.m_spTimePackInterval->stepBy(-1);
    EXPECT_EQ(ui.m_spTimePackInterval->value(), 5);
    // The form chooses no format itself; the choice comes from the record when the page loads it.
    for (QRadioButton* radio : {ui.m_radioJPEG, ui.m_radioBMP, ui.m_radioavi, ui.m_radioh264})
        EXPECT_FALSE(radio->isChecked());
    EXPECT_EQ(ui.m_spbMiniLimitSpace->minimum(), 1);
    // This is only the starting limit. The page replaces it with the size of the drive when it
    // loads.
    EXPECT_EQ(ui.m_spbMiniLimitSpace->maximum(), 1000);
    EXPECT_EQ(ui.m_leVVP2Pkey->echoMode(), QLineEdit::Password);
    // The enable links follow the operator's clicks.
    EXPECT_FALSE(ui.m_teTime->isEnabled());
    // Uses click() because setChecked() does not emit the clicked signal.
    ui.m_ckbCheckTime->click();
    EXPECT_TRUE(ui.m_teTime->isEnabled());
    EXPECT_TRUE(ui.m_lbTime->isEnabled());
}

TEST_F(SystemPageTest, LoadShowsTheRecord)
{
    // The record is changed before show(), since showing the page is what loads it into the
    // widgets.
    CDataCenter::GetInstance()->GetConfig().Modify([](CONFIG_INFO& c) {
        c.storage.nMinFreeSpaceMiB = 1;
        c.storage.nCaptureFormat = 1;
        c.storage.nRecordType = 1;
        c.timeCheck.nCheckBits = 0x02 | 0x40;  // Monday and Saturday, check off
    });
    CSystemManagePage page;
    page.show();
    Ui_CSystemManagePage& ui = *page.Form();
    EXPECT_EQ(ui.m_spbMiniLimitSpace->value(), 1);
    // The upper limit comes from the 500 GiB that the disk query reports.
    EXPECT_EQ(ui.m_spbMiniLimitSpace->maximum(), 500);
    EXPECT_EQ(ui.m_lbTotalSpace->text(), Key(sys::kTotalKey).prepend(QLatin1Char('(')) + QStringLiteral("500GB)"));
    EXPECT_TRUE(ui.m_radioBMP->isChecked());
    EXPECT_TRUE(ui.m_radioavi->isChecked());
    EXPECT_EQ(ui.m_leVVP2PServerAddr->text(), QStringLiteral("p2p.local:8000"));
    EXPECT_EQ(ui.m_leARSPAddr->text(), QStringLiteral("ddns.local:15000"));
    EXPECT_EQ(ui.m_cmblanguage->currentData().toString(), QStringLiteral("English"));
    EXPECT_FALSE(ui.m_ckbCheckTime->isChecked());
    EXPECT_FALSE(ui.m_teTime->isEnabled());
    for (int day = 0; day < sys::kWeekdayCount; ++day) {
        EXPECT_FALSE(ui.Weekday(day)->isEnabled());
        // The bits 0x02 and 0x40 belong to days 0 and 5, as day n sits in bit 2 << n. The marks
        // are shown although the boxes are disabled.
        EXPECT_EQ(ui.Weekday(day)->isChecked(), day == 0 || day == 5) << day;
    }
    // Checking the time check enables the days and keeps their marks.
    ui.m_ckbCheckTime->click();
    EXPECT_TRUE(ui.Weekday(0)->isEnabled());
    EXPECT_TRUE(ui.Weekday(0)->isChecked());
    EXPECT_FALSE(ui.Weekday(1)->isChecked());
}

TEST_F(SystemPageTest, AMissingDriveKeepsTheMaximum)
{
    CSystemManagePage page;
    page.show();
    Ui_CSystemManagePage& ui = *page.Form();
    EXPECT_EQ(ui.m_spbMiniLimitSpace->maximum(), 500);
    diskOk = false;
    // Changing the path makes the page ask for the disk space again. The query now fails, so only
    // the label changes and the earlier limit of 500 stays.
    ui.m_leHandleRdPath->setText(QStringLiteral("/nowhere"));
    EXPECT_EQ(ui.m_spbMiniLimitSpace->maximum(), 500);
    EXPECT_EQ(ui.m_lbTotalSpace->text(), Key(sys::kNoDiskKey));
    // Loading with no drive: the maximum becomes the stored limit in MiB.
    page.hide();
    page.show();
    EXPECT_EQ(ui.m_spbMiniLimitSpace->maximum(), 1024);
}

TEST_F(SystemPageTest, LanguageAndP2pChangedAskForOneRestart)
{
    CSystemManagePage page;
    // The spy has to be connected before the click, because it records only signals sent after it
    // was made.
    QSignalSpy closes(&page, &CSystemManagePage::sig_closeRequest);
    page.show();
    Ui_CSystemManagePage& ui = *page.Form();
    // Looked up by the stored data, so the test does not depend on the order of the languages in
    // the box.
    ui.m_cmblanguage->setCurrentIndex(ui.m_cmblanguage->findData(QStringLiteral("Deutsch")));
    EXPECT_TRUE(page.LanguageChanged());
    ui.m_leVVP2PServerAddr->setText(QStringLiteral("relay.example:9000"));
    answer = 1;
    ui.m_btnOK->click();
    // Two changes that need a restart must end up in one question and not in two.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], Key(sys::kRestartHeaderKey) + QStringLiteral("\n  1.") + Key(sys::kLanguageItemKey) +
                              QStringLiteral("\n 2.") + Key(sys::kP2pItemKey) + QStringLiteral("\n") +
                              Key(sys::kRestartQuestionKey));
    ASSERT_EQ(closes.count(), 1);
    // The first value asks for a restart. The second is false here, after the operator has already
    // agreed on this page, and true when the restart button is pressed.
    EXPECT_EQ(closes[0][0].toBool(), true);
    EXPECT_EQ(closes[0][1].toBool(), false);
    EXPECT_EQ(Record().strLanguage, QStringLiteral("Deutsch"));
    EXPECT_EQ(Record().p2p.strServer, QStringLiteral("relay.example"));
    EXPECT_EQ(Record().p2p.nPort, 9000);
    // The saved language is now the one to compare with, so the same selection no longer counts as
    // a change.
    EXPECT_FALSE(page.LanguageChanged());
}

TEST_F(SystemPageTest, LanguageChangedBackIsNoChange)
{
    CSystemManagePage page;
    page.show();
    Ui_CSystemManagePage& ui = *page.Form();
    const int saved = ui.m_cmblanguage->currentIndex();
    // With two languages the indexes are 0 and 1, so 1 - saved is the other one.
    ui.m_cmblanguage->setCurrentIndex(1 - saved);
    ui.m_cmblanguage->setCurrentIndex(saved);
    EXPECT_FALSE(page.LanguageChanged());
    ui.m_btnOK->click();
    // What counts is the difference from the saved language, not whether the box was touched.
    EXPECT_TRUE(prompts.empty());
}

TEST_F(SystemPageTest, OnlyTheKeyGivesOneItemAndAnArspChangeStaysListed)
{
    CSystemManagePage page;
    QSignalSpy closes(&page, &CSystemManagePage::sig_closeRequest);
    page.show();
    Ui_CSystemManagePage& ui = *page.Form();
    ui.m_leVVP2Pkey->setText(QStringLiteral("newkey"));
    ui.m_btnOK->click();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], Key(sys::kRestartHeaderKey) + QStringLiteral("\n 1.") + Key(sys::kP2pItemKey) +
                              QStringLiteral("\n") + Key(sys::kRestartQuestionKey));
    EXPECT_EQ(closes.count(), 0);  // declined

    // The first OK had saved the key although the restart was declined. This second edit adds the
    // other server to what still waits for a restart.
    ui.m_leARSPAddr->setText(QStringLiteral("host:"));
    ui.m_btnOK->click();
    EXPECT_EQ(Record().ddns.strServer, QStringLiteral("host"));
    EXPECT_EQ(Record().ddns.nPort, 0);
    // Nothing edited: both server items are offered again.
    page.hide();
    page.show();
    // Drops the two earlier prompts so that the size check below counts only the next click.
    prompts.clear();
    ui.m_btnOK->click();
    ASSERT_EQ(prompts.size(), 1u);
    // The form now equals the record, so a plain comparison would find nothing. The page has to
    // remember the declined server changes, even across hiding and showing.
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("\n 1.") + Key(sys::kArspItemKey)));
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("\n 2.") + Key(sys::kP2pItemKey)));
}

TEST_F(SystemPageTest, OneMegabyteBecomes1024AndAsksForTheBackupRestart)
{
    // One MiB is shown as 1 GiB and saved as 1024 MiB. The stored value changes although the
    // operator edits nothing, and that counts as a backup change.
    CDataCenter::GetInstance()->GetConfig().Modify([](CONFIG_INFO& c) { c.storage.nMinFreeSpaceMiB = 1; });
    CSystemManagePage page;
    QSignalSpy backup(&page, &CSystemManagePage::sig_sendBackProgressInfo);
    page.show();
    answer = 1;
    page.Form()->m_btnOK->click();
    EXPECT_EQ(Record().storage.nMinFreeSpaceMiB, 1024);
    ASSERT_EQ(prompts.size(), 1u);
    // The backup program has a question of its own, separate from the numbered restart list.
    EXPECT_EQ(prompts[0], Key(sys::kBackupQuestionKey));
    ASSERT_EQ(backup.count(), 1);
    EXPECT_EQ(backup[0][0].toInt(), 4);
    // Saved again unchanged: no question.
    prompts.clear();
    // The record now holds 1024, which is exactly the 1 GiB shown, so the second save finds no
    // difference.
    page.Form()->m_btnOK->click();
    EXPECT_TRUE(prompts.empty());
}

TEST_F(SystemPageTest, KeysLandInTheirFilesWithoutClearPasswords)
{
    CSystemManagePage page;
    page.show();
    Ui_CSystemManagePage& ui = *page.Form();
    ui.m_leVVP2Pkey->setText(QStringLiteral("topsecretkey"));
    ui.m_spbHandPackInterval->setValue(33);
    ui.m_ckAutoLogin->setChecked(true);
    ui.m_btnOK->click();
    // The settings are split over two files: the pack interval goes to the user's own file, the
    // login and server settings to the common one.
    const QString global = loaded->Tree().Path(QStringLiteral("User/Config.ini"));
    const QString user = loaded->Tree().Path(QStringLiteral("User/admin/Config.ini"));
    QSettings globalFile(global, QSettings::IniFormat);
    QSettings userFile(user, QSettings::IniFormat);
    EXPECT_EQ(userFile.value(QStringLiteral("Storage/HandlePackInterval")).toInt(), 33);
    EXPECT_TRUE(globalFile.value(QStringLiteral("Login/AutoLogin")).toBool());
    EXPECT_EQ(globalFile.value(QStringLiteral("vveye/ServerIP")).toString(), QStringLiteral("p2p.local"));
    // The password must be stored, only not in readable form. Without this check an empty value
    // would also pass the search below.
    EXPECT_FALSE(globalFile.value(QStringLiteral("vveye/LoginPwd")).toString().isEmpty());
    QFile bytes(global);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    // Searches the raw bytes of the whole file, so the readable key would be found under any
    // setting name.
    EXPECT_FALSE(bytes.readAll().contains("topsecretkey"));
}

TEST_F(SystemPageTest, AutostartEntryFollowsTheBox)
{
    CSystemManagePage page;
    page.show();
    Ui_CSystemManagePage& ui = *page.Form();
    ui.m_ckbAutoStart->setChecked(true);
    ui.m_btnOK->click();
    QFile entry(AutoStartEntry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The entry has to name the running program, or the desktop would have nothing to start at
    // login.
    EXPECT_TRUE(entry.readAll().contains(QCoreApplication::applicationFilePath().toUtf8()));
    entry.close();
    ui.m_ckbAutoStart->setChecked(false);
    ui.m_btnOK->click();
    EXPECT_FALSE(QFileInfo::exists(AutoStartEntry()));
    // The entry is already gone at this point. Having nothing to remove must not be reported as a
    // failed save.
    ui.m_btnOK->click();
    EXPECT_TRUE(prompts.empty());
}

TEST_F(SystemPageTest, AFailedWriteIsReportedAndOffersNoRestart)
{
    // A folder is created where the user's file should be, so the page cannot write the file.
    // Unlike removed write permission, this also works when the tests run as root.
    QDir().mkpath(loaded->Tree().Path(QStringLiteral("User/admin/Config.ini")));
    CSystemManagePage page;
    QSignalSpy closes(&page, &CSystemManagePage::sig_closeRequest);
    QSignalSpy backup(&page, &CSystemManagePage::sig_sendBackProgressInfo);
    page.show();
    // Either of these two edits would lead to a question after a good save. A single prompt
    // therefore shows that the failure message replaced both of them.
    page.Form()->m_leVVP2Pkey->setText(QStringLiteral("newkey"));
    page.Form()->m_spTimePackInterval->setValue(30);
    // Agreeing to any prompt makes sure that missing signals are not just the result of a declined
    // question.
    answer = 1;
    page.Form()->m_btnOK->click();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], Key(sys::kSaveFailedKey));
    EXPECT_EQ(closes.count(), 0);
    EXPECT_EQ(backup.count(), 0);
}

TEST_F(SystemPageTest, FolderPickerStoresForwardSlashesAndCancelKeeps)
{
    QString answerPath = QStringLiteral("D:\\clips\\manual");
    // The picker reads answerPath by reference, so changing the variable later changes what the
    // next click receives.
    CSystemManagePage::SetFolderPicker([&](QWidget*, const QString&, const QString&) { return answerPath; });
    CSystemManagePage page;
    page.show();
    Ui_CSystemManagePage& ui = *page.Form();
    ui.m_btnHandlePreview->click();
    EXPECT_EQ(ui.m_leHandleRdPath->text(), QStringLiteral("D:/clips/manual"));
    // An empty path stands for a cancelled dialog, and the field must then keep its text.
    answerPath.clear();
    ui.m_btnHandlePreview->click();
    EXPECT_EQ(ui.m_leHandleRdPath->text(), QStringLiteral("D:/clips/manual"));
    ui.m_btnOK->click();
    // Picking a folder fills only the field; the record takes the path over when OK is pressed.
    EXPECT_EQ(Record().storage.strManualRecordPath, QStringLiteral("D:/clips/manual"));
}

TEST_F(SystemPageTest, EditTogglesOpenAndCloseTheFields)
{
    CSystemManagePage page;
    page.show();
    Ui_CSystemManagePage& ui = *page.Form();
    EXPECT_TRUE(ui.m_leARSPAddr->isReadOnly());
    // One button serves both directions: its caption changes to OK while the field is open and
    // back to the change text when it closes.
    ui.m_btnChange->click();
    EXPECT_FALSE(ui.m_leARSPAddr->isReadOnly());
    EXPECT_EQ(ui.m_btnChange->text(), Key(sys::kOkKey));
    ui.m_btnChange->click();
    EXPECT_TRUE(ui.m_leARSPAddr->isReadOnly());
    EXPECT_EQ(ui.m_btnChange->text(), Key(sys::kChangeKey));
}

TEST_F(SystemPageTest, RestartAsksThroughTheMainWindow)
{
    CSystemManagePage page;
    QSignalSpy closes(&page, &CSystemManagePage::sig_closeRequest);
    // The page is not shown first, so the button has to work without a loaded record.
    page.Form()->m_btnRestart->click();
    ASSERT_EQ(closes.count(), 1);
    EXPECT_TRUE(closes[0][0].toBool());
    // Here the second value is true, in contrast to the restart agreed to after OK, so the
    // receiver can tell the two requests apart.
    EXPECT_TRUE(closes[0][1].toBool());
}

}  // namespace
