#pragma once
// Base fixture for tests that build scenes: a clean world before and after each test, a headless
// driver at 60 frames per second and a capturing log.

#include <gtest/gtest.h>

#include "platform/headless/HeadlessDriver.h"
#include "platform/services/Log.h"
#include "platform/objects/World.h"

namespace TestSupport {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { Engine::World::Reset(); }
    ~EngineTest() override { Engine::World::Reset(); }

    Engine::HeadlessDriver driver{1.0f / 60.0f};
    Engine::CapturingLogSink log;
};

} // namespace TestSupport
