/*
 * Controls music by posting messages to the main window and plays samples from one heap buffer
 * held in g_Sound. ZYNSoundInit must run before samples can play, since it allocates the buffer
 * that ZYNSoundPlayBuffer fills. ZYNSoundKill frees it and clears the flags, after which sound can
 * be started again.
 */
#include "frontend/sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/kernel_globals.h"
#include "frontend/music_messages.h"
#include "frontend/wave_image.h"
#include "frontend/window_proc.h"
#include "platform/play_sound.h"

char g_MciCommand[kSoundTextSize] = {};
SoundState g_Sound;

namespace {

bool pieceOpen() { return g_MusicDevice != 0; }

// Without a window the message would land on the calling thread's own queue.
void postMusic(platform::UINT message) {
    if (g_MainWindow) platform::PostMessage(g_MainWindow, message, 0, 0);
}

void purgeSample() { platform::PlaySoundMemory(nullptr, 0, platform::SND_PURGE); }

}  // namespace

extern "C" {

// Nonzero flags mark sound as started, so a call with neither bit set leaves it open for a later
// one. Asking for 3 allocates the buffer and returns 3.
int32_t ZYNSoundInit(int32_t flags) {
    std::lock_guard lock(g_Sound.mutex);
    if (g_Sound.flags != 0) return 0;
    std::snprintf(g_Sound.musicPath, sizeof g_Sound.musicPath, "%s", "music\\");
    std::snprintf(g_Sound.samplesPath, sizeof g_Sound.samplesPath, "%s", "samples\\");
    if (flags & kSoundMusic) g_Sound.flags |= kSoundMusic;
    if (flags & kSoundSamples) {
        g_Sound.sampleBuffer = std::make_unique<uint8_t[]>(kSampleBufferSize);
        g_Sound.flags |= kSoundSamples;
    }
    return g_Sound.flags;
}

void ZYNSoundKill(void) {
    std::lock_guard lock(g_Sound.mutex);
    const int32_t flags = g_Sound.flags;
    // Posted messages are handled in order, so the stop reaches the window procedure before the
    // close posted below.
    if ((flags & kSoundMusic) && pieceOpen()) postMusic(WM_KERNELMUSICSTOP);
    if (flags & kSoundSamples) purgeSample();
    if (flags & kSoundMusic) postMusic(WM_KERNELMUSICCLOSE);
    // The purge has to come first, because a sample started with SND_ASYNC still reads from this
    // buffer.
    g_Sound.sampleBuffer.reset();
    g_Sound.flags = 0;
}

void ZYNSoundStop(int32_t flags) {
    if ((flags & kSoundMusic) && pieceOpen()) postMusic(WM_KERNELMUSICSTOP);
    if (flags & kSoundSamples) purgeSample();
}

int32_t ZYNSoundPlay(const char* name) {
    // A double quote in the name would end the quoted path early inside the open command.
    if (!name || std::strchr(name, '"')) return 0;
    char command[kSoundTextSize];
    {
        std::lock_guard lock(g_Sound.mutex);
        const int length =
            std::snprintf(command, sizeof command, "open \"%s%s.mid\" alias mus", g_Sound.musicPath, name);
        // snprintf returns the length the whole text needs, so 256 or more means it was cut. The
        // test stands before the stop below, so a refused name leaves the current piece playing.
        if (length < 0 || size_t(length) >= sizeof command) return 0;
    }
    if (pieceOpen()) postMusic(WM_KERNELMUSICSTOP);
    std::memcpy(g_MciCommand, command, sizeof command);
    ZYNPostMusicPlay(g_MciCommand);
    return 1;
}

int32_t ZYNSoundPlayBuffer(const void* data, int32_t size) {
    std::lock_guard lock(g_Sound.mutex);
    // The size is compared as a signed number, which also turns away negative values before the
    // cast to size_t.
    if (!g_Sound.sampleBuffer || !data || size < int32_t(kWaveHeaderSize)) return 0;
    // The sound that plays must be gone before its buffer is written again.
    purgeSample();
    const size_t copied = std::min<size_t>(size_t(size), kSampleBufferSize);
    uint8_t* buffer = g_Sound.sampleBuffer.get();
    std::memcpy(buffer, data, copied);
    // A cut image still carries its old sizes. For 150000 bytes cut to 100000, a RIFF size of
    // 149992 is lowered to 99992.
    clampWaveSizes(buffer, copied);
    return platform::PlaySoundMemory(buffer, copied, platform::SND_MEMORY | platform::SND_ASYNC) ? 1 : 0;
}

void ZYNSetMusicPath(const char* path) {
    std::lock_guard lock(g_Sound.mutex);
    if (!path) {
        g_Sound.musicPath[0] = '\0';
        return;
    }
    const size_t length = std::strlen(path);
    if (length >= sizeof g_Sound.musicPath) return;
    std::memcpy(g_Sound.musicPath, path, length + 1);
}

const char* ZYNGetMciCommand(void) { return g_MciCommand; }

}  // extern "C"

void resetSoundState() {
    purgeSample();
    std::lock_guard lock(g_Sound.mutex);
    g_Sound.flags = 0;
    std::memset(g_Sound.musicPath, 0, sizeof g_Sound.musicPath);
    std::memset(g_Sound.samplesPath, 0, sizeof g_Sound.samplesPath);
    g_Sound.sampleBuffer.reset();
    std::memset(g_MciCommand, 0, sizeof g_MciCommand);
}
