#pragma once
// The chronicle, opened from the start dialog: three pages over one scrolling list. Reigns lists the
// reigns kept, newest first, each with its ruler, days, ending and notable decisions, then the totals
// of the older ones; Endings lists every ending, the found ones with their picture and text, the rest
// as silhouettes; Achievements lists every achievement with its progress. Each opening shows the
// reigns, read from the store then.

#include <string>
#include <vector>

#include "core/UI/PopUpDialog.h"
#include "platform/objects/GameObject.h"
#include "platform/base/Object.h"
#include "platform/scenes/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"

class ChronicleEntry;
struct SceneSetup;

class ChronicleDialog : public CORE::UI::PopUpDialog {
public:
    static constexpr const char* Name = "ChronicleDialog";
    enum class Page { Reigns = 0, Endings = 1, Achievements = 2 };

    void OpenDialog() override;
    void ShowPage(Page page);
    // Bound to the page buttons and to Enter: the page after the one shown, round.
    void ShowReigns() { ShowPage(Page::Reigns); }
    void ShowEndings() { ShowPage(Page::Endings); }
    void ShowAchievements() { ShowPage(Page::Achievements); }
    void NextPage();

    Page Shown() const { return shown; }
    // The entries of the page shown, in list order.
    std::vector<ChronicleEntry*> Entries() const;
    std::string Summary() const;

private:
    friend struct SceneSetup;
    ChronicleEntry* AddEntry();
    void FillReigns();
    void FillEndings();
    void FillAchievements();

    Engine::Handle<Engine::RichText> m_Summary;
    Engine::Handle<Engine::ScrollRect> m_ScrollRect;
    Engine::Handle<Engine::GameObject> m_Content;
    Engine::TemplateRef m_Entry;
    std::vector<Engine::Handle<Engine::Button>> m_PageButtons;
    Engine::Color m_Highlight{1, 0.8f, 0.2f, 1};
    Engine::Color m_Plain{1, 1, 1, 1};

    Page shown = Page::Reigns;
    std::vector<Engine::Handle<ChronicleEntry>> entries;
};
