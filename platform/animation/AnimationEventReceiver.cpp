#include "platform/animation/AnimationEventReceiver.h"

namespace Engine {

bool AnimationEventReceiver::ReceiveAnimationEvent(std::string_view name)
{
    // A handler may register more handlers; run the ones that were there.
    std::vector<std::function<void()>> matching;
    for (const auto& [handlerName, handler] : handlers)
        if (handlerName == name)
            matching.push_back(handler);
    for (const auto& handler : matching)
        handler();
    return !matching.empty();
}

void AnimationEventReceiver::HandleAnimationEvent(std::string name, std::function<void()> handler)
{
    if (handler)
        handlers.emplace_back(std::move(name), std::move(handler));
}

} // namespace Engine
