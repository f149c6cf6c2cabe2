// A decoder library that lacks one entry point ("amp_stream_channels"), for
// the player's binding test. It is built as "amp.dll" in a folder of its own.
#include <cstdint>

extern "C" {

__attribute__((visibility("default"))) void* amp_open_stream(int32_t) { return nullptr; }
__attribute__((visibility("default"))) void amp_close_stream(void*) {}
__attribute__((visibility("default"))) int32_t amp_decode_buffer(void*) { return 0; }
__attribute__((visibility("default"))) int32_t amp_stream_samplerate(void*) { return 0; }
__attribute__((visibility("default"))) int32_t amp_default_srcsize(void) { return 4096; }
__attribute__((visibility("default"))) int32_t amp_default_destsize(void) { return 16384; }

}  // extern "C"
