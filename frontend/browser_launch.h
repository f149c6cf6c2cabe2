#pragma once
// Opening the user's web browser on an address, after asking the
// advertisement service where the address really leads when that is wanted.
#include <cstddef>
#include <cstdint>
#include <mutex>

extern "C" {

// Thread body: opens the browser on the kernel's current address, resolving
// it first when option bit 0 is set. 1 opened; -1 an address without '.',
// -2 no resolution could be started, -3 the resolution failed.
unsigned ZYNLaunchURL(void* unused);
// Runs the desktop's opener on the address (scheme, "http" when empty, is put
// in front of an address without one), only for http and https addresses.
// 1 started; -2 the opener could not be started; -1 the address was refused.
int32_t ZYNLaunchDefaultBrowser(const char* scheme, const char* address);

}  // extern "C"

constexpr int32_t kLaunchResolve = 1;
constexpr size_t kLaunchAddressSize = 256;

struct BrowserLaunchState {
    // The address ZYNLaunchURL opens, and its options.
    std::mutex addressMutex;
    char address[kLaunchAddressSize] = {};
    int32_t options = 0;
    // One launch at a time.
    std::mutex launchMutex;
};

extern BrowserLaunchState g_BrowserLaunch;

void resetBrowserLaunchState();
