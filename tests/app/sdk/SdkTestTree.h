#pragma once
// A program tree for SDK tests: <root>/bin is the program folder, <root>/SDK holds the list and
// copies of the fake adapter plug-ins.
#include "tests/app/bus/support/FakeAdapterControl.h"

#include "tests/app/core/CoreTestUtil.h"

namespace bustest {

class SdkTestTree {
public:
    SdkTestTree() { QDir(Root()).mkpath(QStringLiteral("SDK")); }

    QString Root() const { return m_tree.Root(); }
    QString ProgramFolder() const { return m_tree.ProgramFolder(); }
    QString SdkPath(const QString& relative) const { return Root() + QStringLiteral("/SDK/") + relative; }

    void WriteList(const QByteArray& xml) const { Write(QStringLiteral("SDKInfo.xml"), xml); }

    // Writes a file below the SDK folder.
    void Write(const QString& relative, const QByteArray& bytes) const
    {
        m_tree.Write(QStringLiteral("SDK/") + relative, bytes);
    }

    // Copies a built plug-in to SDK/<relative>; returns the copy's absolute path.
    std::string Install(const std::string& plugin, const QString& relative) const
    {
        const QString target = SdkPath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(QString::fromStdString(plugin), target);
        return target.toStdString();
    }

private:
    coretest::TempTree m_tree;
};

}  // namespace bustest
