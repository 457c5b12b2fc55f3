#include "tests/fuzz/support/TempFileInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

QString WriteScratchFile(const uint8_t* data, size_t size, const QString& fileName)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(fileName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace fuzz
