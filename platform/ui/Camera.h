#pragma once
// A camera looking down the z axis from its object's position. Orthographic cameras show a view
// whose height is twice the orthographic size and whose width is that height times the aspect.

#include "platform/objects/Component.h"

namespace Engine {

class Camera : public Component {
public:
    bool Orthographic() const { return orthographic; }
    void SetOrthographic(bool value) { orthographic = value; }
    // Half the height of the view in world units.
    float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float value) { orthographicSize = value; }

    // Width over height: the screen's unless one was set.
    float Aspect() const;
    void SetAspect(float value);
    // Follow the screen's shape again.
    void ResetAspect() { aspect = 0; }

private:
    bool orthographic = true;
    float orthographicSize = 5;
    float aspect = 0; // 0: follow the screen
};

} // namespace Engine
