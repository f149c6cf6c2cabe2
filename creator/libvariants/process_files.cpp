/*
 * Passes the creator's process, memory and file calls on to the platform layer and turns the
 * outcomes into plain C results. Calls that hand back text go through copyWhole, so the caller
 * gets the full text or an empty one. The file calls open, transfer and close within one call, so
 * no stream outlives it.
 */
#include "creator/libvariants/process_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/kernel_globals.h"
#include "platform/file_streams.h"
#include "platform/full_path.h"
#include "platform/host_names.h"
#include "platform/local_host.h"
#include "platform/memory_protect.h"
#include "platform/platform.h"
#include "platform/process_spawn.h"

using namespace platform;

namespace {

constexpr int32_t kBadArguments = -1;
constexpr int32_t kFileDoesNotOpen = -2;
constexpr DWORD kShortSleepMs = 10;

// The whole text, or nothing (an empty text when there is room for one).
bool copyWhole(const std::string& text, char* out, int32_t size) {
    if (!out || size <= 0) return false;
    // size counts the terminating NUL: 15 characters fit a size of 16 but not one of 15. The test
    // above has ruled out a negative size, which the cast would turn into a huge one.
    if (text.size() >= size_t(size)) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

extern "C" {

int32_t ZYNWinExec(const char* command) { return StartProgram(command) ? 1 : 0; }

int32_t ZYNGetLocalAddress(char* out, int32_t size) {
    std::string name;
    uint32_t address = 0;
    if (!LocalHostName(&name) || !ResolveHostName(name.c_str(), &address)) {
        copyWhole("", out, size);
        return 0;
    }
    char dotted[16];
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", address >> 24, (address >> 16) & 255, (address >> 8) & 255,
                  address & 255);
    return copyWhole(dotted, out, size) ? 1 : 0;
}

int32_t ZYNMakeWriteable(void* address, size_t size) { return MakeMemoryWriteable(address, size) ? 1 : 0; }

int32_t ZYNMessageBox(const char* caption, const char* text) {
    return MessageBox(g_MainWindow, text ? text : "", caption ? caption : "", MB_OK);
}

HEVENT ZYNCreateEvent(const char*) { return CreateAutoResetEvent(false); }

int32_t ZYNGetFullPathName(const char* path, char* out, int32_t size) {
    const std::string full = FullPathName(path);
    if (full.empty()) {
        copyWhole("", out, size);
        return 0;
    }
    return copyWhole(full, out, size) ? int32_t(full.size()) : 0;
}

int32_t ZYNIsSignalled(HEVENT event) { return event && WaitForEvent(event, 0) == WAIT_OBJECT_0 ? 1 : 0; }

SharedLibrary* ZYNLoadLibrary(const char* name) { return LoadSharedLibrary(name); }

int32_t ZYNResetEvent(HEVENT event) { return ResetEvent(event); }

void ZYNSleepFor(uint32_t milliseconds) { Sleep(milliseconds); }

void ZYNSleep10(void) { Sleep(kShortSleepMs); }

void* ZYNAlloc(int32_t size) { return size > 0 ? std::calloc(1, size_t(size)) : nullptr; }

void ZYNFree(void* block) { std::free(block); }

int32_t ZYNReadFile(const char* path, void* buffer, int32_t size) {
    if (!buffer || size < 0) return kBadArguments;
    // A null path ends as -2, like a file that does not open, not as -1.
    FileStream* file = path ? FileStreamOpen(path, FileAccess::read) : nullptr;
    if (!file) return kFileDoesNotOpen;
    FileStreamRead(file, buffer, size_t(size));
    FileStreamClose(file);
    return 1;
}

int32_t ZYNWriteFile(const char* path, const void* buffer, int32_t size) {
    if (!buffer || size < 0) return kBadArguments;
    FileStream* file = path ? FileStreamOpen(path, FileAccess::createWrite) : nullptr;
    if (!file) return kFileDoesNotOpen;
    const bool written = FileStreamWrite(file, buffer, size_t(size));
    // The close has its own statement so that it also runs after a failed write; inside the &&
    // below it would be skipped and the stream left open.
    const bool closed = FileStreamClose(file);
    return written && closed ? size : 0;
}

}  // extern "C"
