/*
 * Holds the values the server sends for the player's character and passes them on to the display
 * and the map through the optional callbacks in hud and links. A setter typically stores its
 * value, then makes its calls, so a callback that reads the record finds the new value. Changes of
 * health and experience are compared with the old value first and float up as numbers. The hidden
 * flag, the 2-bit effect levels and the timed disciplines meet in refreshEffectList, which
 * rebuilds the row's data and then announces it.
 */
#include "game/core/character_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "game/core/call_hook.h"
#include "game/core/game_state.h"
#include "game/core/floating_numbers.h"

namespace {

// Maps an effect number, as effectLevel counts them, to the tool tip and picture of its field in
// the row.
struct EffectName {
    int32_t index;
    const char* name;
    uint32_t picture;
};

constexpr EffectName kEffectNames[] = {
    {3, "ProtFire", 2001},     {4, "LimInv", 2019},           {10, "Respirate", 2016},
    {15, "Blind", 2029},       {18, "Detect", 2014},          {22, "ProtIce", 2002},
    {26, "Poison", 2033},      {27, "KnockBack", 2016},       {28, "ProtAssault", 2003},
    {29, "Featherfall", 2007}, {30, "ProtStun", 2004},        {33, "PassWall", 2009},
    {39, "InfraVision", 2012}, {44, "Acid Resistance", 2008}, {48, "Haste", 2013},
    {50, "Confusion", 2031},   {51, "EnergyShield", 2018},    {52, "Absorption", 2008},
    {53, "AutoHeal", 2017},    {57, "Reveal", 2010},          {59, "Trapsack", 2020},
    {63, "Aid", 2035},         {64, "PsiMirror", 2006},       {65, "AntiStun", 2005},
    {67, "Levitate", 2011},    {68, "Deafen", 2032},          {69, "Boils", 2036},
    {70, "Cancer", 2040},      {71, "Chills", 2038},          {72, "Heart Attack", 2034},
    {76, "Weaken", 2037},      {77, "Scare", 2039},           {79, "Forget", 2047},
    {80, "Strangle", 2042},    {83, "Paralyze", 2041},        {90, "Wither", 2043},
    {91, "Wrack", 2045},       {92, "Beserk", 2046},          {93, "Strife", 2044},
    {95, "Strength", 2021},    {96, "Intelligence", 2025},    {97, "Wisdom", 2024},
    {98, "Agility", 2022},     {99, "Constitution", 2028},    {100, "Charisma", 2027},
    {101, "Willpower", 2030},  {102, "Luck", 2026},           {103, "Speed", 2048},
    {105, "Withdraw", 2049},   {106, "Minor Restore", 2023},
};

// An effect the table does not name still shows, under its number.
constexpr uint32_t kUnnamedEffectPicture = 2001;
constexpr uint32_t kHiddenPicture = 2019;
constexpr uint32_t kNeverBlinks = 0x8000;
// A timed effect with 5 rounds left blinks, one with 6 does not.
constexpr int32_t kBlinkBelowRounds = 6;

// Null for a number without an entry; refreshEffectList then makes up a text such as "Effect 5"
// and uses kUnnamedEffectPicture.
const EffectName* findEffect(int32_t index) {
    for (const EffectName& effect : kEffectNames)
        if (effect.index == index) return &effect;
    return nullptr;
}

// A difference of two 32-bit values, held to the 32-bit range.
int32_t clampedDifference(int64_t difference) {
    // Callers widen both values before subtracting, as the difference may need 33 bits: 2147483647
    // less -1 is 2147483648 and comes back as 2147483647.
    return int32_t(
        std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The status and advisor pictures that go with a player picture; setPlayerPicture uses them only
// while no status is chosen.
struct PictureChoice {
    uint16_t player;
    uint32_t status;
    uint32_t advisor;
};

constexpr PictureChoice kPictureChoices[] = {
    {17581, 7001, 10015}, {17582, 7012, 10017}, {17583, 7023, 10019}, {17584, 7034, 10021},
    {17585, 7045, 10023}, {17586, 7056, 10025}, {17591, 7067, 10016}, {17592, 7078, 10018},
    {17593, 7089, 10020}, {17594, 7100, 10022}, {17595, 7111, 10024}, {17596, 7122, 10026},
};
constexpr uint32_t kOtherStatusPicture = 7067;
// Player pictures whose low byte lies in these ranges have a second set
// 1536 pictures further on.
constexpr uint32_t kSecondSetOffset = 1536;
// Both ends count. The first is the second-set number of picture 17581: 17581 + 1536 = 19117.
constexpr uint32_t kVariantFirst = 19117;
constexpr uint32_t kVariantLast = 20220;

}  // namespace

// Assigns the fields directly instead of using the setters, so no loss floats up. With health and
// experience at 0, the next values to arrive are taken as first values and show no number either.
// The timed effects are not cleared here and stay in the rebuilt row.
void dCharStat::reset() {
    playerPicture = kBlankPicture;
    experience = 0;
    classMask = 0;
    health = 0;
    maxHealth = 0;
    energy = 0;
    maxEnergy = 0;
    encumbrance = 0;
    level = 0;
    effectFlags = 0;
    effectLevels.fill(0);
    callHook(hud.resetGauges);
    // The row must not go on showing effects the record no longer has.
    refreshEffectList();
}

void dCharStat::setHealth(int32_t value) {
    // Must run before the store, which overwrites the old value. An old value of 0 means nothing
    // to compare with: 0 to 50 shows nothing, 50 to 42 shows -8.
    if (health != 0 && health != value) showHealthNumber(clampedDifference(int64_t(value) - int64_t(health)));
    health = value;
    callHook(hud.healthValue, value);
}

void dCharStat::setEffectFlags(uint8_t flags) {
    effectFlags = flags;
    callHook(hud.redrawStatus);
    refreshEffectList();
    callHook(links.redrawPlayerHex);
}

void dCharStat::setExperience(double value) {
    // A stored NaN or infinity would spoil each later difference.
    if (!std::isfinite(value)) return;
    if (experience != 0.0 && experience != value) {
        const double difference = std::trunc(value - experience);
        // Two finite values can still differ by more than a double holds, which gives infinity; no
        // number is shown then, but the new value is stored.
        if (std::isfinite(difference)) {
            // Converting a double outside the int32_t range is undefined, so it is clamped before
            // the cast. From 1000.5 to 1250.25 the difference 249.75 is cut to 249.
            const double held = std::clamp(difference, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max()));
            showFloatingNumber(int32_t(held), false);
        }
    }
    experience = value;
    callHook(hud.experience, value);
}

void dCharStat::setEncumbrance(int32_t value) {
    encumbrance = uint8_t(value);
    callHook(hud.encumbrance, value);
}

void dCharStat::setEP(int32_t value) {
    energy = value;
    callHook(hud.energyValue, value);
}

void dCharStat::setLevel(int32_t value) {
    level = value;
    callHook(hud.level, value);
    callHook(hud.sheetsChanged);
}

void dCharStat::setMaxHealth(int32_t value) {
    maxHealth = value;
    callHook(hud.healthMaximum, value);
}

void dCharStat::setMaxEP(int32_t value) {
    maxEnergy = value;
    callHook(hud.energyMaximum, value);
}

void dCharStat::setFlagByte(size_t index, uint8_t byte) {
    if (index >= kFlagBytes) return;
    // The cast matters: the array is signed, so a stored 200 reads back as -56 and would differ
    // from a plain 200 on each resend.
    const bool changed = flagBytes[index] != int8_t(byte);
    flagBytes[index] = int8_t(byte);
    if (index == 47) age = int8_t(byte);
    // Called on each arrival of the byte, changed or not, unlike the sheets below.
    if (index == 49) callHook(links.hexMarkerControl, (byte & 0x04) != 0);
    // The server resends all 100 bytes at a time: only a change redraws.
    if (changed) callHook(hud.sheetsChanged);
}

// An unknown kind, or a figure of 0, returns before the callback, so the inventory dialog is told
// only of accepted values.
void dCharStat::setFigure(int32_t kind, uint8_t byte) {
    if (kind == 1) {
        male = byte == 'M' ? 1 : 0;
    } else if (kind == 2 && byte != 0) {
        figure = byte;
    } else {
        return;
    }
    callHook(links.updateFigure, male != 0);
}

void dCharStat::setClassMask(uint32_t value) {
    classMask = value;
    callHook(links.classMaskChanged);
    callHook(hud.sheetsChanged);
}

void dCharStat::setEffectByte(size_t index, uint8_t byte) {
    if (index >= kEffectBytes) return;
    effectLevels[index] = byte;
    // The row is rebuilt once, when byte 31 arrives, so a full set sent in order costs one
    // rebuild. A change to an earlier byte alone waits for the next refresh.
    if (index == kEffectBytes - 1) refreshEffectList();
}

void dCharStat::setName(std::string_view text) {
    // Without a 0 byte find gives npos, and the minimum is then the 15-byte limit.
    text = text.substr(0, std::min(text.find('\0'), kNameLength));
    // Clearing all 19 bytes removes the rest of a longer old name and leaves the copy ended by a
    // 0. The text must not point into name itself, which is wiped before the copy.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.data(), text.size());
    callHook(hud.sheetsChanged);
    // The loader refuses names that are no file names (it says so and gives
    // the system macros).
    if (links.loadCharacterFiles) links.loadCharacterFiles(std::string(text));
}

// Depends on the current picture, so the picture has to be set first; outside the range the byte
// is dropped and the old variant stays.
void dCharStat::setPictureVariant(uint8_t byte) {
    if (playerPicture >= kVariantFirst && playerPicture <= kVariantLast) pictureVariant = byte;
}

// A value other than 0 also stops setPlayerPicture from choosing the status and advisor pictures;
// 0 lets it choose again.
void dCharStat::setStatus(uint32_t value) {
    statusPicture = value;
    callHook(hud.redrawStatus);
    refreshEffectList();
}

void dCharStat::setStatusFrame(uint8_t frame) {
    statusFrame = frame;
    callHook(hud.redrawStatus);
    refreshEffectList();
}

// Stores the number as it is: no status choice, no second-set offset and no redraw.
void dCharStat::setFace(uint32_t value) { playerPicture = value; }

void dCharStat::setPlayerPicture(uint16_t value) {
    playerPicture = value;
    callHook(links.redrawPlayerHex);
    if (statusPicture == 0) {
        // Defaults for a picture the table lacks: status 7067 and no advisor. Picture 17583 gives
        // 7023 and 10019.
        uint32_t status = kOtherStatusPicture, advisor = 0;
        for (const PictureChoice& choice : kPictureChoices) {
            if (choice.player != value) continue;
            status = choice.status;
            advisor = choice.advisor;
        }
        statusPicture = status;
        advisorPicture = advisor;
        callHook(hud.redrawStatus);
        refreshEffectList();
    }
    // The table above is searched with the number as sent, so the shift comes last. 17581 is
    // 0x44AD; its low byte 0xAD is in the first range, and 19117 is stored.
    const uint8_t low = uint8_t(value);
    if ((low >= 0xAD && low <= 0xB2) || (low >= 0xB7 && low <= 0xBC)) playerPicture = value + kSecondSetOffset;
}

int32_t dCharStat::effectLevel(int32_t index) const {
    if (index < 0 || index >= int32_t(4 * kEffectBytes)) return 0;
    // Effect 5 lies in byte 1 and is shifted by 2 * (3 - 1) = 4, so a byte of 0x30 gives level 3.
    return (effectLevels[size_t(index / 4)] >> (2 * (3 - index % 4))) & 3;
}

// Fills the fields from the front, with used as the next free one: hidden first, then the 2-bit
// effects by number, then the timed ones. Whatever comes after the eleventh field is left out.
void dCharStat::refreshEffectList() {
    size_t used = 0;
    if (effectFlags & kHidden) {
        EffectIcon& field = effectList[used++];
        field.toolTip = "Hidden";
        field.toolTipOn = true;
        field.picture = kHiddenPicture;
        field.blink = false;
        field.identifier = 0;
    }
    for (int32_t index = 0; index < kShownEffects && used < kEffectRowUsed; ++index) {
        const int32_t levelOfEffect = effectLevel(index);
        if (levelOfEffect == 0) continue;
        EffectIcon& field = effectList[used++];
        const EffectName* named = findEffect(index);
        if (named) {
            field.toolTip = named->name;
        } else {
            char text[24];
            std::snprintf(text, sizeof text, "Effect %d", int(index));
            field.toolTip = text;
        }
        field.toolTipOn = true;
        // Level 2 keeps whatever the field showed.
        if (levelOfEffect == 2) continue;
        field.picture = named ? named->picture : kUnnamedEffectPicture;
        // Level 1 shows steadily, level 3 blinks.
        field.blink = levelOfEffect == 3;
        field.identifier = 0;
    }
    for (size_t i = 0; i < timedEffectCount && timedEffects && used < kEffectRowUsed; ++i) {
        const ActiveEffect& effect = timedEffects[i];
        // An entry with discipline 0, or one the lookup does not find, is skipped before a field
        // is taken, so it leaves no gap.
        if (effect.discipline == 0) continue;
        EffectDiscipline discipline;
        if (!links.findDiscipline || !links.findDiscipline(effect.discipline, discipline)) continue;
        EffectIcon& field = effectList[used++];
        char text[128];
        // The name is cut at 80 bytes so that the round count always fits in the buffer.
        std::snprintf(text, sizeof text, "%.80s (%d rounds)", discipline.name.c_str(), int(effect.roundsLeft));
        field.toolTip = text;
        field.toolTipOn = true;
        field.picture = discipline.picture;
        field.identifier = effect.discipline;
        field.blink = effect.roundsLeft < kBlinkBelowRounds && (discipline.flags & kNeverBlinks) == 0;
    }
    // Blanks the fields left over from a longer row; those from index 11 on are not touched.
    for (; used < kEffectRowUsed; ++used) effectList[used] = EffectIcon{};
    callHook(hud.effectRowChanged);
}
