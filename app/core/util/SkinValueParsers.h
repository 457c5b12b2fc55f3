#pragma once
// Colon-separated numbers of the skin files: colours "r:g:b" and four-part values "a:b:c:d".
#include <QColor>
#include <QString>

// The colour of "r:g:b"; (10, 10, 10) when the text is empty or starts with or lacks a ":".
// Components keep their low eight bits; a part that is no number counts as 0.
QColor ParseColor(const QString& text);
// The style text "rgb(r,g,b);" of ParseColor's colour.
QString ColorToCssText(const QString& text);
// Four numbers of "a:b:c:d"; the outputs stay untouched when the text cannot be parsed.
void ParseFourInts(const QString& text, int& a, int& b, int& c, int& d);
