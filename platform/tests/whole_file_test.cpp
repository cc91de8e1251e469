/*
 * Exercises write_whole_file against a real file system. Each test gets a fresh directory with
 * `target` naming a file in it, sets up what stands there beforehand, then calls write_whole_file,
 * mostly through the fixture's write(), which keeps the failure text in `reason`. The outcome is
 * judged by reading the file back and often by listing the whole directory, so that a stray
 * temporary fails the comparison as surely as wrong bytes do.
 */
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Byte i is (i * 31 + seed) mod 256, so seed 5 starts 5, 36, 67. Two patterns with different seeds
// below 256 differ at every position, which makes even one leftover byte of an earlier file show.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + seed);
    return bytes;
}

// A file that cannot be opened reads as empty, so callers compare with a non-empty pattern. Binary
// mode keeps Windows from translating line ends.
std::vector<uint8_t> contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// as soon as this returns.
void put(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> entries(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Each test works in a directory of its own, so that a temporary left behind shows.
class whole_file_test : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        for (int attempt = 0;; ++attempt) {
            directory =
                fs::temp_directory_path() / ("whole_file_" + std::string(test->name()) + "_" + std::to_string(attempt));
            // Gives false when the directory already exists, perhaps from a run that was cut
            // short; the next number is then tried, so a test never starts among old files.
            if (fs::create_directory(directory))
                break;
        }
        target = directory / "sample.bin";
    }
    void TearDown() override { fs::remove_all(directory); }

    bool write(const std::vector<uint8_t>& bytes, const fs::path& name)
    {
        // A marker no real message equals: a reason still reading "x" after a failure was never
        // filled in.
        reason[0] = 'x';
        reason[1] = '\0';
        return write_whole_file(name.string().c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()), reason,
                                sizeof reason);
    }

    fs::path directory;
    fs::path target;
    char reason[256];
};

}  // namespace

TEST_F(whole_file_test, the_file_holds_exactly_the_bytes_whatever_stood_there_before)
{
    const std::vector<uint8_t> bytes = pattern(1'000'000, 5);
    // The longer file would leave a tail of old bytes if it were overwritten without being cut;
    // the shorter one must grow.
    const struct {
        const char* what;
        size_t earlier_size;  // 0: no earlier file
    } cases[] = {{"no earlier file", 0}, {"a longer one", 2'000'000}, {"a shorter one", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the result of the previous case, so that "no earlier file" and the sizes hold for
        // each round.
        fs::remove(target);
        if (c.earlier_size > 0)
            put(target, pattern(c.earlier_size, 9));
        ASSERT_TRUE(write(bytes, target)) << reason;
        EXPECT_EQ(contents(target), bytes);
        EXPECT_EQ(entries(directory), std::vector<std::string>{"sample.bin"});
    }
}

TEST_F(whole_file_test, a_directory_of_that_name_stays_and_no_temporary_is_left)
{
    fs::create_directory(target);
    // A plain file cannot replace a directory, so the failure comes at the last step, when the
    // temporary has already been written and must be cleaned up.
    EXPECT_FALSE(write(pattern(1000, 1), target));
    EXPECT_STRNE(reason, "x");
    EXPECT_NE(std::string(reason).find("cannot replace"), std::string::npos) << reason;
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(entries(directory), std::vector<std::string>{"sample.bin"});
}

TEST_F(whole_file_test, a_missing_directory_is_reported_at_the_temporary)
{
    // The temporary is created beside the target, so a missing parent already stops the first
    // step.
    EXPECT_FALSE(write(pattern(1000, 1), directory / "missing" / "sample.bin"));
    EXPECT_EQ(std::string(reason).rfind("cannot create a temporary file: ", 0), 0u) << reason;
    EXPECT_TRUE(entries(directory).empty());
}

TEST_F(whole_file_test, the_reason_is_cut_to_its_buffer)
{
    fs::create_directory(target);
    const std::vector<uint8_t> bytes = pattern(10, 1);
    char small[8];
    // Filled with non-zero bytes, so the terminating NUL can only come from the call.
    std::memset(small, 'y', sizeof small);
    EXPECT_FALSE(write_whole_file(target.string().c_str(), bytes.data(), 10, small, sizeof small));
    // Seven characters and the NUL fill the 8 bytes; the rest of "cannot replace: ..." is dropped.
    EXPECT_EQ(std::string(small), "cannot ");
}

TEST_F(whole_file_test, the_earlier_file_is_replaced_not_written_into)
{
    // A second name of the earlier file keeps its bytes: the new file is a
    // file of its own, never the old one truncated.
    const fs::path other = directory / "other.bin";
    put(target, pattern(100, 3));
    // Both names now share one file; writing into it in place would change what other.bin reads.
    fs::create_hard_link(target, other);
    const std::vector<uint8_t> bytes = pattern(1000, 4);
    ASSERT_TRUE(write(bytes, target)) << reason;
    EXPECT_EQ(contents(target), bytes);
    EXPECT_EQ(contents(other), pattern(100, 3));
}

TEST_F(whole_file_test, a_read_only_file_is_left_as_it_was_where_writing_it_is_forbidden)
{
    // Windows forbids everyone to write a read-only file; a POSIX system
    // lets root write any.
#ifdef _WIN32
    const bool forbidden = true;
#else
    const bool forbidden = geteuid() != 0;
#endif
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    put(target, pattern(100, 3));
    fs::permissions(target, read_only);
    const std::vector<uint8_t> bytes = pattern(1000, 4);
    const bool written = write(bytes, target);
    // Contents and permissions are read before the next step makes the file writable again.
    const std::vector<uint8_t> after = contents(target);
    const fs::perms perms_after = fs::status(target).permissions();
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    if (forbidden) {
        EXPECT_FALSE(written);
        EXPECT_EQ(std::string(reason).rfind("cannot replace a file that may not be written: ", 0), 0u) << reason;
        EXPECT_EQ(after, pattern(100, 3));
        EXPECT_EQ(perms_after & fs::perms::all, read_only);
    } else {
        EXPECT_TRUE(written) << reason;
        EXPECT_EQ(after, bytes);
    }
    EXPECT_EQ(entries(directory), std::vector<std::string>{"sample.bin"});
}

#ifndef _WIN32
TEST_F(whole_file_test, a_link_of_that_name_is_replaced_and_its_target_untouched)
{
    const fs::path other = directory / "other.bin";
    put(other, pattern(100, 3));
    fs::create_symlink(other, target);
    const std::vector<uint8_t> bytes = pattern(1000, 4);
    ASSERT_TRUE(write(bytes, target)) << reason;
    // Replacing acts on the link itself, so the name must now be a plain file.
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(contents(target), bytes);
    EXPECT_EQ(contents(other), pattern(100, 3));
}
#endif

#ifndef _WIN32
TEST_F(whole_file_test, only_temporaries_of_this_file_whose_process_is_gone_are_removed)
{
    const pid_t gone = fork();
    // _exit skips the exit handlers and buffered output the child copied from the test process.
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still holds its process id and could pass for a live
    // process.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::string live = std::to_string(getpid());
    // The form is name.pid-attempt.tmp; 17 shows that attempts other than the first are matched
    // too.
    const std::vector<std::string> removed = {"sample.bin." + dead + "-0.tmp", "sample.bin." + dead + "-17.tmp"};
    // A live process's, ours included, and names that are not exactly a
    // temporary of sample.bin.
    std::vector<std::string> kept = {"sample.bin." + live + "-0.tmp",
                                     "sample.bin." + dead + "-0.tmp~",
                                     "sample.bin." + dead + ".tmp",
                                     "sample.bin.+" + dead + "-0.tmp",
                                     "sample.bin.0" + dead + "-0.tmp",
                                     "sample.bin." + dead + "-01.tmp",
                                     "sample.bin." + dead + "-0x.tmp",
                                     "sample.bin.-0.tmp",
                                     "sample.bin.0-0.tmp",
                                     "sample.bin.99999999999999999999-0.tmp",
                                     "xsample.bin." + dead + "-0.tmp",
                                     "other.bin." + dead + "-0.tmp",
                                     "sample.bin." + dead + "-1.TMP"};
    for (const auto& name : removed)
        put(directory / name, pattern(10, 1));
    for (const auto& name : kept)
        put(directory / name, pattern(10, 2));
    // Not a plain file: a directory and a link of the pattern stay too.
    const std::string folder = "sample.bin." + dead + "-2.tmp";
    const std::string link = "sample.bin." + dead + "-3.tmp";
    fs::create_directory(directory / folder);
    put(directory / folder / "inside", pattern(10, 3));
    // The link leads to an existing plain file, so a check that followed it would wrongly take it
    // for a removable temporary.
    fs::create_symlink("other.bin." + dead + "-0.tmp", directory / link);

    ASSERT_TRUE(write(pattern(1000, 4), target)) << reason;
    // The write adds sample.bin itself; `kept` is sorted afterwards to match entries().
    kept.insert(kept.end(), {"sample.bin", folder, link});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(directory), kept);
    EXPECT_EQ(contents(directory / folder / "inside"), pattern(10, 3));
}
#endif
