#pragma once
// The records server on this machine, for a game with no records server configured: started on the
// first records request on a free loopback port, keeping its SQLite file in the player's data folder
// ("records.sqlite"), and serving until Stop or the end of the run. A later request after the data
// folder has moved starts it again there.
//
//   LocalRecordsServer::Install();   // at start-up: ServerController asks it for a root when none is set
//   ...
//   LocalRecordsServer::Stop();      // at shutdown

#include <string>

namespace LocalRecordsServer {

// Makes Root the ServerController's local server.
void Install();
// The running server's root ("http://127.0.0.1:<port>/"), starting it first if needed; "" (logged)
// when it cannot start.
std::string Root();
bool IsRunning();
// Stops the server, letting requests in flight finish; the client's idle connections are closed first.
void Stop();

} // namespace LocalRecordsServer
