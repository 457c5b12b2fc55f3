/*
 * Builds the function that plays a sound file and the path handed to it. The player holds its
 * owner weakly, so a call after the owner's destruction does nothing.
 */
#include "app/alarm/AlarmSound.h"

#include <QDir>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

namespace alarms {

SoundPlayer DefaultSoundPlayer(QObject* owner)
{
    QPointer<QObject> keeper(owner);
    // Shared, so that copies of the returned function drive one and the same effect.
    auto effect = std::make_shared<QPointer<QSoundEffect>>();
    return [keeper, effect](const QString& path) {
        if (keeper.isNull())
            return;
        if (effect->isNull())
            *effect = new QSoundEffect(keeper.data());
        QSoundEffect* sound = effect->data();
        const QUrl source = QUrl::fromLocalFile(path);
        // Set only for a new path, so a repeated alarm does not load the file again.
        if (sound->source() != source)
            sound->setSource(source);
        sound->stop();
        sound->play();
    };
}

QString AlarmSoundPath(const QString& programFolder)
{
    const QDir resources(programFolder + QStringLiteral("/../Resources"));
    const QString base = resources.exists() ? resources.absolutePath() : QString();
    return base + QStringLiteral("/sound/alarmsound.wav");
}

}  // namespace alarms
