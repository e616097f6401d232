/*
 * Turns a raster into RGBA bytes and hands them to libpng's simplified API, passing libpng's own
 * message back when the write fails.
 */
#include "tools/PngFile.h"

#include <cstring>
#include <png.h>
#include <string>

bool PngFile::Write(const std::filesystem::path& file, const ArtRaster& picture, std::string& error)
{
    const auto rgba = picture.ToRgba8();
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses the structure unless its version matches.
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.Width());
    image.height = static_cast<png_uint_32>(picture.Height());
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}
