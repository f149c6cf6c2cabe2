#pragma once
// The creator's clipboard calls: text and a one-file list, each opening the
// clipboard on the main window and closing it again. Nothing empties the
// clipboard first, so putting one format leaves the other as it was.
#include <cstdint>

// The file list's header: the offset of the names (20), a drop point, and
// the non-client and wide-names flags, five 32-bit words in all.
constexpr uint32_t kFileListHeaderSize = 20;

extern "C" {

// Whether a file list, or text, is on the clipboard; 0 when it can't be opened.
int32_t ZYNClipboardHasFiles(void);
int32_t ZYNClipboardHasText(void);
// With text on the clipboard: its length for a null buffer, else at most
// size - 1 characters and a NUL copied and 1. 0 for no or empty text, a size
// up to 0 (nothing written) or a clipboard that can't be opened.
int32_t ZYNGetClipboardText(char* buffer, int32_t size);
// The same for the first name of the clipboard's file list. A list whose
// name offset lies outside its data, or whose name does not end inside it,
// gives 0.
int32_t ZYNGetClipboardFile(char* buffer, int32_t size);
// Puts a copy of a non-empty text; 1 once the clipboard was opened, 0 for a
// null text or a clipboard that can't be opened.
int32_t ZYNPutClipboardText(const char* text);
// Puts a file list of the one non-empty name; 1 once the clipboard was
// opened, 0 for a null name or a clipboard that can't be opened.
int32_t ZYNPutClipboardFile(const char* name);

}  // extern "C"
