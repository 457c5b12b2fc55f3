/*
 * Reads colon-separated numbers from skin texts. SplitNumbers does the cutting for both parsers;
 * when it refuses a text, ParseColor falls back to a dark grey and ParseFourInts leaves its
 * targets unchanged.
 */
#include "app/core/util/SkinValueParsers.h"

#include <QVector>

namespace {

// Splits off `count` numbers; a missing ":" repeats the remaining text for every later number.
bool SplitNumbers(const QString& text, int count, QVector<int>& numbers)
{
    // The text needs a colon with something before it, so "12" and ":1:2" are refused.
    const int firstColon = int(text.indexOf(QLatin1Char(':')));
    if (text.isEmpty() || firstColon <= 0)
        return false;
    QString rest = text;
    for (int i = 0; i < count - 1; ++i) {
        const int colon = int(rest.indexOf(QLatin1Char(':')));
        if (colon < 0) {
            // With three numbers wanted, "5:6" gives 5, 6, 6. A part that is not a number counts
            // as 0.
            numbers.append(rest.toInt());
        } else {
            numbers.append(rest.left(colon).toInt());
            rest = rest.mid(colon + 1);
        }
    }
    // Takes all that remains, so surplus parts spoil the last number: "1:2:3:4" read as three
    // gives 1, 2, 0.
    numbers.append(rest.toInt());
    return true;
}

}  // namespace

QColor ParseColor(const QString& text)
{
    QVector<int> n;
    if (!SplitNumbers(text, 3, n))
        return QColor(10, 10, 10);
    // Keeps the low byte, so 256 becomes 0 and -1 becomes 255.
    return QColor(n[0] & 0xFF, n[1] & 0xFF, n[2] & 0xFF);
}

QString ColorToCssText(const QString& text)
{
    const QColor c = ParseColor(text);
    return QStringLiteral("rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue());
}

void ParseFourInts(const QString& text, int& a, int& b, int& c, int& d)
{
    QVector<int> n;
    if (!SplitNumbers(text, 4, n))
        return;
    a = n[0];
    b = n[1];
    c = n[2];
    d = n[3];
}
