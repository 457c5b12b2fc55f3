/*
 * Converts text by way of a temporary QString, using one shared codec looked up on first use. The
 * buffer forms check the converted size before copying, so a result that does not fit leaves the
 * output untouched. The string forms return an empty string when the codec is missing, which looks
 * the same as empty input.
 */
#include "platform/CodePage.h"

#include <QString>
#include <QTextCodec>

#include <cstring>

namespace platform {
namespace {

QTextCodec* AnsiCodec()
{
    // QTextCodec keeps its codecs alive for the whole process; the lookup is thread-safe.
    static QTextCodec* const codec = QTextCodec::codecForName(kAnsiCodePage);
    return codec;
}

}  // namespace

int AnsiToWide(const char* ansi, int length, char16_t* out, int capacity)
{
    QTextCodec* codec = AnsiCodec();
    if (!codec || !ansi || length < 0 || !out || capacity < 0)
        return -1;
    // Each call decodes on its own, so a double-byte character must not be split between two
    // calls.
    const QString text = codec->toUnicode(ansi, length);
    if (text.size() > capacity)
        return -1;
    // No terminator is added; the caller must use the returned count.
    std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return int(text.size());
}

int WideToAnsi(const char16_t* wide, int length, char* out, int capacity)
{
    QTextCodec* codec = AnsiCodec();
    if (!codec || !wide || length < 0 || !out || capacity < 0)
        return -1;
    const QByteArray bytes = codec->fromUnicode(QString(reinterpret_cast<const QChar*>(wide), length));
    if (bytes.size() > capacity)
        return -1;
    std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

std::string Utf8ToAnsiText(const std::string& utf8)
{
    QTextCodec* codec = AnsiCodec();
    if (!codec)
        return {};
    return codec->fromUnicode(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).toStdString();
}

std::string AnsiToUtf8Text(const std::string& ansi)
{
    QTextCodec* codec = AnsiCodec();
    if (!codec)
        return {};
    return codec->toUnicode(ansi.data(), int(ansi.size())).toUtf8().toStdString();
}

}  // namespace platform
