// The creator's sound calls over the kernel's device, listener, slots and
// stream player. Wave files are read with every size checked against the
// file: a header that claims more samples than the file holds is cut to
// what is there.
#include "creator/libvariants/sound_additions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/amp_player.h"
#include "frontend/kernel_globals.h"
#include "frontend/positioned_sound.h"
#include "frontend/wave_image.h"
#include "platform/file_streams.h"

using namespace platform;

namespace {

constexpr int64_t kFormatEnd = 36;  // where the search for "data" starts
constexpr size_t kMusicPathSize = 300;

// Puts little-endian bytes together whatever the host's order: 0x44, 0xAC gives 0xAC44, or 44100.
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads on byte by byte until "data" (any case) has passed; false at the end.
bool skipToData(FileStream* file, int64_t* position) {
    static const char kId[] = "data";
    int matched = 0;
    uint8_t byte = 0;
    while (FileStreamRead(file, &byte, 1) == 1) {
        // Counts each byte taken, so that the caller knows its place in the file without asking
        // the stream.
        ++*position;
        // A byte that breaks a match may itself begin the next one: in "ddata" the second d sets
        // matched back to 1, not 0. Looking only at the first letter is enough, since d occurs
        // nowhere else in the word.
        if (std::tolower(byte) == kId[matched])
            ++matched;
        else
            matched = std::tolower(byte) == kId[0] ? 1 : 0;
        if (matched == 4) return true;
    }
    return false;
}

// A music name stays inside the music folder: no separators, no "..".
bool musicNameAllowed(const char* name) {
    if (!*name) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
    // Two dots in a row are refused anywhere, so "a..b" fails as well.
    return std::strstr(name, "..") == nullptr;
}

void deletePlayer() {
    delete g_PositionedSound.streamPlayer;
    // The other music calls test this pointer to learn whether there is a player, so it must not
    // outlive the object.
    g_PositionedSound.streamPlayer = nullptr;
}

}  // namespace

extern "C" {

int32_t ReadSoundData(SoundBuffer* buffer, FileStream* file, uint32_t size, uint32_t offset) {
    // Only a fill of the entire buffer from its start is accepted; a part or an offset answers 0.
    if (!buffer || !file || size == 0 || offset != 0 || size != SoundBufferSize(buffer)) return 0;
    std::vector<uint8_t> samples(size);
    // Read into memory first, so a short read fails before the sound buffer is touched.
    if (FileStreamRead(file, samples.data(), size) != size) return 0;
    return WriteSoundBuffer(buffer, 0, samples.data(), size) ? 1 : 0;
}

SoundBuffer* ZYNLoadWaveFile(const char* path) {
    if (!path) return nullptr;
    FileStream* file = FileStreamOpen(path, FileAccess::read);
    if (!file) return nullptr;
    const int64_t fileSize = FileStreamSize(file);
    uint8_t header[kWaveHeaderSize];
    // Follows the stream's offset: it starts where the seek below lands, and skipToData moves it
    // on.
    int64_t position = kFormatEnd;
    uint8_t sizeBytes[4];
    SoundBuffer* buffer = nullptr;
    // The order matters, as each step moves the stream: the header is read whole, then the seek
    // goes back to 36 to search from there. The first step that fails leaves buffer null.
    if (fileSize >= int64_t(kWaveHeaderSize) && FileStreamRead(file, header, sizeof header) == sizeof header &&
        FileStreamSeek(file, kFormatEnd) && skipToData(file, &position) &&
        FileStreamRead(file, sizeBytes, sizeof sizeBytes) == sizeof sizeBytes) {
        position += sizeof sizeBytes;
        const int64_t held = fileSize - position;
        // In a 1000-byte file with "data" at 36, position is now 44 and 956 bytes are held, so a
        // claim of 5000 becomes 956. The inner max keeps a negative remainder from turning into a
        // huge unsigned size.
        const uint32_t size = uint32_t(std::min<int64_t>(read32(sizeBytes), std::max<int64_t>(held, 0)));
        const uint16_t channels = read16(header + 22);
        // The standard WAVE header has the sample rate at 24, the block alignment at 32 and the
        // bits per sample at 34. More than two channels are treated as stereo.
        ZYNCreateSoundBuffer(&buffer, size, read32(header + 24), read16(header + 34), read16(header + 32),
                             channels >= 2 ? 1 : 0);
        // A file without samples ends here too, because ReadSoundData refuses size 0; the new
        // buffer is then released and the caller gets null.
        if (buffer && !ReadSoundData(buffer, file, size, 0)) {
            ReleaseSoundBuffer(buffer);
            buffer = nullptr;
        }
    }
    FileStreamClose(file);
    return buffer;
}

SoundBuffer* ZYNCreate3DBufferFromFile(const char* path, void* /*unused*/) {
    SoundBuffer* buffer = ZYNLoadWaveFile(path);
    if (buffer) SetSoundBufferMaxDistance(buffer, kSoundMaxDistance, true);
    return buffer;
}

int32_t ZYNPlay3DSoundFile(const char* path, double x, double y, double z) {
    if (!g_PositionedSound.directSound || !g_PositionedSound.primaryBuffer) return 0;
    if (!g_PositionedSound.listener) ZYNInit3DListener();
    // Tested again because the initialisation just tried may not have produced a listener.
    if (!g_PositionedSound.listener) return 0;
    // Takes the first slot that is empty or whose sound has ended. With every slot still playing,
    // the call answers 0 and interrupts nothing.
    int32_t slot = 0;
    while (slot < kSoundSlotCount && g_SoundSlots[slot] && ZYNIsSoundPlaying(g_SoundSlots[slot])) ++slot;
    if (slot == kSoundSlotCount) return 0;
    if (g_SoundSlots[slot]) ZYNReleaseSoundBuffer(g_SoundSlots[slot]);
    // Overwrites the pointer just released. When loading fails the slot holds null and so counts
    // as empty next time.
    g_SoundSlots[slot] = ZYNCreate3DBufferFromFile(path, nullptr);
    if (!g_SoundSlots[slot]) return 0;
    ZYNSetSoundPosition(g_SoundSlots[slot], float(x), float(y), float(z));
    // Position and commit come before the start, so that the sound doesn't begin at an old place.
    CommitDeferredSettings(g_PositionedSound.listener);
    PlaySoundBuffer(g_SoundSlots[slot], false);
    // Slot numbers go out counted from 1, leaving 0 to mean failure.
    return slot + 1;
}

void ZYNSetListenerPosition(SoundListener* listener, double x, double y, double z) {
    const float position[3] = {float(x), float(y), float(z)};
    SetListenerPlacement(listener, position, nullptr, true);
}

void ZYNSetListenerOrientation(SoundListener* listener, double frontX, double frontY, double frontZ, double topX,
                               double topY, double topZ) {
    const float orientation[6] = {float(frontX), float(frontY), float(frontZ), float(topX), float(topY), float(topZ)};
    SetListenerPlacement(listener, nullptr, orientation, true);
}

void ZYNCommitDeferredSettings(SoundListener* listener) { CommitDeferredSettings(listener); }

void ZYNSetEmitterVolume(SoundBuffer* buffer, double volume) {
    // Out of range (and not a number) is held to silent or full.
    const int32_t level = std::isnan(volume)   ? -10000
                          : volume <= -10000.0 ? -10000
                          : volume >= 0.0      ? 0
                                               : int32_t(volume);
    SetSoundBufferVolume(buffer, level);
}

void ZYNSoundBufferPlay(SoundBuffer* buffer, int32_t operation, int32_t once) {
    if (!buffer) return;
    // Operations other than 0 and 1 do nothing.
    if (operation == 0)
        StopSoundBuffer(buffer);
    else if (operation == 1)
        PlaySoundBuffer(buffer, once == 0);
}

void ZYNRestoreSoundBuffers(void) { ZYNRestoreSoundSlots(); }

void ZYNReleaseInterface(SoundBuffer* buffer) {
    if (buffer) ZYNReleaseSoundBuffer(buffer);
}

int32_t ZYNInitSound(void) { return ZYNInitDirectSound(); }

void ZYNLogDSError(int32_t /*code*/) {}

SoundDevice* ZYNGetDirectSound(void) { return g_PositionedSound.directSound; }

int32_t ZYNPlayMusicStream(const char* name) {
    if (!name) {
        if (!g_PositionedSound.streamPlayer) return 0;
        // The player is stopped but kept, so the next name can reuse it.
        g_PositionedSound.streamPlayer->Stop();
        return 1;
    }
    if (!musicNameAllowed(name)) return 0;
    char path[kMusicPathSize];
    const int length = std::snprintf(path, sizeof path, "Music/%s.mp3", name);
    // snprintf returns the length it needed, so 300 or more means the path was cut. "Music/" and
    // ".mp3" take 10 characters, which leaves 289 for the name.
    if (length < 0 || size_t(length) >= sizeof path) return 0;
    if (!g_PositionedSound.streamPlayer) {
        g_PositionedSound.streamPlayer = new ZYNAmp;
        if (!g_PositionedSound.streamPlayer->Init(g_PositionedSound.directSound, g_MainWindow)) {
            // A player that failed to initialise is removed, so the next call starts over with a
            // new one instead of playing through this one.
            deletePlayer();
            return 0;
        }
    }
    return g_PositionedSound.streamPlayer->Play(path) ? 1 : 0;
}

int32_t ZYNAmpIsPlaying(void) {
    return g_PositionedSound.streamPlayer && g_PositionedSound.streamPlayer->IsPlaying() ? 1 : 0;
}

int32_t ZYNAmpSetVolume(uint8_t volume) {
    // Without a player the volume is not remembered for one created later; the answer is just 0.
    return g_PositionedSound.streamPlayer ? g_PositionedSound.streamPlayer->SetVolume(volume) : 0;
}

}  // extern "C"
