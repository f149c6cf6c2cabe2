#pragma once
// Files dropped on a window: the handle a WM_DROPFILES message carries.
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

namespace test {

// A drop handle as the desktop would pass it in WM_DROPFILES.
HDROP MakeDrop(const std::vector<std::string>& files, POINT point);

}  // namespace test

}  // namespace platform
