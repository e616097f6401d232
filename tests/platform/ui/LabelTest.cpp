#include "platform/services/Clipboard.h"
#include "platform/text/Graphemes.h"
#include "platform/text/Utf16.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "support/UiTest.h"

using namespace Engine;

namespace {
class Labels : public TestSupport::UiTest {
protected:
    struct Field {
        RectTransform& rect;
        InputField* field;
        Text* label;
    };

    // A 600 x 100 field with an image to click and a plain label.
    Field MakeInputField()
    {
        RectTransform& rect = MakeRect("Field", {600, 100});
        rect.gameObject().AddComponent<Image>();
        auto* field = rect.gameObject().AddComponent<InputField>();
        RectTransform& textRect = MakeRect("Text", {580, 80}, {}, &rect.gameObject());
        auto* label = textRect.gameObject().AddComponent<Text>();
        label->SetRaycastTarget(false);
        field->SetTextComponent(label);
        return {rect, field, label};
    }
};
} // namespace

TEST_F(Labels, PlainLabelHasFourVerticesPerUtf16UnitIncludingBlanks)
{
    RectTransform& rect = MakeRect("Name", {600, 100});
    Text* label = rect.gameObject().AddComponent<Text>();
    label->SetFontSize(40);
    const std::string text = "A \u2001B\xF0\x9F\x98\x80"; // A, space, em quad, B, an astral emoji (2 units)
    label->SetText(text);
    const auto vertices = label->GeneratedVertices();
    ASSERT_GE(vertices.size(), 4u * 6);
    // The em quad stands after the space and before B, at the pen position between them.
    const float emQuadX = vertices[4 * 2].x;
    EXPECT_GT(emQuadX, vertices[4 * 0].x);
    EXPECT_LT(emQuadX, vertices[4 * 3].x);
    // Vertices are in screen pixels: twice the canvas scale gives twice the distance.
    const float unscaled = label->Layout().vertices[4 * 3].x - label->Layout().vertices[0].x;
    EXPECT_NEAR(vertices[4 * 3].x - vertices[0].x, unscaled * canvas->ScaleFactor(), 0.01f);
}

TEST_F(Labels, BestFitReportsTheSizeItUsed)
{
    RectTransform& rect = MakeRect("Title", {300, 60});
    Text* label = rect.gameObject().AddComponent<Text>();
    label->SetBestFit(true, 10, 80);
    label->SetText("A rather long title for a small box");
    const float used = label->FontSizeUsed();
    EXPECT_GE(used, 10);
    EXPECT_LT(used, 80);
    EXPECT_TRUE(label->Layout().fits);
    rect.SetSizeDelta({1200, 60}); // more room: a larger size fits
    EXPECT_GT(label->FontSizeUsed(), used);
}

TEST_F(Labels, RichTextCharacterColoursChangeWithoutANewLayout)
{
    RectTransform& rect = MakeRect("Writer", {800, 200});
    RichText* label = rect.gameObject().AddComponent<RichText>();
    label->SetFontSize(36);
    label->SetText("<color=#FF0000>Red</color> and <b>bold</b>\u2588");
    EXPECT_EQ(label->CharacterCount(), 13u);
    EXPECT_EQ(label->LastVisibleCharacter(), 12);
    EXPECT_EQ(label->CharacterColor(0), Color(1, 0, 0, 1));

    const auto before = label->Layout().Result().vertices;
    ASSERT_TRUE(label->SetCharacterColor(12, Color::Clear()));
    label->UpdateVertexColors();
    const Mesh& mesh = label->GetMesh();
    EXPECT_FALSE(mesh.vertices.empty());
    const auto& after = label->Layout().Result().vertices;
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].x, after[i].x);
        EXPECT_EQ(before[i].y, after[i].y);
    }
    EXPECT_EQ(after[4 * 12].color.a, 0);
    EXPECT_FALSE(label->SetCharacterColor(99, Color::White()));
}

TEST_F(Labels, LinkHitTestAtAScreenPoint)
{
    RectTransform& rect = MakeRect("Policy", {900, 200});
    RichText* label = rect.gameObject().AddComponent<RichText>();
    label->SetFontSize(40);
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetText("Read the <link=\"terms\">terms</link> now");
    const auto& layout = label->Layout();
    const int first = layout.FirstVertexOfCharacter(9); // the "t" of terms
    const auto& v = layout.Result().vertices;
    const Vector3 inside = rect.TransformPoint(Vector3(v[first].x + 2, (v[first].y + v[first + 3].y) / 2));
    const int link = label->FindIntersectingLink(inside.XY());
    ASSERT_GE(link, 0);
    EXPECT_EQ(label->LinkId(link), "terms");
    const Vector3 outside = rect.TransformPoint(Vector3(v[0].x + 2, (v[0].y + v[3].y) / 2));
    EXPECT_EQ(label->FindIntersectingLink(outside.XY()), -1);
}

TEST_F(Labels, InputFieldReportsEveryChangeAndKeepsToItsLimit)
{
    auto [rect, field, label] = MakeInputField();
    field->SetCharacterLimit(5);
    std::vector<std::string> changes;
    field->OnValueChanged().AddListener([&](const std::string& value) { changes.push_back(value); });

    EventSystem::TextInput("x"); // not focused: ignored
    EventSystem::Click(CentreOf(rect));
    EXPECT_TRUE(field->IsFocused());
    EventSystem::TextInput("ab");
    EventSystem::TextInput("\xF0\x9F\x98\x80"); // two units
    EventSystem::TextInput("cd");               // only c fits
    EventSystem::Backspace();
    EventSystem::Backspace(); // removes the whole emoji
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "ab\xF0\x9F\x98\x80", "ab\xF0\x9F\x98\x80" "c",
                                                 "ab\xF0\x9F\x98\x80", "ab"}));
    field->SetText("ab"); // unchanged: no event
    EXPECT_EQ(changes.size(), 5u);

    EventSystem::Click(CentreOf(rect) + Vector2{0, 500}); // elsewhere: focus lost
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(label->GetText(), "ab");
}

TEST_F(Labels, InputFieldEditsWholeCharactersAndShowsItsShownText)
{
    auto [rect, field, label] = MakeInputField();
    EventSystem::Click(CentreOf(rect));
    ASSERT_TRUE(field->IsFocused());

    // Each text loses exactly its last user-perceived character to one backspace.
    const struct {
        const char* text;
        const char* afterBackspace;
    } cases[] = {
        {"Rival \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "Rival "},                       // a flag: two regional indicators
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"}, // two flags
        {"ok\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "ok"},                               // a thumb with a skin tone
        {"x\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", "x"},                     // joined by a zero-width joiner
        {"Zoe\xCC\x88", "Zo"},                                                       // e and a combining diaeresis
        {"Zo\xC3\xAB", "Zo"},
        {"\xE2\x98\xBA\xEF\xB8\x8F!", "\xE2\x98\xBA\xEF\xB8\x8F"},                   // the emoji survives the letter
        {"a", ""},
        {"a\xFF", "a"},         // a malformed byte goes alone
        {"a\xF0\x9F\x98", "a"}, // as does a cut-off sequence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        field->SetText("");
        EventSystem::TextInput(c.text); // pasted in one piece
        EXPECT_EQ(field->GetText(), c.text);
        EventSystem::Backspace();
        EXPECT_EQ(field->GetText(), c.afterBackspace);
    }

    // The limit never keeps half of a flag nor a letter without its accent.
    field->SetCharacterLimit(7);
    field->SetText("");
    EventSystem::TextInput("abcd\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    EXPECT_EQ(field->GetText(), "abcd");
    field->SetCharacterLimit(5);
    field->SetText("abcde\xCC\x88");
    EXPECT_EQ(field->GetText(), "abcd");
    field->SetCharacterLimit(6);
    field->SetText("ab\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"); // fits exactly
    EXPECT_EQ(field->GetText(), "ab\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    field->SetCharacterLimit(0);

    // The label shows what the shown-text function makes of the value; the value stays as typed.
    std::vector<std::string> changes;
    field->OnValueChanged().AddListener([&](const std::string& value) { changes.push_back(value); });
    field->SetShownText([](const std::string& value) { return "<" + value + ">"; });
    field->SetText("Zo\xC3\xAB");
    EXPECT_EQ(field->GetText(), "Zo\xC3\xAB");
    EXPECT_EQ(changes, std::vector<std::string>{"Zo\xC3\xAB"});
    EXPECT_EQ(label->GetText().substr(0, 6), "<Zo\xC3\xAB>") << "the caret may follow";
    EventSystem::Click(CentreOf(rect) + Vector2{0, 500});
    EXPECT_EQ(label->GetText(), "<Zo\xC3\xAB>");
    field->SetShownText(nullptr);
    EXPECT_EQ(label->GetText(), "Zo\xC3\xAB");
}

namespace {
constexpr const char* Smile = "\xF0\x9F\x99\x82";                  // U+1F642
constexpr const char* FlagDE = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"; // two regional indicators
} // namespace

TEST_F(Labels, InputFieldCaretStepsOverWholeCharactersAndEditsWhereItStands)
{
    auto [rect, field, label] = MakeInputField();
    EventSystem::Click(CentreOf(rect));
    ASSERT_TRUE(field->IsFocused());
    const std::string name = std::string("Zo\xC3\xAB ") + Smile + FlagDE + "x"; // Zoë, a space, 🙂, 🇩🇪, x
    EventSystem::TextInput(name);
    EXPECT_EQ(field->CaretPosition(), name.size()) << "typing leaves the caret behind what was typed";

    // Right from the start stops between characters only: never inside ë, the emoji or the flag.
    EventSystem::MoveCaret(CaretMove::Home);
    std::vector<std::size_t> stops{field->CaretPosition()};
    for (int i = 0; i < 8; ++i) {
        EventSystem::MoveCaret(CaretMove::Right);
        stops.push_back(field->CaretPosition());
    }
    EXPECT_EQ(stops, (std::vector<std::size_t>{0, 1, 2, 4, 5, 9, 17, 18, 18}));
    std::vector<std::size_t> back;
    for (int i = 0; i < 8; ++i) {
        EventSystem::MoveCaret(CaretMove::Left);
        back.push_back(field->CaretPosition());
    }
    EXPECT_EQ(back, (std::vector<std::size_t>{17, 9, 5, 4, 2, 1, 0, 0}));

    // Edits at the caret, each from the whole name with the caret where the case puts it.
    const struct {
        const char* what;
        std::vector<CaretMove> moves; // from the end
        std::function<void()> edit;
        std::string text;
        std::size_t caret;
    } cases[] = {
        {"typing after Home", {CaretMove::Home}, [] { EventSystem::TextInput("A"); }, "A" + name, 1},
        {"backspace after the flag", {CaretMove::Left}, [] { EventSystem::Backspace(); },
         std::string("Zo\xC3\xAB ") + Smile + "x", 9},
        {"delete before the emoji", {CaretMove::Home, CaretMove::Right, CaretMove::Right, CaretMove::Right, CaretMove::Right},
         [] { EventSystem::Delete(); }, std::string("Zo\xC3\xAB ") + FlagDE + "x", 5},
        {"delete at the end", {}, [] { EventSystem::Delete(); }, name, name.size()},
        {"backspace at the start", {CaretMove::Home}, [] { EventSystem::Backspace(); }, name, 0},
        {"typing between emoji and flag", {CaretMove::Left, CaretMove::Left}, [] { EventSystem::TextInput("-"); },
         std::string("Zo\xC3\xAB ") + Smile + "-" + FlagDE + "x", 10},
        {"paste after Home and Right", {CaretMove::Home, CaretMove::Right},
         [] {
             Clipboard::SetPaster([] { return std::optional<std::string>("a\nb"); });
             EventSystem::Paste();
             Clipboard::SetPaster(nullptr);
         },
         "Zabo\xC3\xAB " + std::string(Smile) + FlagDE + "x", 3},
        // A regional indicator typed before a lone one joins it into a flag; the caret goes behind the flag.
        {"a regional indicator before a lone one", {CaretMove::End},
         [] {
             EventSystem::TextInput("\xF0\x9F\x87\xA9");
             EventSystem::MoveCaret(CaretMove::Left);
             EventSystem::TextInput("\xF0\x9F\x87\xAA");
         },
         name + "\xF0\x9F\x87\xAA\xF0\x9F\x87\xA9", name.size() + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field->SetText(name);
        for (CaretMove move : c.moves)
            EventSystem::MoveCaret(move);
        c.edit();
        EXPECT_EQ(field->GetText(), c.text);
        EXPECT_EQ(field->CaretPosition(), c.caret);
    }

    // At the limit, text typed in the middle is cut and the name's end is kept.
    field->SetCharacterLimit(6);
    field->SetText("abcd");
    EventSystem::MoveCaret(CaretMove::Home);
    EventSystem::TextInput(std::string("x") + Smile);
    EXPECT_EQ(field->GetText(), "xabcd") << "no room for the emoji";
    EventSystem::TextInput("yz");
    EXPECT_EQ(field->GetText(), "xyabcd");
    EXPECT_EQ(field->CaretPosition(), 2u);
    EventSystem::TextInput("z");
    EXPECT_EQ(field->GetText(), "xyabcd") << "full";

    // Without the focus the keys do nothing.
    EventSystem::Click(CentreOf(rect) + Vector2{0, 500});
    EventSystem::MoveCaret(CaretMove::End);
    EventSystem::Delete();
    EXPECT_EQ(field->GetText(), "xyabcd");
    EXPECT_EQ(field->CaretPosition(), 2u);
}

// A field 300 wide whose label slides in a viewport, with a 4-unit caret bar.
TEST_F(Labels, InputFieldScrollsToKeepTheCaretInsideItsViewport)
{
    RectTransform& rect = MakeRect("Field", {340, 80});
    rect.gameObject().AddComponent<Image>();
    auto* field = rect.gameObject().AddComponent<InputField>();
    RectTransform& viewport = MakeRect("Viewport", {300, 60}, {}, &rect.gameObject());
    GameObject* textObject = GameObject::Create("Text", viewport.transform());
    RectTransform& textRect = RectOf(*textObject);
    textRect.SetAnchors({0, 0}, {1, 1});
    textRect.SetSizeDelta({0, 0});
    auto* label = textObject->AddComponent<Text>();
    label->SetFontSize(40);
    label->SetAlignment(TextAnchor::MiddleLeft);
    RectTransform& caretRect = MakeRect("Caret", {4, 40}, {}, textObject);
    auto* caret = caretRect.gameObject().AddComponent<Image>();
    field->SetTextComponent(label);
    field->SetViewport(&viewport);
    field->SetCaret(caret);
    driver.RunFor(0.7); // a blink's dark half, were it counted from the start
    EventSystem::Click(CentreOf(rect));
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(caret->gameObject().ActiveSelf()) << "shown at once";
    driver.RunFor(0.7);
    EXPECT_FALSE(caret->gameObject().ActiveSelf()) << "it blinks";
    EventSystem::TextInput("M");
    EXPECT_TRUE(caret->gameObject().ActiveSelf()) << "typing shows it at once";
    EventSystem::Backspace();

    const auto left = [](const RectTransform& r) { return r.GetWorldCorners()[0].x; };
    const auto right = [](const RectTransform& r) { return r.GetWorldCorners()[2].x; };
    const auto expectCaretInside = [&](const std::string& when) {
        EXPECT_GE(left(caretRect), left(viewport) - 0.01f) << when;
        EXPECT_LE(right(caretRect), right(viewport) + 0.01f) << when;
    };
    // The caret stands at the pen: where the laid-out text puts the character after it.
    const auto expectCaretAtUnit = [&](std::size_t unit, const std::string& when) {
        const auto spot = label->CaretAt(unit);
        ASSERT_TRUE(spot) << when;
        EXPECT_NEAR(caretRect.LocalPosition().x - 2, spot->x, 0.01f) << when;
    };

    expectCaretInside("empty");
    EXPECT_EQ(field->ScrollOffset(), 0.0f);
    const std::string name = std::string("Maximiliana Wilhelmina ") + Smile + " of Habsburg";
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t next = Graphemes::Next(name, at);
        EventSystem::TextInput(name.substr(at, next - at));
        at = next;
        expectCaretInside("typed " + name.substr(0, at));
    }
    EXPECT_EQ(label->GetText(), name) << "one line, no wrap";
    ASSERT_GT(label->CaretAt(Utf16::FromUtf8(name).size())->x - label->CaretAt(0)->x, 300) << "longer than the field";
    EXPECT_GT(field->ScrollOffset(), 0.0f) << "the end shows while typing";
    expectCaretAtUnit(Utf16::FromUtf8(name).size(), "at the end");
    EXPECT_NEAR(right(caretRect), right(viewport), 0.5f) << "the text's end meets the field's right edge";

    EventSystem::MoveCaret(CaretMove::Home);
    EXPECT_EQ(field->ScrollOffset(), 0.0f);
    expectCaretInside("home");
    expectCaretAtUnit(0, "home");
    // Stepping right scrolls only once the caret would leave the field.
    EventSystem::MoveCaret(CaretMove::Right);
    EXPECT_EQ(field->ScrollOffset(), 0.0f);
    for (int i = 0; i < 40; ++i) {
        EventSystem::MoveCaret(CaretMove::Right);
        expectCaretInside("right " + std::to_string(i));
    }
    const float atEnd = field->ScrollOffset();
    EXPECT_GT(atEnd, 0.0f);
    // Stepping left keeps the view until the caret reaches its left edge.
    EventSystem::MoveCaret(CaretMove::Left);
    EXPECT_EQ(field->ScrollOffset(), atEnd);
    for (int i = 0; i < 40; ++i) {
        EventSystem::MoveCaret(CaretMove::Left);
        expectCaretInside("left " + std::to_string(i));
    }
    EXPECT_EQ(field->ScrollOffset(), 0.0f);

    // Deleting from the end pulls the text back in: no empty room at the right.
    EventSystem::MoveCaret(CaretMove::End);
    for (int i = 0; i < 20; ++i)
        EventSystem::Backspace();
    const auto end = label->CaretAt(Utf16::FromUtf8(label->GetText()).size());
    EXPECT_NEAR(right(caretRect), std::min(right(viewport), left(textRect) + (end->x - textRect.GetRect().XMin()) + 4), 0.5f);
    field->SetText("Bo");
    EXPECT_EQ(field->ScrollOffset(), 0.0f);
    expectCaretInside("short");
    // Behind a closing emoji (two UTF-16 units, the second without an advance of its own) the caret
    // stands after the emoji, not inside it.
    field->SetText(std::string("Bo") + Smile);
    EXPECT_GT(caretRect.LocalPosition().x - 2, label->CaretAt(2)->x + 20);

    // The caret goes with the focus.
    EventSystem::Click(CentreOf(rect) + Vector2{0, 500});
    EXPECT_FALSE(caret->gameObject().ActiveSelf());
}
