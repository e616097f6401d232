/*
 * Computes the sizes a group reports to the layout above it and places its children inside its own
 * rectangle. Enabled controllers, groups and size fitters alike, enter a shared list through
 * Track; each frame's layout stage sorts that list into hierarchy order, while RebuildNow walks
 * one subtree instead. Both routes end in RunPasses, which finishes the horizontal axis before the
 * vertical one. Within an axis a parent group sets its children's sizes before those children
 * arrange their own contents, so the order of the controllers matters.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

// Share of the spare space that goes before the content: 0, 0.5 or 1. This relies on TextAnchor
// counting row by row, three to a row: value 5 gives 1 across and 0.5 down.
float AlignmentFraction(TextAnchor anchor, int axis)
{
    const int index = static_cast<int>(anchor);
    // Horizontal: left, center, right. Vertical, counted from the top: upper, middle, lower.
    return axis == 0 ? (index % 3) * 0.5f : (index / 3) * 0.5f;
}

float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

void PlaceAlongAxis(RectTransform& child, int axis, float fromStart, float size)
{
    // Children a layout drives hang from the parent's top-left corner.
    Vector2 delta = child.SizeDelta();
    Vector2 position = child.AnchoredPosition();
    const Vector2 pivot = child.Pivot();
    if (!(child.AnchorMin() == Vector2{0, 1}) || !(child.AnchorMax() == Vector2{0, 1})) {
        // Collapsing stretched anchors: keep the current size on the axis not placed in this pass.
        delta = child.Size();
    }
    // fromStart runs rightwards from the left edge or downwards from the top, while y grows
    // upwards, hence the minus signs. With fromStart 10, size 40 and a centred pivot, x becomes 30
    // and y becomes -30.
    if (axis == 0) {
        delta.x = size;
        position.x = fromStart + size * pivot.x;
    } else {
        delta.y = size;
        position.y = -fromStart - size * (1 - pivot.y);
    }
    child.SetLayoutPlacement({0, 1}, {0, 1}, delta, position);
}

// Holds handles rather than pointers, since a controller may be destroyed while listed; readers
// must check each one.
std::vector<Handle<Component>>& Tracked()
{
    static std::vector<Handle<Component>> controllers;
    static const ProcessState::Registration registration{"LayoutGroup controllers", [] { controllers.clear(); }};
    return controllers;
}

// Where an object stands in the hierarchy: the sibling indices from its root down.
std::vector<std::size_t> TreePosition(const GameObject& object)
{
    std::vector<std::size_t> position;
    for (const GameObject* current = &object; current; current = current->ParentObject())
        position.push_back(current->transform().GetSiblingIndex());
    std::reverse(position.begin(), position.end());
    return position;
}

void CollectControllers(GameObject& object, std::vector<Component*>& out)
{
    // An inactive object ends the walk here, so its whole subtree is skipped.
    if (!object.ActiveInHierarchy())
        return;
    // The fitter goes in before the group of the same object, so that the group arranges within
    // the fitted size.
    if (auto* fitter = object.GetComponent<ContentSizeFitter>(); fitter && fitter->IsActiveAndEnabled())
        out.push_back(fitter);
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->IsActiveAndEnabled())
        out.push_back(group);
    for (GameObject* child : object.Children())
        CollectControllers(*child, out);
}

void Control(Component* controller, int axis)
{
    if (auto* fitter = dynamic_cast<ContentSizeFitter*>(controller))
        fitter->Fit(axis);
    else if (auto* group = dynamic_cast<LayoutGroup*>(controller))
        group->Arrange(axis);
}

void RunPasses(const std::vector<Component*>& controllers)
{
    for (int axis = 0; axis < 2; ++axis) {
        // Inner fitters first, so that the groups above them read sizes already fitted.
        for (auto it = controllers.rbegin(); it != controllers.rend(); ++it)
            if (dynamic_cast<ContentSizeFitter*>(*it))
                Control(*it, axis);
        // Fitters run a second time here, now from the outside in, after the groups above them
        // have placed them.
        for (Component* controller : controllers)
            Control(controller, axis);
    }
}

} // namespace

LayoutGroup::LayoutGroup(bool vertical_) : vertical(vertical_) {}

void LayoutGroup::Awake()
{
    // Called for its effect: a plain transform is turned into a rectangle transform.
    RectOf(gameObject());
    KeepLayoutsUpdated();
}

void LayoutGroup::KeepLayoutsUpdated()
{
    // Added again by the next group after a process reset has forgotten the world's frame callbacks.
    static ScopedConnection callback;
    if (!callback)
        callback = World::AddFrameCallback(FrameStage::Layout, [] { RebuildAll(); });
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const
{
    std::vector<RectTransform*> children;
    for (GameObject* child : gameObject().Children())
        if (child->ActiveInHierarchy() && !IgnoresLayout(*child))
            children.push_back(&RectOf(*child));
    return children;
}

LayoutSizes LayoutGroup::Sizes(int axis) const
{
    // True on the axis the children are stacked along, where sizes add up; across it the largest
    // child decides.
    const bool main = (axis == 1) == vertical;
    const bool control = axis == 0 ? controlChildWidth : controlChildHeight;
    const bool expand = axis == 0 ? forceExpandWidth : forceExpandHeight;
    const auto children = LayoutChildren();
    LayoutSizes total;
    for (RectTransform* child : children) {
        LayoutSizes sizes = GetLayoutSizes(child->gameObject(), axis);
        // A child whose size is not controlled can neither shrink nor grow, so its current size
        // counts as both minimum and preferred.
        if (!control)
            sizes.min = sizes.preferred = Along(child->Size(), axis);
        if (expand)
            sizes.flexible = std::max(sizes.flexible, 1.0f);
        if (main) {
            total.min += sizes.min;
            total.preferred += sizes.preferred;
            total.flexible += sizes.flexible;
        } else {
            total.min = std::max(total.min, sizes.min);
            total.preferred = std::max(total.preferred, sizes.preferred);
            total.flexible = std::max(total.flexible, sizes.flexible);
        }
    }
    // The count is unsigned, so without this check an empty group would wrap around to a huge
    // number of gaps. Three children of 20 with spacing 5 and padding 10 on both sides give 90.
    if (main && children.size() > 1) {
        total.min += spacing * static_cast<float>(children.size() - 1);
        total.preferred += spacing * static_cast<float>(children.size() - 1);
    }
    const float edges = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    total.min += edges;
    total.preferred += edges;
    return total;
}

void LayoutGroup::Arrange(int axis)
{
    const RectTransform& self = RectOf(gameObject());
    const bool main = (axis == 1) == vertical;
    const bool control = axis == 0 ? controlChildWidth : controlChildHeight;
    const bool expand = axis == 0 ? forceExpandWidth : forceExpandHeight;
    const float start = axis == 0 ? padding.left : padding.top;
    const float inner = Along(self.Size(), axis) - (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
    const float align = AlignmentFraction(childAlignment, axis);
    const auto children = LayoutChildren();

    if (!main) {
        for (RectTransform* child : children) {
            LayoutSizes sizes = GetLayoutSizes(child->gameObject(), axis);
            if (expand)
                sizes.flexible = std::max(sizes.flexible, 1.0f);
            // With inner 100, minimum 20 and preferred 60, a child gets 60, or 100 if flexible;
            // with inner 10 it gets 20 and overflows. The inner max keeps the upper bound from
            // falling below the lower one, which std::clamp requires.
            const float size = control ? std::clamp(inner, sizes.min, sizes.flexible > 0 ? std::max(inner, sizes.min) : sizes.preferred)
                                       : Along(child->Size(), axis);
            PlaceAlongAxis(*child, axis, start + (inner - size) * align, size);
        }
        return;
    }

    // Sizes includes the padding but inner does not, so it is taken off again before the two are
    // compared. Spacing stays in both totals.
    const LayoutSizes total = Sizes(axis);
    const float edges = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    const float totalMin = total.min - edges;
    const float totalPreferred = total.preferred - edges;
    float minToPreferred = 0;
    // Two children of minimum 20 and preferred 60 with spacing 10 total 50 and 130. An inner size
    // of 90 gives 0.5, so each becomes 40. Equal totals would divide by zero.
    if (totalPreferred > totalMin)
        minToPreferred = std::clamp((inner - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    float flexibleShare = 0;
    // Continuing that example with flexible 1 each, an inner size of 190 leaves 60 to share: 30
    // each, making both 90.
    if (inner > totalPreferred && total.flexible > 0)
        flexibleShare = (inner - totalPreferred) / total.flexible;

    float used = 0;
    // All sizes are settled before any child is placed, because the aligned start depends on their
    // sum.
    std::vector<float> sizes;
    for (RectTransform* child : children) {
        LayoutSizes s = GetLayoutSizes(child->gameObject(), axis);
        if (expand)
            s.flexible = std::max(s.flexible, 1.0f);
        float size = Along(child->Size(), axis);
        if (control)
            size = s.min + (s.preferred - s.min) * minToPreferred + s.flexible * flexibleShare;
        sizes.push_back(size);
        used += size;
    }
    if (children.size() > 1)
        used += spacing * static_cast<float>(children.size() - 1);
    float position = start;
    // Children that overflow start at the padding whatever the alignment, so the excess runs off
    // the far end.
    if (used < inner)
        position += (inner - used) * align;
    for (std::size_t i = 0; i < children.size(); ++i) {
        PlaceAlongAxis(*children[i], axis, position, sizes[i]);
        position += sizes[i] + spacing;
    }
}

void LayoutGroup::Track(Component& controller, bool enabled)
{
    auto& tracked = Tracked();
    // Dropping dead handles and any earlier entry first keeps a controller from being listed
    // twice.
    tracked.erase(std::remove_if(tracked.begin(), tracked.end(),
                                 [&](const Handle<Component>& h) { return !h || h.Get() == &controller; }),
                  tracked.end());
    if (enabled)
        tracked.emplace_back(&controller);
}

void LayoutGroup::OnEnable() { Track(*this, true); }
void LayoutGroup::OnDisable() { Track(*this, false); }

void LayoutGroup::RebuildNow(GameObject& root)
{
    // Controllers above root are not run, so root keeps the place its own parent gave it.
    std::vector<Component*> controllers;
    CollectControllers(root, controllers);
    RunPasses(controllers);
}

void LayoutGroup::RebuildAll()
{
    // The enabled controllers in hierarchy order (parents before their children), as a walk would meet them.
    std::vector<std::pair<std::vector<std::size_t>, Component*>> ordered;
    for (const auto& handle : Tracked())
        if (Component* controller = handle.Get(); controller && controller->IsActiveAndEnabled())
            ordered.emplace_back(TreePosition(controller->gameObject()), controller);
    // Paths compare index by index and a prefix sorts first: {2}, {2, 0}, {2, 1}, {3}. Controllers
    // on the same object have equal paths and keep their order in the tracked list.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Component*> controllers;
    for (auto& entry : ordered)
        controllers.push_back(entry.second);
    RunPasses(controllers);
}

} // namespace Engine
