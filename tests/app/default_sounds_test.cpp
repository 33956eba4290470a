// The event sounds the settings name by default ship in Sounds/ and the
// media player decodes each of them: none is silent out of the box.
#include "ui/main/media_sound_player.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>

namespace default_sounds_test {
namespace {

namespace {

// The sound's length as the media backend decodes it whole, in ms; -1 on an
// error.  Decoding needs no sound device, which a test machine may lack.
qint64 decodedDuration(const std::string& file)
{
    QAudioDecoder decoder;
    QEventLoop loop;
    qint64 us = 0;
    bool failed = false;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] { us += decoder.read().duration(); });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, &QEventLoop::quit);
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, [&] {
        failed = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, [&] {
        failed = true;
        loop.quit();
    });
    decoder.setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
    decoder.start();
    loop.exec();
    return failed ? -1 : us / 1000;
}

TEST(DefaultSounds, EveryDefaultSoundDecodesAndAFileOfAnotherKindIsRefused)
{
    // The settings' default file names (settings/vars.cpp).
    for (const char* name : {"buy.mp3", "sell.mp3", "frankfurt_start.mp3", "reject.mp3", "message.mp3",
                             "tamasha.wav", "train.wav", "mm.wav"}) {
        const std::string file = std::string(VELT_SOURCE_DIR "/Sounds/") + name;
        EXPECT_TRUE(MediaFilePlayable(file)) << name;
        EXPECT_GT(decodedDuration(file), 0) << name;
    }
    QTemporaryDir dir;
    const std::string text = dir.filePath("notes.mp3").toStdString();
    std::ofstream(text) << "not a sound at all\n";
    EXPECT_FALSE(MediaFilePlayable(text));
    EXPECT_FALSE(MediaFilePlayable(dir.filePath("missing.wav").toStdString()));
    EXPECT_FALSE(MediaFilePlayable(""));
}

} // namespace

}  // namespace
}  // namespace default_sounds_test
