#pragma once
// The Stats and Skills windows: the character's attributes and skills on a
// drawn background, each value a number (or a title) that a click turns
// into a tally of pictures and back; pointing at a stat or skill shows its
// name where the name line stands. Only one of the two is open at a time;
// the record's `statsShell`, `skillsShell` and `nameLine` point into it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/gw_rect.h"
#include "toolkit/shell.h"
#include "toolkit/widget.h"

struct dCharStat;
class GwBulletinBoard;
class PixMap;
class SheetShell;

// The title tables of the skills, 30 titles each, by skill value.
enum class SkillTitles { Weapon, MartialArts, Brewing, Thievery, Mentalist, Healer };

// Names of skills 10 to 28; null for any other index.
const char* skillName(int32_t skillIndex);
// The title for a skill value; null outside 0..29.
const char* skillTitle(SkillTitles table, int32_t value);
// The age word (with its leading blank) for ages 0..6; null otherwise.
const char* ageWord(int32_t age);

// The name line: name, age word, " level ", level, " ", then one word and a
// blank per class bit, lowest bit first. An age without a word adds nothing.
std::string nameLineText(const dCharStat& record);
// A stat's number: the value alone when it equals the base, else "value(base)".
std::string statNumberText(int32_t value, int32_t base);
// A skill's title, or its number when the value has no title.
std::string skillTitleText(SkillTitles table, int32_t value);

// One picture of a tally, placed from the field's top-left corner.
struct TallyMark {
    uint16_t picture;
    int16_t x;
    int16_t y;
    bool operator==(const TallyMark&) const = default;
};
// The pictures that show a value as a tally: a bundle (1005) per five up to
// fifteen within each twenty, the rest (1001..1004), then a token (2002) per
// twenty. Tokens that would start at or past `width` are left out; a
// negative value shows nothing.
std::vector<TallyMark> tallyMarks(int32_t value, int32_t width);

// The name line of an open window.
class nameWidget : public GwWidget {
public:
    static constexpr uint16_t kWidth = 321;
    static constexpr uint16_t kHeight = 37;

    explicit nameWidget(const dCharStat& record);
    void Draw(GwRect area) override;

    const dCharStat& record;
};

// What the stat and skill value fields share: the value, the display mode a
// primary press switches, and the label shown while the pointer is on it.
class SheetValueField : public GwWidget {
public:
    static constexpr uint16_t kWidth = 73;
    static constexpr uint16_t kHeight = 45;

    SheetValueField(SheetShell& owner, const char* label);
    // A primary press switches the display and redraws (consumed); keys run
    // the accelerator or move the focus on Tab.
    int32_t HandleEvent(GwEvent* event) override;
    void MouseEnter() override;
    void MouseLeave() override;
    // Reads the field's value (and base) from the record again.
    virtual void readValue() = 0;

    SheetShell& owner;
    const char* label;
    int32_t value = 0;
    uint8_t tallyMode = 0;

protected:
    // Erases the field and draws the value as a tally.
    void drawTally();
};

// A stat: value and base from the flag bytes; a tally at first.
class hashField : public SheetValueField {
public:
    hashField(SheetShell& owner, const char* label, int32_t valueIndex, int32_t baseIndex);
    void Draw(GwRect area) override;
    void readValue() override;

    int32_t base = 0;
    int32_t valueIndex;
    int32_t baseIndex;
};

// A skill: its value from a flag byte, shown by title at first. A field with
// `zeroForClasses` shows 0 for a character of any of those classes.
class weaponField : public SheetValueField {
public:
    weaponField(SheetShell& owner, const char* label, SkillTitles titles, int32_t valueIndex,
                uint32_t zeroForClasses = 0);
    void Draw(GwRect area) override;
    void readValue() override;

    SkillTitles titles;
    int32_t valueIndex;
    uint32_t zeroForClasses;
};

// The hover area of a stat's picture.
class statPic : public GwWidget {
public:
    static constexpr uint16_t kWidth = 93;
    static constexpr uint16_t kHeight = 81;

    statPic(SheetShell& owner, const char* label);
    void MouseEnter() override;
    void MouseLeave() override;

    SheetShell& owner;
    const char* label;
};

// The hover area of a skill's picture; it holds the skill index - 9.
class skillPic : public GwWidget {
public:
    static constexpr uint16_t kWidth = 65;
    static constexpr uint16_t kHeight = 79;

    skillPic(SheetShell& owner, int32_t skillIndex);
    void MouseEnter() override;
    void MouseLeave() override;
    // The name shown: the skill's, except that index 22 stands for Brewing.
    const char* label() const;

    SheetShell& owner;
    int32_t skill;  // skill index - 9
};

// The shell of either window; it keeps the tally pictures and its fields.
class SheetShell : public GwPlainShell {
public:
    enum class Kind { Stats, Skills };
    static constexpr uint16_t kBoardWidth = 640;
    static constexpr uint16_t kBoardHeight = 475;
    static constexpr int16_t kShellX = 0;
    static constexpr int16_t kShellY = 5;

    SheetShell(dCharStat& record, Kind kind);
    ~SheetShell() override;

    // The close button's action.
    void closeClicked();
    // The name line's place is cleared and the text drawn centred in it.
    void showHoverName(const char* text);
    // The name line as it was.
    void restoreNameLine();
    // Values read again and the fields and name line drawn, when shown.
    void refresh();
    // The tally picture by id (1001..1005, 2002); null when missing.
    PixMap* tallyPicture(uint16_t id) const;

    dCharStat& record;
    Kind kind;
    GwBulletinBoard* board = nullptr;
    nameWidget* nameLine = nullptr;
    std::vector<SheetValueField*> fields;
    // Where a hover name is drawn.
    GwRect nameArea;

private:
    std::array<std::unique_ptr<PixMap>, 6> tallies;
};

// Open the window unless either is open; it pops up at (0, 5).
void openStatsWindow(dCharStat& record);
void openSkillsWindow(dCharStat& record);
// The close buttons' actions: off screen and unregistered from the record
// at once, freed at the end of the loop pass (at once with no loop).
void closeStatsWindow(dCharStat& record);
void closeSkillsWindow(dCharStat& record);
// The values, name, level or class changed: an open window shows them.
void refreshCharacterSheets(dCharStat& record);
