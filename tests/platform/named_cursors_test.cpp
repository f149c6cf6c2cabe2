#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "platform/input.h"
#include "platform/platform.h"

using namespace platform;

namespace {

class NamedCursors : public ::testing::Test {
protected:
    void SetUp() override { test::Reset(); }
    void TearDown() override { test::Reset(); }

    char instance = 0;
};

TEST_F(NamedCursors, EachKnownNameGivesOneStableCursorOfItsOwn) {
    std::set<HCURSOR> seen{LoadCursor(nullptr, IDC_ARROW), LoadCursor(nullptr, IDC_HELP)};
    for (const std::string name : {"target", "touch", "spell", "fire"}) {
        SCOPED_TRACE(name);
        const HCURSOR cursor = LoadCursor(&instance, name.c_str());
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(LoadCursor(&instance, name.c_str()), cursor);
        EXPECT_EQ(LoadCursor(nullptr, name.c_str()), cursor);
        std::string upper = name;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(LoadCursor(&instance, upper.c_str()), cursor);
        EXPECT_STREQ(test::CursorName(cursor), name.c_str());
        EXPECT_TRUE(seen.insert(cursor).second) << "shares its cursor with another";
    }
}

TEST_F(NamedCursors, UnknownNamesGiveNullAndNumbersInDisguiseGiveTheSystemCursors) {
    for (const char* name : {"", "targets", "targe", "arrow", "help", "crosshair", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "(null)");
        EXPECT_EQ(LoadCursor(&instance, name), nullptr);
    }
    EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char*>(IDC_ARROW)), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char*>(IDC_HELP)), LoadCursor(nullptr, IDC_HELP));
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
