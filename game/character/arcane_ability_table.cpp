/*
 * Holds the fixed list of arcane abilities and answers what a level costs, who may buy it and what
 * text to show. The records are compile-time constants whose texts are decoded afresh on each
 * request, so nothing here changes at run time and pointers into the table stay valid. The class
 * rule decides on its own whether a record is open to a character, and the requirement check adds
 * the level to it. Prices depend only on the level and the record's base and step.
 */
#include "game/character/arcane_ability_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "game/core/base64.h"

namespace {

constexpr uint32_t kEncoded = ArcaneAbilityInfo::kBase64Texts;
constexpr uint32_t kShared = ArcaneAbilityInfo::kAnySharedClass;

// id, name, description, maximum level, base cost, cost step, required
// level, class mask, flags. The texts are kept encoded as shipped.
// clang-format off
constexpr std::array<ArcaneAbilityInfo, 23> kArcaneAbilities{{
    // Improved Defense
    {100, "SW1wcm92ZWQgRGVmZW5zZQ==", "SW5jcmVhc2VzIG1lbGVlIGRlZmVuc2U=", 30, 5, 10, 96, 0, kEncoded},
    // Improved Attack
    {101, "SW1wcm92ZWQgQXR0YWNr", "SW5jcmVhc2VzIG1lbGVlIG9mZmVuc2U=", 30, 5, 10, 96, 0, kEncoded},
    // Improved Swing
    {102, "SW1wcm92ZWQgU3dpbmc=", "SW5jcmVhc2VzIG1lbGVlIHRvLWhpdA==", 30, 5, 10, 96, 0, kEncoded},
    // Shield Bonus
    {103, "U2hpZWxkIEJvbnVz", "SW5jcmVhc2VzIHNoaWVsZCBlZmZlY3RpdmVuZXNz", 3, 20, 1, 97, 25, kEncoded | kShared},
    // Improved Armor
    {104, "SW1wcm92ZWQgQXJtb3I=", "SW5jcmVhc2VzIGFybW9yIGVmZmVjdGl2ZW5lc3M=", 30, 5, 10, 96, 0, kEncoded},
    // Improved Blocking
    {105, "SW1wcm92ZWQgQmxvY2tpbmc=", "SW5jcmVhc2VzIHdlYXBvbiBibG9ja3M=", 30, 5, 10, 97, 0, kEncoded},
    // Improved Health
    {106, "SW1wcm92ZWQgSGVhbHRo", "SW5jcmVhc2VzIGhlYWx0aA==", 30, 10, 20, 97, 0, kEncoded},
    // Improved Energy
    {107, "SW1wcm92ZWQgRW5lcmd5", "SW5jcmVhc2VzIGVuZXJneQ==", 30, 10, 20, 97, 0, kEncoded},
    // Healthy Regen
    {108, "SGVhbHRoeSBSZWdlbg==", "SW5jcmVhc2VzIGhlYWx0aCByZWdlbmVyYXRpb24=", 20, 10, 10, 98, 0, kEncoded},
    // Energy Regen
    {109, "RW5lcmd5IFJlZ2Vu", "SW5jcmVhc2VzIGVuZXJneSByZWdlbmVyYXRpb24=", 20, 10, 10, 98, 10, kEncoded | kShared},
    // Improved Damage
    {110, "SW1wcm92ZWQgRGFtYWdl", "SW5jcmVhc2VzIG1lbGVlIGRhbWFnZQ==", 30, 5, 10, 97, 0, kEncoded},
    // Inflated Fire
    {111, "SW5mbGF0ZWQgRmlyZQ==", "SW5jcmVhc2VzIGZpcmUgZGFtYWdl", 30, 5, 10, 96, 10, kEncoded | kShared},
    // Inflated Ice
    {112, "SW5mbGF0ZWQgSWNl", "SW5jcmVhc2VzIGljZSBkYW1hZ2U=", 30, 5, 10, 97, 10, kEncoded | kShared},
    // Inflated Energy
    {113, "SW5mbGF0ZWQgRW5lcmd5", "SW5jcmVhc2VzIGVuZXJneSBkYW1hZ2U=", 30, 5, 10, 96, 10, kEncoded | kShared},
    // Inflated Assault
    {114, "SW5mbGF0ZWQgQXNzYXVsdA==", "SW5jcmVhc2VzIEFTU0FVTFQgYmFzZWQgZGFtYWdl", 30, 5, 10, 96, 10, kEncoded | kShared},
    // Inflated Lightning
    {115, "SW5mbGF0ZWQgTGlnaHRuaW5n", "SW5jcmVhc2VzIGxpZ2h0bmluZyBiYXNlZCBkYW1hZ2U=", 30, 5, 10, 97, 10, kEncoded | kShared},
    // Damage Absorption
    {116, "RGFtYWdlIEFic29ycHRpb24=", "RGVjcmVhc2VzIG1lbGVlIGRhbWFnZQ==", 20, 5, 5, 96, 0, kEncoded},
    // Fire Absorption
    {117, "RmlyZSBBYnNvcnB0aW9u", "RGVjcmVhc2VzIGZpcmUgZGFtYWdl", 20, 5, 5, 97, 0, kEncoded},
    // Ice Absorption
    {118, "SWNlIEFic29ycHRpb24=", "RGVjcmVhc2VzIGljZSBkYW1hZ2U=", 20, 5, 5, 98, 0, kEncoded},
    // Energy Absorption
    {119, "RW5lcmd5IEFic29ycHRpb24=", "RGVjcmVhc2VzIGVuZXJneSBkYW1hZ2U=", 20, 5, 5, 96, 0, kEncoded},
    // Assault Absorption
    {120, "QXNzYXVsdCBBYnNvcnB0aW9u", "RGVjcmVhc2VzIEFTU0FVTFQgYmFzZWQgZGFtYWdl", 20, 5, 5, 96, 0, kEncoded},
    // Lightning Absorption
    {121, "TGlnaHRuaW5nIEFic29ycHRpb24=", "RGVjcmVhc2VzIExpZ2h0bmluZyBiYXNlZCBkYW1hZ2U=", 20, 5, 5, 97, 0, kEncoded},
    // Allied Reduction
    {122, "QWxsaWVkIFJlZHVjdGlvbg==", "RGVjcmVhc2VzIGRhbWFnZSBvZiB5b3VyIHBzaW9uaWNzIHRvIHlvdXIgYWxsaWVz", 30, 10, 10, 97, 10, kEncoded | kShared},
}};
// clang-format on

std::string decoded(const char* text) {
    // Base64 turns 4 characters into at most 3 bytes, so 20 characters need 15 and get a buffer of
    // 19. The zeros left over end the string, which is read up to its first zero byte.
    const size_t length = std::strlen(text);
    std::vector<char> output(length / 4 * 3 + 4, 0);
    decodeBase64(output.data(), text, length);
    return std::string(output.data());
}

}  // namespace

// Whole steps raise the price. With base 5 and step 10, levels 0 to 9 cost 5, levels 10 to 19 cost
// 10 and levels 20 to 29 cost 15; with base 20 and step 1, levels 0, 1 and 2 cost 20, 40 and 60.
int32_t abilityLevelCost(int32_t level, int32_t baseCost, int32_t costStep) {
    if (costStep <= 0) return baseCost;
    // Kept in 64 bits: the top 32-bit level with a step of 1 already gives 2147483648 steps, and
    // the product with any 32-bit base still fits.
    const int64_t steps = int64_t(std::max(level, 0)) / costStep + 1;
    const int64_t price = steps * int64_t(baseCost);
    return int32_t(
        std::clamp<int64_t>(price, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool ArcaneAbilityInfo::classAllowed(uint32_t characterClass) const {
    // Mask 0 has to be let through here, because it can never share a bit in the test below.
    if (classMask == 0 || characterClass == classMask) return true;
    // Mask 25 is 1 + 8 + 16, so class 8 passes and class 2 does not. Without the flag only an
    // equal mask would do; every record above with a mask other than 0 carries it.
    return (flags & kAnySharedClass) && (characterClass & classMask) != 0;
}

bool ArcaneAbilityInfo::meetsRequirements(uint32_t characterClass, int32_t characterLevel) const {
    // The sign is tested before the cast, since -1 would turn into 4294967295 and pass every
    // required level.
    return classAllowed(characterClass) && characterLevel >= 0 && uint32_t(characterLevel) >= requiredLevel;
}

// The & binds tighter than the ?:, so the flag is tested first. Each call builds a new string,
// which the caller owns.
std::string ArcaneAbilityInfo::displayName() const { return flags & kBase64Texts ? decoded(name) : std::string(name); }

std::string ArcaneAbilityInfo::displayDescription() const {
    return flags & kBase64Texts ? decoded(description) : std::string(description);
}

std::string ArcaneAbilityInfo::tooltipText() const {
    // All the records above are encoded and require level 96, 97 or 98, so each of them gets the
    // longer text.
    if (!(flags & kBase64Texts) || requiredLevel == 0) return displayDescription();
    return displayDescription() + ". Requires Level " + std::to_string(int32_t(requiredLevel)) + ".";
}

// The span views static storage and owns nothing. Rows keep their position in it as their index,
// so a new record must not push the table past the window's 100 row slots.
std::span<const ArcaneAbilityInfo> arcaneAbilityTable() { return kArcaneAbilities; }

// Searches by comparing ids, so the order of the table does not matter; id 100 sits at position 0
// and id 122 at position 22.
const ArcaneAbilityInfo* findArcaneAbilityInfo(int32_t id) {
    for (const ArcaneAbilityInfo& info : kArcaneAbilities)
        if (info.id == id) return &info;
    return nullptr;
}
