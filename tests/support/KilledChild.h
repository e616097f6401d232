#pragma once
// Runs a step of play in a forked child on the same store and kills it with SIGKILL as soon as the
// step has run, so a test can read what a process killed at that moment left on disk.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/services/Preferences.h"

namespace TestSupport {

inline void PlayInChildAndKill(const std::function<void()>& play)
{
    Engine::Preferences::ResetDefault(); // the child opens the store for itself
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        play();
        const char done = 1;
        if (write(ready[1], &done, 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    close(ready[1]);
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    Engine::Preferences::ResetDefault(); // read what the killed process left on disk
}

} // namespace TestSupport
