#pragma once
// The creator build's registry utilities: cached install paths, the home
// path, the publisher family (FW*, the user's root) with install information,
// and the legacy family (ZYNOld*, the machine's root). Every copy into a
// caller's buffer is bounded by the size given after it: a value that does
// not fit is a failure that leaves the buffer as it was. Results are 0 ok and
// -1 failure unless a function says otherwise.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "frontend/registry.h"

extern "C" {

// Paths. Each reads its value on first use into a cache and copies the cache
// to out when out is given; an empty value counts as missing.
// "Path" of the network subkey.
int32_t NetGetPath(char* out, size_t size);
// "DllPath" of the kernel's subkey.
int32_t KernelGetSystemPath(char* out, size_t size);
// The caches themselves, filled first when empty; empty when the value is missing.
const char* NetGetPathCached(void);
const char* KernelGetSystemPathCached(void);
// "path" of the subkey: cached for the frontend's subkey (named in any case),
// read afresh into out for any other.
int32_t ZYNGetHomePath(const char* subkey, char* out, size_t size);
// Writes "path" through ZYNSetRegStr, which stores it under the kernel's
// fixed writing key whatever the subkey: a later ZYNGetHomePath, which reads
// under the publisher key, does not see it.
int32_t ZYNSetHomePath(const char* subkey, const char* path);

// Publisher family, "Software\Tessaline\Ostrelle\" + subkey under the user's
// root (a null or empty subkey names the publisher key itself).
// With no value name: 0 exactly when the key exists. With number: reads the
// DWORD value into it (a string value fails). Else reads the string value
// into buffer, at most 500 bytes with its NUL and at most size.
int32_t FWGetRegStr(const char* subkey, const char* value, char* buffer, size_t size, uint32_t* number);
// Creates the key when missing; with no value name that is all. With number:
// writes the DWORD; else writes text (null text fails).
int32_t FWSetRegStr(const char* subkey, const char* value, const char* text, const uint32_t* number);
// Deletes the key name, with everything below it, under the publisher key
// (plus subkey when one is given). -1 when that key does not exist, else 0
// whether or not there was anything to delete.
int32_t FWDeleteRegKey(const char* subkey, const char* name);
// The product's "exe", "name" and "path" values in a buffer of each function's
// own (one per thread, valid until that thread's next call of the same
// function); the empty string on failure. FWGetInstallPath appends the file
// name when one is given, joined with '/' when the registered path holds a
// '/' and with '\' otherwise (no second one after a path that ends with a
// separator); a result over 1023 characters is a failure.
const char* FWGetInstallExe(const char* subkey);
const char* FWGetInstallName(const char* subkey);
const char* FWGetInstallPath(const char* subkey, const char* file);
// The DWORD "version", also written as "%u" to text when text is given; 0 on
// failure, also when the text does not fit.
uint32_t FWGetInstallVersion(const char* subkey, char* text, size_t size);
// Flags of what is installed for the product subkey:
//   1 the subkey exists;
//   2 its "exe" value names an existing file: the value as written, or,
//     when that is no file and the value is relative, joined to "path";
//   8 "halvgame.24" was found, 4 "halvgame.dat" was found instead (never both).
// The archive is looked for, first "halvgame.24" everywhere and then
// "halvgame.dat", in "path"/folder when a folder is given and then in "path"
// itself. In each folder the exact name is tried first, then a name that
// differs only in case (installs copied from systems whose names ignore case).
// The archive's full path is copied to out when out is given and it fits;
// out is left as it was otherwise.
int32_t FWCheckInstall(const char* subkey, const char* folder, char* out, size_t size);

// Legacy family, "Software\Corvessa\" + subkey under the machine's root;
// results and the no-value case as in the publisher family.
int32_t ZYNOldGetRegStr(const char* subkey, const char* value, char* buffer, size_t size);
int32_t ZYNOldSetRegStr(const char* subkey, const char* value, const char* text);

}  // extern "C"

constexpr char kNetSubkey[] = "3c9d71e4-48b2-11cf-a6d5-00a0c9184e23";
constexpr char kLegacyKey[] = "Software\\Corvessa\\";
constexpr size_t kInstallTextSize = 1024;

struct RegistryFamilyState {
    // One reader and one writer of each family at a time.
    std::mutex publisherRead;
    std::mutex publisherWrite;
    std::mutex legacyRead;
    std::mutex legacyWrite;
    std::mutex cacheMutex;
    char netPath[kRegistryValueSize] = {};
    char systemPath[kRegistryValueSize] = {};
    char homePath[kRegistryValueSize] = {};
};

extern RegistryFamilyState g_RegistryFamily;

// Empties the caches. The family locks need no reset: each is released by the
// call that took it.
void resetRegistryFamilyState();
