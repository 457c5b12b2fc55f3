/*
 * Collects the text keys that C++ sources use, each with the place where it was first found.
 * Sources are stored with their comments blanked; then the scan looks for literals that have the
 * form of a key and for the first arguments of translating calls. Which functions translate is
 * worked out from the sources too, starting from two known names. Sources have to be added before
 * the keys are asked for, because a constant or a wrapper function may be defined in a different
 * source from the one that uses it.
 */
#include "TextKeySources.h"

#include <QRegularExpression>

namespace textkeys {
namespace {

// A C++ string literal, escapes included.
const QString kLiteral = QStringLiteral(R"("(?:[^"\\\n]|\\.)*")");

// The text with comments blanked out (line breaks kept, so offsets still give line numbers), and
// string and character literals left as they are.
QString WithoutComments(const QString& text)
{
    // Characters are overwritten in this copy but not removed, so an offset in the result is the
    // same offset in the original.
    QString code = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // At the last character this is a null character, so a slash at the very end opens no
        // comment.
        const QChar next = i + 1 < code.size() ? code.at(i + 1) : QChar();
        switch (state) {
        case Code:
            // A comment can start in the Code state alone. Two slashes inside a string literal are
            // therefore left alone.
            if (c == QLatin1Char('/') && next == QLatin1Char('/'))
                state = Line;
            else if (c == QLatin1Char('/') && next == QLatin1Char('*'))
                state = Block;
            else if (c == QLatin1Char('"'))
                state = String;
            else if (c == QLatin1Char('\''))
                state = Char;
            // Blanks the opening slash; the sign after it is handled in the new state on the next
            // step.
            if (state == Line || state == Block)
                code[i] = QLatin1Char(' ');
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            else
                code[i] = QLatin1Char(' ');
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                // Both closing signs are blanked at once and the second is skipped, so its slash
                // can't be taken for the start of another comment.
                code[i] = code[i + 1] = QLatin1Char(' ');
                ++i;
                state = Code;
            } else if (c != QLatin1Char('\n')) {
                code[i] = QLatin1Char(' ');
            }
            break;
        case String:
        case Char:
            // Skips the escaped character, so the quote in \" doesn't end the literal.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char(state == String ? '"' : '\''))
                state = Code;
            break;
        }
    }
    return code;
}

// The text of a literal, quotes removed and the common escapes undone.
QString Unquote(const QString& literal)
{
    QString text;
    // Starting at 1 and stopping before the last character leaves out the two quotes.
    for (int i = 1; i + 1 < literal.size(); ++i) {
        QChar c = literal.at(i);
        if (c == QLatin1Char('\\') && i + 2 < literal.size()) {
            const QChar e = literal.at(++i);
            c = e == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : e == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : e;
        }
        text += c;
    }
    return text;
}

QString Where(const QString& file, const QString& code, qsizetype offset)
{
    return file + QLatin1Char(':') + QString::number(code.left(offset).count(QLatin1Char('\n')) + 1);
}

// The block that starts at the first "{" after `from`, or the empty text when a ";" comes first
// (a declaration).
QString BodyAfter(const QString& code, qsizetype from)
{
    const qsizetype open = code.indexOf(QLatin1Char('{'), from);
    const qsizetype semicolon = code.indexOf(QLatin1Char(';'), from);
    if (open < 0 || (semicolon >= 0 && semicolon < open))
        return QString();
    // Counts nested braces so that the block ends at its own closing brace: "{a{b}c}" comes back
    // whole. A block that isn't closed gives the empty text.
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code.at(i) == QLatin1Char('{'))
            ++depth;
        else if (code.at(i) == QLatin1Char('}') && --depth == 0)
            return code.mid(open, i - open + 1);
    }
    return QString();
}

// Literals of a key's form that are no key: templates, paths, style sheets, file names.
bool IsKeyForm(const QString& text, const QSet<QString>& sections)
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)\\.\\S"));
    // A short lower-case ending looks like a file name: "Config.ini" is refused even if Config
    // were a section. A key like "Tip.ok" is refused too, but Keys still finds it where it is
    // passed to a translating call.
    static const QRegularExpression fileName(QStringLiteral("^\\w+\\.[a-z]{1,4}$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || !sections.contains(match.captured(1)))
        return false;
    for (const char* sign : {"%", "/", "{", "#"}) {
        if (text.contains(QLatin1String(sign)))
            return false;
    }
    return !fileName.match(text).hasMatch();
}

}  // namespace

SourceKeyScan::SourceKeyScan(QSet<QString> sections) : m_sections(std::move(sections)) {}

void SourceKeyScan::AddSource(const QString& where, const QString& text)
{
    m_sources.push_back({where, WithoutComments(text)});
}

QSet<QString> SourceKeyScan::Translators() const
{
    // A function whose `key` parameter reaches a translating function is one itself.
    static const QRegularExpression definition(
        QStringLiteral(R"(\b(\w+)\s*\(\s*(?:const\s+)?(?:char\s*\*|QString\s*&|QString)\s*key\b[^)]*\))"));
    // The two names the search starts from; further ones are added because they pass their key on
    // to one already in the set.
    QSet<QString> translators{QStringLiteral("Translate"), QStringLiteral("TranslateString")};
    bool grew = true;
    // Repeats until a whole round adds nothing, because a wrapper may be read before the function
    // it calls is known. If Label calls Caption and Caption calls Translate, with Label first,
    // round one adds Caption, round two adds Label and round three ends the loop.
    while (grew) {
        grew = false;
        for (const Source& source : m_sources) {
            QRegularExpressionMatchIterator it = definition.globalMatch(source.code);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                if (translators.contains(match.captured(1)))
                    continue;
                // A mere declaration gives an empty body, which matches nothing, so the definition
                // has to be among the sources.
                const QString body = BodyAfter(source.code, match.capturedEnd());
                for (const QString& known : translators) {
                    // Excluding semicolons keeps the match within one statement, so a later use of
                    // key doesn't count as an argument of this call.
                    const QRegularExpression passes(QStringLiteral(R"(\b%1\s*\([^;]*\bkey\b)").arg(known));
                    if (passes.match(body).hasMatch()) {
                        translators.insert(match.captured(1));
                        grew = true;
                        // The loop must end here: the insertion changes the set it is walking
                        // through and makes its iterators invalid.
                        break;
                    }
                }
            }
        }
    }
    return translators;
}

std::map<QString, QString> SourceKeyScan::Keys() const
{
    // Finds constants such as kTitle = "..." or kTitle[] = "...", so that a call that passes the
    // name can be traced to its text.
    static const QRegularExpression constant(QStringLiteral(R"(\b(k\w+)\s*(?:\[\s*\])?\s*=\s*(%1))").arg(kLiteral));
    static const QRegularExpression literal(kLiteral);
    std::map<QString, QString> constants;
    std::map<QString, QString> keys;
    for (const Source& source : m_sources) {
        QRegularExpressionMatchIterator it = constant.globalMatch(source.code);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // emplace keeps the first entry, so if two sources define the same name, the text read
            // first counts.
            constants.emplace(match.captured(1), Unquote(match.captured(2)));
        }
        it = literal.globalMatch(source.code);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const QString text = Unquote(match.captured(0));
            // Takes literals outside calls as well, such as keys in a table that are translated
            // later through a variable.
            if (IsKeyForm(text, m_sections))
                keys.emplace(text, Where(source.where, source.code, match.capturedStart()));
        }
    }

    QStringList names = Translators().values();
    // Accepts a literal or a k constant as first argument, bare or wrapped in one of four Qt
    // string makers. Other expressions don't match, since their text isn't known before run time.
    const QRegularExpression call(
        QStringLiteral(R"(\b(?:%1)\s*\(\s*(QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1)?\s*\(?\s*(%2|(?:\w+::)*k\w+))")
            .arg(names.join(QLatin1Char('|')), kLiteral));
    // \G ties the match to the given offset, so the closing bracket and .arg must follow the
    // literal directly and not somewhere later in the source.
    static const QRegularExpression filledIn(QStringLiteral(R"(\G\)\s*\.arg\b)"));
    for (const Source& source : m_sources) {
        QRegularExpressionMatchIterator it = call.globalMatch(source.code);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            QString argument = match.captured(2);
            // A key filled in before it is translated ("X%1").arg(n) inside the call) is made at
            // run time; a text filled in after its translation is a key as it stands.
            if (match.hasCaptured(1) && filledIn.match(source.code, match.capturedEnd()).hasMatch())
                continue;
            if (argument.startsWith(QLatin1Char('"'))) {
                argument = Unquote(argument);
            } else {
                // Constants are stored without their scope, so core::kTitle is looked up as
                // kTitle. An unknown name is skipped, since there is no text to report.
                const auto found = constants.find(argument.section(QStringLiteral("::"), -1));
                if (found == constants.end())
                    continue;
                argument = found->second;
            }
            // No check of the form here: being passed to a translating function is proof enough. A
            // key already found as a literal keeps its earlier place.
            keys.emplace(argument, Where(source.where, source.code, match.capturedStart()));
        }
    }
    return keys;
}

}  // namespace textkeys
