/*
 * Turns the canvas hierarchy into a flat list of triangle runs and paints the part of the screen
 * where that list differs from the last one. Draw drives it: it collects into the current frame,
 * makes sure of the kept picture, works out the damage against the previous frame, paints, copies
 * the picture to the output and swaps the two frames. Runs refer to the frame's shared vertex and
 * index arrays by offset, so a run is meaningful only together with its own frame. The wholeFrame
 * flag overrides the comparison whenever the kept picture cannot be relied on.
 */
#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/SoftwareTriangles.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/base/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"

namespace Engine {
namespace {

// Clamps before scaling, so tints above 1 saturate instead of wrapping; 0.5 gives 127.5, which
// rounds to 128.
Uint8 ToByte(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

bool IsEmpty(const SDL_Rect& rect) { return rect.w <= 0 || rect.h <= 0; }

// Rectangles that do not overlap give an all-zero one, which IsEmpty recognises.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b)
{
    SDL_Rect result{};
    if (!SDL_IntersectRect(&a, &b, &result))
        return SDL_Rect{};
    return result;
}

// An empty side adds nothing, so a union begun from {} does not stretch to the top-left corner.
// Two 5 by 5 squares at (10, 10) and (20, 10) give (10, 10, 15, 5).
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    SDL_Rect result{};
    SDL_UnionRect(&a, &b, &result);
    return result;
}

} // namespace

CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer_) : renderer(renderer_), textures(renderer_)
{
    SDL_RendererInfo info{};
    // If the query fails both flags stay false: frames are then painted whole, straight to the
    // output, and triangles are never cut.
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        targetsSupported = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        softwareRaster = std::strcmp(info.name, "software") == 0;
    }
}

CanvasRenderer::~CanvasRenderer()
{
    // The SDL renderer must still exist here, because destroying it also frees the textures made
    // from it.
    if (target)
        SDL_DestroyTexture(target);
}

void CanvasRenderer::Report(const std::string& message)
{
    // insert reports true only for a message not seen before, so a fault that recurs in every
    // frame is logged once.
    if (reported.insert(message).second)
        Log::Error(message);
}

void CanvasRenderer::ResetDevice()
{
    textures.Clear();
    if (target)
        SDL_DestroyTexture(target);
    target = nullptr;
    // The old items point at device textures that are gone. Clear leaves the frame's size as it
    // was, so wholeFrame is what forces the full repaint.
    previous.Clear();
    wholeFrame = true;
}

void CanvasRenderer::Collect()
{
    current.Clear();
    // Read anew for each frame, so a resized window shows up in EnsureTarget and Damage.
    SDL_GetRendererOutputSize(renderer, &current.width, &current.height);
    for (Canvas* canvas : Canvas::AllInDrawOrder())
        CollectObject(canvas->gameObject());
}

void CanvasRenderer::CollectObject(GameObject& object)
{
    // Returning here skips the children too, so an inactive parent hides its whole subtree.
    if (!object.ActiveInHierarchy() || object.IsPendingDestroy())
        return;
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (!graphic->IsActiveAndEnabled())
            continue;
        const std::size_t vertices = current.vertices.size(), indices = current.indices.size();
        const std::size_t items = current.items.size();
        try {
            CollectGraphic(*graphic);
        } catch (const std::exception& error) {
            Report("Cannot draw " + TypeName(typeid(*graphic)) + " on '" + object.Name() + "': " + error.what());
        } catch (...) {
            Report("Cannot draw " + TypeName(typeid(*graphic)) + " on '" + object.Name() + "'");
        }
        // If a later section throws after an earlier one added its run, the count has changed and
        // the arrays stay, since that run points into them.
        if (current.items.size() == items) { // left out: drop whatever it had added
            current.vertices.resize(vertices);
            current.indices.resize(indices);
        }
    }
    // By index, so that a graphic which changes the hierarchy while building its mesh cannot leave
    // the walk on a stale iterator.
    for (std::size_t i = 0; i < object.Children().size(); ++i)
        CollectObject(*object.Children()[i]);
}

void CanvasRenderer::CollectGraphic(Graphic& graphic)
{
    GameObject& object = graphic.gameObject();
    const float alpha = CanvasGroup::AlphaOf(object);
    if (alpha <= 0)
        return;
    const Mesh& mesh = graphic.GetMesh();
    if (mesh.vertices.empty() || mesh.indices.empty())
        return;

    DrawItem item;
    if (const auto clip = RectMask::ClipRectFor(object)) {
        // Whole pixels the mask covers, turned over to the output's top-left origin.
        const int left = static_cast<int>(std::floor(clip->XMin() + 0.5f));
        const int right = static_cast<int>(std::floor(clip->XMax() + 0.5f));
        // With a height of 600, a mask from y 450 to 500 gives top 100 and bottom 150.
        const int top = current.height - static_cast<int>(std::floor(clip->YMax() + 0.5f));
        const int bottom = current.height - static_cast<int>(std::floor(clip->YMin() + 0.5f));
        if (right <= left || bottom <= top)
            return;
        item.clipped = true;
        item.clip = {left, top, right - left, bottom - top};
    }

    const std::size_t vertexCount = mesh.vertices.size();
    // Checked before anything is added, because the comparison, the cutting and SDL all use the
    // indices to reach into the vertex array.
    for (std::uint32_t index : mesh.indices)
        if (index >= vertexCount) {
            Report(TypeName(typeid(graphic)) + " on '" + object.Name() + "' has a mesh index past its vertices");
            return;
        }

    const Color tint = graphic.Tint();
    // Group fades scale only the alpha; the colour channels keep the graphic's tint.
    const Color factor{tint.r, tint.g, tint.b, tint.a * alpha};
    const Matrix4x4 toScreen = graphic.transform().LocalToWorldMatrix();
    const auto height = static_cast<float>(current.height);
    const std::size_t firstVertex = current.vertices.size();
    // Grown once before the loop, so the references taken into the array inside it stay valid.
    current.vertices.resize(firstVertex + vertexCount);
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const UIVertex& source = mesh.vertices[i];
        const Vector3 point = toScreen.MultiplyPoint(source.position);
        const Color color = source.color * factor;
        SDL_Vertex& vertex = current.vertices[firstVertex + i];
        vertex.position = {point.x, height - point.y};
        vertex.color = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
        // Mesh UVs start at the picture's bottom-left, texture rows at its top.
        vertex.tex_coord = {source.uv.x, 1.0f - source.uv.y};
        minX = std::min(minX, vertex.position.x);
        maxX = std::max(maxX, vertex.position.x);
        minY = std::min(minY, vertex.position.y);
        maxY = std::max(maxY, vertex.position.y);
    }
    // std::min and std::max keep their first argument when the second is NaN, so if every x or y
    // is NaN the starting infinities remain and are caught here.
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
        return; // a degenerate placement (a zero scale inverted, say) draws nothing
    // One pixel more on each side for the edge pixels that filtering and coverage touch.
    const SDL_Rect screen{0, 0, current.width, current.height};
    // Clamped while still float, because converting a float outside int's range is undefined. For
    // a width of 800 a right edge of 1e12 becomes 801, and the intersection with the screen cuts
    // it to 800.
    const auto w = static_cast<float>(current.width) + 1, h = static_cast<float>(current.height) + 1;
    // A graphic from x 10.3 to 20.2 gets left 9 and right 22.
    const auto left = static_cast<int>(std::clamp(std::floor(minX) - 1, -1.0f, w));
    const auto top = static_cast<int>(std::clamp(std::floor(minY) - 1, -1.0f, h));
    const auto right = static_cast<int>(std::clamp(std::ceil(maxX) + 1, -1.0f, w));
    const auto bottom = static_cast<int>(std::clamp(std::ceil(maxY) + 1, -1.0f, h));
    item.bounds = Intersection({left, top, right - left, bottom - top}, screen);
    // Pixels hidden by the mask must not count as damage when the graphic changes.
    if (item.clipped)
        item.bounds = Intersection(item.bounds, item.clip);
    if (IsEmpty(item.bounds))
        return;

    // Indices are copied without adding firstVertex, since painting hands SDL a pointer to the
    // item's own first vertex.
    const std::size_t firstIndex = current.indices.size();
    current.indices.resize(firstIndex + mesh.indices.size());
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        current.indices[firstIndex + i] = static_cast<int>(mesh.indices[i]);

    item.firstVertex = static_cast<std::uint32_t>(firstVertex);
    item.vertexCount = static_cast<std::uint32_t>(vertexCount);
    // Adds one run over part of the indices; runs of one graphic share its vertices, clip and
    // bounds. A section reaching past the end is shortened: with 12 indices, first 6 and count 100
    // leave 6.
    auto addRun = [&](const TextureRef& texture, std::uint32_t first, std::uint32_t count) {
        if (count == 0 || first >= mesh.indices.size())
            return;
        DrawItem run = item;
        run.firstIndex = static_cast<std::uint32_t>(firstIndex) + first;
        run.indexCount = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(mesh.indices.size()) - first);
        if (texture) {
            run.texture = textures.Get(texture, &run.upload);
            run.source = texture.get();
            run.revision = texture->Revision();
        }
        // Only the software rasteriser needs this test, so other renderers skip its cost.
        if (softwareRaster) {
            int width = 0, height = 0;
            if (run.texture)
                SDL_QueryTexture(run.texture, nullptr, nullptr, &width, &height);
            run.cut = SoftwareTriangles::NeedCutting(&current.vertices[firstVertex], &current.indices[run.firstIndex],
                                                     static_cast<int>(run.indexCount), width, height);
        }
        current.items.push_back(run);
    };
    if (mesh.sections.empty()) {
        addRun(graphic.MainTexture(), 0, static_cast<std::uint32_t>(mesh.indices.size()));
    } else {
        // A section without a texture of its own falls back to the graphic's main one.
        const TextureRef main = graphic.MainTexture();
        for (const MeshSection& section : mesh.sections)
            addRun(section.texture ? section.texture : main, section.firstIndex, section.indexCount);
    }
}

bool CanvasRenderer::SameItem(const DrawItem& before, const DrawItem& now) const
{
    // The counts must match before the arrays are compared, as the loops below read the same
    // length from both frames.
    if (before.source != now.source || before.revision != now.revision || before.upload != now.upload ||
        before.clipped != now.clipped || before.vertexCount != now.vertexCount || before.indexCount != now.indexCount)
        return false;
    if (before.clipped && !SDL_RectEquals(&before.clip, &now.clip))
        return false;
    // A bytewise test may call equal numbers different, such as 0.0 and -0.0; that costs a repaint
    // but never misses a change.
    if (std::memcmp(&previous.vertices[before.firstVertex], &current.vertices[now.firstVertex],
                    sizeof(SDL_Vertex) * now.vertexCount) != 0)
        return false;
    // Indices count from the item's first vertex, so equal meshes have equal indices in any frame.
    for (std::uint32_t i = 0; i < now.indexCount; ++i)
        if (previous.indices[before.firstIndex + i] != current.indices[now.firstIndex + i])
            return false;
    return true;
}

// Pairs the runs of both frames by position, so a run added or removed would shift the rest; a
// different count therefore repaints everything.
SDL_Rect CanvasRenderer::Damage() const
{
    const SDL_Rect whole{0, 0, current.width, current.height};
    if (previous.width != current.width || previous.height != current.height ||
        previous.items.size() != current.items.size())
        return whole;
    SDL_Rect damage{};
    // Both places count: the old one has to be erased and the new one drawn. A 20 pixel wide
    // graphic moving from x 10 to 100 damages x 10 to 120.
    for (std::size_t i = 0; i < current.items.size(); ++i)
        if (!SameItem(previous.items[i], current.items[i]))
            damage = Union(damage, Union(previous.items[i].bounds, current.items[i].bounds));
    return damage;
}

// Clears the area to opaque black and redraws what reaches into it, in list order, so overlaps
// blend as they would in a full repaint. The clip keeps pixels outside the area untouched, where
// blending a second time would darken or thicken translucent graphics.
void CanvasRenderer::Paint(const SDL_Rect& area)
{
    SDL_RenderSetClipRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const DrawItem& item : current.items) {
        const SDL_Rect reach = Intersection(item.bounds, area);
        if (IsEmpty(reach))
            continue;
        const SDL_Rect clip = item.clipped ? Intersection(item.clip, area) : area;
        if (IsEmpty(clip))
            continue;
        SDL_RenderSetClipRect(renderer, &clip);
        // Without a texture, rectangles are filled: SDL rasterises even two triangles pixel by pixel.
        if (item.cut || (softwareRaster && !item.texture)) {
            PaintForSoftware(item, clip);
            continue;
        }
        if (SDL_RenderGeometry(renderer, item.texture, &current.vertices[item.firstVertex],
                               static_cast<int>(item.vertexCount), &current.indices[item.firstIndex],
                               static_cast<int>(item.indexCount)) != 0)
            Report(std::string("Cannot draw triangles: ") + SDL_GetError());
    }
    // The clip would otherwise also limit later drawing on the same target.
    SDL_RenderSetClipRect(renderer, nullptr);
}

// Walks the triangles, looking for pairs that form a rectangle. Other triangles wait from pending
// up to i and are drawn just before the next rectangle, which keeps the order. With 18 indices and
// one rectangle at 6 to 11, it draws 0 to 5, then the rectangle, then 12 to 17.
void CanvasRenderer::PaintForSoftware(const DrawItem& item, const SDL_Rect& clip)
{
    const SDL_Vertex* vertices = &current.vertices[item.firstVertex];
    const int* indices = &current.indices[item.firstIndex];
    // Rounds down to whole triangles: 8 indices become 6.
    const int indexCount = static_cast<int>(item.indexCount) / 3 * 3;
    int width = 0, height = 0;
    if (item.texture)
        SDL_QueryTexture(item.texture, nullptr, nullptr, &width, &height);
    // Triangles in their order: rectangles copied, the others cut into pieces a run at a time.
    int pending = 0;
    auto drawPending = [&](int end) {
        if (end <= pending)
            return;
        if (!item.cut) {
            if (SDL_RenderGeometry(renderer, item.texture, vertices, static_cast<int>(item.vertexCount),
                                   indices + pending, end - pending) != 0)
                Report(std::string("Cannot draw triangles: ") + SDL_GetError());
            return;
        }
        // Members rather than locals, so their storage is reused from call to call.
        pieces.clear();
        pieceIndices.clear();
        SoftwareTriangles::Cut(vertices, indices + pending, end - pending, clip, pieces, pieceIndices);
        if (!pieceIndices.empty() &&
            SDL_RenderGeometry(renderer, item.texture, pieces.data(), static_cast<int>(pieces.size()),
                               pieceIndices.data(), static_cast<int>(pieceIndices.size())) != 0)
            Report(std::string("Cannot draw triangles: ") + SDL_GetError());
    };
    // A rectangle takes six indices, so fewer than six left are not offered to AsQuad, which would
    // read past the run.
    for (int i = 0; i < indexCount;) {
        const auto quad = i + 6 <= indexCount ? SoftwareTriangles::AsQuad(vertices, indices + i, width, height)
                                              : std::nullopt;
        if (!quad) {
            i += 3;
            continue;
        }
        drawPending(i);
        if (!item.texture) {
            // An opaque fill replaces what is there, which SDL does without weighing each pixel.
            SDL_SetRenderDrawBlendMode(renderer, quad->color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, quad->color.r, quad->color.g, quad->color.b, quad->color.a);
            if (SDL_RenderFillRectF(renderer, &quad->destination) != 0)
                Report(std::string("Cannot fill a rectangle: ") + SDL_GetError());
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            i += 6;
            pending = i;
            continue;
        }
        // The rectangle has a single colour, so it can be applied as the texture's modulation for
        // one copy.
        SDL_SetTextureColorMod(item.texture, quad->color.r, quad->color.g, quad->color.b);
        SDL_SetTextureAlphaMod(item.texture, quad->color.a);
        if (SDL_RenderCopyF(renderer, item.texture, &quad->source, &quad->destination) != 0)
            Report(std::string("Cannot draw a picture: ") + SDL_GetError());
        // Other runs may use the same texture, so the neutral values are put back.
        SDL_SetTextureColorMod(item.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(item.texture, 255);
        i += 6;
        pending = i;
    }
    // Draws the triangles left after the last rectangle, or the whole run if there was none.
    drawPending(indexCount);
}

// Keeps a target of the output's current size, so it must run after Collect has read that size.
bool CanvasRenderer::EnsureTarget()
{
    if (!targetsSupported)
        return false;
    int width = 0, height = 0;
    if (target && SDL_QueryTexture(target, nullptr, nullptr, &width, &height) == 0 && width == current.width &&
        height == current.height)
        return true;
    if (target)
        SDL_DestroyTexture(target);
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, current.width,
                               current.height);
    if (!target) {
        Log::Warning(std::string("Drawing every frame whole: no picture of the window's size can be kept (") +
                     SDL_GetError() + ")");
        // Stays false from now on, so creation is not retried and the warning is not repeated in
        // each frame.
        targetsSupported = false;
        return false;
    }
    // Copying to the output should replace its pixels, not blend with them.
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    // A new texture's contents are undefined until painted.
    wholeFrame = true;
    return true;
}

bool CanvasRenderer::Draw()
{
    Collect();
    const SDL_Rect whole{0, 0, current.width, current.height};
    bool changed = true;
    // Without a kept picture nothing survives from the last frame, so the output is painted whole
    // and reported as changed.
    if (!EnsureTarget()) {
        SDL_SetRenderTarget(renderer, nullptr);
        Paint(whole);
        lastRepaint = whole;
    } else {
        const SDL_Rect damage = wholeFrame ? whole : Intersection(Damage(), whole);
        lastRepaint = damage;
        changed = wholeFrame || !IsEmpty(damage);
        if (!IsEmpty(damage)) {
            SDL_SetRenderTarget(renderer, target);
            Paint(damage);
            SDL_SetRenderTarget(renderer, nullptr);
        }
        // The whole picture is copied even for small damage, because SDL does not promise that the
        // output keeps its pixels after a present.
        if (changed) {
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_RenderCopy(renderer, target, nullptr, nullptr);
        }
    }
    wholeFrame = false;
    // The frame just drawn becomes the one to compare with, and the older one's storage is reused
    // by the next Collect.
    std::swap(previous, current);
    textures.Collect();
    return changed;
}

bool CanvasRenderer::ReadPicture(SDL_Surface& rgb24)
{
    if (target)
        SDL_SetRenderTarget(renderer, target);
    const SDL_Rect whole{0, 0, rgb24.w, rgb24.h};
    const bool read = SDL_RenderReadPixels(renderer, &whole, SDL_PIXELFORMAT_RGB24, rgb24.pixels, rgb24.pitch) == 0;
    // Restored whether or not the read succeeded, so later drawing reaches the output again.
    if (target)
        SDL_SetRenderTarget(renderer, nullptr);
    return read;
}

} // namespace Engine
