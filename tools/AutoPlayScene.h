#pragma once
// The scene the balance simulator runs in, alone: a canvas and one object carrying the AutoPlay
// component and the label it counts games on. This is the simulator's editor data.

#include <string_view>

class AutoPlayScene {
public:
    AutoPlayScene() = delete;

    static constexpr std::string_view Name = "AutoPlay";

    // Registers the scene under Name with these editor values (again after the world was reset).
    // gamesForPlay below 1 is kept as given: the component refuses it when the scene starts.
    static void Register(int gamesForPlay, int indicatorsStartValue = 10);
};
