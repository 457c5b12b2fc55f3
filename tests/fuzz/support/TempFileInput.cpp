#include "tests/fuzz/support/TempFileInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace fuzz {

namespace {

// Readers that save keep their files durable with fsync; in memory that costs nothing, on disk it
// would make each of the hundred thousand runs wait for the disk.
QString ScratchTemplate()
{
    const QFileInfo shared(QStringLiteral("/dev/shm"));
    if (shared.isDir() && shared.isWritable())
        return QStringLiteral("/dev/shm/tavren-fuzz-XXXXXX");
    return QDir::temp().filePath(QStringLiteral("tavren-fuzz-XXXXXX"));
}

}  // namespace

QString ScratchFolder()
{
    static QTemporaryDir folder(ScratchTemplate());
    return folder.path();
}

QString WriteScratchFile(const uint8_t* data, size_t size, const QString& fileName)
{
    const QString path = QDir(ScratchFolder()).filePath(fileName);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace fuzz
