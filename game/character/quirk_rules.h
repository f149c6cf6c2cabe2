#pragma once
// The rules of quirks over the game's state: the lookup by id, the price of
// a level, who may buy, the texts of the requirements, and the commands a
// purchase or a switch sends. The state bytes and point pools are the
// server tables' (filled by the ability packet); the rules read them there.
#include <cstdint>
#include <span>

#include "game/character/quirk.h"

struct HalvrenGameState;
struct ServerTables;

// The game state the quirks act on: the one given here, else the running
// application's. Null in neither.
HalvrenGameState* quirkGame();
// Makes the quirks act on `game` and lets the ability packet refresh the
// secondary abilities window; `game` must outlive its use here.
void connectQuirks(HalvrenGameState& game);
// Forgets the game connectQuirks was given.
void disconnectQuirks();
// Forgets the game given, the levels read and every record's row widgets.
void resetQuirks();

// The state byte of the id; 0 above 299 or without a game.
uint8_t quirkStateOf(uint32_t id);

// The first record of that id, searching the basic, combat, fighter,
// martial artist, dual class, paladin, thief, mentalist, healer,
// barbarian, primal and arcane tables in that order; null when none holds it.
Quirk* findQuirk(uint32_t id);

// The twelve tables in the order findQuirk searches them.
std::span<Quirk* const> quirkTablesInSearchOrder();

// The pool a level of the quirk is paid from: primal, else arcane, else the
// unspent quirk points.
uint32_t& quirkPool(ServerTables& tables, const Quirk& quirk);

// Whether a level may be bought now; decides the Buy button.
bool canPurchaseQuirk(const Quirk& quirk);
