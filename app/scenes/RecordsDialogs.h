#pragma once
// The name entry and the records table of the game scene, with the records row and the emoji picture
// templates. Build them under the scene's canvas after the dialogs that open them, so they are drawn
// (and take the pointer) above those.

#include "platform/scenes/Template.h"

namespace Engine {
class GameObject;
}

namespace RecordsDialogs {

// Both dialogs, unless the canvas already holds a records dialog.
void BuildRecordsDialogs(Engine::GameObject& canvas);

// One row of the table (a RecordsTableRow reading the shipped emoji table) and one emoji picture
// (a raw image of the emoji atlas), as the records dialog makes them.
Engine::TemplateRef RowTemplate();
Engine::TemplateRef EmojiImageTemplate();

} // namespace RecordsDialogs
