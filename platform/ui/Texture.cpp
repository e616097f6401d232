/*
 * Holds pixel data that is either made in code or read from an asset on first need, and sizes
 * sprites from it. Storing pixels raises the revision, which is how a renderer notices the change.
 */
#include "platform/ui/Texture.h"

#include "platform/ui/TextureLoader.h"

namespace Engine {

std::shared_ptr<Texture> Texture::FromAsset(std::string path, int width, int height)
{
    auto texture = std::make_shared<Texture>();
    texture->name = path;
    texture->assetPath = std::move(path);
    texture->width = width;
    texture->height = height;
    return texture;
}

std::shared_ptr<Texture> Texture::FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
{
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->SetPixels(width, height, std::move(rgba));
    return texture;
}

void Texture::SetPixels(int width_, int height_, std::vector<std::uint8_t> rgba)
{
    width = width_;
    height = height_;
    pixels = std::move(rgba);
    ++revision;
}

void Texture::EnsureLoaded()
{
    if (loadAttempted || assetPath.empty())
        return;
    // Set before loading, so a file that failed is not tried again on later calls.
    loadAttempted = true;
    TextureLoader::Load(*this);
}

std::shared_ptr<Sprite> Sprite::Make(std::string name, std::shared_ptr<Texture> texture, Rect rect)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    return sprite;
}

Vector2 Sprite::PixelSize() const
{
    // Loaded here so that whoever asks a sprite's size (aspect fitting, UVs) finds the texture's too.
    if (texture)
        texture->EnsureLoaded();
    // A rectangle without a positive width and height falls through to the texture's full size; a
    // sprite with neither rectangle nor texture measures 0 by 0.
    if (rect.width > 0 && rect.height > 0)
        return rect.Size();
    if (texture)
        return {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return {};
}

} // namespace Engine
