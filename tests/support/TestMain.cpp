// The main of every test program: after each test, whatever it did, the process is put back as a fresh
// one has it (ProcessState), so a test that forgets an unsubscription, leaves a static changed or
// leaves objects behind cannot reach the tests after it in the same program.

#include <gtest/gtest.h>

#include "platform/services/ProcessState.h"

namespace {

class ProcessStateReset : public ::testing::EmptyTestEventListener {
    // Called once the fixture is gone, so its own teardown still sees what it made.
    void OnTestEnd(const ::testing::TestInfo&) override { Engine::ProcessState::Reset(); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return RUN_ALL_TESTS();
}
