// The clipboard: one holder at a time, and an in-process store for what the
// desktop does not share (all of it without a display, file lists always).
#include "platform/clipboard.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/internal.h"

namespace platform {
namespace {

// The holder counts only while open is true. An empty optional means nothing was stored, which
// differs from a stored empty text.
struct ClipboardStore {
    std::mutex mutex;
    bool open = false;
    std::thread::id holder;
    std::optional<std::string> text;
    std::optional<std::vector<uint8_t>> files;
};

ClipboardStore& store() {
    static ClipboardStore instance;
    return instance;
}

// The caller must hold the store's mutex, since open and holder are read together.
bool heldByThisThread(ClipboardStore& s) { return s.open && s.holder == std::this_thread::get_id(); }

}  // namespace

// Without a display there is no desktop clipboard to share the text with.
bool BackendImpl::readDesktopText(std::string*) { return false; }

bool BackendImpl::writeDesktopText(const std::string&) { return false; }

// Closes the clipboard whichever thread holds it. Text handed to the desktop is not touched.
void resetClipboard() {
    ClipboardStore& s = store();
    std::lock_guard lock(s.mutex);
    s.open = false;
    s.holder = {};
    s.text.reset();
    s.files.reset();
}

BOOL OpenClipboard(HWND window) {
    if (!IsWindow(window)) return 0;
    ClipboardStore& s = store();
    std::lock_guard lock(s.mutex);
    // The holding thread may open again, but opens are not counted: a single CloseClipboard lets
    // go. The window is only checked, never remembered.
    if (s.open && s.holder != std::this_thread::get_id()) return 0;
    s.open = true;
    s.holder = std::this_thread::get_id();
    return 1;
}

BOOL CloseClipboard() {
    ClipboardStore& s = store();
    std::lock_guard lock(s.mutex);
    if (!heldByThisThread(s)) return 0;
    s.open = false;
    s.holder = {};
    return 1;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format == CF_TEXT) {
        std::string desktop;
        // Works without opening the clipboard. Once the back end answers, its text alone decides,
        // and empty text counts as none.
        if (backend().readDesktopText(&desktop)) return !desktop.empty();
    }
    ClipboardStore& s = store();
    std::lock_guard lock(s.mutex);
    if (format == CF_TEXT) return s.text.has_value();
    if (format == CF_HDROP) return s.files.has_value();
    return 0;
}

bool GetClipboardData(UINT format, std::vector<uint8_t>* data) {
    if (!data) return false;
    ClipboardStore& s = store();
    std::unique_lock lock(s.mutex);
    if (!heldByThisThread(s)) return false;
    if (format == CF_HDROP) {
        if (!s.files) return false;
        *data = *s.files;
        return true;
    }
    if (format != CF_TEXT) return false;
    std::optional<std::string> text = s.text;
    // The desktop is asked without the lock: its answer may take a moment.
    lock.unlock();
    std::string desktop;
    // An answer from the desktop replaces the stored text even when empty; only a back end that
    // returns false leaves the stored copy in use.
    if (backend().readDesktopText(&desktop)) text = desktop.empty() ? std::nullopt : std::optional(desktop);
    if (!text) return false;
    data->assign(text->begin(), text->end());
    // Text goes out with a closing zero, so "abc" fills 4 bytes. File lists are copied as stored.
    data->push_back(0);
    return true;
}

bool SetClipboardData(UINT format, const void* data, size_t size) {
    if (format != CF_TEXT && format != CF_HDROP) return false;
    if (!data && size > 0) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    ClipboardStore& s = store();
    std::unique_lock lock(s.mutex);
    if (!heldByThisThread(s)) return false;
    if (format == CF_HDROP) {
        s.files.emplace(bytes, bytes + size);
        return true;
    }
    // Ends at the first zero byte or at size, whichever comes first: "ab", a zero and "cd" with
    // size 5 keep 2 characters. Text without a zero is not read past size.
    const size_t length = size ? strnlen(reinterpret_cast<const char*>(bytes), size) : 0;
    std::string text(reinterpret_cast<const char*>(bytes), length);
    // The back end may wait for the UI thread to do the write. If that thread were itself waiting
    // for this mutex, neither could go on.
    lock.unlock();
    if (backend().writeDesktopText(text)) return true;
    lock.lock();
    s.text = std::move(text);
    return true;
}

}  // namespace platform
