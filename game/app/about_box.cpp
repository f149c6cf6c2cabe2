/*
 * Plays the credits movie inside a modal dialog. The archive's bytes become a CreditsMovie, whose
 * header decides whether there are frames and where they start; MovieBack then runs as work of the
 * event loop, decoding one frame at a time into its own 8-bit picture and copying that to the
 * dialog's widget. MovieBack only refers to the movie and the widget, so showAboutBox makes it
 * after both and takes it off the event manager before they go out of scope.
 */
#include "game/app/about_box.h"

#include <cstring>

#include "graphics/images.h"
#include "graphics/ports.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/offscreen.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

constexpr const char* kAboutTitle = "Morrowfen - Version 3.10";
constexpr size_t kFlicMagicAt = 4;
constexpr size_t kFlicFramesAt = 6;
constexpr size_t kFlcFirstFrameAt = 80;
constexpr size_t kFrameTypeAt = 4;

AboutBox* g_OpenBox = nullptr;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Each byte is widened before its shift, because a top byte of 0x80 or more moved up by 24 does
// not fit a signed int.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

CreditsMovie CreditsMovie::fromBytes(std::vector<uint8_t> bytes) {
    CreditsMovie movie;
    movie.bytes = std::move(bytes);
    if (movie.bytes.size() < kFlicHeaderSize) return movie;
    uint8_t* header = movie.animation.header;
    std::memcpy(header, movie.bytes.data(), kFlicHeaderSize);
    const uint16_t magic = le16(header + kFlicMagicAt);
    if (magic == kFlcMagic) {
        movie.firstFrame = le32(header + kFlcFirstFrameAt);
    } else if (magic == kFliMagic) {
        // The loop returns to the header's first-frame offset.
        movie.firstFrame = kFlicHeaderSize;
        putLe32(header + kFlcFirstFrameAt, uint32_t(kFlicHeaderSize));
    } else {
        return movie;
    }
    // Half of the room left on each axis: a 280 x 160 movie goes to (20, 20).
    movie.animation.x = (kFlicScreenWidth - FlicAnimationWidth(movie.animation)) / 2;
    movie.animation.y = (kFlicScreenHeight - FlicAnimationHeight(movie.animation)) / 2;
    movie.playable = true;
    return movie;
}

CreditsMovie CreditsMovie::fromArchive(GwResourceFile* archive) {
    if (!archive || !archive->IsOpen()) return CreditsMovie{};
    const int32_t section = archive->FindSection("CRDT");
    if (section < 0) return CreditsMovie{};
    const uint32_t size = archive->ItemSize(kCreditsMovieItem, section);
    if (size == 0) return CreditsMovie{};
    std::vector<uint8_t> bytes(size);
    if (archive->ReadItem(kCreditsMovieItem, bytes.data(), size, section) != size) return CreditsMovie{};
    return fromBytes(std::move(bytes));
}

// A refused header may still hold a count, so `playable` is asked first; the 0 it gives keeps Run
// from decoding anything.
uint16_t CreditsMovie::frameCount() const { return playable ? le16(animation.header + kFlicFramesAt) : 0; }

MovieBack::MovieBack(const CreditsMovie& movie, TWidgetWithOffscreen* widget)
    : movie(movie),
      widget(widget),
      due(toolkitMilliseconds()),
      readOffset(movie.firstFrame),
      image(sizeof(ImageBlockHeader) + size_t(kFlicScreenWidth) * kFlicScreenHeight, 0) {
    const ImageBlockHeader header{uint16_t(kFlicScreenWidth), uint16_t(kFlicScreenHeight), 0,
                                  uint16_t(kFlicScreenWidth), 8, 1};
    std::memcpy(image.data(), &header, sizeof header);
    // The target points into `image`, so that vector must not be resized afterwards. The pixels
    // follow the block header directly, which lets show() hand the whole buffer over as one image
    // block.
    FlicTargetInit(target, image.data() + sizeof header, kFlicScreenWidth, kFlicScreenHeight);
}

MovieBack::~MovieBack() = default;

bool decodeMovieFrame(const CreditsMovie& movie, size_t& readOffset, const FlicTarget& target) {
    const std::span<const uint8_t> bytes(movie.bytes);
    // Every size is checked against what is left of the item.
    if (readOffset > bytes.size() || bytes.size() - readOffset < kFlicFrameHeaderSize) return false;
    const uint8_t* at = bytes.data() + readOffset;
    const uint32_t size = le32(at);
    // The lower bound on the size also guarantees that a decoded frame moves the offset forward.
    if (le16(at + kFrameTypeAt) != kFlicFrameType || size < kFlicFrameHeaderSize || size > bytes.size() - readOffset)
        return false;
    if (FlicDecodeFrame(movie.animation, bytes.subspan(readOffset, size), target) != 0) return false;
    readOffset += size;
    return true;
}

void MovieBack::Run() {
    const uint32_t now = toolkitMilliseconds();
    // The signed difference survives the clock's wrap: with `due` at 0xFFFFFFF0 and `now` at 5 it
    // is 21, so the frame is due.
    if (int32_t(now - due) < 0) return;
    const uint16_t count = movie.frameCount();
    if (frame >= count) return;
    if (!decodeMovieFrame(movie, readOffset, target)) {
        // The last good frame stays.
        frame = count;
        // With `frame` at the count, the test above turns every later pass away.
        return;
    }
    show();
    // Counted from now, not from the old due time: after a delay one frame is shown, without a
    // rush to catch up.
    due = now + kMovieFrameMilliseconds;
    if (++frame >= count) {
        readOffset = movie.firstFrame;
        frame = 0;
    }
}

void MovieBack::show() {
    if (!widget || !widget->port) return;
    const PortScope scope(widget->port.get());
    const Rect all{0, 0, int16_t(kFlicScreenWidth), int16_t(kFlicScreenHeight)};
    gwgxWriteImage(&all, reinterpret_cast<const ImageBlock*>(image.data()));
    if (widget->IsShowing()) widget->BlitOffscreen();
}

AboutBox::AboutBox() : dialog(kAboutTitle) {}

AboutBox* currentAboutBox() { return g_OpenBox; }

void showAboutBox(GwResourceFile* archive) {
    const CreditsMovie movie = CreditsMovie::fromArchive(archive ? archive : g_Toolkit.gameResources);
    AboutBox box;
    box.picture = new TWidgetWithOffscreen(uint16_t(kFlicScreenWidth), uint16_t(kFlicScreenHeight));
    box.dialog.Add(box.picture);
    MovieBack back(movie, box.picture);
    box.movie = &back;
    GwEventMgr* manager = theEventMgr();
    if (manager) {
        manager->AddWorkProc(&back);
        manager->listChanged = 1;
    }
    // The box lives on this stack frame, so the pointer must be put back after the loop; a box
    // opened inside another gives the outer one back.
    AboutBox* outer = g_OpenBox;
    g_OpenBox = &box;
    box.dialog.Run(-1, -1);
    g_OpenBox = outer;
    if ((manager = theEventMgr())) manager->RemoveWorkProc(&back);
}
