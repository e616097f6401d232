#pragma once
// The content codings the records server answers with when a client accepts them. The settings are
// the libraries' defaults, so an answer is the same bytes for the same text.

#include <string>
#include <string_view>

namespace HttpEncoding {

std::string Gzip(std::string_view text);
std::string Brotli(std::string_view text);

} // namespace HttpEncoding
