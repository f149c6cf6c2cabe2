/*
 * Checks the palette's nearest-colour search, the integer percent and multiply-divide helpers, and
 * the callback classes. The colour test rewrites the global palette table, so its fixture copies
 * the table before the test and puts it back afterwards. The callback test runs callbacks through
 * base pointers and reads the effect from two counters, one global and one in a target object.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "frontend/frame_buffer.h"
#include "toolkit/callbacks.h"
#include "toolkit/helpers.h"

namespace {

class NearestColorTest : public ::testing::Test {
protected:
    void SetUp() override { std::memcpy(saved, g_PaletteColorTable, sizeof saved); }
    void TearDown() override { std::memcpy(g_PaletteColorTable, saved, sizeof saved); }

    // Entries are stored blue first, then green, then red; the fourth byte is left as it was.
    static void setEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
        g_PaletteColorTable[index][0] = blue;
        g_PaletteColorTable[index][1] = green;
        g_PaletteColorTable[index][2] = red;
    }

private:
    uint8_t saved[256][4];
};

TEST_F(NearestColorTest, PicksTheNearestEntryAndTheLowestAmongEquals) {
    // White everywhere else keeps the unset entries from competing with the dark ones set below,
    // and makes 0 the lowest index that matches white.
    for (int i = 0; i < 256; ++i) setEntry(i, 255, 255, 255);
    setEntry(5, 90, 90, 90);
    setEntry(9, 110, 110, 110);
    setEntry(40, 200, 10, 30);
    setEntry(41, 0, 0, 2);
    setEntry(42, 0, 0, 0);

    struct Case {
        uint32_t colour;
        int32_t index;
    };
    // Colours are written 0x00RRGGBB: 0x00C80A1E is red 200, green 10, blue 30, the exact entry
    // 40. 0x00646464 is 100 in each channel, 10 away from both 90 and 110.
    const Case cases[] = {
        {0x00C80A1E, 40},  // exact
        {0x00C50C1E, 40},  // near
        {0x00646464, 5},   // as near to 5 as to 9: the lower index
        {0x00FFFFFF, 0},
        // The distance is divided by 3 before comparing: 41 (2 / 3 = 0) ties
        // with the exact entry 42 and, being lower, wins.
        {0x00000000, 41},
    };
    for (const Case& c : cases) EXPECT_EQ(NearestColor(c.colour), c.index) << std::hex << c.colour;
}

TEST(ArithmeticTest, PercentAndMulDiv) {
    struct Case {
        int32_t a, b, c;
        int32_t mulDiv;
    };
    const Case mulDivCases[] = {
        {7, 3, 2, 10}, {-7, 3, 2, -10},                   // toward zero
        {5, 5, 0, 0},  {100000, 100000, 100000, 100000},  // the product passes 32 bits
        {0, 9, 3, 0},
    };
    for (const Case& c : mulDivCases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.mulDiv) << c.a << "*" << c.b << "/" << c.c;

    EXPECT_EQ(Percent(50, 200), 25);
    EXPECT_EQ(Percent(1, 3), 33);
    EXPECT_EQ(Percent(-50, 200), -25);
    EXPECT_EQ(Percent(7, 0), 0);
    // 100000000 * 100 passes 32 bits, so the product needs a wider type before the division.
    EXPECT_EQ(Percent(100000000, 1000000000), 10);
    EXPECT_GT(FreeMemory(), 0u);
}

int generic = 0;
void countGeneric() { ++generic; }

struct Target {
    int hits = 0;
    void Hit() { ++hits; }
};

TEST(CallBackTest, CallbacksCallTheirFunctionOrMember) {
    generic = 0;
    Target target;
    GwCallBack* callbacks[] = {
        new GwGenericCallBack(countGeneric),
        new GwObCallBack<Target>(&Target::Hit, &target),
        new GwGenericCallBack(nullptr),
        new GwObCallBack<Target>(&Target::Hit, nullptr),
    };
    int data = 0;
    // The callbacks with a null function or null object must do nothing, so each counter ends at 1
    // after four calls.
    for (GwCallBack* callback : callbacks) callback->Invoke(nullptr, &data);
    EXPECT_EQ(generic, 1);
    EXPECT_EQ(target.hits, 1);
    for (GwCallBack* callback : callbacks) delete callback;

    GwWorkCallBack* work[] = {
        new GwWorkGenericCallBack(countGeneric),
        new GwWorkObCallBack<Target>(&Target::Hit, &target),
        new GwWorkGenericCallBack(nullptr),
    };
    for (GwWorkCallBack* w : work) w->Run();
    // The counters carry on from the first half, hence 2 and not 1.
    EXPECT_EQ(generic, 2);
    EXPECT_EQ(target.hits, 2);
    for (GwWorkCallBack* w : work) delete w;
}

}  // namespace
