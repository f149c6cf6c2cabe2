/*
 * Matches a product to a CD drive by comparing the volume label in the registry with the labels of
 * the listed drives. ZYNPromptForCD repeats ZYNGetVolumeHome, which builds on ZYNFindVolume, and
 * the drives are listed afresh on each call, so a disc inserted meanwhile is seen.
 */
#include "creator/libvariants/cd_volume.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/kernel_globals.h"
#include "frontend/registry.h"
#include "platform/cd_drives.h"
#include "platform/platform.h"

namespace {

void realSleep(uint32_t milliseconds) { platform::Sleep(milliseconds); }

std::atomic<PromptSleep> promptSleep{realSleep};

}  // namespace

void setPromptForCdSleep(PromptSleep sleep) { promptSleep = sleep ? sleep : realSleep; }

extern "C" {

int32_t ZYNGetCDDrives(char* out, int32_t size) {
    // A null buffer counts as no room, so the first drive gives -1, while no drives at all still
    // gives 0.
    const size_t capacity = out && size > 0 ? size_t(size) : 0;
    if (capacity) std::memset(out, 0, capacity);
    int32_t count = 0;
    size_t used = 0;
    for (const platform::CdDrive& drive : platform::ListCdDrives()) {
        // The root, its NUL and the list's closing NUL; the cleared buffer holds both NULs.
        if (drive.root.size() + 2 > capacity - used) return -1;
        // The check above keeps used below capacity, so the subtraction can't wrap. "D:\" and
        // "E:\" take 4 bytes each and the closing NUL one more: 9 bytes fit, 8 give -1.
        std::memcpy(out + used, drive.root.data(), drive.root.size());
        used += drive.root.size() + 1;
        ++count;
    }
    return count;
}

int32_t ZYNFindVolume(const char* subkey, char* out, int32_t size) {
    char name[kRegistryValueSize];
    if (ZYNGetRegStr(subkey, "VolumeName", name, sizeof name) != 0) return 0;
    const size_t length = std::strlen(name);
    for (const platform::CdDrive& drive : platform::ListCdDrives()) {
        if (drive.label.size() != length || std::memcmp(drive.label.data(), name, length) != 0) continue;
        if (!out || size <= 0 || drive.root.size() + 1 > size_t(size)) return -1;
        std::memcpy(out, drive.root.c_str(), drive.root.size() + 1);
        return 1;
    }
    return 0;
}

int32_t ZYNGetVolumeHome(const char* subkey, char* out, int32_t size) {
    char home[kRegistryValueSize];
    if (ZYNGetRegStr(subkey, "VolumeHome", home, sizeof home) != 0) home[0] = '\0';
    char root[kVolumeRootLimit + 1];
    const int32_t found = ZYNFindVolume(subkey, root, sizeof root);
    if (found != 1) return found;
    if (!out || size <= 0 || std::strlen(root) + std::strlen(home) + 1 > size_t(size)) return -1;
    std::snprintf(out, size_t(size), "%s%s", root, home);
    return 1;
}

int32_t ZYNPromptForCD(const char* subkey, const char* caption) {
    char name[kRegistryValueSize];
    if (ZYNGetRegStr(subkey, "VolumeName", name, sizeof name) != 0) return -1;
    const std::string text = std::string("Please insert the CD Labeled \"") + name + "\"";
    for (;;) {
        // Anything but OK (Cancel, or a box that could not be shown) gives up.
        if (platform::MessageBox(g_MainWindow, text.c_str(), caption, kPromptForCdFlags) != platform::IDOK) return 0;
        // Room for the longest root (259), the longest home and one NUL.
        char home[kVolumeRootLimit + kRegistryValueSize];
        // A result of -1 ends the loop too: the label was found and only its path did not fit, so
        // asking again would not help.
        if (ZYNGetVolumeHome(subkey, home, sizeof home) != 0) return 1;
        promptSleep.load()(kPromptRetryMs);
    }
}

}  // extern "C"
