#pragma once
// The program's saves that a kill may interrupt, each as two versions ("A" and "B") of the same
// user's data written by the program's own saving code, and each file read back by the program's
// own reader. The child process of the kill test runs them; the test checks what they left.
//
// Folder layout under a root: bin/ (the program folder), User/ (global Config.ini, userlist.xml,
// ProcessInfo.db), User/alice/ (the user's own files), xdg/ (autostart entry), pictures/ (map
// pictures to copy).
#include <QString>
#include <QStringList>

#include <vector>

namespace killtest {

struct SaveKind {
    const char* name;
    // The files the save writes, relative to the root.
    QStringList files;
    // Writes version `b` (false: A) into the root's files.
    bool (*save)(const QString& root, bool b);
    // Files the save copies in, which a round may have removed again: when present, whole.
    QStringList copies = {};
};

const std::vector<SaveKind>& SaveKinds();
const SaveKind* FindSaveKind(const QString& name);

// Makes the folders and the fixed inputs (map pictures) of a root.
bool PrepareRoot(const QString& root);

// Reads a file of the kind with the program's reader; false with `why` when it does not load.
bool ReadsBack(const QString& root, const QString& file, QString* why);

// The log database of the root: the operation row a page posts after a save, and the check that
// the file is sound.
bool PostSaveLog(const QString& root, int n);
// `user` names the operation-log table that must read.
bool LogDatabaseSound(const QString& root, const QString& user, QString* why);

// The picture the e-map version copies into the maps folder.
QString PictureName(bool b);

}  // namespace killtest
