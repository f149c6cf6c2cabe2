#pragma once
// The creator build's kernel utilities for processes, memory and files:
// starting a program, the local address, writable code pages, whole-file
// reads and writes, and thin wrappers over the platform's message box,
// events, libraries, sleeps and memory.
#include <cstddef>
#include <cstdint>

#include "platform/events.h"
#include "platform/shared_library.h"

extern "C" {

// Starts the command's program with the command's words as its arguments
// (double quotes group blanks into a word) and does not wait for it. No shell
// sees the line, so ';', '$', '|' and the like are plain characters. 1 when
// the program started; 0 when it is missing or can't be started.
int32_t ZYNWinExec(const char* command);
// The dotted IPv4 address of the first address of the local host name, in
// out (size bytes with the NUL): 1; 0, with nothing cut short, when the name
// can't be resolved or the text does not fit.
int32_t ZYNGetLocalAddress(char* out, int32_t size);
// Makes the pages covering size bytes from address readable, writable and
// executable. 1; 0 when the system refuses (hardened systems refuse writable
// code), the memory is not mapped or the range is empty.
int32_t ZYNMakeWriteable(void* address, size_t size);

// A message box over the main window with an OK button; the button's answer.
int32_t ZYNMessageBox(const char* caption, const char* text);
// A new auto-reset event, not signalled; null when none can be made. Events
// are not shared between processes here, so the name changes nothing.
platform::HEVENT ZYNCreateEvent(const char* name);
// The full path of path in out (size bytes with the NUL): its length; 0,
// with nothing cut short, for a null or empty path or one that does not fit.
int32_t ZYNGetFullPathName(const char* path, char* out, int32_t size);
// 1 when the event is signalled now (which, being auto-reset, clears it).
int32_t ZYNIsSignalled(platform::HEVENT event);
platform::SharedLibrary* ZYNLoadLibrary(const char* name);
int32_t ZYNResetEvent(platform::HEVENT event);
// The kernel's ZYNSleep takes no time argument and sleeps 1 ms.
void ZYNSleepFor(uint32_t milliseconds);
void ZYNSleep10(void);
// size bytes, zeroed; null for a size up to 0 or when memory runs out.
void* ZYNAlloc(int32_t size);
void ZYNFree(void* block);

// Reads up to size bytes of the file into buffer: 1; -2 when the file does
// not open; -1 for a null buffer or a negative size.
int32_t ZYNReadFile(const char* path, void* buffer, int32_t size);
// Writes size bytes from buffer as the whole file: the count written (0 when
// the write fails); -2 when the file does not open; -1 for a null buffer or a
// negative size.
int32_t ZYNWriteFile(const char* path, const void* buffer, int32_t size);

}  // extern "C"
