#include "game/playarea/animation.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "game/app/halvren_app.h"
#include "toolkit/event_mgr.h"
#include "toolkit/widget.h"

namespace {

constexpr uint32_t kNow = 50000;

// Gives each start-up tag its own section number, 10 + its place in the
// list, so a wrong set shows as a wrong name.
int32_t sectionOf(const char* tag) { return GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, tag); }

std::string nameOf(int32_t section) {
    for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
        if (g_ArchiveSections.base[i] == section) return kBaseArchiveTags[i];
    return "section " + std::to_string(section);
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSections = g_ArchiveSections;
        savedLegacy = g_GameStart.legacyArtwork;
        for (size_t i = 0; i < kBaseArchiveTags.size(); ++i) g_ArchiveSections.base[i] = int32_t(10 + i);
        g_GameStart.legacyArtwork = 0;
        setToolkitTestClock(kNow);
        setAnimationRandom([this] {
            if (draws.empty()) {
                ADD_FAILURE() << "more random numbers drawn than scripted";
                return 0u;
            }
            const uint32_t value = draws.front();
            draws.pop_front();
            return value;
        });
    }
    void TearDown() override {
        setAnimationRandom({});
        useRealToolkitClock();
        g_ArchiveSections = savedSections;
        g_GameStart.legacyArtwork = savedLegacy;
    }

    std::deque<uint32_t> draws;
    GameArchiveSections savedSections;
    uint32_t savedLegacy = 0;
};

TEST_F(AnimationTest, PicturesAreClassifiedByRangeSetAndArtworkSwitch) {
    struct Case {
        uint16_t picture;
        const char* set;
        bool legacy;
        std::vector<uint32_t> draws;
        uint8_t kind, fps;
        uint16_t group, framePicture, frame;
        uint32_t lastTick;
    };
    const std::vector<Case> cases = {
        // Ranges of "HV48" with their groups; a few pictures stand for three variants.
        {10017, "HV48", false, {}, 2, 3, 10017, 10017, 0, 0},
        {10063, "HV48", false, {0}, 2, 3, 10017, 10063, 0, 0},
        {10063, "HV48", false, {7}, 2, 3, 10017, 10064, 0, 0},
        {10063, "HV48", false, {5}, 2, 3, 10017, 10065, 0, 0},
        {10066, "HV48", false, {}, 2, 3, 10017, 10066, 0, 0},
        {10067, "HV48", false, {}, 0, 0, 0, 0, 0, 0},
        {256, "HV48", false, {5}, 6, 6, 256, 256, 2, 0},
        {207, "HV48", false, {4}, 1, 3, 79, 208, 0, 0},
        {10319, "HV48", false, {2}, 2, 3, 10273, 10321, 0, 0},
        {12167, "HV48", false, {1}, 2, 3, 12121, 12168, 0, 0},
        {11255, "HV48", false, {}, 1, 5, 0, 11255, 0, 0},
        {9782, "HV48", false, {}, 1, 5, 0, 9782, 0, 0},
        {10073, "HV48", false, {}, 4, 4, 10073, 10073, 0, 0},
        {12227, "HV48", false, {}, 4, 4, 12177, 12227, 0, 0},
        {13089, "HV48", false, {}, 1, 3, 0, 13089, 0, 0},
        {30020, "HV48", false, {7}, 1, 6, 0, 30020, 1, 0},
        // Ranges that animate in any set.
        {32161, "HV24", false, {}, 4, 6, 0, 32161, 0, 0},
        {32320, "HV48", false, {}, 4, 12, 0, 32320, 0, 0},
        {32400, "O241", false, {}, 4, 12, 0, 32400, 0, 0},
        {15441, "HV24", true, {}, 4, 4, 0, 15441, 0, 0},
        {32401, "HV48", false, {}, 0, 0, 0, 0, 0, 0},
        // Other sets know neither the "HV48" ranges nor the single objects.
        {10063, "HV24", false, {}, 0, 0, 0, 0, 0, 0},
        {28451, "HV24", true, {}, 0, 0, 0, 0, 0, 0},
        // Single objects start at a random frame and up to one frame time late.
        {28451, "HV48", false, {6, 1000}, 1, 3, 0, 28451, 2, kNow + 1},
        {28451, "HV48", true, {3, 332}, 1, 3, 0, 5, 3, kNow + 332},
        {28453, "HV48", true, {1, 199}, 1, 5, 0, 54, 1, kNow + 199},
        {28462, "HV48", false, {0, 200}, 1, 5, 0, 28462, 0, kNow},
        {28462, "HV48", true, {}, 0, 0, 0, 0, 0, 0},
        {28466, "HV48", true, {0, 0}, 1, 3, 0, 72, 0, kNow},
        {28556, "HV48", true, {}, 0, 0, 0, 0, 0, 0},
        {29017, "HV48", false, {0, 0}, 1, 5, 0, 29017, 0, kNow},
        // A range picture that is also a single object takes the single object's way.
        {30029, "HV48", false, {0, 9, 10}, 1, 3, 0, 30029, 1, kNow + 10},
        {30029, "HV48", true, {2, 9, 10}, 1, 3, 0, 35, 1, kNow + 10},
        // The target marker animates only in the legacy artwork.
        {3, "HV48", false, {}, 0, 0, 0, 0, 0, 0},
        {3, "HV48", true, {5, 40}, 3, 3, 0, 0, 2, kNow + 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture) + " in " + c.set + (c.legacy ? ", legacy" : ""));
        g_GameStart.legacyArtwork = c.legacy ? 1 : 0;
        draws.assign(c.draws.begin(), c.draws.end());
        IconAnimation animation;
        animation.initAnimation(c.picture, sectionOf(c.set));
        EXPECT_TRUE(draws.empty()) << "random numbers left over";
        EXPECT_EQ(animation.kind, c.kind);
        EXPECT_EQ(animation.fps, c.fps);
        EXPECT_EQ(animation.group, c.group);
        EXPECT_EQ(animation.framePicture, c.framePicture);
        EXPECT_EQ(animation.frame, c.frame);
        EXPECT_EQ(animation.lastTick, c.lastTick);
        // Until the first step the base picture is shown.
        EXPECT_EQ(nameOf(animation.shown().set), c.set);
        EXPECT_EQ(animation.shown().picture, c.picture);
        EXPECT_EQ(animation.base, c.picture);
    }
}

TEST_F(AnimationTest, EachKindShowsItsFramesFromTheFrameSets) {
    // "base" is the base picture, any other entry the frame picture in that set.
    struct Case {
        uint8_t kind;
        const char* set;
        std::vector<std::string> frames;
    };
    const std::vector<Case> cases = {
        {1, "HV48", {"base", "OAN2", "OAN3", "OAN2"}},
        {2,
         "HV48",
         {"base", "OAN2", "OAN2", "base", "base", "base", "OAN2", "OAN2", "base", "OAN2", "OAN3", "OAN3", "OAN3",
          "OAN2", "HV48", "HV48"}},
        {3, "HV48", {"base", "OAN2", "OAN3"}},
        {4, "HV48", {"base", "OAN1", "OAN2", "OAN3"}},
        {4, "HV24", {"base", "O241", "O242", "O243"}},
        {5, "HV48", {"base", "OAN1", "OAN2", "OAN1"}},
        {6, "HV48", {"base", "OAN1", "OAN2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " in " + c.set);
        IconAnimation animation;
        animation.set = sectionOf(c.set);
        animation.kind = c.kind;
        animation.fps = 3;
        animation.base = 1000;
        animation.framePicture = 2000;
        ASSERT_EQ(IconAnimation::framesOf(c.kind), c.frames.size());
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            EXPECT_EQ(animation.frame, f);
            animation.currentAnimPicture();
            if (c.frames[f] == "base") {
                EXPECT_EQ(nameOf(animation.shown().set), c.set);
                EXPECT_EQ(animation.shown().picture, 1000);
            } else {
                EXPECT_EQ(nameOf(animation.shown().set), c.frames[f]);
                EXPECT_EQ(animation.shown().picture, 2000);
            }
            animation.advanceAnimFrame();
        }
        EXPECT_EQ(animation.frame, 0) << "wraps after the last frame";
    }
    // A still picture, or a frame no kind has, never leaves the table.
    IconAnimation odd;
    odd.kind = 9;
    odd.frame = 40;
    odd.advanceAnimFrame();
    EXPECT_EQ(odd.frame, 0);
    odd.currentAnimPicture();
    EXPECT_EQ(IconAnimation::framesOf(9), 0);
}

TEST_F(AnimationTest, TheLongPatternSpeedsUpAtFramesNineAndThirteen) {
    IconAnimation animation;
    animation.initAnimation(10017, sectionOf("HV48"));
    ASSERT_EQ(animation.fps, 3);
    animation.lastTick = kNow;
    uint32_t now = kNow;
    // The rate after stepping onto each frame 1..15 and round to 0.
    const std::array<uint8_t, 16> expectedFps = {3, 3, 3, 3, 3, 3, 3, 3, 3, 6, 3, 3, 3, 6, 3, 3};
    for (size_t step = 1; step <= 16; ++step) {
        const uint16_t frame = uint16_t(step % 16);
        SCOPED_TRACE("onto frame " + std::to_string(frame));
        const uint32_t interval = 1000u / animation.fps;
        EXPECT_EQ(animation.tickAnimation(now + interval - 1), 0) << "one millisecond early";
        now += interval;
        ASSERT_EQ(animation.tickAnimation(now), 1);
        EXPECT_EQ(animation.frame, frame);
        EXPECT_EQ(animation.fps, expectedFps[frame]);
        EXPECT_EQ(animation.lastTick, now);
    }
}

TEST_F(AnimationTest, StepsComeOncePerFrameTimeAndNotBeforeADelayedStart) {
    IconAnimation still;
    still.initAnimation(10067, sectionOf("HV48"));
    EXPECT_EQ(still.tickAnimation(kNow + 100000), 0);

    IconAnimation water;
    water.initAnimation(79, sectionOf("HV48"));  // 3 per second from a last step at 0
    EXPECT_EQ(water.tickAnimation(kNow), 1);
    EXPECT_EQ(water.tickAnimation(kNow + 332), 0);
    EXPECT_EQ(water.frame, 1);
    EXPECT_EQ(water.tickAnimation(kNow + 333), 1);
    EXPECT_EQ(water.frame, 2);

    // Across the clock's wrap.
    water.lastTick = 0xFFFFFF00u;
    EXPECT_EQ(water.tickAnimation(0xFFFFFF00u + 332), 0);
    EXPECT_EQ(water.tickAnimation(0xFFFFFF00u + 333), 1);

    // A single object set to start 300 ms from now waits for its start plus a frame time.
    draws = {0, 300};
    IconAnimation torch;
    torch.initAnimation(28480, sectionOf("HV48"));
    ASSERT_EQ(torch.lastTick, kNow + 300);
    EXPECT_EQ(torch.tickAnimation(kNow), 0);
    EXPECT_EQ(torch.tickAnimation(kNow + 400), 0);
    EXPECT_EQ(torch.tickAnimation(kNow + 300 + 332), 0);
    EXPECT_EQ(torch.tickAnimation(kNow + 300 + 333), 1);

    // Absent frame sets leave every animation still in "HV48" terms.
    g_ArchiveSections.base.fill(-1);
    IconAnimation orphan;
    orphan.initAnimation(10017, -1);
    EXPECT_FALSE(orphan.animated());
}

TEST_F(AnimationTest, AMovingPictureAsksTheLoopForAPassAtItsNextFrame) {
    GwEventMgr manager;
    const auto asked = [&](uint32_t now) { return manager.TakeIdleWait(now, INT32_MAX); };
    IconAnimation still;
    still.initAnimation(10067, sectionOf("HV48"));
    still.tickAnimation(kNow);
    EXPECT_EQ(asked(kNow), INT32_MAX);

    IconAnimation water;
    water.initAnimation(79, sectionOf("HV48"));  // 3 per second
    ASSERT_EQ(water.tickAnimation(kNow), 1);
    EXPECT_EQ(asked(kNow), 333);
    ASSERT_EQ(water.tickAnimation(kNow + 100), 0);
    EXPECT_EQ(asked(kNow + 100), 233) << "too early, it asks again";

    // A delayed start: the first frame comes a frame time after it.
    draws = {0, 300};
    IconAnimation torch;
    torch.initAnimation(28480, sectionOf("HV48"));
    torch.tickAnimation(kNow);
    EXPECT_EQ(asked(kNow), 633);
}

TEST_F(AnimationTest, EqualAnimatedFloorsMoveInStep) {
    const int32_t hv48 = sectionOf("HV48");
    std::array<IconAnimation, 4> cells;
    const auto cellAt = [&cells](int32_t i) -> const IconAnimation& { return cells[size_t(i)]; };
    uint32_t now = kNow;

    cells[0].initAnimation(11209, hv48);  // animated, but of no group
    cells[1].initAnimation(10017, hv48);
    EXPECT_FALSE(keepInStepWithGroup(cells[1], 1, 4, cellAt)) << "no other cell of its group yet";
    // The first floor runs on into its fast frames.
    for (int32_t i = 0; i < 9; ++i) {
        now += 1000u / cells[1].fps;
        ASSERT_EQ(cells[1].tickAnimation(now), 1);
    }
    ASSERT_EQ(cells[1].frame, 9);
    ASSERT_EQ(cells[1].fps, 6);

    // Later cells receive floors of the same group (one of them a variant)
    // and of no group.
    now += 50;
    draws = {1};
    cells[2].initAnimation(10063, hv48);
    EXPECT_TRUE(keepInStepWithGroup(cells[2], 2, 4, cellAt));
    cells[3].initAnimation(11209, hv48);
    EXPECT_FALSE(keepInStepWithGroup(cells[3], 3, 4, cellAt));
    EXPECT_EQ(cells[3].frame, 0);

    EXPECT_EQ(cells[2].frame, 9);
    EXPECT_EQ(cells[2].fps, 6);
    EXPECT_EQ(cells[2].shown().set, cells[1].shown().set);
    EXPECT_EQ(cells[2].shown().picture, 10064);
    // Every pass, 17 ms apart, both change together through two full rounds.
    int32_t changes = 0;
    for (int32_t pass = 0; pass < 2 * 6000 / 17; ++pass) {
        now += 17;
        const int32_t first = cells[1].tickAnimation(now);
        const int32_t second = cells[2].tickAnimation(now);
        ASSERT_EQ(first, second) << "pass " << pass;
        ASSERT_EQ(cells[1].frame, cells[2].frame);
        ASSERT_EQ(cells[1].shown().set, cells[2].shown().set);
        changes += first;
    }
    EXPECT_GT(changes, 32);
}

}  // namespace
