/*
 * Sends each call to a substitute device if one is set, otherwise to the engine's.
 */
#include "services/Vibration.h"

#include "platform/services/Device.h"
#include "platform/services/ProcessState.h"

namespace {

std::optional<Vibration::Device>& Substitute()
{
    static std::optional<Vibration::Device> device;
    static const Engine::ProcessState::Registration registration{"Vibration device", [] { device.reset(); }};
    return device;
}

} // namespace

void Vibration::Init()
{
    // The engine's device needs no set-up.
    if (const auto& device = Substitute(); device && device->init)
        device->init();
}

void Vibration::Vibrate(int milliseconds)
{
    if (const auto& device = Substitute()) {
        // A substitute without this function swallows the request, so the real motor stays still;
        // a substitute without isMobilePlatform, by contrast, falls back to the engine's answer.
        if (device->vibrate)
            device->vibrate(milliseconds);
        return;
    }
    Engine::Device::Vibrate(milliseconds);
}

bool Vibration::IsMobilePlatform()
{
    if (const auto& device = Substitute(); device && device->isMobilePlatform)
        return device->isMobilePlatform();
    return Engine::Device::IsMobilePlatform();
}

void Vibration::SetDevice(std::optional<Device> device) { Substitute() = std::move(device); }
