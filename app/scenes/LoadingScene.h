#pragma once
// The loading scene, "LoadingScene", the first one the game opens: the splash picture and the boot
// controller, which creates the long-lived services from the templates listed here (they survive
// every later scene) and then opens the game scene.

#include <vector>

#include "platform/scenes/Template.h"

namespace LoadingScene {

inline constexpr const char* Name = "LoadingScene";

void Register();
// Builds the scene's objects into the active scene (the registered builder calls this).
void Build();

// The long-lived services, in the order the boot makes them.
std::vector<Engine::TemplateRef> ServiceTemplates();
Engine::TemplateRef AudioTemplate();
Engine::TemplateRef VibrationTemplate();
Engine::TemplateRef AdSchedulerTemplate();
Engine::TemplateRef EventAnalyticsTemplate();
Engine::TemplateRef TrackerAnalyticsTemplate();

} // namespace LoadingScene
