/*
 * Lists where a banner can sit: centred at the top or bottom.
 */
#pragma once

namespace Engine::AdSdk {

enum class BannerPosition { TopCenter, BottomCenter };

} // namespace Engine::AdSdk
