// Drop handles and the windows that accept them. The sdl back end makes one
// for a file dropped from the desktop on an accepting window; tests make them.
#include "platform/drop.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "platform/internal.h"

namespace platform {

// Keeps the file lists of drops and the set of windows that take them. A handle is the address of
// an entry owned by the list: CreateDrop adds it, the query calls read it and DragFinish frees it,
// after which the handle is unknown. One non-recursive mutex guards both containers, so it must
// not be held while a window procedure runs.
struct Drop {
    std::vector<std::string> files;
    POINT point{};
};

namespace {

std::mutex dropsMutex;
std::vector<std::unique_ptr<Drop>> drops;
std::set<HWND> acceptingWindows;

// Compares addresses without following the handle, so null or a finished handle is merely not
// found. The caller must hold dropsMutex, and keep it while using the entry.
bool isLiveDrop(HDROP drop) {
    return std::any_of(drops.begin(), drops.end(), [&](const auto& d) { return d.get() == drop; });
}

}  // namespace

void resetDrops() {
    std::lock_guard lock(dropsMutex);
    drops.clear();
    acceptingWindows.clear();
}

UINT DragQueryFile(HDROP drop, UINT index, char* file, UINT size) {
    std::lock_guard lock(dropsMutex);
    if (!isLiveDrop(drop)) return 0;
    if (index == 0xFFFFFFFFu) return UINT(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& name = drop->files[index];
    // Without a buffer the result is the full length less the NUL, so a caller needs one byte more
    // than that.
    if (!file || size == 0) return UINT(name.size());
    // Leaves room for the NUL: a 10-character name with size 4 copies 3 characters and returns 3.
    const size_t length = std::min<size_t>(name.size(), size - 1);
    std::memcpy(file, name.data(), length);
    file[length] = '\0';
    return UINT(length);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    std::lock_guard lock(dropsMutex);
    if (!isLiveDrop(drop) || !point) return 0;
    *point = drop->point;
    return 1;
}

void DragFinish(HDROP drop) {
    std::lock_guard lock(dropsMutex);
    // An unknown or already released handle matches nothing, so finishing twice does no harm.
    std::erase_if(drops, [&](const auto& d) { return d.get() == drop; });
}

void DragAcceptFiles(HWND window, BOOL accept) {
    std::lock_guard lock(dropsMutex);
    // A window that is no longer live is taken off the set even when accept is true.
    if (accept && IsWindow(window))
        acceptingWindows.insert(window);
    else
        acceptingWindows.erase(window);
}

bool AcceptsDroppedFiles(HWND window) {
    std::lock_guard lock(dropsMutex);
    // A destroyed window's handle may come back for a new window.
    if (acceptingWindows.count(window) == 0) return false;
    if (IsWindow(window)) return true;
    acceptingWindows.erase(window);
    return false;
}

HDROP CreateDrop(const std::vector<std::string>& files, POINT point) {
    std::lock_guard lock(dropsMutex);
    drops.push_back(std::make_unique<Drop>(Drop{files, point}));
    return drops.back().get();
}

namespace test {

HDROP MakeDrop(const std::vector<std::string>& files, POINT point) { return CreateDrop(files, point); }

bool DropFiles(HWND window, const std::vector<std::string>& files, POINT point) {
    if (files.empty() || !AcceptsDroppedFiles(window)) return false;
    // Both calls have released the mutex by the time the message goes out, so the receiver can
    // query and finish the drop from inside its handler.
    SendMessage(window, WM_DROPFILES, WPARAM(CreateDrop(files, point)), 0);
    return true;
}

}  // namespace test

}  // namespace platform
