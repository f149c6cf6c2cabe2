/*
 * Reads and writes settings in two registry key families, one under the current user and one under
 * the local machine, and works out from them what is installed. The registry calls build the full
 * key with familyKey, hold a lock of their family and leave the work to readValue or writeValue.
 * The install calls sit on top of FWGetRegStr, so the lock is taken anew for each value they read.
 * Three paths are also kept in g_RegistryFamily, filled and copied out under cacheMutex.
 */
#include "creator/libvariants/registry_family.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_operations.h"
#include "platform/files.h"
#include "platform/registry.h"

RegistryFamilyState g_RegistryFamily;

namespace {

using platform::RegistryRoot;

// Folds ASCII letters only, whatever the locale. Neither pointer may be null. The difference is
// tested before the end, so reaching a NUL means both texts end there: "ab" and "abc" already
// differ at the third character.
bool sameText(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
        if (!x) return true;
    }
}

// A family's root with the subkey appended unchanged; no subkey names the root
// itself, without the trailing separator a key name never ends with.
std::string familyKey(const char* root, const char* subkey) {
    // root must end with its separator: the subkey is appended directly, and the pop_back below
    // would otherwise cut a letter off the key.
    if (subkey && *subkey) return std::string(root) + subkey;
    std::string key = root;
    key.pop_back();
    return key;
}

// All or nothing: on failure the buffer keeps what it held, which installText relies on. "abc"
// needs a size of 4.
int32_t copyOut(const std::string& text, char* buffer, size_t size) {
    if (!buffer || text.size() + 1 > size) return -1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

// The arguments choose the kind of read: a null value only tests that the key exists, a non-null
// number reads a number and ignores buffer, anything else reads text. Failures give -1.
int32_t readValue(const std::string& key, RegistryRoot root, const char* value, char* buffer, size_t size,
                  uint32_t* number) {
    if (!platform::RegistryKeyExists(key, root)) return -1;
    if (!value) return 0;
    if (number) {
        // Read into a local first, so that the caller's number stays as it was when the read
        // fails.
        uint32_t read = 0;
        if (!platform::RegistryReadNumber(key, value, &read, root)) return -1;
        *number = read;
        return 0;
    }
    std::string text;
    if (!platform::RegistryReadValue(key, value, &text, root)) return -1;
    // A registry read takes at most a value's worth of bytes, whatever the buffer.
    if (text.size() + 1 > kRegistryValueSize) return -1;
    return copyOut(text, buffer, size);
}

// Mirrors readValue: a null value creates just the key, and a number takes precedence over text. A
// value with neither is refused before anything is written.
int32_t writeValue(const std::string& key, RegistryRoot root, const char* value, const char* text,
                   const uint32_t* number) {
    if (!value) return platform::RegistryCreateKey(key, root) ? 0 : -1;
    if (number) return platform::RegistryWriteNumber(key, value, *number, root) ? 0 : -1;
    if (!text) return -1;
    return platform::RegistryWriteValue(key, value, text, root) ? 0 : -1;
}

// A null out only fills the cache and reports whether that worked. The copy is made under the
// lock, so that another fill can't change the text halfway.
int32_t getCachedPath(char (&cache)[kRegistryValueSize], const char* subkey, const char* name, char* out, size_t size) {
    std::lock_guard lock(g_RegistryFamily.cacheMutex);
    if (!fillRegistryCache(cache, subkey, name)) return -1;
    return out ? copyOut(cache, out, size) : 0;
}

// Returns the cache itself, not a copy: the caller must not free it, and resetRegistryFamilyState
// empties the text behind the pointer.
const char* cachedPath(char (&cache)[kRegistryValueSize], const char* subkey, const char* name) {
    std::lock_guard lock(g_RegistryFamily.cacheMutex);
    fillRegistryCache(cache, subkey, name);
    return cache;
}

// Registered paths keep the separator they were written with: a path holding
// '/' is a local one, anything else is joined with '\' as the product wrote it.
char separatorOf(const std::string& path) { return path.find('/') != std::string::npos ? '/' : '\\'; }

// An empty folder gives the bare name, since a leading separator would turn it into a path from
// the root. Either kind of separator at the folder's end is kept and not doubled.
std::string joinPath(const std::string& folder, const std::string& name, char separator) {
    if (folder.empty()) return name;
    if (folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + separator + name;
}

bool readText(const char* subkey, const char* value, std::string* text) {
    char buffer[kRegistryValueSize];
    if (FWGetRegStr(subkey, value, buffer, sizeof buffer, nullptr) != 0) return false;
    *text = buffer;
    return true;
}

const char* installText(char (&out)[kInstallTextSize], const char* subkey, const char* value,
                        const char* file = nullptr) {
    std::string text;
    // Emptied first, because copyOut leaves out alone when the joined text is too long; a missing
    // value and an overlong one both come back as "".
    out[0] = '\0';
    if (!readText(subkey, value, &text)) return out;
    if (file && *file) text = joinPath(text, file, separatorOf(text));
    copyOut(text, out, sizeof out);
    return out;
}

bool isAbsolute(const std::string& path) {
    // An empty path is allowed: path[0] is then the string's NUL and the size test guards path[1].
    return path[0] == '/' || path[0] == '\\' || (path.size() >= 2 && path[1] == ':');
}

// The archive in folder: the exact name, else the first file whose name
// differs from it only in case.
bool findArchive(const std::string& folder, const char* name, char separator, std::string* found) {
    const std::string exact = joinPath(folder, name, separator);
    if (platform::FileExists(exact.c_str())) {
        *found = exact;
        return true;
    }
    for (const auto& entry : platform::ListMatchingFiles(exact.c_str()))
        if (!entry.isDirectory) {
            *found = joinPath(folder, entry.name, separator);
            return true;
        }
    return false;
}

}  // namespace

extern "C" {

int32_t NetGetPath(char* out, size_t size) {
    return getCachedPath(g_RegistryFamily.netPath, kNetSubkey, "Path", out, size);
}

int32_t KernelGetSystemPath(char* out, size_t size) {
    return getCachedPath(g_RegistryFamily.systemPath, kKernelSubkey, "DllPath", out, size);
}

const char* NetGetPathCached(void) { return cachedPath(g_RegistryFamily.netPath, kNetSubkey, "Path"); }

const char* KernelGetSystemPathCached(void) {
    return cachedPath(g_RegistryFamily.systemPath, kKernelSubkey, "DllPath");
}

int32_t ZYNGetHomePath(const char* subkey, char* out, size_t size) {
    // Only the frontend's own path goes through the cache; other subkeys are read through
    // ZYNGetRegStr. The null test must come first, as sameText reads its arguments at once.
    if (subkey && sameText(subkey, kFrontendSubkey))
        return getCachedPath(g_RegistryFamily.homePath, kFrontendSubkey, "path", out, size);
    return ZYNGetRegStr(subkey, "path", out, size);
}

int32_t ZYNSetHomePath(const char* subkey, const char* path) { return ZYNSetRegStr(subkey, "path", path); }

int32_t FWGetRegStr(const char* subkey, const char* value, char* buffer, size_t size, uint32_t* number) {
    std::lock_guard lock(g_RegistryFamily.publisherRead);
    return readValue(familyKey(kRegistryReadKey, subkey), RegistryRoot::CurrentUser, value, buffer, size, number);
}

int32_t FWSetRegStr(const char* subkey, const char* value, const char* text, const uint32_t* number) {
    std::lock_guard lock(g_RegistryFamily.publisherWrite);
    return writeValue(familyKey(kRegistryReadKey, subkey), RegistryRoot::CurrentUser, value, text, number);
}

int32_t FWDeleteRegKey(const char* subkey, const char* name) {
    std::lock_guard lock(g_RegistryFamily.publisherWrite);
    const std::string parent = familyKey(kRegistryReadKey, subkey);
    if (!platform::RegistryKeyExists(parent)) return -1;
    // No name would name the parent itself, which is not this call's to delete.
    if (name && *name) platform::RegistryDeleteKey(parent + '\\' + name);
    return 0;
}

const char* FWGetInstallExe(const char* subkey) {
    // Each thread has its own buffer, overwritten by its next call here. The name and path calls
    // have separate ones, so one result of each can be held together.
    thread_local char text[kInstallTextSize];
    return installText(text, subkey, "exe");
}

const char* FWGetInstallName(const char* subkey) {
    thread_local char text[kInstallTextSize];
    return installText(text, subkey, "name");
}

const char* FWGetInstallPath(const char* subkey, const char* file) {
    thread_local char text[kInstallTextSize];
    return installText(text, subkey, "path", file);
}

uint32_t FWGetInstallVersion(const char* subkey, char* text, size_t size) {
    uint32_t version = 0;
    if (FWGetRegStr(subkey, "version", nullptr, 0, &version) != 0) return 0;
    if (text) {
        // The largest version, 4294967295, has ten digits. to_chars writes no NUL, so the string
        // is built from the range it filled.
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, version);
        if (copyOut(std::string(digits, written.ptr), text, size) != 0) return 0;
    }
    return version;
}

// Adds up flags: 1 for the key, 2 for the program, and 8 or 4 for the archive, of which at most
// one is set. A key with its program and only halvgame.dat gives 1 + 2 + 4 = 7. out is written
// only when an archive is found.
int32_t FWCheckInstall(const char* subkey, const char* folder, char* out, size_t size) {
    if (FWGetRegStr(subkey, nullptr, nullptr, 0, nullptr) != 0) return 0;
    int32_t flags = 1;
    std::string path, exe;
    const bool hasPath = readText(subkey, "path", &path) && !path.empty();
    if (readText(subkey, "exe", &exe) && !exe.empty()) {
        // The program is tried as registered first; only a relative one is then tried under the
        // install path.
        if (platform::FileExists(exe.c_str()) ||
            (hasPath && !isAbsolute(exe) && platform::FileExists(joinPath(path, exe, separatorOf(path)).c_str())))
            flags |= 2;
    }
    if (!hasPath) return flags;

    const char separator = separatorOf(path);
    std::vector<std::string> folders;
    // The caller's folder goes in before the install path, so it wins when both hold the same
    // archive.
    if (folder && *folder) folders.push_back(joinPath(path, folder, separator));
    folders.push_back(path);
    struct Archive {
        const char* name;
        int32_t flag;
    };
    // The archive is the outer loop, so its order outranks the folders': halvgame.24 in the
    // install path is taken before halvgame.dat in the caller's folder.
    for (const Archive archive : {Archive{"halvgame.24", 8}, Archive{"halvgame.dat", 4}})
        for (const auto& place : folders) {
            std::string found;
            if (!findArchive(place, archive.name, separator, &found)) continue;
            // A buffer too small for the path does not change the flags.
            if (out) copyOut(found, out, size);
            return flags | archive.flag;
        }
    return flags;
}

int32_t ZYNOldGetRegStr(const char* subkey, const char* value, char* buffer, size_t size) {
    std::lock_guard lock(g_RegistryFamily.legacyRead);
    // The null number makes this family read values as text only.
    return readValue(familyKey(kLegacyKey, subkey), RegistryRoot::LocalMachine, value, buffer, size, nullptr);
}

int32_t ZYNOldSetRegStr(const char* subkey, const char* value, const char* text) {
    std::lock_guard lock(g_RegistryFamily.legacyWrite);
    return writeValue(familyKey(kLegacyKey, subkey), RegistryRoot::LocalMachine, value, text, nullptr);
}

}  // extern "C"

void resetRegistryFamilyState() {
    // The same lock as the fills and copies take, so none of them meets a half-cleared path.
    std::lock_guard lock(g_RegistryFamily.cacheMutex);
    std::memset(g_RegistryFamily.netPath, 0, sizeof g_RegistryFamily.netPath);
    std::memset(g_RegistryFamily.systemPath, 0, sizeof g_RegistryFamily.systemPath);
    std::memset(g_RegistryFamily.homePath, 0, sizeof g_RegistryFamily.homePath);
}
