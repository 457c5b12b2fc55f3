/*
 * Checks the start-up helpers that build paths from the program folder and read the style sheet.
 * The paths are compared as plain text, so the ".." in them must stay as written.
 */
#include "app/mainwnd/startup/StartupSteps.h"

#include "tests/app/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupSteps, FilesAreFoundFromTheProgramFolders)
{
    EXPECT_EQ(mainwnd::GlobalSettingsPath(QStringLiteral("/opt/t/bin")), QStringLiteral("/opt/t/bin/../User/Config.ini"));
    EXPECT_EQ(mainwnd::LoginStyleSheet(QStringLiteral("/opt/t/bin")),
              QStringLiteral("QDialog#LoginDialog{background-image:url(/opt/t/bin/../Resources/loginDlg_back.png);}"));
}

TEST(StartupSteps, StyleSheetIsReadWholeOrEmpty)
{
    coretest::TempTree tree;
    // Nothing has been written yet: a missing style sheet gives an empty string instead of an
    // error.
    EXPECT_EQ(mainwnd::ReadStyleSheet(tree.ProgramFolder()), QString());
    tree.Write(QStringLiteral("Resources/Style.conf"), "QWidget{color:red;}\nQLabel{font-size:9px;}\n");
    EXPECT_EQ(mainwnd::ReadStyleSheet(tree.ProgramFolder()), QStringLiteral("QWidget{color:red;}\nQLabel{font-size:9px;}\n"));
}

}  // namespace
