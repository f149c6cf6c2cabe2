/*
 * Builds a window from a character record and keeps what it shows in step with that record. Layout
 * tables place the value fields and hover areas on a board; the fields copy their numbers out of
 * the record's flag bytes in readValue and draw from those copies, so a changed record needs
 * refreshCharacterSheets before the screen follows. Hovering paints a label over the name line and
 * leaving paints the line back. The record's shell slots decide whether a window may open, and
 * closing clears them before the shell is freed, because the close button is still running inside
 * it.
 */
#include "game/character/stats_panels.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "game/core/game_state.h"
#include "game/core/character_record.h"
#include "graphics/clipping.h"
#include "graphics/ports.h"
#include "toolkit/button.h"
#include "toolkit/callbacks.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/helpers.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

// The colour the fields and the name line are cleared to.
constexpr int32_t kFieldColour = 65;
constexpr uint16_t kStatsBackground = 4001;
constexpr uint16_t kSkillsBackground = 5001;
constexpr uint16_t kCloseButton = 3001;
constexpr int32_t kBackgroundBand = 160;
constexpr uint16_t kBundle = 1005;
constexpr uint16_t kToken = 2002;
// The constructor loads these by position into `tallies`, and tallyPicture searches this list to
// find the same position again. A new picture therefore needs the array in the header to grow with
// it.
constexpr std::array<uint16_t, 6> kTallyPictures = {1001, 1002, 1003, 1004, 1005, kToken};

// Skills 10 to 28, by index.
constexpr std::array<const char*, 19> kSkillNames = {
    "Two Handed",     "Shortsword", "Staff",     "Thrown", "Mace",      "Bow",        "Axe",
    "Martial Artist", "Thievery",   "Defensive", "Dagger", "Mentalist", "Streetwise", "Longsword",
    "Pole Arm",       "Climbing",   "Healer",    "Mining", "Brewing"};
// Subtracted from a skill index to reach its place in kSkillNames, so the names must stay in index
// order without gaps.
constexpr int32_t kFirstSkill = 10;

using TitleTable = std::array<const char*, 30>;
// clang-format off
constexpr TitleTable kWeaponTitles = {
    "Unskilled", "Clumsy", "Familiar", "Student", "Practiced", "Dedicated", "Skilled", "Experienced",
    "Proficient", "Astute", "Expert", "Prodigy", "Brilliant", "Incredible", "Astounding", "Master",
    "High Master", "Grand Master", "Warrior", "High Warrior", "Specialist", "Beholder of the Art",
    "Initiate of Stance", "Student of Stance", "Master of Stance", "Initiate of Form", "Student of Form",
    "Master of Form", "Initiate of Style", "Student of Style"};
// The title tables share one fixed length of 30, so a list with too few entries would still
// compile and end in null pointers, which skillTitleText would show as plain numbers.
constexpr TitleTable kMartialArtsTitles = {
    "Unskilled", "Initiate", "White Belt", "Yellow Belt", "Green Belt", "Blue Belt", "Red Belt",
    "Brown Belt", "2nd Degree Brown", "3rd Degree Brown", "Black Belt", "2nd Degree Black",
    "3rd Degree Black", "4th Degree Black", "5th Degree Black", "6th Degree Black", "7th Degree Black",
    "8th Degree Black", "Student Master", "Master", "Grand Master", "Beholder of the Art",
    "Seeker of the Sash", "Bronze Sash", "2nd Degree Bronze", "3rd Degree Bronze", "4th Degree Bronze",
    "5th Degree Bronze", "6th Degree Bronze", "7th Degree Bronze"};
// The last title is repeated from value 21 to 29 to fill the table, so those values read the same
// in title mode and differ only in the tally.
constexpr TitleTable kBrewingTitles = {
    "Unskilled", "Trainee", "Observer", "Beginner", "Student", "Assistant", "Attendant",
    "Freshman Brewer", "Sophomoric Brewer", "Junior Brewer", "Senior Brewer", "Skilled Brewer",
    "Advanced Brewer", "Master Brewer", "Basic Instructor", "Instructor", "Advanced Instructor",
    "Master Instructor", "Basic Alchemist", "Alchemist", "Advanced Alchemist", "Master Alchemist",
    "Master Alchemist", "Master Alchemist", "Master Alchemist", "Master Alchemist", "Master Alchemist",
    "Master Alchemist", "Master Alchemist", "Master Alchemist"};
constexpr TitleTable kThieveryTitles = {
    "Unskilled", "Humorous", "Amusing", "Drunkard", "Clumsy", "Pickpocket", "Thief", "Dextrous", "Adept",
    "Agile", "Swift", "Expert", "Shadow Seeker", "Dark Striker", "Shadow Thief", "Master Thief",
    "Shadow Knight", "Shadow Mage", "Shadow Lord", "Shadow Finder", "Grand Master Thief",
    "Beholder of the Art", "Seeker of Knowledge", "Acquirer of Wealth", "Dark Initiate",
    "2nd Level Dark Initiate", "3rd Level Dark Initiate", "4th Level Dark Initiate", "Dark Student",
    "2nd Level Dark Student"};
constexpr TitleTable kMentalistTitles = {
    "Unskilled", "Beginner", "Trainee", "Jester", "Student", "Mentalist", "Forger of Fire",
    "Defender from Ice", "Forger of Ice", "Controller of Fire", "Concealer of Paths", "Maker of Paths",
    "Enchanter", "Controller of Ice", "Worker of Force", "Defier of Gravity", "Master of Earth",
    "Defier of Vision", "Wizard", "Master of Dimensions", "Master of Time", "Master Mentalist",
    "Beholder of the Art", "Initiate of the Elements", "Student of the Elements",
    "Initiate of Elemental Fire", "Inititate of Elemental Water", "Initiate of Elemental Earth",
    "Initiate of Elemental Air", "Student of Elemental Fire"};
constexpr TitleTable kHealerTitles = {
    "Unskilled", "Mender of Wounds", "Paramedic", "Inflictor of Wounds", "Student", "Curer of Poison",
    "Restorer of Vision", "Healer", "Healer of Wounds", "Taker of the Conscious", "Revealer of Paths",
    "Inflictor of Poison", "Former of Lightning", "Protector of the Mind", "Protector of the Conscious",
    "Healer of Ways", "Shaker of Worlds", "Stealer of the Mind", "Controller of the Conscious",
    "Controller of Life", "Controller of Health", "Master Healer", "Beholder of the Art",
    "Initiate of the Mind", "2nd Level Mind Initiate", "3rd Level Mind Initiate",
    "4th Level Mind Initiate", "Student of the Mind", "2nd Level Mind Student", "3rd Level Mind Student"};
// clang-format on

constexpr std::array<const char*, 7> kAgeWords = {
    " an extremely young", " a very young", " a young", " a middle aged", " an old", " a very old", " an ancient"};

// nameLineText walks these in order, so the order here is the order of the words on the line. Each
// word carries its own trailing blank.
constexpr std::array<std::pair<uint32_t, const char*>, 8> kClassWords = {{{1, "Fighter "},
                                                                          {2, "Mentalist "},
                                                                          {4, "Martial Artist "},
                                                                          {8, "Healer "},
                                                                          {16, "Thief "},
                                                                          {32, "Paladin "},
                                                                          {64, "Barbarian "},
                                                                          {128, "Ninja "}}};

// Where one stat goes on the board and which flag bytes feed it. The name is kept by the widgets
// as a bare pointer, so it has to be a string that lives as long as they do, as a literal does.
struct StatPlace {
    const char* name;
    int16_t fieldX, fieldY, pictureX, pictureY;
    uint16_t toolTip;
    int32_t valueIndex, baseIndex;
};
// In these rows the base byte lies 50 past the value byte, and the field stands 104 right of and
// 24 below its picture. With pictures 93 wide, a field begins beyond the hover area: for Strength
// that area ends at 231 + 93 = 324 and the field starts at 335.
constexpr std::array<StatPlace, 9> kStatPlaces = {{
    {"Strength", 335, 140, 231, 116, 1061, 0, 50},
    {"Intelligence", 146, 248, 42, 224, 1062, 1, 51},
    {"Wisdom", 335, 248, 231, 224, 1063, 2, 52},
    {"Agility", 335, 356, 231, 332, 1080, 3, 53},
    {"Constitution", 146, 356, 42, 332, 1065, 4, 54},
    {"Willpower", 146, 140, 42, 116, 1064, 5, 55},
    {"Charisma", 524, 140, 420, 116, 1066, 6, 56},
    {"Luck", 524, 248, 420, 224, 1069, 7, 57},
    {"Attacks", 524, 356, 420, 332, 1081, 48, 98},
}};

// As StatPlace, but the byte read (`valueIndex`) and the skill named on hover (`pictureSkill`) are
// separate, since they differ for Brewing (27 and 22) and Healer (21 and 26). `zeroForClasses` is
// a mask of class bits; 0 means the byte is shown for any class.
struct SkillPlace {
    const char* name;
    int32_t valueIndex;
    SkillTitles titles;
    int16_t fieldX, fieldY;
    int32_t pictureSkill;
    int16_t pictureX, pictureY;
    uint16_t toolTip;
    uint32_t zeroForClasses;
};
// Brewing reads flag byte 27 and its picture stands for skill 22; the
// Mentalist and Healer fields share the class skill byte 21.
constexpr std::array<SkillPlace, 16> kSkillPlaces = {{
    {"Longsword", 23, SkillTitles::Weapon, 89, 112, 23, 14, 91, 1033, 0},
    {"Shortsword", 11, SkillTitles::Weapon, 243, 112, 11, 168, 91, 1041, 0},
    {"Mace", 14, SkillTitles::Weapon, 397, 112, 14, 322, 91, 1035, 0},
    {"Staff", 12, SkillTitles::Weapon, 551, 112, 12, 476, 91, 1036, 0},
    {"Thrown", 13, SkillTitles::Weapon, 89, 209, 13, 14, 188, 1034, 0},
    {"Bow", 15, SkillTitles::Weapon, 243, 209, 15, 168, 188, 1042, 0},
    {"Dagger", 20, SkillTitles::Weapon, 397, 209, 20, 322, 188, 1039, 0},
    {"Axe", 16, SkillTitles::Weapon, 551, 209, 16, 476, 188, 1040, 0},
    {"Two Handed", 10, SkillTitles::Weapon, 89, 305, 10, 14, 284, 1037, 0},
    {"Pole Arm", 24, SkillTitles::Weapon, 243, 305, 24, 168, 284, 1038, 0},
    {"Martial Artist", 17, SkillTitles::MartialArts, 243, 401, 17, 168, 380, 1045, 0},
    {"Climbing", 25, SkillTitles::Weapon, 397, 305, 25, 322, 284, 1043, 0},
    {"Brewing", 27, SkillTitles::Brewing, 551, 305, 22, 476, 284, 1044, 0},
    {"Thievery", 18, SkillTitles::Thievery, 89, 401, 18, 14, 380, 1046, 0},
    {"Mentalist", 21, SkillTitles::Mentalist, 397, 401, 21, 322, 380, 1047, kHealerClass},
    {"Healer", 21, SkillTitles::Healer, 551, 401, 26, 476, 380, 1048, kMentalistClass},
}};

GwResourceFile* sheetArchive() { return g_Toolkit.gameResources; }

// Looks the section up by name on each call; -1 stands for an archive that is absent or not open.
int32_t sheetSection() {
    GwResourceFile* archive = sheetArchive();
    return archive && archive->IsOpen() ? archive->FindSection("SKLS") : -1;
}

GwFont* titleFont() {
    GwFont* font = gameSmallFont();
    return font ? font : systemFont();
}

int32_t inkColour() { return NearestColor(0x000000); }

void drawCentred(const std::string& text, GwFont* font, const GwRect& box) {
    GwFontText(text.c_str(), font).DrawInRectPlain(box, 2, inkColour(), box);
}

// An index outside the record reads as 0. The result is signed, so a byte of 0xFF arrives as -1,
// which has no title and gives an empty tally.
int8_t flagByte(const dCharStat& record, int32_t index) {
    return index >= 0 && size_t(index) < record.flagBytes.size() ? record.flagBytes[size_t(index)] : 0;
}

// The slots are typed as plain shells; the downcast holds because openSheetWindow stores nothing
// but a SheetShell in them. Anything else put there would break it.
SheetShell* openSheet(const dCharStat& record) {
    if (record.statsShell) return static_cast<SheetShell*>(record.statsShell);
    if (record.skillsShell) return static_cast<SheetShell*>(record.skillsShell);
    return nullptr;
}

// Takes the slot by reference so that one routine serves both windows and can clear the record's
// own pointer.
void closeSheet(dCharStat& record, GwShell*& slot) {
    GwShell* shell = slot;
    if (!shell) return;
    // Cleared before the shell is taken down, so a second close in the same loop pass finds null
    // and returns instead of queueing another delete. It also lets a new window open before the
    // old one is freed.
    slot = nullptr;
    record.nameLine = nullptr;
    shell->Popdown();
    // The close button that called us belongs to the shell.
    if (GwEventMgr* manager = theEventMgr())
        manager->DeleteAtPassEnd([shell] { delete shell; });
    else
        delete shell;
}

}  // namespace

// --- Texts -----------------------------------------------------------------------

const char* skillName(int32_t skillIndex) {
    // Index 23 becomes 13, "Longsword"; index 9 becomes -1 and is turned away by the range check
    // below.
    const int32_t i = skillIndex - kFirstSkill;
    return i >= 0 && size_t(i) < kSkillNames.size() ? kSkillNames[size_t(i)] : nullptr;
}

const char* skillTitle(SkillTitles table, int32_t value) {
    // One table's size can guard all six because they share the TitleTable type. The negative test
    // comes first, as the cast to size_t would turn -1 into a huge number.
    if (value < 0 || size_t(value) >= kWeaponTitles.size()) return nullptr;
    const auto v = size_t(value);
    switch (table) {
        case SkillTitles::Weapon:
            return kWeaponTitles[v];
        case SkillTitles::MartialArts:
            return kMartialArtsTitles[v];
        case SkillTitles::Brewing:
            return kBrewingTitles[v];
        case SkillTitles::Thievery:
            return kThieveryTitles[v];
        case SkillTitles::Mentalist:
            return kMentalistTitles[v];
        case SkillTitles::Healer:
            return kHealerTitles[v];
    }
    // Reached only by an enum value that has no case above.
    return nullptr;
}

const char* ageWord(int32_t age) {
    return age >= 0 && size_t(age) < kAgeWords.size() ? kAgeWords[size_t(age)] : nullptr;
}

std::string nameLineText(const dCharStat& record) {
    // The length is capped at the array's size, so a name that fills it without a terminating zero
    // is not read past its end.
    std::string text(record.name, strnlen(record.name, sizeof record.name));
    if (const char* word = ageWord(record.age)) text += word;
    // The longest result, with an 11 character number, takes 19 characters and the zero, so 24 is
    // enough.
    char level[24];
    std::snprintf(level, sizeof level, " level %d ", int(record.level));
    text += level;
    // A mask of 5 has bits 1 and 4 set and adds "Fighter Martial Artist ". Bits without an entry
    // in the table add nothing.
    for (const auto& [bit, word] : kClassWords)
        if (record.classMask & bit) text += word;
    return text;
}

// A value of 18 over a base of 16 gives "18(16)", and 16 over 16 gives "16".
std::string statNumberText(int32_t value, int32_t base) {
    char text[32];
    if (value == base)
        std::snprintf(text, sizeof text, "%1d", int(value));
    else
        std::snprintf(text, sizeof text, "%1d(%1d)", int(value), int(base));
    return text;
}

// Value 3 in the weapon table gives "Student"; 30 lies past the last title and gives "30".
std::string skillTitleText(SkillTitles table, int32_t value) {
    if (const char* title = skillTitle(table, value)) return title;
    char text[16];
    std::snprintf(text, sizeof text, "%1d", int(value));
    return text;
}

// Splits the value into twenties, fives and single strokes, then fills cells in that reading
// order: bundles, strokes, tokens. The result is only positions and picture ids, so it can be
// checked without a window.
std::vector<TallyMark> tallyMarks(int32_t value, int32_t width) {
    std::vector<TallyMark> marks;
    if (value < 0) return marks;
    // For 47 this gives 2 twenties, 1 five and a rest of 2: a bundle at (3, 6), picture 1002 at
    // (36, 6), and tokens at x 52 and 63.
    const int32_t twenties = value / 20, fives = value % 20 / 5, rest = value % 5;
    // Cells two to a row, from the field's corner.
    const auto cellX = [](int32_t cell) { return int16_t(3 + 33 * (cell % 2)); };
    // Cell 0 is at (3, 6), cell 1 at (36, 6) and cell 2 starts the next row at (3, 22).
    const auto cellY = [](int32_t cell) { return int16_t(6 + 16 * (cell / 2)); };
    int32_t cell = 0;
    for (; cell < fives; ++cell) marks.push_back({kBundle, cellX(cell), cellY(cell)});
    // With no rest, `cell` already names the first free cell, and the tokens start there: 20 gives
    // a single token at (3, 9).
    if (rest != 0) {
        marks.push_back({uint16_t(1000 + rest), cellX(cell), cellY(cell)});
        // Fewer than four strokes leave room for the tokens in the same cell.
        if (rest == 4) ++cell;
    }
    // Worked out after the step above, because four strokes may have moved the tokens on to a new
    // row. For 19 + 20 = 39 the tokens go to cell 4, at y 41.
    const auto row = int16_t(9 + 16 * (cell / 2));
    // Each stroke in the shared cell pushes the first token 8 to the right; a rest of 4 wraps to
    // 0, as its tokens have a cell of their own. For 67 in a field 73 wide the tokens would start
    // at 52, 63 and 74, so the third is dropped.
    for (int32_t i = 0, x = cellX(cell) + 8 * (rest % 4); i < twenties && x < width; ++i, x += 11)
        marks.push_back({kToken, int16_t(x), row});
    return marks;
}

// --- The name line ---------------------------------------------------------------

nameWidget::nameWidget(const dCharStat& owner) : GwWidget(kWidth, kHeight), record(owner) { takesFocus = 0; }

// Ignores the area passed and repaints the whole line from the record, which is why callers may
// hand it nullRect. The text is built anew on each draw, so no copy of it can go stale.
void nameWidget::Draw(GwRect) {
    rect.Erase(kFieldColour);
    drawCentred(nameLineText(record), systemFont(), rect);
}

// --- Value fields ----------------------------------------------------------------

SheetValueField::SheetValueField(SheetShell& shell, const char* text)
    : GwWidget(kWidth, kHeight), owner(shell), label(text) {}

// Returns 0 for a press it has used and 1 for a null event or another button event. Events that
// are not from a button go on to the accelerator and Tab handling.
int32_t SheetValueField::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton()) {
        if (!event->Button1Pressed()) return 1;
        // The mode changes even when the field is not showing; the next draw then picks it up.
        tallyMode = tallyMode ? 0 : 1;
        if (IsShowing()) {
            const PortScope keep(this);
            Draw(rect);
        }
        return 0;
    }
    return HandleAcceleratorAndTab(event);
}

// The base class handles the event first, then the label replaces the name line until MouseLeave
// puts it back.
void SheetValueField::MouseEnter() {
    GwWidget::MouseEnter();
    owner.showHoverName(label);
}

void SheetValueField::MouseLeave() {
    GwWidget::MouseLeave();
    owner.restoreNameLine();
}

void SheetValueField::drawTally() {
    rect.Erase(kFieldColour);
    // The tally's width limit tests only where a token starts, so one may begin just inside the
    // right edge and run over it; the clip cuts it there. It stays in force until the loop below
    // is done.
    const ClipScope clip(rect);
    // A picture that could not be loaded leaves its place blank, and the marks after it keep their
    // positions.
    for (const TallyMark& mark : tallyMarks(value, rect.Width()))
        if (PixMap* picture = owner.tallyPicture(mark.picture)) picture->Draw(rect.left + mark.x, rect.top + mark.y);
}

hashField::hashField(SheetShell& shell, const char* text, int32_t value, int32_t base)
    : SheetValueField(shell, text), valueIndex(value), baseIndex(base) {
    // Stats open as tallies, whereas skills keep the inherited 0 and open with their titles.
    tallyMode = 1;
}

// Only stores the numbers; drawing is left to the caller, so the constructor can use this before
// the window is on screen.
void hashField::readValue() {
    value = flagByte(owner.record, valueIndex);
    base = flagByte(owner.record, baseIndex);
}

// The tally shows the current value alone. The base appears only in number mode, and there only
// when it differs.
void hashField::Draw(GwRect) {
    if (tallyMode) {
        drawTally();
        return;
    }
    rect.Erase(kFieldColour);
    drawCentred(statNumberText(value, base), systemFont(), rect);
}

weaponField::weaponField(SheetShell& shell, const char* text, SkillTitles table, int32_t index, uint32_t classes)
    : SheetValueField(shell, text), titles(table), valueIndex(index), zeroForClasses(classes) {}

void weaponField::readValue() {
    // The mask test binds before the `?`, so any shared class bit gives 0. With `zeroForClasses`
    // at 0 the test fails for each class mask and the byte is read.
    value = owner.record.classMask & zeroForClasses ? 0 : flagByte(owner.record, valueIndex);
}

void weaponField::Draw(GwRect) {
    if (tallyMode) {
        drawTally();
        return;
    }
    rect.Erase(kFieldColour);
    drawCentred(skillTitleText(titles, value), titleFont(), rect);
}

// --- Hover pictures --------------------------------------------------------------

statPic::statPic(SheetShell& shell, const char* text) : GwWidget(kWidth, kHeight), owner(shell), label(text) {
    takesFocus = 0;
    // A hover area over the stat's picture in the board's background: the
    // board paints the picture under it.
    transparent = 1;
}

// The stat's field carries the same label, so the name shown is the same over the picture and over
// its value.
void statPic::MouseEnter() {
    GwWidget::MouseEnter();
    owner.showHoverName(label);
}

void statPic::MouseLeave() {
    GwWidget::MouseLeave();
    owner.restoreNameLine();
}

skillPic::skillPic(SheetShell& shell, int32_t skillIndex)
    : GwWidget(kWidth, kHeight), owner(shell), skill(skillIndex - 9) {
    takesFocus = 0;
    // As the stats' hover areas: the board paints the skill's picture.
    transparent = 1;
}

const char* skillPic::label() const {
    // Undoes the offset taken in the constructor: index 23 is held as 14 and comes back as 23.
    const int32_t index = skill + 9;
    // Without this case the Brewing picture would be labelled "Streetwise", which is the entry
    // skillName has for 22.
    return index == 22 ? "Brewing" : skillName(index);
}

void skillPic::MouseEnter() {
    GwWidget::MouseEnter();
    owner.showHoverName(label());
}

void skillPic::MouseLeave() {
    GwWidget::MouseLeave();
    owner.restoreNameLine();
}

// --- The windows -----------------------------------------------------------------

SheetShell::SheetShell(dCharStat& owner, Kind which) : record(owner), kind(which) {
    // One constructor lays out both windows; this flag picks the background, the close button's
    // place, the layout table and the height of the name line.
    const bool stats = kind == Kind::Stats;
    GwResourceFile* archive = sheetArchive();
    const int32_t section = sheetSection();
    for (size_t i = 0; i < kTallyPictures.size(); ++i)
        tallies[i] = std::make_unique<PixMap>(archive, section, kTallyPictures[i]);
    MoveTo(0, 0);

    board = new GwBulletinBoard(kBoardWidth, kBoardHeight, 0);
    board->SetBackground(
        new PixMapSmall(nullptr, section, stats ? kStatsBackground : kSkillsBackground, kBackgroundBand));

    // The callback holds `this`, so the button must not outlive the shell.
    auto* close = new GwDrawnButton(archive, section, kCloseButton,
                                    new GwObCallBack<SheetShell>(&SheetShell::closeClicked, this));
    close->MoveTo(stats ? 22 : 19, stats ? 22 : 15);
    board->AddChild(close);

    // Gives a field and its picture the same treatment; the tip number both switches the tool tip
    // on and selects its text from the archive.
    auto place = [&](GwWidget* widget, int16_t x, int16_t y, uint16_t tip) {
        widget->MoveTo(x, y);
        widget->EnableToolTip(tip);
        widget->SetToolTip(archive, tip);
        board->AddChild(widget);
    };
    if (stats) {
        for (const StatPlace& s : kStatPlaces) {
            auto* field = new hashField(*this, s.name, s.valueIndex, s.baseIndex);
            place(field, s.fieldX, s.fieldY, s.toolTip);
            place(new statPic(*this, s.name), s.pictureX, s.pictureY, s.toolTip);
            // The board has the field as a child, and this second pointer lets refresh reach it
            // without searching. The pictures are not listed, as they hold no value to read again.
            fields.push_back(field);
        }
    } else {
        for (const SkillPlace& s : kSkillPlaces) {
            auto* field = new weaponField(*this, s.name, s.titles, s.valueIndex, s.zeroForClasses);
            place(field, s.fieldX, s.fieldY, s.toolTip);
            place(new skillPic(*this, s.pictureSkill), s.pictureX, s.pictureY, s.toolTip);
            fields.push_back(field);
        }
    }
    // Fills the cached values before anything is drawn; without it the fields would first appear
    // as 0. It reads through `owner.record`, which the initialiser list has already bound.
    for (SheetValueField* field : fields) field->readValue();

    const int16_t nameY = stats ? 44 : 30;
    nameLine = new nameWidget(record);
    nameLine->MoveTo(155, nameY);
    board->AddChild(nameLine);
    // Repeats the name line's position and size by hand, so a change to either must be made in
    // both, or hover names would leave parts of the line uncovered.
    nameArea = GwRect(155, nameY, 475, int16_t(nameY + 37));
    AddChild(board);
}

// Each pointer is cleared only if it still refers to this window. The delete may run after a new
// window has registered itself in the record, and clearing without the test would cut that one
// off. The record must still exist when this runs.
SheetShell::~SheetShell() {
    if (record.statsShell == this) record.statsShell = nullptr;
    if (record.skillsShell == this) record.skillsShell = nullptr;
    if (record.nameLine == nameLine) record.nameLine = nullptr;
}

// Goes through the public close functions, so the button follows the same path as a close from
// elsewhere and the record's slot is cleared with it.
void SheetShell::closeClicked() {
    if (kind == Kind::Stats)
        closeStatsWindow(record);
    else
        closeSkillsWindow(record);
}

// A loaded picture of zero width counts as missing, so callers need to test only for null. An id
// that is not in the list gives null too.
PixMap* SheetShell::tallyPicture(uint16_t id) const {
    for (size_t i = 0; i < kTallyPictures.size(); ++i)
        if (kTallyPictures[i] == id) return tallies[i] && tallies[i]->Width() > 0 ? tallies[i].get() : nullptr;
    return nullptr;
}

// Paints straight over the name line without changing it, so restoring needs no saved text. A null
// text just clears the place.
void SheetShell::showHoverName(const char* text) {
    if (!IsShown()) return;
    const PortScope keep(this);
    nameArea.Erase(kFieldColour);
    if (text) drawCentred(text, systemFont(), nameArea);
}

void SheetShell::restoreNameLine() {
    if (!IsShown() || !nameLine) return;
    const PortScope keep(this);
    nameLine->Draw(nullRect);
}

// Values are read even when the window is not shown, so its next draw is up to date. Each field
// keeps its display mode. The name line is drawn last and replaces a hover name that is showing at
// that moment.
void SheetShell::refresh() {
    for (SheetValueField* field : fields) field->readValue();
    if (!IsShown()) return;
    const PortScope keep(this);
    for (SheetValueField* field : fields) field->Draw(field->rect);
    if (nameLine) nameLine->Draw(nullRect);
}

namespace {

// One open window of either kind blocks both, and the request is dropped without a message. The
// record is given the shell and its name line before Popup, so it already points to the window
// when that appears.
void openSheetWindow(dCharStat& record, SheetShell::Kind kind) {
    if (record.statsShell || record.skillsShell) return;
    auto* shell = new SheetShell(record, kind);
    (kind == SheetShell::Kind::Stats ? record.statsShell : record.skillsShell) = shell;
    record.nameLine = shell->nameLine;
    shell->Popup(SheetShell::kShellX, SheetShell::kShellY);
}

}  // namespace

void openStatsWindow(dCharStat& record) { openSheetWindow(record, SheetShell::Kind::Stats); }
void openSkillsWindow(dCharStat& record) { openSheetWindow(record, SheetShell::Kind::Skills); }
// The slot passed here decides which window closes; when that slot is null nothing happens, even
// if the other window is open.
void closeStatsWindow(dCharStat& record) { closeSheet(record, record.statsShell); }
void closeSkillsWindow(dCharStat& record) { closeSheet(record, record.skillsShell); }

// With no window open there is nothing to do, since the next one reads the record when it is
// built.
void refreshCharacterSheets(dCharStat& record) {
    if (SheetShell* sheet = openSheet(record)) sheet->refresh();
}
