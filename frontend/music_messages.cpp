#include "frontend/music_messages.h"

#include <map>
#include <mutex>
#include <string>

#include "frontend/kernel_globals.h"
#include "frontend/window_proc.h"
#include "platform/mci.h"

using namespace platform;

namespace {

struct PendingPlay {
    std::string openCommand;
    bool loop = false;
};

// Open commands in flight, by the number their message carries.
std::mutex commandsMutex;
std::map<LPARAM, PendingPlay> pendingCommands;
LPARAM lastCommandNumber = 0;

// Sends one command string; a failure's text is fetched and dropped.
bool send(const char* command, HWND notify = nullptr) {
    const MCIERROR error = mciSendString(command, nullptr, 0, notify);
    if (error == 0) return true;
    char text[256];
    mciGetErrorString(error, text, sizeof text);
    return false;
}

}  // namespace

bool ZYNPostMusicPlay(const char* openCommand, bool loop) {
    LPARAM number;
    {
        std::lock_guard lock(commandsMutex);
        number = ++lastCommandNumber;
        if (number <= 0) number = lastCommandNumber = 1;
        pendingCommands[number] = PendingPlay{openCommand ? openCommand : "", loop};
    }
    if (PostMessage(g_MainWindow, WM_KERNELMUSICPLAY, 0, number)) return true;
    std::lock_guard lock(commandsMutex);
    pendingCommands.erase(number);
    return false;
}

void ZYNMusicPlay(HWND window, LPARAM command) {
    PendingPlay play;
    {
        std::lock_guard lock(commandsMutex);
        auto it = pendingCommands.find(command);
        if (it == pendingCommands.end()) return;
        play = std::move(it->second);
        pendingCommands.erase(it);
    }
    // A piece still open under the alias would make the open fail and stay
    // open for good: two plays in quick succession leave no stop between them.
    send("close mus ");
    const bool opened = send(play.openCommand.c_str());
    const bool playing = send("play mus notify", g_MainWindow ? g_MainWindow : window);
    g_MusicDevice = opened && playing ? mciGetDeviceID("mus") : 0;
    if (play.loop) g_MusicLoop = 1;
}

void ZYNMusicStop() {
    send("stop mus ");
    send("close mus ");
    g_MusicDevice = 0;
    g_MusicLoop = 0;
}

void ZYNMusicCloseSequencer() { send("close sequencer"); }

bool ZYNMusicNotify(HWND window, WPARAM flags, LPARAM device) {
    if (flags != MCI_NOTIFY_SUCCESSFUL) return false;
    if (device == LPARAM(g_MusicDevice.load()) && g_MusicLoop) {
        send("seek mus to start ");
        send("play mus notify", g_MainWindow ? g_MainWindow : window);
    }
    return true;
}

void resetMusicMessages() {
    std::lock_guard lock(commandsMutex);
    pendingCommands.clear();
    lastCommandNumber = 0;
}
