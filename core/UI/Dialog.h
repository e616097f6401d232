#pragma once
// The base of every window. Dialogs register themselves by name as their scene loads and start
// hidden; any code opens or closes one knowing only its name:
//
//   CORE::UI::Dialog::OpenDialog("SettingsDialog");
//   CORE::UI::Dialog::CloseAllDialogs(); // before a scene change
//
// Kinds that animate override openDialogAnimation / closeDialogAnimation; the base shows and hides at
// once. A dialog opened twice is in the open list twice and is closed twice by CloseAllDialogs.

#include <string>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/base/Object.h"

struct SceneSetup;

namespace CORE::UI {

class Dialog : public Engine::Component {
public:
    bool IsOpened() const { return isOpened; }
    const std::string& DialogName() const { return m_DialogName; }

    virtual void OpenDialog();
    virtual void CloseDialog();
    // Hides the dialog; the end of a close animation calls it.
    virtual void DialogClosed();

    // The first registered dialog of that exact name is opened / closed; no match does nothing.
    static void OpenDialog(const std::string& name);
    static void CloseDialog(const std::string& name);
    static void CloseAllDialogs();

    // Every dialog created and not yet destroyed, in creation order; and the open ones in opening order.
    static std::vector<Dialog*> Dialogs();
    static std::vector<Dialog*> ActiveDialogs();

protected:
    void Awake() override;
    virtual void openDialogAnimation();
    virtual void closeDialogAnimation();
    void OnDestroy() override;

    std::string m_DialogName;

private:
    friend struct ::SceneSetup;
    static std::vector<Engine::Handle<Dialog>>& dialogs();
    static std::vector<Engine::Handle<Dialog>>& activeDialogs();

    bool isOpened = false;
};

} // namespace CORE::UI
