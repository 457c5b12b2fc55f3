/*
 * Draws a floor plan and feeds it to the e-map editor through real clicks and keystrokes. The add
 * button is found from the main window's corner, and everything in the picture dialog from that
 * dialog's own corner once it shows. Each step relies on the one before, so a failure ends the
 * sequence, and callers must check for it because it returns only from the helper.
 */
#include "tests/e2e/EmapEditorSteps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

namespace e2e {

using namespace emapeditor;

namespace {
constexpr int kDialogDeadlineMs = 30000;
}  // namespace

bool WritePlan(const QString& path)
{
    QImage plan(1000, 750, QImage::Format_RGB32);
    plan.fill(QColor(40, 60, 90));
    QPainter painter(&plan);
    painter.setPen(QPen(QColor(200, 200, 210), 6));
    // Gives six walls each way, at x = 50 to 950 and y = 40 to 740.
    for (int x = 50; x < 1000; x += 180)
        painter.drawLine(x, 20, x, 730);
    for (int y = 40; y < 750; y += 140)
        painter.drawLine(20, y, 980, y);
    // Painting has to end before the image is saved.
    painter.end();
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    return plan.save(path, "PNG");
}

void AddPicture(E2eRun& run, const QPoint& at, const QString& path, const QString& name)
{
    ASSERT_TRUE(run.Click(at + kAddPicture));
    XWindow dialog;
    ASSERT_TRUE(run.WaitForWindow(kPictureDialogSize, kDialogDeadlineMs, &dialog)) << "no picture dialog";
    run.Pause(500);
    run.SaveScreenshot(QStringLiteral("editor-picture-dialog"));
    const QPoint corner = dialog.geometry.topLeft();
    ASSERT_TRUE(run.Click(corner + kBrowseButton));
    // The file dialog opens with its file-name field focused.
    const bool browsing = run.WaitUntil(
        [&] {
            for (const XWindow& w : run.VisibleWindows())
                if (w.id != dialog.id && w.geometry.width() > kPictureDialogSize.width())
                    return true;
            return false;
        },
        kDialogDeadlineMs);
    run.Pause(800);
    run.SaveScreenshot(QStringLiteral("editor-file-dialog"));
    ASSERT_TRUE(browsing) << "no file dialog";
    ASSERT_TRUE(run.Type(path));
    ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    run.Pause(800);
    // The path was typed into the file dialog, so the name field needs a click to take the keys.
    ASSERT_TRUE(run.Click(corner + kPictureNameField));
    ASSERT_TRUE(run.Type(name));
    run.Pause(300);
    run.SaveScreenshot(QStringLiteral("editor-picture-chosen"));
    ASSERT_TRUE(run.Click(corner + kPictureOkButton));
    run.Pause(1000);
}

}  // namespace e2e
