/*
 * Plots a generator's points on two square areas, then judges, digests and encodes the result.
 * plot_picture keeps a byte a pixel, plot_large_area a bit a pixel, and picture_of puts the
 * figures of both together, with judge_white applied to each. The two PNG encoders share
 * encode_grey, which returns no bytes and leaves the reason in problem when libpng fails. Only the
 * plotting functions draw from the generator.
 */
#include "prngreport/columns/picture.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <png.h>

#include "generators/plot_rule.h"
#include "prngreport/columns/frequency_picture.h"

// Only ever sets pixels to 1, so the caller must pass picture_pixels bytes that start at 0. A pair
// for which next_point gives no point still uses up one of picture_pairs.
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

// Multiplying after each byte makes the digest depend on where the black pixels lie, not just on
// how many there are; it wraps modulo 2^64.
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

// libpng requires that an error handler does not return: this one saves the message in the
// caller's problem string, then jumps to the setjmp in encode_grey.
void record_error(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// Rows of `side` pixels at `depth` bits each, greyscale, unfiltered.
std::vector<uint8_t> encode_grey(const uint8_t* packed, int32_t side, int depth, std::string& problem)
{
    // out and rows are built before setjmp, so the jump back passes over no constructor or
    // destructor of theirs.
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows(side);
    const size_t row_bytes = static_cast<size_t>(side) * depth / 8;
    for (int32_t y = 0; y < side; ++y)
        rows[y] = const_cast<png_bytep>(packed + y * row_bytes);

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
    png_set_IHDR(png, info, side, side, depth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<uint8_t> encode_png(const uint8_t* pixels, std::string& problem)
{
    // Rows packed eight pixels a byte, most significant bit first, 1 for white.
    std::vector<uint8_t> packed(picture_pixels / 8, 0);
    // Eight pixels 0 1 1 1 1 1 1 0 become 0x81. The bits run on from row to row, so picture_side
    // must be a multiple of 8 for each row to start on a byte.
    for (uint32_t i = 0; i < picture_pixels; ++i)
        if (pixels[i] == 0)
            packed[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
    return encode_grey(packed.data(), picture_side, 1, problem);
}

std::vector<uint8_t> encode_spectrum_png(const uint8_t* grey, std::string& problem)
{
    return encode_grey(grey, spectrum_side, 8, problem);
}

white_count judge_white(uint64_t white, uint64_t cells, uint64_t points)
{
    // A pixel stays white with probability a = (1 - 1/N)^n, two pixels both
    // with b = (1 - 2/N)^n: the count has mean N a and variance
    // N a (1 - a) + N (N - 1) (b - a^2).
    const double n = static_cast<double>(points), cells_ = static_cast<double>(cells);
    // log1p keeps the precision that 1 - 1/N loses for a large N. With N = n = 4, a is 0.316 and b
    // 0.0625, so 1.27 white pixels are expected with a deviation of 0.64, and a count of 2 gives z
    // = 1.14.
    const double a = std::exp(n * std::log1p(-1 / cells_)), b = std::exp(n * std::log1p(-2 / cells_));
    const double variance = cells_ * a * (1 - a) + cells_ * (cells_ - 1) * (b - a * a);
    white_count count;
    count.white = white;
    count.expected = cells_ * a;
    // b - a^2 is negative, and rounding could carry the sum below zero, where sqrt gives NaN.
    count.deviation = std::sqrt(std::max(variance, 0.0));
    count.z = count.deviation > 0 ? (static_cast<double>(white) - count.expected) / count.deviation : 0;
    return count;
}

std::vector<uint64_t> plot_large_area(const generator_row& row)
{
    std::vector<uint64_t> hit(large_pixels / 64, 0);
    for (uint64_t pair = 0; pair < large_pairs; ++pair) {
        uint32_t x, y;
        if (next_point(row, large_side, large_side, &x, &y)) {
            // Widened before multiplying, so the index is worked out in 64 bits; pixel 130 is bit
            // 2 of word 2.
            const uint64_t at = uint64_t{y} * large_side + x;
            hit[at / 64] |= uint64_t{1} << (at % 64);
        }
    }
    return hit;
}

uint64_t large_white_pixels(const generator_row& row, uint8_t* spectrum)
{
    // One plot serves both the count and the spectrum, since plotting again would draw further
    // points.
    const std::vector<uint64_t> hit = plot_large_area(row);
    draw_spectrum(hit, spectrum);
    return white_pixels_of(hit);
}

uint64_t white_pixels_of(const std::vector<uint64_t>& hit)
{
    uint64_t marked = 0;
    for (const uint64_t word : hit)
        marked += static_cast<uint64_t>(__builtin_popcountll(word));
    return large_pixels - marked;
}

picture_figures picture_of(const uint8_t* pixels, uint64_t large_white, const uint8_t* spectrum)
{
    picture_figures picture;
    picture.white = white_fraction(pixels);
    uint64_t white = 0;
    for (uint32_t i = 0; i < picture_pixels; ++i)
        white += pixels[i] == 0;
    picture.count = judge_white(white, picture_pixels, picture_pairs);
    picture.large = judge_white(large_white, large_pixels, large_pairs);
    picture.digest = pixel_digest(pixels);
    picture.png = encode_png(pixels, picture.problem);
    // The spectrum is encoded only once the picture has succeeded, so problem keeps the first
    // failure's reason; made needs both images.
    if (!picture.png.empty())
        picture.spectrum_png = encode_spectrum_png(spectrum, picture.problem);
    picture.made = !picture.png.empty() && !picture.spectrum_png.empty();
    return picture;
}
