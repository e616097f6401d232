#pragma once
// Turns a Panel description into rows of widgets under a content area: a tool screen builds the
// description with callbacks into its own data and hands it over with three templates (a button with
// a text label among its children, a text label, an input field).
//
//   debugPanel->Init(panel, buttonTemplate, textTemplate, inputFieldTemplate);
//   ...
//   debugPanel->Clear();   // before showing a panel again
//
// Each row object exists from Init on and gets its widgets one frame later. The panel keeps copies of
// the row descriptions, so the description may go once Init returns; the callbacks are called for as
// long as their buttons exist, so what they capture must live as long as the panel.

#include <functional>
#include <string>
#include <vector>

#include "core/UI/DebugPanel/Panel.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/scenes/Template.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

struct SceneSetup;

namespace Engine {
class Button;
class InputField;
} // namespace Engine

namespace CORE::UI::DebugPanel {

class DebugPanel : public Engine::Component {
public:
    // Sets the title and adds the panel's rows after any rows already there.
    void Init(const Panel& panel, Engine::TemplateRef button, Engine::TemplateRef text, Engine::TemplateRef inputField);
    // Destroys every generated row and spacer (at the end of the frame).
    void Clear();

private:
    friend struct ::SceneSetup;

    Engine::GameObject& createRow(int index);
    void createSpacer();
    void createButtonsRow(const ButtonsRow& row);
    template <class T> void createEditValueRow(const EditValueRow<T>& row);
    void createEditStringValueRow(const EditStringValueRow& row);
    void createChooseValueRow(const ChooseValueRow& row);
    // Runs `fill` on the next frame with the row's object, unless the row is gone by then.
    template <class Fill> void fillLater(Engine::GameObject& row, Fill fill);
    static void prepareRow(Engine::GameObject& row);

    Engine::Text* createText(const std::string& name, Engine::Transform& parent);
    Engine::InputField* createInputField(const std::string& value, Engine::Transform& parent);
    Engine::Button* createButton(const std::string& name, std::function<void()> action, Engine::Transform& parent);
    // A copy of the template, made under the panel and then moved to the end of `parent`.
    Engine::GameObject* copyTemplate(const Engine::TemplateRef& source, Engine::Transform& parent);

    Engine::Handle<Engine::Text> m_Title;
    Engine::Handle<Engine::RectTransform> m_Content;

    Engine::TemplateRef button;
    Engine::TemplateRef text;
    Engine::TemplateRef inputField;
};

} // namespace CORE::UI::DebugPanel
