/*
 * Fills and edits the one global macro store: default macros and the default group are scanned
 * from archive text items, and discipline entries become "form" or "xform" macros. A record's
 * discid ties it to its discipline, and groups refer to macros by number, so a change to a macro
 * looks up the slots of the shown group that hold it and updates the palette if one is registered.
 * For a new discipline list the order is clearKnownDisciplines, addDisciplineMacro for each entry,
 * then syncDisciplineMacros, because the sync compares the new set with the one it saved last
 * time.
 */
#include "game/core/macro_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/core/character_files.h"
#include "toolkit/gw_port.h"
#include "toolkit/resource_file.h"

// Helpers such as shownGroup read this object even when a HalvCharacter method calls them, so
// those methods only work properly on this instance: a second one would mix its own groups with
// this one's palette.
HalvCharacter g_MacroStore;

namespace {

// Keeps two number ranges apart in the single discid word: plain discipline 5 has key 5, advanced
// discipline 5 has key 261.
constexpr uint32_t kAdvancedKey = 256;
// Two bits for each of 128 disciplines fill the 32-byte sets exactly, so a larger number must not
// reach setDisciplineBit or knownIn.
constexpr uint32_t kKnownDisciplines = 128;
constexpr uint32_t kFirstSystemMacro = 1000;
constexpr int32_t kSystemMacros = 27;
constexpr uint16_t kDefaultGroup = 2001;
constexpr uint32_t kDisciplinePictureBase = 2598;
// An item's text is used up to this many bytes.
constexpr size_t kItemTextLimit = 4095;

// Discipline flags of the server's list and of its records.
constexpr int32_t kFlagReturn = 0x01;
constexpr int32_t kFlagPath = 0x04;
constexpr int32_t kFlagTarget = 0x08;
constexpr int32_t kFlagReturnToo = 0x40;

// Copies text into a zero-terminated field, cut to fit and without control
// bytes, which would break the line-based files.
void copyName(char* field, size_t capacity, std::string_view text) {
    size_t used = 0;
    for (const char c : text) {
        if (c == 0) break;
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) continue;
        // The last byte is held back for the zero, so a 64-byte field takes at most 63 characters.
        if (used + 1 >= capacity) break;
        field[used++] = c;
    }
    // Clears the whole rest of the field, not just one byte, so nothing of a longer earlier name
    // stays behind the new one.
    std::memset(field + used, 0, capacity - used);
}

bool inMacroRange(int32_t macro) { return macro >= 0 && macro < HalvCharacter::kMacros; }

ServerTables* tables() { return g_MacroStore.context.game ? &g_MacroStore.context.game->tables : nullptr; }
uint32_t currentRound() { return g_MacroStore.context.game ? g_MacroStore.context.game->currentRound : 0; }

// The group the palette shows (the store's current one without a palette).
int32_t shownGroup() {
    // A number outside the 30 groups becomes -1, which callers must test before they index groups
    // with it.
    const int32_t group = g_MacroStore.palette ? g_MacroStore.palette->shownGroup() : g_MacroStore.currentGroup;
    return group >= 0 && group < HalvCharacter::kGroups ? group : -1;
}

// Runs the action on each slot of the shown group that holds the macro. The same macro may sit in
// several slots, so the scan doesn't stop at the first hit.
template <typename Action>
void forShownSlotsHolding(int32_t macro, Action action) {
    const int32_t group = shownGroup();
    if (group < 0) return;
    const MacroGroup& shown = g_MacroStore.groups[size_t(group)];
    for (int32_t slot = 0; slot < MacroGroup::kSlots; ++slot)
        if (shown.macroIndex[size_t(slot)] == macro) action(slot);
}

// Changes only the buttons. The group's slots keep the macro number, which is how
// restoreShownSlots finds the same buttons again.
void greyOutShownSlots(int32_t macro) {
    if (MacroPaletteView* palette = g_MacroStore.palette)
        forShownSlotsHolding(macro, [palette](int32_t slot) { palette->clearSlot(slot); });
}

void restoreShownSlots(int32_t macro) {
    if (MacroPaletteView* palette = g_MacroStore.palette)
        forShownSlotsHolding(macro, [palette](int32_t slot) { palette->restoreSlot(slot); });
}

// A named macro of that discipline key (a free record's fields are stale).
bool holdsKey(const MacroRecord& record, uint32_t key) { return record.name[0] != 0 && record.discid == key; }

bool macroWithKey(uint32_t key) {
    return std::any_of(g_MacroStore.macros.begin(), g_MacroStore.macros.end(),
                       [key](const MacroRecord& record) { return holdsKey(record, key); });
}

// Four disciplines share a byte, two bits each. For n = 5 and bit 1 that is byte 1, shift 2 * 1 +
// 1 = 3, so 0x08 is set there.
void setDisciplineBit(std::array<uint8_t, 32>& set, uint32_t n, uint32_t bit) {
    set[n / 4] = uint8_t(set[n / 4] | (1u << (2 * (n % 4) + bit)));
}

// Tests the lower bit of the pair only: n = 5 reads bit 2 of byte 1.
bool knownIn(const std::array<uint8_t, 32>& set, uint32_t n) { return (set[n / 4] >> (2 * (n % 4))) & 1; }

void askToGroup(const char* format, std::string_view name, int32_t macro) {
    char text[160];
    // The name goes through a std::string because %s needs a terminating zero, which a string_view
    // doesn't promise.
    std::snprintf(text, sizeof text, format, std::string(name).c_str());
    if (g_MacroStore.context.askAdvisor) g_MacroStore.context.askAdvisor(text, macro);
}

// The item's text, zero-terminated, at most kItemTextLimit bytes of it;
// empty when the archive, section or item is missing.
std::vector<char> itemText(GwResourceFile* archive, uint16_t id) {
    if (!archive || !archive->IsOpen()) return {};
    const int32_t section = archive->FindSection("MACR");
    if (section < 0) return {};
    const uint32_t size = archive->ItemSizeByTag(id, "MACR");
    if (size == 0) return {};
    // The extra zero byte ends the text for sscanf, since the item's own bytes need not contain
    // one.
    std::vector<char> text(size_t(size) + 1, 0);
    if (archive->ReadItem(id, text.data(), size, section) == 0) return {};
    if (text.size() > kItemTextLimit + 1) text.resize(kItemTextLimit + 1);
    // For a text that was cut this overwrites its last kept byte; for a shorter one it hits the
    // zero that is already there.
    text.back() = 0;
    return text;
}

}  // namespace

void HalvCharacter::reset() {
    for (MacroRecord& record : macros) {
        // The empty name is what frees the record. Command, key and the modifier words keep their
        // old values, so whoever takes a free record has to clear it first.
        record.name[0] = 0;
        record.editable = 0;
        record.disabled = 0;
        record.icon = 0;
        record.discid = 0;
    }
    headerBytes[9] = 0;
    headerBytes[10] = 1;
    headerBytes[12] = 17;
    headerBytes[13] = 1;
    headerBytes[14] = 1;
    armedMacro = -1;
}

int32_t HalvCharacter::firstFreeMacro() const {
    for (int32_t i = 0; i < kMacros; ++i)
        if (macros[size_t(i)].name[0] == 0) return i;
    return -1;
}

int32_t HalvCharacter::findMacro(const char* name) const {
    if (!name) return -1;
    // The comparison covers at most the 64 bytes of the field and is case-sensitive. An empty name
    // equals the name of a free record and so finds the first of those.
    for (int32_t i = 0; i < kMacros; ++i)
        if (std::strncmp(macros[size_t(i)].name, name, sizeof macros[0].name) == 0) return i;
    return -1;
}

void HalvCharacter::removeMacroFromGroups(int32_t macro) {
    if (!inMacroRange(macro)) return;
    // Must come before the loop: the buttons are found through the slots that still hold the
    // macro.
    greyOutShownSlots(macro);
    for (MacroGroup& group : groups) {
        for (int32_t slot = 0; slot < MacroGroup::kSlots; ++slot) {
            if (group.macroIndex[size_t(slot)] != macro) continue;
            group.macroIndex[size_t(slot)] = -1;
            group.macroPic[size_t(slot)] = MacroGroup::kEmptyPicture;
        }
    }
    const int32_t shown = shownGroup();
    if (palette && shown >= 0) palette->showGroup(groups[size_t(shown)]);
}

void HalvCharacter::clearSelectedMacro() {
    selectedMacro = -1;
    if (!palette) return;
    // The caller's drawing goes on in its own port.
    PortScope scope;
    palette->releaseButtons();
}

void HalvCharacter::nextGroup() {
    if (groupCount < 1) return;
    // The palette's group is the starting point when there is a palette, as it can differ from
    // currentGroup; afterwards both are the same.
    const int32_t from = palette ? palette->shownGroup() : currentGroup;
    int32_t group = from + 1;
    // With 3 groups, 2 steps to 3 and wraps to 0. A start outside the groups in use, such as 7,
    // also ends at 0.
    if (group >= groupCount || group < 0) group = 0;
    currentGroup = int16_t(group);
    if (!palette) return;
    palette->setShownGroup(group);
    palette->showGroup(groups[size_t(group)]);
    palette->chooseGroupEntry(group);
}

void HalvCharacter::prevGroup() {
    if (groupCount < 1) return;
    const int32_t from = palette ? palette->shownGroup() : currentGroup;
    int32_t group = from - 1;
    // With 3 groups, 0 steps to -1 and wraps to 2; a start of 7 gives 6 and ends at 2 as well.
    if (group < 0 || group >= groupCount) group = groupCount - 1;
    currentGroup = int16_t(group);
    if (!palette) return;
    palette->setShownGroup(group);
    palette->releaseButtons();
    palette->showGroup(groups[size_t(group)]);
    palette->chooseGroupEntry(group);
}

void HalvCharacter::deleteGroup(int32_t k) {
    if (groupCount < 2 || k < 0 || k >= groupCount) return;
    // Moves the later groups down in ascending order, so none is overwritten before it is copied.
    // With 4 groups and k = 1, groups 2 and 3 become 1 and 2, and number 3 is then emptied.
    for (int32_t g = k; g + 1 < groupCount; ++g) groups[size_t(g)] = groups[size_t(g + 1)];
    // The group that fell off the end is written nowhere and read back as
    // nothing.
    groups[size_t(groupCount - 1)] = MacroGroup{};
    --groupCount;
    // When the last group is current and one is removed, the number would point past the end: with
    // 4 groups and current 3, the count becomes 3 and current becomes 2.
    if (currentGroup >= groupCount) currentGroup = int16_t(groupCount - 1);
    if (currentGroup < 0) currentGroup = 0;
}

void resetMacroStore() {
    // The fresh value also drops the palette pointer and the context's callbacks, so they have to
    // be registered again afterwards.
    g_MacroStore = HalvCharacter{};
    g_MacroStore.reset();
    resetCharacterFilesState();
}

void loadDefaultMacro(MacroRecord& record, GwResourceFile* archive, uint16_t id) {
    const std::vector<char> text = itemText(archive, id);
    if (text.empty()) return;
    char name[64] = {};
    char command[81] = {};
    char key = 0;
    int values[7] = {};
    // The widths leave room for the zero: 63 characters in 64 bytes, 80 in 81. The count of fields
    // decides what is taken over; an item that ends early leaves the remaining words of the record
    // alone, and a failed scan gives a count of 0 or less, which passes none of the tests below.
    const int fields = std::sscanf(text.data(), "%63s %80s %c %d %d %d %d %d %d %d", name, command, &key, &values[0],
                                   &values[1], &values[2], &values[3], &values[4], &values[5], &values[6]);
    // Copies the whole zero-filled buffer, so a longer old name leaves no remains.
    if (fields >= 1) std::memcpy(record.name, name, sizeof name);
    if (fields >= 2) std::memcpy(record.command, command, sizeof command);
    if (fields >= 3) {
        // The item gives a function key as its byte; any other byte the
        // files could not keep is no key.
        std::memset(record.key, 0, sizeof record.key);
        if ((key >= 1 && key <= 12) || isMacroKeyCharacter(uint8_t(key))) record.key[0] = key;
    }
    // This is the order of the numbers in the item, which differs from the order of the fields in
    // MacroRecord: disabled and editable are not read from it.
    uint32_t* targets[7] = {&record.ctrl,   &record.alt,  &record.shift, &record.ret,
                            &record.target, &record.path, &record.icon};
    // Three fields come before the numbers, so number i was scanned only if i + 3 < fields. With 5
    // fields, just ctrl and alt are set.
    for (int i = 0; i < 7 && i + 3 < fields; ++i) *targets[i] = uint32_t(values[i]);
    record.discid = 0;
    record.editable = 0;
    record.disabled = 0;
    // Blanks can't be in a scanned word: the item writes them as '^'.
    for (char* field : {record.name, record.command})
        for (char* c = field; *c; ++c)
            if (*c == '^') *c = ' ';
}

void loadDefaultMacroGroup(MacroGroup& group, GwResourceFile* archive, uint16_t id) {
    const std::vector<char> slots = itemText(archive, id);
    if (!slots.empty()) {
        char label[32] = {};
        int index[12] = {};
        const int fields = std::sscanf(slots.data(), "%31s %d %d %d %d %d %d %d %d %d %d %d %d", label, &index[0],
                                       &index[1], &index[2], &index[3], &index[4], &index[5], &index[6], &index[7],
                                       &index[8], &index[9], &index[10], &index[11]);
        if (fields >= 1) std::memcpy(group.label, label, sizeof label);
        // The label is the first field, so 13 fields mean twelve slots. A number outside 0..599,
        // such as 600, becomes an empty slot, so later code can index macros with what it finds.
        for (int i = 0; i + 1 < fields; ++i) group.macroIndex[size_t(i)] = inMacroRange(index[i]) ? index[i] : -1;
    }
    // The pictures are a separate item numbered one higher, and either item can be absent without
    // affecting what the other one sets.
    const std::vector<char> pictures = itemText(archive, uint16_t(id + 1));
    if (!pictures.empty()) {
        int picture[12] = {};
        const int fields = std::sscanf(pictures.data(), "%d %d %d %d %d %d %d %d %d %d %d %d", &picture[0], &picture[1],
                                       &picture[2], &picture[3], &picture[4], &picture[5], &picture[6], &picture[7],
                                       &picture[8], &picture[9], &picture[10], &picture[11]);
        for (int i = 0; i < fields; ++i) group.macroPic[size_t(i)] = picture[i];
    }
}

void loadSystemMacros() {
    HalvCharacter& store = g_MacroStore;
    GwResourceFile archive(store.context.archiveName.c_str());
    for (int32_t i = 0; i < kSystemMacros; ++i)
        loadDefaultMacro(store.macros[size_t(i)], &archive, uint16_t(kFirstSystemMacro + uint32_t(i)));
    // The system macros are loaded as not editable; records 27 to 599 are opened for the player
    // even while they are free.
    for (int32_t i = kSystemMacros; i < HalvCharacter::kMacros; ++i) store.macros[size_t(i)].editable = 1;
    store.macroCount = int16_t(kSystemMacros);
    store.selectedMacro = 1;
    loadDefaultMacroGroup(store.groups[0], &archive, kDefaultGroup);
    store.groupCount = 1;
    store.macroCount = int16_t(HalvCharacter::kMacros);
}

// Leaving out the bytes below 0x20 keeps 1 to 12 unambiguous as function keys.
bool isMacroKeyCharacter(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// Accepts "a", "abc" and a lone "F", but not "F5". The bytes behind the key must be zero, so "a",
// 0, "b" fails, and so do four printable characters, as the length stops at 3. A first byte of 13
// to 31 gives length 0 and fails too.
bool isCanonicalMacroKey(const char (&key)[4]) {
    const auto first = uint8_t(key[0]);
    // No key or a function key is the byte alone.
    size_t length = first <= 12 ? 1 : 0;
    if (first > 12)
        while (length < 3 && isMacroKeyCharacter(uint8_t(key[length]))) ++length;
    if (length == 0) return false;
    for (size_t i = length; i < sizeof key; ++i)
        if (key[i] != 0) return false;
    // Two or more characters after an F would read back as a function key.
    return !(length >= 2 && (first == 'F' || first == 'f'));
}

bool isClientMacroCommand(const char* command) { return command && command[0] == '~'; }

bool runClientMacroCommand(const char* command) {
    if (!isClientMacroCommand(command)) return false;
    // Reading the second byte is allowed because the first is '~': at worst it is the terminating
    // zero.
    if (command[1] == 'a' && g_MacroStore.context.openStatsWindow) g_MacroStore.context.openStatsWindow();
    // True even for an unknown letter or without a window callback, since the command still
    // belongs to the client.
    return true;
}

void copyMacroRecord(MacroRecord& to, const MacroRecord& from) {
    to = from;
    // The source may fill its text fields to the last byte; the forced zeros let string functions
    // stop inside the copy.
    to.name[sizeof to.name - 1] = 0;
    to.command[sizeof to.command - 1] = 0;
    // Only the key's character is kept.
    std::fill(std::begin(to.key) + 1, std::end(to.key), char(0));
}

void clearMacroRecord(MacroRecord& record) { record = MacroRecord{}; }

void clearKnownDisciplines() { g_MacroStore.knownDisciplines.fill(0); }

void addDisciplineMacro(std::string_view name, int32_t second, int32_t disciplineFlags, int32_t disciplineId) {
    // Numbers from 256 up belong to the advanced disciplines' macros.
    if (disciplineId < 0 || disciplineId >= int32_t(kAdvancedKey)) return;
    HalvCharacter& store = g_MacroStore;
    const auto n = uint32_t(disciplineId);
    // Numbers 128 to 255 can still get a macro below, but have no place in the set, so
    // syncDisciplineMacros doesn't disable their macros.
    if (n < kKnownDisciplines) {
        setDisciplineBit(store.knownDisciplines, n, 0);
        if (second == 0) setDisciplineBit(store.knownDisciplines, n, 1);
    }
    // Key 0 is every macro without a discipline: such a discipline gets none.
    if (n == 0) return;
    // An entry that comes again with a later list only gives its macro back. What the player
    // changed in it stays, and no second one is made.
    if (macroWithKey(n)) {
        enableDisciplineMacro(n);
        return;
    }
    const int32_t free = store.firstFreeMacro();
    if (free < 0) return;
    MacroRecord& record = store.macros[size_t(free)];
    clearMacroRecord(record);
    copyName(record.name, sizeof record.name, name);
    // A name made up of control bytes ends up empty, which leaves the record free.
    if (record.name[0] == 0) return;
    const std::string formed = std::string("form ") + record.name;
    std::snprintf(record.command, sizeof record.command, "%s", formed.c_str());
    // Two picture numbers per discipline: n = 3 gives 2598 + 6 = 2604.
    record.icon = kDisciplinePictureBase + 2 * n;
    record.editable = 1;
    record.discid = n;
    if (disciplineFlags & kFlagPath) record.path = 1;
    if (disciplineFlags & (kFlagReturn | kFlagReturnToo))
        record.ret = 1;
    else if (!(disciplineFlags & (kFlagPath | kFlagTarget)))
        record.target = 1;
    // Asked last, because a yes may lead straight to addMacroToGroup, which reads the record's
    // name, discid and icon.
    askToGroup("You have gained the ability to form %s. Shall I add it to a group?", record.name, free);
}

void addAdvancedDisciplineMacro(uint32_t disciplineId) {
    ServerTables* table = tables();
    if (!table || disciplineId == 0) return;
    const AdvancedDiscipline* pair = table->findAdvancedDiscipline(disciplineId);
    const DisciplineRecord* discipline = table->findDiscipline(disciplineId);
    if (!pair || !discipline) return;
    // The sum can wrap: 0xFFFFFF00 + 256 is 0, and a small result would be taken for a plain
    // discipline or none.
    const uint32_t key = kAdvancedKey + disciplineId;
    // Numbers that don't fit the key word name no advanced discipline.
    if (key < kAdvancedKey) return;
    HalvCharacter& store = g_MacroStore;
    const bool available = pair->availableRound <= currentRound();
    int32_t macro = -1;
    for (int32_t i = 0; i < HalvCharacter::kMacros && macro < 0; ++i)
        if (holdsKey(store.macros[size_t(i)], key)) macro = i;
    // A macro that exists is refreshed in place: it keeps its number, so groups still point to it,
    // and its key binding. Only a new one leads to the advisor's question.
    const bool created = macro < 0;
    if (created) {
        macro = store.firstFreeMacro();
        if (macro < 0) return;
        clearMacroRecord(store.macros[size_t(macro)]);
    }
    MacroRecord& record = store.macros[size_t(macro)];
    copyName(record.name, sizeof record.name, discipline->nameText());
    if (record.name[0] == 0) std::snprintf(record.name, sizeof record.name, "Discipline %u", disciplineId);
    std::snprintf(record.command, sizeof record.command, "xform %1u", disciplineId);
    record.icon = discipline->picture;
    record.discid = key;
    record.editable = 1;
    // Name and discid have to be set by now, because both calls find the record by them. They also
    // update the buttons if the macro is in the shown group.
    if (available) {
        enableDisciplineMacro(key);
        record.disabled = 0;
    } else {
        disableDisciplineMacro(key);
        record.disabled = 1;
    }
    const uint32_t flags = discipline->flags;
    // Flags are only switched on, so a refreshed macro keeps those it already had. Flags 0x01 set
    // ret; flags 0x09 set target and leave ret as it was.
    if (flags & kFlagTarget) record.target = 1;
    if (flags & kFlagPath) record.path = 1;
    if ((flags & kFlagReturn) && !(flags & (kFlagPath | kFlagTarget))) record.ret = 1;
    if (created) askToGroup("You have gained the ability to use %s. Shall I add it to a group?", record.name, macro);
}

void syncDisciplineMacros() {
    HalvCharacter& store = g_MacroStore;
    // Only disciplines lost since the last sync are disabled here. Those still known need nothing,
    // as addDisciplineMacro enabled them when their entry arrived.
    for (uint32_t n = 0; n < kKnownDisciplines; ++n)
        if (knownIn(store.previousDisciplines, n) && !knownIn(store.knownDisciplines, n)) disableDisciplineMacro(n);
    store.previousDisciplines = store.knownDisciplines;
    const ServerTables* table = tables();
    for (const MacroRecord& record : store.macros) {
        if (record.name[0] == 0 || record.discid < kAdvancedKey) continue;
        uint32_t round = 0;
        // The round counts only when the lookup succeeds, so the result is tested first. Without
        // tables nothing is learned, and the advanced macros are disabled.
        const bool learned = table && table->advancedDisciplineRound(record.discid - kAdvancedKey, round);
        if (learned && round <= currentRound())
            enableDisciplineMacro(record.discid);
        else
            disableDisciplineMacro(record.discid);
    }
}

void disableDisciplineMacro(uint32_t key) {
    // Key 0 is every macro without a discipline.
    if (key == 0) return;
    HalvCharacter& store = g_MacroStore;
    for (int32_t i = 0; i < HalvCharacter::kMacros; ++i) {
        MacroRecord& record = store.macros[size_t(i)];
        if (!holdsKey(record, key)) continue;
        record.disabled = 1;
        greyOutShownSlots(i);
        return;
    }
}

void enableDisciplineMacro(uint32_t key) {
    // Without this, key 0 would match each named macro that has no discipline and enable it.
    if (key == 0) return;
    HalvCharacter& store = g_MacroStore;
    for (int32_t i = 0; i < HalvCharacter::kMacros; ++i) {
        MacroRecord& record = store.macros[size_t(i)];
        if (!holdsKey(record, key)) continue;
        record.disabled = 0;
        restoreShownSlots(i);
    }
}

void disableUnlistedAdvancedMacros() {
    HalvCharacter& store = g_MacroStore;
    const ServerTables* table = tables();
    for (int32_t i = 0; i < HalvCharacter::kMacros; ++i) {
        MacroRecord& record = store.macros[size_t(i)];
        if (record.name[0] == 0 || record.discid < kAdvancedKey) continue;
        // Only being in the table counts here, not the round, and nothing is enabled:
        // syncDisciplineMacros decides that. Without tables each advanced macro is disabled.
        if (table && table->hasAdvancedDiscipline(record.discid - kAdvancedKey)) continue;
        record.disabled = 1;
        greyOutShownSlots(i);
    }
}

void addMacroToGroup(int32_t macro) {
    HalvCharacter& store = g_MacroStore;
    if (!inMacroRange(macro) || store.macros[size_t(macro)].name[0] == 0) return;
    const MacroRecord& record = store.macros[size_t(macro)];
    // A count outside 0..30 must not lead the loops past the groups array.
    const int32_t count = std::clamp<int32_t>(store.groupCount, 0, HalvCharacter::kGroups);
    // An advanced discipline's macro goes into the groups once. The discid is compared, not the
    // macro number, so another record for the same discipline counts too.
    if (record.discid >= kAdvancedKey) {
        for (int32_t g = 0; g < count; ++g)
            for (const int32_t held : store.groups[size_t(g)].macroIndex)
                if (inMacroRange(held) && store.macros[size_t(held)].discid == record.discid) return;
    }
    for (int32_t g = 0; g < count; ++g) {
        MacroGroup& group = store.groups[size_t(g)];
        for (int32_t slot = 0; slot < MacroGroup::kSlots; ++slot) {
            // Only -1 is empty; 0 is the number of the first macro.
            if (group.macroIndex[size_t(slot)] != -1) continue;
            group.macroIndex[size_t(slot)] = macro;
            group.macroPic[size_t(slot)] = int32_t(record.icon);
            if (store.palette && g == shownGroup()) store.palette->showGroup(group);
            return;
        }
    }
    if (count >= HalvCharacter::kGroups) return;
    MacroGroup& group = store.groups[size_t(count)];
    group = MacroGroup{};
    // A fresh MacroGroup holds zeros, which would put macro 0 in all twelve slots, so they are
    // marked empty before the first is taken.
    group.macroIndex.fill(-1);
    group.macroPic.fill(MacroGroup::kEmptyPicture);
    group.macroIndex[0] = macro;
    group.macroPic[0] = int32_t(record.icon);
    // The label carries the zero-based group number: with one group present, the new one is "Group
    // 1".
    std::snprintf(group.label, sizeof group.label, "Group %d", count);
    if (store.palette) store.palette->addGroupEntry(group.label);
    store.groupCount = int16_t(count + 1);
    saveCharacterFiles();
}

void startDisciplineRecharge(const MacroRecord& record) {
    if (record.discid < kAdvancedKey) return;
    ServerTables* table = tables();
    if (!table) return;
    const uint32_t id = record.discid - kAdvancedKey;
    const DisciplineRecord* discipline = table->findDiscipline(id);
    AdvancedDiscipline* pair = table->findAdvancedDiscipline(id);
    if (!discipline || !pair || id == 0) return;
    const uint32_t round = currentRound();
    // The sum stops at the highest value instead of wrapping to a small round, which would make
    // the discipline available at once. Round 10 with a recharge of 5 gives 15. The macro itself
    // isn't disabled here; that happens when its round is next compared.
    pair->availableRound = round + std::min(discipline->rechargeRounds, UINT32_MAX - round);
}
