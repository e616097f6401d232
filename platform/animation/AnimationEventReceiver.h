#pragma once
// A component that takes named animation events inherits this beside Component and names its
// handlers, usually in its constructor:
//
//   class QuestionPanel : public Engine::Component, public Engine::AnimationEventReceiver {
//   public:
//       QuestionPanel() { HandleAnimationEvent("DestroyPanel", [this] { DestroyPanel(); }); }
//       void DestroyPanel();
//   };
//
// An Animator delivers each named event of its clips to every receiver on its own object, in
// component order.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;

    // Runs the handlers registered for the name, in the order they were registered; false if none is.
    bool ReceiveAnimationEvent(std::string_view name);

protected:
    void HandleAnimationEvent(std::string name, std::function<void()> handler);

private:
    std::vector<std::pair<std::string, std::function<void()>>> handlers;
};

} // namespace Engine
