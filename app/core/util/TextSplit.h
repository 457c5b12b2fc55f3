#pragma once
// Splitting of host-and-port texts, sizes and paths.
#include <QString>

#include <cstddef>

// "host:port" (or "width:height"): 0 with both parts when the first ":" stands after the first
// character; -1 with the outputs untouched otherwise.
int SplitHostPort(const QString& text, QString& first, QString& second);

// The text before the first ":" in lower case; empty when there is no ":".
QString GetDriveName(const QString& path);

// Up to and including the last "/" into `folder`, the rest into `name`.
void SplitPath(const QString& path, QString& folder, QString& name);

// Copies the ASCII form of `text` with a terminator, cut to size - 1 characters; returns the
// number of characters copied.
int CopyToAscii(const QString& text, char* buffer, size_t size);

// Replaces the parent of the application folder in `path` by "..".
QString ToParentRelativePath(const QString& path, const QString& applicationFolder);
