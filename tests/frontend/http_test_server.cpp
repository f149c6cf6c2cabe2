/*
 * Serves canned responses from one background thread, which accepts a connection, handles it to
 * the end and closes it before taking the next. The test's thread and the server's share the
 * response, held-path and request lists under one mutex. Waits are cut into short polls so that
 * the stop flag is noticed quickly.
 */
#include "http_test_server.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr int32_t kPollMs = 20;
constexpr int32_t kRequestWaitMs = 5000;
constexpr size_t kLargestRequest = 16384;

}  // namespace

HttpTestServer::HttpTestServer() {
    listener_ = ListenTcpLoopback(0, &port_);
    if (listener_ != kNoSocket) thread_ = std::thread([this] { run(); });
}

HttpTestServer::~HttpTestServer() {
    // The flag must be set before the join, or run() would not end; the listener is closed last
    // because the thread polls it until then.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    CloseSocket(listener_);
}

void HttpTestServer::respond(const std::string& path, const std::string& response) {
    std::lock_guard lock(mutex_);
    responses_[path] = response;
}

void HttpTestServer::hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.push_back(path);
}

std::vector<std::string> HttpTestServer::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> HttpTestServer::requestedPaths() {
    std::vector<std::string> paths;
    // requests() takes the lock and returns a copy. Locking here as well would deadlock, as
    // std::mutex is not recursive.
    for (const std::string& request : requests()) {
        // In "GET /ad HTTP/1.1" the first space is at 3, so the path starts at 4 and runs to the
        // space at 7.
        const size_t start = request.find(' ') + 1;
        paths.push_back(request.substr(start, request.find(' ', start) - start));
    }
    return paths;
}

void HttpTestServer::run() {
    while (!stop_) {
        const Socket client = AcceptSocket(listener_, kPollMs);
        if (client == kNoSocket) continue;
        serve(client);
        CloseSocket(client);
    }
}

void HttpTestServer::serve(Socket client) {
    std::string request;
    char chunk[1024];
    // Only idle polls count towards the limit: 250 of them at 20 ms.
    for (int32_t waited = 0; request.find("\r\n\r\n") == std::string::npos && waited < kRequestWaitMs;) {
        if (stop_ || request.size() > kLargestRequest) return;
        const int32_t ready = PollSocketReadable(client, kPollMs);
        if (ready < 0) return;
        if (ready == 0) {
            waited += kPollMs;
            continue;
        }
        const int32_t count = ReceiveSocket(client, chunk, sizeof chunk);
        if (count <= 0) return;
        request.append(chunk, size_t(count));
    }
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    std::string response = "HTTP/1.1 404 Not Found\r\n\r\n";
    bool held;
    {
        // Held only for the lists, so a slow or held client does not block the test's own calls.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        held = std::find(held_.begin(), held_.end(), path) != held_.end();
        auto it = responses_.find(path);
        if (it != responses_.end()) response = it->second;
    }
    if (held) {
        // Until the client gives up (or the test ends).
        while (!stop_ && PollSocketReadable(client, kPollMs) == 0) {
        }
        return;
    }
    for (size_t sent = 0; sent < response.size();) {
        // A send may take only part of the data, so the loop goes on from what was accepted.
        const int32_t count = SendSocket(client, response.data() + sent, int32_t(response.size() - sent));
        if (count <= 0) return;
        sent += size_t(count);
    }
}
