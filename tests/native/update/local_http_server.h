#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

// A small HTTP/1.1 server on 127.0.0.1 (a free port) that answers each path from a table;
// one connection at a time, closed after each answer. Ends with the object.
class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string reason = "OK";
        std::string body;
        std::vector<std::string> headers;          // "Location: /x"
        bool cutBody = false;                      // announce the length, send half, close
        std::chrono::milliseconds delay{0};        // wait before answering
        std::function<void()> hold;                // runs before answering (a test holds the answer back)
        std::optional<std::size_t> announcedLength;  // a Content-Length other than the body's
        bool noLength = false;                     // no Content-Length: the body ends with the connection

        static Answer withBody(std::string body) {
            Answer a;
            a.body = std::move(body);
            return a;
        }
        static Answer withStatus(int status, std::string reason, std::vector<std::string> headers = {}) {
            Answer a;
            a.status = status;
            a.reason = std::move(reason);
            a.headers = std::move(headers);
            return a;
        }
        Answer after(std::chrono::milliseconds wait) && {
            delay = wait;
            return std::move(*this);
        }
        Answer cut() && {
            cutBody = true;
            return std::move(*this);
        }
        Answer heldBy(std::function<void()> wait) && {
            hold = std::move(wait);
            return std::move(*this);
        }
        Answer announcing(std::size_t length) && {
            announcedLength = length;
            return std::move(*this);
        }
        Answer withoutLength() && {
            noLength = true;
            return std::move(*this);
        }
    };

    LocalHttpServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void on(const std::string& path, Answer answer) {
        std::lock_guard lock(m_mutex);
        m_answers[path] = std::move(answer);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int port() const { return m_port; }
    // The request heads received, in order.
    std::vector<std::string> requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void serve() {
        while (!m_stopping) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            answer(client);
            ::close(client);
        }
    }

    void answer(int client) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        const auto firstSpace = head.find(' ');
        const auto secondSpace = head.find(' ', firstSpace + 1);
        const std::string path = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        Answer a = Answer::withStatus(404, "Not Found");
        a.body = "no such path";
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(head.substr(0, head.find("\r\n\r\n")));
            if (auto it = m_answers.find(path); it != m_answers.end()) a = it->second;
        }
        if (a.delay.count() > 0) std::this_thread::sleep_for(a.delay);
        if (a.hold) a.hold();
        std::string out = "HTTP/1.1 " + std::to_string(a.status) + " " + a.reason + "\r\n";
        for (const auto& h : a.headers) out += h + "\r\n";
        if (!a.noLength) out += "Content-Length: " + std::to_string(a.announcedLength.value_or(a.body.size())) + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (!sendAll(client, out)) return;
        sendAll(client, a.cutBody ? std::string_view(a.body).substr(0, a.body.size() / 2) : std::string_view(a.body));
    }

    static bool sendAll(int client, std::string_view bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

}  // namespace testing_support
