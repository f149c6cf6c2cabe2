// Advertisement downloads, their cache and link resolution against an HTTP
// server on 127.0.0.1, and the browser launch through a stand-in opener.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/ad_cache.h"
#include "frontend/ad_download.h"
#include "frontend/ad_http.h"
#include "frontend/browser_launch.h"
#include "frontend/registry.h"
#include "http_test_server.h"
#include "platform/desktop_opener.h"
#include "platform/registry.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Every test here works in a private folder that holds both its registry file and an install tree,
// with an HTTP server of its own behind g_AdHttp.port. A typical test scripts the server's
// answers, builds a request on the heap, runs it on a worker thread, then compares the status, the
// stored file and what the server received. The code under test keeps its settings and tables in
// process-wide state, so the fixture resets that state around each test. Requests go back through
// ZYNFreeAdRequest before the test ends, and the browser tests add a script that logs its
// arguments.
const std::string kKernelKey = std::string(kRegistryReadKey) + kKernelSubkey;
const std::string kFrontendKey = std::string(kRegistryReadKey) + kFrontendSubkey;

// Moves a file's modification time into the past, which lets the cleaning test build old files
// without waiting.
void age(const fs::path& path, std::chrono::hours hours) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - hours);
}

// The returned string serves twice: as the server's answer and as the expected file content,
// because a download stores the headers along with the body.
std::string ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

// The location is inserted unchecked, so tests can also pass targets that are too long or
// malformed.
std::string redirect(const std::string& location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

class Advertisements : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("ad-test-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "install");
        const char* old = std::getenv("MORROWFEN_REGISTRY");
        // Copied into a string at once, because the setenv that follows may invalidate the pointer
        // getenv returned.
        previousRegistry = old ? old : "";
        setenv("MORROWFEN_REGISTRY", (folder / "registry.txt").c_str(), 1);
        platform::RegistryWriteValue(kKernelKey, "Path", install().string());
        platform::RegistryWriteValue(kFrontendKey, "version", "4.2");
        // Settings stay in memory once read, so without these resets a test could see values from
        // an earlier test in the same process.
        resetRegistryState();
        resetAdCacheState();
        resetAdHttpState();
        resetBrowserLaunchState();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a server that is not there.
        ASSERT_TRUE(server.listening());
        // Set after resetAdHttpState so that the reset cannot overwrite it. Requests and redirects
        // name no port, so this is what leads them to the test server.
        g_AdHttp.port = server.port();
    }
    // Also resets the opener that BrowserLaunch installs, as that class has no TearDown of its
    // own. The folder goes last because the registry file and the cache are inside it.
    void TearDown() override {
        platform::test::SetDesktopOpener("");
        resetAdHttpState();
        resetAdCacheState();
        resetRegistryState();
        setenv("MORROWFEN_REGISTRY", previousRegistry.c_str(), 1);
        fs::remove_all(folder);
    }

    fs::path install() const { return folder / "install"; }
    fs::path cache() const { return install() / "cache"; }

    // Runs a download on its own thread as a starter would, and waits for it.
    static int32_t download(ZYNAdRequest* request) {
        // The worker gets the same request object the caller holds, so the caller must not free it
        // before this returns. The status is read only after finished is set.
        request->thread = platform::BeginThread(kAdThreadStack, ZYNGetAdvertisement, request);
        EXPECT_NE(request->thread, nullptr);
        while (!request->finished) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return request->status;
    }

    // Value initialisation zeroes the fields not set here. The caller owns the request and hands
    // it to ZYNFreeAdRequest; flags of 0 leave the cache out of the download.
    static ZYNAdRequest* newRequest(const std::string& path, int32_t flags = 0) {
        auto* request = new ZYNAdRequest{};
        copyAdText(request->host, "127.0.0.1");
        copyAdText(request->data, path.c_str());
        request->flags = flags;
        return request;
    }

    std::vector<std::string> temporaryFiles() const {
        std::vector<std::string> names;
        // Iterating over a folder that does not exist would throw, so a missing temp folder counts
        // as holding no files.
        if (fs::exists(install() / "temp"))
            for (const auto& entry : fs::directory_iterator(install() / "temp")) names.push_back(entry.path().string());
        return names;
    }

    fs::path folder;
    std::string previousRegistry;
    HttpTestServer server;
};

TEST_F(Advertisements, CacheNamesStayInsideTheCacheFolder) {
    struct Case {
        const char* host;
        const char* path;
        const char* name;
    };
    // Slashes, backslashes and the question mark become underscores, dots become dashes and the
    // colon becomes a capital I. A path such as "/../../etc/passwd" thus turns into the flat
    // "_--_--_etc_passwd", with no separator or ".." left to climb out of the folder.
    const Case cases[] = {
        {"ads.glowmesh", "/dir/name.gif?key=value", "_ads-glowmesh_dir_name-gif_key=value"},
        {"127.0.0.1:8080", "/../../etc/passwd", "_127-0-0-1I8080_--_--_etc_passwd"},
        {"host", "\\..\\x", "_host_--_x"},
    };
    for (const Case& c : cases) {
        char name[128];
        ASSERT_EQ(ZYNAdCacheName(c.host, c.path, name, sizeof name), 1) << c.path;
        EXPECT_STREQ(name, c.name);
    }
    char small[16];
    // host + path + 10 characters of room are needed.
    EXPECT_EQ(ZYNAdCacheName("a.b", "/c.gif", small, 3 + 6 + 9), 0);
    EXPECT_EQ(ZYNAdCacheName("a.b", "/c.gif", small, 3 + 6 + 10), 1);
}

TEST_F(Advertisements, FetchStoresTheWholeResponse) {
    const std::string response = ok("GIF89a-picture");
    server.respond("/ads/banner.gif", response);
    ZYNAdRequest* request = newRequest("/ads/banner.gif");
    EXPECT_EQ(download(request), kAdDone);
    EXPECT_EQ(readFile(request->result), response);
    EXPECT_EQ(std::string(request->result), std::string(request->temporaryFile));
    ASSERT_EQ(server.requests().size(), 1u);
    // The 4.2 in the agent line is the version SetUp wrote to the registry. The Host line carries
    // no port, although the connection goes to the server's own one.
    EXPECT_EQ(server.requests()[0],
              "GET /ads/banner.gif HTTP/1.1\r\nReferer: http://www.glowmesh.com/\r\n"
              "User-Agent: Glowmesh SIGIL (4.2)\r\nHost: 127.0.0.1\r\nConnection: Close\r\n\r\n");
    ZYNFreeAdRequest(request);
}

TEST_F(Advertisements, AnOwnUserAgentLineReplacesTheDefault) {
    server.respond("/a.gif", ok("x"));
    ZYNAdRequest* request = newRequest("/a.gif");
    // The field holds a complete header line with its line ending, and it goes into the request as
    // it stands, just before Host.
    copyAdText(request->userAgent, "User-Agent: Roller\r\n");
    EXPECT_EQ(download(request), kAdDone);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("\r\nUser-Agent: Roller\r\nHost: 127.0.0.1\r\n"), std::string::npos);
    ZYNFreeAdRequest(request);
}

TEST_F(Advertisements, ASecondFetchComesFromTheCache) {
    const std::string response = ok("GIF89a-cached");
    server.respond("/ads/banner.gif", response);
    ZYNAdRequest* first = newRequest("/ads/banner.gif", kAdUseCache);
    EXPECT_EQ(download(first), kAdDone);
    const fs::path cached = cache() / "_127-0-0-1_ads_banner-gif";
    EXPECT_EQ(readFile(cached), response);
    EXPECT_EQ(ZYNIsAdInCache("127.0.0.1", "/ads/banner.gif"), 1);
    ZYNFreeAdRequest(first);

    ZYNAdRequest* copy = newRequest("/ads/banner.gif", kAdUseCache);
    EXPECT_EQ(download(copy), kAdDone);
    EXPECT_EQ(readFile(copy->result), response);
    // Without kAdKeepInCache the caller gets a separate file with the same bytes; with it, as in
    // the next request, the result is the path of the cached file itself.
    EXPECT_NE(std::string(copy->result), cached.string());
    ZYNFreeAdRequest(copy);

    ZYNAdRequest* kept = newRequest("/ads/banner.gif", kAdUseCache | kAdKeepInCache);
    EXPECT_EQ(download(kept), kAdDone);
    EXPECT_EQ(std::string(kept->result), cached.string());
    ZYNFreeAdRequest(kept);

    EXPECT_EQ(server.requests().size(), 1u) << "only the first fetch reached the server";
}

TEST_F(Advertisements, KeepingInTheCacheLeavesNoTemporaryFile) {
    server.respond("/b.gif", ok("b"));
    ZYNAdRequest* request = newRequest("/b.gif", kAdUseCache | kAdKeepInCache);
    EXPECT_EQ(download(request), kAdDone);
    // With both flags even a first download, which has to go to the server, ends with the cache
    // file as its result.
    EXPECT_EQ(std::string(request->result), (cache() / "_127-0-0-1_b-gif").string());
    EXPECT_TRUE(temporaryFiles().empty());
    ZYNFreeAdRequest(request);
}

TEST_F(Advertisements, CleaningDropsExpiredFilesThenTheOldestOverTheLimit) {
    fs::create_directories(cache());
    writeFile(cache() / "expired", std::string(1000, 'e'));
    // Eleven days is one more than the default expiration of 10, which applies because this test
    // sets none.
    age(cache() / "expired", std::chrono::hours(24 * 11));
    // A limit of 5 units is 512000 bytes; three files of 200000 are over it.
    platform::RegistryWriteValue(kKernelKey, "Cache Limit", "5");
    const char* names[] = {"oldest", "middle", "newest"};
    for (int i = 0; i < 3; ++i) {
        writeFile(cache() / names[i], std::string(200000, 'x'));
        // The ages come out as 3, 2 and 1 hours, far from expiring. The three files total 600000
        // bytes; deleting the oldest leaves 400000, under 512000, so cleaning stops there.
        age(cache() / names[i], std::chrono::hours(3 - i));
    }
    ZYNCleanAdCache();
    EXPECT_FALSE(fs::exists(cache() / "expired"));
    EXPECT_FALSE(fs::exists(cache() / "oldest"));
    EXPECT_TRUE(fs::exists(cache() / "middle"));
    EXPECT_TRUE(fs::exists(cache() / "newest"));

    // Once per process.
    writeFile(cache() / "later", std::string(600000, 'l'));
    ZYNCleanAdCache();
    EXPECT_TRUE(fs::exists(cache() / "later"));
}

TEST_F(Advertisements, CacheSettingsAreHeldToTheirRangesAndWrittenBack) {
    const std::string writeKey = kRegistryWriteKey;
    std::string written;
    platform::RegistryWriteValue(kKernelKey, "Cache Limit", "2000");
    // 2000 is above the range and is held to 999. The corrected number is stored under the write
    // key, not under the kernel key it was read from.
    EXPECT_EQ(ZYNGetCacheLimit(), 999);
    ASSERT_TRUE(platform::RegistryReadValue(writeKey, "Cache Limit", &written));
    EXPECT_EQ(written, "999");
    // Kept once read.
    platform::RegistryWriteValue(kKernelKey, "Cache Limit", "7");
    EXPECT_EQ(ZYNGetCacheLimit(), 999);

    EXPECT_EQ(ZYNGetCacheExpiration(), 10) << "missing gives the default";
    ASSERT_TRUE(platform::RegistryReadValue(writeKey, "Cache Expiration", &written));
    EXPECT_EQ(written, "10");

    // 0x10005 is 65541; its low 16 bits are 5, and that is both returned and written to the
    // registry.
    ZYNSetCacheExpiration(0x10005);  // kept as a 16-bit number
    EXPECT_EQ(ZYNGetCacheExpiration(), 5);
    ASSERT_TRUE(platform::RegistryReadValue(writeKey, "Cache Expiration", &written));
    EXPECT_EQ(written, "5");
}

TEST_F(Advertisements, RedirectsAreFollowedUpToTheirCap) {
    server.respond("/a", redirect("http://127.0.0.1/b"));
    server.respond("/b", redirect("http://localhost/c.gif"));
    server.respond("/c.gif", ok("final"));
    ZYNAdRequest* request = newRequest("/a");
    EXPECT_EQ(download(request), kAdDone);
    EXPECT_EQ(readFile(request->result), ok("final"));
    EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/a", "/b", "/c.gif"}));
    // Each hop names the host from the Location it follows, so the third request says localhost
    // although it reaches the same server.
    EXPECT_NE(server.requests()[2].find("\r\nHost: localhost\r\n"), std::string::npos);
    ZYNFreeAdRequest(request);

    server.respond("/loop", redirect("http://127.0.0.1/loop"));
    ZYNAdRequest* looping = newRequest("/loop");
    // Counted beforehand because the finished download above may have left its own file in the
    // folder.
    const size_t filesBefore = temporaryFiles().size();
    EXPECT_EQ(download(looping), kAdTooManyRedirects);
    // Three requests came from the first chain and one is the initial "/loop"; the rest are the
    // redirects followed before the cap ends the download.
    EXPECT_EQ(server.requestedPaths().size(), 3u + 1u + kAdMaxRedirects);
    EXPECT_EQ(temporaryFiles().size(), filesBefore) << "each redirect's file is deleted";
    ZYNFreeAdRequest(looping);
}

TEST_F(Advertisements, MalformedResponsesFailTheDownload) {
    struct Case {
        const char* path;
        std::string response;
        int32_t status;
    };
    // The cases separate headers that are too long, a Location whose path or host is too long, one
    // without "//", one with no path after the host, and a reply with no bytes.
    const Case cases[] = {
        {"/long", "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(2000, 'f') + "\r\n\r\nbody", kAdResponseTooLong},
        {"/long-location", redirect("http://127.0.0.1/" + std::string(300, 'p')), kAdResponseTooLong},
        {"/long-host", redirect("http://" + std::string(300, 'h') + "/x"), kAdResponseTooLong},
        {"/no-slashes", redirect("127.0.0.1/x"), kAdLocationWithoutSlashes},
        {"/no-path", redirect("http://127.0.0.1"), kAdLocationWithoutPath},
        {"/empty", "", kAdNothingReceived},
    };
    for (const Case& c : cases) {
        server.respond(c.path, c.response);
        ZYNAdRequest* request = newRequest(c.path);
        EXPECT_EQ(download(request), c.status) << c.path;
        ZYNFreeAdRequest(request);
    }
    // A failed download must not leave its partly written file behind.
    EXPECT_TRUE(temporaryFiles().empty());

    g_AdHttp.port = 1;  // nothing listens there
    ZYNAdRequest* refused = newRequest("/x");
    EXPECT_EQ(download(refused), kAdNoConnection);
    ZYNFreeAdRequest(refused);
}

TEST_F(Advertisements, AResponseWithoutHeadersEndIsStillStored) {
    // There is no blank line to end the headers; the download still succeeds and keeps the bytes
    // as received.
    server.respond("/raw", "HTTP/1.0 200 OK\r\nServer: old");
    ZYNAdRequest* request = newRequest("/raw");
    EXPECT_EQ(download(request), kAdDone);
    EXPECT_EQ(readFile(request->result), "HTTP/1.0 200 OK\r\nServer: old");
    ZYNFreeAdRequest(request);
}

TEST_F(Advertisements, ACancelledDownloadIsFreedOnceByItsStarter) {
    server.hold("/slow.gif");
    ZYNAdRequest* request = newRequest("/slow.gif");
    request->thread = platform::BeginThread(kAdThreadStack, ZYNGetAdvertisement, request);
    ASSERT_NE(request->thread, nullptr);
    while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The wait above makes sure the request has reached the server, so the status changes while
    // the download is under way. The starter sets this negative status itself to cancel.
    request->status = -100;
    ZYNFreeAdRequest(request);  // waits for the worker, which frees nothing
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(Advertisements, ResolutionFollowsOneRedirectAndAddsThePrefix) {
    server.respond("/go",
                   "HTTP/1.1 302 Found\r\nVA-SIGILPrefix: http://click.glowmesh.com/c\r\nLocation: "
                   "http://127.0.0.1/land\r\n\r\n");
    server.respond("/land", redirect("http://127.0.0.1/final"));
    ZYNAdRequest* request = ZYNRequestURLResolution("127.0.0.1", "/go");
    ASSERT_NE(request, nullptr);
    while (request->status == kAdRunning) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(request->status, kAdDone);
    EXPECT_STREQ(request->result, "http://click.glowmesh.com/c?127.0.0.1/final");
    EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/go", "/land"}));
    ZYNFreeAdRequest(request);

    server.respond("/plain", "HTTP/1.1 200 OK\r\n\r\n");
    request = ZYNRequestURLResolution("127.0.0.1", "");
    ASSERT_NE(request, nullptr);
    while (request->status == kAdRunning) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(request->status, kAdDone);
    // An empty path is resolved as "/".
    EXPECT_STREQ(request->result, "127.0.0.1/");
    ZYNFreeAdRequest(request);

    // A host name too long for the request gives null, so there is nothing to wait for or free.
    EXPECT_EQ(ZYNRequestURLResolution(std::string(300, 'h').c_str(), "/"), nullptr);
}

TEST_F(Advertisements, TheHostTableKeepsTenNames) {
    for (int i = 1; i <= 11; ++i) {
        const std::string name = "127.0.0." + std::to_string(i);
        EXPECT_EQ(ZYNResolveHost(name.c_str()), 0x7F000000u + uint32_t(i)) << name;
    }
    for (int i = 0; i < kHostTableSize; ++i) {
        EXPECT_TRUE(g_AdHttp.hosts[i].inUse);
        EXPECT_EQ(std::string(g_AdHttp.hosts[i].name), "127.0.0." + std::to_string(i + 1));
    }
    // Names under ".invalid" are reserved never to resolve; failure is reported as 0.
    EXPECT_EQ(ZYNResolveHost("no-such-host.invalid"), 0u);
}

class BrowserLaunch : public Advertisements {
protected:
    void SetUp() override {
        // The base must run first, as it creates the folder the script is written to.
        Advertisements::SetUp();
        opener = folder / "opener.sh";
        // Each argument is printed in brackets on its own line, so an address split into several
        // arguments would show up in the log.
        writeFile(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> \"$0.log\"\n");
        fs::permissions(opener, fs::perms::owner_all);
        platform::test::SetDesktopOpener(opener.string());
    }

    // What the opener was given, once it has run.
    std::string openerArguments() {
        const fs::path log = opener.string() + ".log";
        // The opener runs as a separate process, so the log is polled for up to 500 times 10 ms,
        // about five seconds. The short sleep afterwards is there because the file exists before
        // its content is written.
        for (int i = 0; i < 500 && !fs::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return readFile(log);
    }

    fs::path opener;
};

TEST_F(BrowserLaunch, OnlyWebAddressesReachTheOpenerAsOneArgument) {
    EXPECT_EQ(ZYNLaunchDefaultBrowser("", "ftp://files.glowmesh.com/x"), -1);
    EXPECT_EQ(ZYNLaunchDefaultBrowser("file", "/etc/passwd"), -1);
    EXPECT_EQ(ZYNLaunchDefaultBrowser("", "http://a.com/x y"), -1);
    EXPECT_EQ(ZYNLaunchDefaultBrowser("", "www.glowmesh.com/page?a=1;$(reboot)"), 1);
    EXPECT_EQ(openerArguments(), "[http://www.glowmesh.com/page?a=1;$(reboot)]\n");

    platform::test::SetDesktopOpener((folder / "missing").string());
    // The address itself is acceptable here; -2 reports that the opener could not be started, as
    // opposed to -1 for a refused address.
    EXPECT_EQ(ZYNLaunchDefaultBrowser("https", "www.glowmesh.com/"), -2);
}

TEST_F(BrowserLaunch, LaunchingResolvesTheAddressFirstWhenAsked) {
    server.respond("/go", redirect("http://127.0.0.1/land"));
    std::snprintf(g_BrowserLaunch.address, sizeof g_BrowserLaunch.address, "%s", "127.0.0.1/go");
    g_BrowserLaunch.options = kLaunchResolve;
    EXPECT_EQ(ZYNLaunchURL(nullptr), 1u);
    EXPECT_EQ(openerArguments(), "[http://127.0.0.1/land]\n");
    EXPECT_STREQ(g_BrowserLaunch.address, "127.0.0.1/land");

    std::snprintf(g_BrowserLaunch.address, sizeof g_BrowserLaunch.address, "%s", "nodots/here");
    // A host without a dot is refused with -1.
    EXPECT_EQ(ZYNLaunchURL(nullptr), unsigned(-1));
    g_AdHttp.port = 1;
    std::snprintf(g_BrowserLaunch.address, sizeof g_BrowserLaunch.address, "%s", "127.0.0.1/go");
    // Nothing listens on port 1, so resolving cannot connect, and -3 tells this apart from a
    // refused address.
    EXPECT_EQ(ZYNLaunchURL(nullptr), unsigned(-3));
}

}  // namespace
