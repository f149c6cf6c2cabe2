#pragma once
// The player's own character as the server streams it in: health, energy,
// experience, level, class, effect levels, name and pictures, and the data
// of the HUD's effect row. One record, owned by the application; every
// writer goes through the setters below.
//
// The HUD widgets are created by the HUD and are null until it exists;
// until then the setters reach the display through `hud`, whose empty calls
// are skipped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The blank picture: a face, a floor or an object slot showing nothing.
constexpr uint16_t kBlankPicture = 9763;

// The bits of a class mask: the character's, a trainer's, an ability's.
inline constexpr uint32_t kFighterClass = 1;
inline constexpr uint32_t kMentalistClass = 2;
inline constexpr uint32_t kMartialArtistClass = 4;
inline constexpr uint32_t kHealerClass = 8;
inline constexpr uint32_t kThiefClass = 16;
inline constexpr uint32_t kPaladinClass = 32;
inline constexpr uint32_t kBarbarianClass = 64;
inline constexpr uint32_t kNinjaClass = 128;

class nameWidget;
class discField;
class GwShell;
class dFaceBox;
class dStatus;
class dHand;
class dHealth;
class dRound;
class dEPS;
class dEncumbrance;
struct ActiveEffect;

// One field of the effect row as data; the row's widgets show it.
struct EffectIcon {
    uint32_t picture = 0;  // 0: empty
    bool blink = false;
    uint32_t identifier = 0;  // the discipline a click on the field cancels
    std::string toolTip;
    bool toolTipOn = false;

    bool operator==(const EffectIcon&) const = default;
};

// What the effect row shows of a timed discipline.
struct EffectDiscipline {
    std::string name;
    uint32_t picture = 0;
    uint32_t flags = 0;  // 0x8000: never blinks
};

// Calls on the HUD widgets.
struct CharacterHud {
    std::function<void()> redrawStatus;
    std::function<void(int32_t value)> healthValue;
    std::function<void(int32_t maximum)> healthMaximum;
    std::function<void(int32_t value)> energyValue;
    std::function<void(int32_t maximum)> energyMaximum;
    std::function<void(int32_t level)> encumbrance;
    std::function<void(int32_t level)> level;
    std::function<void(double experience)> experience;
    // Fires the gauges' pending highlights and blanks them.
    std::function<void()> resetGauges;
    // The first 11 entries of effectList changed.
    std::function<void()> effectRowChanged;
    // A flag byte, the name, the level or the class mask changed: an open
    // Stats or Skills window shows them again.
    std::function<void()> sheetsChanged;
};

// Calls into the rest of the game.
struct CharacterLinks {
    // The map redraws the player's own cell.
    std::function<void()> redrawPlayerHex;
    // Loads the character's macro and group files; reached only with a name
    // that is safe as a file name.
    std::function<void(const std::string& name)> loadCharacterFiles;
    // A discipline of the application's list; false when it is not there.
    std::function<bool(uint32_t id, EffectDiscipline& discipline)> findDiscipline;
    // Flag byte 49: the hex marker waits (true) or redraws its hex now.
    std::function<void(bool pending)> hexMarkerControl;
    // The open inventory dialog shows the figure again.
    std::function<void(bool male)> updateFigure;
    // The open training dialog refreshes its values.
    std::function<void()> classMaskChanged;
};

struct dCharStat {
    static constexpr size_t kFlagBytes = 100;
    static constexpr size_t kEffectBytes = 32;
    static constexpr size_t kEffectFields = 15;
    // Fields of the effect row that the list fills.
    static constexpr size_t kEffectRowUsed = 11;
    // Effects 0..106 have a place in the row.
    static constexpr int32_t kShownEffects = 107;
    static constexpr size_t kNameLength = 15;
    static constexpr uint8_t kHidden = 0x20;
    static constexpr uint8_t kFigureHidden = 0x40;

    uint8_t male = 0;
    uint8_t figure = 1;
    uint32_t statusPicture = 0;  // 0: none
    uint32_t advisorPicture = 0;
    uint32_t playerPicture = kBlankPicture;
    double experience = 0;
    int32_t health = 0;
    int32_t maxHealth = 0;
    int32_t energy = 0;
    int32_t maxEnergy = 0;
    uint8_t encumbrance = 0;
    int32_t level = 0;
    uint32_t classMask = 0;
    int32_t age = 0;
    // Bit 0 holds back the server's ready letter; 0x20 hidden; 0x40 the own
    // figure is not drawn on the map.
    uint8_t effectFlags = 0;
    uint8_t pictureVariant = 0;
    // The status portrait's idle frame and the figure's pose on the map: 3
    // at rest, 8, 9 and 10 for a moment.
    uint8_t statusFrame = 3;
    std::array<int8_t, kFlagBytes> flagBytes{};
    // Two bits an effect, four effects a byte, the first in the high bits.
    std::array<uint8_t, kEffectBytes> effectLevels{};
    char name[19] = {};

    nameWidget* nameLine = nullptr;
    std::array<discField*, kEffectFields> discFields{};
    GwShell* statsShell = nullptr;
    GwShell* skillsShell = nullptr;
    dFaceBox* faceBox = nullptr;
    dStatus* statusBox = nullptr;
    dHand* leftHand = nullptr;
    dHand* rightHand = nullptr;
    dHealth* healthBar = nullptr;
    dRound* roundBox = nullptr;
    dEPS* energyBar = nullptr;
    dEncumbrance* encumbranceGauge = nullptr;

    // What the effect row shows, field by field.
    std::array<EffectIcon, kEffectFields> effectList{};
    // The application's timed effects, shown after the 2-bit ones.
    const ActiveEffect* timedEffects = nullptr;
    size_t timedEffectCount = 0;

    CharacterHud hud;
    CharacterLinks links;

    // Blanks the values the server resends after a reset; the name, the
    // status and advisor pictures, figure and flag bytes stay.
    void reset();
    void setHealth(int32_t value);
    void setEffectFlags(uint8_t flags);
    // A value that is not finite is dropped.
    void setExperience(double value);
    void setEncumbrance(int32_t value);
    void setEP(int32_t value);
    void setLevel(int32_t value);
    void setMaxHealth(int32_t value);
    void setMaxEP(int32_t value);
    void setFlagByte(size_t index, uint8_t byte);
    // Kind 1: the sex byte ('M' male); kind 2: the figure, 0 keeps it.
    void setFigure(int32_t kind, uint8_t byte);
    void setClassMask(uint32_t value);
    void setEffectByte(size_t index, uint8_t byte);
    // Up to 15 bytes, ended early by a 0.
    void setName(std::string_view text);
    void setPictureVariant(uint8_t byte);
    void setStatus(uint32_t value);
    void setStatusFrame(uint8_t frame);
    void setFace(uint32_t value);
    // The player picture letter: the face, and the status and advisor
    // pictures when none are chosen yet.
    void setPlayerPicture(uint16_t value);
    // Rebuilds the effect row's first 11 fields.
    void refreshEffectList();

    const char* getName() const { return name; }
    int32_t getAge() const { return age; }
    // The 2-bit level of effect `index` (0..127).
    int32_t effectLevel(int32_t index) const;
};

