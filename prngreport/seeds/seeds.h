#pragma once
// A user's generator tested through its seeding: a --stream command with
// {seed} in it is run for neighbouring seeds at once, and their streams
// interleaved word by word into one stream, which a generator whose nearby
// seeds give related streams (overlapping, or the same bits for seeds that
// differ only in bits it drops) fails.
#include <cstdint>
#include <string>
#include <vector>

// Where a command takes its seed.
constexpr char seed_mark[] = "{seed}";

// Whether the command takes a seed.
bool takes_seed(const std::string& command);

// The command for one seed: each {seed} replaced by its decimal digits,
// which the shell reads as a word's characters wherever they stand.
std::string with_seed(const std::string& command, uint64_t seed);

// The seeds interleaved, in the order their words are: 1 to 8, then 1 with
// one more bit set, bits 8, 16, 24, 31, 32, 40, 48 and 62.
std::vector<uint64_t> neighbouring_seeds();

// The bits of each stream's words taken in turn: the stream's word width,
// or 32 for a stream of bytes.
int interleaved_word_bits(int word_bits);

// The command line of the interleaved stream, as /bin/sh reads it: the
// interleaver `program` with the word width and the user's command, each
// one quoted word.
std::string interleaved_command(const std::string& program, int word_bits, const std::string& command);

// "mine's seeds 1 to 8 and 1 + 2^8, 2^16, 2^24, 2^31, 2^32, 2^40, 2^48 and
// 2^62, 64-bit words": what the interleaved stream of `name` holds.
std::string seeds_text(const std::string& name, int word_bits);

// The name of the interleaved stream's row: "mine.seeds".
std::string seeds_row_name(const std::string& name);
