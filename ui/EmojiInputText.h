#pragma once
// Shows a text field's emoji the way the records table does: the field's label gets the value with
// every emoji of the emoji table replaced by an em quad (U+2001), and a picture cut from the emoji
// atlas stands over each em quad, letter-sized, on the baseline. Only the shown text changes; the
// field's value stays what the player typed. The pictures are kept over their em quads every frame,
// so they follow typing, backspace, paste and the caret.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/scenes/Template.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/RecordsTableRow.h"

struct SceneSetup;

class EmojiInputText : public Engine::Component {
public:
    // The label's text for a field value; remembers where its em quads are.
    std::string ShownText(const std::string& value);
    // The emoji pictures now shown, in the order of their em quads.
    std::vector<Engine::GameObject*> ShownPictures() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;

    // Puts a picture over every em quad of the label's text and hides the pictures left over.
    void placePictures();

    Engine::Handle<Engine::InputField> m_InputField;
    Engine::Handle<Engine::Text> m_Label;
    // Gives the emoji table when the field first shows, so a game that never opens it never reads it.
    std::function<std::shared_ptr<const std::string>()> m_TextAsset;
    Engine::TemplateRef m_RawImageToClone;

    // The table the records rows share.
    std::shared_ptr<const RecordsTableRow::EmojiRectMap> emojiRects;
    std::vector<RecordsTableRow::PosStringTuple> placeholders;
    // Made as needed and kept, shown or hidden, for the next text.
    std::vector<Engine::Handle<Engine::GameObject>> pictures;
};
