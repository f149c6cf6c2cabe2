/*
 * Holds one listening socket and at most one client: listen comes first, accept fills the client
 * handle, and receiveSome appends what arrives to the record that waitForBytes measures. Receiving
 * also notices the client's close, a mark that accept clears for the next client. The record
 * itself carries on from one client to the next.
 */
#include "tools/test_server/loopback_peer.h"

#include "platform/platform.h"

namespace test_server {

using namespace platform;

LoopbackPeer::~LoopbackPeer() {
    closeClient();
    closeListener();
}

bool LoopbackPeer::listen(uint16_t port) {
    closeListener();
    listener_ = ListenTcpLoopback(port, &port_);
    return listener_ != kNoSocket;
}

bool LoopbackPeer::accept(int32_t timeoutMs) {
    if (listener_ == kNoSocket || hasClient()) return hasClient();
    client_ = AcceptSocket(listener_, timeoutMs);
    clientClosed_ = false;
    return hasClient();
}

bool LoopbackPeer::connectionWaiting(int32_t timeoutMs) const {
    return listener_ != kNoSocket && PollSocketReadable(listener_, timeoutMs) == 1;
}

bool LoopbackPeer::send(const void* data, size_t length) {
    auto* bytes = static_cast<const uint8_t*>(data);
    while (length > 0) {
        // A send may take less than the piece offered, so the loop advances by what was taken:
        // 100000 bytes go as 65536, then 34464, if both are taken whole.
        const int32_t piece = length > 65536 ? 65536 : int32_t(length);
        const int32_t sent = SendSocket(client_, bytes, piece);
        if (sent <= 0) {
            if (sent < 0 && LastSocketError() == SocketError::Interrupted) continue;
            return false;
        }
        bytes += sent;
        length -= size_t(sent);
    }
    return true;
}

bool LoopbackPeer::receiveSome(int32_t timeoutMs) {
    if (!hasClient() || clientClosed_) return false;
    if (PollSocketReadable(client_, timeoutMs) != 1) return false;
    uint8_t buffer[65536];
    const int32_t count = ReceiveSocket(client_, buffer, sizeof buffer);
    if (count <= 0) {
        // An interrupted read leaves the link open, so true invites another try; zero or another
        // error marks the client closed.
        if (count < 0 && LastSocketError() == SocketError::Interrupted) return true;
        clientClosed_ = true;
        return false;
    }
    received_.insert(received_.end(), buffer, buffer + count);
    if (onReceive) onReceive(buffer, size_t(count));
    return true;
}

bool LoopbackPeer::waitForBytes(size_t count, int32_t timeoutMs) {
    const DWORD start = GetTickCount();
    while (received_.size() < count && !clientClosed_) {
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
        const int32_t left = timeoutMs - int32_t(GetTickCount() - start);
        if (left <= 0) break;
        receiveSome(left);
    }
    return received_.size() >= count;
}

void LoopbackPeer::closeClient() {
    CloseSocket(client_);
    client_ = kNoSocket;
}

void LoopbackPeer::closeListener() {
    CloseSocket(listener_);
    listener_ = kNoSocket;
}

}  // namespace test_server
