// The creator's advertisement requests against an HTTP server on 127.0.0.1,
// its browser thread and program starts through stand-in programs, and its
// file, path, address, memory and event wrappers.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "creator/libvariants/process_files.h"
#include "creator/libvariants/request_calls.h"
#include "frontend/ad_cache.h"
#include "frontend/ad_download.h"
#include "frontend/ad_http.h"
#include "frontend/browser_launch.h"
#include "frontend/registry.h"
#include "platform/desktop_opener.h"
#include "platform/process_spawn.h"
#include "platform/registry.h"
#include "tests/frontend/http_test_server.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Requests::SetUp writes the "Path" value under this key, which is how a test points the install
// folder at its scratch folder.
const std::string kKernelKey = std::string(kRegistryReadKey) + kKernelSubkey;

// The length is taken from the body, so the client can tell where the answer ends without the
// connection closing. "GIF89a" gives Content-Length: 6.
std::string ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Gives each test a folder of its own and removes it afterwards. Fixtures built on it must call
// its SetUp first, since they create things inside the folder, and its TearDown last.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test runs apart and the test name keeps tests of one run
        // apart.
        folder = fs::temp_directory_path() / ("creator-requests-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that died before TearDown may have left a folder of the
        // same name.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A program that writes its arguments, one "[...]" line each, into a
    // pipe; reading the pipe waits for the program instead of for time.
    fs::path argumentRecorder(const std::string& name) {
        const fs::path program = folder / name;
        // "$@" in quotes passes each argument through whole, so a blank inside an argument shows
        // inside one pair of brackets. $0 is the script's own path, which ties the pipe's name to
        // the program's.
        writeFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0.pipe\"\n");
        fs::permissions(program, fs::perms::owner_all);
        // The pipe has to exist before the program starts. Otherwise the shell's redirection would
        // create an ordinary file, and a reader could look before anything was written.
        EXPECT_EQ(mkfifo((program.string() + ".pipe").c_str(), 0600), 0);
        return program;
    }
    // Blocks until the recorder has run and closed its end.
    static std::string recordedArguments(const fs::path& program) { return readFile(program.string() + ".pipe"); }

    fs::path folder;
};

// Runs the request calls against a local server, with the install folder inside the scratch
// folder. Tests therefore expect downloads below install/temp or install/cache. The request,
// cache, HTTP and registry states are global, so they are reset on both sides of a test.
class Requests : public Scratch {
protected:
    void SetUp() override {
        Scratch::SetUp();
        fs::create_directories(folder / "install");
        platform::RegistryWriteValue(kKernelKey, "Path", (folder / "install").string());
        resetRegistryState();
        resetAdCacheState();
        resetAdHttpState();
        resetBrowserLaunchState();
        resetRequestCallsState();
        ASSERT_TRUE(server.listening());
        g_AdHttp.port = server.port();
    }
    void TearDown() override {
        // Has to come first: a request thread still running would use the states reset below and
        // write into the folder being removed.
        waitForRequestThreads();
        // A test may have set an opener script that lives in the scratch folder and disappears
        // with it.
        platform::test::SetDesktopOpener("");
        resetRequestCallsState();
        resetAdHttpState();
        resetAdCacheState();
        resetRegistryState();
        Scratch::TearDown();
    }

    // Polls a request whose threads have all ended.
    static int32_t pollEnded(ZYNAdRequest* request, char* buffer, int32_t size) {
        // Waiting first makes one poll enough, because a poll of a running request answers 0 and
        // would have to be repeated.
        waitForRequestThreads();
        return ZYNPollAdRequest(request, buffer, size);
    }

    // A new server for each test, so requestedPaths() and requests() list nothing from earlier
    // tests.
    HttpTestServer server;
};

// The poll that delivers the result also ends the record's life, so the test does not touch the
// request after it.
TEST_F(Requests, ADownloadPollsToItsFileAndIsFreedByThePoll) {
    server.respond("/ads/a.gif", ok("GIF89a"));
    ZYNAdRequest* request = ZYNStartAdRequest("127.0.0.1", "/ads/a.gif", "", 0);
    ASSERT_NE(request, nullptr);
    char path[kAdTextSize];
    ASSERT_EQ(pollEnded(request, path, sizeof path), 1);
    // The saved file holds the response as it was received, status line and headers included, so
    // it is compared with the full text and not with the six body bytes.
    EXPECT_EQ(readFile(path), ok("GIF89a"));
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{"/ads/a.gif"});
}

// A failure is told by the poll's answer alone. The caller's buffer keeps its "unset", so callers
// must check the answer before they read the text.
TEST_F(Requests, AFailedRequestAnswersItsStatusOnce) {
    g_AdHttp.port = 1;  // nothing listens there
    ZYNAdRequest* request = ZYNStartAdRequest("127.0.0.1", "/x.gif", nullptr, 0);
    ASSERT_NE(request, nullptr);
    char text[8] = "unset";
    EXPECT_EQ(pollEnded(request, text, sizeof text), kAdNoConnection);
    EXPECT_STREQ(text, "unset");
}

// The size passed to the poll has to cover the text and its terminating zero. With a text of L
// characters, size L + 1 succeeds, while L and L - 5 are answered with kAdResponseTooLong and an
// empty string. A path cut short could name some other file, so no part of it is given.
TEST_F(Requests, APollBufferTooSmallGetsNothingRatherThanPart) {
    server.respond("/a.gif", ok("x"));
    struct Case {
        int32_t spare;  // room beyond the text's length
        int32_t answer;
    };
    for (const Case c : {Case{1, 1}, Case{0, kAdResponseTooLong}, Case{-5, kAdResponseTooLong}}) {
        ZYNAdRequest* request = ZYNStartAdRequest("127.0.0.1", "/a.gif", "", 0);
        ASSERT_NE(request, nullptr);
        waitForRequestThreads();
        // The length is read straight from the record, which is sound here because the worker has
        // ended and no poll has freed the record yet.
        const int32_t length = int32_t(std::strlen(request->result));
        // One byte more than the text, filled with a marker. The byte at index length becomes the
        // terminator on an exact fit and must still be '#' in the other cases.
        std::vector<char> buffer(size_t(length + 1), '#');
        EXPECT_EQ(ZYNPollAdRequest(request, buffer.data(), length + c.spare), c.answer) << c.spare;
        if (c.answer == 1)
            EXPECT_EQ(std::strlen(buffer.data()), size_t(length));
        else
            EXPECT_EQ(buffer[0], '\0') << c.spare;
        EXPECT_EQ(buffer[size_t(length)], c.spare == 1 ? '\0' : '#') << "nothing written past the size";
    }
    // No buffer at all: the status alone.
    ZYNAdRequest* request = ZYNStartAdRequest("127.0.0.1", "/a.gif", "", 0);
    ASSERT_NE(request, nullptr);
    // The size of 100 goes with a null buffer on purpose: the null must be noticed before the size
    // is used.
    EXPECT_EQ(pollEnded(request, nullptr, 100), 1);
}

TEST_F(Requests, CancellingARunningRequestFreesItAfterItsWorker) {
    // The server keeps this request open, so the poll below surely finds it running and the cancel
    // surely meets a live worker.
    server.hold("/slow.gif");
    ZYNAdRequest* request = ZYNStartAdRequest("127.0.0.1", "/slow.gif", "", 0);
    ASSERT_NE(request, nullptr);
    char text[kAdTextSize];
    EXPECT_EQ(ZYNPollAdRequest(request, text, sizeof text), 0) << "the server has not answered";
    ZYNCancelAdvertisement(request);
    // The reaper ends once the worker let go and the record is freed; a leak
    // or a second free shows under the sanitizers.
    waitForRequestThreads();
    // A cancelled download leaves no file behind. The temp folder may not exist at all, and
    // fs::is_empty throws for a missing path, hence the existence test in front.
    EXPECT_FALSE(fs::exists(folder / "install" / "temp") && !fs::is_empty(folder / "install" / "temp"));

    server.respond("/done.gif", ok("y"));
    // The second half cancels a request that has ended but was not polled. No worker is left to
    // wait for, so the cancel itself has to free the record.
    request = ZYNStartAdRequest("127.0.0.1", "/done.gif", "", 0);
    ASSERT_NE(request, nullptr);
    waitForRequestThreads();
    ZYNCancelAdvertisement(request);  // ended: freed at once
    // Cancelling a null request must do nothing, so callers need not check what a refused start
    // gave them.
    ZYNCancelAdvertisement(nullptr);
}

// Host, path and user agent each have to fit kAdTextSize with their terminating zero. A text of
// exactly kAdTextSize characters is one too long and gives a null request. A null host is refused
// as well, while a null user agent is accepted.
TEST_F(Requests, TextsThatDoNotFitRefuseTheRequest) {
    const std::string tooLong(kAdTextSize, 't');
    EXPECT_EQ(ZYNStartAdRequest(tooLong.c_str(), "/", "", 0), nullptr);
    EXPECT_EQ(ZYNStartAdRequest("127.0.0.1", tooLong.c_str(), "", 0), nullptr);
    EXPECT_EQ(ZYNStartAdRequest("127.0.0.1", "/", tooLong.c_str(), 0), nullptr);
    EXPECT_EQ(ZYNStartAdRequest(nullptr, "/", "", 0), nullptr);

    // With the slash this is kAdTextSize - 1 characters, the longest text that leaves room for the
    // zero.
    const std::string longest = "/" + std::string(kAdTextSize - 2, 'p');
    ZYNAdRequest* request = ZYNStartAdRequest("127.0.0.1", longest.c_str(), nullptr, 0);
    ASSERT_NE(request, nullptr);
    // The test sets up no response for this path. What counts is that the request runs to its end
    // and that the server saw the path uncut.
    EXPECT_EQ(pollEnded(request, nullptr, 0), 1);
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{longest});
}

TEST_F(Requests, TheReferrerAndTheUserAgentLineReachTheServer) {
    server.respond("/r.gif", ok("r"));
    // Returns the raw text of the request just made. The poll waits for the thread, so the last
    // entry in the server's list belongs to this call.
    auto fetch = [&](const char* userAgent) {
        ZYNAdRequest* request = ZYNStartAdRequest("127.0.0.1", "/r.gif", userAgent, 0);
        EXPECT_NE(request, nullptr);
        if (request) {
            EXPECT_EQ(pollEnded(request, nullptr, 0), 1);
        }
        return server.requests().back();
    };
    // The line breaks on both sides of the searched text pin the whole header line, so a longer
    // address that merely starts the same would not match.
    EXPECT_NE(fetch("").find("\r\nReferer: http://www.glowmesh.com/\r\n"), std::string::npos);

    EXPECT_EQ(ZYNSetReferrer("http://roller.glowmesh.com/start"), 1);
    // The user agent argument is a complete header line with its own line break, not just the
    // value.
    const std::string own = fetch("User-Agent: Roller\r\n");
    EXPECT_NE(own.find("\r\nReferer: http://roller.glowmesh.com/start\r\n"), std::string::npos);
    EXPECT_NE(own.find("\r\nUser-Agent: Roller\r\n"), std::string::npos);

    // The referrer is placed in a header line, so a line break inside it would begin a second
    // header. Such an address is refused with 0, as is one too long for its buffer.
    EXPECT_EQ(ZYNSetReferrer("http://a/\r\nX-Injected: 1"), 0);
    EXPECT_EQ(ZYNSetReferrer(std::string(kAdTextSize, 'r').c_str()), 0);
    EXPECT_NE(fetch("").find("\r\nReferer: http://roller.glowmesh.com/start\r\n"), std::string::npos)
        << "a refused address changes nothing";
    // Null is not a refusal: it answers 1 and brings back the default address.
    EXPECT_EQ(ZYNSetReferrer(nullptr), 1);
    EXPECT_NE(fetch("").find("\r\nReferer: http://www.glowmesh.com/\r\n"), std::string::npos);
}

// The keep flag has a meaning only together with the cache flag. Alone it is cleared, leaving
// flags 0 and a file in temp; with kAdUseCache both bits stay, which makes 3, and the file lands
// in cache.
TEST_F(Requests, KeepInCacheCountsOnlyWithTheCache) {
    server.respond("/k.gif", ok("k"));
    struct Case {
        int32_t flags;
        int32_t kept;
        const char* resultFolder;
    };
    // Keep-in-cache alone would leave the result empty; without the cache it
    // is dropped and the download reports its file as usual.
    for (const Case c : {Case{kAdKeepInCache, 0, "temp"}, Case{kAdUseCache | kAdKeepInCache, 3, "cache"}}) {
        ZYNAdRequest* request = ZYNStartAdRequest("127.0.0.1", "/k.gif", "", c.flags);
        ASSERT_NE(request, nullptr);
        waitForRequestThreads();
        // The flags are read before the poll, because the poll frees the record.
        EXPECT_EQ(request->flags, c.kept);
        char path[kAdTextSize];
        ASSERT_EQ(ZYNPollAdRequest(request, path, sizeof path), 1);
        EXPECT_EQ(fs::path(path).parent_path(), folder / "install" / c.resultFolder) << path;
    }
}

TEST_F(Requests, AResolutionPollsToTheFinalAddress) {
    server.respond("/go", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/land\r\n\r\n");
    // Cancelled while it runs: the reaper waits for the kernel's worker.
    ZYNCancelAdvertisement(ZYNRequestURLResolution("127.0.0.1", "/go"));
    waitForRequestThreads();

    ZYNAdRequest* request = ZYNRequestURLResolution("127.0.0.1", "/go");
    ASSERT_NE(request, nullptr);
    // The kernel's own resolution thread is not counted here; its last act is
    // to set finished.
    while (!request->finished) std::this_thread::yield();
    char address[kAdTextSize];
    EXPECT_EQ(ZYNPollURLRequest(request, address, sizeof address), 1);
    EXPECT_STREQ(address, "127.0.0.1/land");
}

// Three refusals come first: no address, an address too long, and launch data too long. A text of
// kLaunchAddressSize characters leaves no room for its zero. Each answers 0 before the one
// accepted call runs the opener.
TEST_F(Requests, TheBrowserThreadOpensTheAddressGiven) {
    const fs::path opener = argumentRecorder("opener.sh");
    platform::test::SetDesktopOpener(opener.string());
    EXPECT_EQ(ZYNLaunchBrowserThread(nullptr, nullptr, 0), 0);
    EXPECT_EQ(ZYNLaunchBrowserThread("", std::string(kLaunchAddressSize, 'u').c_str(), 0), 0);
    EXPECT_EQ(ZYNLaunchBrowserThread(std::string(kLaunchAddressSize, 'd').c_str(), "www.glowmesh.com/", 0), 0);
    ASSERT_EQ(ZYNLaunchBrowserThread("page", "www.glowmesh.com/news?a=1;b", 0), 1);
    // The address gained its scheme and arrived as one argument, with '?' and ';' untouched.
    // Reading the pipe also waits until the opener has run.
    EXPECT_EQ(recordedArguments(opener), "[http://www.glowmesh.com/news?a=1;b]\n");
    // The opener's output does not prove that the browser thread has ended, so it is waited for
    // before its global state is read.
    waitForRequestThreads();
    EXPECT_STREQ(g_RequestCalls.launchData, "page");
    EXPECT_EQ(g_BrowserLaunch.options, 0);
}

using Programs = Scratch;

// Blanks and tabs separate words outside quotes. Quotes group and are removed, and parts without a
// blank between them join, so a"b c"d is the one word "ab cd". A quoted nothing is still a word,
// and an unclosed quote runs to the end of the line.
TEST_F(Programs, CommandWordsSplitOnBlanksWithQuotesGrouping) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"/bin/true", {"/bin/true"}},
        {"  a   b\tc ", {"a", "b", "c"}},
        {"run \"two words\" x", {"run", "two words", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"a \"\" b", {"a", "", "b"}},
        {"open \"unclosed rest", {"open", "unclosed rest"}},
        {"x;y $HOME |z", {"x;y", "$HOME", "|z"}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.words) << c.line;
    EXPECT_TRUE(platform::SplitCommandLine(nullptr).empty());
}

TEST_F(Programs, WinExecStartsTheProgramWithoutAShell) {
    const fs::path program = argumentRecorder("record.sh");
    const fs::path marker = folder / "marker";
    // Every piece of shell syntax here would create the marker file if a shell read the line.
    // Split on blanks instead, "$(touch" and the marker's path with its ")" are two plain
    // arguments.
    const std::string line = program.string() + " \"a b\" ; touch " + marker.string() + " $(touch " + marker.string() +
                             ") `touch " + marker.string() + "` && $HOME";
    ASSERT_EQ(ZYNWinExec(line.c_str()), 1);
    EXPECT_EQ(recordedArguments(program), "[a b]\n[;]\n[touch]\n[" + marker.string() + "]\n[$(touch]\n[" +
                                              marker.string() + ")]\n[`touch]\n[" + marker.string() +
                                              "`]\n[&&]\n[$HOME]\n");
    EXPECT_FALSE(fs::exists(marker));

    EXPECT_EQ(ZYNWinExec("/bin/true"), 1);
    EXPECT_EQ(ZYNWinExec((folder / "missing-program").c_str()), 0);
    // There is no blank before the ';', so the first word is "/bin/true;touch" and the start
    // fails.
    EXPECT_EQ(ZYNWinExec(("/bin/true;touch " + marker.string()).c_str()), 0) << "no program has that name";
    EXPECT_EQ(ZYNWinExec(""), 0);
    EXPECT_EQ(ZYNWinExec(nullptr), 0);
    // Checked again for the calls made since the first check.
    EXPECT_FALSE(fs::exists(marker));
}

using Files = Scratch;

// The answers differ between the two calls: a write gives the number of bytes written, a read
// gives 1 for success whatever it got. Both give -2 when the path cannot be opened and -1 for a
// null buffer or a negative size.
TEST_F(Files, ReadAndWriteRoundTripAndRefuseBadArguments) {
    const std::string path = (folder / "data.bin").string();
    // A zero, a 0xFF and a line feed would show any handling of the data as text.
    const char bytes[] = {'R', 'L', 0, char(0xFF), '\n'};
    EXPECT_EQ(ZYNWriteFile(path.c_str(), bytes, sizeof bytes), int32_t(sizeof bytes));
    EXPECT_EQ(readFile(path), std::string(bytes, sizeof bytes));

    char back[8] = {};
    EXPECT_EQ(ZYNReadFile(path.c_str(), back, sizeof back), 1) << "a short file fills what it can";
    EXPECT_EQ(std::string(back, sizeof bytes), std::string(bytes, sizeof bytes));
    char two[2] = {};
    EXPECT_EQ(ZYNReadFile(path.c_str(), two, sizeof two), 1);
    EXPECT_EQ(std::string(two, 2), "RL");

    struct Case {
        const char* path;
        bool buffer;
        int32_t size;
        int32_t answer;
    };
    // The parent folder does not exist, so opening fails for writing as well as for reading.
    const std::string missing = (folder / "none" / "x").string();
    const Case cases[] = {
        {missing.c_str(), true, 4, -2}, {nullptr, true, 4, -2},
        {folder.c_str(), true, 4, 1},  // a folder opens for reading but yields nothing
        {path.c_str(), false, 4, -1},   {path.c_str(), true, -1, -1},
    };
    for (const Case& c : cases) {
        char buffer[4] = {};
        EXPECT_EQ(ZYNReadFile(c.path, c.buffer ? buffer : nullptr, c.size), c.answer) << (c.path ? c.path : "null");
    }
    // A folder can be opened for reading but not for writing, so it answers -2 here where the read
    // gave 1.
    const Case writes[] = {
        {missing.c_str(), true, 4, -2},
        {folder.c_str(), true, 4, -2},
        {path.c_str(), false, 4, -1},
        {path.c_str(), true, -1, -1},
    };
    for (const Case& c : writes) {
        char buffer[4] = {};
        EXPECT_EQ(ZYNWriteFile(c.path, c.buffer ? buffer : nullptr, c.size), c.answer) << (c.path ? c.path : "null");
    }
    // Bad arguments must be refused before the file is opened, because opening for writing empties
    // it.
    EXPECT_EQ(readFile(path), std::string(bytes, sizeof bytes)) << "refused writes leave the file alone";
    // A count of 0 is valid: the file is opened and emptied, and the answer 0 is the number of
    // bytes written.
    EXPECT_EQ(ZYNWriteFile(path.c_str(), bytes, 0), 0);
    EXPECT_EQ(fs::file_size(path), 0u);
}

// Paths are worked out as text, so /a/b need not exist. Backslashes become slashes, "." and ".."
// are resolved, and a relative path is put behind the working folder. The answer is the length
// without the zero, or 0 on refusal.
TEST_F(Files, FullPathsTakeTheCallersCapacity) {
    const std::string working = fs::current_path().string();
    struct Case {
        std::string path;
        std::string full;
    };
    const Case cases[] = {
        {"/a/b/../c/./d.txt", "/a/c/d.txt"},
        {"\\a\\b\\d.txt", "/a/b/d.txt"},
        {"x/../y.dat", working + "/y.dat"},
        {"data", working + "/data"},
    };
    for (const Case& c : cases) {
        char out[512];
        EXPECT_EQ(ZYNGetFullPathName(c.path.c_str(), out, sizeof out), int32_t(c.full.size())) << c.path;
        EXPECT_EQ(std::string(out), c.full);
    }
    const std::string full = "/a/c/d.txt";
    // The path has 10 characters and the buffer 12 markers. Capacity 10 has no room for the zero,
    // so the result is empty and index 10 keeps its '#'; capacity 11 fits and answers 10.
    std::vector<char> exact(full.size() + 2, '#');
    EXPECT_EQ(ZYNGetFullPathName("/a/c/d.txt", exact.data(), int32_t(full.size())), 0);
    EXPECT_EQ(exact[0], '\0') << "nothing cut short";
    EXPECT_EQ(exact[full.size()], '#');
    EXPECT_EQ(ZYNGetFullPathName("/a/c/d.txt", exact.data(), int32_t(full.size() + 1)), int32_t(full.size()));
    EXPECT_EQ(ZYNGetFullPathName("", exact.data(), 10), 0);
    EXPECT_EQ(ZYNGetFullPathName(nullptr, exact.data(), 10), 0);
    EXPECT_EQ(ZYNGetFullPathName("/a", nullptr, 10), 0);
    EXPECT_EQ(ZYNGetFullPathName("/a", exact.data(), 0), 0);
}

TEST(ProcessWrappers, TheLocalAddressFitsOrIsNotGiven) {
    char out[16];
    if (ZYNGetLocalAddress(out, sizeof out) == 0) GTEST_SKIP() << "this machine's name does not resolve";
    unsigned a, b, c, d;
    char end;
    // The trailing %c catches anything after the fourth number: 4 conversions mean the text ended
    // there, 5 would mean something followed.
    ASSERT_EQ(std::sscanf(out, "%u.%u.%u.%u%c", &a, &b, &c, &d, &end), 4) << out;
    EXPECT_TRUE(a < 256 && b < 256 && c < 256 && d < 256);
    const int32_t length = int32_t(std::strlen(out));
    char small[16];
    std::memset(small, '#', sizeof small);
    // One byte short for the zero. The buffer gets an empty string and nothing beyond its first
    // byte.
    EXPECT_EQ(ZYNGetLocalAddress(small, length), 0);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(small[1], '#');
    EXPECT_EQ(ZYNGetLocalAddress(small, length + 1), 1);
    EXPECT_STREQ(small, out);
    EXPECT_EQ(ZYNGetLocalAddress(nullptr, 16), 0);
}

TEST(ProcessWrappers, MakeWriteableOpensReadOnlyPagesAndRefusesUnmapped) {
    const long page = sysconf(_SC_PAGESIZE);
    void* memory = mmap(nullptr, size_t(page) * 2, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(memory);
    // Two bytes either side of the page boundary: both pages must change.
    if (ZYNMakeWriteable(bytes + page - 1, 2) == 0) {
        munmap(memory, size_t(page) * 2);
        GTEST_SKIP() << "this system refuses writable code pages";
    }
    // These are the outermost bytes of the two pages, far from the two bytes asked for. Protection
    // works on whole pages, so both writes succeed only if both pages were changed.
    bytes[0] = 1;
    bytes[2 * page - 1] = 2;
    EXPECT_EQ(bytes[0] + bytes[2 * page - 1], 3);
    munmap(memory, size_t(page) * 2);
    // The old address is passed as a number to be looked up and is not read or written by the
    // test.
    EXPECT_EQ(ZYNMakeWriteable(memory, 1), 0) << "no longer mapped";
    EXPECT_EQ(ZYNMakeWriteable(nullptr, 16), 0);
    EXPECT_EQ(ZYNMakeWriteable(bytes, 0), 0);
    // Starting 16 bytes below the top of the address space, 64 bytes would end at address 48.
    EXPECT_EQ(ZYNMakeWriteable(reinterpret_cast<void*>(uintptr_t(-16)), 64), 0) << "a range that wraps";

    void* heap = ZYNAlloc(int32_t(page));
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(heap)[page - 1], 0) << "allocations come zeroed";
    // Memory that is already writable is accepted too, and it must stay usable for the write and
    // the free that follow.
    EXPECT_EQ(ZYNMakeWriteable(heap, size_t(page)), 1);
    static_cast<unsigned char*>(heap)[0] = 7;
    ZYNFree(heap);
    EXPECT_EQ(ZYNAlloc(0), nullptr);
    EXPECT_EQ(ZYNAlloc(-1), nullptr);
    ZYNFree(nullptr);
}

TEST(ProcessWrappers, EventsStartClearAndAnswerTheSignalledTestOnce) {
    platform::HEVENT event = ZYNCreateEvent("Roller");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(ZYNIsSignalled(event), 0);
    platform::SetEvent(event);
    EXPECT_EQ(ZYNIsSignalled(event), 1);
    EXPECT_EQ(ZYNIsSignalled(event), 0) << "auto-reset: the test took the signal";
    // A signal that is reset before anyone tests it is lost, so the next test answers 0.
    platform::SetEvent(event);
    EXPECT_EQ(ZYNResetEvent(event), 1);
    EXPECT_EQ(ZYNIsSignalled(event), 0);
    EXPECT_EQ(ZYNIsSignalled(nullptr), 0);
    EXPECT_EQ(ZYNResetEvent(nullptr), 0);
    platform::CloseEvent(event);
}

TEST(ProcessWrappers, MessageBoxesAndLibrariesPassThrough) {
    // The record of message boxes is global, so it is cleared before the test and again at its
    // end.
    platform::test::Reset();
    ZYNMessageBox("Roller", "Insert the disc");
    const auto boxes = platform::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Roller");
    EXPECT_EQ(boxes[0].text, "Insert the disc");
    EXPECT_EQ(boxes[0].flags, platform::MB_OK);
    EXPECT_EQ(ZYNLoadLibrary("no-such-library.so"), nullptr);
    platform::test::Reset();
}

}  // namespace
