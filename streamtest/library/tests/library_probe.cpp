// std::mt19937's stream for the same-bytes check: `write N` writes its
// first N bytes (32-bit words, least significant byte first) to standard
// output; `test N` tests them in this process to N, every length, and
// prints the library's JSON object, then each result as read through the
// C++ API: length, test, p, q and adjusted q to 17 digits, tab-separated.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "streamtest.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "test") != 0)) {
        std::fputs("usage: library_probe write|test BYTES\n", stderr);
        return 2;
    }
    const unsigned long long bytes = std::strtoull(argv[2], nullptr, 10);
    std::mt19937 twister;
    if (argv[1][0] == 'w') {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        std::vector<unsigned char> buffer(bytes);
        streamtest::detail::word_writer<std::mt19937, 32>{twister}(buffer.data(), buffer.size());
        return std::fwrite(buffer.data(), 1, buffer.size(), stdout) == buffer.size() && std::fflush(stdout) == 0 ? 0
                                                                                                                 : 1;
    }
    streamtest::options settings;
    settings.to = bytes;
    settings.keep_going = true;
    settings.name = "standard input";
    const streamtest::report found = streamtest::test_generator(twister, settings);
    std::fputs(found.json.c_str(), stdout);
    for (const streamtest::length& length : found.lengths)
        for (const streamtest::result& result : length.results)
            std::printf("%llu\t%s\t%.17g\t%.17g\t%.17g\n", static_cast<unsigned long long>(length.bytes),
                        result.test.c_str(), result.p, result.q, result.adjusted_q);
    return 0;
}
