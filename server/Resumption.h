#pragma once
// A suspended coroutine's completion handler behind a plain virtual call: Asio's handlers are
// move-only, so they cannot sit in a std::function, and whoever finishes the work (another thread,
// a database reply) only needs to resume the coroutine on its own executor.

#include <utility>

struct Resumption {
    virtual ~Resumption() = default;
    virtual void operator()() = 0;
};

template <typename Handler>
struct ResumptionOf final : Resumption {
    explicit ResumptionOf(Handler handler) : handler(std::move(handler)) {}
    void operator()() override { std::move(handler)(); }
    Handler handler;
};
