#pragma once
// A scratch installation tree for the core tests: bin/ as the program folder, and files written
// from text or copied from tests/fixtures beside it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace coretest {

class TempTree {
public:
    TempTree() { QDir(m_dir.path()).mkpath(QStringLiteral("bin")); }

    QString Root() const { return m_dir.path(); }
    QString ProgramFolder() const { return m_dir.path() + QStringLiteral("/bin"); }
    QString Path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    QString Write(const QString& relative, const QByteArray& text) const
    {
        const QString path = Path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        return path;
    }

    // Copies the folder tests/fixtures/<fixture> into the tree's root.
    void CopyFixture(const QString& fixture) const
    {
        const QString source = QString::fromLocal8Bit(std::getenv("TAVREN_FIXTURES")) + QLatin1Char('/') + fixture;
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = Path(QDir(source).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
    }

private:
    QTemporaryDir m_dir;
};

// The whole file; empty when it cannot be read.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace coretest
