/*
 * Tracks dialogs in two handle lists, one filled by Awake and one holding the open dialogs in
 * opening order. OpenDialog and CloseDialog update the open list first and then run the virtual
 * animation hook, which by default just shows or hides the object. The forms that take a name
 * search the first list, and CloseAllDialogs drains the second from its front.
 */
#include "core/UI/Dialog.h"

#include <algorithm>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/ProcessState.h"

namespace CORE::UI {
namespace {

// Takes out at most one entry; an unlisted dialog is no error, as when OnDestroy runs for one that
// was never opened.
void RemoveFirst(std::vector<Engine::Handle<Dialog>>& list, const Dialog* dialog)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.Get() == dialog; });
    if (it != list.end())
        list.erase(it);
}

std::vector<Dialog*> Live(const std::vector<Engine::Handle<Dialog>>& list)
{
    std::vector<Dialog*> live;
    for (const auto& entry : list)
        if (Dialog* dialog = entry.Get())
            live.push_back(dialog);
    return live;
}

} // namespace

std::vector<Engine::Handle<Dialog>>& Dialog::dialogs()
{
    static std::vector<Engine::Handle<Dialog>> list;
    static const Engine::ProcessState::Registration registration{"Dialog registry", [] { list.clear(); }};
    return list;
}

std::vector<Engine::Handle<Dialog>>& Dialog::activeDialogs()
{
    static std::vector<Engine::Handle<Dialog>> list;
    static const Engine::ProcessState::Registration registration{"Dialog open list", [] { list.clear(); }};
    return list;
}

std::vector<Dialog*> Dialog::Dialogs() { return Live(dialogs()); }

std::vector<Dialog*> Dialog::ActiveDialogs() { return Live(activeDialogs()); }

void Dialog::Awake()
{
    // Starts hidden; a dialog can be opened by name only once this has run.
    gameObject().SetActive(false);
    dialogs().emplace_back(this);
}

void Dialog::OnDestroy()
{
    RemoveFirst(activeDialogs(), this);
    RemoveFirst(dialogs(), this);
}

void Dialog::OpenDialog()
{
    isOpened = true;
    activeDialogs().emplace_back(this);
    openDialogAnimation();
}

void Dialog::CloseDialog()
{
    RemoveFirst(activeDialogs(), this);
    isOpened = false;
    closeDialogAnimation();
}

// Finishes a close whose animation hook left the object visible.
void Dialog::DialogClosed() { gameObject().SetActive(false); }

void Dialog::openDialogAnimation() { gameObject().SetActive(true); }

void Dialog::closeDialogAnimation() { gameObject().SetActive(false); }

// Only the first match in Awake order opens; an unknown name does nothing.
void Dialog::OpenDialog(const std::string& name)
{
    // A copy: an opening dialog may create or destroy others.
    for (const auto& entry : std::vector<Engine::Handle<Dialog>>(dialogs()))
        if (Dialog* dialog = entry.Get(); dialog && dialog->m_DialogName == name) {
            dialog->OpenDialog();
            return;
        }
}

void Dialog::CloseDialog(const std::string& name)
{
    for (const auto& entry : std::vector<Engine::Handle<Dialog>>(dialogs()))
        if (Dialog* dialog = entry.Get(); dialog && dialog->m_DialogName == name) {
            dialog->CloseDialog();
            return;
        }
}

void Dialog::CloseAllDialogs()
{
    auto& active = activeDialogs();
    while (!active.empty()) {
        // Size alone does not tell whether the entry left: with only A open, before is 1, and if
        // closing A opens B the size is 1 again. The front is then B, not A, so B stays listed and
        // the next pass closes it.
        const std::size_t before = active.size();
        const Engine::Handle<Dialog> first = active.front();
        if (Dialog* dialog = first.Get())
            dialog->CloseDialog();
        // A dialog whose CloseDialog override skipped the base (or one already gone) would keep this
        // loop from ending; its entry is taken out here.
        if (active.size() >= before && !active.empty() && active.front() == first) {
            if (first.Get())
                Engine::Log::Warning("Dialog '" + first->m_DialogName +
                                     "': CloseDialog did not leave the open list; removed by CloseAllDialogs");
            active.erase(active.begin());
        }
    }
    active.clear();
}

} // namespace CORE::UI
