#pragma once
// The media control interface as the kernel drives its music: command
// strings in, an error number out. Its sequencer plays standard MIDI files
// through the software synthesizer into the audio output ("open", "play
// ... notify", "stop", "seek ... to start", "close", "close sequencer"); a
// piece that plays to its end posts MM_MCINOTIFY to the window named with its
// play command. Every command string is kept for tests.
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

using MCIERROR = DWORD;
using MCIDEVICEID = UINT;

// wParam of MM_MCINOTIFY.
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 2;
constexpr WPARAM MCI_NOTIFY_ABORTED = 4;
constexpr WPARAM MCI_NOTIFY_FAILURE = 8;

constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = 289;
constexpr MCIERROR MCIERR_INVALID_FILE = 304;
constexpr MCIERROR MCIERR_SEQ_NOMIDIPRESENT = 343;

// Carries out one command string; 0 on success. The command never waits.
MCIERROR mciSendString(const char* command, char* returnText, UINT returnLength, HWND callback);
BOOL mciGetErrorString(MCIERROR error, char* text, UINT length);
// The id of an open device or alias, 0 when none is open under that name.
MCIDEVICEID mciGetDeviceID(const char* device);

namespace test {

// Every command string sent since the last call, in order.
std::vector<std::string> TakeMciCommands();
// Replaces the real sequencer until the next reset: with present, opens of
// any name, plays, seeks, stops and closes succeed for aliases it has opened
// and nothing is heard; without, every open fails as on a system without
// MIDI output.
void SetMidiOutput(bool present);

}  // namespace test

}  // namespace platform
