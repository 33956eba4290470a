#include "ui/main/media_sound_player.h"

#include "platform/codepage.h"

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
    QMediaPlayer player;
    QEventLoop loop;
    bool playable = false;
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::InvalidMedia) {
            playable = s == QMediaPlayer::LoadedMedia && player.error() == QMediaPlayer::NoError;
            loop.quit();
        }
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, [&] {
        playable = false;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    player.setSource(QUrl::fromLocalFile(codepage::FromCp1251(fileName)));
    if (player.mediaStatus() == QMediaPlayer::LoadingMedia)
        loop.exec();
    else
        playable = player.mediaStatus() == QMediaPlayer::LoadedMedia && player.error() == QMediaPlayer::NoError;
    return playable;
}
