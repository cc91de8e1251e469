// The pictures of the rows whose sequence is the same in every run, pinned
// by their pixels' digest and their white pixels; original_nrandom's short
// cycle leaves about a quarter white, a uniform generator about 88 pixels
// (e^-8 of the area).
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "generators/find_generator.h"
#include "generators/tests/from_load_state.h"
#include "prngreport/columns/picture.h"

namespace {

// white_pixels is a count out of the picture's 512 * 512 = 262,144 pixels, not a fraction.
struct known_picture {
    const char* name;
    uint64_t digest;
    uint32_t white_pixels;
};

const known_picture known_pictures[] = {
    {"original_nrandom", 0x74c3377f16699847, 64740}, {"fixed_nrandom", 0x4402704434c09efb, 90},
    {"tesk_nrandom", 0x9fc0cd38cf606cb0, 93},        {"tesk_nrandom_opt", 0x6c98af7ed04fd653, 80},
    {"crt_rand_asm", 0x7ba748a9041b6e48, 47},        {"crt_rand_asm_opt", 0xd7a5c4d83e4e590e, 87},
    {"pd_rand_base_div", 0x32a84cd67b8303ab, 76},    {"pd_rand_base_mul", 0x6dc673d95d5a4b61, 82},
};

class picture_test : public from_load_state {};

TEST_F(picture_test, pictures_of_the_deterministic_rows_are_pinned)
{
    for (const known_picture& known : known_pictures) {
        SCOPED_TRACE(known.name);
        // The digests hold for a sequence begun at the load state, so what an earlier row drew
        // must not carry over.
        reset();
        std::vector<uint8_t> pixels(picture_pixels, 0);
        plot_picture(*find_generator(known.name), pixels.data());
        EXPECT_EQ(pixel_digest(pixels.data()), known.digest);
        EXPECT_DOUBLE_EQ(white_fraction(pixels.data()), known.white_pixels / double(picture_pixels));
    }
}

TEST_F(picture_test, original_nrandom_leaves_about_a_quarter_white)
{
    std::vector<uint8_t> pixels(picture_pixels, 0);
    plot_picture(*find_generator("original_nrandom"), pixels.data());
    // The pinned count agrees: 64,740 / 262,144 is 0.247.
    EXPECT_NEAR(white_fraction(pixels.data()), 0.25, 0.01);
}

TEST_F(picture_test, a_picture_takes_two_calls_per_point)
{
    std::vector<uint8_t> pixels(picture_pixels, 0);
    plot_picture(*find_generator("tesk_nrandom"), pixels.data());
    // One more draw stands for the generator's state: it matches the draw below only if the
    // picture left the sequence at the same place.
    const uint32_t after_picture = tesk_nrandom(1u << 31);
    reset();
    // The loop passes 1 whatever the plotting passes, so the test relies on a call advancing the
    // state alike for either argument.
    for (uint32_t call = 0; call < 2 * picture_pairs; ++call)
        tesk_nrandom(1);
    EXPECT_EQ(tesk_nrandom(1u << 31), after_picture);
}

// The PNG read back by libpng itself gives the same pixels, white for 0.
TEST(png_test, reads_back_as_the_pixels)
{
    std::vector<uint8_t> pixels(picture_pixels, 0);
    // The top bit of a wrapping 32-bit product scatters 0 and 1: i = 0 gives 0, i = 1 gives 1, i =
    // 2 gives 0.
    for (uint32_t i = 0; i < picture_pixels; ++i)
        pixels[i] = (i * 2654435761u) >> 31;
    // The two ends are set to differ, so a picture written back to front would not pass.
    pixels[0] = 1;
    pixels[picture_pixels - 1] = 0;
    std::string problem;
    const std::vector<uint8_t> png = encode_png(pixels.data(), problem);
    ASSERT_FALSE(png.empty()) << problem;

    png_image image{};
    // libpng refuses the image unless its version is set before the read begins.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, 512u);
    EXPECT_EQ(image.height, 512u);
    // Beginning the read fills in the file's own format; asking for grey here, before the size is
    // taken, gives one byte a pixel.
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
    ASSERT_EQ(grey.size(), picture_pixels);
    for (uint32_t i = 0; i < picture_pixels; ++i)
        ASSERT_EQ(grey[i], pixels[i] ? 0 : 255) << "pixel " << i;
}

}  // namespace
