/*
 * Runs the version box modally on a given text, ends it through its own OK button, then checks
 * label, title and hidden state.
 */
#include "app/mainwnd/version/VersionDlg.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "tests/app/widgets/WidgetTestApp.h"

namespace {

TEST(VersionDlgTest, ShowsTheTextOnTopUntilOk)
{
    VersionDlg dialog;
    EXPECT_EQ(dialog.size(), QSize(425, 180));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // Queued before ShowVersion blocks, so the click arrives while the box is open and lets the
    // call return.
    QTimer::singleShot(0, dialog.okButton(), &QToolButton::click);
    EXPECT_EQ(dialog.ShowVersion(QStringLiteral("Tavren3\t3.0.0.0\r\n")), QDialog::Accepted);
    EXPECT_EQ(dialog.versionLabel()->text(), QStringLiteral("Tavren3\t3.0.0.0\r\n"));
    EXPECT_TRUE(dialog.versionLabel()->wordWrap());
    EXPECT_EQ(dialog.title(), QStringLiteral("Tavren3 Version Information"));
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
