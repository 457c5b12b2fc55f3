#pragma once
// The render surface of a cell: a native X11 window (renderers draw into winId()) that Qt still
// paints with a message, a frame source's RGB888 buffer or the shared background picture.
#include <QLabel>

#include <memory>

class QImage;

class QMyLabel : public QLabel {
    Q_OBJECT
public:
    explicit QMyLabel(QWidget* parent);
    ~QMyLabel() override;

    // When the text differs from the message: store it and repaint.
    void SetMessage(const QString& text);
    QString Message() const { return m_message; }
    bool HasFrameView() const { return m_frameView != nullptr; }

    // Loads "wndBackGround.png" of the skin's resources folder on the first call of the process.
    static void LoadBackgroundOnce();

signals:
    void sig_sendClose();

public slots:
    // A frame source hands over its RGB888 buffer (address in dwBuffer); a null buffer or a size
    // of 0 or less removes the view.
    void slot_BufferChange(ulong dwBuffer, int nWidth, int nHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::unique_ptr<QImage> m_frameView;
    QString m_message;
};
