/*
 * Puts together the first scene: a canvas with a backdrop, a splash image and the policy dialog
 * hook, then a boot controller that is handed the splash and the service templates. Each service
 * has a function that keeps its template in a local static, so every call returns the same one,
 * and the lambda inside fills the root object it is given. Register passes Build to the scene
 * manager as the builder for this scene. The canvas and splash have to exist before the controller
 * is configured, because it keeps a pointer to the image.
 */
#include "app/scenes/LoadingScene.h"

#include "ads/Module/AdManager.h"
#include "analytics/FirebaseAnalyticsScript.h"
#include "analytics/GoogleAnalytics.h"
#include "services/AudioController.h"
#include "services/LoadingController.h"
#include "services/VibrationController.h"
#include "app/scenes/Palette.h"
#include "app/scenes/SceneSetup.h"
#include "app/scenes/SettingsDialogs.h"
#include "app/scenes/UiBuilder.h"
#include "hub/ActionController.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/SpriteAssets.h"
#include "platform/analytics/AnalyticsTracker.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

using namespace Engine;

namespace {

using Palette::Background;
using Palette::Gold;

// Stands in for the splash picture while none is shipped: a plain emblem in the game's gold. The boot
// writes the splash colour as white with a changing alpha, so the pixels give the emblem its colour.
SpriteRef SplashStandIn()
{
    // Made on the first call and shared afterwards, so the texture is created only once.
    static const SpriteRef standIn = [] {
        // Adding 0.5 before the cast rounds to the nearest byte: a red of 0.96 gives 244.8 + 0.5 =
        // 245.3, so 245. Inputs must stay within 0 to 1 to fit the byte.
        const auto channel = [](float value) { return static_cast<std::uint8_t>(value * 255 + 0.5f); };
        // One opaque pixel is enough for a flat emblem; its alpha of 255 leaves the fade to the
        // image's own colour.
        auto texture = Texture::FromPixels("splash", 1, 1, {channel(Gold.r), channel(Gold.g), channel(Gold.b), 255});
        return Sprite::Make("splash", std::move(texture));
    }();
    return standIn;
}

// Builds the policy dialog when the boot asks for it, just before the boot opens it by name. A start
// whose terms are accepted never shows it, and its texts, the run's first translation, would read the
// whole localization table in that start's first frame.
class PolicyDialogOnDemand : public Component {
public:
    void Awake() override
    {
        // The dialog is built under the object holding this component, which Build makes the
        // canvas.
        opening = ActionController::OpenPolicyDialog.Subscribe([this] { SettingsDialogs::BuildPolicyDialog(gameObject()); });
    }

private:
    // Kept as a member because the handler captures this: the subscription must not outlast the
    // component.
    Engine::ScopedConnection opening;
};

} // namespace

namespace LoadingScene {

TemplateRef AudioTemplate()
{
    // The mixer is created inside the lambda, so each run of it has its own mixer and groups
    // rather than sharing them through the static.
    static const auto made = MakeTemplate("AudioController", [](GameObject& root) {
        // Effects play into "Sounds", whose volume the sounds setting moves; the music has a group of its own.
        const AudioMixerRef mixer = AudioMixer::Create("MainMixer");
        const AudioMixerGroupRef sounds = mixer->AddGroup("Sounds");
        const AudioMixerGroupRef music = mixer->AddGroup("Music");
        mixer->ExposeVolume(AudioController::SoundsVolume, sounds);
        // Makes a child object with one source that plays a file from sounds/ through the given
        // group. It holds root by reference, so it may be used only while this lambda runs.
        const auto source = [&root](const char* name, const char* file, const AudioMixerGroupRef& group) {
            AudioSource* made = GameObject::Create(name, root.transform())->AddComponent<AudioSource>();
            made->SetClip(AudioClip::FromAsset(std::string("sounds/") + file));
            made->SetOutputAudioMixerGroup(group);
            return made;
        };
        AudioSource* click = source("Click", "click.wav", sounds);
        AudioSource* start = source("GameStart", "game_start.wav", sounds);
        AudioSource* writing = source("Writing", "writing.wav", sounds);
        AudioSource* gameOver = source("GameOver", "game_over.wav", sounds);
        AudioSource* cardSwipe = source("CardSwipe", "card_swipe.wav", sounds);
        AudioSource* loop = source("Music", "music.ogg", music);
        // Only the music loops and has its volume lowered here; the five effects keep the source's
        // defaults.
        loop->SetLoop(true);
        loop->SetVolume(0.6f);
        SceneSetup::Configure(*root.AddComponent<AudioController>(), {.mainMixer = mixer,
                                                                      .click = click,
                                                                      .start = start,
                                                                      .chatWriting = writing,
                                                                      .gameOver = gameOver,
                                                                      .cardSwipe = cardSwipe,
                                                                      .music = loop});
    });
    return made;
}

TemplateRef VibrationTemplate()
{
    static const auto made =
        MakeTemplate("VibrationController", [](GameObject& root) { root.AddComponent<VibrationController>(); });
    return made;
}

TemplateRef AdSchedulerTemplate()
{
    static const auto made = MakeTemplate("AdManager", [](GameObject& root) { root.AddComponent<Ads::Module::AdManager>(); });
    return made;
}

TemplateRef EventAnalyticsTemplate()
{
    static const auto made = MakeTemplate("FirebaseAnalytics", [](GameObject& root) { root.AddComponent<FirebaseAnalyticsScript>(); });
    return made;
}

TemplateRef TrackerAnalyticsTemplate()
{
    // The tracker is added first because the GoogleAnalytics component beside it is given its
    // pointer.
    static const auto made = MakeTemplate("GoogleAnalytics", [](GameObject& root) {
        auto* tracker = root.AddComponent<AnalyticsTracker>();
        SceneSetup::Configure(*root.AddComponent<GoogleAnalytics>(), tracker);
    });
    return made;
}

// The vector is new on each call, but its entries refer to the same five templates.
std::vector<TemplateRef> ServiceTemplates()
{
    return {AudioTemplate(), VibrationTemplate(), AdSchedulerTemplate(), EventAnalyticsTemplate(), TrackerAnalyticsTemplate()};
}

void Build()
{
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->SetMatchMode(Canvas::ScreenMatchMode::Expand);
    // No sprite is given, so the backdrop is plain colour. It is created before the splash, which
    // is therefore drawn over it.
    UiBuilder::AddImage(UiBuilder::Stretch(*canvas, "Background").gameObject(), nullptr, Background).SetRaycastTarget(false);

    const SpriteRef shipped = SpriteAssets::Load("sprites/splash");
    RectTransform& splashRect = shipped ? UiBuilder::Stretch(*canvas, "Splash") : UiBuilder::Rect(*canvas, "Splash", {420, 420});
    // Starts fully transparent, so nothing shows until the boot raises the alpha.
    Image& splash = UiBuilder::AddImage(splashRect.gameObject(), nullptr, Color(1, 1, 1, 0));
    splash.SetSprite(shipped ? shipped : SplashStandIn());
    splash.SetPreserveAspect(true);
    splash.SetRaycastTarget(false);
    canvas->AddComponent<PolicyDialogOnDemand>();

    auto* controller = GameObject::Create("LoadingController")->AddComponent<LoadingController>();
    SceneSetup::Configure(*controller, {.splashImage = &splash, .serviceTemplates = ServiceTemplates()});
}

void Register() { SceneManager::Register(Name, [] { Build(); }); }

} // namespace LoadingScene
