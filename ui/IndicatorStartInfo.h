#pragma once
// One indicator line of the start dialog: the indicator's grey icon fades in from transparent black,
// then its upper-cased name is typed beside it. The dialog presents the lines one after another.

#include "game/IndicatorSettings.h"
#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Image.h"

class TypeWriter;
struct SceneSetup;

class IndicatorStartInfo : public Engine::Component {
public:
    // Presents the line; ends once the name has been typed. Once the player has asked for the whole
    // text (TypeWriter::Complete on the name), the icon shows at once.
    Engine::Routine Enable();
    // The player asks for the line whole: its name is shown complete, its icon without the fade.
    void Complete();
    // Empties the line: icon transparent, name cleared.
    void Clear();

protected:
    void Start() override;

private:
    friend struct SceneSetup;

    IndicatorSettingsRef m_IndicatorSettings;
    Engine::Handle<Engine::Image> m_Icon;
    Engine::Handle<TypeWriter> m_WriterName;
};
