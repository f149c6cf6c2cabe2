/*
 * Hands a web address to the desktop's opener, if wanted after finding out where it leads.
 * ZYNLaunchURL copies the shared address and options under addressMutex and lets go of it, so
 * others can use them during the long wait for the resolution. It stores a resolved address back
 * and passes it to ZYNLaunchDefaultBrowser, which checks it and starts the opener under
 * launchMutex.
 */
#include "frontend/browser_launch.h"

#include <cctype>
#include <cstring>
#include <string>

#include "frontend/ad_download.h"
#include "platform/desktop_opener.h"
#include "platform/platform.h"

BrowserLaunchState g_BrowserLaunch;

namespace {

constexpr unsigned kLaunched = 1;
constexpr unsigned kNoDot = unsigned(-1);
constexpr unsigned kNoResolution = unsigned(-2);
constexpr unsigned kResolutionFailed = unsigned(-3);
constexpr platform::DWORD kStatusPollMs = 10;

// Only the text is lowered, so the prefix has to be given in lower case.
bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Only web addresses go to the opener, and nothing it could take for more
// than one argument or an option.
bool isWebAddress(const std::string& address) {
    if (!startsWithIgnoringCase(address, "http://") && !startsWithIgnoringCase(address, "https://")) return false;
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

}  // namespace

extern "C" {

int32_t ZYNLaunchDefaultBrowser(const char* scheme, const char* address) {
    if (!address) return -1;
    std::lock_guard lock(g_BrowserLaunch.launchMutex);
    std::string target = address;
    if (target.find("://") == std::string::npos)
        target = std::string(scheme && *scheme ? scheme : "http") + "://" + target;
    if (!isWebAddress(target)) return -1;
    return platform::RunDesktopOpener(target.c_str()) ? 1 : -2;
}

unsigned ZYNLaunchURL(void*) {
    std::string address;
    int32_t options;
    {
        std::lock_guard lock(g_BrowserLaunch.addressMutex);
        address = g_BrowserLaunch.address;
        options = g_BrowserLaunch.options;
    }
    if (options & kLaunchResolve) {
        const size_t dot = address.find('.');
        if (dot == std::string::npos) return kNoDot;
        const size_t slash = address.find('/', dot);
        std::string host = address.substr(0, slash);
        if (host.rfind("//", 0) == 0) host.erase(0, 2);
        const std::string path = slash == std::string::npos ? "" : address.substr(slash);
        ZYNAdRequest* request = ZYNRequestURLResolution(host.c_str(), path.c_str());
        if (!request) return kNoResolution;
        while (request->status == kAdRunning) platform::Sleep(kStatusPollMs);
        const bool resolved = request->status > 0;
        // Copied before the request that holds it is freed, and cut to 255 characters so that it
        // fits the shared field with its NUL.
        if (resolved) address.assign(request->result, strnlen(request->result, kLaunchAddressSize - 1));
        ZYNFreeAdRequest(request);
        if (!resolved) return kResolutionFailed;
        std::lock_guard lock(g_BrowserLaunch.addressMutex);
        std::memcpy(g_BrowserLaunch.address, address.c_str(), address.size() + 1);
    }
    ZYNLaunchDefaultBrowser("", address.c_str());
    return kLaunched;
}

}  // extern "C"

void resetBrowserLaunchState() {
    std::lock_guard lock(g_BrowserLaunch.addressMutex);
    std::memset(g_BrowserLaunch.address, 0, sizeof g_BrowserLaunch.address);
    g_BrowserLaunch.options = 0;
}
