/*
 * Builds Qt events by hand and hands them to the widget with sendEvent, so a handler has finished
 * by the time the helper returns and no focus or hit test chooses the receiver. Callers give local
 * points, and the global position is computed from where the widget is at that moment. The picture
 * helper is independent of this and keeps its files only as long as its object lives.
 */
#pragma once
// Synthetic input for widget tests: presses, releases, moves, enter and leave sent straight to a
// widget, and solid pictures written to a scratch folder.
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

namespace widgettest {

inline void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
                  Qt::MouseButtons held = Qt::NoButton)
{
    // Fills in the button state a real mouse would report: a press counts its own button as held,
    // a release does not.
    if (held == Qt::NoButton && type != QEvent::MouseButtonRelease)
        held = button;
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

inline void Press(QWidget* w, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseButtonPress, local, button);
}

inline void Release(QWidget* w, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseButtonRelease, local, button);
}

inline void Move(QWidget* w, QPoint local, Qt::MouseButtons held = Qt::NoButton)
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent event(QEvent::MouseMove, QPointF(local), global, Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

inline void Enter(QWidget* w)
{
    const QPointF local(1, 1);
    // The local point also serves as the window position, so handlers should rely only on the
    // local and global ones.
    QEnterEvent event(local, local, w->mapToGlobal(local));
    QCoreApplication::sendEvent(w, &event);
}

inline void Leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

// Runs the deferred deletions (deleteLater) queued so far.
inline void RunDeferredDeletes()
{
    // A null receiver means all objects. The event type is named because ordinary event processing
    // may leave deferred deletions waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Solid-coloured pictures in a scratch folder.
class Pictures {
public:
    QString Make(const QString& name, QColor colour, QSize size = QSize(8, 8))
    {
        // RGB32 has no transparency and PNG loses nothing, so a test can read back exactly the
        // colour it asked for.
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.path() + QLatin1Char('/') + name + QStringLiteral(".png");
        image.save(path);
        return path;
    }
    QString Folder() const { return m_dir.path(); }

private:
    // The folder and its pictures are deleted with this object, so the returned paths must not be
    // used after it is gone.
    QTemporaryDir m_dir;
};

}  // namespace widgettest
