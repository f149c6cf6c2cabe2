/*
 * Checks how cursors looked up by name behave next to the two system cursors. The handle is what
 * the cases compare: LoadCursor must return the same one for a name in either case and with or
 * without an instance, and SetCursorPicture and SetCursor are then observed through it with the
 * test helpers. Pictures and the current cursor outlive a single call, so the fixture resets the
 * platform before and after each case.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/platform.h"

using namespace platform;

namespace {

class NamedCursors : public ::testing::Test {
protected:
    void SetUp() override { test::Reset(); }
    void TearDown() override { test::Reset(); }

    // Only its address is used, as an instance that is not null.
    char instance = 0;
};

TEST_F(NamedCursors, EachKnownNameGivesOneStableCursorOfItsOwn) {
    std::set<HCURSOR> seen{LoadCursor(nullptr, IDC_ARROW), LoadCursor(nullptr, IDC_HELP)};
    for (const std::string name : {"target", "touch", "spell", "fire", "ice", "blast", "door", "atkspell", "earth",
                                   "acid", "dark", "light", "lightng", "icebrth", "firebrth", "firestrm", "path"}) {
        SCOPED_TRACE(name);
        const HCURSOR cursor = LoadCursor(&instance, name.c_str());
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(LoadCursor(&instance, name.c_str()), cursor);
        EXPECT_EQ(LoadCursor(nullptr, name.c_str()), cursor);
        std::string upper = name;
        // toupper is defined only for unsigned char values and EOF, hence the cast from a possibly
        // signed char.
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(LoadCursor(&instance, upper.c_str()), cursor);
        EXPECT_STREQ(test::CursorName(cursor), name.c_str());
        // The set starts with the arrow and the help cursor, so a name that borrowed either
        // handle, or that of an earlier name, makes insert return false.
        EXPECT_TRUE(seen.insert(cursor).second) << "shares its cursor with another";
    }
}

// The program gives its cursors their pictures once, at start.
TEST_F(NamedCursors, ACursorTakesItsPictureOnceWhateverTheCaseOfItsName) {
    const std::vector<uint32_t> pixels(32 * 32, 0xFF102030u);
    const HCURSOR fire = LoadCursor(nullptr, "fire");
    EXPECT_FALSE(test::CursorHasPicture(fire));
    EXPECT_TRUE(SetCursorPicture("FIRE", 32, 32, 16, 16, pixels.data()));
    EXPECT_TRUE(test::CursorHasPicture(fire));
    EXPECT_FALSE(SetCursorPicture("fire", 32, 32, 16, 16, pixels.data())) << "given already";
    EXPECT_FALSE(test::CursorHasPicture(LoadCursor(nullptr, "ice")));

    struct Refused {
        const char* name;
        int32_t width, height;
        const uint32_t* pixels;
    };
    // One thing is wrong in each row. The last three name "ice", which is known and has no picture
    // yet, so only the zero width, the height of 65 or the null pixels can cause the refusal.
    for (const Refused& r : {Refused{"nosuch", 32, 32, pixels.data()}, Refused{nullptr, 32, 32, pixels.data()},
                             Refused{"ice", 0, 32, pixels.data()}, Refused{"ice", 32, 65, pixels.data()},
                             Refused{"ice", 32, 32, nullptr}}) {
        SCOPED_TRACE(r.name ? r.name : "(null)");
        EXPECT_FALSE(SetCursorPicture(r.name, r.width, r.height, 0, 0, r.pixels));
    }
    EXPECT_FALSE(test::CursorHasPicture(LoadCursor(nullptr, "ice")));
    test::Reset();
    EXPECT_FALSE(test::CursorHasPicture(fire));
}

TEST_F(NamedCursors, UnknownNamesGiveNullAndNumbersInDisguiseGiveTheSystemCursors) {
    // "targets" and "targe" are one letter off "target", so a prefix match would fail here;
    // "arrow" and "help" are what CursorName reports, yet they can not be loaded by name.
    for (const char* name : {"", "targets", "targe", "arrow", "help", "crosshair", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "(null)");
        EXPECT_EQ(LoadCursor(&instance, name), nullptr);
    }
    EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char*>(IDC_ARROW)), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char*>(IDC_HELP)), LoadCursor(nullptr, IDC_HELP));
    // A number in place of a name pointer must never be read as text; 1 belongs to no cursor and
    // gives null.
    EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char*>(uintptr_t(1))), nullptr);
}

TEST_F(NamedCursors, SetCursorTakesThemAsItTakesTheSystemCursors) {
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR help = LoadCursor(nullptr, IDC_HELP);
    const HCURSOR target = LoadCursor(&instance, "target");
    const HCURSOR touch = LoadCursor(&instance, "touch");
    EXPECT_STREQ(test::CursorName(arrow), "arrow");
    EXPECT_STREQ(test::CursorName(help), "help");
    EXPECT_EQ(test::CursorName(nullptr), nullptr);

    // SetCursor returns the cursor it replaces, so each call checks the one before; the first gets
    // null because SetUp has reset the state.
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(target), arrow);
    EXPECT_EQ(test::CurrentCursor(), target);
    EXPECT_STREQ(test::CursorName(test::CurrentCursor()), "target");
    EXPECT_EQ(SetCursor(touch), target);
    EXPECT_STREQ(test::CursorName(test::CurrentCursor()), "touch");
    EXPECT_EQ(SetCursor(help), touch);
    EXPECT_EQ(SetCursor(nullptr), help);
    EXPECT_EQ(test::CurrentCursor(), nullptr);
}

}  // namespace
