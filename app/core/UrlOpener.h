#pragma once
// The one road by which the program opens a URL in the desktop's own program, so tests can answer it.
#include <QUrl>

#include <functional>

namespace core {

using UrlOpener = std::function<bool(const QUrl&)>;

// Replaces the opener (an empty function restores the desktop's); returns the previous one.
UrlOpener SetUrlOpener(UrlOpener opener);
bool OpenUrl(const QUrl& url);

}  // namespace core
