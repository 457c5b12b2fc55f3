#pragma once
// Reading and writing the XML files of the stores. A save writes a temporary file beside the
// target and renames it over the target, so a crash leaves the old or the new file, never a torn
// one. A file that exists but cannot be read is copied to "<name>.bad" before anything is saved
// over it.
#include <tinyxml.h>

#include <cstdint>
#include <string>

namespace store {

// A new document holding the declaration "1.0" / "UTF-8".
void StartDocument(TiXmlDocument& doc);

// Loads `path` into the document; false when it is not a readable regular file or does not
// parse (a declaration holding markup counts as not parsing), or nests its elements deeper than
// kMaxXmlNesting. (TinyXML itself must never be handed
// a folder: it aborts on one.) A file that is not
// well-formed UTF-8 reads with each stray byte as U+FFFD, and its bytes are kept as "<name>.bad".
bool LoadDocument(TiXmlDocument& doc, const char* path);

// Whether `bytes` are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(const std::string& bytes);

// `bytes` with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string RepairedUtf8(const std::string& bytes);

// Writes the document to `path` through a temporary file and a rename. False on any failure;
// the target is then untouched.
bool SaveDocument(const TiXmlDocument& doc, const char* path);

// Writes `bytes` to `path` the same way.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// True when a file (or anything) exists at `path`.
bool FileExists(const char* path);

// After a load of `path` ended with `result`: a failure other than a missing path or a missing
// file keeps a copy of the file as "<path>.bad". Returns `result`.
int KeepBrokenFile(const char* path, int result);

// Decimal text to a 32-bit integer: leading blanks and a sign accepted, reading stops at the
// first non-digit, no digits give 0; larger values wrap modulo 2^32, so an unsigned number
// written as text reads back as the same 32 bits.
int32_t ReadDecimal(const char* text);

// The attribute's number; false (and `out` untouched) when the attribute is missing.
bool ReadNumber(const TiXmlElement* element, const char* name, int32_t& out);

// Sets an attribute to the decimal text of a signed or an unsigned 32-bit number.
void SetSigned(TiXmlElement* element, const char* name, int32_t value);
void SetUnsigned(TiXmlElement* element, const char* name, uint32_t value);

}  // namespace store
