#pragma once
// "About Halvren...": a modal box that plays the credits movie, an FLI or
// FLC animation kept as item 1000 of section "CRDT" of the game archive, in
// a 320 x 200 picture until the player closes it. The movie runs at one
// frame every 166 ms whatever its header says, and loops. Colour chunks are
// passed over: the frames show in the game's palette.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/graphics_types.h"
#include "toolkit/callbacks.h"
#include "toolkit/dialog.h"
#include "toolkit/flic.h"

class GwResourceFile;
class TWidgetWithOffscreen;

constexpr uint16_t kCreditsMovieItem = 1000;
constexpr uint32_t kMovieFrameMilliseconds = 166;
constexpr uint16_t kFliMagic = 0xAF11;
constexpr uint16_t kFlcMagic = 0xAF12;
constexpr uint16_t kFlicFrameType = 0xF1FA;

// The movie's bytes (the archive item's payload) and where its frames start.
// A movie whose header is short or of neither kind has no frames.
struct CreditsMovie {
    std::vector<uint8_t> bytes;
    FlicAnimation animation;  // the header, and the movie's place centred in 320 x 200
    size_t firstFrame = 0;
    bool playable = false;

    // Reads the header and centres the movie; the frames are checked as they play.
    static CreditsMovie fromBytes(std::vector<uint8_t> bytes);
    // Item 1000 of "CRDT"; no frames when the archive, section or item is missing.
    static CreditsMovie fromArchive(GwResourceFile* archive);
    uint16_t frameCount() const;
};

// One step of the movie: decodes the frame at `readOffset` into the target
// and moves `readOffset` past it. False, with nothing moved, when the frame's
// header can't be read, it is not a frame, its size is below its header or
// runs past the movie, or the decoder fails on it.
bool decodeMovieFrame(const CreditsMovie& movie, size_t& readOffset, const FlicTarget& target);

// The loop's work that shows the next frame once it is due. A frame that
// fails to decode stops the movie on the last good frame.
class MovieBack : public GwWorkCallBack {
public:
    // The first frame is due at once.
    MovieBack(const CreditsMovie& movie, TWidgetWithOffscreen* widget);
    ~MovieBack() override;
    MovieBack(const MovieBack&) = delete;
    MovieBack& operator=(const MovieBack&) = delete;

    void Run() override;

    bool stopped() const { return frame >= movie.frameCount(); }
    int32_t frameIndex() const { return frame; }

private:
    // Copies the 8-bit frame into the widget's bitmap through the palette
    // and puts it on screen.
    void show();

    const CreditsMovie& movie;
    TWidgetWithOffscreen* widget;
    uint32_t due;
    int32_t frame = 0;
    size_t readOffset;
    // The 320 x 200 8-bit picture the frames are drawn into, as an image block.
    std::vector<uint8_t> image;
    FlicTarget target;
};

// The box while it is open, so that work run inside its loop can reach it.
struct AboutBox {
    TDialogStandard dialog;
    TWidgetWithOffscreen* picture = nullptr;
    MovieBack* movie = nullptr;

    AboutBox();
};
// Null while no box is open.
AboutBox* currentAboutBox();

// The action of "Help" / "About Halvren...": the movie from the archive
// (the game archive when null). Nothing is shown while a modal shell holds
// a grab.
void showAboutBox(GwResourceFile* archive = nullptr);
