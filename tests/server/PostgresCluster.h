#pragma once
// A throw-away PostgreSQL cluster from Debian's packages for the server tests: started on first use
// in the test process on a free loopback port, stopped (and its folder removed) when the process
// ends. PostgreSQL refuses to run as root, so under root it runs as "nobody". The first process to
// need one makes an initialised template folder that later processes copy, which is much quicker than
// running initdb each time. Each test takes its own schema, so no rows leak between tests.

#include <string>

class PostgresCluster {
public:
    // The cluster of this process, started when first asked for. Throws std::runtime_error with the
    // server's log when PostgreSQL cannot be started.
    static PostgresCluster& Shared();

    // A database URL whose tables live in a new, empty schema.
    std::string FreshSchemaUrl();
    std::string AdminUrl() const;
    // A fast shutdown, which cuts every client's connection, and a start on the same port.
    void Restart();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

private:
    PostgresCluster();
    void Launch(bool newPort);

    std::string folder;
    int port = 0;
    int serverPid = -1;
    int schemas = 0;
};
