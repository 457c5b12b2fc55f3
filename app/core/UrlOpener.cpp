/*
 * Holds one process-wide opener that SetUrlOpener swaps and OpenUrl calls.
 */
#include "app/core/UrlOpener.h"

#include <QDesktopServices>

namespace core {

namespace {

UrlOpener& CurrentOpener()
{
    // Starts empty, so URLs go to QDesktopServices until an opener is set.
    static UrlOpener opener;
    return opener;
}

}  // namespace

UrlOpener SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = CurrentOpener();
    CurrentOpener() = std::move(opener);
    return previous;
}

bool OpenUrl(const QUrl& url)
{
    if (CurrentOpener())
        return CurrentOpener()(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace core
