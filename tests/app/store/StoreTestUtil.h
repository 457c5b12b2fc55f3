/*
 * SameXml parses the file and the expected text, checks the file's declaration, then walks both
 * lists of top-level elements in step and hands each pair to SameElement, which recurses through
 * the children. The first difference ends the walk and comes back up as a failure that says what
 * differed. Only elements and attributes are looked at, so text nodes and comments do not count.
 * ScratchDir provides the paths for such files.
 */
#pragma once
// Helpers of the store tests: a scratch folder, files written from text, and an XML comparison
// by parsing both sides (element names, attribute names, order and values, child order), so the
// way TinyXML quotes or indents does not matter.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

namespace storetest {

// QTemporaryDir removes the folder with its content when the object goes out of scope, so a path
// taken from it is useful only while the object lives.
class ScratchDir {
public:
    std::string Path(const std::string& name) const
    {
        return m_dir.path().toStdString() + "/" + name;
    }
    // Binary mode keeps the bytes as given, zero bytes included. The stream is a temporary, so the
    // file is closed before the path is returned.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    QTemporaryDir m_dir;
};

// A missing file reads as an empty string; Exists tells the two apart.
inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}

inline ::testing::AssertionResult SameElement(const TiXmlElement* a, const TiXmlElement* b)
{
    if (std::string(a->Value()) != b->Value())
        return ::testing::AssertionFailure() << "element " << a->Value() << " vs " << b->Value();
    const TiXmlAttribute* x = a->FirstAttribute();
    const TiXmlAttribute* y = b->FirstAttribute();
    for (; x != nullptr && y != nullptr; x = x->Next(), y = y->Next()) {
        if (std::string(x->Name()) != y->Name() || std::string(x->Value()) != y->Value())
            return ::testing::AssertionFailure() << a->Value() << ": " << x->Name() << "=\"" << x->Value()
                                                 << "\" vs " << y->Name() << "=\"" << y->Value() << "\"";
    }
    // The loop stops at the shorter list. With two attributes against three, both pairs may match,
    // and only this check notices the third.
    if (x != nullptr || y != nullptr)
        return ::testing::AssertionFailure() << a->Value() << ": attribute count differs";
    const TiXmlElement* c = a->FirstChildElement();
    const TiXmlElement* d = b->FirstChildElement();
    for (; c != nullptr && d != nullptr; c = c->NextSiblingElement(), d = d->NextSiblingElement()) {
        auto same = SameElement(c, d);
        if (!same)
            return same;
    }
    if (c != nullptr || d != nullptr)
        return ::testing::AssertionFailure() << a->Value() << ": child count differs";
    return ::testing::AssertionSuccess();
}

// The file at `path` holds the declaration "1.0"/"UTF-8" and the same elements as `expected`.
inline ::testing::AssertionResult SameXml(const std::string& path, const std::string& expected)
{
    TiXmlDocument actualDoc;
    if (!actualDoc.LoadFile(path.c_str()))
        return ::testing::AssertionFailure() << "cannot parse " << path;
    TiXmlDocument expectedDoc;
    expectedDoc.Parse(expected.c_str());
    // Reported separately so that a typing error in a test does not look like a wrong file.
    if (expectedDoc.Error())
        return ::testing::AssertionFailure() << "bad expectation: " << expectedDoc.ErrorDesc();
    const TiXmlNode* first = actualDoc.FirstChild();
    const TiXmlDeclaration* decl = first != nullptr ? first->ToDeclaration() : nullptr;
    // TinyXML gives an empty string for a part the declaration leaves out, so a file that states
    // standalone fails here.
    if (decl == nullptr || std::string(decl->Version()) != "1.0" || std::string(decl->Encoding()) != "UTF-8"
        || std::string(decl->Standalone()) != "")
        return ::testing::AssertionFailure() << "declaration missing or different";
    const TiXmlElement* a = actualDoc.FirstChildElement();
    const TiXmlElement* b = expectedDoc.FirstChildElement();
    for (; a != nullptr && b != nullptr; a = a->NextSiblingElement(), b = b->NextSiblingElement()) {
        auto same = SameElement(a, b);
        if (!same)
            return same;
    }
    if (a != nullptr || b != nullptr)
        return ::testing::AssertionFailure() << "top-level element count differs";
    return ::testing::AssertionSuccess();
}

}  // namespace storetest
