// The stream player with the decoder library: an MP3 made here with the LAME
// encoder is decoded and heard through the silent device with a manual
// clock; without the library, or with one that lacks an entry point, the
// player does not start.
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/amp_player.h"
#include "frontend/positioned_sound.h"
#include "platform/audio_output.h"
#include "platform/shared_library.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = 44100;
constexpr double kToneHz = 440.0;
constexpr double kToneSeconds = 0.5;

// Half a second of a 440 Hz tone, mono, as MP3.
std::vector<uint8_t> encodeTone() {
    std::vector<int16_t> pcm(size_t(kRate * kToneSeconds));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(12000 * std::sin(2 * M_PI * kToneHz * double(i) / kRate));
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 7);
    EXPECT_EQ(lame_init_params(lame), 0);
    std::vector<uint8_t> mp3(pcm.size() * 5 / 4 + 7200);
    int length = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), mp3.data(), int(mp3.size()));
    EXPECT_GE(length, 0);
    const int tail = lame_encode_flush(lame, mp3.data() + length, int(mp3.size()) - length);
    lame_close(lame);
    mp3.resize(size_t(length + std::max(tail, 0)));
    return mp3;
}

size_t zeroCrossings(const std::vector<int16_t>& stereo) {
    size_t count = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) count += (stereo[i - 2] < 0) != (stereo[i] < 0);
    return count;
}

class StreamPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("amp-test-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder / "empty");
        platform::test::SetManualAudioClock(true);
        resetPositionedSoundState();
        ASSERT_EQ(ZYNInitDirectSound(), 1);
    }
    void TearDown() override {
        resetPositionedSoundState();
        platform::test::SetProgramFolder("");
        platform::test::SetManualAudioClock(false);
        fs::remove_all(folder);
    }

    // Advances the audio clock in small steps until frames have been heard
    // (or a generous wall-clock time has passed), giving the streaming
    // thread time to write between steps.
    static std::vector<int16_t> listen(int32_t frames) {
        std::vector<int16_t> heard;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int32_t done = 0; done < frames && std::chrono::steady_clock::now() < deadline; done += 1024) {
            platform::test::AdvanceAudio(1024);
            const std::vector<int16_t> part = platform::test::TakeAudioOutput();
            heard.insert(heard.end(), part.begin(), part.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return heard;
    }

    // The test tone as an MP3 file in the test's folder, the decoder found.
    std::string writeTone() const {
        platform::test::SetProgramFolder(AMP_LIBRARY_FOLDER);
        const std::vector<uint8_t> mp3 = encodeTone();
        const fs::path path = folder / "tone.mp3";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), std::streamsize(mp3.size()));
        return path.string();
    }

    // Listens a block at a time until the stream sounds (or stops trying).
    static std::vector<int16_t> listenUntilSounding() {
        std::vector<int16_t> heard;
        for (int i = 0; i < 200 && soundingFrames(heard) == 0; ++i) heard = listen(1024);
        return heard;
    }

    static size_t soundingFrames(const std::vector<int16_t>& stereo) {
        size_t count = 0;
        for (size_t i = 0; i < stereo.size(); i += 2) count += std::abs(stereo[i]) > 200;
        return count;
    }

    fs::path folder;
};

TEST_F(StreamPlayer, DecodesAndPlaysAnMp3OverAndOver) {
    const std::string file = writeTone();

    ZYNAmp player;
    ASSERT_EQ(player.Init(g_PositionedSound.directSound, nullptr), 1);
    ASSERT_EQ(player.Play(file.c_str()), 1);
    EXPECT_TRUE(player.IsPlaying());

    // Wait for the tone, then look at a tenth of a second of it.
    std::vector<int16_t> heard = listenUntilSounding();
    ASSERT_GT(soundingFrames(heard), 0u) << "the stream started";
    const std::vector<int16_t> tone = listen(kRate / 10);
    const double crossingsPerSecond = double(zeroCrossings(tone)) / (double(tone.size() / 2) / kRate);
    EXPECT_NEAR(crossingsPerSecond, 2 * kToneHz, 2 * kToneHz * 0.1);

    // The file is heard again once it has played to its end.
    const size_t twice = size_t(kRate * kToneSeconds * 1.2);
    size_t sounding = soundingFrames(heard) + soundingFrames(tone);
    for (int i = 0; i < 1000 && sounding < twice; ++i) sounding += soundingFrames(listen(1024));
    EXPECT_GE(sounding, twice);
    EXPECT_TRUE(player.IsPlaying());

    EXPECT_EQ(player.Stop(), 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(soundingFrames(listen(8192)), 0u);
    EXPECT_EQ(player.Stop(), 0);
}

// The owner pauses the stream with state 9: the buffer stands still and
// nothing is heard however long the output runs, across the end of the file
// too; with 8 the tone comes back. A stop ends a paused player.
TEST_F(StreamPlayer, APausedStreamIsSilentUntilItPlaysOn) {
    const std::string file = writeTone();
    ZYNAmp player;
    ASSERT_EQ(player.Init(g_PositionedSound.directSound, nullptr), 1);
    ASSERT_EQ(player.Play(file.c_str()), 1);
    std::vector<int16_t> heard = listenUntilSounding();
    ASSERT_GT(soundingFrames(heard), 0u) << "the stream started";

    for (int pause = 0; pause < 2; ++pause) {
        SCOPED_TRACE(pause);
        player.state = 9;
        // The streaming thread sees the pause at its next block.
        for (int i = 0; i < 200 && soundingFrames(heard) > 0; ++i) heard = listen(1024);
        ASSERT_EQ(soundingFrames(heard), 0u);
        // Two seconds: more than the buffer, the file and the rest between two passes.
        EXPECT_EQ(soundingFrames(listen(2 * kRate)), 0u);
        EXPECT_TRUE(player.IsPlaying());

        player.state = 8;
        heard = listenUntilSounding();
        ASSERT_GT(soundingFrames(heard), 0u) << "the stream plays on";
    }

    player.state = 9;
    EXPECT_EQ(player.Stop(), 1);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(StreamPlayer, AFileThatIsNotMp3EndsTheStream) {
    platform::test::SetProgramFolder(AMP_LIBRARY_FOLDER);
    std::ofstream(folder / "noise.mp3") << std::string(20000, 'x');
    ZYNAmp player;
    ASSERT_EQ(player.Init(g_PositionedSound.directSound, nullptr), 1);
    EXPECT_EQ(player.Play((folder / "missing.mp3").c_str()), 0);
    ASSERT_EQ(player.Play((folder / "noise.mp3").c_str()), 1);
    for (int i = 0; i < 2000 && player.IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Stop(), 0);
}

TEST_F(StreamPlayer, NoDecoderLibraryMeansNoPlayer) {
    ZYNAmp player;
    EXPECT_EQ(player.Init(nullptr, nullptr), 0) << "without a sound device";

    platform::test::SetProgramFolder((folder / "empty").string());
    EXPECT_EQ(player.Init(g_PositionedSound.directSound, nullptr), 0);
    EXPECT_EQ(player.Play((folder / "tone.mp3").c_str()), 0);

    platform::test::SetProgramFolder(INCOMPLETE_AMP_LIBRARY_FOLDER);
    ZYNAmp incomplete;
    EXPECT_EQ(incomplete.Init(g_PositionedSound.directSound, nullptr), 0) << "an entry point is missing";
}

TEST_F(StreamPlayer, ShutdownStopsAndDeletesThePlayer) {
    const std::string file = writeTone();
    g_PositionedSound.streamPlayer = new ZYNAmp;
    ASSERT_EQ(g_PositionedSound.streamPlayer->Init(g_PositionedSound.directSound, nullptr), 1);
    ASSERT_EQ(g_PositionedSound.streamPlayer->Play(file.c_str()), 1);
    listen(4096);
    ZYNDSShutdown();
    EXPECT_EQ(g_PositionedSound.streamPlayer, nullptr);
    EXPECT_EQ(g_PositionedSound.directSound, nullptr);
}

}  // namespace
