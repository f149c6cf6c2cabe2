#pragma once
// The music commands the game thread hands the UI thread: the game never
// talks to the media control interface itself, it posts the kernel's music
// messages and the window procedure sends the MCI command strings.
#include "platform/platform.h"

// Posts WM_KERNELMUSICPLAY with its own copy of the command that opens the
// piece under the alias mus, so a later request can't rewrite it before the
// UI thread has used it. With loop the UI thread sets the music-loop flag as
// it starts the piece: a stop posted before this play clears the flag first,
// so it can't end the loop of the piece queued behind it. False when the
// message could not be posted.
bool ZYNPostMusicPlay(const char* openCommand, bool loop = false);

// The window procedure's handlers (UI thread).
void ZYNMusicPlay(platform::HWND window, platform::LPARAM command);
void ZYNMusicStop();
void ZYNMusicCloseSequencer();
// A piece that ended by itself starts again while the music loops; false
// for notifications this does not handle.
bool ZYNMusicNotify(platform::HWND window, platform::WPARAM flags, platform::LPARAM device);

// Forgets commands that were posted but never carried out.
void resetMusicMessages();
