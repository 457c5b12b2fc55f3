#pragma once
// A program tree of a test's own whose adapter list holds only the devsim test adapter, under
// the given protocol id and folder, for an SDK manager made over `<root>/bin`.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace bustest {

// False when the adapter could not be placed or the list not written.
inline bool WriteDevlinkAdapterTree(const QTemporaryDir& tree, int protocolId, const QString& folder)
{
    const QString root = tree.path();
    const QString library = folder + QLatin1Char('/') + QStringLiteral("lib") + folder + QStringLiteral(".so");
    if (!QDir(root).mkpath(QStringLiteral("bin")) || !QDir(root).mkpath(QStringLiteral("SDK/") + folder) ||
        !QFile::copy(QStringLiteral(BUS_TEST_PLUGIN_DIR "/libDevlinkAdapter.so"), root + QStringLiteral("/SDK/") + library))
        return false;
    QFile list(root + QStringLiteral("/SDK/SDKInfo.xml"));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    const QByteArray xml = QStringLiteral("<NetSDK><Total Number=\"1\"><NetSDKName path=\"%1\" fac=\"%2\" Dirpath=\"%3\" "
                                          "Info=\"%3\" decode=\"1\"/></Total></NetSDK><PlaySDK><Total Number=\"0\"/></PlaySDK>")
                               .arg(library)
                               .arg(protocolId)
                               .arg(folder)
                               .toUtf8();
    return list.write(xml) == xml.size();
}

}  // namespace bustest
