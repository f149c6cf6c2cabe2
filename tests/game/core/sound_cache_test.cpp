// The sound manager on the demo data: samples heard through the silent audio
// device with a manual clock, the cache and its eviction, and the area music
// as the MCI command strings the UI thread sends, with the loop of a piece
// that was queued behind a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/kernel_globals.h"
#include "frontend/sound.h"
#include "game/app/halvren_app.h"
#include "game/core/preferences.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/sound_commands.h"
#include "game/core/sound_cache.h"
#include "platform/audio_output.h"
#include "platform/mci.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/demo_sounds.h"
#include "tools/data_maker/wave_writer.h"

namespace {

using namespace apptest;
using Commands = std::vector<std::string>;

constexpr int32_t kRate = platform::kAudioRate;

// The frames (left and right) whose samples are not both 0.
std::vector<size_t> soundingFrames(const std::vector<int16_t>& samples) {
    std::vector<size_t> frames;
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
        if (samples[i] != 0 || samples[i + 1] != 0) frames.push_back(i / 2);
    return frames;
}

int32_t peak(const std::vector<int16_t>& samples) {
    int32_t most = 0;
    for (int16_t s : samples) most = std::max(most, std::abs(int32_t(s)));
    return most;
}

class SoundCacheTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        resetSoundState();
        resetPreferencesState();
        g_Preferences.record.soundVolume = int16_t(kSoundOn);
        g_Preferences.record.musicVolume = int16_t(kSoundOn);
        platform::test::SetManualAudioClock(true);
        openArchives(kBaseArchive);
        commands();
    }
    void TearDown() override {
        interpreter.reset();
        sounds.reset();
        g_ArchiveSections = GameArchiveSections();
        resetSoundState();
        platform::test::SetManualAudioClock(false);
        AppTest::TearDown();
    }

    // The game's archives as the application opens them, with base as the
    // 8-bit one, and its sections looked up.
    static void openArchives(const char* base) {
        ToolkitState& t = g_Toolkit;
        delete t.gameResources;
        t.gameResources = new GwResourceFile(base);
        if (!t.resources24) t.resources24 = new GwResourceFile(kDataArchive24);
        for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
            g_ArchiveSections.base[i] = t.gameResources->FindSection(kBaseArchiveTags[i]);
    }
    static int32_t soundSection() { return GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "SNDS"); }

    void start(int32_t mode) {
        sounds = std::make_unique<SoundCache>(mode);
        installSoundCommands(handlers, game, *sounds);
        interpreter = std::make_unique<StreamInterpreter>(handlers);
        commands();
    }
    // The sound letter: kind, id (high byte first), x, y, z.
    void soundLetter(uint8_t kind, uint16_t id) {
        for (uint8_t byte : {uint8_t('S'), kind, uint8_t(id >> 8), uint8_t(id), uint8_t(0), uint8_t(7), uint8_t(7)})
            interpreter->interpretByte(byte);
    }

    // What the UI thread sent once it has run what was posted.
    static Commands commands() {
        dispatchPosted();
        return platform::test::TakeMciCommands();
    }
    static std::vector<int16_t> hear(int32_t frames) {
        platform::test::AdvanceAudio(frames);
        return platform::test::TakeAudioOutput();
    }
    static Commands opened(const char* piece) {
        return {"close mus ", std::string("open \"music\\") + piece + ".mid\" alias mus", "play mus notify"};
    }
    static Commands plus(Commands first, const Commands& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }
    // The piece of a device (by default the one open) reaches its end.
    static void pieceEnds(platform::MCIDEVICEID device = platform::mciGetDeviceID("mus")) {
        send(platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL, platform::LPARAM(device));
    }
    int32_t cachedCount() const {
        return int32_t(std::count_if(sounds->slots.begin(), sounds->slots.end(),
                                     [](const SoundSlot& slot) { return !slot.isFree(); }));
    }

    HalvrenGameState game;
    CommandHandlers handlers;
    std::unique_ptr<SoundCache> sounds;
    std::unique_ptr<StreamInterpreter> interpreter;
};

TEST_F(SoundCacheTest, ASampleIsReadOnceAndHeardAgainFromTheCache) {
    start(1);
    soundLetter(0, datamaker::kDemoClickSound);
    const std::vector<size_t> heard = soundingFrames(hear(kRate / 10));
    ASSERT_FALSE(heard.empty()) << "the click reaches the silent device";
    // 30 ms at half the output's rate: about 1323 frames.
    EXPECT_NEAR(double(heard.back()), 0.03 * kRate, 10.0);
    EXPECT_EQ(cachedCount(), 1);

    // Without the archive the cached click still plays; an uncached sample can't.
    const int32_t section = soundSection();
    openArchives("missing");
    sounds->play(datamaker::kDemoClickSound, section, 0, 0);
    EXPECT_FALSE(soundingFrames(hear(kRate / 10)).empty());
    sounds->play(datamaker::kDemoSwingSound, section, 0, 0);
    EXPECT_TRUE(soundingFrames(hear(kRate / 10)).empty());
    EXPECT_EQ(cachedCount(), 1) << "a sample that is nowhere takes no slot";
}

TEST_F(SoundCacheTest, TheTwentyFourBitArchiveStandsInAndALongSampleIsCutToTheBuffer) {
    start(1);
    // Only the 24-bit archive has the bell; it is cached under the section asked for.
    sounds->play(datamaker::kDemoBellSound, soundSection(), 0, 0);
    EXPECT_GT(peak(hear(kRate / 10)), 1000);
    const SoundSlot* bell = sounds->findOrLoad(nullptr, datamaker::kDemoBellSound, soundSection());
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->section, soundSection());

    // Three seconds of 16-bit samples at 22050 Hz: only the first 100000
    // bytes of the image play, (100000 - 44) / 2 samples, each two frames.
    sounds->play(datamaker::kDemoLongSound, soundSection(), 0, 0);
    const std::vector<size_t> heard = soundingFrames(hear(3 * kRate + kRate / 2));
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(double(heard.back()), double(kSampleBufferSize - datamaker::kWaveHeaderBytes), 4.0);
    const SoundSlot* drone = sounds->findOrLoad(nullptr, datamaker::kDemoLongSound, soundSection());
    ASSERT_NE(drone, nullptr);
    EXPECT_GT(drone->size, kSampleBufferSize) << "the cache keeps the whole sample";
}

TEST_F(SoundCacheTest, AFullCacheGivesUpOneSlotForTheNextSample) {
    // An archive of 101 short samples and an empty item.
    datamaker::ArchiveWriter many;
    many.AddSection("SNDS");
    for (uint16_t id = 1; id <= 101; ++id)
        many.AddItem("SNDS", id, datamaker::encodeWave(std::vector<int16_t>(100, int16_t(id * 100)), 22050));
    many.AddItem("SNDS", 200, {});
    std::string error;
    ASSERT_TRUE(many.Write((folder / "many").string(), &error)) << error;
    openArchives("many");
    start(1);

    auto cachedIds = [&] {
        std::set<int32_t> ids;
        for (const SoundSlot& slot : sounds->slots)
            if (!slot.isFree()) ids.insert(slot.id);
        return ids;
    };
    for (uint16_t id = 1; id <= 100; ++id) sounds->play(id, 0, 0, 0);
    ASSERT_EQ(cachedIds().size(), 100u);
    sounds->play(200, 0, 0, 0);
    EXPECT_EQ(cachedCount(), 99) << "an empty item is not kept; the slot given up for it stays free";
    sounds->play(200, 0, 0, 0);
    EXPECT_EQ(cachedCount(), 99) << "the free slot is taken before another is given up";

    std::srand(7);
    for (uint16_t id = 1; id <= 100; ++id) sounds->play(id, 0, 0, 0);
    ASSERT_EQ(cachedCount(), 100);
    sounds->play(101, 0, 0, 0);
    const std::set<int32_t> after = cachedIds();
    EXPECT_EQ(after.size(), 100u);
    EXPECT_EQ(after.count(101), 1u);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](int32_t id) { return id <= 100; }), 99);
    // What is heard is the new sample.
    const std::vector<int16_t> heard = hear(100);
    EXPECT_EQ(heard[0], 10100);
}

TEST_F(SoundCacheTest, SoundsOffPlayNothingAndOnStartsThePlayerAgain) {
    start(0);
    EXPECT_EQ(sounds->flags, 0u);
    sounds->play(datamaker::kDemoClickSound, soundSection(), 0, 0);
    EXPECT_TRUE(soundingFrames(hear(kRate / 10)).empty()) << "started without a player";
    EXPECT_EQ(cachedCount(), 0);

    g_Preferences.record.positionalSound = 1;
    sounds->setSoundEnabled(true);
    EXPECT_EQ(sounds->flags, SoundCache::kSystemSoundPlayer);
    EXPECT_EQ(g_Preferences.record.soundVolume, int16_t(kSoundOn));
    EXPECT_EQ(g_Preferences.record.positionalSound, 0);
    sounds->play(datamaker::kDemoLongSound, soundSection(), 0, 0);
    EXPECT_GT(peak(hear(kRate / 2)), 1000);

    // Off cuts the sample that plays and keeps later ones quiet.
    sounds->setSoundEnabled(false);
    EXPECT_EQ(g_Preferences.record.soundVolume, 0);
    EXPECT_EQ(peak(hear(kRate / 10)), 0);
    sounds->play(datamaker::kDemoClickSound, soundSection(), 0, 0);
    EXPECT_EQ(peak(hear(kRate / 10)), 0);

    // The server's sound letter follows the preference.
    sounds->setSoundEnabled(true);
    g_Preferences.record.soundVolume = 0;
    soundLetter(0, datamaker::kDemoClickSound);
    EXPECT_EQ(peak(hear(kRate / 10)), 0);
}

TEST_F(SoundCacheTest, AreaMusicStartsLoopsChangesAndStops) {
    platform::test::SetMidiOutput(true);
    start(1);

    // Music on in area 2: nothing plays yet, so no stop goes first.
    sounds->playAreaMusic(true, 2);
    EXPECT_EQ(commands(), opened("dungeon"));
    pieceEnds();
    EXPECT_EQ(commands(), (Commands{"seek mus to start ", "play mus notify"}));

    // The server moves the player on. Both stops reach the UI thread before
    // the new piece; they must not end its loop.
    soundLetter(3, 3);
    EXPECT_EQ(game.areaMusic, 3);
    EXPECT_EQ(commands(), plus({"stop mus ", "close mus ", "stop mus ", "close mus "}, opened("fight")));
    pieceEnds();
    EXPECT_EQ(commands(), (Commands{"seek mus to start ", "play mus notify"})) << "the new piece loops";

    // Two changes before the UI thread runs any: the last piece plays and loops.
    soundLetter(1, 1);
    soundLetter(1, 4);
    const Commands stops = {"stop mus ", "close mus ", "stop mus ", "close mus "};
    EXPECT_EQ(commands(), plus(plus(plus(stops, opened("town")), stops), opened("forest")));
    pieceEnds();
    EXPECT_EQ(commands(), (Commands{"seek mus to start ", "play mus notify"}));

    // Areas without a piece are kept and play nothing.
    for (uint16_t area : {0, 5, 300}) {
        soundLetter(1, area);
        EXPECT_EQ(game.areaMusic, area);
        EXPECT_TRUE(commands().empty()) << area;
    }

    // Music off stops the piece; the area letter then only keeps the area.
    const platform::MCIDEVICEID forest = platform::mciGetDeviceID("mus");
    sounds->playAreaMusic(false, game.areaMusic);
    EXPECT_EQ(commands(), (Commands{"stop mus ", "close mus "}));
    EXPECT_EQ(g_Preferences.record.musicVolume, 0);
    pieceEnds(forest);
    soundLetter(1, 2);
    EXPECT_EQ(game.areaMusic, 2);
    EXPECT_TRUE(commands().empty());

    // On again plays the kept area's piece; the end of play stops it for good.
    sounds->playAreaMusic(true, game.areaMusic);
    EXPECT_EQ(g_Preferences.record.musicVolume, int16_t(kSoundOn));
    EXPECT_EQ(commands(), opened("dungeon"));
    const platform::MCIDEVICEID dungeon = platform::mciGetDeviceID("mus");
    game.hooks.stopSound();
    EXPECT_EQ(commands(), (Commands{"stop mus ", "close mus "}));
    pieceEnds(dungeon);
    EXPECT_TRUE(commands().empty());
}

TEST_F(SoundCacheTest, EachAreaPieceOfTheDemoDataIsHeardAndTheShortestStartsAgainAtItsEnd) {
    start(1);
    for (uint16_t area = 1; area <= 4; ++area) {
        sounds->playAreaMusic(true, area);
        commands();
        ASSERT_NE(g_MusicDevice.load(), 0u) << "the sequencer opened " << SoundCache::areaPiece(area);
        EXPECT_GT(peak(hear(kRate / 4)), 300) << SoundCache::areaPiece(area);
    }
    // "fight": 16 beats at 150 a minute, 6.4 seconds.
    sounds->playAreaMusic(true, 3);
    commands();
    platform::test::AdvanceAudio(7 * kRate);
    platform::test::TakeAudioOutput();
    EXPECT_EQ(commands(), (Commands{"seek mus to start ", "play mus notify"}));
    EXPECT_GT(peak(hear(kRate / 4)), 300) << "playing again";
}

}  // namespace
