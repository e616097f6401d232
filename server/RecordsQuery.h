#pragma once
// The request target of a records request as the server reads it: its query keys, decoded, and the
// form of the target that may be written to the access log.

#include <map>
#include <string>
#include <string_view>

namespace RecordsQuery {

// The query keys of a request target, decoded as HTML forms encode them: "+" is a space and %xx a
// byte. A key may occur more than once; a pair without "=" is a key with an empty value.
std::multimap<std::string, std::string> Decode(std::string_view target);

// %xx as a byte and %uxxxx as the UTF-8 of that code point, with "+" as a space when asked; a "%"
// not followed by hexadecimal digits stays as it is.
std::string DecodeText(std::string_view text, bool plusAsSpace);

// The target as it may be logged: every "hash" pair shown as "hash=-", anything
// unprintable as %XX, and cut short past LoggedLength, so a log line can neither carry the signature
// nor be forged or flooded by a client.
inline constexpr std::size_t LoggedLength = 512;
std::string Loggable(std::string_view target);

} // namespace RecordsQuery
