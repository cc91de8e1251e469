// What the large area's spectrum adds to the pass that plots it: both timed
// in turns on the same rows, so that the machine's load falls on both alike,
// and their ratio printed with its spread over the rounds.
// Usage: bench_prngreport_spectrum [rounds (5)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "generators/find_generator.h"
#include "prngreport/columns/frequency_picture.h"
#include "prngreport/columns/picture.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<uint8_t> grey(spectrum_pixels);
    for (const char* name : {"tesk_nrandom", "crt_rand_asm", "pd_rand_base_mul"}) {
        const generator_row& row = *find_generator(name);
        std::vector<double> ratios;
        double plot_total = 0, spectrum_total = 0;
        for (int round = 0; round < rounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            const std::vector<uint64_t> hit = plot_large_area(row);
            const double plot = seconds_since(start);
            start = std::chrono::steady_clock::now();
            draw_spectrum(hit, grey.data());
            const double spectrum = seconds_since(start);
            ratios.push_back(spectrum / plot);
            plot_total += plot;
            spectrum_total += spectrum;
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("%-17s plot %.2f s, spectrum %.2f s a round; spectrum / plot: median %.2f (%.2f to %.2f over %d "
                    "rounds)\n",
                    name, plot_total / rounds, spectrum_total / rounds, ratios[ratios.size() / 2], ratios.front(),
                    ratios.back(), rounds);
    }
    // The spectrum's working memory: the half spectrum in complex floats,
    // beside the 2 MiB of the plot itself.
    std::printf("working memory of the spectrum: about %.0f MiB a row\n",
                (large_side / 2 + 1) * double(large_side) * 8 / (1 << 20) + spectrum_pixels * 8.0 / (1 << 20));
}
