// Feeds the creator's exchange a server's bytes twice: once in reads as long
// as the link allows, once in reads of lengths the input chooses, and checks
// that both leave the same values, record value, receive state and polling.
//
// Input: a byte n (low four bits), then n read lengths (each byte + 1; they
// repeat when the stream is longer), then the server's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "creator/creator_link.h"
#include "creator/reroll_field.h"
#include "creator/reroller.h"
#include "frontend/startup.h"
#include "platform/platform.h"
#include "toolkit/application.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/shell.h"

namespace {

// What the fake link serves: the stream, each read at most the next length.
struct Feed {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t at = 0;
    std::vector<uint32_t> lengths;  // empty: as much as asked for
    size_t nextLength = 0;
};
Feed g_Feed;

int32_t feedGetBuffer(void* buffer, uint32_t length) {
    size_t count = std::min<size_t>(length, g_Feed.size - g_Feed.at);
    if (!g_Feed.lengths.empty()) {
        count = std::min<size_t>(count, g_Feed.lengths[g_Feed.nextLength]);
        g_Feed.nextLength = (g_Feed.nextLength + 1) % g_Feed.lengths.size();
    }
    std::memcpy(buffer, g_Feed.bytes + g_Feed.at, count);
    g_Feed.at += count;
    return int32_t(count);
}
int32_t dropByte(uint8_t) { return 1; }
int32_t dropString(const char*) { return 1; }

int64_t frozenClock() { return 0; }

// The screen and an application, once: fields on a shown board draw.
void startToolkit() {
    static bool started = false;
    if (started) return;
    started = true;
    platform::test::SetScreen(640, 480, 24);
    static char instance;
    if (ZYNCreateMainWindow(&instance, nullptr, "") != 1) std::abort();
    static GwApplication* application = new GwApplication(1, nullptr);
    (void)application;
}

// The confirmation window's part: the twelve fields on a shown board while
// the first half of the feed arrives, then detached from it and the window
// gone before the rest, so that records reach fields on and off screen.
struct ConfirmationWindow {
    GwPlainShell* shell = nullptr;
    GwBulletinBoard* board = nullptr;
};
ConfirmationWindow g_Window;

void showFieldsInConfirmationWindow(Reroller& reroller) {
    g_Window.shell = new GwPlainShell();
    g_Window.board = new GwBulletinBoard(640, 480, 0);
    int16_t y = 4;
    for (RerollField* field : reroller.fields) {
        if (!field) continue;
        field->SetSize(44, 34);
        field->MoveTo(8, y);
        y = int16_t(y + 38);
        g_Window.board->AddChild(field);
    }
    g_Window.shell->AddChild(g_Window.board);
    g_Window.shell->Popup(0, 0);
}

void closeConfirmationWindow(Reroller& reroller) {
    if (!g_Window.shell) return;
    for (RerollField* field : reroller.fields)
        if (field) g_Window.board->RemoveChild(field);
    delete g_Window.shell;
    g_Window = {};
    // Detached fields are off screen: a later record must not draw them.
    for (RerollField* field : reroller.fields)
        if (field && field->IsShowing()) std::abort();
}

struct Outcome {
    uint32_t values[Reroller::kFieldCount];
    uint32_t recordValue;
    int32_t state;
    bool polling;
    bool operator==(const Outcome& o) const {
        return std::equal(std::begin(values), std::end(values), std::begin(o.values)) &&
               recordValue == o.recordValue && state == o.state && polling == o.polling;
    }
};

Outcome run(const uint8_t* stream, size_t size, std::vector<uint32_t> lengths) {
    g_Feed = Feed{stream, size, 0, std::move(lengths), 0};
    CreatorLink link;
    Reroller reroller;
    reroller.clockSeconds = frozenClock;
    reroller.pause = nullptr;
    reroller.startExchange(&link);
    showFieldsInConfirmationWindow(reroller);
    bool closed = false;
    // Every poll takes at least one byte while any are left and polling runs.
    while (g_Feed.at < g_Feed.size && reroller.polling()) {
        if (!closed && g_Feed.at >= g_Feed.size / 2) {
            closeConfirmationWindow(reroller);
            closed = true;
        }
        reroller.poll();
    }
    if (!closed) closeConfirmationWindow(reroller);
    Outcome outcome{};
    for (int32_t i = 0; i < Reroller::kFieldCount; ++i) outcome.values[i] = reroller.fieldValue(i + 1);
    outcome.recordValue = reroller.recordValue;
    outcome.state = reroller.receiveState;
    outcome.polling = reroller.polling();
    return outcome;
}

}  // namespace

// The kernel's program entries: the target brings the toolkit up itself.
int32_t AppMain(int32_t, char**) { return 0; }
void AppStaticStartUp() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startToolkit();
    if (size < 1) return 0;
    const size_t count = data[0] & 0x0F;
    if (size < 1 + count) return 0;
    std::vector<uint32_t> lengths;
    for (size_t i = 0; i < count; ++i) lengths.push_back(uint32_t(data[1 + i]) + 1);
    if (lengths.empty()) lengths.push_back(1);

    g_CreatorComm = {};
    g_CreatorComm.getBuffer = feedGetBuffer;
    g_CreatorComm.sendByte = dropByte;
    g_CreatorComm.sendString = dropString;

    const uint8_t* stream = data + 1 + count;
    const size_t streamSize = size - 1 - count;
    const Outcome whole = run(stream, streamSize, {});
    const Outcome split = run(stream, streamSize, lengths);
    if (!(whole == split)) std::abort();
    return 0;
}
