// The audio output and its mixer: SDL's device, or a silent device on a
// thread of its own that consumes frames in real time.
#include "platform/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/audio_mixer.h"
#include "platform/internal.h"

namespace platform {
namespace {

constexpr int32_t kChannels = 2;
constexpr int32_t kChunkFrames = 1024;
// Nobody hears the silent device, so it takes frames in larger steps than a
// real one: each wake costs more than mixing the frames it takes.
constexpr int32_t kSilentChunkFrames = 2048;
// Thirty seconds of interleaved stereo; render drops the oldest samples beyond it.
constexpr size_t kKeptSamples = size_t(kAudioRate) * kChannels * 30;
// A silent device that fell behind (a stopped process, a busy machine) skips
// ahead rather than mixing a burst of catch-up frames.
constexpr int64_t kLongestCatchUpFrames = kAudioRate;

struct PendingMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Manual has neither device nor thread: frames are mixed only when AdvanceAudio asks for them.
enum class OutputKind { Closed, Sdl, Silent, Manual };

// The single state behind all functions here. Where both are needed, deviceMutex is taken before
// mixMutex, as SetManualAudioClock does.
struct AudioState {
    // Held while mixing; guards the sources and what they read.
    std::mutex mixMutex;
    std::vector<AudioSource*> sources;
    // Sums are kept in 32 bits so that several loud sources add up without wrapping before render
    // clamps them.
    std::vector<int32_t> mix;
    std::vector<PendingMessage> pending;
    std::vector<int16_t> captured;

    // Guards opening and closing; never taken while mixMutex is held.
    std::mutex deviceMutex;
    OutputKind kind = OutputKind::Closed;
    bool manualClock = false;
    SDL_AudioDeviceID sdlDevice = 0;
    std::thread silentThread;
    std::mutex silentMutex;
    std::condition_variable silentWake;
    bool silentStop = false;

    ~AudioState() {
        std::lock_guard lock(deviceMutex);
        closeLocked();
    }

    // The caller holds deviceMutex but must not hold mixMutex: closing the SDL device and joining
    // the thread both wait for a render in progress, which may itself be waiting for mixMutex.
    void closeLocked() {
        if (kind == OutputKind::Sdl) {
            SDL_CloseAudioDevice(sdlDevice);
            sdlDevice = 0;
        }
        if (silentThread.joinable()) {
            {
                std::lock_guard lock(silentMutex);
                // Set under silentMutex, so the thread cannot miss it between testing the flag and
                // going to sleep. It is cleared after the join, or the next silent thread would
                // end at once.
                silentStop = true;
            }
            silentWake.notify_all();
            silentThread.join();
            silentStop = false;
        }
        kind = OutputKind::Closed;
    }
};

AudioState& audio() {
    static AudioState state;
    return state;
}

// Mixes count frames into out, then posts what the sources asked to post.
void render(int16_t* out, int32_t count, bool keep) {
    AudioState& state = audio();
    std::vector<PendingMessage> messages;
    {
        std::lock_guard lock(state.mixMutex);
        // Sources add to what is there, so the buffer starts at zero each time; without sources
        // the output is silence.
        state.mix.assign(size_t(count) * kChannels, 0);
        for (AudioSource* source : state.sources) source->mix(state.mix.data(), count);
        const int32_t* mixed = state.mix.data();
        // Two samples of 30000 and 10000 sum to 40000 and come out as 32767.
        for (size_t i = 0, n = size_t(count) * kChannels; i < n; ++i)
            out[i] = int16_t(std::clamp<int32_t>(mixed[i], INT16_MIN, INT16_MAX));
        if (keep) {
            state.captured.insert(state.captured.end(), out, out + size_t(count) * kChannels);
            if (state.captured.size() > kKeptSamples)
                state.captured.erase(state.captured.begin(),
                                     state.captured.begin() + ptrdiff_t(state.captured.size() - kKeptSamples));
        }
        // Taking the list under the lock leaves pending empty for the next mix and lets the
        // posting below run with mixMutex released.
        messages.swap(state.pending);
    }
    for (const PendingMessage& m : messages) PostMessage(m.window, m.message, m.wParam, m.lParam);
}

void sdlCallback(void*, Uint8* stream, int length) {
    // SDL gives the length in bytes and a stereo frame takes 4, so 4096 bytes are 1024 frames.
    render(reinterpret_cast<int16_t*>(stream), length / int(sizeof(int16_t) * kChannels), false);
}

bool openSdl(AudioState& state) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kChunkFrames;
    wanted.callback = sdlCallback;
    SDL_AudioSpec obtained{};
    // SDL converts to whatever the device wants.
    state.sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (state.sdlDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(state.sdlDevice, 0);
    return true;
}

void runSilentDevice() {
    AudioState& state = audio();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Deadlines are counted from the start rather than from the last wake, so late wakes and
    // rounding do not add up to drift.
    const auto timeOf = [&](int64_t frames) { return start + std::chrono::microseconds(frames * 1000000 / kAudioRate); };
    int64_t produced = 0;
    std::vector<int16_t> out(size_t(kSilentChunkFrames) * kChannels);
    std::unique_lock lock(state.silentMutex);
    while (!state.silentStop) {
        state.silentWake.wait_until(lock, timeOf(produced + kSilentChunkFrames), [&] { return state.silentStop; });
        if (state.silentStop) break;
        // Released while mixing so that closeLocked can set the stop flag; the thread sees it once
        // the frames already due are mixed.
        lock.unlock();
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        int64_t due = elapsed * kAudioRate / 1000000;
        // Moving produced forward drops the excess frames without mixing them, so sources resume
        // where they were, merely later.
        if (due - produced > kLongestCatchUpFrames) produced = due - kLongestCatchUpFrames;
        while (produced < due) {
            // With 5000 frames due, the steps are 2048, 2048 and 904, which keeps each within the
            // buffer.
            const int32_t count = int32_t(std::min<int64_t>(due - produced, kSilentChunkFrames));
            render(out.data(), count, false);
            produced += count;
        }
        lock.lock();
    }
}

bool wantsSdl() {
    // The variable overrides the backend in both directions; any value other than these two leaves
    // the choice to the active backend.
    const char* choice = std::getenv("MORROWFEN_AUDIO");
    if (choice && std::string(choice) == "silent") return false;
    if (choice && std::string(choice) == "sdl") return true;
    return ActiveBackend() == Backend::Sdl;
}

}  // namespace

std::mutex& audioMutex() { return audio().mixMutex; }

void addAudioSource(AudioSource* source) {
    auto& sources = audio().sources;
    // A source added twice is kept once, or it would sound at double strength. The list does not
    // own its sources, so each must be removed before it is destroyed.
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void removeAudioSource(AudioSource* source) {
    auto& sources = audio().sources;
    // Removing an unregistered source does nothing. A source must not add or remove sources from
    // inside its mix, because render is walking this list then.
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

void postAfterMix(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message waits for the next render, so it stays queued while no output is running.
    audio().pending.push_back(PendingMessage{window, message, wParam, lParam});
}

bool OpenAudioOutput() {
    AudioState& state = audio();
    std::lock_guard lock(state.deviceMutex);
    // Opens are not counted: a second call finds the output running and changes nothing.
    if (state.kind != OutputKind::Closed) return true;
    if (state.manualClock) {
        state.kind = OutputKind::Manual;
        return true;
    }
    // If SDL cannot open, the silent device takes over, so sources still advance and their
    // messages still get posted.
    if (wantsSdl() && openSdl(state)) {
        state.kind = OutputKind::Sdl;
        return true;
    }
    state.silentThread = std::thread(runSilentDevice);
    state.kind = OutputKind::Silent;
    return true;
}

namespace test {

void SetManualAudioClock(bool manual) {
    AudioState& state = audio();
    std::lock_guard lock(state.deviceMutex);
    // Closing comes before mixMutex is taken below, since the silent thread may need that lock to
    // finish. Passing false leaves the output closed until the next OpenAudioOutput.
    state.closeLocked();
    state.manualClock = manual;
    if (manual) state.kind = OutputKind::Manual;
    std::lock_guard mixLock(state.mixMutex);
    state.captured.clear();
}

void AdvanceAudio(int32_t frames) {
    AudioState& state = audio();
    {
        std::lock_guard lock(state.deviceMutex);
        if (state.kind != OutputKind::Manual) return;
    }
    std::vector<int16_t> out(size_t(kChunkFrames) * kChannels);
    // A request for 2500 frames renders 1024, 1024 and 452; zero or less renders nothing. Only
    // these renders are captured.
    while (frames > 0) {
        const int32_t count = std::min(frames, kChunkFrames);
        render(out.data(), count, true);
        frames -= count;
    }
}

std::vector<int16_t> TakeAudioOutput() {
    AudioState& state = audio();
    std::lock_guard lock(state.mixMutex);
    // The buffer is emptied as it is handed over, so the next call returns only samples rendered
    // after this one.
    return std::exchange(state.captured, {});
}

}  // namespace test

}  // namespace platform
