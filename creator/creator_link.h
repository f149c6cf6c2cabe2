#pragma once
// The creator's handle on the comm link. It holds nothing itself: every
// operation goes through the creator's link table, which open binds to the
// program's own comm entries (the creator never loads a comm library).
#include <cstdint>

#include "frontend/comm_link.h"

// The creator's link table. Its status word is the notify mark: open clears
// it, and close tells the link to drop its notify event only while it is set.
extern ZYNCommTable g_CreatorComm;

class CreatorLink {
public:
    CreatorLink() = default;
    // Closes the link (see close).
    ~CreatorLink();
    CreatorLink(const CreatorLink&) = delete;
    CreatorLink& operator=(const CreatorLink&) = delete;

    // Binds the table and connects. Neither argument is read. A failed
    // connection is not reported: later sends do nothing, reads give 0.
    CreatorLink* open(int32_t unused1, int32_t unused2);
    // Drops the notify event when the notify mark is set.
    void close();
    // close, then frees the object when bit 0 of the flags is set.
    void destroy(uint32_t flags);

    // One byte on the wire; the result is dropped.
    void sendByte(uint8_t byte);
    // The string's characters (without the NUL); null sends nothing.
    void sendString(const char* text);
    // Up to length waiting bytes into the buffer; 0 when none wait, the link
    // is down, the buffer is null or the length is not positive.
    int32_t read(void* buffer, int32_t length);
};
