#pragma once
// The creator's CD calls: the CD drives' roots, the drive holding the volume
// a product's registry values name, and a prompt to insert it. The values
// ("VolumeName", "VolumeHome") are read under the publisher key + subkey.
#include <cstdint>

// The longest drive root the volume home is built on: a path's length, as
// mount points (such as "/run/media/<user>/<label>/") are far longer than
// drive letters.
constexpr int32_t kVolumeRootLimit = 259;
// How long ZYNPromptForCD waits after OK before it looks again.
constexpr uint32_t kPromptRetryMs = 2000;
// OK and Cancel, the stop icon, brought to the front.
constexpr uint32_t kPromptForCdFlags = 65553;

extern "C" {

// Clears out (size bytes) and fills it with each CD drive's root and its NUL,
// then one more NUL: the number of drives, 0 when none. -1 when a root does
// not fit with its NUL and the final NUL; the roots before it stay listed.
int32_t ZYNGetCDDrives(char* out, int32_t size);
// The root of the first CD drive whose label is the subkey's "VolumeName"
// (same length, same text) copied to out: 1. 0 when no drive has it or the
// value is missing; -1 when the root does not fit in size with its NUL.
int32_t ZYNFindVolume(const char* subkey, char* out, int32_t size);
// out = the volume's root (at most 25 characters) followed by the subkey's
// "VolumeHome" (empty when missing): 1. 0 when the volume is not found, -1
// when the root is longer or the whole does not fit in size with its NUL.
int32_t ZYNGetVolumeHome(const char* subkey, char* out, int32_t size);
// Asks for the subkey's volume until it is found (1) or the user cancels (0),
// waiting 2000 ms after each OK that finds nothing. -1, and no box, when the
// subkey has no "VolumeName".
int32_t ZYNPromptForCD(const char* subkey, const char* caption);

}  // extern "C"

// What ZYNPromptForCD waits with; null puts the real sleep back.
using PromptSleep = void (*)(uint32_t milliseconds);
void setPromptForCdSleep(PromptSleep sleep);
