#pragma once
// The far end of the comm link in tests: listens on 127.0.0.1, takes one
// client, records every byte it sends and sends bytes back.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sockets.h"

namespace test_server {

class LoopbackPeer {
public:
    LoopbackPeer() = default;
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // Port 0 picks a free port; port() tells which.
    bool listen(uint16_t port = 0);
    uint16_t port() const { return port_; }
    // Waits at most timeoutMs (negative: no limit) for the client.
    bool accept(int32_t timeoutMs);
    bool hasClient() const { return client_ != platform::kNoSocket; }
    // True when a further connection waits to be accepted within timeoutMs.
    bool connectionWaiting(int32_t timeoutMs) const;

    bool send(const void* data, size_t length);
    bool send(const std::vector<uint8_t>& bytes) { return send(bytes.data(), bytes.size()); }

    // Takes what has arrived, waiting at most timeoutMs for something. False
    // when nothing came, or once the client has closed.
    bool receiveSome(int32_t timeoutMs);
    // Takes bytes until count have arrived in all, the client closed or
    // timeoutMs passed; true when count were reached.
    bool waitForBytes(size_t count, int32_t timeoutMs);
    const std::vector<uint8_t>& received() const { return received_; }
    bool clientClosed() const { return clientClosed_; }

    void closeClient();
    void closeListener();

    // Called with every run of bytes as it arrives.
    std::function<void(const uint8_t* data, size_t length)> onReceive;

private:
    platform::Socket listener_ = platform::kNoSocket;
    platform::Socket client_ = platform::kNoSocket;
    uint16_t port_ = 0;
    std::vector<uint8_t> received_;
    bool clientClosed_ = false;
};

}  // namespace test_server
