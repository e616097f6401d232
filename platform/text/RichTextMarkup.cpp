/*
 * Splits tagged text into plain UTF-16 text, style spans and links. Parser::Run walks the input
 * once: a recognised tag changes the open styles and vanishes, while anything else, a malformed
 * tag included, is appended as visible text in the style then in force. Append grows the last span
 * or starts another, so the spans cover the text in order without gaps. A Parser gathers its
 * output in a member and hands it over at the end, so it serves one run.
 */
#include "platform/text/RichTextMarkup.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/services/Log.h"
#include "platform/text/Utf16.h"

namespace Engine {
namespace {

struct NamedColor {
    std::u16string_view name;
    Color32 color;
};

constexpr std::array<NamedColor, 23> NamedColors{{
    {u"aqua", {0, 255, 255, 255}},      {u"black", {0, 0, 0, 255}},       {u"blue", {0, 0, 255, 255}},
    {u"brown", {165, 42, 42, 255}},     {u"cyan", {0, 255, 255, 255}},    {u"darkblue", {0, 0, 160, 255}},
    {u"fuchsia", {255, 0, 255, 255}},   {u"green", {0, 128, 0, 255}},     {u"grey", {128, 128, 128, 255}},
    {u"gray", {128, 128, 128, 255}},    {u"lightblue", {173, 216, 230, 255}}, {u"lime", {0, 255, 0, 255}},
    {u"magenta", {255, 0, 255, 255}},   {u"maroon", {128, 0, 0, 255}},    {u"navy", {0, 0, 128, 255}},
    {u"olive", {128, 128, 0, 255}},     {u"orange", {255, 165, 0, 255}},  {u"purple", {128, 0, 128, 255}},
    {u"red", {255, 0, 0, 255}},         {u"silver", {192, 192, 192, 255}}, {u"teal", {0, 128, 128, 255}},
    {u"white", {255, 255, 255, 255}},   {u"yellow", {255, 255, 0, 255}},
}};

// Changes A to Z alone and passes other letters through, which is enough for tag names, colour
// names and units.
std::u16string Lower(std::u16string_view text)
{
    std::u16string lower(text);
    for (auto& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return lower;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::optional<Color32> ParseColor(std::u16string_view value)
{
    if (!value.empty() && value[0] == u'#') {
        const std::u16string_view digits = value.substr(1);
        // Refusing bad digits first means HexDigit cannot return -1 in the two helpers below.
        for (char16_t c : digits) {
            if (HexDigit(c) < 0)
                return std::nullopt;
        }
        auto pair = [&](std::size_t k) { return static_cast<std::uint8_t>(HexDigit(digits[k]) * 16 + HexDigit(digits[k + 1])); };
        // One digit stands for two equal ones: 8 times 17 is 136, or 0x88, so #f80 gives 255, 136,
        // 0 and alpha 255.
        auto single = [&](std::size_t k) { return static_cast<std::uint8_t>(HexDigit(digits[k]) * 17); };
        switch (digits.size()) {
        case 3: return Color32{single(0), single(1), single(2), 255};
        case 4: return Color32{single(0), single(1), single(2), single(3)};
        case 6: return Color32{pair(0), pair(2), pair(4), 255};
        case 8: return Color32{pair(0), pair(2), pair(4), pair(6)};
        default: return std::nullopt;
        }
    }
    const std::u16string name = Lower(value);
    for (const auto& named : NamedColors) {
        if (named.name == name)
            return named.color;
    }
    return std::nullopt;
}

// A positive `pixels` is an absolute size; with 0 pixels the label's size is multiplied by
// `scale`.
struct SizeValue {
    float pixels = 0.0f;
    float scale = 1.0f;
};

// Reads digits, an optional fraction and a unit. "1.5em" adds 5 * 0.1 to 1 and gives scale 1.5,
// the same as "150%". Signs, spaces and other units are refused.
std::optional<SizeValue> ParseSize(std::u16string_view value)
{
    std::size_t k = 0;
    double number = 0.0;
    bool digits = false;
    while (k < value.size() && value[k] >= u'0' && value[k] <= u'9') {
        number = number * 10.0 + (value[k] - u'0');
        digits = true;
        ++k;
    }
    if (k < value.size() && value[k] == u'.') {
        ++k;
        double place = 0.1;
        while (k < value.size() && value[k] >= u'0' && value[k] <= u'9') {
            number += (value[k] - u'0') * place;
            place /= 10.0;
            digits = true;
            ++k;
        }
    }
    // A lone "." has no digits and fails. The limit applies to the number before its unit, so
    // 2048% passes and 2049 fails in any unit.
    if (!digits || number > 2048.0)
        return std::nullopt;
    const std::u16string unit = Lower(value.substr(k));
    if (unit.empty() || unit == u"px") {
        // Scale 0 is what makes the size zero, since 0 pixels alone would mean the label's own
        // size.
        if (number <= 0.0)
            return SizeValue{0.0f, 0.0f};
        return SizeValue{static_cast<float>(number), 1.0f};
    }
    if (unit == u"%")
        return SizeValue{0.0f, static_cast<float>(number / 100.0)};
    if (unit == u"em")
        return SizeValue{0.0f, static_cast<float>(number)};
    return std::nullopt;
}

class Parser {
public:
    RichTextMarkup Run(std::u16string_view markup);

private:
    bool ApplyTag(std::u16string_view tag);
    void Append(char16_t unit, std::size_t source);

    RichTextMarkup result;
    // Each style has its own counter or stack, so tags may overlap without nesting: closing bold
    // leaves a colour opened inside it in force.
    int boldDepth = 0;
    int italicDepth = 0;
    std::vector<Color32> colors;
    std::vector<SizeValue> sizes;
    std::vector<int> openLinks;
};

void Parser::Append(char16_t unit, std::size_t source)
{
    // Builds the full style of this unit before comparing it with the last span. The innermost
    // open tag, at the back of its stack, wins.
    RichTextSpan style;
    style.bold = boldDepth > 0;
    style.italic = italicDepth > 0;
    if (!colors.empty())
        style.color = colors.back();
    if (!sizes.empty()) {
        style.sizePixels = sizes.back().pixels;
        style.sizeScale = sizes.back().scale;
    }
    style.link = openLinks.empty() ? -1 : openLinks.back();

    const std::size_t index = result.text.size();
    auto& spans = result.spans;
    const bool same = !spans.empty() && spans.back().bold == style.bold && spans.back().italic == style.italic &&
                      spans.back().color == style.color && spans.back().sizePixels == style.sizePixels &&
                      spans.back().sizeScale == style.sizeScale && spans.back().link == style.link;
    if (same) {
        ++spans.back().length;
    } else {
        style.start = index;
        style.length = 1;
        spans.push_back(style);
    }
    result.text.push_back(unit);
    // Runs parallel to `text`: when "Hi" follows a three-unit tag at the start, its entries are 3
    // and 4.
    result.sourceIndex.push_back(source);
}

// Returns false for anything that is not a tag, and does so before changing any state, because Run
// then shows the text as written.
bool Parser::ApplyTag(std::u16string_view tag)
{
    const bool closing = !tag.empty() && tag[0] == u'/';
    if (closing)
        tag.remove_prefix(1);
    const std::size_t equals = tag.find(u'=');
    const std::u16string name = Lower(tag.substr(0, equals));
    std::optional<std::u16string_view> value;
    if (equals != std::u16string_view::npos) {
        std::u16string_view raw = tag.substr(equals + 1);
        // Strips one pair of matching quotes. An opening quote without its partner at the end
        // turns the whole tag into plain text.
        if (raw.size() >= 2 && (raw.front() == u'"' || raw.front() == u'\'') && raw.back() == raw.front())
            raw = raw.substr(1, raw.size() - 2);
        else if (!raw.empty() && (raw.front() == u'"' || raw.front() == u'\''))
            return false;
        value = raw;
    }

    if (closing) {
        if (value)
            return false;
        // A closing tag with nothing open is still consumed and not shown. The depth stops at 0,
        // so a stray one cannot cancel a later opening tag.
        if (name == u"b") {
            boldDepth = std::max(0, boldDepth - 1);
        } else if (name == u"i") {
            italicDepth = std::max(0, italicDepth - 1);
        } else if (name == u"color") {
            if (!colors.empty())
                colors.pop_back();
        } else if (name == u"size") {
            if (!sizes.empty())
                sizes.pop_back();
        } else if (name == u"link") {
            if (!openLinks.empty()) {
                // openLinks holds indexes, not pointers, as `links` may reallocate while a link is
                // open.
                auto& link = result.links[static_cast<std::size_t>(openLinks.back())];
                link.length = result.text.size() - link.start;
                openLinks.pop_back();
            }
        } else {
            return false;
        }
        return true;
    }

    if (name == u"b" || name == u"i") {
        if (value)
            return false;
        ++(name == u"b" ? boldDepth : italicDepth);
        return true;
    }
    if (name == u"color") {
        const auto color = value ? ParseColor(*value) : std::nullopt;
        if (!color)
            return false;
        colors.push_back(*color);
        return true;
    }
    if (name == u"size") {
        const auto size = value ? ParseSize(*value) : std::nullopt;
        if (!size)
            return false;
        sizes.push_back(*size);
        return true;
    }
    if (name == u"link") {
        RichTextLink link;
        // A link without a value is accepted with an empty identifier. Its length is filled in
        // when it closes or at the end of Run.
        link.id = value ? Utf16::ToUtf8(*value) : std::string();
        link.start = result.text.size();
        result.links.push_back(std::move(link));
        openLinks.push_back(static_cast<int>(result.links.size()) - 1);
        return true;
    }
    return false;
}

RichTextMarkup Parser::Run(std::u16string_view markup)
{
    result.text.reserve(markup.size());
    result.sourceIndex.reserve(markup.size());
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == u'<') {
            // Looks for the closing bracket but gives up at another opening one, so in "a < b"
            // followed by a real tag the first bracket is shown and the tag still works.
            std::size_t close = i + 1;
            while (close < markup.size() && markup[close] != u'>' && markup[close] != u'<')
                ++close;
            if (close < markup.size() && markup[close] == u'>' && ApplyTag(markup.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        Append(markup[i], i);
        ++i;
    }
    // Links left open run to the end of the text.
    for (int open : openLinks) {
        auto& link = result.links[static_cast<std::size_t>(open)];
        link.length = result.text.size() - link.start;
    }
    // Moved explicitly, since returning a member by name would copy it.
    return std::move(result);
}

} // namespace

RichTextMarkup RichTextMarkup::Parse(std::u16string_view markup)
{
    Parser parser;
    return parser.Run(markup);
}

RichTextMarkup RichTextMarkup::Parse(std::string_view markup)
{
    bool malformed = false;
    const std::u16string units = Utf16::FromUtf8(markup, &malformed);
    if (malformed)
        Log::Warning("RichText: text is not valid UTF-8; malformed bytes are shown as U+FFFD");
    return Parse(std::u16string_view(units));
}

// The spans cover the whole text, so an index inside it finds its span; a span outside any link
// carries -1.
int RichTextMarkup::LinkAt(std::size_t index) const
{
    if (index >= text.size())
        return -1;
    for (const auto& span : spans) {
        if (index >= span.start && index < span.start + span.length)
            return span.link;
    }
    return -1;
}

} // namespace Engine
