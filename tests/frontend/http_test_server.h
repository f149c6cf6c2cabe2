#pragma once
// An HTTP server on 127.0.0.1 for the advertisement tests: it answers each
// request with the raw bytes given for its path (a 404 for others) and
// keeps every request it received.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets.h"

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool listening() const { return listener_ != platform::kNoSocket; }
    uint16_t port() const { return port_; }

    // The whole response (status line, headers and body) for a path.
    void respond(const std::string& path, const std::string& response);
    // Requests for this path get no answer; the connection stays open until
    // the client closes it.
    void hold(const std::string& path);

    // Every request's text, in the order they came.
    std::vector<std::string> requests();
    std::vector<std::string> requestedPaths();

private:
    void run();
    void serve(platform::Socket client);

    platform::Socket listener_ = platform::kNoSocket;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::string, std::string> responses_;
    std::vector<std::string> held_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
