/*
 * Turns decoded server letters into changes of the game state, the text window, the preferences
 * and the send handshake. installTextAndRoundCommands fills the handler table with small functions
 * that hold a plain pointer to the game. Text is appended at once, but during a poll of the stream
 * its drawing is left to the end of the poll. The round handler compares the new round with the
 * last one applied and updates the discipline and effect tables by the difference. The end of play
 * asks the event loop to quit and then does the same reset as the reset letter.
 */
#include "game/core/protocol/text_round_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game/core/call_hook.h"
#include "game/core/preferences.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/send_pacing.h"
#include "game/core/text_window.h"
#include "graphics/event_queue.h"
#include "toolkit/application.h"

void showPendingText(HalvrenGameState& game) {
    if (!g_TextWindowState.textRedrawPending) return;
    flushText(game.textWindow);
}

namespace {

// The server's text, a character at a time, on a line of its own.
void showServerText(HalvrenGameState& game, std::string_view text) {
    GameHooks& hooks = game.hooks;
    std::string line;
    // The training hook is offered the whole line first, with its leading return; when it answers
    // true, the text window gets nothing.
    if (hooks.trainingText) {
        line.reserve(text.size() + 1);
        line.push_back('\r');
        line.append(text);
        if (hooks.trainingText(line.c_str())) return;
    }
    dispScroll* window = game.textWindow;
    appendChar(window, '\r', 0);
    for (char c : text) appendChar(window, c, 0);
    // Inside a poll the reader shows all its texts at once at the poll's end.
    if (!g_StreamReader.polling) showPendingText(game);
}

void endOfPlay(HalvrenGameState& game) {
    callHook(game.hooks.stopSound);
    EventRecord quit{};
    quit.type = 0x20;
    quit.extra = 1;
    // A full queue would lose the end: stop the loop directly then.
    if (!gwgxStoreEvent(&quit)) {
        if (GwApplication* application = currentApplication()) application->Quit(0);
    }
    game.character->setStatus(0);
}

void resetGame(HalvrenGameState& game) {
    callHook(game.hooks.clearTerrain);
    callHook(game.hooks.clearCreatures);
    game.character->reset();
    callHook(game.hooks.clearInventory);
}

}  // namespace

// The cast through int32_t makes a price above 0x7FFFFFFF print as negative whatever the width of
// long: 0xFFFFFFFF prints -1.
void formatPriceLine(char* buffer, size_t size, char hand, uint32_t price) {
    std::snprintf(buffer, size, "\nprice(%ld) of hand(%c)", long(int32_t(price)), hand);
}

void applyRound(HalvrenGameState& game, uint32_t round) {
    game.currentRound = round;
    // A repeated round stops here, so the effects are not counted down twice for it.
    if (round == game.previousRound) return;
    callHook(game.hooks.syncDisciplineMacros);
    for (const AdvancedDiscipline& entry : game.tables.advancedDisciplines) {
        if (entry.disciplineId == 0) continue;
        // The key is the low 16 bits of the id, moved up past 0 to 255: id 5 gives 261.
        const uint32_t key = (entry.disciplineId & 0xFFFF) + 256;
        // The round named is itself open: with availableRound 100 the macro is off at round 99 and
        // on at 100.
        if (entry.availableRound > round)
            callHook(game.hooks.disableDisciplineMacro, key);
        else
            callHook(game.hooks.enableDisciplineMacro, key);
    }
    for (ActiveEffect& effect : game.tables.activeEffects) {
        if (effect.discipline == 0 || effect.roundsLeft == 0) continue;
        // Wide enough that no jump of rounds can wrap the count; a round
        // counter that went backwards can't push it past the largest count.
        const int64_t left = int64_t(effect.roundsLeft) + int64_t(game.previousRound) - int64_t(round);
        // With 10 rounds left, a step from round 100 to 103 leaves 10 + 100 - 103 = 7.
        if (left >= 0) effect.roundsLeft = int32_t(std::min<int64_t>(left, INT32_MAX));
    }
    game.character->refreshEffectList();
    // Stored last, because the countdown above needs the old value.
    game.previousRound = round;
}

void installTextAndRoundCommands(CommandHandlers& handlers, HalvrenGameState& game) {
    HalvrenGameState* const g = &game;
    handlers.serverText = [g](const ServerTextFields& fields) { showServerText(*g, fields.text); };
    handlers.price = [g](const PriceFields& fields) {
        // The longest line takes 30 characters and its terminator, so 64 bytes are enough.
        char line[64];
        formatPriceLine(line, sizeof line, fields.hand, fields.price);
        appendText(g->textWindow, line, 0, true);
    };
    handlers.advertisementPreference = [](const AdvertisementFields& fields) {
        uint8_t& flags = g_Preferences.record.advertisementFlags;
        // Switching on sets bits 0 and 1, switching off clears only bit 0: from 0, on gives 3 and
        // off then gives 2.
        flags = (fields.flags & 1) ? uint8_t(flags | 3) : uint8_t(flags & ~1);
    };
    handlers.serverReady = [g] {
        // serverReady tests this bit too; testing it here also keeps the creature rows from being
        // woken.
        if (g->character->effectFlags & 1) return;
        callHook(g->hooks.wakeCreatureRows);
        g_SendPacing.serverReady(g->connection.get(), g->character->effectFlags);
    };
    handlers.serverBusy = [] { g_SendPacing.serverBusy(); };
    handlers.round = [g](const RoundFields& fields) { applyRound(*g, fields.round); };
    handlers.frameEnd = [g](const FrameEndFields& fields) {
        callHook(g->hooks.redrawTerrain, fields.mapChanged || fields.lightChanged);
        callHook(g->hooks.refreshCreatures);
        // Cleared after the hooks, so they can still see that this is the first frame.
        g->firstFrame = 0;
    };
    handlers.endOfPlay = [g] {
        endOfPlay(*g);
        resetGame(*g);
    };
    handlers.reset = [g] { resetGame(*g); };
}
