#pragma once
// Hands a plain text to the system share sheet through the Android bridge. Nothing comes back: the
// game never learns whether or where the text was shared.

#include <string>

class ShareAndroid {
public:
    ShareAndroid() = delete;

    static constexpr const char* ChooserTitle = "Share Via";
    // The engine's Java class that exposes the running activity.
    static constexpr const char* PlayerClass = "com.quorvane.engine.GamePlayer";

    static void Share(const std::string& title, const std::string& body);
    // The same with an empty subject.
    static void Share(const std::string& body);
};
