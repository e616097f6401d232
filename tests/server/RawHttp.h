#pragma once
// A bare TCP client for the HTTP tests: it sends exactly the bytes it is given, however malformed or
// slow, and reads back exactly what the server wrote.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ServerTests {

class RawConnection {
public:
    explicit RawConnection(int port)
    {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection()
    {
        if (socket >= 0)
            ::close(socket);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    RawConnection(RawConnection&& other) noexcept
        : bodiless(other.bodiless), socket(std::exchange(other.socket, -1)), connected(other.connected), closed(other.closed),
          received(std::move(other.received)) {}

    bool Connected() const { return connected; }

    // False once the server has closed or reset the connection.
    bool Send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Reads until the server closes the connection or nothing arrives for `quiet`.
    const std::string& ReadFor(std::chrono::milliseconds quiet)
    {
        while (!closed && Wait(quiet))
            ReadSome();
        return received;
    }

    // Reads until `count` whole answers arrived (or the connection closed, or `limit` passed).
    std::vector<std::string> Answers(std::size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Split().size() < count && !closed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Wait(left))
                break;
            ReadSome();
        }
        return Split();
    }

    // True when the server closed the connection within `limit`.
    bool ClosedWithin(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!closed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Wait(left))
                return false;
            ReadSome();
        }
        return true;
    }

    bool Closed() const { return closed; }
    // Answers to HEAD requests carry a Content-Length but no body.
    bool bodiless = false;
    const std::string& Received() const { return received; }

private:
    bool Wait(std::chrono::milliseconds limit)
    {
        pollfd descriptor{socket, POLLIN, 0};
        return ::poll(&descriptor, 1, static_cast<int>(limit.count())) > 0;
    }

    void ReadSome()
    {
        char buffer[65536];
        const ssize_t count = ::recv(socket, buffer, sizeof(buffer), 0);
        if (count <= 0)
            closed = true;
        else
            received.append(buffer, static_cast<std::size_t>(count));
    }

    // The whole answers in what was received: heads with their Content-Length bodies. A 100
    // Continue counts as an answer of its own.
    std::vector<std::string> Split() const
    {
        std::vector<std::string> answers;
        std::size_t at = 0;
        while (at < received.size()) {
            const auto headEnd = received.find("\r\n\r\n", at);
            if (headEnd == std::string::npos)
                break;
            const std::string head = received.substr(at, headEnd + 4 - at);
            std::size_t length = 0;
            if (const auto field = head.find("\r\nContent-Length: "); field != std::string::npos)
                length = std::stoul(head.substr(field + 18));
            if (bodiless)
                length = 0;
            if (received.size() < headEnd + 4 + length)
                break;
            answers.push_back(received.substr(at, headEnd + 4 + length - at));
            at = headEnd + 4 + length;
        }
        return answers;
    }

    int socket = -1;
    bool connected = false;
    bool closed = false;
    std::string received;
};

inline std::string Request(std::string_view target, std::string_view fields = "", std::string_view method = "GET")
{
    return std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(fields) + "\r\n";
}

// Lets this process hold `count` more descriptors than it has now, as far as its hard limit allows.
inline void AllowDescriptors(rlim_t count)
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < count) {
        files.rlim_cur = std::min(files.rlim_max, count);
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

} // namespace ServerTests
