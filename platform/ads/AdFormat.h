/*
 * Tells the ad formats apart; a house ad's layout depends on it.
 */
#pragma once

namespace Engine::AdSdk {

enum class AdFormat { Banner, Interstitial, Rewarded };

} // namespace Engine::AdSdk
