#pragma once
// A bulletin board that keeps a scroll position and up to two scroll bars
// (its own children). The bars and their arrows move it through the five
// scroll operations; subclasses decide what moving shows.
#include <cstdint>

#include "toolkit/geometry_managers.h"

class GwScrollBar;

class GwScrollArea : public GwBulletinBoard {
public:
    GwScrollArea(uint16_t width, uint16_t height);
    // Deletes the bars with the other children while the area is still itself.
    ~GwScrollArea() override;

    // One step along an axis, held to the bar's range, and the bar told.
    // Nothing on an axis without a bar.
    virtual void ScrollLeft();
    virtual void ScrollRight();
    virtual void ScrollUp();
    virtual void ScrollDown();
    // Stores the position: a negative coordinate stays as it is, the others
    // are held to at least their bar's minimum. Nothing is redrawn.
    virtual void ScrollTo(int16_t x, int16_t y);

    // The vertical page, unless page is -1.
    void SetPageSize(int32_t, int32_t, int32_t, int16_t page);

    GwScrollBar* verticalBar = nullptr;
    GwScrollBar* horizontalBar = nullptr;
    int16_t x = 0;
    int16_t y = 0;
    int16_t verticalStep = 1;
    int16_t horizontalStep = 1;
    int16_t verticalPage = 1;
    int16_t horizontalPage = 1;
};
