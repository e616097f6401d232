/*
 * Calls are first recorded as text and then, if they are among the few known ones, acted out on
 * maps of strings and objects held by each AndroidJavaObject. A share runs through all of it: an
 * intent collects action, type and text by Call, CallStatic wraps it in a chooser, and
 * startActivity on the chooser unpacks it and passes the text to ShowShareSheet. The record, the
 * last text, the copied flag and the object counter are process-wide statics, each with its own
 * reset in ProcessState.
 */
#include "platform/services/AndroidBridge.h"

#include "platform/services/Clipboard.h"
#include "platform/services/Log.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

constexpr std::string_view IntentClass = "android.content.Intent";
constexpr std::string_view ActionSend = "android.intent.action.SEND";
constexpr std::string_view ActionChooser = "android.intent.action.CHOOSER";
constexpr std::string_view ExtraIntent = "android.intent.extra.INTENT";
constexpr std::string_view ExtraText = "android.intent.extra.TEXT";
constexpr std::string_view ExtraTitle = "android.intent.extra.TITLE";

struct Constant {
    std::string_view className;
    std::string_view field;
    std::string_view value;
};

// The constants the game reads, with the values Android gives them.
constexpr Constant Constants[] = {
    {IntentClass, "ACTION_SEND", ActionSend},
    {IntentClass, "ACTION_CHOOSER", ActionChooser},
    {IntentClass, "EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
    {IntentClass, "EXTRA_TEXT", ExtraText},
    {IntentClass, "EXTRA_TITLE", ExtraTitle},
    {IntentClass, "EXTRA_INTENT", ExtraIntent},
};

std::vector<AndroidCall>& RecordedCalls()
{
    static std::vector<AndroidCall> calls;
    static const ProcessState::Registration registration{"AndroidBridge calls", [] { calls.clear(); }};
    return calls;
}

std::string& SharedText()
{
    static std::string text;
    static const ProcessState::Registration registration{"AndroidBridge shared text", [] { text.clear(); }};
    return text;
}

// Counts objects the bridge hands out as well as those the game makes, so the numbers are shared.
// An intent made first is #1, a chooser then created for it #2, and the next intent #3.
int NextObjectNumber()
{
    static int made = 0;
    static const ProcessState::Registration registration{"AndroidBridge object numbers", [] { made = 0; }};
    return ++made;
}

std::vector<std::string> Describe(const std::vector<AndroidJavaObject::Argument>& arguments)
{
    std::vector<std::string> texts;
    for (const auto& argument : arguments) {
        if (const auto* text = std::get_if<std::string>(&argument))
            texts.push_back(*text);
        else
            texts.push_back(std::get<AndroidJavaObject>(argument).Describe());
    }
    return texts;
}

bool& ShareCopied()
{
    static bool copied = false;
    static const ProcessState::Registration registration{"AndroidBridge share copied", [] { copied = false; }};
    return copied;
}

void ShowShareSheet(const std::string& text)
{
    // Recorded first, so LastSharedText has the text even when the clipboard does not take it.
    SharedText() = text;
    std::string error;
    const Clipboard::Result result = Clipboard::Copy(text, error);
    // Overwritten by each share: a failed copy after a good one turns it back to false.
    ShareCopied() = result == Clipboard::Result::Copied;
    switch (result) {
    case Clipboard::Result::NoWindow:
        Log::Info("AndroidBridge: no share sheet on the desktop; the shared text was recorded (no window for the clipboard)");
        return;
    case Clipboard::Result::Failed:
        Log::Warning("AndroidBridge: the shared text could not be copied to the clipboard: " + error);
        return;
    case Clipboard::Result::Copied:
        Log::Info("AndroidBridge: no share sheet on the desktop; the shared text was copied to the clipboard");
        return;
    }
}

} // namespace

// Held by shared_ptr, so copies of an object stand for the same Java object: an extra put on an
// intent after it was wrapped in a chooser is still seen through the chooser.
struct AndroidJavaObject::State {
    std::string className;
    int number = 0;
    std::map<std::string, std::string, std::less<>> strings;
    std::map<std::string, AndroidJavaObject, std::less<>> objects;
};

AndroidJavaObject::AndroidJavaObject(std::string className) : AndroidJavaObject(std::move(className), true) {}

// recordConstruction is false for objects the bridge itself returns, whose getStatic or callStatic
// entry is already in the record; they still take a number.
AndroidJavaObject::AndroidJavaObject(std::string className, bool recordConstruction)
    : state(std::make_shared<State>())
{
    state->className = std::move(className);
    state->number = NextObjectNumber();
    if (recordConstruction)
        RecordedCalls().push_back({"new", state->className, "", {}});
}

const std::string& AndroidJavaObject::ClassName() const { return state->className; }

std::string AndroidJavaObject::Describe() const { return state->className + "#" + std::to_string(state->number); }

std::string AndroidJavaObject::StringField(std::string_view name) const
{
    const auto found = state->strings.find(name);
    return found == state->strings.end() ? std::string() : found->second;
}

// The pointer leads into the shared state, so it may be used only while some copy of this object
// is alive.
const AndroidJavaObject* AndroidJavaObject::ObjectField(std::string_view name) const
{
    const auto found = state->objects.find(name);
    return found == state->objects.end() ? nullptr : &found->second;
}

void AndroidJavaObject::Call(std::string_view method, std::vector<Argument> arguments)
{
    // Recorded before it is interpreted, so unknown methods appear too. Engine:: is needed because
    // the member Describe hides the free function.
    RecordedCalls().push_back({"call", Describe(), std::string(method), Engine::Describe(arguments)});
    const auto text = [&](std::size_t index) -> const std::string* {
        return index < arguments.size() ? std::get_if<std::string>(&arguments[index]) : nullptr;
    };
    if ((method == "setAction" || method == "setType") && text(0)) {
        state->strings[method == "setAction" ? "action" : "type"] = *text(0);
    } else if (method == "putExtra" && text(0) && arguments.size() == 2) {
        // The variant has two alternatives, so what is not a string is an object and std::get
        // cannot throw. insert_or_assign is used because operator[] would need a default
        // constructor, which AndroidJavaObject lacks.
        if (const std::string* value = text(1))
            state->strings[*text(0)] = *value;
        else
            state->objects.insert_or_assign(*text(0), std::get<AndroidJavaObject>(arguments[1]));
    } else if (method == "startActivity" && arguments.size() == 1) {
        const auto* chooser = std::get_if<AndroidJavaObject>(&arguments[0]);
        const AndroidJavaObject* intent = chooser ? chooser->ObjectField(ExtraIntent) : nullptr;
        // An activity start that fails this test is only recorded. With type "text/plain" and
        // EXTRA_TEXT "Hi", "Hi" goes to ShowShareSheet; with type "image/png" nothing is shared.
        if (chooser && chooser->StringField("action") == ActionChooser && intent &&
            intent->StringField("action") == ActionSend && intent->StringField("type") == "text/plain")
            ShowShareSheet(intent->StringField(ExtraText));
    }
}

AndroidJavaClass::AndroidJavaClass(std::string className) : className(std::move(className)) {}

std::string AndroidJavaClass::GetStatic(std::string_view field) const
{
    RecordedCalls().push_back({"getStatic", className, std::string(field), {}});
    for (const Constant& constant : Constants)
        if (constant.className == className && constant.field == field)
            return std::string(constant.value);
    Log::Warning("AndroidBridge: the desktop stand-in has no static field " + className + "." + std::string(field));
    return {};
}

AndroidJavaObject AndroidJavaClass::GetStaticObject(std::string_view field) const
{
    RecordedCalls().push_back({"getStatic", className, std::string(field), {}});
    if (field == "currentActivity")
        return AndroidJavaObject("android.app.Activity", false);
    Log::Warning("AndroidBridge: the desktop stand-in has no static object " + className + "." + std::string(field));
    // A plain object is returned so that the caller can go on calling it; those calls are recorded
    // as usual.
    return AndroidJavaObject("java.lang.Object", false);
}

AndroidJavaObject AndroidJavaClass::CallStatic(std::string_view method, std::vector<AndroidJavaObject::Argument> arguments) const
{
    RecordedCalls().push_back({"callStatic", className, std::string(method), Describe(arguments)});
    if (className == IntentClass && method == "createChooser" && arguments.size() == 2) {
        AndroidJavaObject chooser(className, false);
        // Stored under the same keys that setAction and putExtra use, so startActivity treats a
        // chooser built by hand through those calls the same way.
        chooser.state->strings["action"] = std::string(ActionChooser);
        if (const auto* intent = std::get_if<AndroidJavaObject>(&arguments[0]))
            chooser.state->objects.insert_or_assign(std::string(ExtraIntent), *intent);
        if (const auto* title = std::get_if<std::string>(&arguments[1]))
            chooser.state->strings[std::string(ExtraTitle)] = *title;
        return chooser;
    }
    Log::Warning("AndroidBridge: the desktop stand-in has no static method " + className + "." + std::string(method));
    return AndroidJavaObject("java.lang.Object", false);
}

// A live view: later calls grow the vector, so iterators and element references must not be kept
// across them.
const std::vector<AndroidCall>& AndroidBridge::Calls() { return RecordedCalls(); }

void AndroidBridge::ClearCalls()
{
    // Object numbers go on counting, so descriptions recorded after this do not repeat earlier
    // ones.
    RecordedCalls().clear();
    SharedText().clear();
}

const std::string& AndroidBridge::LastSharedText() { return SharedText(); }

bool AndroidBridge::LastShareCopied() { return ShareCopied(); }

} // namespace Engine
