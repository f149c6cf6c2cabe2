#pragma once
// What the server's commands change in the running game: the state the
// application object holds and the command handlers act on. Tests build
// one without the application around it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/core/character_record.h"
#include "game/core/message_catalog.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/server_link.h"
#include "game/core/server_tables.h"
#include "game/core/sound_cache.h"
#include "toolkit/gw_font.h"

class dispScroll;
class GwResourceFile;
class GwShell;

// Calls into parts of the game that are not there yet; empty ones do nothing.
struct GameHooks {
    // The training dialog's text box takes the server's text while it is
    // open: true when it took it.
    std::function<bool(const char* text)> trainingText;
    // Makes the creature rows sensitive again when the first one is not.
    std::function<void()> wakeCreatureRows;
    std::function<void(bool all)> redrawTerrain;
    std::function<void()> refreshCreatures;
    std::function<void()> clearCreatures;
    std::function<void()> clearTerrain;
    std::function<void()> clearInventory;
    std::function<void()> syncDisciplineMacros;
    std::function<void(uint32_t key)> disableDisciplineMacro;
    std::function<void(uint32_t key)> enableDisciplineMacro;
    // Stops the music and releases the sound buffers.
    std::function<void()> stopSound;
    std::function<void()> redrawStatus;
    // The advisor's first board shows the text under the picture (of
    // "ADVS"); empty: no advisor.
    std::function<void(int32_t picture, const char* text)> showAdvice;
    // Replaces the text of one advisor board.
    std::function<void(int32_t board, const char* text)> setAdviceText;
};

struct HalvrenGameState {
    // The panel every text for the player goes to; null before it exists.
    dispScroll* textWindow = nullptr;
    // Non-null: online.
    std::unique_ptr<ServerConnection> connection;
    // Set once the player has been told that no server answers: the
    // connection failed or the server closed the link. Lines typed from then
    // on are answered in the text window, never sent or queued.
    bool linkDown = false;
    std::unique_ptr<dCharStat> character = std::make_unique<dCharStat>();
    // Set until the first update frame has ended.
    uint32_t firstFrame = 1;
    uint32_t currentRound = 0;
    uint32_t previousRound = 0;
    uint16_t areaMusic = 0;
    // Disciplines, recharge rounds, effects, slots, abilities and party.
    ServerTables tables;
    GameHooks hooks;

    // Fonts by the font-size preference; a missing file leaves its holder empty.
    enum FontSize { kSmallFont, kMediumFont, kLargeFont };
    std::array<std::unique_ptr<GwFont>, 3> fonts;
    MessageCatalog messageCatalog;
    std::unique_ptr<SoundCache> soundCache;
    // The player's own pictures; owned by the application object.
    GwResourceFile* userArchive24 = nullptr;
    uint32_t windowReady = 0;
    uint32_t mapReady = 0;
    // Decodes the server's letters; it alone knows whether a round's frame is open.
    std::unique_ptr<StreamInterpreter> interpreter;
    // The main window as a plain shell, for the parts below the application;
    // null while it does not exist.
    GwShell* mainShell = nullptr;
};

// The running game's state (the application object's); null outside its lifetime.
HalvrenGameState* runningGame();
void setRunningGame(HalvrenGameState* game);
// The running game's small font; null without a game or before it has its fonts.
GwFont* gameSmallFont();

// Values the start-up sets for the rest of the game.
struct GameStartState {
    // Pixels of a map tile: 64, or 48 for the small layout.
    int32_t tileSize = 64;
    // Copy of the "Legacy Artwork" preference for the picture code.
    uint32_t legacyArtwork = 0;
    // Layout sizes of the HUD, from the tile size.
    int32_t hudTileBox = 0;
    int32_t hudTileInset = 0;
};
extern GameStartState g_GameStart;

// The screen the game was made for, the same in both layouts: windows put
// in place in one layout are on the screen in the other.
struct GameScreen {
    int32_t width, height;
};
inline constexpr GameScreen kGameScreen{1024, 768};
