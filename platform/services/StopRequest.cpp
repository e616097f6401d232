#include "platform/services/StopRequest.h"

#include <atomic>
#include <csignal>

#include "platform/services/ProcessState.h"

namespace Engine::StopRequest {
namespace {

// Lock-free, so the signal handler may write it.
std::atomic<int> requestedBy{0};
const ProcessState::Registration registration{"StopRequest", [] { requestedBy.store(0); }};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RecordStop(int signal) { requestedBy.store(signal, std::memory_order_relaxed); }

} // namespace

void Install()
{
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = RecordStop;
        sigemptyset(&action.sa_mask);
        // Slow system calls carry on; the loops notice the request at their next turn.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    (void)installed;
}

bool Requested() { return requestedBy.load(std::memory_order_relaxed) != 0; }

int Signal() { return requestedBy.load(std::memory_order_relaxed); }

void Clear() { requestedBy.store(0, std::memory_order_relaxed); }

} // namespace Engine::StopRequest
