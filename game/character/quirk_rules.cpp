/*
 * Decides whether a quirk level may be bought, and carries out purchases and switches on the
 * client before the server answers. A record comes from the static tables by id, its state byte
 * and the points from the server tables of the game that quirkGame() gives. buy() and toggle()
 * check first, send a command, then change the same state byte the lookups read and refresh the
 * window. Without a game, lookups give 0 and both actions do nothing.
 */
#include "game/character/quirk_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/core/base64.h"
#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/server_sends.h"
#include "game/core/text_window.h"
#include "game/character/secondary_abilities_dialog.h"

namespace {

HalvrenGameState* g_QuirkGame = nullptr;

// The order matters because several ids stand in more than one table. Id 20 is in six class
// tables, and the fighter record is found since that table comes first; id 81 gives the dual class
// record, not the mentalist one.
constexpr std::array<Quirk*, 12> kSearchOrder = {
    basicQuirkTable,   combatQuirkTable,    fighterQuirkTable, martialArtistQuirkTable,
    dualClassQuirkTable, paladinQuirkTable, thiefQuirkTable,   mentalistQuirkTable,
    healerQuirkTable,  barbarianQuirkTable, primalFocusTable,  arcaneFocusTable};

// The decoded texts of Base64 records; each holds the last one decoded.
char g_DecodedName[Quirk::kNameSize];
char g_DecodedDescription[Quirk::kDescriptionSize];

const char* decoded(char* buffer, const char* field, size_t fieldSize) {
    // Three bytes come of every four characters: the decoding always fits
    // a buffer the size of its field.
    decodeBase64(buffer, field, strnlen(field, fieldSize - 1));
    return buffer;
}

int32_t characterLevel(const HalvrenGameState* game) { return game && game->character ? game->character->level : 0; }

// The purchase rule, with the level the hidden-until-held test reads.
bool mayBuy(const Quirk& quirk, int32_t heldLevel) {
    HalvrenGameState* game = quirkGame();
    if (!game) return false;
    if (!quirk.isPurchasable()) return false;
    if (!quirk.isBuyableFromZero() && heldLevel == 0) return false;
    // The price is signed and the pool unsigned, so both are widened to 64 bits to keep the
    // comparison free of sign conversion. A pool equal to the price is enough.
    if (int64_t(quirk.costAt(quirk.level)) > int64_t(quirkPool(game->tables, quirk))) return false;
    if (quirk.level >= quirk.maxLevel) return false;
    if (characterLevel(game) < quirk.requiredLevel) return false;
    if (quirk.requiredQuirk == 0) return true;
    const uint8_t state = quirkStateOf(quirk.requiredQuirk);
    const int32_t held = quirk.isToggleable() ? state & kQuirkLevelBits : state;
    return held >= quirk.requiredQuirkLevel;
}

void sendQuirkCommand(const HalvrenGameState& game, const char* format, uint32_t id) {
    char command[48];
    std::snprintf(command, sizeof command, format, int(id));
    sendCommand(&game, command);
}

}  // namespace

HalvrenGameState* quirkGame() { return g_QuirkGame ? g_QuirkGame : runningGame(); }

void connectQuirks(HalvrenGameState& game) {
    g_QuirkGame = &game;
    game.tables.hooks.secondaryAbilitiesChanged = refreshSecondaryAbilitiesFromServer;
}

void disconnectQuirks() { g_QuirkGame = nullptr; }

void resetQuirks() {
    g_QuirkGame = nullptr;
    for (Quirk* table : kSearchOrder) {
        for (Quirk* q = table; q->id != 0; ++q) {
            q->level = 0;
            // The flag goes together with the four pointers, so that hasRows() does not report a
            // row whose widgets are gone.
            q->flags &= ~QUIRK_ROWS_BUILT;
            q->nameLabel = nullptr;
            q->levelLabel = nullptr;
            q->costLabel = nullptr;
            q->buyButton = nullptr;
        }
    }
}

uint8_t quirkStateOf(uint32_t id) {
    const HalvrenGameState* game = quirkGame();
    return game ? game->tables.quirkStateOf(id) : 0;
}

Quirk* findQuirk(uint32_t id) {
    if (id == 0) return nullptr;
    for (Quirk* table : kSearchOrder)
        for (Quirk* q = table; q->id != 0; ++q)
            if (q->id == id) return q;
    return nullptr;
}

std::span<Quirk* const> quirkTablesInSearchOrder() { return kSearchOrder; }

uint32_t& quirkPool(ServerTables& tables, const Quirk& quirk) {
    if (quirk.flags & QUIRK_PRIMAL) return tables.primalPoints;
    if (quirk.flags & QUIRK_ARCANE) return tables.arcanePoints;
    return tables.unspentAbilityPoints;
}

bool canPurchaseQuirk(const Quirk& quirk) { return mayBuy(quirk, quirkStateOf(quirk.id) & kQuirkLevelBits); }

// --- Quirk --------------------------------------------------------------------------

int32_t Quirk::costAt(int32_t currentLevel) const {
    // A step of 0 is not used: it must not price level 0 and up.
    if (costStep3 != 0 && currentLevel >= costStep3) return baseCost * 10;
    // The highest step is tested first. With base 5 and steps 5, 10 and 15, a quirk at level 4
    // pays 5 for the next level, at 5 it pays 10, at 10 it pays 20 and at 15 it pays 50.
    if (costStep2 != 0 && currentLevel >= costStep2) return baseCost * 4;
    if (costStep1 != 0 && currentLevel >= costStep1) return baseCost * 2;
    return baseCost;
}

const char* Quirk::displayName() const {
    return flags & QUIRK_BASE64 ? decoded(g_DecodedName, name, sizeof name) : name;
}

const char* Quirk::displayDescription() const {
    return flags & QUIRK_BASE64 ? decoded(g_DecodedDescription, description, sizeof description) : description;
}

bool Quirk::isActive() const {
    // No state is kept for an id past the table of state bytes.
    if (id >= ServerTables::kAbilityLevels) return false;
    if (!isToggleable()) return true;
    return quirkStateOf(id) & kQuirkEnabledBit;
}

void Quirk::requirementText(char* out) const {
    std::string text = "No Requirements";
    if (requiredLevel != 0 || requiredQuirk != 0) {
        text = "Requires ";
        char part[Quirk::kNameSize + 32];
        if (requiredLevel != 0) {
            std::snprintf(part, sizeof part, "Level: %d", int(requiredLevel));
            text += part;
        }
        if (requiredQuirk != 0) {
            if (requiredLevel != 0) text += ", ";
            // For Watched Clock this gives "Requires Level: 70, Slowed Aging at level 20". The
            // needed name may be decoded into the shared name buffer, so a pointer kept from an
            // earlier displayName() of a Base64 record can change here.
            if (const Quirk* needed = findQuirk(requiredQuirk)) {
                std::snprintf(part, sizeof part, "%s at level %d", needed->displayName(), int(requiredQuirkLevel));
                text += part;
            }
        }
    }
    if (isToggleable())
        text += isActive() ? " -> ENABLED - Click to DISABLE <- " : " -> DISABLED - Click to ENABLE <- ";
    const size_t kept = std::min(text.size(), kRequirementSize - 1);
    std::memcpy(out, text.data(), kept);
    out[kept] = 0;
}

void Quirk::buy() {
    HalvrenGameState* game = quirkGame();
    if (!game || !mayBuy(*this, level) || !linkTakesSends(game)) return;
    // The price is taken before the level rises, at the level mayBuy() compared with the pool.
    // After the increment, a step could double it: Improved Reflexes going from 4 to 5 costs 5,
    // not 10. The subtraction therefore cannot go below zero.
    const int32_t price = costAt(level);
    ++level;
    sendQuirkCommand(*game, "*QUIRK %1d", id);
    uint32_t& pool = quirkPool(game->tables, *this);
    pool -= uint32_t(price);
    // The cells and prices show the new level before the server answers.
    if (id < game->tables.abilityLevels.size()) {
        // A toggleable quirk keeps its enabled mark through a purchase: 0x83, level 3 and enabled,
        // becomes 0x84. Any other quirk uses the whole byte for its level, up to 255.
        uint8_t& state = game->tables.abilityLevels[id];
        if (isToggleable())
            state = uint8_t((state & kQuirkEnabledBit) | (level & kQuirkLevelBits));
        else
            state = uint8_t(std::min(level, 255));
    }
    refreshSecondaryAbilitiesAfterChange();
}

void Quirk::toggle() {
    HalvrenGameState* game = quirkGame();
    if (!game || !isToggleable() || !linkTakesSends(game)) return;
    const bool enabled = id < game->tables.abilityLevels.size() && (game->tables.abilityLevels[id] & kQuirkEnabledBit);
    sendQuirkCommand(*game, enabled ? "*QUIRK %1d DISABLE" : "*QUIRK %1d ENABLE", id);
    if (id < game->tables.abilityLevels.size()) {
        uint8_t& state = game->tables.abilityLevels[id];
        // Flipped at once, so a second click before the server answers reads the new mark and
        // sends the opposite command. The level bits stay: 0x03 becomes 0x83 and back.
        state = enabled ? uint8_t(state & ~kQuirkEnabledBit) : uint8_t(state | kQuirkEnabledBit);
    }
    if (game->textWindow) {
        char line[Quirk::kNameSize + 16];
        std::snprintf(line, sizeof line, enabled ? "\r%s disabled." : "\r%s enabled.", displayName());
        appendText(game->textWindow, line, 0, true);
    }
    refreshSecondaryAbilitiesAfterChange();
}
