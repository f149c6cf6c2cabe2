#pragma once
// The panel of an open advisor board: an offscreen picture the advisor draws
// its background and face into, with the text box and the answer buttons on
// top. A click or a key on it dismisses the message when the board allows it.
#include <cstdint>

#include "toolkit/offscreen.h"

class Advisor;
struct AdvisorPicture;
struct AdvisorPictureRecord;

class AdvisorBoard : public TWidgetWithOffscreen {
public:
    AdvisorBoard(Advisor* advisor, uint16_t width, uint16_t height);

    // Draws, and takes its shell's focus so that keys reach it.
    void Draw(GwRect area) override;
    // A press of the first button (not on a button) is the board's own and
    // consumed; it dismisses when the board's flags allow. A key is taken
    // only when it dismisses; the others go on.
    int32_t HandleEvent(GwEvent* event) override;

    // Into the offscreen picture. A background at (0, 0) from the game
    // archive; nothing for picture 65535.
    void drawPicture(const AdvisorPicture& picture, int32_t number);
    // The face at (x, y): nothing below 1; "HV48" through the icon cache at
    // (x - 8, y - 8); others from the 24-bit archive when it holds them,
    // else from the game archive, see-through.
    void drawFace(const AdvisorPicture& picture, int32_t number, int32_t x, int32_t y);
    void drawFaceRecord(const AdvisorPictureRecord& record, int32_t x, int32_t y);

    Advisor* advisor;
};
