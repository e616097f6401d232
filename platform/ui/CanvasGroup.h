#pragma once
// A group fade: its alpha multiplies down the tree into every graphic below it; a group that is not
// interactable makes the controls below it ignore input; one that does not block raycasts lets the
// pointer pass through everything below it.

#include "platform/objects/Component.h"

namespace Engine {

class GameObject;
class Tween;

class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
    bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups = value; }

    // A tween of the group's alpha to the end value, bound to the group (as Tween::LocalMove is to
    // its transform): it ends quietly once the group is destroyed. Needs platform/tweens/Tween.h.
    Tween Fade(float endAlpha, float seconds);

    // The product of the alphas of the active groups on the object and its ancestors.
    static float AlphaOf(const GameObject& object);
    // False when an active group on the object or an ancestor is not interactable.
    static bool InteractableAt(const GameObject& object);
    // False when an active group on the object or an ancestor does not block raycasts.
    static bool RaycastsReach(const GameObject& object);

private:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

} // namespace Engine
