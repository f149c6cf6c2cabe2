/*
 * Streams an MP3 file, decoded block by block, into one looping sound buffer. Play maps the file
 * and starts a thread that runs playOnce again and again: it hands slices of the file to the
 * decoder and passes the decoded blocks to queueBlock, which writes them at the write cursor. The
 * threads meet in two atomics: state counts the filling blocks and then tells playing from paused,
 * and stopRequest ends the stream. Position notifications set the event that wakes the streaming
 * thread. Init has to succeed before Play, and Stop waits for the thread before it unmaps the
 * file.
 */
#include "frontend/amp_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/registry.h"

using namespace platform;

namespace {

constexpr char kDecoderLibrary[] = "amp.dll";
// The folder the decoder library is installed in, when the kernel's subkey records it.
constexpr size_t kLibraryFolderSize = 500;

// Hundredths of a decibel for a linear byte level (255 full, 0 silent).
int32_t levelFromByte(uint8_t level) {
    if (level == 0) return -10000;
    // 255 gives 0, 128 gives -599 and 1 gives -4813, so a byte above 0 stays well clear of the
    // floor.
    return std::max(-10000, int32_t(std::lround(2000.0 * std::log10(level / 255.0))));
}
constexpr uint32_t kBlocksPerBuffer = 8;
constexpr uint32_t kStreamWaitMs = 5000;
constexpr DWORD kStopWaitMs = 5000;
constexpr DWORD kRoundPauseMs = 100;
constexpr int32_t kLargestBlock = 1 << 20;
constexpr int32_t kPlayingState = 8;
constexpr int32_t kPausedState = 9;
constexpr DWORD kPauseLookMs = 100;
constexpr uint32_t kLowestRate = 8000;
constexpr uint32_t kHighestRate = 192000;

template <typename Entry>
bool bind(SharedLibrary* library, const char* name, Entry* entry) {
    *entry = reinterpret_cast<Entry>(SharedLibraryEntry(library, name));
    return *entry != nullptr;
}

// The buffer for the stream's format, eight blocks long, made anew unless
// the last round left one of the same format.
bool prepareBuffer(ZYNAmp* p, void* stream, uint32_t blockSize) {
    const int32_t rate = p->streamSampleRate(stream);
    const int32_t channels = p->streamChannels(stream);
    if (rate < int32_t(kLowestRate) || rate > int32_t(kHighestRate) || channels < 1 || channels > 2) return false;
    const uint16_t blockAlign = uint16_t(2 * channels);
    // The block size stays the same for the whole thread, so an equal format is enough to keep the
    // buffer. It is rewound together with the write cursor, because FreeSpace compares the two
    // positions.
    if (p->buffer && p->format.rate == uint32_t(rate) && p->format.channels == channels) {
        StopSoundBuffer(p->buffer);
        SetSoundBufferPosition(p->buffer, 0);
        p->writeCursor = 0;
        return true;
    }
    p->ReleaseBuffer();
    return p->CreateBuffer(kBlocksPerBuffer * blockSize, uint32_t(rate), 16, blockAlign, channels > 1) &&
           p->SetNotifications(blockSize);
}

void pauseUnlessStopped(ZYNAmp* p, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (!p->stopRequest && GetTickCount() - start < milliseconds) Sleep(10);
}

// The stream's own changes of state leave a pause the owner asked for in place.
void setStateUnlessPaused(ZYNAmp* p, int32_t value) {
    int32_t current = p->state;
    // A failed exchange reloads current, so a 9 stored between the load and the exchange ends the
    // loop instead of being overwritten.
    while (current != kPausedState && !p->state.compare_exchange_weak(current, value)) {
    }
}

// While the owner holds the player paused the buffer stands still; it plays
// on when the state becomes 8. False when the stream is to end: a stop, or
// any other state (which then becomes 0).
bool holdWhilePaused(ZYNAmp* p) {
    if (p->state != kPausedState) return true;
    if (p->buffer) StopSoundBuffer(p->buffer);
    while (p->state == kPausedState && !p->stopRequest) pauseUnlessStopped(p, kPauseLookMs);
    if (p->stopRequest) return false;
    if (p->state != kPlayingState) {
        p->state = 0;
        return false;
    }
    // The owner resumes with 8 even when the pause came during filling, so the buffer plays with
    // however many blocks it holds, and queueBlock then waits for room instead of counting.
    if (p->buffer) PlaySoundBuffer(p->buffer, true);
    return true;
}

// Waits for playing to make room for one more block; false when stopped or
// when a pause ended the stream.
bool waitForRoom(ZYNAmp* p) {
    while (!p->stopRequest) {
        if (!holdWhilePaused(p)) return false;
        if (p->FreeSpace() >= p->blockSize) return true;
        p->event->wait(kStreamWaitMs);
    }
    return false;
}

void queueBlock(ZYNAmp* p, const uint8_t* data, uint32_t length) {
    int32_t filling = p->state;
    // State starts at 1 and goes up with each block written, so the seventh write takes it from 7
    // to 8 and starts the sound. One block of the eight is still free then, which lets the next
    // call pass waitForRoom at once.
    if (filling >= 1 && filling < kPlayingState) {
        p->Write(data, length);
        // A pause the owner asked for meanwhile wins over the count.
        if (p->state.compare_exchange_strong(filling, filling + 1) && filling + 1 == kPlayingState)
            PlaySoundBuffer(p->buffer, true);
        return;
    }
    if (waitForRoom(p)) p->Write(data, length);
}

// Lets what was written play out, with silence behind it, then stops.
void drain(ZYNAmp* p) {
    if (p->state < kPlayingState) PlaySoundBuffer(p->buffer, true);
    // What isn't free is still to be heard. With three blocks written and the play position at 0,
    // three are pending and the other five get silence, so the loop doesn't run into old sound.
    const uint32_t free = p->FreeSpace();
    const uint32_t pending = p->bufferSize - free;
    const std::vector<uint8_t> silence(free, 0);
    if (free > 0) WriteSoundBuffer(p->buffer, p->writeCursor, silence.data(), free);
    uint32_t last = 0;
    GetSoundBufferPosition(p->buffer, &last);
    uint64_t played = 0;
    while (!p->stopRequest && played < pending) {
        if (!holdWhilePaused(p)) return;
        p->event->wait(kStreamWaitMs);
        uint32_t now = 0;
        if (!GetSoundBufferPosition(p->buffer, &now)) break;
        // Adds the way moved since the last look, across the wrap: from 7000 to 1000 in a buffer
        // of 8000 bytes is 2000. A move of a whole buffer would count as 0, so the looks have to
        // come more often than that.
        played += (now + p->bufferSize - last) % p->bufferSize;
        last = now;
    }
    StopSoundBuffer(p->buffer);
}

// One pass over the file; true when it made any sound.
bool playOnce(ZYNAmp* p, std::vector<uint8_t>& block, int32_t sourceSize) {
    AmpStreamBlock stream{};
    stream.stream = p->openStream(0);
    if (!stream.stream) return false;
    stream.destination = block.data();
    stream.destinationSize = int32_t(block.size());
    size_t offset = 0;
    bool sounded = false;
    // A pause asked for between two passes holds this one.
    setStateUnlessPaused(p, 1);
    while (p->state != 0 && !p->stopRequest) {
        if (!holdWhilePaused(p)) break;
        const int32_t result = p->decodeBuffer(&stream);
        if (result == AMP_FINISHED) break;
        if (result == AMP_WANTS_INPUT) {
            // A file of 10000 bytes in slices of 4096 goes out as 4096, 4096 and 1808, the third
            // marked as the last. The offset then returns to the start of the file.
            const size_t slice = std::min<size_t>(size_t(sourceSize), p->viewSize - offset);
            stream.source = p->view + offset;
            stream.sourceLength = int32_t(slice);
            offset += slice;
            stream.sourceLast = offset >= p->viewSize;
            if (offset >= p->viewSize) offset = 0;
        } else if (result == AMP_FORMAT_KNOWN) {
            if (!prepareBuffer(p, stream.stream, uint32_t(block.size()))) {
                // Another pass would meet the same format, so the stop ends the repeats as well.
                p->stopRequest = 1;
                break;
            }
            // The buffer starts empty: it fills before it plays, also after
            // a pause that ended while the last pass was draining.
            setStateUnlessPaused(p, 1);
        } else if (result == AMP_BLOCK_READY || result == AMP_END_OF_DATA) {
            const uint32_t length = uint32_t(std::clamp(stream.destinationLength, 0, stream.destinationSize));
            if (!p->buffer) continue;
            if (length > 0) {
                queueBlock(p, block.data(), length);
                sounded = true;
            }
            if (result == AMP_END_OF_DATA) {
                if (sounded) drain(p);
                setStateUnlessPaused(p, 0);
            }
        }
    }
    p->closeStream(stream.stream);
    // ServiceSoundBuffer stops repeating after a pass without sound, so a file that can't be
    // decoded isn't tried forever.
    return sounded;
}

}  // namespace

void SoundEvent::set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    wake_.notify_one();
}

bool SoundEvent::wait(uint32_t milliseconds) {
    std::unique_lock lock(mutex_);
    const bool set = wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return signalled_; });
    // Sets that come before a wait count as one, so callers check their own condition again after
    // waking.
    signalled_ = false;
    return set;
}

ZYNAmp::~ZYNAmp() {
    // The streaming thread calls into the library, so it has to end before the library is freed.
    Stop();
    FreeSharedLibrary(library);
}

int32_t ZYNAmp::Init(SoundDevice* device, HWND) {
    directSound = device;
    if (!directSound) return 0;
    if (library) return 1;
    char folder[kLibraryFolderSize] = {};
    if (ZYNGetRegStr(kKernelSubkey, "DllPath", folder, sizeof folder) == 0 && folder[0]) {
        std::string path = folder;
        if (path.back() != '/' && path.back() != '\\') path += '/';
        library = LoadSharedLibrary((path + kDecoderLibrary).c_str());
    } else {
        library = LoadSharedLibrary(kDecoderLibrary);
    }
    if (!library) return 0;
    // The streaming loop calls every one of them.
    const bool bound = bind(library, "amp_open_stream", &openStream) &&
                       bind(library, "amp_close_stream", &closeStream) &&
                       bind(library, "amp_decode_buffer", &decodeBuffer) &&
                       bind(library, "amp_stream_samplerate", &streamSampleRate) &&
                       bind(library, "amp_stream_channels", &streamChannels) &&
                       bind(library, "amp_default_srcsize", &defaultSourceSize) &&
                       bind(library, "amp_default_destsize", &defaultDestinationSize);
    if (bound) return 1;
    FreeSharedLibrary(library);
    library = nullptr;
    return 0;
}

int32_t ZYNAmp::Play(const char* path) {
    Stop();
    if (!library) return 0;
    file = MapFileForReading(path);
    if (!file) return 0;
    view = MappedFileData(file);
    viewSize = MappedFileSize(file);
    if (!event) event = std::make_unique<SoundEvent>();
    // These are set before the thread starts, because it reads stopRequest, copies threadEnd and
    // may clear playing itself when the stream ends at once.
    stopRequest = 0;
    playing = 1;
    threadEnd = std::make_shared<ThreadEnd>();
    thread = BeginThread(0, ServiceSoundBufferThread, this);
    if (thread) return 1;
    playing = 0;
    // Left in place, it would make the next Stop wait for a thread that never ran.
    threadEnd.reset();
    UnmapFile(file);
    file = nullptr;
    view = nullptr;
    viewSize = 0;
    return 0;
}

// Overwrites buffer without releasing it, so an earlier one has to be released first. The bit
// depth argument is ignored: the format is 16 bits.
int32_t ZYNAmp::CreateBuffer(uint32_t size, uint32_t rate, uint16_t, uint16_t blockAlign, int32_t stereo) {
    PcmFormat wanted;
    wanted.rate = rate;
    wanted.channels = stereo ? 2 : 1;
    wanted.bits = 16;
    wanted.blockAlign = blockAlign;
    buffer = CreateSoundBuffer(directSound, wanted, size);
    if (!buffer) return 0;
    format = wanted;
    SetSoundBufferVolume(buffer, levelFromByte(volume));
    bufferSize = SoundBufferSize(buffer);
    writeCursor = 0;
    notify = nullptr;
    return 1;
}

int32_t ZYNAmp::SetVolume(uint8_t level) {
    volume = level;
    return 1;
}

int32_t ZYNAmp::SetNotifications(uint32_t block) {
    if (!buffer || block == 0 || uint64_t(block) * kBlocksPerBuffer > bufferSize) return 0;
    if (!event) event = std::make_unique<SoundEvent>();
    uint32_t positions[kBlocksPerBuffer + 1];
    // Blocks of 4608 bytes give 4608 to 32256 in seven steps, then 36863, as 36864 would lie past
    // the eighth block.
    for (uint32_t i = 1; i < kBlocksPerBuffer; ++i) positions[i - 1] = i * block;
    positions[kBlocksPerBuffer - 1] = kBlocksPerBuffer * block - 1;
    positions[kBlocksPerBuffer] = kNotifyAtStop;
    const auto signal = [](void* context) { static_cast<SoundEvent*>(context)->set(); };
    if (!SetSoundBufferNotifications(buffer, positions, kBlocksPerBuffer + 1, signal, event.get())) return 0;
    notify = buffer;
    blockSize = block;
    return 1;
}

uint32_t ZYNAmp::FreeSpace() {
    uint32_t play = 0;
    if (!buffer || bufferSize == 0 || !GetSoundBufferPosition(buffer, &play)) return 0;
    // Adding bufferSize first keeps the unsigned difference from going below zero: play 1000,
    // cursor 7000 and size 8000 give 2000. Equal positions give 0 and so mean full, which is why
    // queueBlock fills a fresh buffer by count instead of asking here.
    return (play + bufferSize - writeCursor) % bufferSize;
}

int32_t ZYNAmp::Write(const void* data, uint32_t n) {
    if (!buffer || n > bufferSize || !WriteSoundBuffer(buffer, writeCursor, data, n)) return 0;
    writeCursor = (writeCursor + n) % bufferSize;
    return 1;
}

int32_t ZYNAmp::ReleaseBuffer() {
    if (buffer) StopSoundBuffer(buffer);
    ReleaseSoundBuffer(buffer);
    buffer = nullptr;
    notify = nullptr;
    bufferSize = 0;
    writeCursor = 0;
    return 1;
}

int32_t ZYNAmp::Stop() {
    const int32_t wasPlaying = playing.exchange(0);
    // The streaming thread stops and releases the buffer once it sees this.
    stopRequest = 1;
    // Wakes a streaming thread that sleeps in waitForRoom or drain; otherwise it could take up to
    // five seconds to see the stop.
    if (event) event->set();
    if (threadEnd) {
        std::unique_lock lock(threadEnd->mutex);
        // The flag lets a thread that has already ended pass at once. The streaming thread must
        // not call Stop, as it would wait for itself.
        if (!threadEnd->wake.wait_for(lock, std::chrono::milliseconds(kStopWaitMs),
                                      [this] { return threadEnd->ended; }))
            AbandonThreadAndExit(0);
    }
    threadEnd.reset();
    CloseHandle(thread);
    thread = nullptr;
    ReleaseBuffer();
    UnmapFile(file);
    file = nullptr;
    view = nullptr;
    viewSize = 0;
    writeCursor = 0;
    return wasPlaying;
}

void ServiceSoundBuffer(ZYNAmp* p) {
    const int32_t sourceSize = p->defaultSourceSize();
    // Whole frames of 16-bit stereo in every block.
    const int32_t blockSize = p->defaultDestinationSize() & ~3;
    if (sourceSize <= 0 || sourceSize > kLargestBlock || blockSize <= 0 || blockSize > kLargestBlock) return;
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    while (!p->stopRequest && p->view) {
        if (!playOnce(p, block, sourceSize)) break;
        pauseUnlessStopped(p, kRoundPauseMs);
    }
    p->ReleaseBuffer();
}

unsigned ServiceSoundBufferThread(void* argument) {
    auto* player = static_cast<ZYNAmp*>(argument);
    // Stop drops the player's pointer as soon as it sees ended, so the thread holds its own share
    // of the mutex and condition for the notify below.
    const std::shared_ptr<ZYNAmp::ThreadEnd> end = player->threadEnd;
    ServiceSoundBuffer(player);
    // A stream that ended by itself leaves the player idle.
    if (!player->stopRequest) player->playing = 0;
    {
        std::lock_guard lock(end->mutex);
        // From here on the player may be destroyed, so nothing after this touches it.
        end->ended = true;
    }
    end->wake.notify_all();
    return 0;
}
