/*
 * Runs a message box to its answer and, separately, follows the box's window on the display.
 * show() never touches the members: topLevelChanged() sets them when the display maps the box and
 * clears them when it goes, and standsOver() reads them.
 */
#include "platform/sdl_message_boxes.h"

#include <vector>

#include "platform/internal.h"
#include "platform/message_boxes.h"

namespace platform {

// Shown on a thread of its own, so that closing the program takes it down.
int32_t SdlMessageBoxes::show(const std::string& text, const std::string& caption, UINT flags, SDL_Window* parent) {
    // Text and caption are captured as copies, so the c_str() pointers given to SDL hold for as
    // long as the box is up.
    return showClosableBox(
        [text, caption, flags, parent] {
            std::vector<SDL_MessageBoxButtonData> buttons;
            for (const MessageBoxButton& button : messageBoxButtons(flags)) {
                Uint32 keys = 0;
                if (button.onEnter) keys |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
                if (button.onEscape) keys |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
                buttons.push_back({keys, button.answer, button.label});
            }
            SDL_MessageBoxData box{};
            box.flags = SDL_MESSAGEBOX_ERROR;
            box.window = parent;
            box.title = caption.c_str();
            box.message = text.c_str();
            box.numbuttons = int(buttons.size());
            box.buttons = buttons.data();
            int pressed = -1;
            // pressed stays below 0 when no button was chosen.
            if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) return closedBoxAnswer(flags);
            return int32_t(pressed);
        },
        flags);
}

// The keyboard a box took from the main window goes back as the box goes.
bool SdlMessageBoxes::topLevelChanged(const X11TopLevelChange& change, SDL_Window* main) {
    if (!main) return false;
    if (change.mapped) {
        const X11Dialog put = x11PutDialogOver(main, change.window);
        // Another window coming up leaves the box already noted in place.
        if (put == X11Dialog::notOwned) return false;
        dialogOver_ = change.window;
        keyboardLent_ = put == X11Dialog::placedWithKeyboard;
    } else if (change.window == dialogOver_) {
        dialogOver_ = 0;
        // A box that never took the keyboard goes without moving the focus, and the caller gets
        // false.
        if (keyboardLent_) {
            SDL_SetWindowInputFocus(main);
            return true;
        }
    }
    return false;
}

}  // namespace platform
