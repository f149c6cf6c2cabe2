// The creator's sound calls: wave files read from disk, positioned sounds
// from files in the ten slots, listener placement, emitter volume and the
// music calls' guards, heard through the manual audio clock.
#include "creator/libvariants/sound_additions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "frontend/amp_player.h"
#include "frontend/kernel_globals.h"
#include "frontend/positioned_sound.h"
#include "frontend/registry.h"
#include "platform/audio_output.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "platform/shared_library.h"
#include "tests/support/wave_image.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A wave file of frames 16-bit samples of value (per channel).
std::vector<uint8_t> waveFile(uint32_t frames, int16_t value, const WaveShape& shape = {}) {
    // The frame count is widened before the multiplication, and a sample is written for each
    // channel: 100 stereo frames become 200 samples, or 400 bytes of data.
    return waveImage(std::vector<int16_t>(size_t(frames) * shape.channels, value), shape);
}

// Gives each test its own folder, registry file and silent start. The audio clock is manual, so
// sounds advance only when a test calls hear().
class SoundAdditions : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        resetKernelGlobals();
        resetPositionedSoundState();
        test::SetManualAudioClock(true);
        // The process id and the test name keep runs side by side from sharing files.
        folder = fs::temp_directory_path() / ("sound-additions-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        const char* old = std::getenv("MORROWFEN_REGISTRY");
        // An unset variable is kept as an empty string, which TearDown takes as the sign to unset
        // it again.
        previousRegistry = old ? old : "";
        setenv("MORROWFEN_REGISTRY", (folder / "settings.txt").c_str(), 1);
        // Must follow the setenv, so that registry state from another file does not carry over
        // into this test.
        resetRegistryState();
        // Nothing beside the program: the decoder is found only where told.
        fs::create_directories(folder / "empty");
        test::SetProgramFolder((folder / "empty").string());
    }
    void TearDown() override {
        resetPositionedSoundState();
        test::SetProgramFolder("");
        if (previousRegistry.empty())
            unsetenv("MORROWFEN_REGISTRY");
        else
            setenv("MORROWFEN_REGISTRY", previousRegistry.c_str(), 1);
        resetRegistryState();
        test::Reset();
        resetKernelGlobals();
        test::SetManualAudioClock(false);
        fs::remove_all(folder);
    }

    // The temporary stream is closed at the end of its statement, so the file is complete before
    // its path is returned. Writing the same name again replaces the old contents.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    // Moves the clock on by a number of frames and takes what was mixed. The result holds two
    // samples per frame, left then right, so 500 frames give 1000 values.
    static std::vector<int16_t> hear(int32_t frames) {
        test::AdvanceAudio(frames);
        return test::TakeAudioOutput();
    }

    // A failing ASSERT leaves only this helper; the calling test is marked failed but runs on.
    static void setLibraryFolder(const std::string& path) {
        ASSERT_TRUE(RegistryWriteValue(std::string(kRegistryReadKey) + kKernelSubkey, "DllPath", path));
    }

    fs::path folder;
    std::string previousRegistry;
};

// Takes its own copy, so the caller's image stays whole. The header is not adjusted: a plain
// 244-byte image cut to 94 bytes still declares 200 bytes of samples while holding 50.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The buffer gets the smaller of the declared data size and the bytes really present; a file that
// yields no usable samples gives no buffer at all.
TEST_F(SoundAdditions, WaveFilesLoadWithTheirDataHeldToTheFile) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    WaveShape capitals;
    capitals.dataTag = "DATA";
    WaveShape mixedAfterChunk;
    mixedAfterChunk.extraChunk = "LIST";
    mixedAfterChunk.dataTag = "DaTa";
    WaveShape longFormat;
    longFormat.formatChunkSize = 18;
    WaveShape stereo;
    stereo.channels = 2;
    WaveShape claimsMore;
    claimsMore.declaredDataSize = 200 + 1000000;
    // The largest 32-bit size: adding the data's offset to it in 32 bits would wrap to a small
    // number and slip past a check against the file's length.
    WaveShape claimsAll;
    claimsAll.declaredDataSize = 0xFFFFFFFF;
    WaveShape noData;
    noData.dataTag = "junk";
    WaveShape oddDepth;
    oddDepth.bits = 12;
    const std::vector<uint8_t> plain = waveFile(100, 1000);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t bufferSize;  // 0: no buffer
    };
    // 100 mono frames of 16 bits are 200 bytes. The plain header takes 44 bytes, so a cut at 44 +
    // 50 leaves 50. An 18-byte format chunk makes the header 46 bytes, so a cut at 44 keeps just
    // two of the four bytes of the data size.
    const Case cases[] = {
        {"plain", plain, 200},
        {"capitals", waveFile(100, 1000, capitals), 200},
        {"mixed case after another chunk", waveFile(100, 1000, mixedAfterChunk), 200},
        {"format chunk of 18 bytes", waveFile(100, 1000, longFormat), 200},
        {"stereo", waveFile(100, 1000, stereo), 400},
        {"data size beyond the file", waveFile(100, 1000, claimsMore), 200},
        {"data size near 4 GB", waveFile(100, 1000, claimsAll), 200},
        {"cut inside the samples", cut(plain, 44 + 50), 50},
        {"no data chunk", waveFile(100, 1000, noData), 0},
        {"12-bit samples", waveFile(100, 1000, oddDepth), 0},
        {"no samples", waveFile(0, 0), 0},
        {"cut inside the data size", cut(waveFile(100, 1000, longFormat), 44), 0},
        {"shorter than a header", cut(plain, 43), 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundBuffer* buffer = ZYNLoadWaveFile(write("case.wav", c.bytes).c_str());
        if (c.bufferSize == 0) {
            EXPECT_EQ(buffer, nullptr);
            continue;
        }
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(SoundBufferSize(buffer), c.bufferSize);
        ReleaseSoundBuffer(buffer);
    }
    EXPECT_EQ(ZYNLoadWaveFile((folder / "missing.wav").string().c_str()), nullptr);
    EXPECT_EQ(ZYNLoadWaveFile(nullptr), nullptr);
}

TEST_F(SoundAdditions, TheSamplesOfAFileAreHeard) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    WaveShape capitals;
    capitals.dataTag = "DATA";
    SoundBuffer* buffer = ZYNLoadWaveFile(write("tone.wav", waveFile(1000, 8000, capitals)).c_str());
    ASSERT_NE(buffer, nullptr);
    ZYNSoundBufferPlay(buffer, 1, 1);
    const std::vector<int16_t> heard = hear(500);
    // The file holds 1000 mono frames and 500 are heard, so the sound is still running at the end.
    // The first value is the left side of the first frame and the last is the right side of frame
    // 500: one channel feeds both sides at full level.
    ASSERT_EQ(heard.size(), 1000u);
    EXPECT_EQ(heard[0], 8000);
    EXPECT_EQ(heard[999], 8000);
    ReleaseSoundBuffer(buffer);
}

TEST_F(SoundAdditions, PlayOnceLoopAndStop) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    const std::string path = write("short.wav", waveFile(100, 1000));
    struct Case {
        const char* name;
        int32_t operation, once;
        bool playingAfterItsLength;
    };
    // The third argument asks for a single pass when it is 1 and for looping when it is 0. An
    // operation other than 0 or 1 must not start the buffer.
    const Case cases[] = {
        {"once", 1, 1, false},
        {"looping", 1, 0, true},
        {"stopped", 0, 0, false},
        {"unknown operation", 7, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundBuffer* buffer = ZYNLoadWaveFile(path.c_str());
        ASSERT_NE(buffer, nullptr);
        // The stop case needs a sound that would otherwise still be running, so it is first set
        // looping; without this the check would pass even if stopping did nothing.
        if (c.operation == 0) ZYNSoundBufferPlay(buffer, 1, 0);
        ZYNSoundBufferPlay(buffer, c.operation, c.once);
        // Well past the 100 frames in the file, so a single pass is over and just a loop can still
        // be playing.
        hear(250);
        EXPECT_EQ(IsSoundBufferPlaying(buffer), c.playingAfterItsLength);
        ZYNReleaseInterface(buffer);
    }
    ZYNSoundBufferPlay(nullptr, 1, 0);
    ZYNReleaseInterface(nullptr);
}

TEST_F(SoundAdditions, TenSoundsFromFilesFillTheSlotsAndAnEleventhIsRefused) {
    const std::string path = write("tone.wav", waveFile(kAudioRate / 10, 100));
    EXPECT_EQ(ZYNPlay3DSoundFile(path.c_str(), 0, 0, 0), 0) << "no device yet";
    ASSERT_EQ(ZYNInitSound(), 1);
    EXPECT_EQ(ZYNGetDirectSound(), g_PositionedSound.directSound);
    // Returned slot numbers count from 1 while g_SoundSlots counts from 0, which leaves 0 free to
    // mean failure.
    for (int32_t slot = 1; slot <= kSoundSlotCount; ++slot)
        EXPECT_EQ(ZYNPlay3DSoundFile(path.c_str(), slot, 0, 0), slot);
    // A copy of the slots, to show that a refused eleventh sound neither evicts nor moves one that
    // is playing.
    SoundBuffer* before[kSoundSlotCount];
    std::copy(std::begin(g_SoundSlots), std::end(g_SoundSlots), before);
    EXPECT_EQ(ZYNPlay3DSoundFile(path.c_str(), 0, 0, 0), 0);
    for (int32_t slot = 0; slot < kSoundSlotCount; ++slot) EXPECT_EQ(g_SoundSlots[slot], before[slot]);

    // Each sound lasts a tenth of a second, so a fifth of a second finishes all ten.
    hear(kAudioRate / 5);
    // Finished sounds are cleared out even when the new file cannot be loaded, so this failing
    // call still empties the first slot. The next good call then gets slot 1 again.
    EXPECT_EQ(ZYNPlay3DSoundFile((folder / "missing.wav").string().c_str(), 0, 0, 0), 0);
    EXPECT_EQ(g_SoundSlots[0], nullptr) << "the finished sound was released";
    EXPECT_EQ(ZYNPlay3DSoundFile(path.c_str(), 0, 0, 0), 1);
    EXPECT_EQ(ZYNReleaseSoundBuffers(), 1);
}

TEST_F(SoundAdditions, ListenerPlacementAndEmitterVolumeSetTheGains) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    const std::string path = write("tone.wav", waveFile(kAudioRate, 100));
    // Placed on the +x side. The clock is not advanced in this test, so the sound cannot finish
    // and its slot stays valid throughout.
    ASSERT_EQ(ZYNPlay3DSoundFile(path.c_str(), 4000, 0, 0), 1);
    SoundBuffer* sound = g_SoundSlots[0];
    SoundListener* listener = g_PositionedSound.listener;
    float left = 0, right = 0;
    GetSoundBufferGains(sound, &left, &right);
    EXPECT_GT(right, left) << "on the right of a listener facing +z";

    // The first three numbers are the facing direction and the last three the upward one. The
    // change is held back until ZYNCommitDeferredSettings, so the gains read before it must still
    // be the old ones.
    ZYNSetListenerOrientation(listener, 0, 0, -1, 0, 1, 0);
    GetSoundBufferGains(sound, &left, &right);
    EXPECT_GT(right, left) << "not before the commit";
    ZYNCommitDeferredSettings(listener);
    GetSoundBufferGains(sound, &left, &right);
    EXPECT_GT(left, right) << "facing -z, +x is on the left";

    // With the listener at the emitter's own place, neither direction nor distance affects the
    // gains, and the volume cases below measure the volume alone.
    ZYNSetListenerPosition(listener, 4000, 0, 0);
    ZYNCommitDeferredSettings(listener);
    GetSoundBufferGains(sound, &left, &right);
    EXPECT_FLOAT_EQ(left, 1.0f) << "at the listener's place";
    EXPECT_FLOAT_EQ(right, 1.0f);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double volume;
        float gain;
    };
    // Volumes are hundredths of a decibel, so the gain is 10^(volume / 2000): -600 gives 10^-0.3,
    // about 0.501, and -2000 gives 0.1. Values above 0 are held to full gain, -10000 and below are
    // silent, and a volume that is not a number counts as silence.
    const Case cases[] = {{0, 1.0f},      {-600, 0.501f}, {-2000, 0.1f},    {-10000, 0.0f},
                          {-20000, 0.0f}, {500, 1.0f},    {-599.9, 0.501f}, {nan, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        ZYNSetEmitterVolume(sound, c.volume);
        GetSoundBufferGains(sound, &left, &right);
        EXPECT_NEAR(left, c.gain, 0.002f);
        EXPECT_NEAR(right, c.gain, 0.002f);
    }
    ZYNSetEmitterVolume(nullptr, -100);
    ZYNSetListenerPosition(nullptr, 1, 2, 3);
    ZYNCommitDeferredSettings(nullptr);
}

TEST_F(SoundAdditions, MusicNeedsAPlayerAndAPlainName) {
    EXPECT_EQ(ZYNPlayMusicStream(nullptr), 0) << "nothing to stop";
    EXPECT_EQ(ZYNAmpIsPlaying(), 0);
    EXPECT_EQ(ZYNAmpSetVolume(128), 0);
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    // A music name must be a bare name: empty names, separators of either kind, a colon and two
    // dots in a row are refused, even in "x..y" where the dots name no folder.
    const char* refused[] = {"", "..", "../theme", "a/b", "a\\b", "x..y", "c:theme", "/etc/passwd"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ZYNPlayMusicStream(name), 0);
        EXPECT_EQ(g_PositionedSound.streamPlayer, nullptr) << "refused before a player is made";
    }
    const std::string tooLong(400, 'a');
    EXPECT_EQ(ZYNPlayMusicStream(tooLong.c_str()), 0);
    EXPECT_EQ(g_PositionedSound.streamPlayer, nullptr);
}

TEST_F(SoundAdditions, TheDecoderIsLoadedFromTheRecordedFolder) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    struct Case {
        const char* name;
        std::string folder;  // empty: no value
        int32_t bound;
    };
    // The case without a value has to come first, since a folder recorded by one case stays in the
    // registry for those after it.
    const Case cases[] = {
        {"no value, nothing beside the program", "", 0},
        {"the decoder's folder", AMP_LIBRARY_FOLDER, 1},
        {"the decoder's folder with a separator", std::string(AMP_LIBRARY_FOLDER) + "/", 1},
        {"a folder without it", (folder / "empty").string(), 0},
        {"a decoder lacking an entry point", INCOMPLETE_AMP_LIBRARY_FOLDER, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.folder.empty()) setLibraryFolder(c.folder);
        // A new player for each case, so a library bound earlier cannot make a later case succeed.
        ZYNAmp player;
        EXPECT_EQ(player.Init(g_PositionedSound.directSound, nullptr), c.bound);
        // A library that opens but lacks an entry point must not be kept: the pointer is set
        // exactly when Init succeeds.
        EXPECT_EQ(player.library != nullptr, c.bound == 1);
    }
}

TEST_F(SoundAdditions, TheMusicVolumeIsKeptForTheNextBuffer) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    struct Case {
        uint8_t level;
        float gain;
    };
    // The gain is level / 255, so 128 gives about 0.502 and 26 about 0.102.
    const Case cases[] = {{255, 1.0f}, {128, 128 / 255.0f}, {26, 26 / 255.0f}, {1, 0.0039f}, {0, 0.0f}};
    for (const Case& c : cases) {
        // Printed as a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(c.level));
        ZYNAmp player;
        // Set by hand in place of Init, so the test needs no decoder.
        player.directSound = g_PositionedSound.directSound;
        // No buffer exists yet, so the level has to be stored in the player and applied when
        // CreateBuffer makes one.
        EXPECT_EQ(player.SetVolume(c.level), 1);
        ASSERT_EQ(player.CreateBuffer(4096, kAudioRate, 16, 4, 1), 1);
        float left = 0, right = 0;
        GetSoundBufferGains(player.buffer, &left, &right);
        EXPECT_NEAR(left, c.gain, 0.002f);
        EXPECT_NEAR(right, c.gain, 0.002f);
        player.ReleaseBuffer();
    }
}

TEST_F(SoundAdditions, MusicMakesOnePlayerThatANullNameStops) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    EXPECT_EQ(ZYNPlayMusicStream("theme"), 0) << "no decoder";
    EXPECT_EQ(g_PositionedSound.streamPlayer, nullptr) << "a player that could not start is deleted";

    setLibraryFolder(AMP_LIBRARY_FOLDER);
    // The decoder binds this time and only the piece is missing. The call still returns 0, but the
    // player is kept for the next request, unlike the one deleted above.
    EXPECT_EQ(ZYNPlayMusicStream("no such piece"), 0);
    ZYNAmp* player = g_PositionedSound.streamPlayer;
    ASSERT_NE(player, nullptr) << "the bound player stays";
    EXPECT_EQ(ZYNAmpIsPlaying(), 0);
    EXPECT_EQ(ZYNAmpSetVolume(77), 1);
    EXPECT_EQ(player->volume, 77);
    EXPECT_EQ(ZYNPlayMusicStream("../theme"), 0);
    EXPECT_EQ(g_PositionedSound.streamPlayer, player);
    // Returns 1 because there is a player to stop; with none the same call returns 0. Stopping
    // does not delete the player.
    EXPECT_EQ(ZYNPlayMusicStream(nullptr), 1);
    EXPECT_EQ(g_PositionedSound.streamPlayer, player);
}

}  // namespace
