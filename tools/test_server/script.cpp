/*
 * Turns the text of a script into a list of steps, then plays that list over a link to the client.
 * All checking happens while parsing: a send step already holds its finished bytes, frame header
 * included where it needs one, so playing only passes them on. `Player` walks the list and calls
 * itself for the body of a repeat. The echo, the map world and the creator take over the exchange
 * until the client leaves or their own end comes, so the parser lets nothing follow them. Waits
 * and exchanges read the same growing buffer, `received()`, each from its own offset, and ask for
 * more with `receiveMore()`, whose false ends them.
 */
#include "tools/test_server/script.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>

#include "tools/test_server/character_responder.h"
#include "tools/test_server/command_line_responder.h"
#include "tools/test_server/creator_responder.h"
#include "tools/test_server/frames.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/scenario_responder.h"
#include "tools/test_server/world_commands.h"
#include "tools/test_server/wire_bytes.h"
#include "tools/test_server/world_tour.h"

namespace test_server {
namespace {

uint64_t systemClockNanoseconds() {
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
}

// Read when a creator step without a seed is played, never while parsing. It is shared by every
// player, so a clock set through `setSeedClock` stays until the next call.
SeedClock g_SeedClock = systemClockNanoseconds;

// The whole text must be the number: "12x", " 12" and "-1" are refused, and so is a value too
// large for 64 bits. Callers with a smaller range check it themselves.
bool parseCount(std::string_view text, uint64_t* value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

// The server commands that are a single letter.
struct LetterStep {
    std::string_view name;
    uint8_t letter;
};
constexpr LetterStep kLetterSteps[] = {
    {"ready", 'B'}, {"busy", 'b'}, {"round-end", 'r'}, {"end-of-play", 'e'}, {"reset", 'N'},
};

// One line into a step; an empty message means the line is fine.
std::string parseLine(std::string_view command, std::string_view argument, ScriptStep* step) {
    // Branches that send something only fill `bytes` and fall through to the end; the others set
    // the step's kind and return early.
    std::vector<uint8_t> bytes;
    bool framed = command == "send-frame" || command == "send-frame-text";
    if (command == "send-hex" || command == "send-frame") {
        if (!parseHex(argument, &bytes)) return "bad hex bytes";
    } else if (command == "send-text" || command == "send-frame-text") {
        if (!parseEscapedText(argument, &bytes)) return "bad escape in text";
    } else if (command == "server-text") {
        bytes.push_back('D');
        std::vector<uint8_t> text;
        if (!parseEscapedText(argument, &text)) return "bad escape in text";
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        framed = true;
    } else if (command == "round") {
        uint64_t round = 0;
        if (!parseCount(argument, &round) || round > 0xFFFFFFFF) return "round takes a number 0..4294967295";
        // The round goes lowest byte first: 258 becomes 'R' 02 01 00 00.
        bytes = {'R', uint8_t(round), uint8_t(round >> 8), uint8_t(round >> 16), uint8_t(round >> 24)};
        framed = true;
    } else if (const auto* letter = std::find_if(std::begin(kLetterSteps), std::end(kLetterSteps),
                                                 [&](const LetterStep& s) { return s.name == command; });
               letter != std::end(kLetterSteps)) {
        if (!argument.empty()) return std::string(command) + " takes nothing";
        bytes = {letter->letter};
        framed = true;
    } else if (command == "wait-text") {
        if (!parseEscapedText(argument, &step->bytes)) return "bad escape in text";
        // With no bytes to look for, the search would succeed without the client having sent
        // anything in particular.
        if (step->bytes.empty()) return "wait-text needs a text";
        step->kind = ScriptStep::Kind::WaitText;
        return {};
    } else if (command == "wait-bytes" || command == "sleep" || command == "repeat") {
        if (!parseCount(argument, &step->amount)) return "expected a number";
        step->kind = command == "sleep"    ? ScriptStep::Kind::Sleep
                     : command == "repeat" ? ScriptStep::Kind::Repeat
                                           : ScriptStep::Kind::WaitBytes;
        return {};
    } else if (command == "map-world" &&
               (argument == "items" || argument == "items sheets" || argument == "items sheets tour")) {
        // The parts only come in these growing combinations. `playMapWorld` depends on it: the
        // sheets are built from the items, and the tour from both, without a further check.
        step->kind = ScriptStep::Kind::MapWorld;
        step->amount = argument == "items"          ? kWorldItems
                       : argument == "items sheets" ? kWorldItems | kWorldSheets
                                                    : kWorldItems | kWorldSheets | kWorldTour;
        return {};
    } else if (command == "creator") {
        std::string_view rest = argument;
        const bool existing = rest == "existing" || rest.substr(0, 9) == "existing ";
        // "existing" alone is one character shorter than the prefix with its blank, and removing
        // more than the view holds is undefined, hence the minimum. "existing seed 7" leaves "seed
        // 7" for the next test.
        if (existing) rest.remove_prefix(std::min(rest.size(), size_t(9)));
        if (rest.substr(0, 5) == "seed ") {
            uint64_t seed = 0;
            if (!parseCount(rest.substr(5), &seed) || seed > 0xFFFFFFFF)
                return "creator's seed takes a number 0..4294967295";
            // Left unset when no seed is given, which tells the player to take one from the clock.
            step->seed = uint32_t(seed);
        } else if (!rest.empty()) {
            return "creator takes nothing, \"existing\" or \"seed N\", or both in that order";
        }
        step->kind = ScriptStep::Kind::Creator;
        // The creator step has no count, so `amount` carries the closing value that `playCreator`
        // hands to the responder.
        step->amount = existing ? kExistingCharacter : 0;
        return {};
    } else if (command == "close" || command == "echo" || command == "map-world") {
        // A map-world line gets here with no argument or with one the branch above did not know,
        // so the refusal lists the accepted ones.
        if (!argument.empty())
            return std::string(command) + (command == "map-world"
                                               ? " takes nothing, \"items\", \"items sheets\" or \"items sheets tour\""
                                               : " takes nothing");
        step->kind = command == "close"  ? ScriptStep::Kind::Close
                     : command == "echo" ? ScriptStep::Kind::Echo
                                         : ScriptStep::Kind::MapWorld;
        return {};
    } else {
        return "unknown step \"" + std::string(command) + "\"";
    }
    step->kind = ScriptStep::Kind::Send;
    if (framed) {
        // Framing here rather than while playing lets a payload that is too long be reported with
        // its line number.
        if (!buildFrame(bytes, &step->bytes)) return "frame payload too long";
    } else {
        step->bytes = std::move(bytes);
    }
    return {};
}

// Plays steps over a link; remembers where the next wait-text starts looking.
class Player {
public:
    explicit Player(ScriptLink& link) : link_(link) {}

    // True when a close step ended the script.
    bool play(const std::vector<ScriptStep>& steps) {
        // Runs the steps in order; a repeat's body goes through this same method, so the search
        // position of wait-text carries on from one pass to the next.
        for (const auto& step : steps) {
            switch (step.kind) {
                case ScriptStep::Kind::Send:
                    link_.send(step.bytes);
                    break;
                case ScriptStep::Kind::WaitBytes:
                    // The amount is compared with everything in `received()`, not with what
                    // arrives after this step starts. After "wait-bytes 10" has been met, a second
                    // "wait-bytes 10" passes at once; waiting for five more takes "wait-bytes 15".
                    while (link_.received().size() < step.amount && link_.receiveMore()) {
                    }
                    break;
                case ScriptStep::Kind::WaitText:
                    waitForText(step.bytes);
                    break;
                case ScriptStep::Kind::Sleep:
                    link_.sleep(step.amount);
                    break;
                case ScriptStep::Kind::Repeat:
                    // A close inside the body ends the whole script, not just this pass, so its
                    // true is handed up through every level of nesting.
                    for (uint64_t i = 0; i < step.amount; ++i)
                        if (play(step.body)) return true;
                    break;
                case ScriptStep::Kind::Close:
                    link_.close();
                    return true;
                case ScriptStep::Kind::Echo:
                    // The answer never takes a line, so each one comes back as text, apart from
                    // the quit line and the keep-alive.
                    answerLines([](std::string_view) { return false; });
                    break;
                case ScriptStep::Kind::MapWorld:
                    playMapWorld(step.amount);
                    break;
                case ScriptStep::Kind::Creator:
                    // The clock is read as the step is played, so the same parsed script can give
                    // a different seed each time.
                    playCreator(uint16_t(step.amount), step.seed ? *step.seed : seedFromClock(g_SeedClock()));
                    break;
            }
        }
        return false;
    }

private:
    void waitForText(const std::vector<uint8_t>& text) {
        // Works on a copy: the member moves only when the text is found, so a wait that fails
        // leaves the next one its old starting point. With a text of 4 bytes and 10 received
        // without a match, `from` becomes 7: the last 3 bytes are searched again, since a match
        // may begin in them and end in the next bytes.
        size_t from = textSearchFrom_;
        for (;;) {
            const auto& received = link_.received();
            // The iterators are taken anew on each turn, because the buffer may have moved when it
            // grew.
            const auto start = received.begin() + std::ptrdiff_t(std::min(from, received.size()));
            const auto found = std::search(start, received.end(), text.begin(), text.end());
            if (found != received.end()) {
                // The next wait starts behind this match, so two waits for the same text need it
                // to arrive twice.
                textSearchFrom_ = size_t(found - received.begin()) + text.size();
                return;
            }
            // A match can only end in bytes that are still to come.
            if (received.size() >= text.size()) from = std::max(from, received.size() - text.size() + 1);
            if (!link_.receiveMore()) return;
        }
    }

    void sendFrame(const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> frame;
        if (buildFrame(payload, &frame)) link_.send(frame);
    }

    static bool isLineEnd(uint8_t byte) { return byte == '\r' || byte == '\n'; }

    // "quit" in any case, with blanks around it or none, as the client takes
    // it when it has no link.
    static bool isQuitLine(std::string_view line) {
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos) return false;
        // For "  Quit " the first letter is at 2 and the last at 5, which leaves 5 + 1 - 2 = 4
        // characters.
        line = line.substr(first, line.find_last_not_of(' ') + 1 - first);
        constexpr std::string_view kQuit = "quit";
        return line.size() == kQuit.size() && std::equal(line.begin(), line.end(), kQuit.begin(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
               });
    }

    // "V1.94R": a 'V', a digit, no blank.
    static bool isVersionLine(std::string_view line) {
        return line.size() >= 2 && line[0] == 'V' && line[1] >= '0' && line[1] <= '9' &&
               line.find(' ') == std::string_view::npos;
    }

    // Answers the client's lines until it says "quit" or leaves: each line
    // goes to `answer` first, and comes back as text when that did not take
    // it; `between` runs each time the server has waited for the client.
    template <typename Answer, typename Between>
    void answerLines(Answer answer, Between between) {
        // Start with the line the client is part-way through, if any.
        size_t lineStart = 0;
        {
            const auto& received = link_.received();
            const auto lastEnd = std::find_if(received.rbegin(), received.rend(), isLineEnd);
            // The distance from the reverse end counts the bytes up to and including the last line
            // end. For "ab\rcd" that is 3, the index of 'c'; with no line end it is 0. Lines
            // completed before this step are therefore not answered.
            lineStart = size_t(received.rend() - lastEnd);
        }
        // Kept outside the loop, so that a line arriving in pieces is not scanned for its end from
        // the start again.
        size_t scanned = lineStart;
        for (;;) {
            const auto& received = link_.received();
            for (; scanned < received.size(); ++scanned) {
                // Worked out again for each byte from the current buffer, since a pointer kept
                // across `receiveMore()` could be left dangling.
                const char* text = reinterpret_cast<const char*>(received.data()) + lineStart;
                // The brewery's brew has no line end: it is a line of its own.
                const bool brew = std::string_view(text, scanned + 1 - lineStart) == kBrewLine;
                if (!brew && !isLineEnd(received[scanned])) continue;
                // A view into the receive buffer, without the line end. It holds only until more
                // is received, so an answer that keeps the text must copy it.
                const std::string_view line(text, brew ? kBrewLine.size() : scanned - lineStart);
                // Moved on before the line is handled, because several of the paths below leave by
                // `continue`.
                lineStart = scanned + 1;
                // The purchases end with a line feed alone; after a carriage
                // return a line feed ends nothing.
                if (!brew && received[scanned] == '\n' && line.empty()) continue;
                if (isQuitLine(line)) {
                    sendFrame({'e'});
                    return;
                }
                // An answer that takes the line also sends its own 'B'; the one below is only for
                // lines it left.
                if (answer(line)) continue;
                // The keep-alive is not echoed and gets just the 'B'.
                if (line != "*") sendFrame(echoedText(line));
                sendFrame({'B'});
            }
            if (!link_.receiveMore()) return;
            // Also runs after a wait that brought no bytes, which is what lets the world keep time
            // while the client is silent.
            between();
        }
    }
    template <typename Answer>
    void answerLines(Answer answer) {
        answerLines(answer, [] {});
    }

    // The world's first view, then for each walk line a step and what it
    // changed, and with the items each item line's answer; the client may
    // send again after each 'B'.
    void playMapWorld(uint64_t parts) {
        // The order of these locals matters: each responder is built from the ones before it, and
        // they are destroyed in reverse, so none outlives what it was built from.
        MapWorld world;
        std::optional<ItemResponder> items;
        if (parts & kWorldItems) items.emplace(world);
        std::optional<CharacterResponder> sheets;
        std::optional<ScenarioResponder> scenario;
        if (parts & kWorldSheets) {
            sheets.emplace(world, *items);
            // Both sets of first commands have to be queued before the first `nextFrame()` below,
            // or they would miss the world's first frame.
            std::vector<uint8_t> first;
            sheets->firstCommands(first);
            world.addToNextFrame(first);
            scenario.emplace();
            // Without this the sheets' commands would be queued a second time along with the
            // scenario's.
            first.clear();
            scenario->firstCommands(first);
            world.addToNextFrame(first);
        }
        // Every 'B' starts a new round: the next comes a round later unless
        // an answer sends one sooner.
        uint64_t lastReady = 0;
        // A party hears of the player's health and energy once they change.
        const auto followPlayer = [&] {
            if (!sheets) return;
            std::vector<uint8_t> party;
            sheets->followPlayer(&party);
            if (!party.empty()) sendFrame(party);
        };
        // The party's news goes out before the 'B', so the client has it when the new round
        // starts. Resetting the time here makes an answer's 'B' push back the timed one.
        const auto ready = [&] {
            followPlayer();
            sendFrame({'B'});
            lastReady = link_.milliseconds();
        };
        // Goes out before any line is answered: it paints the whole view, and later frames carry
        // only the differences from the one before.
        sendFrame(world.nextFrame());
        ready();
        std::optional<WorldTour> tour;
        if (parts & kWorldTour) tour.emplace(world, *items, *sheets);
        // A run of shop purchases is told when a line ends it, or once the
        // client has sent nothing in a wait.
        const auto settlePurchase = [&](std::string_view line) {
            if (!items) return;
            std::vector<uint8_t> said;
            items->settlePurchase(line, &said);
            if (!said.empty()) sendFrame(said);
        };
        size_t receivedBefore = link_.received().size();
        const auto between = [&] {
            // No growth since the last wait means the client was silent, which ends a run of
            // purchases; the empty line stands for no line at all.
            if (link_.received().size() == receivedBefore) settlePurchase({});
            receivedBefore = link_.received().size();
            if (tour) {
                // Each step of the tour ends with its own 'B'.
                for (const auto& frame : tour->nextStep()) sendFrame(frame);
                followPlayer();
                lastReady = link_.milliseconds();
            } else if (link_.milliseconds() - lastReady >= kReadyRoundMs) {
                // Looked at only after a wait, so a round can last longer than `kReadyRoundMs` but
                // is not cut short by this timer.
                ready();
            }
        };
        const CommandLineResponder commandLine(world);
        // A null pointer tells the commands that this part of the world is switched off.
        WorldCommands commands(world, items ? &*items : nullptr, sheets ? &*sheets : nullptr);
        // Returns true on every path, so `answerLines` neither echoes a line nor adds a 'B' of its
        // own while the world is played.
        const auto answerLine = [&](std::string_view line) {
            // A line end sent after another ("*discuss 3\r\r", "V1.94R\n\r") ends no command.
            if (line.empty()) return true;
            // Comes before the line's own answer, so the client reads about its purchases before
            // the reply to the line that ended them.
            settlePurchase(line);
            // The keep-alive.
            if (line == "*") {
                ready();
                return true;
            }
            // The version line the client sends when it shows its window again.
            if (isVersionLine(line)) {
                ready();
                return true;
            }
            int32_t column = 0, row = 0;
            if (!parseMoveLine(line, &column, &row)) {
                std::vector<uint8_t> answer;
                // The first responder to take the line ends the chain, so the order decides who
                // gets a line that two of them know. A part that is switched off is skipped. A
                // taken line may leave the answer empty; the client then gets only the 'B'.
                const bool taken = (sheets && sheets->answer(line, &answer)) ||
                                   (scenario && scenario->answer(line, &answer)) ||
                                   (items && items->answer(line, &answer)) || commandLine.answer(line, &answer);
                if (taken) {
                    if (!answer.empty()) sendFrame(answer);
                } else {
                    // The last resort for a line nobody took; unlike the responders, it can answer
                    // with several frames.
                    for (const auto& frame : commands.answer(line)) sendFrame(frame);
                }
                ready();
                return true;
            }
            const MapWorld::Step step = world.stepToward(column, row);
            // Moved covers a blow or a greeting as well as a step, and the frame shows whichever
            // it was. Stayed sends nothing here, just the 'B' below.
            if (step == MapWorld::Step::Moved) sendFrame(world.nextFrame());
            if (step == MapWorld::Step::Blocked) sendFrame(echoedText("There is a wall there."));
            ready();
            return true;
        };
        answerLines(answerLine, between);
    }

    // The creator's exchange, from the client's first byte until it accepts,
    // quits or leaves.
    void playCreator(uint16_t closingValue, uint32_t seed) {
        CreatorResponder creator(closingValue, seed);
        // How much of the buffer the creator has been given. It starts at 0, so bytes that came in
        // during earlier steps are handed over too, and the first call may bring none.
        size_t taken = 0;
        for (;;) {
            const auto& received = link_.received();
            std::vector<uint8_t> answer;
            std::vector<std::string> report;
            creator.take(received.data() + taken, received.size() - taken, &answer, &report);
            taken = received.size();
            for (const std::string& line : report) std::printf("%s\n", line.c_str());
            // Flushed each time, so the report shows up at once even when the output goes to a
            // file or a pipe.
            if (!report.empty()) std::fflush(stdout);
            // Sent as it is, without `sendFrame`, and before the test for the end, so that the
            // creator's last answer still reaches the client.
            if (!answer.empty()) link_.send(answer);
            if (creator.finished() || !link_.receiveMore()) return;
        }
    }

    static std::vector<uint8_t> echoedText(std::string_view line) {
        std::vector<uint8_t> payload;
        putTextLine(payload, line);
        return payload;
    }

    ScriptLink& link_;
    size_t textSearchFrom_ = 0;
};

}  // namespace

// Stops at the first bad line. *steps may then hold the steps read before it, so it is of use only
// when this returns true; *error is written only on failure.
bool parseScript(std::string_view text, std::vector<ScriptStep>* steps, std::string* error) {
    steps->clear();
    struct OpenRepeat {
        ScriptStep step;
        size_t lineNumber;
    };
    // The repeats not yet ended, outermost first. Each keeps its line number for the message when
    // its end is missing.
    std::vector<OpenRepeat> open;
    const auto fail = [error](size_t lineNumber, const std::string& problem) {
        *error = "line " + std::to_string(lineNumber) + ": " + problem;
        return false;
    };
    // The list the next step belongs to. Asked for afresh each time, since the reference is good
    // only until a repeat is opened or ended.
    const auto innermost = [&]() -> std::vector<ScriptStep>& { return open.empty() ? *steps : open.back().step.body; };

    size_t lineNumber = 0;
    std::string lastStep;  // the echo or the world, which only end when the client does
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Accepts files with carriage returns. Other trailing blanks stay and count as part of the
        // argument.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        // Only the first blank separates, so further ones belong to the argument: a text can begin
        // with a space.
        const size_t blank = line.find(' ');
        const std::string_view command = line.substr(0, blank);
        const std::string_view argument = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        // Tested before the line is read as a step, so even an `end` is refused here, while empty
        // lines and comments may still follow.
        if (!lastStep.empty()) return fail(lineNumber, "nothing may follow " + lastStep);
        if (command == "end") {
            if (!argument.empty()) return fail(lineNumber, "end takes nothing");
            if (open.empty()) return fail(lineNumber, "end without repeat");
            // Taken off the stack before `innermost()` is asked, so that the finished repeat lands
            // in the one around it, or in *steps when there is none, and not in itself.
            ScriptStep repeat = std::move(open.back().step);
            open.pop_back();
            innermost().push_back(std::move(repeat));
            continue;
        }
        ScriptStep step;
        const std::string problem = parseLine(command, argument, &step);
        if (!problem.empty()) return fail(lineNumber, problem);
        if (step.kind == ScriptStep::Kind::Echo || step.kind == ScriptStep::Kind::MapWorld ||
            step.kind == ScriptStep::Kind::Creator) {
            // These steps run until the client is done, so a second pass would find nobody to talk
            // to.
            if (!open.empty()) return fail(lineNumber, std::string(command) + " can't be repeated");
            lastStep = command;
        }
        if (step.kind == ScriptStep::Kind::Repeat) {
            // This also bounds how deeply `Player::play` calls itself.
            if (open.size() == kMaxRepeatDepth)
                return fail(lineNumber, "repeats nested more than " + std::to_string(kMaxRepeatDepth) + " deep");
            // Held back until its `end`; only then does it join the list around it.
            open.push_back({std::move(step), lineNumber});
        } else {
            innermost().push_back(std::move(step));
        }
    }
    // With several left open, the message names the innermost one.
    if (!open.empty()) return fail(open.back().lineNumber, "repeat without end");
    return true;
}

bool playScript(const std::vector<ScriptStep>& steps, ScriptLink& link) { return Player(link).play(steps); }

// Null brings the system clock back.
void setSeedClock(SeedClock clock) { g_SeedClock = clock ? clock : systemClockNanoseconds; }

// The upper half is mixed into the lower by exclusive or: 0x0000000500000003 gives 5 ^ 3 = 6.
uint32_t seedFromClock(uint64_t nanoseconds) {
    // Folded, so that the seconds count as well as the nanoseconds.
    return uint32_t(nanoseconds ^ (nanoseconds >> 32));
}

}  // namespace test_server
