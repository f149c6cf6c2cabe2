// The decoder over libmpg123 in feed mode, always producing signed 16-bit
// samples in the stream's own rate and channel count.
#include "frontend/amp_interface.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

namespace {

constexpr int32_t kSourceSize = 4096;
// In bytes: 16384 holds 4096 stereo frames of 16-bit samples.
constexpr int32_t kDestinationSize = 16384;

// What one open stream remembers between decode calls. The rate and channels mean something once
// formatKnown is set, and finished is final.
struct Stream {
    mpg123_handle* decoder = nullptr;
    long rate = 0;
    int channels = 0;
    bool formatKnown = false;
    bool inputEnded = false;
    bool blockHandedOut = false;
    bool endReported = false;
    bool finished = false;
};

// The library is started once for the process and the outcome is kept, so after a failed start
// later opens fail too.
bool startLibrary() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = mpg123_init() == MPG123_OK; });
    return started;
}

// Whatever the block holds at this point is its last data. The next decode call sees endReported
// and answers AMP_FINISHED.
int32_t endOfData(Stream* s) {
    s->endReported = true;
    s->blockHandedOut = true;
    return AMP_END_OF_DATA;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* amp_open_stream(int32_t) {
    if (!startLibrary()) return nullptr;
    int error = 0;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (!decoder) return nullptr;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate and channel count the decoder knows, but 16-bit samples only.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The handle is not yet owned by a Stream here, so a failure has to delete it.
    if (mpg123_open_feed(decoder) != MPG123_OK) {
        mpg123_delete(decoder);
        return nullptr;
    }
    auto* stream = new Stream;
    stream->decoder = decoder;
    return stream;
}

__attribute__((visibility("default"))) void amp_close_stream(void* handle) {
    auto* s = static_cast<Stream*>(handle);
    if (!s) return;
    mpg123_close(s->decoder);
    mpg123_delete(s->decoder);
    delete s;
}

// Fills the caller's block until it is full or something must be reported, and goes on from there
// at the next call.
__attribute__((visibility("default"))) int32_t amp_decode_buffer(AmpStreamBlock* block) {
    if (!block || !block->stream || !block->destination || block->destinationSize <= 0) return AMP_FINISHED;
    auto* s = static_cast<Stream*>(block->stream);
    if (s->finished) return AMP_FINISHED;
    if (s->endReported) {
        s->finished = true;
        return AMP_FINISHED;
    }
    // The length restarts just after a block was handed out. If input ran out with 10000 bytes
    // decoded, the next call appends from byte 10000.
    if (s->blockHandedOut) {
        block->destinationLength = 0;
        s->blockHandedOut = false;
    }
    if (block->source && block->sourceLength > 0) {
        if (mpg123_feed(s->decoder, block->source, size_t(block->sourceLength)) != MPG123_OK) {
            s->finished = true;
            return AMP_FINISHED;
        }
        // Marks the input as taken, so a call without new data does not feed the same bytes twice.
        block->sourceLength = 0;
    }
    if (block->sourceLast) s->inputEnded = true;
    // The length becomes a write offset below, so one outside the buffer starts again at 0.
    if (block->destinationLength < 0 || block->destinationLength > block->destinationSize) block->destinationLength = 0;
    for (;;) {
        if (block->destinationLength >= block->destinationSize) {
            s->blockHandedOut = true;
            return AMP_BLOCK_READY;
        }
        size_t done = 0;
        const int result = mpg123_read(s->decoder, block->destination + block->destinationLength,
                                       size_t(block->destinationSize - block->destinationLength), &done);
        // Counted before the result is looked at, because a read can deliver bytes along with a
        // request for more input.
        block->destinationLength += int32_t(done);
        switch (result) {
            case MPG123_NEW_FORMAT: {
                int encoding = 0;
                mpg123_getformat(s->decoder, &s->rate, &s->channels, &encoding);
                // The first format is reported so the caller can set up its output. A later one
                // updates the rate and channels and decoding goes on.
                if (!s->formatKnown) {
                    s->formatKnown = true;
                    return AMP_FORMAT_KNOWN;
                }
                break;
            }
            case MPG123_OK:
                // Nothing came out although there is room: it needs more input.
                if (done == 0) return s->inputEnded ? endOfData(s) : AMP_WANTS_INPUT;
                break;
            case MPG123_NEED_MORE:
                if (!s->inputEnded) return AMP_WANTS_INPUT;
                return endOfData(s);
            case MPG123_DONE:
                return endOfData(s);
            // A decoder error ends the stream for good.
            default:
                s->finished = true;
                return AMP_FINISHED;
        }
    }
}

__attribute__((visibility("default"))) int32_t amp_stream_samplerate(void* handle) {
    auto* s = static_cast<Stream*>(handle);
    // 0 for a null handle and until the first format has been read.
    return s && s->formatKnown ? int32_t(s->rate) : 0;
}

__attribute__((visibility("default"))) int32_t amp_stream_channels(void* handle) {
    auto* s = static_cast<Stream*>(handle);
    return s && s->formatKnown ? s->channels : 0;
}

__attribute__((visibility("default"))) int32_t amp_default_srcsize(void) { return kSourceSize; }

__attribute__((visibility("default"))) int32_t amp_default_destsize(void) { return kDestinationSize; }

}  // extern "C"
