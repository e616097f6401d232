/*
 * Combines the groups found on an object and its ancestors into one alpha or one yes-or-no answer.
 * The three static queries share one upward walk and differ in what they gather and when they
 * stop.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/objects/GameObject.h"
#include "platform/tweens/Tween.h"

namespace Engine {

void CanvasGroup::SetAlpha(float value) { alpha = Clamp01(value); }

Tween CanvasGroup::Fade(float endAlpha, float seconds)
{
    // The tween may outlive the group, so both functions hold a handle and test it at each call.
    const Handle<CanvasGroup> group(this);
    return Tween::To([group] { return group ? group->Alpha() : 0.0f; },
                     [group](float value) {
                         if (group)
                             group->SetAlpha(value);
                     },
                     endAlpha, seconds)
        .SetTarget(group);
}

namespace {
// Goes from the object to the root. A group that ignores its parents is itself still visited, then
// ends the walk; a visitor returning false ends it too.
template <class Visit> void ForGroupsUp(const GameObject& object, Visit visit)
{
    for (const GameObject* current = &object; current; current = current->ParentObject())
        for (CanvasGroup* group : current->GetComponents<CanvasGroup>()) {
            if (!group->Enabled())
                continue;
            if (!visit(*group) || group->IgnoreParentGroups())
                return;
        }
}
} // namespace

float CanvasGroup::AlphaOf(const GameObject& object)
{
    float alpha = 1;
    ForGroupsUp(object, [&](const CanvasGroup& group) {
        // Two nested groups at 0.5 give 0.25.
        alpha *= group.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object)
{
    bool interactable = true;
    ForGroupsUp(object, [&](const CanvasGroup& group) {
        interactable = interactable && group.Interactable();
        return interactable;
    });
    return interactable;
}

bool CanvasGroup::RaycastsReach(const GameObject& object)
{
    bool reach = true;
    ForGroupsUp(object, [&](const CanvasGroup& group) {
        reach = reach && group.BlocksRaycasts();
        return reach;
    });
    return reach;
}

} // namespace Engine
