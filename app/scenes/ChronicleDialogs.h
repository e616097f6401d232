#pragma once
// The chronicle dialog and the achievement notice of the game scene. Build them under the scene's
// canvas after the dialogs, so the chronicle lies above the start dialog that opens it and the
// notice above everything.

namespace Engine {
class GameObject;
}

namespace ChronicleDialogs {

void BuildChronicleDialogs(Engine::GameObject& canvas);

} // namespace ChronicleDialogs
