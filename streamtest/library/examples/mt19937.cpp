// Generators tested from C++, in this process: the standard library's
// std::mt19937, linear over GF(2) with a state of 19,937 bits (the linear
// complexity of a bit of its words finds it), and a class of your own,
// SplitMix64, which any type meeting std::uniform_random_bit_generator
// stands for.
//
//     c++ -std=c++20 mt19937.cpp $(pkg-config --cflags --libs streamtest) -o mt19937
//     ./mt19937 [LAST_MIB]
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>

#include <streamtest.hpp>

namespace {

// Steele, Lea and Flood's SplitMix64: a Weyl sequence through a strong mix.
struct splitmix64 {
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }

    result_type operator()()
    {
        std::uint64_t z = state += 0x9e3779b97f4a7c15;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

    std::uint64_t state = 0;
};

void show(const char* name, const streamtest::report& found)
{
    std::cout << name << ": " << found.verdict;
    if (found.fails_at)
        std::cout << " at " << *found.fails_at << " bytes, " << found.first_failures.size() << " results failed, "
                  << "the first " << found.first_failures.front().test << " (p = " << found.first_failures.front().p
                  << ")";
    else
        std::cout << " to " << found.tested_to << " bytes, " << found.lengths.back().results.size()
                  << " results at the last length";
    std::cout << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    streamtest::options settings;
    settings.to = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 64) << 20;
    try {
        std::mt19937 twister;  // its 32-bit words, tested as `streamtest --word 32` would
        settings.name = "std::mt19937";
        show("std::mt19937", streamtest::test_generator(twister, settings));

        splitmix64 mine;  // its 64-bit words
        settings.name = "splitmix64";
        const streamtest::report found = streamtest::test_generator(mine, settings);
        std::cout << found.text;
        show("splitmix64", found);
    } catch (const streamtest::error& fault) {
        std::cerr << "mt19937: " << fault.what() << '\n';
        return 1;
    }
    return 0;
}
