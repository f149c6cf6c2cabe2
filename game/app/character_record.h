#pragma once
// The player's character as the game keeps it. Only what the server's
// commands write so far lives here; the character sheets and the HUD that
// show it come later and take these fields over.
#include <cstdint>

// The blank picture: a face, a floor or an object slot showing nothing.
constexpr uint16_t kBlankPicture = 9763;

struct dCharStat {
    // Bit 0 holds back the server's ready letter.
    uint8_t effectFlags = 0;
    uint32_t statusPicture = 0;  // 0: none
    uint32_t advisorPicture = 0;
    uint32_t facePicture = kBlankPicture;
    // The player's figure on the map: figurePicture + 40 * pose. The pose
    // is 3 standing, 8, 9 and 10 idle moves.
    uint16_t figurePicture = 0;
    uint8_t pose = 3;
    // Bit 0x40: the figure is not drawn on the map.
    uint8_t figureFlags = 0;

    // Stores the byte and rebuilds the effect list.
    void setEffectFlags(uint8_t flags) {
        effectFlags = flags;
        refreshEffectList();
    }
    // The HUD's list of active effects: nothing shows it yet.
    void refreshEffectList() {}
    // A blank record.
    void reset() { *this = dCharStat{}; }
};
