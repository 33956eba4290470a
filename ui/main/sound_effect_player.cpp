/*
 * Plays one sound effect at a time, with FBusy raised by Play and lowered by the effect's signals.
 */
#include "ui/main/sound_effect_player.h"

#include "platform/codepage.h"

#include <QUrl>

TSoundEffectPlayer::TSoundEffectPlayer()
{
    QObject::connect(&FEffect, &QSoundEffect::playingChanged, [this] {
        // Not playing while the source still loads is no end: the sound is yet to start.
        if (!FEffect.isPlaying() && FEffect.status() != QSoundEffect::Loading)
            FBusy = false;
    });
    QObject::connect(&FEffect, &QSoundEffect::statusChanged, [this] {
        if (FEffect.status() == QSoundEffect::Error)
            FBusy = false;
    });
}

void TSoundEffectPlayer::Play(const std::string& fileName)
{
    // Stopping an old sound can lower FBusy through playingChanged, so it must come before the
    // flag is raised.
    FEffect.stop();
    FFile = fileName;
    FBusy = !fileName.empty(); // no file: nothing to wait for
    FEffect.setSource(QUrl::fromLocalFile(codepage::FromCp1251(fileName)));
    FEffect.play();
}
