/*
 * Keeps one process-wide language tag behind a mutex and answers questions about tags in general.
 * The getter returns a copy made under the lock, so a caller's string is unaffected by a later
 * change.
 */
#include "platform/text/TextLanguage.h"

#include <mutex>

#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

struct Shared {
    std::mutex mutex;
    std::string tag;
};

Shared& State()
{
    static Shared state;
    // Registered once, with the first use of the state; the callback takes the same mutex because
    // it writes the tag.
    static const ProcessState::Registration registration{"TextLanguage", [] {
        std::lock_guard lock(state.mutex);
        state.tag.clear();
    }};
    return state;
}

std::string_view PrimarySubtag(std::string_view tag)
{
    // Without a separator end is npos and substr keeps the whole tag; "pt-BR" gives "pt".
    const auto end = tag.find_first_of("-_@");
    return tag.substr(0, end);
}

} // namespace

std::string TextLanguage::Interface()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.tag;
}

void TextLanguage::SetInterface(std::string_view tag)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.tag = std::string(tag);
}

bool TextLanguage::IsRightToLeft(std::string_view tag)
{
    const std::string_view language = PrimarySubtag(tag);
    for (std::string_view rightToLeft : {"ar", "he", "iw", "fa", "ur", "ps", "sd", "ug", "yi", "dv", "ckb"}) {
        if (language == rightToLeft)
            return true;
    }
    return false;
}

std::string TextLanguage::IcuLocale(std::string_view tag)
{
    std::string locale(tag.empty() ? std::string_view("en") : tag);
    for (char& c : locale) {
        if (c == '-')
            c = '_';
    }
    return locale;
}

} // namespace Engine
