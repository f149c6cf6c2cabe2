#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio_output.h"
#include "platform/platform.h"
#include "platform/play_sound.h"

using namespace platform;

namespace {

constexpr int32_t kBeepFrames = kAudioRate * 120 / 1000;

// Frames (left, right interleaved) whose left or right sample is not silent.
size_t soundingFrames(const std::vector<int16_t>& samples) {
    size_t count = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) count += samples[i] != 0 || samples[i + 1] != 0;
    return count;
}

// A RIFF image of 16-bit mono PCM at the output rate, every sample the same.
std::vector<uint8_t> steadyWave(int32_t frames, int16_t value) {
    std::vector<uint8_t> image;
    auto put16 = [&](uint32_t v) {
        image.push_back(uint8_t(v));
        image.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto tag = [&](const char* t) { image.insert(image.end(), t, t + 4); };
    const uint32_t bytes = uint32_t(frames) * 2;
    tag("RIFF");
    put32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kAudioRate);
    put32(kAudioRate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(bytes);
    for (int32_t i = 0; i < frames; ++i) put16(uint16_t(value));
    return image;
}

class MessageBeepTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        test::SetManualAudioClock(true);
    }
    void TearDown() override {
        PlaySoundMemory(nullptr, 0, SND_PURGE);
        test::Reset();
        test::SetManualAudioClock(false);
    }

    static std::vector<int16_t> hear(int32_t frames) {
        test::AdvanceAudio(frames);
        return test::TakeAudioOutput();
    }
};

TEST_F(MessageBeepTest, EveryCallIsRecordedInOrderUntilReset) {
    EXPECT_NE(MessageBeep(MB_ICONASTERISK), 0);
    EXPECT_NE(MessageBeep(0), 0);
    EXPECT_NE(MessageBeep(0xFFFFFFFF), 0);
    EXPECT_NE(MessageBeep(MB_ICONASTERISK), 0);
    EXPECT_EQ(test::Beeps(), (std::vector<UINT>{0x40, 0, 0xFFFFFFFF, 0x40}));
    test::Reset();
    EXPECT_TRUE(test::Beeps().empty());
    // Reset also silences the beep, so nothing of it reaches the next test.
    EXPECT_EQ(soundingFrames(hear(kAudioRate / 10)), 0u);
}

TEST_F(MessageBeepTest, ABeepIsAShortSoftToneThatStartsAndEndsQuietly) {
    ASSERT_NE(MessageBeep(MB_ICONASTERISK), 0);
    const std::vector<int16_t> out = hear(kAudioRate / 4);
    ASSERT_EQ(out.size(), size_t(kAudioRate / 4) * 2);

    const size_t sounding = soundingFrames(out);
    EXPECT_GE(sounding, size_t(kBeepFrames) - 100);
    EXPECT_LE(sounding, size_t(kBeepFrames));
    EXPECT_EQ(soundingFrames({out.begin() + kBeepFrames * 2, out.end()}), 0u) << "sounds on after it ended";

    int32_t peak = 0, crossings = 0;
    for (size_t i = 0; i < size_t(kBeepFrames); ++i) {
        ASSERT_EQ(out[2 * i], out[2 * i + 1]) << "left and right differ at frame " << i;
        peak = std::max(peak, std::abs(int32_t(out[2 * i])));
        if (i > 0 && (out[2 * i - 2] < 0) != (out[2 * i] < 0)) ++crossings;
    }
    // Loud enough to hear, well short of full scale.
    EXPECT_GT(peak, 4000);
    EXPECT_LT(peak, 16000);
    // 880 Hz crosses zero twice a cycle: about 211 times in 120 ms.
    EXPECT_GE(crossings, 200);
    EXPECT_LE(crossings, 222);
    // Faded in and out: the first and last milliseconds stay low.
    const int32_t millisecond = kAudioRate / 1000;
    for (int32_t i = 0; i < millisecond; ++i) {
        EXPECT_LT(std::abs(out[2 * i]), peak / 3) << "frame " << i;
        EXPECT_LT(std::abs(out[2 * (kBeepFrames - 1 - i)]), peak / 3) << "frame " << kBeepFrames - 1 - i;
    }
}

TEST_F(MessageBeepTest, ABeepDuringABeepStartsItOver) {
    ASSERT_NE(MessageBeep(MB_ICONASTERISK), 0);
    EXPECT_GE(soundingFrames(hear(kBeepFrames / 2)), size_t(kBeepFrames / 2) - 20);
    ASSERT_NE(MessageBeep(MB_ICONASTERISK), 0);
    const size_t sounding = soundingFrames(hear(kAudioRate / 4));
    EXPECT_GE(sounding, size_t(kBeepFrames) - 100);
    EXPECT_LE(sounding, size_t(kBeepFrames));
}

TEST_F(MessageBeepTest, ABeepSoundsOverAPlayingSampleWithoutCuttingItOff) {
    constexpr int16_t kLevel = 1000;
    const std::vector<uint8_t> wave = steadyWave(kAudioRate / 2, kLevel);
    ASSERT_NE(PlaySoundMemory(wave.data(), wave.size(), SND_MEMORY | SND_ASYNC), 0);
    ASSERT_NE(MessageBeep(MB_ICONASTERISK), 0);
    const std::vector<int16_t> out = hear(kAudioRate / 4);
    EXPECT_TRUE(IsPlaySoundPlaying());

    // While the beep sounds the two are added: the tone swings around the sample.
    int32_t lowest = INT16_MAX, highest = INT16_MIN;
    for (size_t i = 0; i < size_t(kBeepFrames) * 2; ++i) {
        lowest = std::min<int32_t>(lowest, out[i]);
        highest = std::max<int32_t>(highest, out[i]);
    }
    EXPECT_LT(lowest, kLevel - 4000);
    EXPECT_GT(highest, kLevel + 4000);
    // After it, the sample goes on untouched.
    for (size_t i = size_t(kBeepFrames) * 2; i < out.size(); ++i) ASSERT_EQ(out[i], kLevel) << "sample " << i;
}

}  // namespace
