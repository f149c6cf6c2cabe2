#pragma once
// The game's main window: the titled shell over the main board.
#include <cstdint>

#include "toolkit/shell.h"

struct GwEvent;

class HalvrenShell : public GwApplicationShell {
public:
    // Escape lets go of the top grab first. 0 when the event was taken.
    int32_t HandleEvent(GwEvent* event) override;
};

// Where the main window's pieces sit.
constexpr int16_t kMainBoardWidth = 800;
constexpr int16_t kMainBoardHeight = 603;
constexpr int16_t kTextWindowX = 565;
constexpr int16_t kTextWindowY = 304;
constexpr uint16_t kTextWindowBackground = 2317;
