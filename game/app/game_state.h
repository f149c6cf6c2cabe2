#pragma once
// What the server's commands change in the running game: the state the
// application object holds and the command handlers act on. Tests build
// one without the application around it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/character/character_record.h"
#include "game/app/server_link.h"
#include "game/app/server_tables.h"

class dispScroll;

// Calls into parts of the game that are not there yet; empty ones do nothing.
struct GameHooks {
    std::function<void()> hideDraggedPicture;
    std::function<void()> repaintDraggedItem;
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
};

struct HalvrenGameState {
    // The panel every text for the player goes to; null before it exists.
    dispScroll* textWindow = nullptr;
    // Non-null: online.
    std::unique_ptr<ServerConnection> connection;
    std::unique_ptr<dCharStat> character = std::make_unique<dCharStat>();
    // Set until the first update frame has ended.
    uint32_t firstFrame = 1;
    uint32_t currentRound = 0;
    uint32_t previousRound = 0;
    uint16_t areaMusic = 0;
    // Disciplines, recharge rounds, effects, slots, abilities and party.
    ServerTables tables;
    GameHooks hooks;
};
