#pragma once
// The one rule by which every Quorvane program names the environment variable that overrides a setting,
// so the game and the records server read the same variables: "QUORVANE_" and the setting's name in
// upper snake case (SignatureSalt -> QUORVANE_SIGNATURE_SALT).

#include <string>
#include <string_view>

namespace Base {

// A word starts at a capital after a lower-case letter or a digit, or at the last capital of an acronym:
// "UrlOpener" -> QUORVANE_URL_OPENER, "HTTPRoot" -> QUORVANE_HTTP_ROOT, "Sha1Salt" -> QUORVANE_SHA1_SALT.
std::string EnvironmentName(std::string_view settingName);

} // namespace Base
