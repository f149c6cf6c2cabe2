// The creator's CD calls over injected mount tables and label links, and its
// clipboard calls over the headless back end's in-process clipboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "creator/libvariants/cd_volume.h"
#include "creator/libvariants/clipboard_calls.h"
#include "frontend/kernel_globals.h"
#include "frontend/registry.h"
#include "platform/cd_drives.h"
#include "platform/clipboard.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "tests/support/main_window.h"
#include "tests/support/temp_names.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The registry subkey under which setValue writes and the name the CD calls are given; the two
// must match for the values to be found.
constexpr char kProduct[] = "0D5C2A10-3B7E-11d4-9F00-00A0C9E2B1C4";

// Waits asked for by the CD prompt, in order. They are recorded instead of slept, so the tests do
// not pause.
std::vector<uint32_t> sleeps;
// Run during each recorded wait, which lets a test change the drives while ZYNPromptForCD is still
// in its loop.
std::function<void()> onSleep;

// The wait is recorded before the hook runs, so inside onSleep the size of sleeps already counts
// the current wait.
void recordSleep(uint32_t milliseconds) {
    sleeps.push_back(milliseconds);
    if (onSleep) onSleep();
}

// Points the drive listing at a mount table and a folder of label links inside a temporary folder,
// so no real drive is consulted. Tests add drives with mount() and label(), and registry values
// with setValue().
class Volume : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        resetKernelGlobals();
        folder = processTempPath(std::string("volume-test-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left; create_symlink would fail on a link that
        // already exists.
        fs::remove_all(folder);
        fs::create_directories(folder / "dev");
        fs::create_directories(folder / "by-label");
        const char* old = std::getenv("MORROWFEN_REGISTRY");
        previousRegistry = old ? old : "";
        setenv("MORROWFEN_REGISTRY", (folder / "settings.txt").c_str(), 1);
        resetRegistryState();
        // The table is still empty here, but the file has to exist, since a missing table is a
        // case tested on its own.
        writeMounts();
        test::SetCdDriveSources((folder / "mounts").string(), (folder / "by-label").string());
        // These are globals that outlive the fixture, so each test starts them afresh.
        sleeps.clear();
        onSleep = nullptr;
        setPromptForCdSleep(recordSleep);
    }
    void TearDown() override {
        setPromptForCdSleep(nullptr);
        // The hook may hold a lambda that captured this fixture, so it is dropped before the
        // fixture goes away.
        onSleep = nullptr;
        test::SetCdDriveSources("", "");
        setenv("MORROWFEN_REGISTRY", previousRegistry.c_str(), 1);
        resetRegistryState();
        test::Reset();
        resetKernelGlobals();
        fs::remove_all(folder);
    }

    // A device node stand-in, mounted at mountPoint (as the table writes it).
    void mount(const std::string& device, const std::string& mountPoint, const std::string& type = "iso9660") {
        // Creates a one-byte file, giving the label links a target that exists.
        std::ofstream(folder / "dev" / device).put('\0');
        // Fields in the order of a system mount table: device, mount point, type, options and two
        // numbers. A space inside the mount point must be given already escaped as \040, or it
        // would split the field.
        mounts += (folder / "dev" / device).string() + " " + mountPoint + " " + type + " ro,relatime 0 0\n";
        writeMounts();
    }
    // A by-label link as the system names it, pointing at the device the way
    // the system does: relative to the links' folder.
    void label(const std::string& linkName, const std::string& device) {
        fs::create_symlink(fs::path("..") / "dev" / device, folder / "by-label" / linkName);
    }
    // Rewrites the whole file from the mounts string, so a test that appends to the string
    // directly must call this itself.
    void writeMounts() { std::ofstream(folder / "mounts") << mounts; }

    static void setValue(const char* name, const std::string& value) {
        ASSERT_TRUE(RegistryWriteValue(std::string(kRegistryReadKey) + kProduct, name, value));
    }

    fs::path folder;
    std::string mounts;
    std::string previousRegistry;
};

// Only iso9660 and udf entries are listed, in table order. Seven lines go in and four drives come
// out: the ext4 root and the malformed line are skipped, and so is none of the discs lacking a
// label.
TEST_F(Volume, ListsCdFileSystemsWithTheirLabels) {
    mount("sda1", "/", "ext4");
    mount("sr0", "/media/cdrom");
    label("HALV_DISC", "sr0");
    // The table escapes in octal, so \040 is a space; label links escape in hexadecimal, so \x20
    // is a space and \x2f a slash, which a file name could not contain.
    mount("sr1", "/media/my\\040disc", "udf");
    label("My\\x20Disc\\x2f2", "sr1");
    // Already ends in a slash, and must not gain a second one in the root.
    mount("sr2", "/mnt/plain/", "iso9660");
    mount("loop0", "/mnt/odd", "udf");
    label("A\\xZZ", "loop0");
    mounts += "garbage\n";
    writeMounts();

    const std::vector<CdDrive> drives = ListCdDrives();
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_EQ(drives[0].root, "/media/cdrom/");
    EXPECT_EQ(drives[0].label, "HALV_DISC");
    EXPECT_EQ(drives[1].root, "/media/my disc/");
    EXPECT_EQ(drives[1].label, "My Disc/2");
    EXPECT_EQ(drives[2].root, "/mnt/plain/");
    EXPECT_EQ(drives[2].label, "");
    EXPECT_EQ(drives[3].root, "/mnt/odd/");
    EXPECT_EQ(drives[3].label, "A\\xZZ");  // not an escape: kept as written
}

TEST_F(Volume, DriveListWithNoCdIsEmpty) {
    mount("sda1", "/", "ext4");
    char list[8];
    // Filled with a visible character, so the comparison below proves that the whole buffer is
    // cleared and not just its first byte.
    std::memset(list, 'x', sizeof list);
    EXPECT_EQ(ZYNGetCDDrives(list, sizeof list), 0);
    EXPECT_EQ(std::string(list, sizeof list), std::string(sizeof list, '\0'));
    EXPECT_EQ(ZYNGetCDDrives(nullptr, 0), 0);

    test::SetCdDriveSources((folder / "missing").string(), (folder / "by-label").string());
    EXPECT_EQ(ZYNGetCDDrives(list, sizeof list), 0);
}

TEST_F(Volume, DriveListCountsEveryTerminator) {
    mount("sr0", "/cd");
    mount("sr1", "/media/b\\040c", "udf");
    // The length is given because the text contains NULs: 5 bytes for "/cd/" with its NUL, 12 for
    // "/media/b c/" with its NUL, and 1 more to end the list, 18 in all.
    const std::string full = std::string("/cd/\0/media/b c/\0\0", 18);
    struct Case {
        int32_t size;
        int32_t result;
        std::string list;  // what the buffer holds afterwards
    };
    // A root is written only if the list's final NUL still fits after it. With 17 bytes the second
    // root is left out and the rest stays zero; with 6 the first just fits; with 5 it would fit
    // alone but leaves no room for the final NUL, so nothing is written.
    const Case cases[] = {
        {18, 2, full},
        {17, -1, std::string("/cd/\0", 5) + std::string(12, '\0')},
        {6, -1, std::string("/cd/\0\0", 6)},
        {5, -1, std::string(5, '\0')},
        {0, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // One byte more than the call is told about, to catch a write past the stated size.
        std::vector<char> list(size_t(c.size) + 1, 'x');
        EXPECT_EQ(ZYNGetCDDrives(list.data(), c.size), c.result);
        EXPECT_EQ(std::string(list.data(), size_t(c.size)), c.list);
        EXPECT_EQ(list[size_t(c.size)], 'x');
    }
    // With drives to report, a null buffer is an error; with none, as tested above, the result is
    // 0.
    EXPECT_EQ(ZYNGetCDDrives(nullptr, 18), -1);
}

// The label must equal the VolumeName value exactly: a longer label, a shorter one and one in
// other letter case are all passed over, and the caller's buffer is left alone.
TEST_F(Volume, FindsTheVolumeByLengthAndText) {
    setValue("VolumeName", "HALV");
    mount("sr0", "/media/a");
    label("HALVREN", "sr0");
    mount("sr1", "/media/b");
    label("HAL", "sr1");
    mount("sr2", "/media/c");
    label("halv", "sr2");
    char root[32] = "untouched";
    EXPECT_EQ(ZYNFindVolume(kProduct, root, sizeof root), 0);
    EXPECT_STREQ(root, "untouched");

    mount("sr3", "/media/d");
    label("HALV", "sr3");
    mount("sr4", "/media/e");
    EXPECT_EQ(ZYNFindVolume(kProduct, root, sizeof root), 1);
    EXPECT_STREQ(root, "/media/d/");

    char small[10] = "untouched";
    EXPECT_EQ(ZYNFindVolume(kProduct, small, 9), -1);  // "/media/d/" needs 10 with its NUL
    EXPECT_STREQ(small, "untouched");
    EXPECT_EQ(ZYNFindVolume(kProduct, small, 10), 1);
    EXPECT_STREQ(small, "/media/d/");

    // A product without a VolumeName value has nothing to look for, which gives 0 and not an
    // error.
    EXPECT_EQ(ZYNFindVolume("no such product", root, sizeof root), 0);
}

TEST_F(Volume, HomeIsTheRootFollowedByTheHomeValue) {
    setValue("VolumeName", "HALV");
    setValue("VolumeHome", "data/halvren");
    char home[64] = "untouched";
    EXPECT_EQ(ZYNGetVolumeHome(kProduct, home, sizeof home), 0);  // no drive yet
    EXPECT_STREQ(home, "untouched");

    mount("sr0", "/media/cd");
    label("HALV", "sr0");
    const std::string expected = "/media/cd/data/halvren";
    // The exact fit: 10 characters of root and 12 of home value make 22, plus the NUL. One byte
    // less gives -1 below and leaves the buffer unwritten.
    EXPECT_EQ(ZYNGetVolumeHome(kProduct, home, int32_t(expected.size() + 1)), 1);
    EXPECT_EQ(home, expected);

    std::strcpy(home, "untouched");
    EXPECT_EQ(ZYNGetVolumeHome(kProduct, home, int32_t(expected.size())), -1);
    EXPECT_STREQ(home, "untouched");
    EXPECT_EQ(ZYNGetVolumeHome(kProduct, nullptr, 64), -1);
}

TEST_F(Volume, HomeRootIsLimitedToAPathsLength) {
    setValue("VolumeName", "HALV");
    // 11 characters and 247 more make 258, and the added slash 259, so the root with its NUL takes
    // 260 bytes.
    const std::string mountPoint = "/run/media/" + std::string(247, 'r');  // root: 259 characters with its '/'
    mount("sr0", mountPoint);
    label("HALV", "sr0");
    char home[300];
    EXPECT_EQ(ZYNGetVolumeHome(kProduct, home, sizeof home), 1);  // no "VolumeHome": the root alone
    EXPECT_EQ(std::string(home), mountPoint + "/");

    setValue("VolumeName", "LONG");
    // One character longer, so the root needs 261 bytes. The caller's 300 would hold it; the
    // refusal comes from the limit on the root itself.
    mount("sr1", mountPoint + "r");
    label("LONG", "sr1");
    EXPECT_EQ(ZYNGetVolumeHome(kProduct, home, sizeof home), -1);
}

TEST_F(Volume, PromptWithoutAVolumeNameShowsNoBox) {
    EXPECT_EQ(ZYNPromptForCD(kProduct, "Roller"), -1);
    EXPECT_TRUE(test::MessageBoxes().empty());
}

TEST_F(Volume, PromptCancelledGivesUp) {
    setValue("VolumeName", "HALV");
    // Cancel ends the prompt at once with 0, without a wait.
    test::SetMessageBoxAnswers({IDCANCEL});
    EXPECT_EQ(ZYNPromptForCD(kProduct, "Roller"), 0);
    const auto boxes = test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please insert the CD Labeled \"HALV\"");
    EXPECT_EQ(boxes[0].caption, "Roller");
    EXPECT_EQ(boxes[0].flags, 65553u);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(Volume, PromptAsksAgainUntilTheCdIsIn) {
    setValue("VolumeName", "HALV");
    mount("sda1", "/", "ext4");
    // Nothing changes during the first wait and the disc appears during the second, so the third
    // OK finds it. Each OK is followed by a search, and only a failed search by a wait: three
    // boxes, two waits of 2000.
    onSleep = [this] {
        if (sleeps.size() < 2) return;
        mount("sr0", "/media/cd");
        label("HALV", "sr0");
    };
    test::SetMessageBoxAnswers({IDOK, IDOK, IDOK});
    EXPECT_EQ(ZYNPromptForCD(kProduct, "Roller"), 1);
    EXPECT_EQ(test::MessageBoxes().size(), 3u);
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{2000, 2000}));

    // In already: the first OK finds it.
    test::Reset();
    // Named again after the reset, so that the search reads this test's table and links.
    test::SetCdDriveSources((folder / "mounts").string(), (folder / "by-label").string());
    sleeps.clear();
    // No answers are queued after the reset, so the result of 1 relies on the headless message box
    // answering OK by itself.
    EXPECT_EQ(ZYNPromptForCD(kProduct, "Roller"), 1);
    EXPECT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_TRUE(sleeps.empty());
}

// The clipboard calls need a main window to open the clipboard with, so one is made for each test.
// A failed ASSERT in SetUp keeps the test body from running.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        resetKernelGlobals();
        ASSERT_NE(createTestMainWindow(DefWindowProc), nullptr);
    }
    void TearDown() override {
        test::Reset();
        resetKernelGlobals();
    }

    // Puts raw file-list bytes as another program could.
    static void putFileList(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(OpenClipboard(g_MainWindow));
        EXPECT_TRUE(SetClipboardData(CF_HDROP, bytes.data(), bytes.size()));
        CloseClipboard();
    }
    static std::vector<uint8_t> fileListBytes() {
        std::vector<uint8_t> bytes;
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(OpenClipboard(g_MainWindow));
        EXPECT_TRUE(GetClipboardData(CF_HDROP, &bytes));
        CloseClipboard();
        return bytes;
    }
};

// Builds a file list: a 20-byte header, then the names as given. The names' offset is stored in
// bytes 0 to 3 and the wide-character flag in bytes 16 to 19, low byte first; an offset of 24
// becomes 24, 0, 0, 0. The offset is not checked against the tail, so broken lists can be made
// too.
std::vector<uint8_t> fileList(uint32_t offset, const std::string& tail, uint32_t wide = 0) {
    std::vector<uint8_t> bytes(20, 0);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = uint8_t(offset >> (8 * i));
        bytes[16 + i] = uint8_t(wide >> (8 * i));
    }
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST_F(Clipboard, TextRoundTrip) {
    EXPECT_EQ(ZYNClipboardHasText(), 0);
    char buffer[32] = "untouched";
    EXPECT_EQ(ZYNGetClipboardText(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");

    EXPECT_EQ(ZYNPutClipboardText("Caf\xE9 au lait"), 1);
    EXPECT_EQ(ZYNClipboardHasText(), 1);
    EXPECT_EQ(ZYNClipboardHasFiles(), 0);
    // A null buffer asks for the length in bytes without the NUL: 4 for the first word, whose
    // accented letter is a single byte, and 8 for the rest. With a buffer the result is only 1 or
    // 0.
    EXPECT_EQ(ZYNGetClipboardText(nullptr, 0), 12);
    EXPECT_EQ(ZYNGetClipboardText(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Caf\xE9 au lait");
}

TEST_F(Clipboard, ReadsTakeTheCallersCapacity) {
    ZYNPutClipboardText("Hello");
    ZYNPutClipboardFile("/home/u/a.txt");
    struct Case {
        int32_t size;
        int32_t result;
        const char* text;
        const char* file;
    };
    // The size includes the NUL, so 4 keeps three characters and 1 leaves an empty string. A cut
    // text still counts as success; a size of 0 or less writes nothing and returns 0.
    const Case cases[] = {
        {-1, 0, "untouched", "untouched"}, {0, 0, "untouched", "untouched"},  {1, 1, "", ""}, {4, 1, "Hel", "/ho"},
        {6, 1, "Hello", "/home"},          {32, 1, "Hello", "/home/u/a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Really 32 bytes whatever size is claimed, so a write past the claimed size would show up
        // as wrong text and stay inside the array.
        char buffer[32] = "untouched";
        EXPECT_EQ(ZYNGetClipboardText(buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.text);
        std::strcpy(buffer, "untouched");
        EXPECT_EQ(ZYNGetClipboardFile(buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.file);
    }
}

// A null is refused with 0. An empty string reports 1 but puts nothing, so a text already on the
// clipboard stays.
TEST_F(Clipboard, NullAndEmptyPutsLeaveTheClipboard) {
    EXPECT_EQ(ZYNPutClipboardText(nullptr), 0);
    EXPECT_EQ(ZYNPutClipboardFile(nullptr), 0);
    EXPECT_EQ(ZYNPutClipboardText(""), 1);
    EXPECT_EQ(ZYNPutClipboardFile(""), 1);
    EXPECT_EQ(ZYNClipboardHasText(), 0);
    EXPECT_EQ(ZYNClipboardHasFiles(), 0);

    ZYNPutClipboardText("kept");
    EXPECT_EQ(ZYNPutClipboardText(""), 1);
    char buffer[8];
    EXPECT_EQ(ZYNGetClipboardText(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "kept");
}

TEST_F(Clipboard, FileListRoundTripInTheHeaderForm) {
    EXPECT_EQ(ZYNPutClipboardFile("/tmp/a file.txt"), 1);
    EXPECT_EQ(ZYNClipboardHasFiles(), 1);
    EXPECT_EQ(ZYNClipboardHasText(), 0);
    // The path's 15 characters are followed by two NULs, one ending the name and one ending the
    // list, which makes the 17. The header is exactly 20 bytes, so the names start at offset 20.
    EXPECT_EQ(fileListBytes(), fileList(20, std::string("/tmp/a file.txt\0\0", 17)));
    EXPECT_EQ(ZYNGetClipboardFile(nullptr, 0), 15);
    char buffer[32];
    EXPECT_EQ(ZYNGetClipboardFile(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/tmp/a file.txt");
}

TEST_F(Clipboard, FileListsOfOtherShapes) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t result;
        const char* name;
    };
    // An offset of 24 skips the 20-byte header and the four characters "pad.". With a three-byte
    // tail the data is 23 bytes long, so offset 23 is already outside. The huge offset would wrap
    // if a length were added to it in 32 bits. A name without a NUL before the end is refused, not
    // cut short.
    const Case cases[] = {
        {"names further on", fileList(24, std::string("pad.b.txt\0\0", 11)), 1, "b.txt"},
        {"two names: the first", fileList(20, std::string("one\0two\0\0", 9)), 1, "one"},
        {"offset past the end", fileList(60, std::string("x\0\0", 3)), 0, "untouched"},
        {"offset at the end", fileList(23, std::string("x\0\0", 3)), 0, "untouched"},
        {"offset in the header", fileList(4, std::string("x\0\0", 3)), 0, "untouched"},
        {"huge offset", fileList(0xFFFFFFF0u, std::string("x\0\0", 3)), 0, "untouched"},
        {"name runs off the end", fileList(20, "abc"), 0, "untouched"},
        {"empty first name", fileList(20, std::string("\0\0", 2)), 0, "untouched"},
        {"wide names", fileList(20, std::string("a\0\0\0\0\0", 6), 1), 0, "untouched"},
        {"shorter than its header", {20, 0, 0, 0, 'a', 0}, 0, "untouched"},
        {"empty", {}, 0, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putFileList(c.bytes);
        // Only the presence of the format is reported, so even an empty or broken list counts
        // here; its contents are judged when a name is read.
        EXPECT_EQ(ZYNClipboardHasFiles(), 1);
        char buffer[16] = "untouched";
        EXPECT_EQ(ZYNGetClipboardFile(buffer, sizeof buffer), c.result);
        EXPECT_STREQ(buffer, c.name);
        // The length query must agree with the read: the name's length where a name was found, 0
        // where the list was refused.
        EXPECT_EQ(ZYNGetClipboardFile(nullptr, 0), c.result ? int32_t(std::strlen(c.name)) : 0);
    }
}

// A put replaces data of its own format only, so the file survives the second text.
TEST_F(Clipboard, FormatsAreIndependent) {
    ZYNPutClipboardText("words");
    ZYNPutClipboardFile("/a");
    ZYNPutClipboardText("other words");
    EXPECT_EQ(ZYNClipboardHasText(), 1);
    EXPECT_EQ(ZYNClipboardHasFiles(), 1);
    char buffer[16];
    EXPECT_EQ(ZYNGetClipboardFile(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/a");
    EXPECT_EQ(ZYNGetClipboardText(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "other words");
}

TEST_F(Clipboard, NothingWorksWhenTheClipboardCannotOpen) {
    ZYNPutClipboardText("before");
    ZYNPutClipboardFile("/before");

    // Another thread holds it open.
    std::promise<void> opened, release;
    std::thread holder([&] {
        EXPECT_TRUE(OpenClipboard(g_MainWindow));
        // Signalled after the clipboard is open, so the calls below are certain to meet it held.
        // It is sent even if opening failed, which keeps the main thread from waiting forever.
        opened.set_value();
        release.get_future().wait();
        CloseClipboard();
    });
    opened.get_future().wait();
    char buffer[16] = "untouched";
    EXPECT_EQ(ZYNPutClipboardText("after"), 0);
    EXPECT_EQ(ZYNPutClipboardFile("/after"), 0);
    EXPECT_EQ(ZYNClipboardHasText(), 0);
    EXPECT_EQ(ZYNGetClipboardText(buffer, sizeof buffer), 0);
    EXPECT_EQ(ZYNGetClipboardFile(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
    release.set_value();
    // Joining makes sure the clipboard is closed before it is read again; the old text then shows
    // that the refused puts changed nothing.
    holder.join();
    EXPECT_EQ(ZYNGetClipboardText(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "before");

    // No main window.
    DestroyWindow(g_MainWindow);
    // g_MainWindow still holds the destroyed window's handle here. A stale handle and, further
    // down, a null one must both make the calls fail.
    EXPECT_EQ(ZYNPutClipboardText("after"), 0);
    EXPECT_EQ(ZYNClipboardHasFiles(), 0);
    g_MainWindow = nullptr;
    EXPECT_EQ(ZYNPutClipboardFile("/after"), 0);
    EXPECT_EQ(ZYNGetClipboardFile(nullptr, 0), 0);
}

}  // namespace
