#pragma once
// A subscription's receipt. Event::Subscribe returns a Connection naming the one handler it added;
// Disconnect removes exactly that handler, and does nothing once it is gone or the event itself is.
// A ScopedConnection disconnects when it goes, so an owner that keeps its connections as members
// cannot leave a handler behind that calls it after it is freed, engine object or not.
// Connections are for one thread, like the events.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// The handler list a connection points into; events implement it.
class ConnectionTarget {
public:
    virtual ~ConnectionTarget() = default;
    virtual void Disconnect(std::uint64_t id) = 0;
    virtual bool Holds(std::uint64_t id) const = 0;
};

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<ConnectionTarget> target, std::uint64_t id) : target(std::move(target)), id(id) {}

    void Disconnect()
    {
        if (auto list = target.lock())
            list->Disconnect(id);
        target.reset();
    }
    // Whether the handler is still in its event's list.
    bool Connected() const
    {
        const auto list = target.lock();
        return list && list->Holds(id);
    }
    explicit operator bool() const { return Connected(); }

private:
    std::weak_ptr<ConnectionTarget> target;
    std::uint64_t id = 0;
};

class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection connection) : connection(std::move(connection)) {}
    ~ScopedConnection() { connection.Disconnect(); }

    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& other) noexcept : connection(std::exchange(other.connection, {})) {}
    // Taking another connection first disconnects the one held.
    ScopedConnection& operator=(ScopedConnection&& other) noexcept
    {
        if (this != &other) {
            connection.Disconnect();
            connection = std::exchange(other.connection, {});
        }
        return *this;
    }

    void Disconnect() { connection.Disconnect(); }
    bool Connected() const { return connection.Connected(); }
    explicit operator bool() const { return Connected(); }
    // Hands the connection back without disconnecting it.
    Connection Release() { return std::exchange(connection, {}); }

private:
    Connection connection;
};

// The connections of one owner, disconnected together (when the owner goes, or earlier).
class ScopedConnections {
public:
    ScopedConnections() = default;
    ScopedConnections(const ScopedConnections&) = delete;
    ScopedConnections& operator=(const ScopedConnections&) = delete;

    ScopedConnections& operator+=(Connection connection)
    {
        held.emplace_back(std::move(connection));
        return *this;
    }
    // In the reverse order of their making.
    void DisconnectAll()
    {
        while (!held.empty())
            held.pop_back();
    }
    std::size_t Size() const { return held.size(); }
    bool Empty() const { return held.empty(); }
    ~ScopedConnections() { DisconnectAll(); }

private:
    std::vector<ScopedConnection> held;
};

} // namespace Engine
