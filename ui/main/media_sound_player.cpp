/*
 * Plays one sound file at a time, a new one replacing the old, and tests whether a file can be
 * decoded. Play raises FBusy and the player's signals lower it, so these signals must reach the
 * object for Playing to turn false.
 */
#include "ui/main/media_sound_player.h"

#include "platform/codepage.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

TMediaSoundPlayer::TMediaSoundPlayer()
{
    FPlayer.setAudioOutput(&FOutput);
    QObject::connect(&FPlayer, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::NoMedia)
            FBusy = false;
    });
    QObject::connect(&FPlayer, &QMediaPlayer::errorOccurred, [this] { FBusy = false; });
}

void TMediaSoundPlayer::Play(const std::string& fileName)
{
    FPlayer.stop();
    FFile = fileName;
    FBusy = !fileName.empty(); // no file: nothing to wait for
    FPlayer.setSource(QUrl::fromLocalFile(codepage::FromCp1251(fileName)));
    FPlayer.play();
}

bool MediaFilePlayable(const std::string& fileName)
{
    if (fileName.empty())
        return false;
    // Decoding the first buffer needs no sound device; loading into the
    // player does, and a machine without one would refuse every file.
    QAudioDecoder decoder;
    QEventLoop loop;
    bool playable = false;
    // The first buffer settles the answer, so the rest of the file is not waited for.
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        playable = decoder.read().isValid();
        loop.quit();
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, &QEventLoop::quit);
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, &QEventLoop::quit);
    // A decoder that sends no signal would hold the loop for good; after 5000 ms it ends with
    // playable still false, and the file is refused.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    decoder.setSource(QUrl::fromLocalFile(codepage::FromCp1251(fileName)));
    decoder.start();
    loop.exec();
    // A valid buffer is not enough if the decoder also reports an error.
    return playable && decoder.error() == QAudioDecoder::NoError;
}
