#pragma once
// The clipboard, in two formats: text (CF_TEXT, Latin-1 with a NUL) and file
// lists (CF_HDROP, a header whose first word is the offset of the names, then
// the names, each with a NUL, and a closing NUL). With a display the text is
// the desktop's; file lists always stay inside the program.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_HDROP = 15;

// Opens the clipboard for the calling thread on behalf of a live window.
// Fails for any other window and while another thread holds it open.
BOOL OpenClipboard(HWND window);
// Closes it when the calling thread holds it open.
BOOL CloseClipboard();
// Whether the format has data; needs no open clipboard.
BOOL IsClipboardFormatAvailable(UINT format);
// A copy of the format's data (text always ends with a NUL). False when the
// calling thread has not opened the clipboard or the format has no data.
bool GetClipboardData(UINT format, std::vector<uint8_t>* data);
// Replaces the format's data with a copy of size bytes; the other format
// keeps its data. Text is taken up to its first NUL. False when the calling
// thread has not opened the clipboard or the format is unknown.
bool SetClipboardData(UINT format, const void* data, size_t size);

}  // namespace platform
