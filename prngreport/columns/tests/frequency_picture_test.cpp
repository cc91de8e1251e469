// The spectrum finds lines wherever they run and leaves noise white.
#include <gtest/gtest.h>
#include <png.h>

#include <random>
#include <vector>

#include "prngreport/columns/frequency_picture.h"
#include "prngreport/columns/picture.h"

namespace {

using area = std::vector<uint64_t>;

void hit(area& pixels, uint32_t x, uint32_t y)
{
    const uint64_t at = uint64_t{y} * large_side + x;
    pixels[at / 64] |= uint64_t{1} << (at % 64);
}

std::vector<uint8_t> spectrum_of(const area& pixels)
{
    std::vector<uint8_t> grey(spectrum_pixels);
    draw_spectrum(pixels, grey.data());
    return grey;
}

// The dark pixels of the picture, as (x, y).
std::vector<std::pair<int, int>> dark_pixels(const std::vector<uint8_t>& grey)
{
    std::vector<std::pair<int, int>> dark;
    for (int y = 0; y < spectrum_side; ++y)
        for (int x = 0; x < spectrum_side; ++x)
            if (grey[y * spectrum_side + x] < 255)
                dark.push_back({x, y});
    return dark;
}

// Each dot is 3 by 3 pixels around the cell of its frequency: a frequency
// of f cycles across the area lies f / 16 pixels from the centre, 128.
bool dark_around(const std::vector<uint8_t>& grey, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (grey[(y + dy) * spectrum_side + x + dx] == 255)
                return false;
    return true;
}

area random_area(double fraction, uint32_t seed)
{
    area pixels(large_pixels / 64, 0);
    std::mt19937_64 random(seed);
    std::bernoulli_distribution hit_one(fraction);
    for (uint32_t y = 0; y < large_side; ++y)
        for (uint32_t x = 0; x < large_side; ++x)
            if (hit_one(random))
                hit(pixels, x, y);
    return pixels;
}

// Every 16th column: 256 lines across, so dots at 256, 512, ... cycles along
// x, 16, 32, ... pixels right and left of the centre on its row, and
// nothing off that row.
TEST(frequency_picture_test, upright_lines_give_a_row_of_dots)
{
    area pixels(large_pixels / 64, 0);
    for (uint32_t y = 0; y < large_side; ++y)
        for (uint32_t x = 0; x < large_side; x += 16)
            hit(pixels, x, y);
    const std::vector<uint8_t> grey = spectrum_of(pixels);
    for (int k = 1; k < 8; ++k) {
        EXPECT_TRUE(dark_around(grey, 128 + 16 * k, 128)) << k;
        EXPECT_TRUE(dark_around(grey, 128 - 16 * k, 128)) << k;
    }
    EXPECT_EQ(grey[128 * spectrum_side + 128], 255) << "the mean is no line";
    for (const auto& [x, y] : dark_pixels(grey))
        ASSERT_LE(std::abs(y - 128), 1) << x << ", " << y;
}

// Steep lines that wrap, as a congruential generator's do: y = 423 x + c
// mod 4096 for c below 423, the lines of 16807 mod 4096. A tenth of the
// area is hit, and its power lies at (423, -1) cycles and its overtones,
// near the centre row and far from its column.
TEST(frequency_picture_test, wrapping_lines_show_where_no_row_or_column_does)
{
    area pixels(large_pixels / 64, 0);
    for (uint32_t x = 0; x < large_side; ++x)
        for (uint32_t c = 0; c < 423; ++c)
            hit(pixels, x, (423 * x + c) % large_side);
    const std::vector<uint8_t> grey = spectrum_of(pixels);
    // 423 / 16 = 26.4 pixels right of the centre, 1 / 16 below it.
    EXPECT_TRUE(dark_around(grey, 128 + 26, 127));
    EXPECT_TRUE(dark_around(grey, 128 - 27, 128));
}

TEST(frequency_picture_test, noise_and_an_empty_area_leave_it_white)
{
    EXPECT_TRUE(dark_pixels(spectrum_of(random_area(0.632, 7))).empty());
    EXPECT_TRUE(dark_pixels(spectrum_of(area(large_pixels / 64, 0))).empty());
}

TEST(frequency_picture_test, reads_back_as_the_grey_bytes)
{
    std::vector<uint8_t> grey(spectrum_pixels);
    for (uint32_t i = 0; i < spectrum_pixels; ++i)
        grey[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    std::string problem;
    const std::vector<uint8_t> png = encode_spectrum_png(grey.data(), problem);
    ASSERT_FALSE(png.empty()) << problem;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, uint32_t{spectrum_side});
    EXPECT_EQ(image.height, uint32_t{spectrum_side});
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(back, grey);
}

}  // namespace
