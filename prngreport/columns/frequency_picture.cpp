#include "prngreport/columns/frequency_picture.h"

#include <algorithm>
#include <cmath>
#include <kissfft/kiss_fft.h>
#include <kissfft/kiss_fftr.h>
#include <memory>

#include "prngreport/columns/picture.h"

namespace {

constexpr int32_t half = large_side / 2 + 1;  // the columns of a real transform
constexpr int32_t pooled = large_side / spectrum_side;

struct fft_free {
    void operator()(void* config) const { kiss_fft_free(config); }
};

// Puts the power at each frequency (u, v) relative to `noise` into the cell
// of `strongest` it falls in, where it is the greatest yet: u from 0 to
// large_side / 2 along the rows, v along the columns, and each mirrored to
// (-u, -v), as a real area's spectrum is.
void pool_power(const std::vector<uint64_t>& hit, double mean, double noise, std::vector<double>& strongest)
{
    std::vector<kiss_fft_cpx> rows_done(size_t{half} * large_side);
    std::vector<kiss_fft_scalar> row(large_side);
    const std::unique_ptr<kiss_fftr_state, fft_free> rows(kiss_fftr_alloc(large_side, 0, nullptr, nullptr));
    for (int32_t y = 0; y < large_side; ++y) {
        for (int32_t x = 0; x < large_side; ++x) {
            const uint64_t at = uint64_t{static_cast<uint32_t>(y)} * large_side + x;
            row[x] = static_cast<float>((hit[at / 64] >> (at % 64) & 1) - mean);
        }
        kiss_fftr(rows.get(), row.data(), &rows_done[size_t{half} * y]);
    }
    const std::unique_ptr<kiss_fft_state, fft_free> columns(kiss_fft_alloc(large_side, 0, nullptr, nullptr));
    std::vector<kiss_fft_cpx> column(large_side);
    for (int32_t u = 0; u < half; ++u) {
        kiss_fft_stride(columns.get(), &rows_done[u], column.data(), half);
        for (int32_t v = 0; v < large_side; ++v) {
            if (u == 0 && v == 0)
                continue;  // the mean, taken out
            const double relative = (column[v].r * column[v].r + column[v].i * column[v].i) / noise;
            // Moved so that frequency 0 is at the centre.
            for (const auto& [fu, fv] : {std::pair{u, v}, std::pair{-u, -v}}) {
                const int32_t px = ((fu + large_side / 2) & (large_side - 1)) / pooled;
                const int32_t py = ((fv + large_side / 2) & (large_side - 1)) / pooled;
                double& cell = strongest[size_t{static_cast<uint32_t>(py)} * spectrum_side + px];
                cell = std::max(cell, relative);
            }
        }
    }
}

}  // namespace

void draw_spectrum(const std::vector<uint64_t>& hit, uint8_t* grey)
{
    uint64_t marked = 0;
    for (const uint64_t word : hit)
        marked += static_cast<uint64_t>(__builtin_popcountll(word));
    const double mean = static_cast<double>(marked) / large_pixels;
    // Independent pixels give each frequency an exponential power of mean
    // N p (1 - p).
    const double noise = large_pixels * mean * (1 - mean);
    std::vector<double> strongest(spectrum_pixels, 0);
    if (noise > 0)
        pool_power(hit, mean, noise, strongest);
    for (int32_t y = 0; y < spectrum_side; ++y)
        for (int32_t x = 0; x < spectrum_side; ++x) {
            double around = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t ny = y + dy, nx = x + dx;
                    if (ny >= 0 && ny < spectrum_side && nx >= 0 && nx < spectrum_side)
                        around = std::max(around, strongest[size_t{static_cast<uint32_t>(ny)} * spectrum_side + nx]);
                }
            const double depth = around <= spectrum_floor
                                     ? 0
                                     : std::min(1.0, std::log(around / spectrum_floor) / std::log(spectrum_black));
            grey[size_t{static_cast<uint32_t>(y)} * spectrum_side + x] =
                static_cast<uint8_t>(std::lround(255 * (1 - depth)));
        }
}
