#pragma once
// SHA-256 of a stream's bytes as they pass: what a kept result records of
// the bytes its engine read, so that a later run can tell whether the
// stream still gives those bytes before it takes the result again.
#include <cstddef>
#include <cstdint>
#include <nettle/sha2.h>
#include <string>
#include <vector>

class byte_digest {
public:
    byte_digest();
    void add(const void* bytes, size_t count);
    uint64_t count() const { return count_; }
    // The digest of the bytes so far, in 64 hex digits; more may follow.
    std::string hex() const;

private:
    sha256_ctx context_;
    uint64_t count_ = 0;
};

// The digests of a stream's first bytes at each of the lengths asked for
// (in any order), and of all it gave: the bytes are added as they come, in
// pieces of any size.
class prefix_digests {
public:
    explicit prefix_digests(std::vector<uint64_t> lengths);
    void add(const void* bytes, size_t count);
    uint64_t count() const { return whole_.count(); }
    // The digest of the first `length` bytes: one of the lengths asked for
    // that the stream reached, or all it gave so far; "" for any other.
    std::string at(uint64_t length) const;

private:
    std::vector<uint64_t> lengths_;  // ascending, those still ahead
    std::vector<std::pair<uint64_t, std::string>> reached_;
    byte_digest whole_;
};

// The digest of bytes passed on to a reader through a pipe, of which the
// reader may leave the last unread when it ends: the last `held` bytes
// (what the pipe holds at most) are kept back until it is known how many
// it took.
class held_back_digest {
public:
    explicit held_back_digest(size_t held);
    void add(const void* bytes, size_t count);
    // The digest of all but the last `unread` bytes added, `unread` no more
    // than `held`.
    std::string hex(uint64_t unread) const;

private:
    size_t held_;
    std::string back_;  // the bytes not yet digested, the last added at its end
    byte_digest front_;
};
