// interleave_seeds: a seeded command's streams for neighbouring seeds,
// interleaved word by word on standard output, without end: prngreport's
// "seeds interleaved" stream.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "prngreport/seeds/seeds.h"

namespace {

constexpr char usage[] = "usage: interleave_seeds --word 8|16|32|64 -- COMMAND";

// Returns the status rather than exiting, so main can end with it in one statement; 2 sets misuse
// apart from the 1 of a stream that ended or could not be started.
int bad_usage(const std::string& message)
{
    std::fprintf(stderr, "interleave_seeds: %s\n%s\nTry 'interleave_seeds --help'.\n", message.c_str(), usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "--help") {
        std::printf("%s\n"
                    "Runs COMMAND by /bin/sh -c once for each of the seeds 1 to 8 and 1 with one more bit\n"
                    "set (bits 8, 16, 24, 31, 32, 40, 48, 62), each {seed} in it replaced by the seed's\n"
                    "digits, and writes their streams interleaved word by word (W bits of each in turn)\n"
                    "to standard output until one of them ends (exit 1) or the reader goes (exit 0).\n",
                    usage);
        return 0;
    }
    // COMMAND has to come as one argument: an unquoted "-- ./gen {seed}" makes five arguments and
    // is refused.
    if (arguments.size() != 4 || arguments[0] != "--word" || arguments[2] != "--")
        return bad_usage("give --word W and then -- COMMAND");
    const std::string& width = arguments[1];
    if (width != "8" && width != "16" && width != "32" && width != "64")
        return bad_usage("--word takes 8, 16, 32 or 64, not \"" + width + "\"");
    const std::string& command = arguments[3];
    // Without the mark every run would be given the same command, and the interleaved streams
    // would differ by no seed.
    if (!takes_seed(command))
        return bad_usage("the command holds no {seed}");
    // The width is one of four known spellings by now, so stoi cannot throw and the division is
    // exact: "64" gives 8 bytes.
    const size_t word = static_cast<size_t>(std::stoi(width)) / 8;

    const std::vector<uint64_t> seeds = neighbouring_seeds();
    std::vector<std::FILE*> streams;
    for (const uint64_t seed : seeds) {
        std::FILE* stream = popen(with_seed(command, seed).c_str(), "r");
        // Null means that the pipe or the shell could not be had. A command the shell cannot find
        // still opens a stream, which is reported below as ended after 0 bytes.
        if (stream == nullptr) {
            std::fprintf(stderr, "interleave_seeds: cannot start the command of seed %llu: %s\n",
                         static_cast<unsigned long long>(seed), std::strerror(errno));
            return 1;
        }
        streams.push_back(stream);
    }
    // A block of words from each stream, then the block's words dealt out
    // in turn: one read and one write a block rather than one a word.
    constexpr size_t block_words = 4096;
    // With 16 seeds and 8-byte words each block is 32768 bytes and the output block 524288.
    std::vector<std::vector<unsigned char>> blocks(streams.size(), std::vector<unsigned char>(block_words * word));
    std::vector<unsigned char> out(streams.size() * block_words * word);
    for (uint64_t read = 0;; read += block_words * word) {
        for (size_t s = 0; s < streams.size(); ++s) {
            // A short count means end or error; the partial block is dropped, so only whole blocks
            // of all streams are written.
            const size_t got = std::fread(blocks[s].data(), 1, blocks[s].size(), streams[s]);
            if (got < blocks[s].size()) {
                std::fprintf(stderr, "interleave_seeds: the stream of seed %llu ended after %llu bytes\n",
                             static_cast<unsigned long long>(seeds[s]), static_cast<unsigned long long>(read + got));
                return 1;
            }
        }
        // Word w of stream s goes to slot w * 16 + s: with 8-byte words, word 1 of stream 2 starts
        // at byte 144.
        for (size_t w = 0; w < block_words; ++w)
            for (size_t s = 0; s < streams.size(); ++s)
                std::memcpy(&out[(w * streams.size() + s) * word], &blocks[s][w * word], word);
        if (std::fwrite(out.data(), 1, out.size(), stdout) < out.size() || std::fflush(stdout) != 0)
            return 0;
    }
}
