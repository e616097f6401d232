/*
 * Lets a client connect on loopback and then wait, because the kernel completes the handshake for
 * a listening socket though accept is never called; the destructor closes the socket.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace TestSupport {

// A loopback listening socket that takes connections into its backlog and never answers.
class SilentServer {
public:
    SilentServer()
    {
        socketFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in address is still 0, so bind picks a free one and getsockname, which must
        // come after it, writes the chosen port back.
        if (socketFd < 0 || bind(socketFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(socketFd, 8) != 0 || getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no silent loopback socket");
        port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(socketFd); }
    std::string Url() const { return Root() + "never"; }
    std::string Root() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    int socketFd = -1;
    int port = 0;
};

} // namespace TestSupport
