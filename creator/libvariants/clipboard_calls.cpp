/*
 * Each call opens the clipboard through a ClipboardHold, does one thing and lets the hold close it
 * on return, early returns included. Reads fetch a copy of the data into a vector, check its
 * bounds and finish in copyOut, which sets the results both getters share. File lists are read and
 * built by hand as a 20-byte header followed by the names.
 */
#include "creator/libvariants/clipboard_calls.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "frontend/kernel_globals.h"
#include "platform/clipboard.h"

namespace {

// Holds the clipboard open on the main window for one call.
class ClipboardHold {
public:
    ClipboardHold() : open_(platform::OpenClipboard(g_MainWindow) != 0) {}
    ~ClipboardHold() {
        // Closes only what this object opened; after a failed open the clipboard may belong to
        // another program.
        if (open_) platform::CloseClipboard();
    }
    ClipboardHold(const ClipboardHold&) = delete;
    ClipboardHold& operator=(const ClipboardHold&) = delete;

    explicit operator bool() const { return open_; }

private:
    bool open_;
};

uint32_t readWord(const uint8_t* bytes) {
    // Puts the word together low byte first, so the bytes need no alignment.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int32_t copyOut(const char* text, size_t length, char* buffer, int32_t size) {
    if (length == 0) return 0;
    if (!buffer) return int32_t(std::min<size_t>(length, std::numeric_limits<int32_t>::max()));
    if (size <= 0) return 0;
    // Longer text is cut and still gives 1: 5 characters into a size of 4 leave 3 and the NUL. A
    // size of 1 leaves just the NUL.
    const size_t copied = std::min(length, size_t(size) - 1);
    std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
    return 1;
}

int32_t hasFormat(platform::UINT format) {
    ClipboardHold clipboard;
    return clipboard && platform::IsClipboardFormatAvailable(format) ? 1 : 0;
}

}  // namespace

extern "C" {

int32_t ZYNClipboardHasFiles(void) { return hasFormat(platform::CF_HDROP); }

int32_t ZYNClipboardHasText(void) { return hasFormat(platform::CF_TEXT); }

int32_t ZYNGetClipboardText(char* buffer, int32_t size) {
    ClipboardHold clipboard;
    std::vector<uint8_t> data;
    if (!clipboard || !platform::GetClipboardData(platform::CF_TEXT, &data)) return 0;
    const auto* text = reinterpret_cast<const char*>(data.data());
    // The search stops at the end of the data, so text without a NUL is taken whole.
    return copyOut(text, strnlen(text, data.size()), buffer, size);
}

int32_t ZYNGetClipboardFile(char* buffer, int32_t size) {
    ClipboardHold clipboard;
    std::vector<uint8_t> data;
    if (!clipboard || !platform::GetClipboardData(platform::CF_HDROP, &data)) return 0;
    if (data.size() < kFileListHeaderSize) return 0;
    const uint32_t offset = readWord(data.data());
    // The wide-names flag is the fifth word, at byte 16.
    const bool wideNames = readWord(data.data() + 16) != 0;
    // Names of two bytes a character are never put here; the offset is the list's own word.
    if (wideNames || offset < kFileListHeaderSize || offset >= data.size()) return 0;
    const auto* name = reinterpret_cast<const char*>(data.data() + offset);
    const size_t room = data.size() - offset;
    const size_t length = strnlen(name, room);
    // No NUL was found before the data ran out.
    if (length == room) return 0;
    return copyOut(name, length, buffer, size);
}

int32_t ZYNPutClipboardText(const char* text) {
    if (!text) return 0;
    ClipboardHold clipboard;
    if (!clipboard) return 0;
    if (*text) platform::SetClipboardData(platform::CF_TEXT, text, std::strlen(text) + 1);
    return 1;
}

int32_t ZYNPutClipboardFile(const char* name) {
    if (!name) return 0;
    ClipboardHold clipboard;
    if (!clipboard) return 0;
    if (*name) {
        const size_t length = std::strlen(name);
        // Two NULs follow the name: one ends it, one ends the list. A 4-character name makes 20 +
        // 4 + 2 = 26 bytes.
        std::vector<uint8_t> list(kFileListHeaderSize + length + 2, 0);
        // The offset 20 fits in the low byte. The other header bytes stay 0, which also marks the
        // names as one byte a character.
        list[0] = uint8_t(kFileListHeaderSize);
        std::memcpy(list.data() + kFileListHeaderSize, name, length);
        platform::SetClipboardData(platform::CF_HDROP, list.data(), list.size());
    }
    return 1;
}

}  // extern "C"
