/*
 * Describes an ad's reward as a label and a whole amount.
 */
#pragma once

#include <string>

namespace Engine::AdSdk {

struct AdReward {
    std::string label;
    int amount = 0;
};

} // namespace Engine::AdSdk
