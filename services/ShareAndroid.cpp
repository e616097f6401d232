/*
 * Builds an Android send intent step by step through Java calls, wraps it in a chooser and starts
 * that from the running activity.
 */
#include "services/ShareAndroid.h"

#include "platform/services/AndroidBridge.h"

void ShareAndroid::Share(const std::string& title, const std::string& body)
{
    const Engine::AndroidJavaClass intentClass("android.content.Intent");
    Engine::AndroidJavaObject intent("android.content.Intent");
    intent.Call("setAction", {intentClass.GetStatic("ACTION_SEND")});
    intent.Call("setType", {std::string("text/plain")});
    // Subject and body travel as separate extras; the receiving app decides what it uses, and many
    // ignore the subject.
    intent.Call("putExtra", {intentClass.GetStatic("EXTRA_SUBJECT"), title});
    intent.Call("putExtra", {intentClass.GetStatic("EXTRA_TEXT"), body});
    Engine::AndroidJavaObject chooser = intentClass.CallStatic("createChooser", {intent, std::string(ChooserTitle)});
    Engine::AndroidJavaObject activity = Engine::AndroidJavaClass(PlayerClass).GetStaticObject("currentActivity");
    activity.Call("startActivity", {chooser});
}

void ShareAndroid::Share(const std::string& body) { Share("", body); }
