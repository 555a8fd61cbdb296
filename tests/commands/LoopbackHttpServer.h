/*
 * Answers real HTTP requests of a test from a thread of its own. The constructor binds and listens
 * before it starts the thread, so a client can connect as soon as the object exists. The test
 * queues replies and reads back the recorded requests, while the thread polls for a connection,
 * reads one request, takes the next reply and sends it. One mutex guards what both sides touch,
 * and the destructor raises the stop flag, wakes a delayed answer and joins the thread.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace dovren::testing_support {

// A plain HTTP/1.1 server on 127.0.0.1 with a port of its own, for tests that send real
// requests. It records every request it receives and answers each with the next scripted reply
// (404 when none is left), one connection at a time, closing the connection after the answer.
class LoopbackHttpServer {
  public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;

        // Names are stored in lower case, so the name asked for has to be in lower case as well.
        // The marker tells a header that was not sent from one sent with an empty value.
        std::string header(const std::string& name) const {
            const auto found = headers.find(name);
            return found == headers.end() ? "<absent>" : found->second;
        }
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers = {
            {"Content-Type", "application/json"}};
        // How long the server waits before answering.
        std::chrono::milliseconds delay{0};
    };

    LoopbackHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0 and the system picks a free one; getsockname below reads back
        // which one it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the loopback server could not listen");
        }
        port_ = ntohs(address.sin_port);
        // Started in the body, when the mutex, the flag and the queues declared after thread_ are
        // already constructed.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        {
            // Changing the flag under the mutex keeps the notification from falling between the
            // waiting thread's look at the flag and its going to sleep, where it would be lost.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // The join comes before the close, so the thread never polls or accepts on a closed
        // descriptor.
        thread_.join();
        ::close(listener_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

    void queue(Reply reply) {
        std::lock_guard lock(mutex_);
        replies_.push_back(std::move(reply));
    }
    // Hands out a copy, because the server thread may add a request as soon as the lock is
    // released.
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void serve() {
        while (!isStopping()) {
            pollfd waiting{listener_, POLLIN, 0};
            // The 50 ms limit brings the loop back to the stop flag when no client connects. A
            // timeout and a failed poll both just start the next round.
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                answer(connection);
                ::close(connection);
            }
        }
    }

    bool isStopping() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void answer(int connection) {
        Request request;
        // A request that does not arrive whole is neither recorded nor answered, and it uses up no
        // scripted reply.
        if (!read(connection, request)) {
            return;
        }
        Reply reply{404, "no reply scripted", {}, std::chrono::milliseconds(0)};
        {
            // The request is recorded before the delay, and wait_for releases the mutex while it
            // waits, so a test can see the request and queue more replies during a slow answer.
            std::unique_lock lock(mutex_);
            requests_.push_back(request);
            if (!replies_.empty()) {
                reply = std::move(replies_.front());
                replies_.pop_front();
            }
            // A slow answer; the server gives up waiting when the test ends.
            if (wake_.wait_for(lock, reply.delay, [this] { return stopping_; })) {
                return;
            }
        }
        std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\n";
        for (const auto& [name, value] : reply.headers) {
            text += name + ": " + value + "\r\n";
        }
        text += "Content-Length: " + std::to_string(reply.body.size()) +
                "\r\nConnection: close\r\n\r\n" + reply.body;
        // send may take only part of the text, so the loop goes on from what was sent.
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of a signal that
        // would end the test program.
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t written =
                ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (written <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(written);
        }
    }

    static bool read(int connection, Request& request) {
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t bodyLength = 0;
        while (true) {
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos) {
                    parseHead(data.substr(0, headerEnd), request);
                    const std::string length = request.header("content-length");
                    bodyLength = length == "<absent>" ? 0 : std::stoul(length);
                }
            }
            // The 4 is the blank line's two line breaks. With the head ending at 60 and a body of
            // 10 bytes, the request is whole at 74 bytes; until then the loop reads on.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength) {
                request.body = data.substr(headerEnd + 4, bodyLength);
                return true;
            }
            pollfd readable{connection, POLLIN, 0};
            // The 5 s apply to each wait for more data, not to the whole request.
            if (::poll(&readable, 1, 5000) <= 0) {
                return false;
            }
            const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
            if (received <= 0) {
                return false;
            }
            data.append(buffer, static_cast<std::size_t>(received));
        }
    }

    static void parseHead(const std::string& head, Request& request) {
        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const std::size_t firstSpace = requestLine.find(' ');
        const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
        request.method = requestLine.substr(0, firstSpace);
        // For "POST /api HTTP/1.1" the spaces are at 4 and 9, so the path is the 4 characters from
        // 5 on.
        request.path = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        while (lineEnd != std::string::npos) {
            // The head was cut before its blank line, so its last line has no line break; the
            // search then gives npos and the loop ends after that line.
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(
                start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) {
                continue;
            }
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers[name] = valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Guards stopping_, replies_ and requests_. The port is written before the thread starts and
    // not changed afterwards, so port() and url() need no lock.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::deque<Reply> replies_;
    std::vector<Request> requests_;
};

}  // namespace dovren::testing_support
