#pragma once
// Files dropped on a window: which windows take them, and the handle a
// WM_DROPFILES message carries. A window gets the message only once it
// accepts files.
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct Drop;
using HDROP = Drop*;

// The index-th file name copied into file (at most size - 1 characters) and
// its length; index 0xFFFFFFFF gives the number of files.
UINT DragQueryFile(HDROP drop, UINT index, char* file, UINT size);
// Where the files were dropped, in client coordinates.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Releases the handle.
void DragFinish(HDROP drop);

void DragAcceptFiles(HWND window, BOOL accept);
bool AcceptsDroppedFiles(HWND window);
// A handle for files dropped at point, released by DragFinish.
HDROP CreateDrop(const std::vector<std::string>& files, POINT point);

namespace test {

// A drop handle as the desktop would pass it in WM_DROPFILES.
HDROP MakeDrop(const std::vector<std::string>& files, POINT point);
// Drops the files on the window as the desktop would: a window that accepts
// files gets WM_DROPFILES sent with a handle; false when it does not accept
// files (nothing happens then).
bool DropFiles(HWND window, const std::vector<std::string>& files, POINT point);

}  // namespace test

}  // namespace platform
