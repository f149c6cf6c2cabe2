/*
 * Passes each call on to the matching entry of g_CreatorComm, checking first that the entry is
 * filled in, so a call made before open does nothing or gives 0. CreatorLink has no state of its
 * own, so two objects act on the same link.
 */
#include "creator/creator_link.h"

ZYNCommTable g_CreatorComm = {};

CreatorLink::~CreatorLink() { close(); }

CreatorLink* CreatorLink::open(int32_t, int32_t) {
    ZYNCommBindTable(g_CreatorComm);
    // A negative result leaves status as it stood after binding, so the mark is cleared only by a
    // connection that succeeded.
    if (g_CreatorComm.initialize && g_CreatorComm.initialize() >= 0) g_CreatorComm.status = 0;
    return this;
}

void CreatorLink::close() {
    if (g_CreatorComm.status != 0 && g_CreatorComm.setNotifyEvent) g_CreatorComm.setNotifyEvent(nullptr);
}

void CreatorLink::destroy(uint32_t flags) {
    close();
    if (flags & 1) delete this;
}

void CreatorLink::sendByte(uint8_t byte) {
    if (g_CreatorComm.sendByte) g_CreatorComm.sendByte(byte);
}

void CreatorLink::sendString(const char* text) {
    if (text && g_CreatorComm.sendString) g_CreatorComm.sendString(text);
}

int32_t CreatorLink::read(void* buffer, int32_t length) {
    if (!buffer || length <= 0 || !g_CreatorComm.getBuffer) return 0;
    int32_t count = g_CreatorComm.getBuffer(buffer, uint32_t(length));
    // A link that reports more than was asked for, or an error, gives nothing.
    if (count < 0 || count > length) return 0;
    return count;
}
