#pragma once
// What the game does with the server's advisor letters: a text on the large
// board (`1`), a notice (`5`), canned advice by code (`6`) and a look at
// something or a picture message (`7`), all on the advisor's boards.
#include <cstdint>
#include <functional>
#include <string>

#include "game/core/game_state.h"
#include "game/core/protocol/handlers.h"

class Advisor;

// The creature the player has selected in the creature panel, as the canned
// advice asks about it. An empty name means none is selected.
struct SelectedCreature {
    std::string name;
    // The row's flags word.
    uint16_t flags = 0;
};

// What the advisor letters read from other parts of the game; empty ones
// answer "none".
struct AdvisorCommandSources {
    std::function<SelectedCreature()> selectedCreature;
    // The advisor face the creature panel last chose for a shopkeeper or
    // banker the player selected; 0 for none yet.
    std::function<uint32_t()> merchantPicture;
};

// The canned advice texts, codes 0 to 50.
inline constexpr int32_t kCannedAdviceCount = 51;
const char* cannedAdviceText(uint16_t code);
// The board 1 face for a canned advice code: from the selected creature's
// flags, the panel's merchant picture or the player's own advisor picture.
uint32_t cannedAdvicePicture(uint16_t code, const SelectedCreature& selected, uint32_t merchantPicture,
                             uint32_t playerPicture);

// Fills the `1`, `5`, `6` and `7` handlers of the table; they act on
// `game` and `advisor`, which must outlive them.
void installAdvisorCommands(CommandHandlers& handlers, HalvrenGameState& game, Advisor& advisor,
                            AdvisorCommandSources sources = {});
