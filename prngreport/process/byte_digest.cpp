/*
 * Wraps nettle's running SHA-256 and builds two stream digests on it. A digest is read from a
 * copied context, so the running one can still take more bytes. prefix_digests cuts the incoming
 * bytes at the wanted lengths and stores the digest at each cut; held_back_digest delays its
 * newest bytes, because bytes once hashed cannot be taken out again.
 */
#include "prngreport/process/byte_digest.h"

#include <algorithm>

byte_digest::byte_digest()
{
    sha256_init(&context_);
}

void byte_digest::add(const void* bytes, size_t count)
{
    sha256_update(&context_, count, static_cast<const uint8_t*>(bytes));
    count_ += count;
}

std::string byte_digest::hex() const
{
    // nettle's digest ends its context: a copy is ended, and this one goes on.
    sha256_ctx ended = context_;
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ended, sizeof digest, digest);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : digest) {
        // The high half comes first: 0xa7 becomes "a7".
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

prefix_digests::prefix_digests(std::vector<uint64_t> lengths) : lengths_(std::move(lengths))
{
    std::sort(lengths_.begin(), lengths_.end());
    lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
    // The empty start is reached before any byte comes.
    while (!lengths_.empty() && lengths_.front() == 0) {
        reached_.emplace_back(0, whole_.hex());
        lengths_.erase(lengths_.begin());
    }
}

void prefix_digests::add(const void* bytes, size_t count)
{
    const auto* at = static_cast<const uint8_t*>(bytes);
    size_t next = 0;
    while (!lengths_.empty() && whole_.count() + (count - next) >= lengths_.front()) {
        // Cannot wrap, since lengths already reached are erased. With 8 bytes in, 10 and 20 ahead
        // and 15 coming, the pieces are 2 and 10, and the last 3 are added after the loop.
        const size_t piece = static_cast<size_t>(lengths_.front() - whole_.count());
        whole_.add(at + next, piece);
        next += piece;
        reached_.emplace_back(lengths_.front(), whole_.hex());
        lengths_.erase(lengths_.begin());
    }
    whole_.add(at + next, count - next);
}

std::string prefix_digests::at(uint64_t length) const
{
    for (const auto& [reached, digest] : reached_)
        if (reached == length)
            return digest;
    return length == whole_.count() ? whole_.hex() : std::string();
}

held_back_digest::held_back_digest(size_t held) : held_(held) {}

void held_back_digest::add(const void* bytes, size_t count)
{
    back_.append(static_cast<const char*>(bytes), count);
    // Digested in large pieces, so that the bytes kept back move seldom.
    if (back_.size() >= 2 * held_ + (size_t{1} << 16)) {
        // With held_ at 65536 this runs once back_ has 196608 bytes or more, and leaves exactly
        // the newest 65536 there.
        const size_t digested = back_.size() - held_;
        front_.add(back_.data(), digested);
        back_.erase(0, digested);
    }
}

std::string held_back_digest::hex(uint64_t unread) const
{
    byte_digest whole = front_;
    // The cap keeps the subtraction from wrapping when unread exceeds what back_ holds.
    whole.add(back_.data(), back_.size() - std::min<size_t>(back_.size(), static_cast<size_t>(unread)));
    return whole.hex();
}
