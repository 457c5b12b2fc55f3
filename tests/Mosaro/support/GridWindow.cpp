// A live grid on a screen of its own, built on the exported header and libMosaro.so alone. It
// reports the grid's signals on stdout, one line each, and answers commands on stdin:
//   cells      the visible cells' screen rectangles and those of their surfaces
//              ("cell i x y w h sx sy sw sh"), then "end"
//   shot PATH  saves a picture of the whole screen, then "shot"
//   quit
#include "Mosaro.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString Centre(const QWidget* w)
{
    const QPoint c = w->mapToGlobal(w->rect().center());
    return QStringLiteral("%1 %2").arg(c.x()).arg(c.y());
}

QString ScreenRect(const QWidget* w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return QStringLiteral("%1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
}

void Answer(CMosaro& grid, const QString& command)
{
    if (command == QLatin1String("cells")) {
        for (int i = 0; grid.GetHWND(i); ++i) {
            // The surface's parents up to the grid: the cell is the grid's direct child.
            const QWidget* surface = static_cast<QWidget*>(grid.GetHWND(i));
            const QWidget* cell = surface;
            while (cell->parentWidget() != &grid)
                cell = cell->parentWidget();
            if (cell->isVisible())
                Say(QStringLiteral("cell %1 %2 %3").arg(i).arg(ScreenRect(cell), ScreenRect(surface)));
        }
        Say(QStringLiteral("end"));
    } else if (command.startsWith(QLatin1String("shot "))) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(command.mid(5));
        Say(QStringLiteral("shot"));
    } else if (command == QLatin1String("quit")) {
        QCoreApplication::quit();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The shipped texts, as the program sets them, so the screenshot shows what an operator reads.
    CMosaro::SetLanguageFile(QCoreApplication::applicationDirPath() + QStringLiteral("/../Language/English.ini"));
    CMosaro grid(nullptr, WND_TYPE_LIVE, 16);
    grid.setWindowFlags(Qt::FramelessWindowHint);
    grid.setGeometry(0, 0, 800, 600);

    QObject::connect(&grid, &CMosaro::sig_activeWnd, [](int i) { Say(QStringLiteral("active %1").arg(i)); });
    QObject::connect(&grid, &CMosaro::sig_wndNumberChanged, [](int n) { Say(QStringLiteral("number %1").arg(n)); });
    QObject::connect(&grid, &CMosaro::sig_ChangeWnd,
                     [](int from, int to) { Say(QStringLiteral("swap %1 %2").arg(from).arg(to)); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&grid, &input] {
        char line[512];
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        line[n] = '\0';
        for (const QString& command : QString::fromLocal8Bit(line).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            Answer(grid, command.trimmed());
    });

    grid.SetShowWndNo(4);
    grid.show();
    // Once the window is on the screen: where the window-count button "9" is.
    QTimer exposed;
    QObject::connect(&exposed, &QTimer::timeout, [&grid, &exposed] {
        if (!grid.windowHandle() || !grid.windowHandle()->isExposed())
            return;
        exposed.stop();
        for (QToolButton* button : grid.findChildren<QToolButton*>()) {
            if (button->text() == QLatin1String("9"))
                Say(QStringLiteral("button9 ") + Centre(button));
        }
        Say(QStringLiteral("ready"));
    });
    exposed.start(20);
    return app.exec();
}
