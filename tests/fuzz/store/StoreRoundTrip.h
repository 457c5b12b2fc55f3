#pragma once
// The XML stores that read and write a whole file: load the fuzz input as the program loads the
// file, save what was read with the store's own save, load the saved file into a fresh store and
// require both stores to write the same document.
#include "app/store/StoreConstants.h"
#include "tests/fuzz/support/RoundTrip.h"
#include "tests/fuzz/support/TempFileInput.h"

#include <tinyxml.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// `save(store, path)` saves the store to the path it was loaded from and returns its result.
template <typename Store, typename Save>
void LoadSaveReload(const uint8_t* data, size_t size, const char* fileName, Save save)
{
    const QByteArray path = WriteScratchFile(data, size, QString::fromLatin1(fileName)).toUtf8();
    Store first;
    first.LoadFile(path.constData());
    const std::string read = Written(first);
    Require(save(first, path.constData()) == store::kOk, "the store could not save what it read");
    Store second;
    Require(second.LoadFile(path.constData()) == store::kOk, "the saved file does not load");
    RequireSame(read, Written(second), fileName);
}

}  // namespace fuzz
