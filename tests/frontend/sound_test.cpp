// Music through the MCI command strings and the MIDI sequencer, samples from
// memory and the ten 3-D slots, heard through the silent audio device with a
// manual clock: what the tests read is the mixed output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frontend/kernel_globals.h"
#include "frontend/sound.h"
#include "frontend/startup.h"
#include "frontend/window_proc.h"
#include "graphics/ports.h"
#include "platform/audio_output.h"
#include "platform/mci.h"
#include "platform/platform.h"
#include "tests/support/wave_image.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = kAudioRate;

// A level signal makes the mixed output easy to predict: any change of volume, offset or length
// shows in the values.
std::vector<int16_t> constant(size_t count, int16_t value) { return std::vector<int16_t>(count, value); }

// A one-track MIDI file: a piano note for a quarter of a second.
std::vector<uint8_t> midiTune() {
    // Each event starts with its delay in ticks. No tempo is given, so the MIDI default of 120
    // quarter notes a minute applies.
    const std::vector<uint8_t> events = {
        0x00, 0xC0, 0x00,        // piano
        0x00, 0x90, 0x3C, 0x70,  // middle C on
        0x30, 0x80, 0x3C, 0x40,  // off after 48 of 96 ticks a quarter note: 0.25 s at 120 bpm
        0x00, 0xFF, 0x2F, 0x00,  // end of track
    };
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    // Room for the track length, filled in by the loop below.
    put32(file, 0);
    const uint32_t length = uint32_t(events.size());
    // MIDI lengths are big-endian: the 15 bytes of events are stored as 0, 0, 0, 15.
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = uint8_t(length >> (24 - 8 * i));
    file.insert(file.end(), events.begin(), events.end());
    return file;
}

// The largest magnitude of either sign. It is worked out in 32 bits because that of -32768 does
// not fit in an int16_t. An empty list gives 0.
int32_t peak(const std::vector<int16_t>& samples) {
    int32_t most = 0;
    for (int16_t s : samples) most = std::max(most, std::abs(int32_t(s)));
    return most;
}

// Frames whose left or right sample is not silent.
size_t soundingFrames(const std::vector<int16_t>& samples) {
    size_t count = 0;
    // Output is interleaved left and right, so the step is two; a frame counts once even if both
    // sides sound.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) count += samples[i] != 0 || samples[i + 1] != 0;
    return count;
}

// Shared by the Music, Samples and Positioned cases, whose names are aliases of this class. With
// the manual clock, sound advances only when a case asks for it, so results do not depend on the
// machine's speed.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        resetKernelGlobals();
        resetGraphicsState();
        resetSoundState();
        resetPositionedSoundState();
        test::SetManualAudioClock(true);
        test::SetScreen(1024, 768, 24);
        static char instance;
        ASSERT_EQ(ZYNCreateMainWindow(&instance, nullptr, ""), 1);
        // Handles what creating the window posted and then discards the commands recorded so far,
        // so that a case's first list holds only its own.
        dispatchPosted();
        test::TakeMciCommands();
        // The process id and the test name together keep cases that run at the same time in
        // separate folders.
        folder = fs::temp_directory_path() / ("sound-test-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override {
        resetSoundState();
        resetPositionedSoundState();
        test::Reset();
        resetKernelGlobals();
        resetGraphicsState();
        test::SetManualAudioClock(false);
        fs::remove_all(folder);
    }

    static void dispatchPosted() {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
    }
    // Posted messages are dispatched first, so commands sent in answer to a notification are in
    // the list as well. Taking the list empties it.
    static std::vector<std::string> commands() {
        dispatchPosted();
        return test::TakeMciCommands();
    }
    // Advances the clock and returns the mixed output as two values a frame, so hear(100) gives
    // 200 values. Output left over from an earlier AdvanceAudio must be taken first, or it would
    // be mixed up with this.
    static std::vector<int16_t> hear(int32_t frames) {
        test::AdvanceAudio(frames);
        return test::TakeAudioOutput();
    }

    fs::path folder;
};

using Music = SoundTest;

TEST_F(Music, PlayStopAndKillSendTheirCommandStrings) {
    test::SetMidiOutput(true);
    EXPECT_EQ(ZYNSoundInit(kSoundMusic | kSoundSamples), kSoundMusic | kSoundSamples);
    EXPECT_EQ(ZYNSoundPlay("town"), 1);
    EXPECT_STREQ(ZYNGetMciCommand(), "open \"music\\town.mid\" alias mus");
    // Playing closes the alias before opening it, even when nothing is open yet.
    EXPECT_EQ(commands(),
              (std::vector<std::string>{"close mus ", "open \"music\\town.mid\" alias mus", "play mus notify"}));
    ASSERT_NE(g_MusicDevice.load(), 0u);

    // A piece is open: it is stopped before the next one plays.
    EXPECT_EQ(ZYNSoundPlay("forest"), 1);
    // The first stop and close end the open piece; the second close is the one that every play
    // sends before its open.
    EXPECT_EQ(commands(), (std::vector<std::string>{"stop mus ", "close mus ", "close mus ",
                                                    "open \"music\\forest.mid\" alias mus", "play mus notify"}));

    ZYNSoundStop(kSoundMusic);
    EXPECT_EQ(commands(), (std::vector<std::string>{"stop mus ", "close mus "}));
    ZYNSoundStop(kSoundMusic);
    EXPECT_TRUE(commands().empty()) << "no piece is open";

    ZYNSoundPlay("cave");
    commands();
    ZYNSoundKill();
    // Kill first stops the open piece as a normal stop does, then closes the sequencer itself.
    EXPECT_EQ(commands(), (std::vector<std::string>{"stop mus ", "close mus ", "close sequencer"}));
    EXPECT_EQ(g_Sound.flags, 0);
    EXPECT_EQ(g_Sound.sampleBuffer, nullptr);
    EXPECT_EQ(mciGetDeviceID("mus"), 0u);
}

TEST_F(Music, TheMusicPathAndNamesAreBounded) {
    ZYNSoundInit(kSoundMusic);
    ZYNSetMusicPath("tunes/");
    ZYNSoundPlay("town");
    // The path is put in front of the name as it stands, with no separator added, so it must end
    // in its own.
    EXPECT_STREQ(g_MciCommand, "open \"tunes/town.mid\" alias mus");
    ZYNSetMusicPath(std::string(300, 'p').c_str());
    ZYNSoundPlay("town");
    EXPECT_STREQ(g_MciCommand, "open \"tunes/town.mid\" alias mus") << "a path that does not fit is not taken";
    // Null removes the prefix, so the name is looked up without a folder.
    ZYNSetMusicPath(nullptr);
    ZYNSoundPlay("town");
    EXPECT_STREQ(g_MciCommand, "open \"town.mid\" alias mus");
    commands();

    EXPECT_EQ(ZYNSoundPlay(std::string(240, 'n').c_str()), 0);
    // A quote in the name would end the quoted file name early, and the rest would be read as
    // words of the command.
    EXPECT_EQ(ZYNSoundPlay("a\" alias x"), 0);
    EXPECT_EQ(ZYNSoundPlay(nullptr), 0);
    EXPECT_TRUE(commands().empty());
    // The refused names were turned down before the command text was built, so the last good
    // command is still there.
    EXPECT_STREQ(g_MciCommand, "open \"town.mid\" alias mus");
}

TEST_F(Music, SoundStartsOnce) {
    EXPECT_EQ(ZYNSoundInit(kSoundMusic), kSoundMusic);
    // A second start returns 0 and changes nothing: samples are not added to the running music,
    // and no sample buffer appears.
    EXPECT_EQ(ZYNSoundInit(kSoundSamples), 0);
    EXPECT_EQ(g_Sound.flags, kSoundMusic);
    EXPECT_EQ(g_Sound.sampleBuffer, nullptr);
    // 100 mono samples of two bytes and the 44-byte header make 244 bytes, so the image itself is
    // valid.
    EXPECT_EQ(ZYNSoundPlayBuffer(waveImage(constant(100, 1000)).data(), 244), 0) << "no sample buffer";
    ZYNSoundKill();
    // After a kill, sound can be started again, and with other flags.
    EXPECT_EQ(ZYNSoundInit(kSoundSamples), kSoundSamples);
}

TEST_F(Music, AMidiPieceIsHeardAndStartsAgainAtItsEndWhileLooping) {
    const std::vector<uint8_t> tune = midiTune();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // sequencer opens it.
    std::ofstream(folder / "tune.mid", std::ios::binary).write(reinterpret_cast<const char*>(tune.data()), tune.size());
    ZYNSoundInit(kSoundMusic);
    ZYNSetMusicPath((folder.string() + "/").c_str());
    g_MusicLoop = 1;
    ZYNSoundPlay("tune");
    commands();
    ASSERT_NE(g_MusicDevice.load(), 0u) << "the sequencer opened the file";

    EXPECT_GT(peak(hear(kRate / 10)), 300) << "the synthesizer renders the note";
    // The note lasts a quarter of a second, so a full second is well past the end. The output
    // taken next is thrown away to keep the first playing out of the later check.
    test::AdvanceAudio(kRate);  // past the end of the piece
    test::TakeAudioOutput();
    // A looping piece is wound back and played again on the same open device, without a new open.
    EXPECT_EQ(commands(), (std::vector<std::string>{"seek mus to start ", "play mus notify"}));
    EXPECT_GT(peak(hear(kRate / 10)), 300) << "playing again";

    ZYNSoundStop(kSoundMusic);
    commands();
    // This half second is not checked, since the note may still be fading; the second after it
    // must be silent.
    hear(kRate / 2);  // what sounds fades out at once
    EXPECT_EQ(peak(hear(kRate)), 0);
    EXPECT_TRUE(commands().empty()) << "a stopped piece does not notify";
}

TEST_F(Music, AFileThatIsNotMidiOpensNoDevice) {
    std::ofstream(folder / "noise.mid") << "RIFF and other things";
    ZYNSoundInit(kSoundMusic);
    ZYNSetMusicPath((folder.string() + "/").c_str());
    ZYNSoundPlay("noise");
    commands();
    EXPECT_EQ(g_MusicDevice.load(), 0u);
}

using Samples = SoundTest;

TEST_F(Samples, WaveHeadersAreReadWithinTheImage) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    const std::vector<int16_t> samples = constant(100, 1000);
    WaveShape extended;
    // Two bytes more than the plain format chunk, which moves the data along, so a reader that
    // assumed a fixed offset of 44 would start in the wrong place.
    extended.formatChunkSize = 18;
    WaveShape capitals = extended;
    capitals.dataTag = "DATA";
    WaveShape truncated;
    // The header claims 1000 bytes but only 200 follow; the buffer must be limited to what the
    // image holds.
    truncated.declaredDataSize = 1000;
    WaveShape oversized;
    // Adding an offset to this size wraps round in 32 bits, so a simple end-of-data comparison
    // would let it through.
    oversized.declaredDataSize = 0xFFFFFFFF;
    WaveShape noData;
    noData.dataTag = "junk";
    WaveShape threeBytes;
    threeBytes.bits = 24;
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        uint32_t bufferBytes;  // 0: no buffer
    };
    std::vector<uint8_t> shortImage = waveImage(samples);
    // Four bytes short of the 44-byte header.
    shortImage.resize(40);
    const Case cases[] = {
        {"canonical", waveImage(samples), 200},
        {"extended format chunk", waveImage(samples, extended), 200},
        {"data in capitals", waveImage(samples, capitals), 200},
        {"size beyond the image", waveImage(samples, truncated), 200},
        {"largest size", waveImage(samples, oversized), 200},
        {"shorter than a header", shortImage, 0},
        {"no data chunk", waveImage(samples, noData), 0},
        {"24-bit samples", waveImage(samples, threeBytes), 0},
    };
    for (const Case& c : cases) {
        SoundBuffer* buffer = ZYNLoadSoundBuffer(c.image.data(), uint32_t(c.image.size()));
        EXPECT_EQ(buffer ? SoundBufferSize(buffer) : 0, c.bufferBytes) << c.name;
        if (!buffer) continue;
        ZYNStartSoundBuffer(buffer);
        const std::vector<int16_t> heard = hear(200);
        // The data is level, so starting early would play header bytes as samples and give another
        // first value.
        EXPECT_EQ(heard[0], 1000) << c.name << ": the first sample follows the data chunk's size";
        // 100 samples must sound for exactly 100 of the 200 frames: neither cut short nor followed
        // by stray bytes.
        EXPECT_EQ(soundingFrames(heard), 100u) << c.name;
        EXPECT_EQ(peak(heard), 1000) << c.name;
        // Released before the next case, so nothing of this sound is mixed into it.
        ZYNReleaseSoundBuffer(buffer);
    }
}

TEST_F(Samples, OtherRatesAndDepthsAreResampledToTheOutput) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    WaveShape quarterRate;
    quarterRate.rate = kRate / 4;
    // The image is a temporary that is gone after this statement, so the buffer must hold its own
    // copy of the samples. Two samples and the header make 48 bytes.
    SoundBuffer* ramp = ZYNLoadSoundBuffer(waveImage({0, 4000}, quarterRate).data(), 48);
    ASSERT_NE(ramp, nullptr);
    ZYNStartSoundBuffer(ramp);
    const std::vector<int16_t> rampHeard = hear(10);
    // Each source sample covers four output frames. The first four rise from 0 to 3000 in steps of
    // 1000; the last sample has no successor, so 4000 is held for its four frames and then comes
    // silence. Each value appears twice, as mono goes to both sides.
    const std::vector<int16_t> expected = {0,    0,    1000, 1000, 2000, 2000, 3000, 3000, 4000, 4000,
                                           4000, 4000, 4000, 4000, 4000, 4000, 0,    0,    0,    0};
    EXPECT_EQ(rampHeard, expected);

    // 8-bit stereo at half the rate: each byte pair is (left 192, right 64).
    WaveShape bytes;
    bytes.rate = kRate / 2;
    bytes.channels = 2;
    bytes.bits = 8;
    // The two samples of a frame are packed in one 16-bit value: 64 << 8 | 192 is stored low byte
    // first, as 192 and then 64.
    const std::vector<uint8_t> image = waveImage(constant(100, int16_t(64 << 8 | 192)), bytes);
    SoundBuffer* stereo = ZYNLoadSoundBuffer(image.data(), uint32_t(image.size()));
    ASSERT_NE(stereo, nullptr);
    ZYNStartSoundBuffer(stereo);
    const std::vector<int16_t> heard = hear(300);
    // 100 frames at half the rate last 200 frames of output.
    EXPECT_EQ(soundingFrames(heard), 200u);
    // 8-bit samples are unsigned with silence at 128: 192 - 128 = 64 becomes 16384, and 64 - 128 =
    // -64 becomes -16384.
    EXPECT_EQ(heard[0], 64 << 8);
    EXPECT_EQ(heard[1], -(64 << 8));
}

TEST_F(Samples, ANewSampleCutsTheOldOneOffAndPurgeStopsIt) {
    ZYNSoundInit(kSoundSamples);
    // One second long, so it would still be sounding at each of the checks below.
    const std::vector<uint8_t> first = waveImage(constant(kRate, 1000));
    const std::vector<uint8_t> second = waveImage(constant(kRate, -2000));
    ASSERT_EQ(ZYNSoundPlayBuffer(first.data(), int32_t(first.size())), 1);
    EXPECT_EQ(hear(100), constant(200, 1000));
    ASSERT_EQ(ZYNSoundPlayBuffer(second.data(), int32_t(second.size())), 1);
    // If the first sample were still playing, the mix would be -1000 instead.
    EXPECT_EQ(hear(100), constant(200, -2000));
    ZYNSoundStop(kSoundSamples);
    EXPECT_EQ(hear(100), constant(200, 0));

    ZYNSoundPlayBuffer(first.data(), int32_t(first.size()));
    ZYNSoundKill();
    // Kill silences a playing sample just as stopping does.
    EXPECT_EQ(hear(100), constant(200, 0));
}

TEST_F(Samples, AnImageCutTo100000BytesPlaysWhatWasCopied) {
    ZYNSoundInit(kSoundSamples);
    // 75000 samples and the header make 150044 bytes, more than the sample buffer takes.
    const std::vector<uint8_t> image = waveImage(constant(75000, 700));
    ASSERT_GT(image.size(), kSampleBufferSize);
    ASSERT_EQ(ZYNSoundPlayBuffer(image.data(), int32_t(image.size())), 1);
    const std::vector<int16_t> heard = hear(80000);
    // Of 100000 copied bytes, 44 are header, which leaves 49978 samples. The 80000 frames heard
    // are enough for the whole image, so an uncut one would show as 75000.
    EXPECT_EQ(soundingFrames(heard), (kSampleBufferSize - 44) / 2);

    EXPECT_EQ(ZYNSoundPlayBuffer(image.data(), 43), 0) << "shorter than a header";
    EXPECT_EQ(ZYNSoundPlayBuffer(nullptr, 1000), 0);
    // Long enough to pass the length check, so it has to be refused for its contents.
    std::vector<uint8_t> noise(500, 0x5A);
    EXPECT_EQ(ZYNSoundPlayBuffer(noise.data(), int32_t(noise.size())), 0);
}

using Positioned = SoundTest;

TEST_F(Positioned, TenSoundsPlayAtOnceAndAFinishedOneFreesItsSlot) {
    EXPECT_EQ(ZYNPlay3DSound(nullptr, 0, 0, 0), 0) << "no device yet";
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    const std::vector<uint8_t> image = waveImage(constant(kRate / 10, 100));
    // The slot number serves as the x position too. Results count from 1, so that 0 can mean that
    // nothing was played.
    for (int32_t slot = 1; slot <= kSoundSlotCount; ++slot)
        EXPECT_EQ(ZYNPlay3DSound(image.data(), uint32_t(image.size()), slot, 0), slot);
    // All ten slots are still sounding; an eleventh sound is refused and does not replace one of
    // them.
    EXPECT_EQ(ZYNPlay3DSound(image.data(), uint32_t(image.size()), 0, 0), 0);
    EXPECT_NE(g_PositionedSound.listener, nullptr);

    // The sounds last a tenth of a second, so after a fifth they have all ended.
    hear(kRate / 5);
    EXPECT_EQ(ZYNIsSoundPlaying(g_SoundSlots[0]), 0);
    EXPECT_EQ(ZYNPlay3DSound(image.data(), uint32_t(image.size()), 0, 0), 1);
    EXPECT_EQ(ZYNPlay3DSound(nullptr, 0, 0, 0), 0) << "a sound that can't be loaded";
    // The first slot is playing again, so the failed sound was meant for the second: its finished
    // buffer is gone and nothing has taken its place.
    EXPECT_EQ(g_SoundSlots[1], nullptr);

    EXPECT_EQ(ZYNReleaseSoundBuffers(), 1);
    for (SoundBuffer* slot : g_SoundSlots) EXPECT_EQ(slot, nullptr);
}

TEST_F(Positioned, DistanceLowersAndSidePansTheSound) {
    ASSERT_EQ(ZYNInitDirectSound(), 1);
    const std::vector<uint8_t> image = waveImage(constant(kRate, 10000));
    struct Case {
        int32_t x, y;
        bool quieter;  // than the level at the listener
        int32_t side;  // -1 left louder, 0 even, 1 right louder
    };
    // Positions are relative to the listener at 0, 0. Distance along y lowers both sides equally,
    // while x also shifts the balance towards its own side.
    const Case cases[] = {
        {0, 0, false, 0},
        {0, 50000, true, 0},
        {4000, 0, true, 1},
        {-4000, 0, true, -1},
    };
    for (const Case& c : cases) {
        const int32_t slot = ZYNPlay3DSound(image.data(), uint32_t(image.size()), c.x, c.y);
        ASSERT_GT(slot, 0);
        const std::vector<int16_t> heard = hear(10);
        const int32_t left = heard[0], right = heard[1];
        // The louder side is compared with the recorded level of 10000, which a sound at the
        // listener must keep.
        EXPECT_EQ(std::max(left, right) < 10000, c.quieter) << c.x << "," << c.y;
        // The difference of the two comparisons gives 1, 0 or -1, in the same form as the expected
        // side.
        EXPECT_EQ((right > left) - (left > right), c.side) << c.x << "," << c.y;
        // The sound lasts a second and only ten frames were heard, so without the stop it would be
        // mixed into the next case. Slot numbers start at 1, the array at 0.
        StopSoundBuffer(g_SoundSlots[slot - 1]);
    }
}

}  // namespace
