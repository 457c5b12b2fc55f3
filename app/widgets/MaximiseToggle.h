#pragma once
// The maximise button of frameless windows: down takes the primary screen's available area and
// remembers the window's geometry, up brings that geometry back.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace widgets {

inline void ToggleMaximised(QWidget* window, bool maximise, QRect& normalGeometry)
{
    if (!maximise) {
        window->setGeometry(normalGeometry);
        return;
    }
    normalGeometry = window->geometry();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
}

}  // namespace widgets
