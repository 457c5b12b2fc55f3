#include "app/store/XmlFileIo.h"

#include "app/core/util/AtomicFile.h"
#include "app/store/StoreConstants.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sys/stat.h>

namespace store {

namespace {

// Bytes of the well-formed UTF-8 sequence at `at` (no overlong forms, surrogates or code points
// past U+10FFFF); 0 when there is none.
size_t Utf8SequenceLength(const std::string& bytes, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;  // range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// Position of the first byte at or after `from` that starts no well-formed sequence; npos when
// there is none.
size_t StrayUtf8Byte(const std::string& bytes, size_t from)
{
    size_t i = from;
    while (i < bytes.size()) {
        const size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string::npos;
}

// Position just past `end` at or after `from`, or the text's size when it never comes.
size_t After(const std::string& text, size_t from, const char* end)
{
    const size_t at = text.find(end, from);
    return at == std::string::npos ? text.size() : at + std::strlen(end);
}

// The deepest element nesting of the text, counted from its tags: start tags not closed by "/>"
// open a level, end tags close one; comments, CDATA, declarations and quoted attribute values
// are passed over.
size_t NestingDepth(const std::string& text)
{
    size_t depth = 0;
    size_t deepest = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text.compare(i, 4, "<!--") == 0) {
            i = After(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = After(text, i + 9, "]]>");
        } else if (next == '!' || next == '?') {
            i = After(text, i + 2, ">");
        } else if (next == '/') {
            depth = depth > 0 ? depth - 1 : 0;
            i = After(text, i + 2, ">");
        } else {
            char quote = '\0';
            size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote != '\0') {
                    if (c == quote)
                        quote = '\0';
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (j >= text.size() || text[j - 1] != '/')
                deepest = std::max(deepest, ++depth);
            i = j;
        }
    }
    return deepest;
}

// Line ends as TinyXML's own file loading leaves them: CR LF and a lone CR become LF.
std::string NormalizedNewlines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

void StartDocument(TiXmlDocument& doc)
{
    doc.Clear();
    doc.LinkEndChild(new TiXmlDeclaration(kXmlVersion, kXmlEncoding, ""));
}

namespace {

// TinyXML reads a declaration value whose quotes do not match on to the next such quote, taking
// the markup after it into the value; it then writes that value back unescaped, and the saved
// file no longer parses. A declaration that holds markup means the file is broken.
bool DeclarationHoldsMarkup(const TiXmlDocument& doc)
{
    for (const TiXmlNode* node = doc.FirstChild(); node != nullptr; node = node->NextSibling()) {
        const TiXmlDeclaration* declaration = node->ToDeclaration();
        if (declaration == nullptr)
            continue;
        for (const char* value : {declaration->Version(), declaration->Encoding(), declaration->Standalone()}) {
            if (value != nullptr && std::strpbrk(value, "<>\"'") != nullptr)
                return true;
        }
    }
    return false;
}

bool ParsedWell(const TiXmlDocument& doc)
{
    return !doc.Error() && !DeclarationHoldsMarkup(doc);
}

}  // namespace

bool LoadDocument(TiXmlDocument& doc, const char* path)
{
    doc.Clear();
    std::string bytes;
    if (userfile::ReadUserFile(path, bytes) != userfile::ReadResult::Read)
        return false;
    if (bytes.empty()) {
        userfile::NoteDamaged(path, bytes, userfile::Cause::Empty);
        return false;
    }
    // TinyXML takes a UTF-8 lead byte as the start of a whole sequence and swallows the bytes after
    // it, quotes and markup included, so one stray byte could shift every later value. Such a file
    // reads with each stray byte as U+FFFD.
    const bool wellFormedText = IsValidUtf8(bytes);
    const std::string text = NormalizedNewlines(wellFormedText ? bytes : RepairedUtf8(bytes));
    const bool shallow = NestingDepth(text) <= kMaxXmlNesting;
    if (shallow) {
        doc.SetValue(path);
        doc.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    }
    if (!shallow || !ParsedWell(doc)) {
        doc.Clear();
        userfile::NoteDamaged(path, bytes, userfile::Cause::NotWellFormed);
        return false;
    }
    if (wellFormedText)
        userfile::NoteGood(path);
    else
        userfile::NoteRepaired(path, bytes);
    return true;
}

bool IsValidUtf8(const std::string& bytes)
{
    return StrayUtf8Byte(bytes, 0) == std::string::npos;
}

std::string RepairedUtf8(const std::string& bytes)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    size_t from = 0;
    for (size_t stray; (stray = StrayUtf8Byte(bytes, from)) != std::string::npos; from = stray + 1) {
        out.append(bytes, from, stray - from);
        out += kReplacement;
    }
    out.append(bytes, from, std::string::npos);
    return out;
}

bool SaveDocument(const TiXmlDocument& doc, const char* path, userfile::Write intent)
{
    if (path == nullptr || *path == '\0')
        return false;
    // A file not read in this run is judged before it is written over.
    if (!userfile::IsKnown(path) && FileExists(path)) {
        TiXmlDocument old;
        LoadDocument(old, path);
    }
    if (!userfile::MayWrite(path, intent))
        return false;
    if (!userfile::WriteThroughTemporary(path, [&doc](FILE* file) { return doc.SaveFile(file); }))
        return false;
    userfile::NoteWritten(path);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    return userfile::WriteAtomically(path, bytes);
}

bool FileExists(const char* path)
{
    struct stat info {};
    return path != nullptr && ::stat(path, &info) == 0;
}

int KeepBrokenFile(const char* path, int result)
{
    // A file that did not read or parse is already kept and held.
    if (result == kOk || result == kNoPath || userfile::IsHeld(path))
        return result;
    std::string bytes;
    if (userfile::ReadUserFile(path, bytes) == userfile::ReadResult::Read)
        userfile::NoteDamaged(path, bytes, userfile::Cause::Contents);
    return result;
}

int32_t ReadDecimal(const char* text)
{
    if (text == nullptr)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint64_t value = 0;  // wraps modulo 2^64, and so modulo 2^32
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        value = 0 - value;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

bool ReadNumber(const TiXmlElement* element, const char* name, int32_t& out)
{
    const char* text = element->Attribute(name);
    if (text == nullptr)
        return false;
    out = ReadDecimal(text);
    return true;
}

void SetSigned(TiXmlElement* element, const char* name, int32_t value)
{
    element->SetAttribute(name, std::to_string(value).c_str());
}

void SetUnsigned(TiXmlElement* element, const char* name, uint32_t value)
{
    element->SetAttribute(name, std::to_string(value).c_str());
}

}  // namespace store
