#include "game/core/sound_button.h"

#include "game/core/archive_sections.h"
#include "game/core/game_state.h"
#include "game/core/sound_cache.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"

namespace {

SoundCache* g_ClickSoundsOverride = nullptr;

void playClick() {
    SoundCache* sounds = buttonClickSounds();
    if (!sounds) return;
    sounds->play(kButtonClickSound, GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "SNDS"), 0, 0);
}

}  // namespace

SoundCache* buttonClickSounds() {
    if (g_ClickSoundsOverride) return g_ClickSoundsOverride;
    HalvrenGameState* app = runningGame();
    return app ? app->soundCache.get() : nullptr;
}

void setButtonClickSounds(SoundCache* sounds) { g_ClickSoundsOverride = sounds; }

SoundButton::SoundButton(GwResourceFile* archive, int32_t section, uint16_t id, GwCallBack* callback)
    : GwWidget(0, 0), GwDrawnButton(archive, section, id, callback) {}

int32_t SoundButton::HandleEvent(GwEvent* event) {
    if (event && event->IsButton() && event->Button1Pressed()) {
        GwEventMgr* manager = theEventMgr();
        // A press while a grab is held belongs to the holder's gesture, ours included.
        if (!sensitive || (manager && manager->GrabActive())) return 1;
        GwButton::HandleEvent(event);
        playClick();
        return 0;
    }
    // Releases, the accelerator and Tab as any drawn button has them.
    return GwButton::HandleEvent(event);
}
