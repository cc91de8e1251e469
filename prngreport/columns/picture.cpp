#include "prngreport/columns/picture.h"

#include <csetjmp>
#include <png.h>

#include "generators/plot_rule.h"

void plot_picture(const generator_row& row, uint8_t* pixels)
{
    for (uint32_t pair = 0; pair < picture_pairs; ++pair) {
        uint32_t x, y;
        if (next_point(row, picture_side, picture_side, &x, &y))
            pixels[y * picture_side + x] = 1;
    }
}

double white_fraction(const uint8_t* pixels)
{
    uint32_t white = 0;
    for (uint32_t i = 0; i < picture_pixels; ++i)
        white += pixels[i] == 0;
    return static_cast<double>(white) / picture_pixels;
}

uint64_t pixel_digest(const uint8_t* pixels)
{
    uint64_t digest = 0xcbf29ce484222325u;
    for (uint32_t i = 0; i < picture_pixels; ++i) {
        digest ^= pixels[i];
        digest *= 0x100000001b3u;
    }
    return digest;
}

namespace {

void append_to_vector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

void record_error(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

}  // namespace

std::vector<uint8_t> encode_png(const uint8_t* pixels, std::string& problem)
{
    std::vector<uint8_t> out;
    // Rows packed eight pixels a byte, most significant bit first, 1 for white.
    std::vector<uint8_t> packed(picture_pixels / 8, 0);
    for (uint32_t i = 0; i < picture_pixels; ++i)
        if (pixels[i] == 0)
            packed[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
    std::vector<png_bytep> rows(picture_side);
    for (int32_t y = 0; y < picture_side; ++y)
        rows[y] = packed.data() + y * (picture_side / 8);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &problem, record_error, ignore_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        problem = "libpng could not start";
        return {};
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append_to_vector, no_flush);
    // No row filters: they gain nothing on noise, and an unfiltered file is
    // simple to read back.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, picture_side, picture_side, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

picture_figures picture_of(const uint8_t* pixels)
{
    picture_figures picture;
    picture.white = white_fraction(pixels);
    picture.digest = pixel_digest(pixels);
    picture.png = encode_png(pixels, picture.problem);
    picture.made = !picture.png.empty();
    return picture;
}
