// The test server's framing, byte notations and scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/test_server/frames.h"
#include "tools/test_server/script.h"

using namespace test_server;

namespace {

TEST(Scrambling, MatchesTheClientsDescrambling) {
    EXPECT_EQ(scrambleByte(0x44, 0), 0x49);
    EXPECT_EQ(scrambleByte(0x44, 3), 0x4A);
    EXPECT_EQ(scrambleByte(0x44, 300), 0x65);
    EXPECT_EQ(descrambleByte(0x65, 300), 0x44);
    EXPECT_EQ(descrambleByte(0x65, 44), 0x44) << "only the low 8 bits of the position count";
    EXPECT_EQ(descrambleByte(7, 7), 251);
    for (uint32_t position = 0; position < 512; ++position)
        for (int plain = 0; plain < 256; ++plain)
            ASSERT_EQ(descrambleByte(scrambleByte(uint8_t(plain), position), position), plain) << position;
}

TEST(Frames, CarryTheLengthLowByteFirst) {
    std::vector<uint8_t> frame;
    ASSERT_TRUE(buildFrame({}, &frame));
    EXPECT_EQ(frame, (std::vector<uint8_t>{0, 0}));
    ASSERT_TRUE(buildFrame({0x44, 0x44}, &frame));
    EXPECT_EQ(frame, (std::vector<uint8_t>{2, 0, 0x49, 0x48}));
    ASSERT_TRUE(buildFrame(std::vector<uint8_t>(258, 0x44), &frame));
    EXPECT_EQ(frame.size(), 260u);
    EXPECT_EQ(frame[0], 2);
    EXPECT_EQ(frame[1], 1);
    EXPECT_TRUE(buildFrame(std::vector<uint8_t>(kMaxFramePayload), &frame));
    EXPECT_FALSE(buildFrame(std::vector<uint8_t>(kMaxFramePayload + 1), &frame));
}

TEST(Notation, HexAndEscapedText) {
    struct Case {
        const char* text;
        bool hex;
        bool ok;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"01 02 ff", true, true, {1, 2, 0xFF}},
        {"0102FF", true, true, {1, 2, 0xFF}},
        {"", true, true, {}},
        {"1 02", true, false, {}},
        {"012", true, false, {}},
        {"0g", true, false, {}},
        {"*look g\\r", false, true, {'*', 'l', 'o', 'o', 'k', ' ', 'g', '\r'}},
        {"V\\n\\r\\t\\0\\\\\\x7f\\xC8", false, true, {'V', '\n', '\r', '\t', 0, '\\', 0x7F, 0xC8}},
        {"bad\\q", false, false, {}},
        {"cut\\x4", false, false, {}},
        {"end\\", false, false, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = {0xEE};
        const bool ok = c.hex ? parseHex(c.text, &bytes) : parseEscapedText(c.text, &bytes);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
}

TEST(Script, ParsesEveryStep) {
    const std::string text =
        "# greeting\n"
        "wait-bytes 10\r\n"
        "  send-hex 01 02\n"
        "\n"
        "send-text hi\\r\n"
        "send-frame 44 44\n"
        "send-frame-text D\n"
        "sleep 25\n"
        "close\n";
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript(text, &steps, &error)) << error;
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::WaitBytes);
    EXPECT_EQ(steps[0].amount, 10u);
    EXPECT_EQ(steps[1].bytes, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(steps[2].bytes, (std::vector<uint8_t>{'h', 'i', '\r'}));
    EXPECT_EQ(steps[3].bytes, (std::vector<uint8_t>{2, 0, 0x49, 0x48}));
    EXPECT_EQ(steps[4].bytes, (std::vector<uint8_t>{1, 0, 0x49}));
    EXPECT_EQ(steps[5].kind, ScriptStep::Kind::Sleep);
    EXPECT_EQ(steps[5].amount, 25u);
    EXPECT_EQ(steps[6].kind, ScriptStep::Kind::Close);
}

TEST(Script, NamesTheFirstBadLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"close\nwait-bytes ten\n", "line 2: expected a number"},
        {"send-hex 0\n", "line 1: bad hex bytes"},
        {"# ok\n\nshout hi\n", "line 3: unknown step \"shout\""},
        {"close now\n", "line 1: close takes nothing"},
        {"sleep -1\n", "line 1: expected a number"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parseScript(text, &steps, &error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

}  // namespace
