#include "game/core/title_width.h"

#include <cstdint>

#include "toolkit/scroll_box.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

void widenListToTitle(GwTitleShell& shell, GwScrollBox& list) {
    const int32_t wanted = GwWindowFrameTitle::ContentWidthShowing(shell.title);
    // A list narrower than a neighbour in its column widens the window by
    // less than itself at first: a second round takes the rest.
    for (int32_t round = 0; round < 3; ++round) {
        shell.Layout();
        const int32_t missing = wanted - shell.rect.Width();
        if (missing <= 0) return;
        list.minimumWidth += missing;
    }
}
