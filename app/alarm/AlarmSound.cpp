#include "app/alarm/AlarmSound.h"

#include <QCoreApplication>
#include <QDir>
#include <QSoundEffect>
#include <QUrl>

namespace alarms {

SoundPlayer DefaultSoundPlayer()
{
    return [](const QString& path) {
        // One effect per play; it deletes itself when the file has played or failed to load.
        auto* effect = new QSoundEffect(QCoreApplication::instance());
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
            if (!effect->isPlaying())
                effect->deleteLater();
        });
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
            if (effect->status() == QSoundEffect::Error)
                effect->deleteLater();
        });
        effect->setSource(QUrl::fromLocalFile(path));
        effect->play();
    };
}

QString AlarmSoundPath(const QString& programFolder)
{
    const QDir resources(programFolder + QStringLiteral("/../Resources"));
    const QString base = resources.exists() ? resources.absolutePath() : QString();
    return base + QStringLiteral("/sound/alarmsound.wav");
}

}  // namespace alarms
