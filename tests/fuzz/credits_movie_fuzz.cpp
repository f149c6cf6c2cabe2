// The credits movie as the About box reads it: any bytes as the archive
// item's payload, the FLIC header taken and the frames walked and drawn one
// per due time, on a clock the target moves, until the movie stops or has
// come back to its first frame twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/app/about_box.h"
#include "toolkit/widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every input starts at the same time.
    setToolkitTestClock(1000);
    // A copy of exactly the item's bytes, so that reading past them is caught.
    const CreditsMovie movie = CreditsMovie::fromBytes(std::vector<uint8_t>(data, data + size));
    MovieBack back(movie, nullptr);
    // Every shown frame moves on by a whole frame of the item, at least its
    // 16-byte header: a pass over the movie takes at most this many steps.
    const size_t pass = size / kFlicFrameHeaderSize + 2;
    int32_t loops = 0;
    for (size_t step = 0; step < 2 * pass + 2 && !back.stopped() && loops < 2; ++step) {
        const int32_t before = back.frameIndex();
        back.Run();
        if (back.frameIndex() < 0 || back.frameIndex() > movie.frameCount()) std::abort();
        if (before > 0 && back.frameIndex() == 0) ++loops;
        advanceToolkitTestClock(kMovieFrameMilliseconds);
    }
    return 0;
}
