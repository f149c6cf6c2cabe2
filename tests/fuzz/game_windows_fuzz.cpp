// The running game, online, with its windows open, driven by the server and
// the mouse: the HUD, the inventory and the containers, the Stats or Skills
// window, the quirk, arcane and party ability windows and the party window
// are open before each input; the input's own letters open the ground and
// counter lists, the shop, the bank, the conversations and the trainer's
// window, and its clicks and drags reach their buttons, slots and drops.
//
// Each input starts with a fresh stream reader and interpreter (the windows
// stay from the inputs before), so a command left half read never runs on
// into the next input. The clock is the toolkit's test clock: only the input
// moves it.
//
// Input: a byte whose bit 0 chooses Stats (set) or Skills and whose bits 1
// and 2 the lighting, then steps, each a kind byte and its operands:
// - kind % 8 of 0, 1, 2 or 7: a frame of the server: a length byte n, then
//   (n & 63) + 1 bytes, framed and scrambled as the server sends them;
// - 3: a click on a place (below), then a byte of flags: bit 0 the right
//   button, bit 1 with Shift, bit 2 twice (a double click);
// - 4: a drag from one place to another, then a flags byte (bit 1 Shift);
// - 5: a click on the creature panel's row (byte % 26), bit 7 the right button;
// - 6: one pass of the event loop after the clock moves on (byte x 8 ms).
// A place is two bytes a, b: a below 89 is the inventory slot a; otherwise
// window (a - 89) % 24 of the list below, at its corner when b is 0, else at
// its widget number b - 1 (counted through its tree, modulo their number).
// Windows: 0 the main window, 1 shop, 2 bank, 3 conversation, 4 ground,
// 5 counter, 6 training, 7 view player, 8 corpse, 9 inventory, 10 sack,
// 11 belt, 12 pouch, 13 locker, 14 brewery, 15 the desktop's corner; 16 and
// 17 are the left and the right hand; 18 to 23 the windows of the window
// stack, topmost first. A place that another window covers whole is not
// reached; a click on a window's free part brings it up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "game/app/game_wiring.h"
#include "game/app/halvren_app.h"
#include "game/app/main_window.h"
#include "game/core/preferences.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_link.h"
#include "game/character/arcane_abilities.h"
#include "game/core/character_record.h"
#include "game/app/character_sheets.h"
#include "game/character/hands.h"
#include "game/character/party_abilities.h"
#include "game/character/party_dialog.h"
#include "game/character/secondary_abilities_dialog.h"
#include "game/character/stats_panels.h"
#include "game/items/container_dialogs.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "game/items/quester_dialog.h"
#include "game/core/macro_store.h"
#include "game/playarea/creature_table.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "toolkit/application.h"
#include "toolkit/callbacks.h"
#include "toolkit/composite.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_rect.h"
#include "toolkit/shell.h"
#include "toolkit/widget.h"
#include "toolkit/window.h"
#include "tools/data_maker/demo_data.h"

namespace {

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kNamedWindows = 16;  // the desktop's corner last
constexpr int32_t kHands = 2;
constexpr int32_t kStackWindows = 6;

// Stops the application loop after one pass.
class PassCounter : public GwWorkCallBack {
public:
    explicit PassCounter(GwApplication& application) : application(application) {}
    void Run() override { application.stopFlag = 1; }
    GwApplication& application;
};

// A modal loop that a click opened has nobody to answer it: after a few idle
// passes it is closed with Alt+F4, as a player may. One that will not close
// is a hang.
class ModalCloser : public GwWorkCallBack {
public:
    void Run() override;
    int32_t runs = 0;
};

void sendKeyWithAlt(platform::WPARAM key, uint8_t scanCode, bool down) {
    platform::test::SetKeyDown(platform::VK_MENU, down);
    const uint32_t bits = 1u | uint32_t(scanCode) << 16 | 1u << 29 | (down ? 0u : 3u << 30);
    platform::SendMessage(g_MainWindow, down ? platform::WM_SYSKEYDOWN : platform::WM_SYSKEYUP, key,
                          platform::LPARAM(int32_t(bits)));
}

void ModalCloser::Run() {
    // The top loop's pass runs this once; more runs are a nested loop's.
    if (++runs % 4 != 0) return;
    if (runs > 400) {
        std::fprintf(stderr, "game_windows_fuzz: a modal loop does not end\n");
        std::abort();
    }
    sendKeyWithAlt(platform::VK_F1 + 3, 0x3E, true);
    sendKeyWithAlt(platform::VK_F1 + 3, 0x3E, false);
}

int32_t sendNothing(const char*) { return 1; }
int32_t sendNoByte(uint8_t) { return 1; }

// What the fresh reader takes at its next poll.
std::vector<uint8_t> g_Received;
int32_t receive(void* buffer, uint32_t length) {
    const size_t count = std::min<size_t>(length, g_Received.size());
    std::copy(g_Received.begin(), g_Received.begin() + ptrdiff_t(count), static_cast<uint8_t*>(buffer));
    g_Received.erase(g_Received.begin(), g_Received.begin() + ptrdiff_t(count));
    return int32_t(count);
}

HalvrenApp* startGame() {
    platform::test::SetScreen(kScreenWidth, kScreenHeight, 24);
    static char instance;
    if (ZYNCreateMainWindow(&instance, nullptr, "") != 1) std::abort();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("game_windows_fuzz_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    static const std::filesystem::path made = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    std::string error;
    if (!datamaker::writeDemoData(folder.string(), datamaker::kMiscFixedFolder, &error)) {
        std::fprintf(stderr, "game_windows_fuzz: %s\n", error.c_str());
        std::abort();
    }
    std::filesystem::current_path(folder);
    // Timers, double clicks and animations follow the input, not the machine.
    setToolkitTestClock(100000);
    resetMacroStore();
    loadPreferences();
    auto* app = new HalvrenApp();
    if (!app->started()) std::abort();
    connectGame(*app);
    // Online: every window's commands go to a link that takes them.
    app->connection = std::make_unique<ServerConnection>();
    ServerLink.sendString = sendNothing;
    ServerLink.sendByte = sendNoByte;
    ServerLink.getBuffer = receive;
    g_StreamReader.readStatus = nullptr;
    g_StreamReader.bigPacketLogPath = nullptr;
    g_StreamReader.messageBox = nullptr;
    if (app->shell) app->shell->PopupTitled(-4, -22, "Morrowfen");
    return app;
}

// The item windows open last, over the sheets.
void openWindows(HalvrenApp& app, uint8_t choice) {
    // Only one of the two at a time.
    if (choice & 1)
        openStatsWindow(*app.character);
    else
        openSkillsWindow(*app.character);
    if (!secondaryAbilitiesDialog()) openSecondaryAbilities(app);
    if (!arcaneAbilitiesDialog()) openArcaneAbilities(app);
    if (!partyAbilitiesDialog()) openPartyAbilities(app);
    if (!partyDialog()) openPartyDialog(app);
    if (InventoryManager* items = app.inventory.get()) {
        if (!items->inventoryDialog) openInventoryDialog(*items);
        if (!items->sackDialog) openSackDialog(*items);
        if (!items->beltDialog) openBeltDialog(*items);
        if (!items->pouchDialog) openPouchDialog(*items);
        if (!items->lockerDialog) openLockerDialog(*items);
        if (!items->brewDialog) openBrewDialog(*items);
    }
}

// The input, a byte at a time; 0 once it is used up.
class Source {
public:
    explicit Source(std::span<const uint8_t> bytes) : bytes(bytes) {}
    bool empty() const { return at >= bytes.size(); }
    uint8_t take() { return empty() ? 0 : bytes[at++]; }
    std::span<const uint8_t> take(size_t count) {
        const size_t n = std::min(count, bytes.size() - at);
        const std::span<const uint8_t> taken = bytes.subspan(at, n);
        at += n;
        return taken;
    }

private:
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

class Session {
public:
    explicit Session(HalvrenApp& app)
        : app(app), interpreter(std::make_unique<StreamInterpreter>()),
          reader(std::make_unique<HalvCallBack>(app.connection.get(), interpreter.get())) {}

    void step(Source& in);
    void pass(uint32_t milliseconds = 0);

private:
    void frame(std::span<const uint8_t> payload);
    GwShell* namedWindow(int32_t which) const;
    bool placePoint(uint8_t a, uint8_t b, GwPoint* point) const;
    void mouse(platform::UINT message, GwPoint at, platform::WPARAM buttons);
    void click(GwPoint at, uint8_t flags);

    HalvrenApp& app;
    std::unique_ptr<StreamInterpreter> interpreter;
    std::unique_ptr<HalvCallBack> reader;
};

void Session::pass(uint32_t milliseconds) {
    if (milliseconds) advanceToolkitTestClock(milliseconds);
    PassCounter counter(app);
    ModalCloser closer;
    app.stopFlag = 0;
    GwEventMgr* manager = theEventMgr();
    manager->AddWorkProc(&closer);
    manager->AddWorkProc(&counter);
    runApplicationLoop(&app);
    if ((manager = theEventMgr())) {
        manager->RemoveWorkProc(&counter);
        manager->RemoveWorkProc(&closer);
    }
}

// The payload as the server frames and scrambles it, read by the reader's poll.
void Session::frame(std::span<const uint8_t> payload) {
    g_Received = {uint8_t(payload.size()), uint8_t(payload.size() >> 8)};
    for (size_t p = 0; p < payload.size(); ++p) g_Received.push_back(uint8_t(uint8_t(payload[p] + 5) ^ uint8_t(p)));
    reader->Run();
    g_Received.clear();
}

GwShell* Session::namedWindow(int32_t which) const {
    InventoryManager* items = app.inventory.get();
    if (!items) return which == 0 ? app.shell : nullptr;
    QuesterShell* quester = questerDialog();
    GwShell* const shells[kNamedWindows] = {
        app.shell,
        items->shopDialog.shell,
        items->bankDialog.shell,
        quester ? quester->shell : nullptr,
        items->groundDialog.shell,
        items->counterDialog.shell,
        items->trainingDialog.shell,
        items->viewPlayerDialog.shell,
        items->corpseDialog.shell,
        items->inventoryDialog.shell,
        items->sackDialog.shell,
        items->beltDialog.shell,
        items->pouchDialog.shell,
        items->lockerDialog.shell,
        items->brewDialog.shell,
        nullptr,  // the desktop's corner
    };
    return shells[which];
}

// A point of the widget that no other window covers, its middle when that
// is free; false when the widget is hidden.
bool visiblePoint(GwWidget* widget, GwPoint* point) {
    GwShell* top = widget->TopShell();
    GwWindow* window = top ? top->window : nullptr;
    if (!window) return false;
    widget->SelectPort();
    GwRect r = widget->rect;
    r.LocalToGlobal();
    SelectScreenPort();
    for (int32_t grid : {1, 3, 5}) {
        for (int32_t i = 0; i < grid * grid; ++i) {
            const int32_t x = r.left + (r.right - r.left) * (2 * (i % grid) + 1) / (2 * grid);
            const int32_t y = r.top + (r.bottom - r.top) * (2 * (i / grid) + 1) / (2 * grid);
            if (WindowAt(gwgxPackPoint(x, y)) != window) continue;
            *point = GwPoint{int16_t(x), int16_t(y)};
            return true;
        }
    }
    return false;
}

void showingWidgets(GwWidget* root, std::vector<GwWidget*>& out) {
    if (!root || !root->IsShowing()) return;
    out.push_back(root);
    if (GwPtrList* children = root->GetChildList())
        ForEachChild(*children, [&out](GwWidget* child) { showingWidgets(child, out); });
}

bool Session::placePoint(uint8_t a, uint8_t b, GwPoint* point) const {
    if (a < InventoryManager::kSlots) {
        ContainerItem* slot = app.inventory ? app.inventory->slot(a) : nullptr;
        return slot && slot->IsShowing() && visiblePoint(slot, point);
    }
    const int32_t which = (a - InventoryManager::kSlots) % (kNamedWindows + kHands + kStackWindows);
    if (which == kNamedWindows - 1) {
        *point = GwPoint{int16_t(kScreenWidth - 4), int16_t(kScreenHeight - 4)};
        return true;
    }
    if (which == kNamedWindows || which == kNamedWindows + 1) {
        dHand* hand = which == kNamedWindows ? app.character->leftHand : app.character->rightHand;
        return hand && hand->IsShowing() && visiblePoint(hand, point);
    }
    GwShell* shell = nullptr;
    if (which < kNamedWindows) {
        shell = namedWindow(which);
    } else {
        int32_t n = which - kNamedWindows - kHands;
        GwPtrListIter it = WindowStackFirst();
        for (void* window = it.Value(); window && !shell; window = it.Next())
            if (n-- == 0) shell = static_cast<GwWindow*>(window)->GetClientShell();
    }
    if (!shell || !shell->IsShowing()) return false;
    if (b == 0) return visiblePoint(shell, point);
    std::vector<GwWidget*> widgets;
    showingWidgets(shell, widgets);
    return !widgets.empty() && visiblePoint(widgets[size_t(b - 1) % widgets.size()], point);
}

void Session::mouse(platform::UINT message, GwPoint at, platform::WPARAM buttons) {
    platform::SendMessage(g_MainWindow, message, buttons,
                          platform::LPARAM(uint32_t(uint16_t(at.x)) | uint32_t(uint16_t(at.y)) << 16));
}

void Session::click(GwPoint at, uint8_t flags) {
    const bool right = flags & 1;
    const platform::WPARAM held = right ? platform::MK_RBUTTON : platform::MK_LBUTTON;
    if (flags & 2) platform::test::SetKeyDown(platform::VK_SHIFT, true);
    for (int32_t n = flags & 4 ? 2 : 1; n > 0; --n) {
        mouse(right ? platform::WM_RBUTTONDOWN : platform::WM_LBUTTONDOWN, at, held);
        pass();
        mouse(right ? platform::WM_RBUTTONUP : platform::WM_LBUTTONUP, at, 0);
        pass();
    }
    platform::test::SetKeyDown(platform::VK_SHIFT, false);
}

void Session::step(Source& in) {
    const uint8_t kind = in.take() % 8;
    switch (kind) {
        case 3: {
            const uint8_t a = in.take(), b = in.take(), flags = in.take();
            GwPoint at{};
            if (placePoint(a, b, &at)) click(at, flags);
            return;
        }
        case 4: {
            const uint8_t a = in.take(), b = in.take(), c = in.take(), d = in.take(), flags = in.take();
            GwPoint from{}, to{};
            if (!placePoint(a, b, &from) || !placePoint(c, d, &to)) return;
            if (flags & 2) platform::test::SetKeyDown(platform::VK_SHIFT, true);
            mouse(platform::WM_LBUTTONDOWN, from, platform::MK_LBUTTON);
            pass();
            platform::test::SetKeyDown(platform::VK_SHIFT, false);
            mouse(platform::WM_MOUSEMOVE, to, platform::MK_LBUTTON);
            pass();
            mouse(platform::WM_LBUTTONUP, to, 0);
            pass();
            return;
        }
        case 5: {
            const uint8_t row = in.take();
            creatureTable* table = creatureList();
            GwPoint at{};
            if (table && table->row(row % creatureTable::kRows).IsShowing() &&
                visiblePoint(&table->row(row % creatureTable::kRows), &at))
                click(at, row & 0x80 ? 1 : 0);
            return;
        }
        case 6:
            pass(uint32_t(in.take()) * 8);
            return;
        default:
            frame(in.take(size_t(in.take() & 63) + 1));
            return;
    }
}

}  // namespace

// The kernel's program entries: the target brings the game up itself.
int32_t AppMain(int32_t, char**) { return 0; }
void AppStaticStartUp() {}

namespace {
HalvrenApp* g_App = nullptr;
}

// Before any input is timed: the start writes the demo data and builds the game.
extern "C" void startFuzzTarget() { g_App = startGame(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HalvrenApp* const app = g_App;
    if (size == 0) return 0;
    openWindows(*app, data[0]);
    // Lighting costs most of a redraw: the input chooses it.
    g_Preferences.record.lighting = uint8_t((data[0] >> 1) & 3);
    Session session(*app);
    Source in(std::span<const uint8_t>(data + 1, size - 1));
    while (!in.empty()) session.step(in);
    // Closed windows are freed and due timers fire.
    session.pass();
    return 0;
}
