#pragma once
// The framework's example developer screen as a scene of its own (the game's --example option): two
// debug panels, one above the other, filled by CORE::Examples::DebugScreen.

struct ExampleScene {
    static constexpr const char* Name = "Example";
    static void Register();
};
