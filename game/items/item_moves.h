#pragma once
// The one grammar every item drop ends in: a move command from a source
// letter to a target letter, and what the equipment slots do with a use
// click and a drop. Items always pass through a hand: taken from a slot into
// a free hand (the right one first), then carried on from that hand.
//
// Letters: 'L' left hand (as a target from a hand: the locker), 'R' right
// hand, 'S' sack, 'B' belt, 'P' pouch, 'K' locker (source only), 'E'
// brewery, 'C' counter, 'G' ground.
#include <cstdint>
#include <functional>
#include <string>

class DragItem;
class GwShell;
class GwWidget;
class InventoryManager;
struct HalvrenGameState;

// A count of -1 sends none.
constexpr int16_t kNoCount = -1;

// The command's text; the gateway adds its line end.
std::string moveCommandText(char source, char target, int16_t count);
// Sends it (`sendCommand`, for itemGame()).
void buildMoveCommand(char source, char target, int16_t count);

// What the drops reach outside the items. Unset parts fall back on the
// application: its state and manager, its main play shell, its advisor.
// The hands come with the character sheets; until then they are empty
// unless a hook gives them.
struct ItemMoveLinks {
    HalvrenGameState* game = nullptr;
    InventoryManager* manager = nullptr;
    std::function<DragItem*()> leftHand;
    std::function<DragItem*()> rightHand;
    // The status portrait beside the hands: a drop there is a drop on nothing.
    std::function<GwWidget*()> statusPortrait;
    std::function<GwShell*()> mainPlayShell;
    // Shows a refusal to the player; unset: advisor board 1 with the
    // character's advisor picture.
    std::function<void(const char* text)> refuse;
};
ItemMoveLinks& itemMoveLinks();
// Everything unset again (tests).
void resetItemMoveLinks();

// The game state and the manager the drops act on; null when there is none.
HalvrenGameState* itemGame();
InventoryManager* itemManager();
// The game's main window, where a drop lands on the map: the link's when set.
GwShell* mainPlayShell();
// Shows the player why a move is refused: the link's refuse when set, else
// the advisor with the character's picture.
void refuseItemMove(const char* text);

// Item code held by a hand; kNoItem for an empty or missing hand.
uint16_t leftHandItem();
uint16_t rightHandItem();
bool isLeftHand(const GwWidget* widget);
bool isRightHand(const GwWidget* widget);
// When both hands hold an item: the refusal is shown and true returned.
bool handsFull();
// The receiving hand of a move out of a container: 'R' when the right is
// empty, else 'L' when the left is; 0 when both are full.
char freeHand();
// A move dropped straight on a hand: the hand it goes to ('L' or 'R'), after
// "*swap" when that hand holds an item and the other is empty.
char handDroppedOn(bool left);
// The creature row whose widget a drop landed on; -1 for none.
int32_t creatureIndexOf(const GwWidget* widget);

extern const char* const kHandsFullText;
