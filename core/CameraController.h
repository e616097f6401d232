#pragma once
// Fits an orthographic camera to a rectangular play field, leaving given fractions of the screen free
// on each side (room for the interface around the field).

#include "platform/ui/Camera.h"
#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"

namespace CORE {

class CameraController : public Engine::Component {
public:
    // The camera it moves; set in the scene.
    Engine::Handle<Engine::Camera> Camera;

    // fieldPosition is the field's lower-left corner, fieldSize its width and height. paddingX holds
    // the left and right fractions of the screen width, paddingY the top (x) and bottom (y) fractions
    // of its height; each is clamped into [0.001, 0.999]. The view becomes at least minCameraSizeY
    // high. When the fractions of a pair add up to 1 or more no view fits: a warning is logged and
    // the camera is left as it was.
    void CalculateForField(Engine::Vector2 fieldPosition, Engine::Vector2 fieldSize, Engine::Vector2 paddingX,
                           Engine::Vector2 paddingY, float minCameraSizeY);
};

} // namespace CORE
