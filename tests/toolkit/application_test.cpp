// The application object's start of the toolkit, in a folder holding the
// demo data set the data maker writes, and in one holding nothing.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/kernel_globals.h"
#include "tests/support/demo_data_copy.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/application.h"
#include "toolkit/gw_font.h"
#include "toolkit/resource_file.h"
#include "graphics/event_queue.h"
#include "toolkit/event_mgr.h"
#include "toolkit/window.h"
#include "tools/data_maker/demo_data.h"

namespace {

namespace fs = std::filesystem;

class ApplicationTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        dir = caseFolder("application");
        // The kernel has made the display before the program makes its application.
        g_ScreenWidth = 320;
        g_ScreenHeight = 200;
        ASSERT_EQ(gwgxInitDisplay(200, 320, 24, nullptr), 1);
    }
    void TearDown() override {
        fs::remove_all(dir);
        ToolkitDisplayTest::TearDown();
    }

    static std::string captured() {
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    fs::path dir;
};

TEST_F(ApplicationTest, StartsTheToolkitFromTheDemoData) {
    std::string error;
    ASSERT_TRUE(copyDemoData(dir, &error)) << error;
    const WorkingFolder working(dir);

    ::testing::internal::CaptureStdout();
    auto* application = new GwApplication(1, nullptr);
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(currentApplication(), application);
    EXPECT_EQ(application->stopFlag, 0u);
    EXPECT_TRUE(g_GraphicsBringup.graphicsStarted);

    ASSERT_NE(g_Toolkit.systemColors, nullptr);
    const std::vector<uint32_t> colours(g_Toolkit.systemColors + 1, g_Toolkit.systemColors + kSystemColorCount);
    EXPECT_EQ(colours, (std::vector<uint32_t>{192, 197, 0,   194, 195, 0,   197, 192, 197, 255, 159, 92,  95,  0,  194,
                                              192, 197, 255, 194, 192, 197, 194, 192, 197, 197, 118, 192, 197, 194}));

    ASSERT_NE(g_Toolkit.systemResources, nullptr);
    EXPECT_TRUE(g_Toolkit.systemResources->IsOpen());
    EXPECT_EQ(g_Toolkit.systemResources->FindSection("BTNS"), 0);
    EXPECT_EQ(g_Toolkit.systemResources->FindSection("TOOL"), 1);

    // The system font is the current port's, with text drawn from its top.
    GrafPort* screen = g_Graphics.screenPort;
    EXPECT_EQ(g_Graphics.currentPort, screen);
    EXPECT_EQ(g_Toolkit.displayPort, screen);
    ASSERT_NE(systemFont(), nullptr);
    ASSERT_NE(systemFont()->Header(), nullptr);
    EXPECT_EQ(systemFont()->Height(), 13);
    EXPECT_EQ(screen->font, systemFont()->Header());
    EXPECT_EQ(screen->textFace, 0x80);
    EXPECT_EQ(screen->textAlignH, 0);
    EXPECT_EQ(screen->textAlignV, 3);

    // The pointer and the event manager: the queue on with its default ring,
    // key releases and pointer motion masked out, the tooltip procedure first.
    ASSERT_NE(theEventMgr(), nullptr);
    EXPECT_NE(g_Toolkit.pointer, nullptr);
    EXPECT_EQ(g_EventQueue.queueOn.load(), 1);
    EXPECT_EQ(g_EventQueue.capacity, kDefaultEventCapacity);
    EXPECT_EQ(g_EventQueue.eventMask.load(), 0x2Eu);
    EXPECT_EQ(theEventMgr()->workProcs.firstNode(), theEventMgr()->workProcs.lastNode());
    EXPECT_EQ(activeWindow(), nullptr);
    ASSERT_NE(g_Toolkit.desktopHolder, nullptr);
    EXPECT_TRUE(g_Toolkit.pointerStarted);

    // The palette table starts white; its setter keeps what it is given for
    // entries 0 to 255 only.
    const auto entry = [](int32_t i) {
        const uint16_t* e = g_Toolkit.paletteTable[i];
        return std::vector<uint16_t>{e[0], e[1], e[2]};
    };
    EXPECT_EQ(entry(5), (std::vector<uint16_t>{255, 255, 255}));
    SetPaletteTableEntry(5, 0x1200, 0x3400, 0x5600);
    SetPaletteTableEntry(256, 1, 2, 3);
    SetPaletteTableEntry(-1, 1, 2, 3);
    EXPECT_EQ(entry(5), (std::vector<uint16_t>{0x1200, 0x3400, 0x5600}));
    EXPECT_EQ(entry(255), (std::vector<uint16_t>{255, 255, 255}));
    EXPECT_EQ(entry(0), (std::vector<uint16_t>{255, 255, 255}));
    WritePaletteTable();

    application->Quit(0);
    EXPECT_EQ(application->stopFlag, 1u);
    GwFont* font = systemFont();
    delete application;
    EXPECT_EQ(currentApplication(), nullptr);
    EXPECT_EQ(ApplicationGone(), 1);
    EXPECT_EQ(g_Toolkit.systemResources, nullptr);
    EXPECT_EQ(g_Toolkit.systemColors, nullptr);
    EXPECT_EQ(theEventMgr(), nullptr);
    EXPECT_EQ(g_Toolkit.desktopHolder, nullptr);
    EXPECT_TRUE(windowStack().IsEmpty());
    EXPECT_EQ(g_Toolkit.pointer, nullptr);
    EXPECT_FALSE(g_Toolkit.pointerStarted) << "the pointer marks the mouse no longer installed";
    EXPECT_EQ(systemFont(), font);  // fonts stay for the whole run
}

TEST_F(ApplicationTest, StartsWithoutItsFiles) {
    const WorkingFolder working(dir);
    ::testing::internal::CaptureStdout();
    GwApplication application(1, nullptr);
    // "system72.fnt", then "6x10.fnt" when the desktop makes the first widget.
    EXPECT_EQ(captured(), "\nCouldn't locate font\nCouldn't locate font");
    // The desktop is up all the same, without tiles.
    ASSERT_NE(g_Toolkit.desktopHolder, nullptr);
    EXPECT_EQ(g_Toolkit.desktopHolder->desktop->stackingLevel, 1u);
    ASSERT_NE(g_Toolkit.systemResources, nullptr);
    EXPECT_FALSE(g_Toolkit.systemResources->IsOpen());
    ASSERT_NE(systemFont(), nullptr);
    EXPECT_EQ(systemFont()->Header(), nullptr);
    EXPECT_EQ(g_Graphics.screenPort->font, g_Graphics.defaultFont);
    EXPECT_EQ(g_Graphics.screenPort->textAlignV, 3);
}

TEST_F(ApplicationTest, RecordsTheLastHelpFileNamedWhateverItsLength) {
    const WorkingFolder working(dir);
    ::testing::internal::CaptureStdout();
    GwApplication application(1, nullptr);
    captured();
    EXPECT_TRUE(application.helpFile.empty());

    const std::string longName = std::string(300, 'h') + ".chm";
    struct Case {
        std::vector<const char*> names;  // given in turn; null for the form without a name
        std::string expected;
    };
    const Case cases[] = {
        {{"first.chm", "halvren.chm"}, "halvren.chm"},
        {{"halvren.chm", "other.hlp"}, "other.hlp"},
        {{"a.chm", longName.c_str()}, longName},
        {{longName.c_str(), "b"}, "b"},
        {{"c.chm", nullptr}, kDefaultHelpFile},
    };
    for (const Case& c : cases) {
        for (const char* name : c.names) {
            if (name)
                application.SetHelpFile(name);
            else
                application.SetHelpFile();
        }
        EXPECT_EQ(application.helpFile, c.expected);
    }
}

}  // namespace
