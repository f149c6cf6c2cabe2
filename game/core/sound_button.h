#pragma once
// A drawn button of the game's own that clicks when it is pressed. The click
// goes through the application's sound manager, so the "Sound effects"
// choice silences it along with every other sample.
#include <cstdint>

#include "toolkit/button.h"

class SoundCache;

// The sample the buttons click with, in the game archive's "SNDS".
constexpr uint16_t kButtonClickSound = 201;

class SoundButton : public GwDrawnButton {
public:
    // Items id and id + 1 of the archive's section are the normal and the
    // pressed picture; the callback is owned from here on.
    SoundButton(GwResourceFile* archive, int32_t section, uint16_t id, GwCallBack* callback);

    // A press starts a click only while nobody holds the pointer; it asks
    // for the click sound at once, before any release could run the callback.
    int32_t HandleEvent(GwEvent* event) override;
};

// The sound manager the buttons click through: the application's, or the
// one a test put in its place.
SoundCache* buttonClickSounds();
// Null gives the application's back.
void setButtonClickSounds(SoundCache* sounds);
