// A server of its own on 127.0.0.1 for answers too large to hold: its one
// connection gets `head` and then `bodyBytes` bytes (or bytes without end)
// made as they go, until the client stops taking them or the server goes.
#pragma once

#include <QString>
#include <QtGlobal>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>

namespace kestrel::test {

class EndlessServer {
public:
    // Binds to port 0, so the system picks a free port. All socket work is done before the thread
    // starts, which means Url() is valid and a client can connect as soon as the constructor
    // returns.
    explicit EndlessServer(std::string head, qint64 bodyBytes = -1) : head_(std::move(head)), bodyBytes_(bodyBytes)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 4);
        // Reads the address back, since the chosen port is not known before bind() has run.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: `stop_` ends the sending loop, shutting the listener down wakes a thread
    // still waiting in accept(), and after that the join can return.
    ~EndlessServer()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/big").arg(port_); }
    // Counts body bytes the socket has accepted, without the head. Some may still sit in buffers,
    // so the client can have read fewer.
    qint64 Sent() const { return sent_; }

private:
    void Serve()
    {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const timeval patience{10, 0}; // a client that holds the line without reading
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        ::send(client, head_.data(), head_.size(), MSG_NOSIGNAL);
        const std::string block(1 << 16, 'x');
        while (!stop_ && (bodyBytes_ < 0 || sent_ < bodyBytes_)) {
            const size_t want =
                bodyBytes_ < 0 ? block.size() : size_t(std::min<qint64>(qint64(block.size()), bodyBytes_ - sent_));
            const ssize_t n = ::send(client, block.data(), want, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent_ += n;
        }
        ::close(client);
    }

    std::string head_;
    qint64 bodyBytes_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<qint64> sent_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace kestrel::test
