// The About box and its credits movie in the running toolkit: the pace and
// the loop seen on screen, a small movie centred, frames that stop the
// movie, the refusal under a modal grab, and the demo set's own movie.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/app/about_box.h"
#include "game/app/halvren_app.h"
#include "graphics/palette.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/offscreen.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/credits_movie.h"

namespace {

using namespace apptest;
using datamaker::FlicKind;
using datamaker::FlicMovie;

constexpr uint32_t kStart = 100000;

// A movie of flat frames, frame k in colour first + k.
FlicMovie flatMovie(int32_t width, int32_t height, int32_t frames, uint8_t first) {
    FlicMovie movie;
    movie.width = width;
    movie.height = height;
    for (int32_t k = 0; k < frames; ++k)
        movie.frames.emplace_back(size_t(width) * size_t(height), uint8_t(first + k));
    return movie;
}

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}
void putLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}
// Where frame `index` (from 0) starts in an FLI.
size_t fliFrameAt(const std::vector<uint8_t>& movie, int32_t index) {
    size_t at = 128;
    for (int32_t k = 0; k < index; ++k) at += le32(movie, at);
    return at;
}

class AboutBoxTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        setToolkitTestClock(kStart);
    }
    void TearDown() override {
        delete archive;
        archive = nullptr;
        AppTest::TearDown();
    }

    // An archive of its own holding the movie as "CRDT" 1000, with an item
    // behind it whose bytes a reader that ran past the movie would meet.
    GwResourceFile* archiveWith(const std::vector<uint8_t>& movie) {
        datamaker::ArchiveWriter writer;
        writer.AddItem("CRDT", kCreditsMovieItem, movie);
        std::vector<uint8_t> behind = datamaker::encodeFlic(flatMovie(320, 200, 2, 99), FlicKind::fli);
        writer.AddItem("CRDT", kCreditsMovieItem + 1, behind);
        std::string error;
        EXPECT_TRUE(writer.Write((folder / "credits").string(), &error)) << error;
        delete archive;
        archive = new GwResourceFile((folder / "credits").string().c_str());
        EXPECT_TRUE(archive->IsOpen());
        return archive;
    }

    static GwPoint screenCorner(GwWidget* widget) {
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return GwPoint{r.left, r.top};
    }
    // The screen pixel at (x, y) of the 320 x 200 picture.
    static uint32_t picturePixel(int32_t x, int32_t y) {
        AboutBox* box = currentAboutBox();
        if (!box || !box->picture) return 0xFFFFFFFFu;
        const GwPoint corner = screenCorner(box->picture);
        return screenPixel(corner.x + x, corner.y + y);
    }
    static GwWidget* closeBoxOf(GwShell* shell) {
        std::function<GwWidget*(GwWidget*)> find = [&](GwWidget* w) -> GwWidget* {
            if (!w) return nullptr;
            if (w->callback) return w;
            GwPtrList* children = w->GetChildList();
            GwWidget* found = nullptr;
            if (children)
                ForEachChild(*children, [&](GwWidget* c) {
                    if (!found) found = find(c);
                });
            return found;
        };
        return find(shell->window);
    }

    // Opens the box; on each idle pass while it is shown, `each` gets the
    // pass number (from 0) and says whether to go on; then the close box is
    // clicked. True when the box was shown.
    bool runBox(GwResourceFile* source, const std::function<bool(int32_t)>& each) {
        int32_t pass = 0;
        bool shown = false, closing = false;
        FunctionWorkProc driver([&] {
            AboutBox* box = currentAboutBox();
            if (!box || !box->dialog.shell->IsShown() || closing) return;
            shown = true;
            if (pass > 200 || !each(pass++)) {
                closing = true;
                GwWidget* close = closeBoxOf(box->dialog.shell);
                if (!close) {
                    ADD_FAILURE() << "no close box";
                    box->dialog.End(kModalTimedOut);
                    return;
                }
                close->SelectPort();
                GwRect r = close->rect;
                r.LocalToGlobal();
                clickMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            }
        });
        theEventMgr()->AddWorkProc(&driver);
        showAboutBox(source);
        theEventMgr()->RemoveWorkProc(&driver);
        EXPECT_EQ(currentAboutBox(), nullptr);
        return shown;
    }

    GwResourceFile* archive = nullptr;
};

TEST_F(AboutBoxTest, TenFramesOfAnFliFollowEachOther166MillisecondsApartAndLoop) {
    GwResourceFile* source = archiveWith(datamaker::encodeFlic(flatMovie(320, 200, 10, 20), FlicKind::fli));
    std::vector<uint32_t> seen;
    // Pass 0 shows the first frame at once; then the clock moves 165 ms
    // (not yet due) and 1 ms more (due), again and again.
    ASSERT_TRUE(runBox(source, [&](int32_t pass) {
        seen.push_back(picturePixel(160, 100));
        if (pass > 0) advanceToolkitTestClock(pass % 2 == 1 ? 165 : 1);
        return pass < 26;
    }));
    ASSERT_EQ(seen.size(), 27u);
    EXPECT_EQ(seen[0], paletteColour(0));  // before the first frame
    for (int32_t k = 0; k < 12; ++k) {
        const uint32_t frame = paletteColour(20 + k % 10);
        EXPECT_EQ(seen[size_t(1 + 2 * k)], frame) << "frame " << k;
        EXPECT_EQ(seen[size_t(2 + 2 * k)], frame) << "frame " << k << " 165 ms on";
    }
    EXPECT_EQ(currentAboutBox(), nullptr);
}

TEST_F(AboutBoxTest, ASmallFlcIsCentredOverTheBlankPictureInTheGamesPalette) {
    FlicMovie movie = flatMovie(100, 60, 2, 30);
    // The second frame changes a block: a DELTA_FLC frame.
    for (int32_t y = 10; y < 20; ++y)
        for (int32_t x = 40; x < 60; ++x) movie.frames[1][size_t(y) * 100 + size_t(x)] = 77;
    std::array<uint8_t, 768> palette{};
    palette.fill(0xFF);
    movie.palette = palette;
    const std::vector<uint8_t> bytes = datamaker::encodeFlic(movie, FlicKind::flc);
    // The first frame: its colours (6 + 772 bytes), then byte runs.
    ASSERT_EQ(bytes[128 + 16 + 6 + 772 + 4], 15);
    GwResourceFile* source = archiveWith(bytes);
    const int32_t left = (320 - 100) / 2, top = (200 - 60) / 2;
    const uint32_t entry30 = gwgxPaletteColour(30);
    ASSERT_TRUE(runBox(source, [&](int32_t pass) {
        if (pass == 1) {
            EXPECT_EQ(picturePixel(left, top), paletteColour(30));
            EXPECT_EQ(picturePixel(left + 99, top + 59), paletteColour(30));
            // Outside the movie the picture keeps its first colour.
            EXPECT_EQ(picturePixel(left - 1, top), paletteColour(0));
            EXPECT_EQ(picturePixel(left + 100, top + 59), paletteColour(0));
            EXPECT_EQ(picturePixel(left, top - 1), paletteColour(0));
            EXPECT_EQ(picturePixel(left, top + 60), paletteColour(0));
            advanceToolkitTestClock(kMovieFrameMilliseconds);
        }
        if (pass == 2) {
            EXPECT_EQ(picturePixel(left + 40, top + 10), paletteColour(77));
            EXPECT_EQ(picturePixel(left + 39, top + 10), paletteColour(31));
        }
        return pass < 2;
    }));
    // The movie's colours were passed over.
    EXPECT_EQ(gwgxPaletteColour(30), entry30);
}

TEST_F(AboutBoxTest, AFrameThatIsShortLongOrNoFrameStopsTheMovieOnTheLastGoodFrame) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const std::vector<Case> cases = {
        {"under 16 bytes", [](std::vector<uint8_t>& m) { putLe32(m, fliFrameAt(m, 1), 15); }},
        {"past the item's end",
         [](std::vector<uint8_t>& m) {
             const size_t at = fliFrameAt(m, 1);
             putLe32(m, at, uint32_t(m.size() - at + 1));
         }},
        {"not a frame", [](std::vector<uint8_t>& m) { m[fliFrameAt(m, 1) + 4] = 0x12; }},
        {"header cut by the item's end", [](std::vector<uint8_t>& m) { m.resize(fliFrameAt(m, 1) + 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = datamaker::encodeFlic(flatMovie(320, 200, 3, 40), FlicKind::fli);
        c.damage(bytes);
        GwResourceFile* source = archiveWith(bytes);
        std::vector<uint32_t> seen;
        bool stopped = false;
        ASSERT_TRUE(runBox(source, [&](int32_t pass) {
            seen.push_back(picturePixel(160, 100));
            stopped = currentAboutBox()->movie->stopped();
            advanceToolkitTestClock(kMovieFrameMilliseconds);
            return pass < 6;
        }));
        EXPECT_TRUE(stopped);
        for (size_t k = 1; k < seen.size(); ++k) EXPECT_EQ(seen[k], paletteColour(40)) << "pass " << k;
    }
}

TEST_F(AboutBoxTest, AMovieCutAnywhereNeverReadsPastItsEnd) {
    FlicMovie drawn = flatMovie(64, 40, 3, 50);
    drawn.frames[1][100] = 7;
    drawn.frames[2][2000] = 9;
    const std::vector<uint8_t> whole = datamaker::encodeFlic(drawn, FlicKind::flc);
    // Every cut, each in a buffer of exactly its size, so that a read past
    // it is caught by the address checker.
    for (size_t length = 0; length < whole.size(); ++length) {
        const CreditsMovie movie =
            CreditsMovie::fromBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + ptrdiff_t(length)));
        MovieBack back(movie, nullptr);
        for (int32_t run = 0; run < 5; ++run) {
            back.Run();
            advanceToolkitTestClock(kMovieFrameMilliseconds);
        }
        // A cut movie never gets round to its first frame again.
        EXPECT_TRUE(back.stopped() || movie.frameCount() == 0) << "cut at " << length;
    }
}

TEST_F(AboutBoxTest, AMissingMovieLeavesThePictureBlankAndTheBoxStillCloses) {
    datamaker::ArchiveWriter writer;
    writer.AddItem("DOBS", 1, {1, 2, 3});
    std::string error;
    ASSERT_TRUE(writer.Write((folder / "nothing").string(), &error)) << error;
    archive = new GwResourceFile((folder / "nothing").string().c_str());
    int32_t passes = 0;
    ASSERT_TRUE(runBox(archive, [&](int32_t pass) {
        EXPECT_EQ(picturePixel(160, 100), paletteColour(0));
        advanceToolkitTestClock(kMovieFrameMilliseconds);
        passes = pass;
        return pass < 3;
    }));
    EXPECT_EQ(passes, 3);
}

TEST_F(AboutBoxTest, UnderAModalGrabNothingShows) {
    GwResourceFile* source = archiveWith(datamaker::encodeFlic(flatMovie(320, 200, 2, 20), FlicKind::fli));
    auto workProcs = [] {
        int32_t count = 0;
        PointerListIter it(theEventMgr()->workProcs);
        for (const PointerListNode* node = it.current; node; node = it.NextNode()) ++count;
        return count;
    };
    const int32_t workBefore = workProcs();
    GwWidget holder(1, 1);
    theEventMgr()->AddGrab(&holder);
    EXPECT_FALSE(runBox(source, [](int32_t) { return false; }));
    theEventMgr()->RemoveGrab();
    EXPECT_EQ(workProcs(), workBefore);
}

TEST_F(AboutBoxTest, TheDemoSetsMovieIsASmallFlcWhoseFramesAllDecodeToTheDrawnPictures) {
    GwResourceFile demo(kBaseArchive);
    ASSERT_TRUE(demo.IsOpen());
    const CreditsMovie movie = CreditsMovie::fromArchive(&demo);
    ASSERT_TRUE(movie.playable);
    EXPECT_EQ(movie.bytes[4] | movie.bytes[5] << 8, kFlcMagic);
    const FlicMovie drawn = datamaker::creditsFrames();
    ASSERT_EQ(movie.frameCount(), drawn.frames.size());
    const int32_t w = FlicAnimationWidth(movie.animation), h = FlicAnimationHeight(movie.animation);
    EXPECT_LT(w, 320);
    EXPECT_LT(h, 200);
    EXPECT_EQ(movie.animation.x, (320 - w) / 2);

    // Every frame decodes to the picture it was made from, the later ones
    // from line changes.
    std::vector<uint8_t> screen(320 * 200, 0);
    FlicTarget target;
    ASSERT_TRUE(FlicTargetInit(target, screen.data(), 320, 200));
    size_t at = movie.firstFrame;
    for (size_t k = 0; k < drawn.frames.size(); ++k) {
        ASSERT_LE(at + 16, movie.bytes.size());
        const uint32_t size = le32(movie.bytes, at);
        ASSERT_LE(at + size, movie.bytes.size());
        const uint16_t chunkType = uint16_t(movie.bytes[at + 16 + 4] | movie.bytes[at + 16 + 5] << 8);
        if (k == 0)
            EXPECT_EQ(chunkType, 4);  // its colours, which the game passes over, then byte runs
        else
            EXPECT_EQ(chunkType, 7);
        FlicDecodeFrame(movie.animation, std::span<const uint8_t>(movie.bytes).subspan(at, size), target);
        at += size;
        bool same = true;
        for (int32_t y = 0; y < h && same; ++y)
            same = std::memcmp(&screen[size_t(movie.animation.y + y) * 320 + size_t(movie.animation.x)],
                               &drawn.frames[k][size_t(y) * size_t(w)], size_t(w)) == 0;
        EXPECT_TRUE(same) << "frame " << k;
    }
    EXPECT_EQ(at, movie.bytes.size());
}

}  // namespace
