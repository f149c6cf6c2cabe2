#pragma once
// Numbers that float up over the map and fade out at its top: changes of
// health (list 1, lower right) and experience (list 2, lower left). Each list
// has 25 slots; a number finding none free is dropped. Positions are in the
// map picture's pixels, where (0, 0) is the corner of the top-left cell.
#include <array>
#include <cstdint>
#include <string>

#include "toolkit/gw_rect.h"

struct FloatingNumber {
    static constexpr size_t kMaxText = 80;

    int16_t x = 0;
    int16_t y = 0;
    // Where it was drawn last, in map picture pixels; erased before the next
    // draw. Empty: nothing to erase.
    GwRect drawn = nullRect;
    std::string text;    // not empty while shown
    int32_t colour = 0;  // palette index

    bool shown() const { return !text.empty(); }
    bool isFree() const { return text.empty() && drawn.IsEmpty(); }
};

class FloatingNumberList {
public:
    static constexpr int32_t kSlots = 25;
    // A number rising above this line is gone.
    static constexpr int32_t kTopLine = 40;

    // Takes the first free slot; false (the number dropped) with none free.
    bool show(int32_t x, int32_t y, const std::string& text, int32_t colour, uint32_t now);
    // Moves every shown number up by (elapsed + 5) / 10 pixels once 10 ms
    // or more have passed since the last rise.
    void rise(uint32_t now);
    // Something is shown or waits to be erased.
    bool busy() const;

    std::array<FloatingNumber, kSlots> slots{};
    uint32_t lastRise = 0;
};

class FloatingNumbers {
public:
    // List 1: "+%1d" for 0 and up, "%1d" below, at the lower right of the
    // map; red when negative, blue otherwise.
    void showHealthNumber(int32_t value, int32_t tile, uint32_t now);
    // List 2, at the lower left: negative values only without the flag, in
    // blue; the others red, or green with the flag.
    void showFloatingNumber(int32_t value, bool flag, int32_t tile, uint32_t now);
    void rise(uint32_t now);
    bool busy() const { return health.busy() || experience.busy(); }
    void clear();

    FloatingNumberList health;
    FloatingNumberList experience;
};

// The map's floating numbers.
FloatingNumbers& floatingNumbers();
// On the map's numbers with the game's tile size and the toolkit clock.
void showHealthNumber(int32_t value);
void showFloatingNumber(int32_t value, bool flag);
