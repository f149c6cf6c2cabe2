#pragma once
// The entry points of the MP3 decoder library "amp.dll", which players bind
// at run time by name. The decoder turns an MP3 stream handed to it in slices
// into blocks of 16-bit PCM. The stream player defines this interface;
// tools/amp builds the library that fills it.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// What amp_decode_buffer works on: the stream handle first, then the input
// slice and the decode buffer, both owned by the player.
typedef struct AmpStreamBlock {
    void* stream;
    const unsigned char* source;  // the next slice of the MP3 data
    int32_t sourceLength;         // its length; set to 0 once the decoder took it
    int32_t sourceLast;           // nonzero: no data follows this slice
    unsigned char* destination;   // the decode buffer
    int32_t destinationSize;      // its size in bytes
    int32_t destinationLength;    // bytes of PCM in it
} AmpStreamBlock;

// Results of amp_decode_buffer.
enum {
    AMP_FINISHED = 0,      // the stream is over (or can't be decoded)
    AMP_WANTS_INPUT = 1,   // hand it the next slice
    AMP_BLOCK_READY = 2,   // the decode buffer is full
    AMP_FORMAT_KNOWN = 4,  // rate and channels can be asked for now
    AMP_END_OF_DATA = 8,   // the input is used up: the last, partial block is ready
};

typedef void* (*AmpOpenStream)(int32_t flags);
typedef void (*AmpCloseStream)(void* stream);
typedef int32_t (*AmpDecodeBuffer)(AmpStreamBlock* block);
typedef int32_t (*AmpStreamSampleRate)(void* stream);
typedef int32_t (*AmpStreamChannels)(void* stream);
typedef int32_t (*AmpDefaultSourceSize)(void);
typedef int32_t (*AmpDefaultDestinationSize)(void);

// A new stream (flags: 0); null when none can be made.
void* amp_open_stream(int32_t flags);
void amp_close_stream(void* stream);
// Decodes until the decode buffer is full, input is wanted, the format
// becomes known or the data ends. A new block starts after AMP_BLOCK_READY.
int32_t amp_decode_buffer(AmpStreamBlock* block);
// The stream's format, once AMP_FORMAT_KNOWN was returned; else 0.
int32_t amp_stream_samplerate(void* stream);
int32_t amp_stream_channels(void* stream);
// The slice size players hand in, and the size of one decode buffer.
int32_t amp_default_srcsize(void);
int32_t amp_default_destsize(void);

#ifdef __cplusplus
}  // extern "C"
#endif
