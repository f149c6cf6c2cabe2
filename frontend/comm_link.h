#pragma once
// The comm link: the program's one TCP connection to the relay on this
// machine. It is non-blocking once connected and is used from the game
// thread only. Operations the link does not offer answer -11, a null
// argument -9; while the link was never opened the others answer 0.
#include <cstdint>

#include "platform/platform.h"
#include "platform/sockets.h"

extern "C" {

int32_t HALVCommAccumulateBuffer(const void* data, int32_t length);
int32_t HALVCommClosePort(void);
int32_t HALVCommCloseSocket(void);
int32_t HALVCommDropDTR(void);
int32_t HALVCommGetBuffer(void* buffer, uint32_t length);
int32_t HALVCommGetByte(void);
int32_t HALVCommGetSockName(void);
int32_t HALVCommInitialize(void);
int32_t HALVCommOpenPort(void);
int32_t HALVCommOpenSocket(void);
int32_t HALVCommRaiseDTR(void);
int32_t HALVCommReadStatus(void);
int32_t HALVCommSendBreak(void);
int32_t HALVCommSendBuffer(const void* data, int32_t length);
int32_t HALVCommSendBufferAsynch(const void* data, int32_t length);
int32_t HALVCommSendByte(uint8_t byte);
int32_t HALVCommSendString(const char* text);
int32_t HALVCommSetNotifyEvent(void* event);
int32_t HALVCommSetNotifyMessage(platform::HWND window, uint32_t message);
int32_t HALVCommShutDown(void);
int32_t HALVCommStartProtocol(void);
int32_t HALVCommStopProtocol(void);
const char* HALVCommVersion(void);

int32_t _ZYNCommGetBuffer(void* buffer, uint32_t length);
int32_t _ZYNCommInitialize(void);
int32_t _ZYNCommSendByte(uint8_t byte);
int32_t _ZYNCommSendString(const char* text);
int32_t _ZYNCommSetNotifyEvent(void* event);

// The five entry points an application binds before it talks to the server.
struct ZYNCommTable {
    int32_t (*setNotifyEvent)(void* event);
    int32_t (*getBuffer)(void* buffer, uint32_t length);
    int32_t (*initialize)(void);
    int32_t status;  // owned by the application
    void* library;   // null: the program's own entry points, no library file
    int32_t (*sendByte)(uint8_t byte);
    int32_t (*sendString)(const char* text);
};

}  // extern "C"

// TCP port of the relay on this machine.
extern int32_t g_CommPort;
constexpr int32_t kDefaultCommPort = 25042;

// Fills the five entries and a null library handle; the status word is left alone.
void ZYNCommBindTable(ZYNCommTable& table);

// The open link's socket when `getBuffer` is one of the link's own receive
// entries, so that a reader can sleep until data comes; kNoSocket otherwise.
platform::Socket commSocketReadBy(int32_t (*getBuffer)(void* buffer, uint32_t length));

// Opens a fresh blocking connection to the relay and makes it the link
// socket, closing the one it replaces. 1; -3 when the host can't be
// resolved; -2 when the connection can't be made.
int32_t commReconnect();

// The port option of the command line: an argument that holds "PORT" and an
// equals sign gives the number its leading decimal digits make after the
// first equals sign (up to the first other character). No digits there, or a
// number outside the int range, gives 0, which opens nothing.
// False, with the port untouched, when the argument is no port option.
bool parsePortArgument(const char* argument, int32_t* port);

// The link's process-wide state.
struct CommLinkState {
    static constexpr int32_t kAccumulatorSize = 600;
    static constexpr uint32_t kAccumulatorDelayMs = 200;

    int32_t open = 0;
    platform::Socket socket = platform::kNoSocket;
    uint8_t accumulator[kAccumulatorSize] = {};
    int32_t accumulated = 0;
    uint32_t deadline = 0;
    // The millisecond clock of the accumulator's deadline; tests may replace it.
    platform::DWORD (*tickCount)() = platform::GetTickCount;
};

extern CommLinkState g_CommLink;

// Closes the socket and puts the link and g_CommPort back to their start.
void resetCommLink();
