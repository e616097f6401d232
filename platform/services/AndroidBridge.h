#pragma once
// The game's reach into Android classes, as the engine's bridge offers it: objects made by class name,
// static fields and methods of classes, instance methods called by name with string or object
// arguments. There is no Java here: the desktop stand-in records every call in order, knows the few
// constants the game asks for, and when an activity is asked to start a chooser of a plain-text
// intent, copies that text to the clipboard (when a window is up) and logs that it did.
//
//   Engine::AndroidJavaObject intent("android.content.Intent");
//   intent.Call("setAction", {Engine::AndroidJavaClass("android.content.Intent").GetStatic("ACTION_SEND")});

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class AndroidJavaObject;

// One call through the bridge: "new", "getStatic", "callStatic" or "call", on a class name or an object
// ("android.content.Intent#1"), with the arguments as text (objects by their description).
struct AndroidCall {
    std::string kind;
    std::string target;
    std::string member;
    std::vector<std::string> arguments;

    bool operator==(const AndroidCall&) const = default;
};

class AndroidJavaObject {
public:
    // A new object of the class, made by its constructor without arguments.
    explicit AndroidJavaObject(std::string className);

    const std::string& ClassName() const;
    // "className#n", n counting the objects made through the bridge in this process.
    std::string Describe() const;

    using Argument = std::variant<std::string, AndroidJavaObject>;
    // Calls the instance method; nothing comes back across the bridge.
    void Call(std::string_view method, std::vector<Argument> arguments = {});

    // What the desktop stand-in remembers of an intent: its action, type and string extras.
    std::string StringField(std::string_view name) const;
    const AndroidJavaObject* ObjectField(std::string_view name) const;

private:
    friend class AndroidJavaClass;
    struct State;
    AndroidJavaObject(std::string className, bool recordConstruction);
    std::shared_ptr<State> state;
};

class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className);

    // A static string constant of the class (Intent.ACTION_SEND ...); "" for one the stand-in does not know.
    std::string GetStatic(std::string_view field) const;
    // A static object field (UnityPlayer.currentActivity).
    AndroidJavaObject GetStaticObject(std::string_view field) const;
    AndroidJavaObject CallStatic(std::string_view method, std::vector<AndroidJavaObject::Argument> arguments) const;

private:
    std::string className;
};

class AndroidBridge {
public:
    AndroidBridge() = delete;

    // Every call since the process started or since ClearCalls, in order.
    static const std::vector<AndroidCall>& Calls();
    static void ClearCalls();
    // The text of the last share sheet opened, "" while none was.
    static const std::string& LastSharedText();
    // Whether the last share, with no share sheet on the desktop, put its text on the clipboard.
    static bool LastShareCopied();
};

} // namespace Engine
