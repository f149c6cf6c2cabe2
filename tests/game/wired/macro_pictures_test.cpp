// The demo's system macros on the palette of the running game: each has an
// odd picture of its own, so each button shows its own face up and its own
// face held down, and the default group "Basics" shows each slot's macro.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/macro_store.h"
#include "game/macros/macro_palette.h"
#include "tests/game/wired_game.h"
#include "tools/data_maker/system_macros.h"

namespace {

class MacroPicturesTest : public gametest::WiredGameTest {
protected:
    void SetUp() override {
        WiredGameTest::SetUp();
        start();
        nameCharacter("Hero");
    }
};

TEST_F(MacroPicturesTest, EverySystemMacroShowsPicturesOfItsOwn) {
    HalvCharacter& store = g_MacroStore;
    const MacroGroup basics = store.groups[0];
    ASSERT_STREQ(basics.label, "Basics");
    for (int32_t slot = 0; slot < MacroGroup::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        const int32_t macro = basics.macroIndex[size_t(slot)];
        ASSERT_GE(macro, 0);
        ASSERT_LT(macro, datamaker::kSystemMacroCount);
        EXPECT_EQ(basics.macroPic[size_t(slot)], int32_t(store.macros[size_t(macro)].icon))
            << "the slot shows its macro's picture";
    }

    std::map<int32_t, std::string> byPicture;
    for (int32_t m = 0; m < datamaker::kSystemMacroCount; ++m) {
        const MacroRecord& macro = store.macros[size_t(m)];
        SCOPED_TRACE(macro.name);
        EXPECT_EQ(macro.icon % 2, 1u) << "an odd picture; the even one after it is its pressed face";
        const auto [at, fresh] = byPicture.emplace(int32_t(macro.icon), macro.name);
        EXPECT_TRUE(fresh) << "picture " << macro.icon << " is " << at->second << "'s too";
    }

    // Twelve at a time on the palette: each button's face up, then held down
    // (the press let go off the button, so nothing runs).
    MacroPalette& palette = *game->macroPalette;
    std::map<std::vector<uint32_t>, std::string> looks;
    MacroGroup& shown = store.groups[size_t(store.currentGroup)];
    for (int32_t first = 0; first < datamaker::kSystemMacroCount; first += MacroGroup::kSlots) {
        for (int32_t slot = 0; slot < MacroGroup::kSlots; ++slot) {
            const int32_t m = first + slot < datamaker::kSystemMacroCount ? first + slot : -1;
            shown.macroIndex[size_t(slot)] = m;
            shown.macroPic[size_t(slot)] = m < 0 ? MacroGroup::kEmptyPicture : int32_t(store.macros[size_t(m)].icon);
        }
        store.selectedMacro = -1;
        palette.showGroup(shown);
        runApplicationPasses(1);
        for (int32_t slot = 0; slot < MacroGroup::kSlots && first + slot < datamaker::kSystemMacroCount; ++slot) {
            const std::string name = store.macros[size_t(first + slot)].name;
            SCOPED_TRACE(name);
            MacroButton* button = palette.buttons[size_t(slot)];
            const GwPoint at = screenCentre(button);
            moveMouse(at.x, at.y);
            runApplicationPasses(1);
            const std::vector<uint32_t> up = pixelsOf(button);
            pressMouse(at.x, at.y);
            runApplicationPasses(1);
            const std::vector<uint32_t> down = pixelsOf(button);
            moveMouse(2, 2);
            runApplicationPasses(1);
            releaseMouse(2, 2);
            runApplicationPasses(1);
            for (const auto& [look, face] : {std::pair{up, name + " up"}, std::pair{down, name + " held"}}) {
                const auto [seen, fresh] = looks.emplace(look, face);
                EXPECT_TRUE(fresh) << face << " looks as " << seen->second;
            }
        }
    }
    EXPECT_EQ(looks.size(), size_t(2 * datamaker::kSystemMacroCount));
}

}  // namespace
