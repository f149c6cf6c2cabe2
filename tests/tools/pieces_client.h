#pragma once
// A client for the test server's script steps, in place of a socket: it
// sends the given pieces, one each time the server waits for more, then
// leaves, and keeps every frame the server sent with how many pieces had
// gone by then. Each wait lets `msPerWait` of the link's clock pass (by
// default none, so the demo world's rounds send nothing of their own).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/test_server/frames.h"
#include "tools/test_server/script.h"

namespace test_server {

class PiecesClient : public ScriptLink {
public:
    explicit PiecesClient(std::vector<std::string> pieces, uint64_t msPerWait = 0)
        : pieces_(std::move(pieces)), msPerWait_(msPerWait) {}
    void send(const std::vector<uint8_t>& bytes) override { sent.push_back({bytes, next_, clock_}); }
    const std::vector<uint8_t>& received() const override { return received_; }
    bool receiveMore() override {
        if (next_ == pieces_.size()) return false;
        clock_ += msPerWait_;
        received_.insert(received_.end(), pieces_[next_].begin(), pieces_[next_].end());
        ++next_;
        return true;
    }
    void sleep(uint64_t) override {}
    uint64_t milliseconds() const override { return clock_; }
    void close() override {}
    // How many pieces the server has taken.
    size_t piecesSent() const { return next_; }

    struct Sent {
        std::vector<uint8_t> bytes;
        size_t piecesBefore;
        uint64_t at;  // the link's clock then
    };
    std::vector<Sent> sent;

private:
    std::vector<std::string> pieces_;
    uint64_t msPerWait_;
    uint64_t clock_ = 0;
    size_t next_ = 0;
    std::vector<uint8_t> received_;
};

// A frame's payload, its length word left off and its bytes descrambled.
inline std::vector<uint8_t> payloadOf(const std::vector<uint8_t>& frame) {
    std::vector<uint8_t> payload;
    for (size_t i = 2; i < frame.size(); ++i) payload.push_back(descrambleByte(frame[i], uint32_t(i - 2)));
    return payload;
}

}  // namespace test_server
