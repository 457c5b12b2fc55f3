#pragma once
// Mouse events sent straight to a widget, with the global position given or mapped.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace mosarotest {

inline void SendMouseAt(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint local,
                        QPoint global)
{
    QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

inline void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint local)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    SendMouseAt(w, type, button, held, local, w->mapToGlobal(local));
}

// Presses the left button on the widget, moves it by dx and lets it go.
inline void DragBy(QWidget* w, int dx)
{
    const QPoint local(w->width() / 2, w->height() / 2);
    const QPoint global = w->mapToGlobal(local);
    SendMouseAt(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, local, global);
    SendMouseAt(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, local, global + QPoint(dx, 0));
    SendMouseAt(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, local, global + QPoint(dx, 0));
}

}  // namespace mosarotest
