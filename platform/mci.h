#pragma once
// The media control interface as the kernel drives its music: command
// strings in, an error number out. This stand-in keeps the strings it was
// sent and answers as a system without MIDI output does.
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

constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = 289;
constexpr MCIERROR MCIERR_SEQ_NOMIDIPRESENT = 343;

// Carries out one command string; 0 on success. The command never waits.
MCIERROR mciSendString(const char* command, char* returnText, UINT returnLength, HWND callback);
BOOL mciGetErrorString(MCIERROR error, char* text, UINT length);
// The id of an open device or alias, 0 when none is open under that name.
MCIDEVICEID mciGetDeviceID(const char* device);

namespace test {

// Every command string sent since the last call, in order.
std::vector<std::string> TakeMciCommands();
// Answers as a system with a MIDI sequencer: opens, plays, seeks, stops and
// closes succeed for aliases it has opened (nothing is heard).
void SetMidiOutput(bool present);

}  // namespace test

}  // namespace platform
