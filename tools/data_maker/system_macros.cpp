/*
 * Writes the built-in macros and the default button group as text items for the "MACR" section.
 * One constant table holds the macros, and a row's index ties the output together: it sets the
 * macro's item number, and the default group names the macro by it. addSystemMacros writes one
 * line per row, then builds the group's two lists in a single loop, so that a slot and its picture
 * keep the same position. Moving a row therefore means changing kDefaultSlots as well.
 */
#include "tools/data_maker/system_macros.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/data_maker/archive_writer.h"

namespace datamaker {

namespace {

// Name and command become fields of a line divided by blanks, so neither may contain one: "Drop
// All" would push the later fields along by one.
struct SystemMacro {
    const char* name;
    const char* command;
    int32_t functionKey;  // 1..8
    // A row sets at most one of ctrl, alt and shift, and no key and modifier pair occurs twice:
    // key 1 alone is Look, with ctrl Open, with alt Walk, with shift Greet.
    bool ctrl, alt, shift, ret, target, path;
    int32_t picture;
};

// Each macro its own odd picture, the even one after it its pressed form.
// The cursor a macro that waits on the line shows follows its picture:
// 2501 any hex, 2511/2513 a door, any other of these a path; a macro aimed
// at a creature is selected on the palette instead.
constexpr std::array<SystemMacro, kSystemMacroCount> kMacros = {{
    {"Look", "look", 1, false, false, false, false, false, false, 2501},
    {"Attack", "attack", 2, false, false, false, false, true, false, 2555},
    {"Get", "get", 3, false, false, false, false, false, false, 2547},
    {"Inventory", "inventory", 4, false, false, false, true, false, false, 2503},
    {"Stats", "~a", 5, false, false, false, true, false, false, 2505},
    {"Who", "who", 6, false, false, false, true, false, false, 2507},
    {"Rest", "rest", 7, false, false, false, true, false, false, 2509},
    {"Help", "help", 8, false, false, false, true, false, false, 2515},
    {"Open", "open", 1, true, false, false, false, false, false, 2511},
    {"Close", "close", 2, true, false, false, false, false, false, 2513},
    {"Search", "search", 3, true, false, false, true, false, false, 2517},
    {"Hide", "hide", 4, true, false, false, true, false, false, 2519},
    {"Throw", "throw", 5, true, false, false, false, false, false, 2549},
    {"Follow", "follow", 6, true, false, false, false, true, false, 2523},
    {"Pray", "pray", 7, true, false, false, true, false, false, 2525},
    {"Time", "time", 8, true, false, false, true, false, false, 2527},
    {"Walk", "walk", 1, false, true, false, false, false, true, 2551},
    {"Use", "use", 2, false, true, false, false, false, false, 2553},
    {"Give", "give", 3, false, true, false, false, true, false, 2529},
    {"Drop^All", "drop^all", 4, false, true, false, true, false, false, 2531},
    {"Score", "score", 5, false, true, false, true, false, false, 2533},
    {"Party", "party", 6, false, true, false, true, false, false, 2535},
    {"Map", "map", 7, false, true, false, true, false, false, 2537},
    {"Sleep", "sleep", 8, false, true, false, true, false, false, 2539},
    {"Greet", "say^Well^met!", 1, false, false, true, true, false, false, 2541},
    {"Wave", "emote^waves", 2, false, false, true, true, false, false, 2543},
    {"Bow", "emote^bows", 3, false, false, true, true, false, false, 2545},
}};

// The default group: the twelve macros a new player reaches for first.
constexpr std::array<int32_t, 12> kDefaultSlots = {0, 1, 2, 3, 4, 8, 9, 10, 16, 17, 18, 24};

// The item holds the characters alone, without a terminating zero.
std::vector<uint8_t> textItem(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

void addSystemMacros(ArchiveWriter& pictures8) {
    for (int32_t i = 0; i < kSystemMacroCount; ++i) {
        const SystemMacro& macro = kMacros[size_t(i)];
        char line[160];
        // The key goes out as a raw byte, not a digit. It must not be 0, since textItem receives
        // the buffer as a C string and would stop there; bytes 9 to 13 would be white space
        // between the fields.
        std::snprintf(line, sizeof line, "%s %s %c %d %d %d %d %d %d %d", macro.name, macro.command,
                      char(macro.functionKey), int(macro.ctrl), int(macro.alt), int(macro.shift), int(macro.ret),
                      int(macro.target), int(macro.path), int(macro.picture));
        pictures8.AddItem("MACR", uint16_t(kFirstSystemMacro + i), textItem(line));
    }
    // Ends as "Basics 0 1 2 3 4 8 9 10 16 17 18 24".
    std::string slots = "Basics";
    std::string pictures;
    for (const int32_t macro : kDefaultSlots) {
        slots += " " + std::to_string(macro);
        // The label leads the slots, but this list starts with a number, so the first entry gets
        // no blank: "2501 2555 2547" and so on.
        pictures += (pictures.empty() ? "" : " ") + std::to_string(kMacros[size_t(macro)].picture);
    }
    pictures8.AddItem("MACR", kDefaultMacroGroup, textItem(slots));
    pictures8.AddItem("MACR", kDefaultMacroGroup + 1, textItem(pictures));
}

}  // namespace datamaker
