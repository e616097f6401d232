/*
 * Paints the game's pictures from shapes, gradients and font glyphs and writes them as PNG files
 * below a given folder. The small painters return finished rasters and share one palette, and
 * Body() gives the card, buttons, panel, rows and app icon their shadowed base. WriteAll() opens
 * the fonts first, lists the pictures as file names with functions that paint them, then paints
 * and writes them in turn. WriteIcons() needs no font, since the app icon's crown is a polygon.
 * Both throw at the first failure and otherwise return the files with their sizes.
 */
#include "tools/GameArt.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "tools/ArtFont.h"
#include "tools/ArtRaster.h"
#include "tools/ArtShapes.h"
#include "tools/CastPortraits.h"
#include "tools/EndingArt.h"
#include "data/Ending.h"
#include "tools/PngFile.h"

namespace {

using S = ArtShapes;

// The palette: a night-blue court with gold trim, parchment cards and a crimson second button.
const ArtColor Navy = ArtColor::Hex(0x26306a);
const ArtColor NavyLight = ArtColor::Hex(0x3c4c94);
const ArtColor NavyDeep = ArtColor::Hex(0x161b3a);
const ArtColor Gold = ArtColor::Hex(0xe2b44a);
const ArtColor GoldLight = ArtColor::Hex(0xffe28a);
const ArtColor GoldDark = ArtColor::Hex(0x9c6c18);
const ArtColor Parchment = ArtColor::Hex(0xfbf4e2);
const ArtColor ParchmentDark = ArtColor::Hex(0xecdab2);
const ArtColor Crimson = ArtColor::Hex(0xb8343a);
const ArtColor CrimsonDark = ArtColor::Hex(0x7c1c26);
// Black at 0.35 opacity, so whatever lies under a shadow still shows through.
const ArtColor Shadow = ArtColor::Hex(0x000000, 0.35f);

// Owns both fonts for one run of WriteAll(); the painting functions there only borrow them.
struct Fonts {
    std::unique_ptr<ArtFont> emoji;
    std::unique_ptr<ArtFont> title;
};

ArtRaster EmojiIcon(ArtFont& font, char32_t codePoint, int size)
{
    const auto glyph = font.Emoji(codePoint);
    if (!glyph)
        throw std::runtime_error(font.File().string() + " has no colour emoji U+" + std::to_string(codePoint));
    ArtRaster icon(size, size);
    // Kept in proportion and a little inside the square, so icons of different shapes line up.
    const float fit = size * 0.94f / std::max(glyph->Width(), glyph->Height());
    // For size 128 the longer side becomes 128 * 0.94 = 120.3, which leaves about 3.8 pixels at
    // each end.
    const float w = glyph->Width() * fit;
    const float h = glyph->Height() * fit;
    icon.Draw(*glyph, (size - w) / 2, (size - h) / 2, w, h);
    return icon;
}

// A rounded body with a soft shadow below it, inside a picture `margin` larger on every side.
void Body(ArtRaster& picture, float margin, float radius, const ArtRaster::Paint& paint)
{
    const float cx = picture.Width() / 2.0f;
    const float cy = picture.Height() / 2.0f;
    const float hw = picture.Width() / 2.0f - margin;
    const float hh = picture.Height() / 2.0f - margin;
    // The shadow goes first so that the body covers all but its lower edge and soft border. Its
    // drop and softness grow with the margin: for the card's 24 they are 8.4 and 21.6.
    picture.Fill(S::Moved(S::RoundedRect(cx, cy, hw, hh, radius), 0, margin * 0.35f), S::Solid(Shadow), margin * 0.9f);
    picture.Fill(S::RoundedRect(cx, cy, hw, hh, radius), paint);
}

ArtRaster Card()
{
    ArtRaster card(900, 1100);
    const float margin = 24;
    Body(card, margin, 48, S::VerticalGradient(margin, Parchment, 1100 - margin, ParchmentDark));
    // The centre and the 450 and 550 below are half the picture's sides, written out; they have to
    // follow if the card's size changes.
    const float cx = 450, cy = 550;
    // The inner frames lie 22 and 34 inside the body's edge, and their corner radii shrink from 48
    // to 30 and 20 so the corners look nested.
    card.Stroke(S::RoundedRect(cx, cy, 450 - margin - 22, 550 - margin - 22, 30), 5, S::Solid(Gold.WithAlpha(0.85f)));
    card.Stroke(S::RoundedRect(cx, cy, 450 - margin - 34, 550 - margin - 34, 20), 2, S::Solid(Gold.WithAlpha(0.5f)));
    card.Stroke(S::RoundedRect(cx, cy, 450 - margin, 550 - margin, 48), 3, S::Solid(GoldDark.WithAlpha(0.7f)));
    return card;
}

ArtRaster Button(ArtColor light, ArtColor dark)
{
    ArtRaster button(640, 170);
    const float margin = 14;
    // Both buttons share this shape and differ only in colours. The gradient spans the body alone,
    // from 14 to 156, so neither end colour is lost in the margin.
    Body(button, margin, 56, S::VerticalGradient(margin, light, 170 - margin, dark));
    // A gloss band on the upper half.
    button.Fill(S::RoundedRect(320, 58, 320 - margin - 14, 30, 30),
                S::VerticalGradient(28, ArtColor::Hex(0xffffff, 0.28f), 88, ArtColor::Hex(0xffffff, 0.0f)));
    // Drawn after the gloss, which would otherwise lighten the gold line.
    button.Stroke(S::RoundedRect(320, 85, 320 - margin - 2, 85 - margin - 2, 54), 4, S::Solid(Gold));
    return button;
}

ArtRaster Star()
{
    ArtRaster star(64, 64);
    // One outline serves the shadow, the fill and the stroke, so the three stay aligned when the
    // star's shape is changed.
    const auto shape = S::Star(32, 34, 30, 13, 5, 3);
    star.Fill(S::Moved(shape, 0, 2), S::Solid(ArtColor::Hex(0x000000, 0.25f)), 3);
    star.Fill(shape, S::VerticalGradient(4, GoldLight, 60, ArtColor::Hex(0xe09a1c)));
    star.Stroke(shape, 2.5f, S::Solid(GoldDark));
    return star;
}

ArtRaster Panel()
{
    ArtRaster panel(960, 1280);
    const float margin = 28;
    Body(panel, margin, 56, S::VerticalGradient(margin, ArtColor::Hex(0x2c376c), 1280 - margin, NavyDeep));
    // The strong line is set in by 3, half its width of 6; the faint one lies 22 inside the body's
    // edge.
    panel.Stroke(S::RoundedRect(480, 640, 480 - margin - 3, 640 - margin - 3, 54), 6, S::Solid(Gold));
    panel.Stroke(S::RoundedRect(480, 640, 480 - margin - 22, 640 - margin - 22, 38), 2, S::Solid(Gold.WithAlpha(0.45f)));
    return panel;
}

ArtRaster Row(ArtColor top, ArtColor bottom, ArtColor edge)
{
    ArtRaster row(900, 120);
    // A margin of 8 in a height of 120 puts the body between 8 and 112, the range of the gradient.
    Body(row, 8, 28, S::VerticalGradient(8, top, 112, bottom));
    row.Stroke(S::RoundedRect(450, 60, 450 - 9, 60 - 9, 27), 2, S::Solid(edge));
    return row;
}

ArtRaster Field()
{
    ArtRaster field(800, 130);
    // Filled directly rather than through Body(), so the field casts no shadow. Half sides of 392
    // and 57 leave 8 pixels free all round.
    field.Fill(S::RoundedRect(400, 65, 392, 57, 28), S::VerticalGradient(8, ArtColor::Hex(0xeef0f8), 122, ArtColor::Hex(0xffffff)));
    field.Stroke(S::RoundedRect(400, 65, 390, 55, 27), 4, S::Solid(NavyLight));
    return field;
}

ArtRaster Pause()
{
    ArtRaster pause(112, 112);
    pause.Fill(S::Moved(S::Circle(56, 56, 50), 0, 3), S::Solid(Shadow), 5);
    pause.Fill(S::Circle(56, 56, 50), S::VerticalGradient(6, NavyLight, 106, Navy));
    pause.Stroke(S::Circle(56, 56, 48), 4, S::Solid(Gold));
    // RoundedRect takes half sides, so each bar is 14 by 44. Centres at 44 and 68 lie 12 either
    // side of the middle, with a gap of 10 between the bars.
    pause.Fill(S::RoundedRect(44, 56, 7, 22, 3), S::Solid(GoldLight));
    pause.Fill(S::RoundedRect(68, 56, 7, 22, 3), S::Solid(GoldLight));
    return pause;
}

ArtRaster IndicatorFill()
{
    // Laid over the icon: the part of the indicator that is empty.
    ArtRaster fill(128, 128);
    // Covers the full 128 square, the size at which WriteAll() paints the icons, and at 0.62
    // opacity lets the icon show through.
    fill.Fill(S::RoundedRect(64, 64, 64, 64, 18), S::Solid(ArtColor::Hex(0x0c1026, 0.62f)));
    return fill;
}

ArtRaster Splash(Fonts& fonts)
{
    ArtRaster splash(1080, 1920);
    // The shape gives a negative distance everywhere, which counts as inside, so the gradient
    // covers the whole picture.
    splash.Fill([](float, float) { return -1.0f; }, S::VerticalGradient(0, ArtColor::Hex(0x10142e), 1920, ArtColor::Hex(0x2e1f4c)));
    // A halo behind the crown.
    splash.Fill(S::Circle(540, 780, 360), S::RadialGradient(540, 780, 360, Gold.WithAlpha(0.35f), Gold.WithAlpha(0.0f)));
    const auto crown = fonts.emoji->Emoji(0x1F451);
    if (!crown)
        throw std::runtime_error("the emoji font has no crown");
    // The width is fixed and the height follows from the glyph's proportions; the crown is centred
    // on the same point as the halo, 540 by 780.
    const float w = 440, h = 440 * crown->Height() / static_cast<float>(crown->Width());
    splash.Draw(*crown, 540 - w / 2, 780 - h / 2, w, h);

    const auto title = fonts.title->Text("QUORVANE", 150, 12);
    // Centred from the measured width, so another font or title still sits in the middle; one
    // wider than 1080 would start left of the picture.
    const int x = (1080 - title.width) / 2;
    const int y = 1130;
    // A dark glow first, for contrast, then the gold letters.
    std::vector<float> glow(title.coverage.size());
    // A weakened copy of the letters' mask; drawn 4 to the right and 6 down, it shows as a shadow
    // once the gold letters cover it.
    for (std::size_t i = 0; i < glow.size(); ++i)
        glow[i] = title.coverage[i] * 0.6f;
    splash.FillMask(glow, title.width, title.height, x + 4, y + 6, S::Solid(ArtColor::Hex(0x000000, 0.8f)));
    splash.FillMask(title.coverage, title.width, title.height, x, y,
                    S::VerticalGradient(static_cast<float>(y), GoldLight, static_cast<float>(y + title.height), Gold));
    // An ornament line under the title with a diamond in the middle.
    const float lineY = static_cast<float>(y + title.height + 40);
    splash.Fill(S::RoundedRect(540, lineY, 300, 2.5f, 2.5f), S::Solid(Gold.WithAlpha(0.9f)));
    splash.Fill(S::Polygon({{540, lineY - 16}, {556, lineY}, {540, lineY + 16}, {524, lineY}}), S::Solid(GoldLight));
    return splash;
}

// A gold crown on the night-blue court, drawn in a 512 square and scaled: shapes, not a bitmap, so it
// is as crisp at 512 pixels as at 16.
ArtRaster AppIcon(int size)
{
    ArtRaster icon(size, size);
    const float k = size / 512.0f;
    // Converts a length or position in the 512 square to the icon's pixels: at size 128, at(256)
    // is 64.
    const auto at = [k](float v) { return v * k; };
    // Line widths and soft edges are held at 1 pixel or more. At size 16 a width of 10 would
    // shrink to 0.31 and all but vanish.
    const float soft = std::max(1.0f, at(2));
    Body(icon, at(22), at(96), S::VerticalGradient(at(22), NavyLight, at(490), NavyDeep));
    icon.Stroke(S::RoundedRect(at(256), at(256), at(214), at(214), at(78)), std::max(1.0f, at(10)), S::Solid(Gold));
    icon.Fill(S::Circle(at(256), at(262), at(200)),
              S::RadialGradient(at(256), at(262), at(200), Gold.WithAlpha(0.4f), Gold.WithAlpha(0.0f)));

    // Seven corners, from the lower left over three points and the two dips between them to the
    // lower right. The polygon closes along the base at 352.
    std::vector<std::pair<float, float>> outline;
    for (const auto& [x, y] : {std::pair{132.0f, 352.0f}, {108.0f, 178.0f}, {194.0f, 262.0f}, {256.0f, 140.0f},
                              {318.0f, 262.0f}, {404.0f, 178.0f}, {380.0f, 352.0f}})
        outline.emplace_back(at(x), at(y));
    const auto crown = S::Polygon(std::move(outline));
    icon.Fill(S::Moved(crown, 0, at(10)), S::Solid(Shadow), std::max(1.0f, at(14)));
    icon.Fill(crown, S::VerticalGradient(at(140), GoldLight, at(352), Gold), soft);
    icon.Stroke(crown, std::max(1.0f, at(5)), S::Solid(GoldDark));
    // Balls on the crown's three points. The coordinates repeat those in the outline above, so the
    // two lists have to be changed together.
    for (const auto& [x, y] : {std::pair{108.0f, 178.0f}, {256.0f, 140.0f}, {404.0f, 178.0f}}) {
        icon.Fill(S::Circle(at(x), at(y), at(22)), S::Solid(GoldLight), soft);
        icon.Stroke(S::Circle(at(x), at(y), at(22)), std::max(1.0f, at(4)), S::Solid(GoldDark));
    }
    // The band reaches from 344 to 404 and is painted after the crown, hiding its base line at
    // 352.
    const auto band = S::RoundedRect(at(256), at(374), at(142), at(30), at(12));
    icon.Fill(band, S::VerticalGradient(at(344), Gold, at(404), GoldDark), soft);
    icon.Stroke(band, std::max(1.0f, at(4)), S::Solid(GoldDark));
    // Jewels only where there are pixels enough to show them.
    if (size >= 32) {
        icon.Fill(S::Circle(at(256), at(374), at(16)), S::Solid(Crimson), soft);
        for (const float x : {186.0f, 326.0f})
            icon.Fill(S::Circle(at(x), at(374), at(11)), S::Solid(NavyLight), soft);
    }
    return icon;
}

} // namespace

std::vector<GameArt::Written> GameArt::WriteIcons(const std::filesystem::path& folder)
{
    std::vector<Written> written;
    for (const int size : IconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        // The layout of an icon theme, with one folder per size, such as
        // 128x128/apps/quorvane.png. The returned names are relative to the given folder.
        const auto file = std::filesystem::path(name) / "apps" / "quorvane.png";
        std::filesystem::create_directories(folder / file.parent_path());
        std::string error;
        // Icons written before a failure stay on disk.
        if (!PngFile::Write(folder / file, AppIcon(size), error))
            throw std::runtime_error(file.string() + ": " + error);
        written.push_back({file.string(), size, size});
    }
    return written;
}

std::vector<GameArt::Written> GameArt::WriteAll(const std::filesystem::path& folder)
{
    Fonts fonts;
    std::string error;
    fonts.emoji = ArtFont::Open("Noto Color Emoji", error);
    // Opening may succeed with a substitute font, so the crown is looked up as a test. In that
    // case error is empty and the message says so itself. This happens before anything is written.
    if (!fonts.emoji || !fonts.emoji->Emoji(0x1F451))
        throw std::runtime_error("the colour emoji font (Debian's fonts-noto-color-emoji) is needed: " +
                                 (error.empty() ? "the matched font has no colour emoji" : error));
    fonts.title = ArtFont::Open("DejaVu Serif:bold", error);
    if (!fonts.title)
        throw std::runtime_error("a bold serif font (Debian's fonts-dejavu-core) is needed: " + error);

    // Holds the way to paint a picture instead of its pixels, so the loop at the end keeps just
    // one raster at a time.
    struct Picture {
        std::string file;
        std::function<ArtRaster()> paint;
    };
    std::vector<Picture> pictures;
    // The indicators in the game's order; the same emoji stand for them in every language.
    const std::pair<const char*, char32_t> icons[] = {
        {"finance", 0x1F4B0}, {"authority", 0x1F451}, {"crime", 0x1F5E1}, {"military", 0x1F6E1}, {"science", 0x1F52C}};
    // Gives each indicator a coloured and a gray icon of equal size and position. The code points
    // match the signs LookOf() in EndingArt.cpp puts on the medallions; change them together.
    for (const auto& [name, codePoint] : icons) {
        // A plain copy, because capturing a structured binding in a lambda is not allowed before
        // C++20.
        const char32_t cp = codePoint;
        ArtFont* emoji = fonts.emoji.get();
        pictures.push_back({std::string("icon_") + name + ".png", [emoji, cp] { return EmojiIcon(*emoji, cp, 128); }});
        pictures.push_back(
            {std::string("icon_") + name + "_gray.png", [emoji, cp] { return EmojiIcon(*emoji, cp, 128).Grayed(); }});
    }
    pictures.push_back({"card.png", Card});
    pictures.push_back({"button.png", [] { return Button(NavyLight, Navy); }});
    pictures.push_back({"button_secondary.png", [] { return Button(Crimson, CrimsonDark); }});
    pictures.push_back({"star.png", Star});
    pictures.push_back({"panel.png", Panel});
    pictures.push_back({"row.png", [] { return Row(ArtColor::Hex(0x323e78), ArtColor::Hex(0x28316a), NavyLight); }});
    pictures.push_back({"row_mine.png", [] { return Row(ArtColor::Hex(0x6a5320), ArtColor::Hex(0x54401a), Gold); }});
    pictures.push_back({"field.png", Field});
    pictures.push_back({"pause.png", Pause});
    pictures.push_back({"indicator_fill.png", IndicatorFill});
    // Borrows the local fonts, which works because the functions are called before WriteAll()
    // returns.
    pictures.push_back({"splash.png", [&fonts] { return Splash(fonts); }});
    for (const CastPortraits::Look& look : CastPortraits::Cast()) {
        ArtFont* emoji = fonts.emoji.get();
        // Keeps a reference to the look beyond this loop, which holds as Cast() returns a
        // reference to a static list, not a copy.
        pictures.push_back({"portrait_" + look.id + ".png", [emoji, &look] { return CastPortraits::Paint(look, *emoji); }});
    }
    for (const Ending& ending : Ending::All()) {
        ArtFont* emoji = fonts.emoji.get();
        // Likewise keeps a reference, so Ending::All() has to hand out a list that is still there
        // when the pictures are painted.
        pictures.push_back({"endings/" + ending.id + ".png", [emoji, &ending] { return EndingArt::Paint(*emoji, ending); }});
    }

    // Makes the given folder along with its subfolder, and has to come before the writing below.
    std::filesystem::create_directories(folder / "endings");
    std::vector<Written> written;
    for (const auto& picture : pictures) {
        // Painting happens only here, so a missing emoji shows up at its own picture, after the
        // earlier files have been written.
        const ArtRaster raster = picture.paint();
        if (!PngFile::Write(folder / picture.file, raster, error))
            throw std::runtime_error(picture.file + ": " + error);
        written.push_back({picture.file, raster.Width(), raster.Height()});
    }
    return written;
}
