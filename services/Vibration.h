#pragma once
// The device-vibration package: an initialisation and requests to vibrate for a number of
// milliseconds, with the platform's answer to whether it runs on a phone. On the desktop the engine's
// device has no motor; tests put a device of their own in its place to see what would be requested.

#include <functional>
#include <optional>

class Vibration {
public:
    Vibration() = delete;

    struct Device {
        std::function<bool()> isMobilePlatform;
        std::function<void()> init;
        std::function<void(int milliseconds)> vibrate;
    };

    static void Init();
    static void Vibrate(int milliseconds);
    static bool IsMobilePlatform();

    // Replaces the engine's device; std::nullopt restores it.
    static void SetDevice(std::optional<Device> device);
};
