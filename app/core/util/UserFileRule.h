#pragma once
// The one rule for every file the program loads from its run tree and may write back: a file that
// could not be read is never written over in this run, and a file that was read but could not be
// used keeps its bytes in a numbered copy and is written over only by a save the user asked for.
// Whatever was found is told to the user once per run (TakeNewTroubles).
#include <string>
#include <vector>

namespace userfile {

// A copy of a damaged file is "<name>.bad", then "<name>.bad.2" up to this number; the oldest
// makes room when all are taken. A copy with the same bytes is never made twice.
inline constexpr const char* kKeptSuffix = ".bad";
inline constexpr int kKeptCopies = 5;

enum class Cause {
    NoAccess,       // the running user may not read it
    Folder,         // a folder stands in its place
    NotAFile,       // a device, a socket or a pipe stands in its place
    ReadError,      // the system reported an error while reading
    LeadsOutside,   // a symbolic link that leads out of the run tree
    Empty,          // it has no bytes
    NotWellFormed,  // it does not parse
    Contents,       // it parses, but what it must hold is missing
    BadText,        // bytes that are no UTF-8 text; the file was read with them replaced
};

enum class Trouble { Unreadable, Damaged, Repaired };

struct FileTrouble {
    std::string path;
    Trouble trouble = Trouble::Damaged;
    Cause cause = Cause::NotWellFormed;
    std::string keptCopy;  // where the bytes are kept; empty when nothing needed keeping or it failed
    std::string detail;    // the system's words for a read error
};

enum class ReadResult { Missing, Unreadable, Read };

// Symbolic links may lead only into this folder. Until it is set, the folder above the running
// program's own folder counts.
void SetRunTree(const std::string& folder);

// Reads a file whole. A file that is there but cannot be read (or a link out of the run tree) is
// noted as unreadable.
ReadResult ReadUserFile(const char* path, std::string& bytes);

// The file read as `bytes` is unusable: the bytes are kept in a numbered copy and the file is held.
void NoteDamaged(const char* path, const std::string& bytes, Cause cause);
// The file read as `bytes` was used with its stray bytes replaced: the bytes are kept and told.
void NoteRepaired(const char* path, const std::string& bytes);
void NoteUnreadable(const char* path, Cause cause, const std::string& detail = std::string());
// The file was read and used.
void NoteGood(const char* path);

enum class Write {
    Routine,    // the program's own save (at close, on a timer): never over a held file
    OnPurpose,  // a change the user made replaces the file's contents
};

// Whether anything was learnt about the file in this run.
bool IsKnown(const char* path);
// Unreadable, or damaged and not yet replaced.
bool IsHeld(const char* path);
// Whether a write of `intent` may replace the file now. An unreadable file is never written over;
// a damaged one only on purpose, and only once its bytes are kept.
bool MayWrite(const char* path, Write intent);
// After a write that replaced the file: it is the program's again.
void NoteWritten(const char* path);

// The name of the kept copy holding `bytes`, making one when none does; empty when it could not
// be written.
std::string KeepCopy(const char* path, const std::string& bytes);

// What was found and not told yet, in the order found; each file is told once per run.
std::vector<FileTrouble> TakeNewTroubles();
// Forgets everything (a test's fresh start).
void ForgetAll();

}  // namespace userfile
