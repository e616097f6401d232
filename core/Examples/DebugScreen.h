#pragma once
// The framework's example developer screen: two debug panels over the example's own values. The
// first shows each row kind once (an int kept within 1 to 10, a float stepped by 0.1 within 0.1 to
// 10, a text, a comma-separated list of ints, a choice among 1, 2 and 3 that does not wrap, and two
// buttons); the second holds the example's settings and a reset that shows both panels anew.
//
// The scene gives it the two panels and the three widget templates; it fills the panels on its
// first frame.

#include <string>
#include <vector>

#include "core/UI/DebugPanel/DebugPanel.h"
#include "core/UI/DebugPanel/Panel.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/scenes/Template.h"

struct SceneSetup;

namespace CORE::Examples {

class DebugScreen : public Engine::Component {
public:
    // The two descriptions; their callbacks work on this screen's values.
    UI::DebugPanel::Panel Panel1();
    UI::DebugPanel::Panel Panel2();
    // Clears both panels and fills them again from the descriptions.
    void Show();
    // Puts every value back to its starting value and shows the panels again.
    void ResetValues();

    int IntValue() const { return intValue; }
    float FloatValue() const { return floatValue; }
    const std::string& StringValue() const { return stringValue; }
    const std::vector<int>& IntList() const { return intList; }
    // "1", "2" or "3".
    std::string ChosenValue() const;
    // "EN", "RU", "DE", "ES", "PT_BR" or "FR"; the choice wraps at both ends.
    std::string Language() const;
    int Volume() const { return volume; }
    const std::string& PlayerName() const { return playerName; }

    static constexpr int MinInt = 1;
    static constexpr int MaxInt = 10;
    static constexpr float FloatStep = 0.1f;
    static constexpr float MinFloat = 0.1f;
    static constexpr float MaxFloat = 10.0f;

protected:
    void Start() override;

private:
    friend struct ::SceneSetup;

    void StepInt(bool up);
    void StepFloat(bool up);
    std::string IntListText() const;
    // Takes "1, 2,3" as {1, 2, 3} and an empty text as an empty list; anything else is refused with a
    // log line and the list stays as it was.
    void SetIntList(const std::string& text);
    void Choose(int step);
    void ChooseLanguage(int step);
    void LogValues() const;

    Engine::Handle<UI::DebugPanel::DebugPanel> m_FirstPanel;
    Engine::Handle<UI::DebugPanel::DebugPanel> m_SecondPanel;
    Engine::TemplateRef m_Button;
    Engine::TemplateRef m_Text;
    Engine::TemplateRef m_InputField;

    int intValue = 5;
    float floatValue = 1.0f;
    std::string stringValue = "Hello";
    std::vector<int> intList{1, 2, 3};
    int choice = 0;
    int language = 0;
    int volume = 50;
    std::string playerName = "Player";
};

} // namespace CORE::Examples
