#pragma once
// A button: when it is interactable (its own flag, and every group fade above it) a click runs its
// listeners in the order they were added. The target graphic is tinted while pressed or disabled.

#include <functional>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/PointerEvents.h"

namespace Engine {

class Graphic;

// Listeners of a control's event, called in the order they were added.
template <class... Args> class ListenerList {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }
    std::size_t ListenerCount() const { return listeners.size(); }
    void Invoke(Args... args) const
    {
        const auto snapshot = listeners; // a listener may change the list
        for (const auto& listener : snapshot)
            listener(args...);
    }

private:
    std::vector<Listener> listeners;
};

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    ListenerList<>& OnClick() { return onClick; }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Interactable, active and enabled, and under no group fade that forbids interaction.
    bool IsInteractable() const;
    void SetTargetGraphic(Graphic* graphic);
    Graphic* TargetGraphic() const;
    bool IsPressed() const { return pressed; }

    // Runs the listeners as a click would, when interactable.
    void Press();

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void UpdateTint();

    ListenerList<> onClick;
    bool interactable = true;
    bool pressed = false;
    Handle<Graphic> targetGraphic;
};

} // namespace Engine
