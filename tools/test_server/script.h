#pragma once
// Test-server scripts: one step a line, '#' starts a comment line, leading
// blanks are ignored.
//   send-hex 01 02 ff        raw bytes
//   send-text *look\r        raw bytes as text (\r \n \t \0 \\ \xNN)
//   send-frame 41 42         one frame with that payload
//   send-frame-text Hello\r  one frame with that text as payload
//   server-text Welcome.     one frame: 'D', the text (escapes as above), 0
//   ready / busy             one frame: 'B' / 'b'
//   round 12                 one frame: 'R', the round 0..4294967295 as 32 bits, low byte first
//   round-end                one frame: 'r'
//   end-of-play / reset      one frame: 'e' / 'N'
//   wait-bytes 10            until the client has sent 10 bytes in all
//   wait-text *\r            until the client has sent that text (escapes as
//                            above) after the end of the previous wait-text's match
//   sleep 50                 milliseconds
//   repeat 3                 the steps up to the matching "end", 3 times; repeats nest
//   end
//   close                    close the client's connection
//   echo                     from now on answer each line the client sends
//                            (a line ends with \r or \n): 'D', the line, 0, then 'B';
//                            the keep-alive "*" gets 'B' alone, "quit" (any case,
//                            blanks around it or none) gets 'e'
//                            and ends the echo. The line the client is part-way
//                            through counts, whole lines sent before do not.
//                            The echo runs until the client quits or leaves, so
//                            it is the script's last step and not in a repeat.
//   map-world                the demo world (map_world.h) instead of the echo:
//                            its first view in one update frame and 'B', then
//                            each walk line "*M column row" steps the player a
//                            cell towards that view cell and gets what changed
//                            in one update frame and 'B' (a wall in the way
//                            gets a line of text and 'B'); talk and yell lines
//                            and the disciplines' forms get words and 'B'
//                            (command_line_responder.h), the version line
//                            "V1.94R" 'B' alone, an empty line nothing; the
//                            direction words walk, the macros' commands act or
//                            get words, and every other line is answered "I do
//                            not understand: <line>." (world_commands.h), then
//                            'B'. Last step too. Between lines the world
//                            keeps rounds of its own: a 'B' goes whenever a
//                            second (kReadyRoundMs) of the link's clock has
//                            passed since the last, so that a quiet client
//                            still gets its ready letter (and sends its
//                            keep-alive).
//   map-world items          the demo world with its items (item_responder.h):
//                            a shopkeeper, a banker and a pilgrim join it, and
//                            the item, trade, talk and view lines are answered
//                            with what they changed, then 'B' (a refusal is a
//                            line of text).
//   map-world items sheets   and the character's sheets (character_responder.h):
//                            its attributes, class, level, effects, quirks,
//                            abilities, party and the trainer's lessons, with
//                            answers to the quirk, ability, party and training
//                            lines. Lines ended by a line feed count too.
//                            The scenario items come with the sheets
//                            (scenario_responder.h): the Show menu's "Items"
//                            entry and its list, and "create <item>" answered.
//   map-world items sheets tour  and the server plays by itself too
//                            (world_tour.h): a step of its tour each time it
//                            has waited for the client (about four a
//                            second), the client's lines answered as above.
//   creator                  the character creator's server (creator_responder.h),
//                            following the client's bytes from its first: each
//                            'S' gets a stats record of seeded values closing
//                            with 0 (no character yet), 'A' and 'Q' get 'Q' and
//                            end it; each create message (a roll or reroll) is
//                            printed, then the character kept on 'A' or none
//                            on 'Q' (creator_responder.h). Last step.
//   creator existing         the same, the records closing with 7: a character
//                            exists and the creator asks before erasing it.
//   creator [existing] seed 21  the rolls from that seed (0..4294967295), the
//                            same on every run; without one they are seeded
//                            from the clock, so each session rolls anew.
// The waits give up when the client goes away; the script then goes on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_server {

struct ScriptStep {
    enum class Kind { Send, WaitBytes, WaitText, Sleep, Repeat, Close, Echo, MapWorld, Creator };
    Kind kind = Kind::Send;
    std::vector<uint8_t> bytes;    // Send: the bytes as they go on the wire; WaitText: the text
    uint64_t amount = 0;           // WaitBytes: total bytes; Sleep: milliseconds; Repeat: times;
                                   // MapWorld: 1 with the items; Creator: the records' closing value
    std::vector<ScriptStep> body;  // Repeat: the steps repeated
    std::optional<uint32_t> seed;  // Creator: the rolls' seed, else one from the clock
};

// Where a creator step without a seed takes one: the clock's nanoseconds by
// default; tests name a clock of their own (nullptr gives the default back).
using SeedClock = uint64_t (*)();
void setSeedClock(SeedClock clock);
// The seed a reading of that clock gives.
uint32_t seedFromClock(uint64_t nanoseconds);

// MapWorld's parts.
constexpr uint64_t kWorldItems = 1, kWorldSheets = 2, kWorldTour = 4;
// The demo world's round: the longest it leaves the client without a 'B'.
constexpr uint64_t kReadyRoundMs = 1000;

// Repeats are kept as loops, not unrolled, so a large count costs no memory;
// their nesting is limited so that playing them can recurse.
constexpr size_t kMaxRepeatDepth = 32;

// False with "line N: ..." in *error on the first bad line.
bool parseScript(std::string_view text, std::vector<ScriptStep>* steps, std::string* error);

// What a script plays over: the server's client, or a stand-in in tests.
class ScriptLink {
public:
    virtual ~ScriptLink() = default;
    virtual void send(const std::vector<uint8_t>& bytes) = 0;
    // Everything the client has sent so far.
    virtual const std::vector<uint8_t>& received() const = 0;
    // Waits a little for more bytes; false once none can come any more.
    virtual bool receiveMore() = 0;
    // Lets ms milliseconds pass, still taking what the client sends.
    virtual void sleep(uint64_t ms) = 0;
    // The link's clock in milliseconds, which the demo world's rounds follow.
    virtual uint64_t milliseconds() const = 0;
    virtual void close() = 0;
};

// Plays the steps in order; true when a close step ended the script.
bool playScript(const std::vector<ScriptStep>& steps, ScriptLink& link);

}  // namespace test_server
