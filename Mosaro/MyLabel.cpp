#include "Mosaro/MyLabel.h"

#include "app/core/util/SkinPicture.h"
#include "Mosaro/MosaroConstants.h"
#include "Mosaro/SkinFolders.h"
#include "Mosaro/SkinNames.h"
#include "Mosaro/UiStyleConfig.h"

#include <QDebug>
#include <QImage>
#include <QPainter>

#include <xcb/xcb.h>

namespace {

// Shared by every surface of the process; tried once.
QImage& Background()
{
    static QImage picture;
    return picture;
}
bool g_backgroundTried = false;

}  // namespace

QMyLabel::QMyLabel(QWidget* parent)
    : QLabel(parent)
{
    // The X11 renderer draws into this widget's own window; the cells around it stay non-native.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
}

QMyLabel::~QMyLabel() = default;

void QMyLabel::LoadBackgroundOnce()
{
    if (g_backgroundTried)
        return;
    g_backgroundTried = true;
    const QString path = skin::PicturePath(CUiStyleConfig::GetInstance()->GetResourcePath(),
                                           QLatin1String(mosaro::kBackgroundPicture), QStringLiteral("video window"));
    if (!path.isEmpty())
        Background().load(path);
}

void QMyLabel::SetMessage(const QString& text)
{
    if (text == m_message)
        return;
    m_message = text;
    update();
}

void QMyLabel::slot_BufferChange(ulong dwBuffer, int nWidth, int nHeight)
{
    m_frameView.reset();
    if (dwBuffer != 0 && nWidth > 0 && nHeight > 0) {
        // Rows are 3 * width bytes long: without the explicit line length QImage would assume
        // 32-bit aligned rows and read past the buffer when the width is not a multiple of 4.
        m_frameView = std::make_unique<QImage>(reinterpret_cast<const uchar*>(dwBuffer), nWidth, nHeight,
                                               3 * nWidth, QImage::Format_RGB888);
    }
    update();
}

void QMyLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_message.isEmpty()) {
        painter.setPen(QColor(Qt::red));
        QFont big = font();
        big.setPixelSize(qMax(1, height() / mosaro::kMessageHeightDivisor));
        painter.setFont(big);
        painter.drawText(QRect(0, 0, width(), height()), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    }
    const QRect target(mosaro::kFrameViewOffset, mosaro::kFrameViewOffset, width(), height());
    if (m_frameView)
        painter.drawImage(target, *m_frameView);
    else if (m_message.isEmpty() && !Background().isNull())
        painter.drawImage(target, Background());
}

bool QMyLabel::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (eventType == "xcb_generic_event_t") {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<const xcb_client_message_event_t*>(event)->type == mosaro::kFileEndMessage) {
            qDebug() << "file end";
            emit sig_sendClose();
        }
    }
    return QLabel::nativeEvent(eventType, message, result);
}
