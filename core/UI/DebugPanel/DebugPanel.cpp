/*
 * Builds a developer screen at run time from a description of rows. Init stores the templates,
 * drops rows with negative indexes, then walks the used indexes in ascending order and creates an
 * empty object for each row, which settles the order on screen. The widgets follow through
 * fillLater, whose callbacks copy the stored templates into the row. Buttons that step a value run
 * the caller's callback and then read the getter again for the label.
 */
#include "core/UI/DebugPanel/DebugPanel.h"

#include <algorithm>
#include <set>

#include "core/Extensions/MonoBeheviourExtensions.h"
#include "core/Extensions/TransformExtensions.h"
#include "core/NumberText.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Engine;

namespace CORE::UI::DebugPanel {

namespace {

constexpr float SpacerHeight = 50;
constexpr float RowSpacing = 100;

std::string ValueText(int value) { return NumberText::FormatInt(value); }
std::string ValueText(float value) { return NumberText::FormatFloat(value); }

// An empty getter gives a value-initialised result, 0 for a number and an empty string for text,
// so a row without one still gets its widgets.
template <class Getter> auto Read(const Getter& getter)
{
    using Value = decltype(getter());
    return getter ? getter() : Value{};
}

// Calls `step` and shows what the getter gives afterwards: the value shown is always re-read.
template <class Step, class Show> std::function<void()> StepAndShow(Step step, Show show, Handle<Text> shown)
{
    // The handle is resolved after the step, so a label that is gone by then is skipped while the
    // step still takes effect.
    return [step = std::move(step), show = std::move(show), shown] {
        step();
        if (Text* label = shown.Get())
            label->SetText(show());
    };
}

// Rows whose index the generator never reaches (it counts up from 0) are left out, with a line saying so.
template <class Row> void Reachable(const std::vector<Row>& rows, std::vector<const Row*>& kept, const char* kind)
{
    // Keeps pointers into the caller's vectors, which are used only while Init runs. List order is
    // preserved, so rows of one kind that share an index appear in the order they were added.
    for (const Row& row : rows) {
        if (row.Index >= 0)
            kept.push_back(&row);
        else
            Log::Warning("DebugPanel: a " + std::string(kind) + " row with the index " + std::to_string(row.Index) +
                         " is not shown; indexes start at 0");
    }
}

} // namespace

void DebugPanel::Init(const Panel& panel, TemplateRef buttonTemplate, TemplateRef textTemplate,
                      TemplateRef inputFieldTemplate)
{
    // Held as members because the widgets are made after Init returns. Rows still waiting to be
    // filled use the templates of the latest Init.
    button = std::move(buttonTemplate);
    text = std::move(textTemplate);
    inputField = std::move(inputFieldTemplate);
    if (Text* title = m_Title.Get())
        title->SetText(panel.Name);

    RectTransform* content = m_Content.Get();
    if (!content) {
        Log::Warning("DebugPanel: panel " + panel.Name + " has no content area; no rows are made");
        return;
    }
    auto* layout = content->gameObject().GetComponent<VerticalLayoutGroup>();
    // An existing layout group is reused, so a second Init on the same content area does not add
    // another.
    if (!layout)
        layout = content->gameObject().AddComponent<VerticalLayoutGroup>();
    layout->SetControlChildSize(true, true);

    std::vector<const ButtonsRow*> buttonsRows;
    std::vector<const EditValueRow<int>*> intRows;
    std::vector<const EditValueRow<float>*> floatRows;
    std::vector<const EditStringValueRow*> stringRows;
    std::vector<const ChooseValueRow*> chooseRows;
    Reachable(panel.ButtonsRows, buttonsRows, "buttons");
    Reachable(panel.EditIntValueRows, intRows, "int");
    Reachable(panel.EditFloatValueRows, floatRows, "float");
    Reachable(panel.EditStringValueRows, stringRows, "text");
    Reachable(panel.ChooseValueRows, chooseRows, "choice");

    // Counting up from 0 until every row is made, as the description reads, visits exactly the row
    // indexes and the spacer indexes up to the last row index; walking those alone needs no count.
    std::set<int> rowIndexes;
    const auto collect = [&rowIndexes](const auto& rows) {
        for (const auto* row : rows)
            rowIndexes.insert(row->Index);
    };
    collect(buttonsRows);
    collect(intRows);
    collect(floatRows);
    collect(stringRows);
    collect(chooseRows);
    if (rowIndexes.empty())
        return;
    const int lastIndex = *rowIndexes.rbegin();
    const std::set<int> spacers(panel.Delimiters.begin(), panel.Delimiters.end());
    // With rows at 0 and 3 and delimiters 1, 3 and 5, the loop visits 0, 1 and 3: a spacer stands
    // alone at 1, another follows the row at 3, and 5 is dropped because it lies past the last
    // row. Being sets, both lists collapse duplicates, so a delimiter given twice makes one
    // spacer.
    std::set<int> visited = rowIndexes;
    for (int index : spacers)
        if (index >= 0 && index <= lastIndex)
            visited.insert(index);

    // Kinds that share an index come out in a fixed order: buttons, int, float, text, choice, then
    // the spacer. Each list is scanned in full, so the description need not be sorted.
    for (int index : visited) {
        for (const auto* row : buttonsRows)
            if (row->Index == index)
                createButtonsRow(*row);
        for (const auto* row : intRows)
            if (row->Index == index)
                createEditValueRow(*row);
        for (const auto* row : floatRows)
            if (row->Index == index)
                createEditValueRow(*row);
        for (const auto* row : stringRows)
            if (row->Index == index)
                createEditStringValueRow(*row);
        for (const auto* row : chooseRows)
            if (row->Index == index)
                createChooseValueRow(*row);
        if (spacers.contains(index))
            createSpacer();
    }
}

void DebugPanel::Clear()
{
    if (RectTransform* content = m_Content.Get())
        Extensions::TransformExtensions::ClearChilds(*content);
}

// Needs a live content area, as the handle is dereferenced without a test; Init returns early when
// there is none.
GameObject& DebugPanel::createRow(int index)
{
    GameObject* row = GameObject::Create("Row" + std::to_string(index), *m_Content.Get());
    RectOf(*row);
    return *row;
}

// The column controls its children's heights, so the gap is also given as a layout minimum and not
// only as the rect's own size.
void DebugPanel::createSpacer()
{
    GameObject* spacer = GameObject::Create("Delimiter", *m_Content.Get());
    RectOf(*spacer).SetSizeDelta({0, SpacerHeight});
    spacer->AddComponent<LayoutElement>()->SetMinHeight(SpacerHeight);
}

template <class Fill> void DebugPanel::fillLater(GameObject& row, Fill fill)
{
    const Handle<GameObject> target(&row);
    Extensions::MonoBeheviourExtensions::Invoke(*this, [target, fill = std::move(fill)] {
        // Clear destroys rows at the end of the frame, so the handle may still resolve for a row
        // already on its way out; the second test keeps such a row from being filled.
        if (GameObject* object = target.Get(); object && !object->IsPendingDestroy()) {
            prepareRow(*object);
            fill(object->transform());
        }
    });
}

// Must run before the fill callback adds widgets. The layout sets their widths but leaves their
// heights alone, and their order of creation becomes their order from left to right.
void DebugPanel::prepareRow(GameObject& row)
{
    row.transform().SetLocalScale({1, 1, 1});
    auto* layout = row.AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(RowSpacing);
    layout->SetControlChildSize(true, false);
}

void DebugPanel::createButtonsRow(const ButtonsRow& row)
{
    // The row is captured by value, because the parameter refers into the caller's panel
    // description, which may be gone when the fill runs.
    fillLater(createRow(row.Index), [this, row](Transform& parent) {
        for (const PanelButton& panelButton : row.Buttons)
            createButton(panelButton.Name, panelButton.Action, parent);
    });
}

// If the getter gives 3 and the adder adds 1 for true, "+" calls the adder, reads 4 and shows it.
// An adder that refuses the step at a limit leaves 3 on the label, with no special case here.
template <class T> void DebugPanel::createEditValueRow(const EditValueRow<T>& row)
{
    fillLater(createRow(row.Index), [this, row](Transform& parent) {
        createText(row.Name, parent);
        const auto show = [getter = row.Getter] { return ValueText(Read(getter)); };
        const Handle<Text> value(createText(show(), parent));
        // With an empty adder both buttons still appear, and a click merely refreshes the label.
        const auto add = [adder = row.Adder](bool up) {
            if (adder)
                adder(up);
        };
        createButton("+", StepAndShow([add] { add(true); }, show, value), parent);
        createButton("-", StepAndShow([add] { add(false); }, show, value), parent);
    });
}

void DebugPanel::createEditStringValueRow(const EditStringValueRow& row)
{
    fillLater(createRow(row.Index), [this, row](Transform& parent) {
        createText(row.Name, parent);
        // The getter is read once, when the row is filled. Saving does not read it again, so text
        // that the setter rejects or changes stays in the field as typed.
        const Handle<InputField> field(createInputField(Read(row.Getter), parent));
        createButton(
            "Save",
            [setter = row.Setter, field] {
                if (setter && field)
                    setter(field->GetText());
            },
            parent);
    });
}

// The chooser receives a step of -1 or 1, not a position; the label then shows whatever choice the
// getter reports.
void DebugPanel::createChooseValueRow(const ChooseValueRow& row)
{
    fillLater(createRow(row.Index), [this, row](Transform& parent) {
        createText(row.Name, parent);
        const auto show = [getter = row.Getter] { return Read(getter); };
        const Handle<Text> value(createText(show(), parent));
        const auto choose = [chooser = row.Chooser](int step) {
            if (chooser)
                chooser(step);
        };
        createButton("<", StepAndShow([choose] { choose(-1); }, show, value), parent);
        createButton(">", StepAndShow([choose] { choose(1); }, show, value), parent);
    });
}

// An empty template gives null, which the create methods pass on as a missing widget. The false in
// SetParent keeps the copy's local placement instead of its world position.
GameObject* DebugPanel::copyTemplate(const TemplateRef& source, Transform& parent)
{
    if (!source)
        return nullptr;
    GameObject* copy = source->Instantiate(&transform());
    copy->transform().SetParent(&parent, false);
    return copy;
}

// The search includes inactive children. The result is null when the template or its label is
// missing; value rows wrap it in a handle that is tested before each update.
Text* DebugPanel::createText(const std::string& name, Transform& parent)
{
    GameObject* copy = copyTemplate(text, parent);
    Text* label = copy ? copy->GetComponentInChildren<Text>(true) : nullptr;
    if (label)
        label->SetText(name);
    return label;
}

InputField* DebugPanel::createInputField(const std::string& value, Transform& parent)
{
    GameObject* copy = copyTemplate(inputField, parent);
    InputField* field = copy ? copy->GetComponentInChildren<InputField>(true) : nullptr;
    if (field)
        field->SetText(value);
    return field;
}

Button* DebugPanel::createButton(const std::string& name, std::function<void()> action, Transform& parent)
{
    GameObject* copy = copyTemplate(button, parent);
    if (!copy)
        return nullptr;
    if (Text* caption = copy->GetComponentInChildren<Text>(true))
        caption->SetText(name);
    // A copy without a button component still shows its caption, but its action is dropped and
    // null is returned.
    Button* made = copy->GetComponentInChildren<Button>(true);
    if (made && action)
        made->OnClick().AddListener(std::move(action));
    return made;
}

} // namespace CORE::UI::DebugPanel
