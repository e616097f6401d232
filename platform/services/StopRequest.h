#pragma once
// SIGINT and SIGTERM as a request to stop. The handler only records the signal; the frame loops and the
// designer tools look at Requested() between frames or games and then leave the way they always do
// (objects destroyed, the store closed), so `timeout` and Ctrl-C end a run cleanly.

namespace Engine::StopRequest {

// Installs the handlers for SIGINT and SIGTERM (once per process; later calls do nothing).
void Install();
bool Requested();
// The signal that asked to stop, or 0.
int Signal();
// Forgets a recorded request, as for a new run in the same process.
void Clear();

} // namespace Engine::StopRequest
