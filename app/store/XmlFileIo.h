#pragma once
// Reading and writing the XML files of the stores, by the one rule of every loaded file
// (UserFileRule.h): a file that cannot be read is never written over in this run; one that does
// not parse keeps its bytes in a numbered copy ("<name>.bad", "<name>.bad.2" ...) and is written
// over only by a save on purpose. A save writes a temporary file beside the target and renames it
// over the target, so a crash leaves the old or the new file, never a torn one.
#include "app/core/util/UserFileRule.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>

namespace store {

// A new document holding the declaration "1.0" / "UTF-8".
void StartDocument(TiXmlDocument& doc);

// Loads `path` into the document; false when it is missing, cannot be read (noted unreadable), or
// is empty, does not parse (a declaration holding markup counts as not parsing) or nests its
// elements deeper than kMaxXmlNesting (noted damaged, its bytes kept). A file that is not
// well-formed UTF-8 reads with each stray byte as U+FFFD, and its bytes are kept.
bool LoadDocument(TiXmlDocument& doc, const char* path);

// Whether `bytes` are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(const std::string& bytes);

// `bytes` with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string RepairedUtf8(const std::string& bytes);

// Writes the document to `path` through a temporary file and a rename. False on any failure, and
// when the rule refuses the write (a held file; a routine save over a damaged one); the target is
// then untouched. A file not read in this run is judged by a load first.
bool SaveDocument(const TiXmlDocument& doc, const char* path, userfile::Write intent = userfile::Write::OnPurpose);

// Writes `bytes` to `path` the same way.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// True when a file (or anything) exists at `path`.
bool FileExists(const char* path);

// After a load of `path` ended with `result`: a file that parsed but whose contents the store
// could not use is noted damaged and its bytes kept. Returns `result`.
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
