/*
 * Places an orthographic camera so that a rectangular field fills the part of the screen left over
 * by four margin fractions. The one method first checks its inputs and gives up with a warning,
 * then settles the view height, and only then the position. The position depends on the final
 * height, so the two steps cannot be swapped.
 */
#include "core/CameraController.h"

#include <algorithm>
#include <string>

#include "platform/services/Log.h"
#include "platform/objects/Transform.h"

namespace CORE {

void CameraController::CalculateForField(Engine::Vector2 fieldPosition, Engine::Vector2 fieldSize,
                                         Engine::Vector2 paddingX, Engine::Vector2 paddingY, float minCameraSizeY)
{
    Engine::Camera* camera = Camera.Get();
    if (!camera) {
        Engine::Log::Warning("CameraController on '" + Name() + "': no camera to fit to the field");
        return;
    }
    // The lower bound keeps sx and sy above zero, which the divisions by them in the position step
    // rely on.
    auto clampFraction = [](float fraction) { return std::clamp(fraction, 0.001f, 0.999f); };
    const float left = clampFraction(paddingX.x), right = clampFraction(paddingX.y);
    const float top = clampFraction(paddingY.x), bottom = clampFraction(paddingY.y);
    const float sx = left + right, sy = top + bottom;
    if (sx >= 1 || sy >= 1) {
        Engine::Log::Warning("CameraController on '" + Name() + "': the screen fractions left+right = " +
                             std::to_string(sx) + " and top+bottom = " + std::to_string(sy) +
                             " leave no room for the field; the camera is left unchanged");
        return;
    }
    const float aspect = camera->Aspect();
    // Written as a negated comparison so that a NaN aspect is refused as well as zero and negative
    // ones.
    if (!(aspect > 0)) {
        Engine::Log::Warning("CameraController on '" + Name() + "': the camera's aspect " + std::to_string(aspect) +
                             " is not positive; the camera is left unchanged");
        return;
    }

    // The largest of three heights wins, so both field sides and the minimum fit. A field of 8 by
    // 6 with sx 0.4, sy 0.25 and aspect 2 asks for 6.67 and 8, so 8 is taken.
    const float height = std::max({fieldSize.x / (1 - sx) / aspect, fieldSize.y / (1 - sy), minCameraSizeY});
    camera->SetOrthographicSize(height / 2);
    const float width = height * camera->Aspect();

    Engine::Transform& placement = camera->transform();
    Engine::Vector3 position = placement.Position();
    // The spare width is split in the ratio left to right. With field width 8, view width 20, left
    // 0.1 and right 0.3, the spare 12 becomes 3 and 9, and the centre lies 7 from the field's left
    // edge.
    position.x = fieldPosition.x + (fieldSize.x - (left - right) * (width - fieldSize.x) / sx) / 2;
    position.y = fieldPosition.y + (fieldSize.y + (top - bottom) * (height - fieldSize.y) / sy) / 2;
    placement.SetPosition(position);
}

} // namespace CORE
