#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/objects/World.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {
struct ScreenSize {
    int width = 1080;
    int height = 1920;
};
ScreenSize& State()
{
    static ScreenSize size;
    // A reset world starts on the headless phone screen again; nothing is drawn on it yet, so no
    // size change is announced.
    static const ProcessState::Registration registration{"Screen size", ProcessState::Scope::World,
                                                         [] { size = ScreenSize{}; }};
    return size;
}
} // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetSize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto& size = State();
    if (size.width == width && size.height == height)
        return;
    size = {width, height};
    SizeChanged().Raise();
}

Event<>& Screen::SizeChanged()
{
    static Event<> changed;
    static const ProcessState::Registration registration{"Screen::SizeChanged", [] { changed.DisconnectAll(); }};
    return changed;
}

} // namespace Engine
