#pragma once
// The compressed-audio stream player: an MP3 file mapped into memory is
// decoded by the outside decoder library "amp.dll" (bound at run time by
// name) into 16-bit PCM, which a streaming thread writes into one looping
// sound buffer of eight blocks whenever playing passes a block. The file
// plays over and over until the player is stopped.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/file_mapping.h"
#include "platform/platform.h"
#include "platform/shared_library.h"
#include "platform/sound_buffers.h"
#include "frontend/amp_interface.h"

// An auto-reset event: set wakes one wait, or the next one.
class SoundEvent {
public:
    void set();
    // False when the time passed without the event being set.
    bool wait(uint32_t milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool signalled_ = false;
};

class ZYNAmp {
public:
    ZYNAmp() = default;
    ~ZYNAmp();
    ZYNAmp(const ZYNAmp&) = delete;
    ZYNAmp& operator=(const ZYNAmp&) = delete;

    // Keeps the sound device and binds the decoder library; 1 ok, 0 without a
    // device, without the library, or when one of its entry points is missing.
    int32_t Init(platform::SoundDevice* directSound, platform::HWND window);
    // Stops what plays, maps the file and starts the streaming thread; 1 when
    // it started, 0 when the file can't be mapped or the thread not started.
    int32_t Play(const char* path);

    // The streaming buffer: size bytes of 16-bit PCM, 2 channels when stereo.
    int32_t CreateBuffer(uint32_t size, uint32_t rate, uint16_t bits, uint16_t blockAlign, int32_t stereo);
    // Notifications at 1 to 7 blocks, at 8 blocks minus 1 and at the stop;
    // 1 ok, 0 when they could not be set.
    int32_t SetNotifications(uint32_t blockSize);
    // Bytes from the write cursor to the play position, wrapping; 0 when the
    // position can't be read.
    uint32_t FreeSpace();
    // Writes n bytes at the write cursor and moves it on; 1 ok, 0 when they
    // do not fit.
    int32_t Write(const void* data, uint32_t n);
    int32_t ReleaseBuffer();
    // Stops the thread and the buffer and lets go of the file; 1 when it was
    // playing, else 0.
    int32_t Stop();
    // The level of the buffers made from now on: 0 silent to 255 full,
    // linear in amplitude; 1.
    int32_t SetVolume(uint8_t level);

    bool IsPlaying() const { return playing != 0; }

    platform::SoundDevice* directSound = nullptr;
    platform::SoundBuffer* buffer = nullptr;
    platform::SoundBuffer* notify = nullptr;  // the buffer, once its notifications are set
    uint8_t volume = 255;
    platform::PcmFormat format;
    uint32_t blockSize = 0;
    platform::HANDLE thread = nullptr;
    std::atomic<int32_t> playing{0};
    std::atomic<int32_t> stopRequest{0};
    std::unique_ptr<SoundEvent> event;
    platform::MappedFile* file = nullptr;
    const uint8_t* view = nullptr;
    size_t viewSize = 0;
    uint32_t bufferSize = 0;
    uint32_t writeCursor = 0;
    // 1 to 7 while the buffer fills, 8 once it plays, 0 when the stream ends.
    // The owner may set 9 to pause: the buffer stops until the owner sets 8
    // again (any other value ends the stream).
    std::atomic<int32_t> state{0};

    platform::SharedLibrary* library = nullptr;
    AmpOpenStream openStream = nullptr;
    AmpCloseStream closeStream = nullptr;
    AmpDecodeBuffer decodeBuffer = nullptr;
    AmpStreamSampleRate streamSampleRate = nullptr;
    AmpStreamChannels streamChannels = nullptr;
    AmpDefaultSourceSize defaultSourceSize = nullptr;
    AmpDefaultDestinationSize defaultDestinationSize = nullptr;

    // Set by the streaming thread as the last thing it does.
    struct ThreadEnd {
        std::mutex mutex;
        std::condition_variable wake;
        bool ended = false;
    };
    std::shared_ptr<ThreadEnd> threadEnd;
};

// The streaming loop of one player, and the thread entry that runs it.
void ServiceSoundBuffer(ZYNAmp* player);
unsigned ServiceSoundBufferThread(void* player);
