/*
 * Checks that a report's measured columns come back unchanged after being written out, both
 * through a file in a plan's folder and as text alone. One helper builds a report with figures and
 * another the same generators without them; the tests write the first, read it into the second,
 * and compare or expect a refusal. The fixture gives the file tests a folder and direct access to
 * the stored bytes, so that they can damage them.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "generators/generator_table.h"
#include "prngreport/stored_columns.h"

namespace {

namespace fs = std::filesystem;

// A plan's folder of its own, removed afterwards.
class stored_columns : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, so leftovers are removed before the folder is made.
        folder = testing::TempDir() + "stored_columns." + std::to_string(getpid());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The stored file's exact bytes; empty when the file cannot be opened.
    std::string text() const
    {
        std::ifstream in(columns_path(folder), std::ios::binary);
        std::ostringstream whole;
        whole << in.rdbuf();
        return whole.str();
    }
    void rewrite(const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the next load. A missing file is created.
        std::ofstream(columns_path(folder), std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string folder;
};

// A report of one row and one stream, every kind of figure filled: a NaN, a
// figure of many digits, PNG bytes, a problem that is not UTF-8.
report measured()
{
    report whole;
    whole.epochs = 3;
    whole.cost_seconds = 1.25;
    // The table row becomes record 0 and the command record 1, as the lines below rely on.
    whole.generators = records_of({&generator_table[0]}, {{"mine", "./mine"}});
    generator_report& row = whole.generators[0];
    row.cost.measured = true;
    row.cost.figures = {16, 17, 16};
    row.cost.median = 16;
    row.cost.min = 16;
    row.cost.max = 17;
    // After the figures come their median, lowest and highest. The 17-digit value and 1e-300 are
    // lost or changed if the text form rounds. The damage test searches the file for
    // 134.56789012345678, so change both together.
    row.rate = {true, "", {134.56789012345678, 131.0, 1e-300}, 131.0, 1e-300, 134.56789012345678};
    row.picture.made = true;
    row.picture.white = 0.000335;
    row.picture.count = {88, 87.9, 9.3, 0.0107, verdict::not_run};
    row.picture.large = {6171000, 6171800.5, 1710.25, -0.47, verdict::not_run};
    // Too large for a signed 64-bit number and too long for a double to hold exactly.
    row.picture.digest = 0xfedcba9876543210u;
    // The 0 in the middle would cut the picture short if it were handled as a C string.
    row.picture.png = {0x89, 'P', 'N', 'G', 0, 255};
    row.picture.spectrum_png = {0x89, 'P', 'N', 'G', 1};
    row.ent.state = ent_figures::ran;
    row.ent.problem = "";
    row.ent.chi_square_p = std::nan("");
    row.ent.entropy = 7.99999;
    generator_report& stream = whole.generators[1];
    // A lone 0xff byte is not valid UTF-8, yet has to come back as the same byte.
    stream.rate.problem = "the stream ended after 5 bytes (exit status 1: \xff)";
    stream.picture.problem = stream.rate.problem;
    stream.ent.state = ent_figures::failed;
    stream.ent.problem = stream.rate.problem;
    return whole;
}

// Epochs and generators must match those of measured(), since a load with either one different is
// refused.
report unmeasured()
{
    report whole;
    whole.epochs = 3;
    whole.generators = records_of({&generator_table[0]}, {{"mine", "./mine"}});
    return whole;
}

TEST_F(stored_columns, read_back_as_measured)
{
    const report planned = measured();
    std::string why;
    // An assertion, as the comparisons below mean nothing without a stored file; a failure prints
    // the reason.
    ASSERT_TRUE(store_columns(folder, "0123456789abcdef", planned, why)) << why;
    report collected = unmeasured();
    ASSERT_TRUE(load_columns(folder, "0123456789abcdef", collected, why)) << why;
    EXPECT_EQ(collected.cost_seconds, 1.25);
    for (size_t i = 0; i < planned.generators.size(); ++i) {
        const generator_report &was = planned.generators[i], &is = collected.generators[i];
        // Figures are compared exactly, with no tolerance, so each double must survive its text
        // form to the last bit.
        EXPECT_EQ(is.cost.figures, was.cost.figures);
        EXPECT_EQ(is.cost.median, was.cost.median);
        EXPECT_EQ(is.cost.measured, was.cost.measured);
        EXPECT_EQ(is.rate.figures, was.rate.figures);
        EXPECT_EQ(is.rate.max, was.rate.max);
        EXPECT_EQ(is.rate.problem, was.rate.problem);
        EXPECT_EQ(is.picture.made, was.picture.made);
        EXPECT_EQ(is.picture.large.z, was.picture.large.z);
        EXPECT_EQ(is.picture.large.white, was.picture.large.white);
        EXPECT_EQ(is.picture.digest, was.picture.digest);
        EXPECT_EQ(is.picture.png, was.picture.png);
        EXPECT_EQ(is.picture.spectrum_png, was.picture.spectrum_png);
        EXPECT_EQ(is.picture.problem, was.picture.problem);
        EXPECT_EQ(is.ent.state, was.ent.state);
        EXPECT_EQ(is.ent.problem, was.ent.problem);
        EXPECT_EQ(is.ent.entropy, was.ent.entropy);
    }
    // NaN is unequal even to itself, so it cannot be compared like the other figures.
    EXPECT_TRUE(std::isnan(collected.generators[0].ent.chi_square_p));
}

// The columns a run's child hands back fill the generators' records where
// they are, for the engines' work that points at them, and leave the rest
// of each record as it is.
TEST(columns_text, read_back_into_each_generator_where_it_is)
{
    const report measured_there = measured();
    report here = unmeasured();
    // Set before the read, to show that a verdict already in the record outlasts it.
    here.generators[0].streams.sample.overall = verdict::failed;
    const generator_report* first = here.generators.data();
    std::string why;
    ASSERT_TRUE(columns_of_text(columns_text("", measured_there), "", here, why)) << why;
    // The same address means that the vector was not replaced or reallocated, so pointers to its
    // records still hold.
    EXPECT_EQ(here.generators.data(), first);
    EXPECT_EQ(here.generators[0].picture.png, measured_there.generators[0].picture.png);
    EXPECT_EQ(here.generators[0].rate.figures, measured_there.generators[0].rate.figures);
    EXPECT_EQ(here.generators[0].streams.sample.overall, verdict::failed);
    // Text written under one key is refused when read under another.
    EXPECT_FALSE(columns_of_text(columns_text("another", measured_there), "", here, why));
}

// Anything but the file the plan wrote for these very generators is refused,
// and the report is left as it was, to be measured again.
TEST_F(stored_columns, another_or_damaged_file_refused)
{
    std::string why;
    ASSERT_TRUE(store_columns(folder, "0123456789abcdef", measured(), why)) << why;
    const std::string good = text();
    // `whole` is a copy, so each case starts from a fresh report. Besides the refusal, the reason
    // must contain `cause`, and the first record must still be empty, which rules out a load that
    // stops halfway.
    auto refused = [&](const std::string& plan, report whole, const std::string& cause) {
        const std::string rows_before = whole.generators[0].rate.problem;
        std::string reason;
        EXPECT_FALSE(load_columns(folder, plan, whole, reason)) << cause;
        EXPECT_NE(reason.find(cause), std::string::npos) << reason;
        EXPECT_FALSE(whole.generators[0].cost.measured) << cause;
        EXPECT_TRUE(whole.generators[0].rate.figures.empty()) << cause;
    };
    refused("fedcba9876543210", unmeasured(), "another plan");
    report more_epochs = unmeasured();
    more_epochs.epochs = 7;
    refused("0123456789abcdef", more_epochs, "another number of epochs");
    report other_generators = unmeasured();
    // The same number of generators, but with the table's second row in place of its first.
    other_generators.generators = records_of({&generator_table[1]}, {{"mine", "./mine"}});
    refused("0123456789abcdef", other_generators, "other generators");

    const std::string figure = "134.56789012345678";
    // Without this check a figure missing from the file would make replace throw.
    ASSERT_NE(good.find(figure), std::string::npos);
    std::string changed = good;
    // Still a well-formed number, so only a check on the contents as a whole can notice the
    // change.
    changed.replace(changed.find(figure), figure.size(), "999.5");
    const struct {
        std::string bytes, cause;
    } damaged[] = {
        {changed, "not those it was written with"},
        {good.substr(0, good.size() / 2), "not the columns of a plan"},
        {"", "not the columns of a plan"},
        {"[]", "not the columns of a plan"},
    };
    // The cases are an altered figure, half a file, an empty file and well-formed text of the
    // wrong shape.
    for (const auto& each : damaged) {
        rewrite(each.bytes);
        refused("0123456789abcdef", unmeasured(), each.cause);
    }

    fs::remove(columns_path(folder));
    refused("0123456789abcdef", unmeasured(), "not there");
    rewrite(good);
    // The file behind the link is the good one, so the link itself is the only ground for refusal.
    fs::rename(columns_path(folder), folder + "/elsewhere.json");
    fs::create_symlink(folder + "/elsewhere.json", columns_path(folder));
    refused("0123456789abcdef", unmeasured(), "symbolic link");
    // Removes the link and not its target, which frees the name for mkfifo.
    fs::remove(columns_path(folder));
    // An ordinary open for reading waits on a FIFO that has no writer, so a load that opened it
    // that way would hang here.
    ASSERT_EQ(mkfifo(columns_path(folder).c_str(), 0600), 0);
    refused("0123456789abcdef", unmeasured(), "FIFO");
}

}  // namespace
