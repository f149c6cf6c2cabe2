// The test server's framing, byte notations and scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/test_server/creator_responder.h"
#include "tools/test_server/frames.h"
#include "tools/test_server/script.h"

using namespace test_server;

namespace {

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The plain payload of one whole frame, read the way the client reads it;
// nothing when the length bytes don't match what follows.
std::optional<std::vector<uint8_t>> payloadOf(const std::vector<uint8_t>& frame) {
    if (frame.size() < 2 || frame[0] + frame[1] * 256u != frame.size() - 2) return std::nullopt;
    std::vector<uint8_t> payload;
    for (size_t i = 2; i < frame.size(); ++i) payload.push_back(descrambleByte(frame[i], uint32_t(i - 2)));
    return payload;
}

std::vector<ScriptStep> parseOrFail(std::string_view text) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(parseScript(text, &steps, &error)) << error;
    return steps;
}

// A script file of the tree, parsed.
std::vector<ScriptStep> parseFileOrFail(const char* path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    std::stringstream text;
    text << file.rdbuf();
    return parseOrFail(text.str());
}

// A client that sends the given pieces, one for each time the script waits
// for more, and then leaves.
class ScriptedClient : public ScriptLink {
public:
    struct Sent {
        std::vector<uint8_t> bytes;
        size_t receivedBefore;  // how much the client had sent by then
    };

    explicit ScriptedClient(std::vector<std::string> pieces = {}) : pieces_(std::move(pieces)) {}

    void send(const std::vector<uint8_t>& bytes) override { sent.push_back({bytes, received_.size()}); }
    const std::vector<uint8_t>& received() const override { return received_; }
    bool receiveMore() override {
        if (next_ == pieces_.size()) return false;
        received_.insert(received_.end(), pieces_[next_].begin(), pieces_[next_].end());
        ++next_;
        return true;
    }
    void sleep(uint64_t ms) override { sleptMs += ms; }
    uint64_t milliseconds() const override { return sleptMs; }
    void close() override { closed = true; }

    // The sends as text, each with how much the client had sent by then: "A@3 B@5".
    std::string sendLog() const {
        std::string log;
        for (const auto& s : sent)
            log += (log.empty() ? "" : " ") + std::string(s.bytes.begin(), s.bytes.end()) + "@" +
                   std::to_string(s.receivedBefore);
        return log;
    }

    std::vector<Sent> sent;
    uint64_t sleptMs = 0;
    bool closed = false;

private:
    std::vector<std::string> pieces_;
    size_t next_ = 0;
    std::vector<uint8_t> received_;
};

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
        {"round 4294967296\n", "line 1: round takes a number 0..4294967295"},
        {"round -1\n", "line 1: round takes a number 0..4294967295"},
        {"round 0x10\n", "line 1: round takes a number 0..4294967295"},
        {"round\n", "line 1: round takes a number 0..4294967295"},
        {"ready now\n", "line 1: ready takes nothing"},
        {"server-text odd\\q\n", "line 1: bad escape in text"},
        {"wait-text\n", "line 1: wait-text needs a text"},
        {"wait-text \\x4\n", "line 1: bad escape in text"},
        {"repeat many\n", "line 1: expected a number"},
        {"send-hex 01\nend\n", "line 2: end without repeat"},
        {"repeat 2\nsend-hex 01\nend\nend\n", "line 4: end without repeat"},
        {"repeat 2\nsend-hex 01\nend now\n", "line 3: end takes nothing"},
        {"repeat 2\nrepeat 3\nsend-hex 01\nend\n", "line 1: repeat without end"},
        {"repeat 2\nend\nrepeat 3\n\n", "line 3: repeat without end"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parseScript(text, &steps, &error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

TEST(Script, ServerCommandsAreOneFrameEach) {
    struct Case {
        const char* line;
        std::vector<uint8_t> payload;
    };
    const std::vector<Case> cases = {
        {"server-text Hi there", {'D', 'H', 'i', ' ', 't', 'h', 'e', 'r', 'e', 0}},
        {"server-text", {'D', 0}},
        {"server-text a\\tb\\x7f\\\\", {'D', 'a', '\t', 'b', 0x7F, '\\', 0}},
        {"ready", {'B'}},
        {"busy", {'b'}},
        {"round 0", {'R', 0, 0, 0, 0}},
        {"round 258", {'R', 2, 1, 0, 0}},
        {"round 305419896", {'R', 0x78, 0x56, 0x34, 0x12}},
        {"round 4294967295", {'R', 0xFF, 0xFF, 0xFF, 0xFF}},
        {"round-end", {'r'}},
        {"end-of-play", {'e'}},
        {"reset", {'N'}},
    };
    for (const auto& c : cases) {
        const auto steps = parseOrFail(c.line);
        ASSERT_EQ(steps.size(), 1u) << c.line;
        EXPECT_EQ(steps[0].kind, ScriptStep::Kind::Send) << c.line;
        EXPECT_EQ(payloadOf(steps[0].bytes), c.payload) << c.line;
    }
    // Two written out on the wire, scrambled by hand.
    EXPECT_EQ(parseOrFail("ready")[0].bytes, (std::vector<uint8_t>{1, 0, 0x47}));
    EXPECT_EQ(parseOrFail("round 258")[0].bytes, (std::vector<uint8_t>{5, 0, 0x57, 0x06, 0x04, 0x06, 0x01}));
}

TEST(Script, RepeatsNestAndStayLoops) {
    const auto steps = parseOrFail(
        "repeat 2\n"
        "  send-text a\n"
        "  repeat 3\n"
        "    send-text b\n"
        "  end\n"
        "  repeat 0\n"
        "    send-text never\n"
        "  end\n"
        "  send-text c\n"
        "end\n"
        "send-text d\n");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::Repeat);
    EXPECT_EQ(steps[0].body.size(), 4u);
    ScriptedClient client;
    EXPECT_FALSE(playScript(steps, client));
    EXPECT_EQ(client.sendLog(), "a@0 b@0 b@0 b@0 c@0 a@0 b@0 b@0 b@0 c@0 d@0");

    // A huge count is one step, not a million copies.
    const auto huge = parseOrFail("repeat 4294967295\nrepeat 1000000\nsleep 1\nend\nend\n");
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0].amount, 4294967295u);
    ASSERT_EQ(huge[0].body.size(), 1u);
    EXPECT_EQ(huge[0].body[0].amount, 1000000u);
    EXPECT_EQ(huge[0].body[0].body.size(), 1u);

    // A close inside a repeat ends the whole script.
    ScriptedClient closing;
    EXPECT_TRUE(playScript(parseOrFail("repeat 5\nsend-text x\nclose\nend\nsend-text y\n"), closing));
    EXPECT_TRUE(closing.closed);
    EXPECT_EQ(closing.sendLog(), "x@0");
}

TEST(Script, RepeatNestingIsLimited) {
    std::string deep;
    for (size_t i = 0; i < kMaxRepeatDepth; ++i) deep += "repeat 1\n";
    std::string closed = deep;
    for (size_t i = 0; i < kMaxRepeatDepth; ++i) closed += "end\n";
    parseOrFail(closed);
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(parseScript(deep + "repeat 1\n", &steps, &error));
    EXPECT_EQ(error, "line " + std::to_string(kMaxRepeatDepth + 1) + ": repeats nested more than " +
                         std::to_string(kMaxRepeatDepth) + " deep");
}

TEST(Script, WaitTextLooksOnlyPastTheLastMatch) {
    struct Case {
        const char* script;
        std::vector<std::string> pieces;  // what the client sends, piece by piece, before it leaves
        const char* log;
    };
    const char* twoKeepAlives = "wait-text *\\r\nsend-text A\nwait-text *\\r\nsend-text B\n";
    const std::vector<Case> cases = {
        // A match split over two pieces; the second wait needs a second "*\r".
        {twoKeepAlives, {"V1\r", "*", "\r", "xx", "*\r"}, "A@5 B@9"},
        // Only one "*\r": the second wait gives up when the client leaves.
        {twoKeepAlives, {"*\r", "zz"}, "A@2 B@4"},
        // Two sent at once count as two.
        {twoKeepAlives, {"*\r*\r"}, "A@4 B@4"},
        // Matches don't overlap: "aaa" holds one "aa" and the start of the next.
        {"wait-text aa\nsend-text A\nwait-text aa\nsend-text B\n", {"aaa", "a"}, "A@3 B@4"},
        // Text the client sent before the wait counts.
        {"wait-bytes 4\nwait-text go\nsend-text A\n", {"xgo", "!", "go"}, "A@4"},
    };
    for (const auto& c : cases) {
        ScriptedClient client(c.pieces);
        EXPECT_FALSE(playScript(parseOrFail(c.script), client));
        EXPECT_EQ(client.sendLog(), c.log) << c.script;
    }
}

// The frames a script sent, each as its text ("Dhi" for 'D', "hi", 0; a
// single letter for the others) with how much the client had sent by then.
std::string framesLog(const ScriptedClient& client) {
    std::string log;
    for (const auto& s : client.sent) {
        const auto payload = payloadOf(s.bytes);
        std::string shown = "?";
        if (payload && !payload->empty()) {
            shown.assign(payload->begin(), payload->end());
            if (shown[0] == 'D' && shown.back() == '\0') shown.pop_back();
        }
        log += (log.empty() ? "" : " ") + shown + "@" + std::to_string(s.receivedBefore);
    }
    return log;
}

TEST(Echo, AnswersEachLineAsItsEndArrives) {
    struct Case {
        const char* script;
        std::vector<std::string> pieces;  // what the client sends, read by read, before it leaves
        const char* log;
    };
    const std::vector<Case> cases = {
        // A line split over reads is answered once its end is in.
        {"echo\n", {"hel", "lo", "\r"}, "Dhello@6 B@6"},
        // Two lines in one read, then one ending in the next read.
        {"echo\n", {"one\rtwo\rth", "ree\r"}, "Done@10 B@10 Dtwo@10 B@10 Dthree@14 B@14"},
        // The keep-alive is answered with ready alone; other lines with a star are text.
        {"echo\n", {"*\r", "*look g\r", "\r"}, "B@2 D*look g@10 B@10 D@11 B@11"},
        // "quit" ends the play and the echo: what follows gets no answer.
        {"echo\n", {"hi\rquit\rlater\r", "more\r"}, "Dhi@14 B@14 e@14"},
        // The Quit entry's "quit" and the 13 it sends after it, apart.
        {"echo\n", {"quit", "\r", "later\r"}, "e@5"},
        // In any case, with blanks around it, as the client takes it offline.
        {"echo\n", {"QUIT\r", "later\r"}, "e@5"},
        {"echo\n", {"  Quit  \r", "later\r"}, "e@9"},
        {"echo\n", {"qUiT\n", "later\r"}, "e@5"},
        // Neither a line that merely starts with "quit" nor a "quit" inside one.
        {"echo\n", {"quits\r", "say quit\r", "qu it\r"}, "Dquits@6 B@6 Dsay quit@15 B@15 Dqu it@21 B@21"},
        // A zero would end the text early; it is left out.
        {"echo\n", {std::string("a\0b\r", 4)}, "Dab@4 B@4"},
        // Whole lines sent before the echo began get no answer; the line the
        // client is part-way through does.
        {"wait-bytes 10\necho\n", {"old\rnew\r", "par", "t\r"}, "Dpart@13 B@13"},
        {"wait-text \\r\necho\n", {"V1\n\r", "*\r"}, "B@6"},
        // A line feed ends a line too, but not a carriage return's line again.
        {"echo\n", {"*PAAB 5\n", "a\r\n", "\n"}, "D*PAAB 5@8 B@8 Da@11 B@11"},
        // The client leaves without ending its line: nothing is answered.
        {"echo\n", {"unfinished"}, ""},
    };
    for (const auto& c : cases) {
        ScriptedClient client(c.pieces);
        EXPECT_FALSE(playScript(parseOrFail(c.script), client)) << c.script;
        EXPECT_FALSE(client.closed);
        EXPECT_EQ(framesLog(client), c.log) << c.script << " " << ::testing::PrintToString(c.pieces);
    }
}

TEST(Echo, ALineTooLongForOneFrameIsCut) {
    ScriptedClient client({std::string(kMaxFramePayload + 10, 'x') + "\r"});
    playScript(parseOrFail("echo"), client);
    ASSERT_EQ(client.sent.size(), 2u);
    const auto text = payloadOf(client.sent[0].bytes);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->size(), kMaxFramePayload);
    EXPECT_EQ(text->front(), 'D');
    EXPECT_EQ(text->back(), 0);
    EXPECT_EQ(std::count(text->begin(), text->end(), 'x'), std::ptrdiff_t(kMaxFramePayload - 2));
    EXPECT_EQ(payloadOf(client.sent[1].bytes), std::vector<uint8_t>{'B'});
}

// The creator's rolls come from the clock, so each session rolls a new first
// character, unless the script names a seed: then every run rolls the same.
TEST(CreatorStep, RollsFromTheClockUnlessTheScriptNamesASeed) {
    const auto firstRecord = [](std::string_view script) {
        ScriptedClient client({"RS", "A"});
        playScript(parseOrFail(script), client);
        EXPECT_FALSE(client.sent.empty()) << script;
        return client.sent.empty() ? std::vector<uint8_t>() : client.sent.front().bytes;
    };
    const auto rolled = [](uint16_t closing, uint32_t seed) {
        return creatorRecordBytes(CreatorResponder(closing, seed).nextRecord());
    };
    constexpr uint64_t kMorning = 1'700'000'000'123'456'789, kEvening = 1'700'000'043'987'654'321;
    setSeedClock([] { return kMorning; });
    EXPECT_EQ(firstRecord("creator\n"), rolled(0, seedFromClock(kMorning)));
    EXPECT_EQ(firstRecord("creator existing seed 21\n"), rolled(kExistingCharacter, 21));
    EXPECT_EQ(firstRecord("creator seed 4294967295\n"), rolled(0, 4294967295u));
    setSeedClock([] { return kEvening; });
    EXPECT_EQ(firstRecord("creator existing\n"), rolled(kExistingCharacter, seedFromClock(kEvening)));
    EXPECT_NE(rolled(0, seedFromClock(kMorning)), rolled(0, seedFromClock(kEvening)));
    EXPECT_EQ(firstRecord("creator existing seed 21\n"), rolled(kExistingCharacter, 21));
    setSeedClock(nullptr);

    // The demo's own script rolls from the clock.
    const std::vector<ScriptStep> steps = parseFileOrFail(CREATOR_DEMO_SCRIPT);
    ASSERT_FALSE(steps.empty());
    EXPECT_FALSE(steps.back().seed.has_value());

    for (const char* bad : {"creator seed\n", "creator seed x\n", "creator seed 4294967296\n", "creator seed -1\n",
                            "creator seed 21 existing\n", "creator existing seed\n", "creator existing 21\n"}) {
        std::vector<ScriptStep> parsed;
        std::string error;
        EXPECT_FALSE(parseScript(bad, &parsed, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Echo, IsTheLastStepAndNotRepeated) {
    const std::pair<const char*, const char*> cases[] = {
        {"echo now\n", "line 1: echo takes nothing"},
        {"echo\nready\n", "line 2: nothing may follow echo"},
        {"echo\n# done\n\nclose\n", "line 4: nothing may follow echo"},
        {"repeat 2\necho\nend\n", "line 2: echo can't be repeated"},
        {"echo\necho\n", "line 2: nothing may follow echo"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parseScript(text, &steps, &error)) << text;
        EXPECT_EQ(error, message) << text;
    }
    const auto steps = parseOrFail("ready\necho\n# comments and blank lines may follow\n\n");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].kind, ScriptStep::Kind::Echo);
}

// The demo that scripts/run.sh plays: a welcome, then the demo world shown
// in one update frame, then the player's lines answered until the player quits.
TEST(DemoScript, PlaysTheWelcomeThenTheWorldAndAnswersUntilThePlayerQuits) {
    const auto steps = parseFileOrFail(DEMO_SCRIPT);
    ScriptedClient client({"V3.35RC1\n\r", "hello there\r", "*\r", "quit", "\r", "ignored\r"});
    EXPECT_FALSE(playScript(steps, client));
    EXPECT_FALSE(client.closed);
    // A newcomer sees the world within seconds.
    EXPECT_LE(client.sleptMs, 5'000u);

    // The player's lines are answered after the world, then the end of play.
    const std::string log = framesLog(client);
    const std::string echoed = "DI do not understand: hello there.@22 B@22 B@24 e@29";
    ASSERT_GE(log.size(), echoed.size());
    EXPECT_EQ(log.substr(log.size() - echoed.size()), echoed);
    client.sent.resize(client.sent.size() - 4);

    std::vector<std::vector<uint8_t>> payloads;
    for (const auto& sent : client.sent) {
        const auto payload = payloadOf(sent.bytes);
        ASSERT_TRUE(payload) << "not one whole frame";
        ASSERT_FALSE(payload->empty());
        payloads.push_back(*payload);
    }
    ASSERT_GE(payloads.size(), 2u);
    EXPECT_EQ(payloads[0], bytesOf(std::string("DWelcome to Morrowfen.") + '\0'));
    // The world last: one update frame that opens with its floors, then ready.
    const auto& world = payloads[payloads.size() - 2];
    ASSERT_GT(world.size(), 6u);
    EXPECT_EQ(world[0], 'R');
    EXPECT_EQ(world[5], 'T');
    EXPECT_EQ(world.back(), 'r');
    EXPECT_EQ(payloads.back(), std::vector<uint8_t>{'B'});
    payloads.resize(payloads.size() - 2);

    size_t texts = 0, readies = 0, messages = 0, sounds = 0;
    for (const auto& payload : payloads) {
        const std::string shown(payload.begin(), payload.end());
        switch (payload[0]) {
            case 'D':
                ++texts;
                ASSERT_GE(payload.size(), 3u) << shown;
                EXPECT_EQ(std::count(payload.begin(), payload.end(), 0), 1) << shown;
                EXPECT_EQ(payload.back(), 0) << shown;
                EXPECT_NE(payload[payload.size() - 2], '\r') << "the client breaks the line itself: " << shown;
                break;
            case 'B':
                ++readies;
                break;
            case 'd':  // a catalogue message: its number, argument bytes, 0
                ASSERT_GE(payload.size(), 3u) << shown;
                EXPECT_EQ(payload.back(), 0) << shown;
                ++messages;
                break;
            case 'S':  // a sample or area music: kind, 16-bit number, three position bytes
                EXPECT_EQ(payload.size(), 7u) << shown;
                ++sounds;
                break;
            default:
                ADD_FAILURE() << "unexpected command " << shown;
        }
    }
    EXPECT_GE(texts, 3u);
    EXPECT_GE(readies, 1u);
    EXPECT_GE(messages, 1u);
    EXPECT_EQ(sounds, 2u);
}

// Once the village is shown the demo offers its scenario items: the world's
// first frame adds the Show menu's "Items" entry and fills its list, and each
// Create comes back as a line.
TEST(DemoScript, TheVillageBringsTheScenarioItemsAndCreateIsAnswered) {
    const auto steps = parseFileOrFail(DEMO_SCRIPT);
    ScriptedClient client({"V3.35RC1\n\r", "create Rope\r", "create Sword\r", "created\r", "quit", "\r"});
    EXPECT_FALSE(playScript(steps, client));

    std::vector<uint8_t> world;
    for (const auto& sent : client.sent)
        if (const auto payload = payloadOf(sent.bytes); payload && !payload->empty() && (*payload)[0] == 'R') {
            world = *payload;
            break;
        }
    ASSERT_FALSE(world.empty()) << "no world frame";
    const std::vector<uint8_t> items = bytesOf(std::string("n\x1dn\x1c") + "Lantern" + '\0' + "Rope" + '\0' +
                                               "Waterskin" + '\0' + "Torch" + '\0' + '\0');
    EXPECT_NE(std::search(world.begin(), world.end(), items.begin(), items.end()), world.end())
        << "the Items entry, then the list";

    const std::string log = framesLog(client);
    const std::string answers =
        "DYou create a Rope.@22 B@22 DNothing called \"Sword\" can be created here.@35 B@35 DI do not understand: "
        "created.@43 B@43 e@48";
    ASSERT_GE(log.size(), answers.size());
    EXPECT_EQ(log.substr(log.size() - answers.size()), answers);
}

}  // namespace
