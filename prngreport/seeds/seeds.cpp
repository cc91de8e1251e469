/*
 * Builds the seeds, commands and labels for testing a generator through its seeding. The word
 * width passes through one rule, so that the command line and its description agree on it.
 */
#include "prngreport/seeds/seeds.h"

#include "prngreport/process/shell_words.h"

bool takes_seed(const std::string& command)
{
    return command.find(seed_mark) != std::string::npos;
}

std::string with_seed(const std::string& command, uint64_t seed)
{
    const std::string mark = seed_mark, digits = std::to_string(seed);
    std::string line;
    size_t from = 0;
    // The search goes on in the original command past each mark, so inserted digits are not
    // scanned: "{seed}-{seed}" with 12 gives "12-12".
    for (size_t at = command.find(mark); at != std::string::npos; at = command.find(mark, from)) {
        line += command.substr(from, at - from) + digits;
        from = at + mark.size();
    }
    return line + command.substr(from);
}

std::vector<uint64_t> neighbouring_seeds()
{
    // The order fixes each seed's place in every round of words; bit 8 gives 257.
    std::vector<uint64_t> seeds;
    for (uint64_t seed = 1; seed <= 8; ++seed)
        seeds.push_back(seed);
    // Bits 31 and 32 either side of a 32-bit seed's top: a seeding that
    // keeps 32 bits gives seed 1's stream again for 1 + 2^32.
    for (const int bit : {8, 16, 24, 31, 32, 40, 48, 62})
        seeds.push_back(1 + (uint64_t{1} << bit));
    return seeds;
}

int interleaved_word_bits(int word_bits)
{
    return word_bits > 8 ? word_bits : 32;
}

std::string interleaved_command(const std::string& program, int word_bits, const std::string& command)
{
    // Quoting keeps the user's command one argument, as the interleaver's count of four requires.
    return shell_command({program, "--word", std::to_string(interleaved_word_bits(word_bits)), "--", command});
}

std::string seeds_text(const std::string& name, int word_bits)
{
    return name + "'s seeds 1 to 8 and 1 + 2^8, 2^16, 2^24, 2^31, 2^32, 2^40, 2^48 and 2^62, " +
           std::to_string(interleaved_word_bits(word_bits)) + "-bit words";
}

std::string seeds_row_name(const std::string& name)
{
    return name + ".seeds";
}
