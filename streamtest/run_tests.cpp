#include "streamtest/run_tests.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "stream_tests/all_tests.h"

namespace {

constexpr uint64_t block_size = uint64_t{1} << 20;

// One block of the stream and its folds, read by every test in turn.
struct slot {
    std::vector<uint8_t> raw;
    std::vector<std::vector<uint8_t>> folded;  // one per fold
    int ends_length = -1;                      // the length this block completes, if any
    bool ended = false;                        // the stream's last block
    size_t readers_left = 0;
};

// A reader of the blocks: a test, or the folder that makes a fold's bytes
// from the stream's. Each is read by one thread at a time, block after
// block.
struct entry {
    stream_test* test = nullptr;
    folder* folding = nullptr;  // for a folder: it makes the bytes of set `makes`
    size_t set = 0;             // the bytes it reads: 0 the whole stream, 1 + i fold i
    size_t makes = 0;
    size_t index = 0;     // in the run's order of results
    uint64_t next = 0;    // the block it reads next
    bool waiting = true;  // caught up with its bytes, in no queue
};

// All the run's threads share this; a producer left waiting on a silent
// pipe keeps it alive after the run has returned.
struct run_state {
    std::shared_ptr<byte_source> source;
    std::vector<std::string> set_names;
    std::vector<stream_tests> sets;
    std::vector<folder> folders;
    std::vector<entry> entries;
    std::vector<slot> slots;
    std::vector<uint64_t> lengths;

    std::mutex lock;
    std::condition_variable work, room, done;
    std::deque<entry*> ready;
    std::vector<uint64_t> ready_blocks;  // per set: the blocks whose bytes are ready
    uint64_t free_slots = 0;
    bool stop = false;
    bool producer_done = false;
    uint64_t bytes_read = 0;
    bool ended_early = false;
    bool aborted = false;
    std::string problem;
    // Per length: the results of each entry, and how many entries are yet to give theirs.
    std::vector<std::vector<std::vector<test_result>>> results;
    std::vector<size_t> entries_left;
    size_t lengths_complete = 0;
};

// One more block of the set's bytes is ready: the readers waiting for it
// go back in the queue, each waking one worker, so that no more are woken
// than have work (on a busy machine those that wake for nothing take the
// processor from the one that draws the stream). Under the lock.
void publish(run_state& run, size_t set)
{
    ++run.ready_blocks[set];
    for (entry& each : run.entries) {
        if (each.waiting && each.set == set) {
            each.waiting = false;
            run.ready.push_back(&each);
            run.work.notify_one();
        }
    }
}

// What a shortage that stops the run was, for its message.
std::string describe_shortage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "out of memory for the tests' state and blocks";
    } catch (const std::system_error& failure) {
        return std::string("cannot start the tests' threads: ") + failure.what();
    } catch (const std::exception& failure) {
        return std::string("the run could not go on: ") + failure.what();
    }
}

// Stops the run where memory or a thread could not be had (the first such
// shortage is the one said), waking every thread. Not under the lock.
void abort_run(run_state& run, std::exception_ptr error)
{
    const std::string why = describe_shortage(error);
    std::lock_guard<std::mutex> hold(run.lock);
    if (!run.aborted) {
        run.aborted = true;
        run.problem = why;
    }
    run.stop = true;
    run.work.notify_all();
    run.room.notify_all();
    run.done.notify_all();
}

void produce(const std::shared_ptr<run_state>& state)
{
    run_state& run = *state;
    uint64_t position = 0;
    size_t length = 0;
    for (uint64_t block = 0;; ++block) {
        {
            std::unique_lock<std::mutex> hold(run.lock);
            run.room.wait(hold, [&] { return run.stop || run.free_slots > 0; });
            if (run.stop)
                return;
            --run.free_slots;
        }
        slot& next = run.slots[block % run.slots.size()];
        const uint64_t wanted = std::min(block_size, run.lengths[length] - position);
        next.raw.resize(wanted);
        uint32_t got = 0;
        std::string problem;
        run.source->fill(next.raw.data(), static_cast<uint32_t>(wanted), got, problem);
        next.raw.resize(got);
        const bool ended = got < wanted;
        next.ended = ended;
        position += got;

        std::lock_guard<std::mutex> hold(run.lock);
        run.bytes_read = position;
        next.ends_length = -1;
        if (!ended && position == run.lengths[length]) {
            next.ends_length = static_cast<int>(length++);
        } else if (ended && length > 0 && position > run.lengths[length - 1]) {
            // Tested to its end: the end is a length of its own, once the
            // stream has reached its first (short of it, nothing is tested).
            run.lengths[length] = position;
            next.ends_length = static_cast<int>(length++);
        }
        if (ended) {
            run.ended_early = true;
            if (!run.aborted)
                run.problem = problem;
            run.lengths.resize(length);
            run.results.resize(length);
            run.entries_left.resize(length);
        }
        next.readers_left = run.entries.size();
        publish(run, 0);
        const bool last = ended || length == run.lengths.size();
        if (last)
            run.producer_done = true;
        run.done.notify_all();
        if (last)
            return;
    }
}

void read_tests(run_state& run)
{
    std::unique_lock<std::mutex> hold(run.lock);
    for (;;) {
        run.work.wait(hold, [&] { return run.stop || !run.ready.empty(); });
        if (run.stop)
            return;
        entry& each = *run.ready.front();
        run.ready.pop_front();
        slot& block = run.slots[each.next % run.slots.size()];
        hold.unlock();

        const std::vector<uint8_t>& bytes = each.set == 0 ? block.raw : block.folded[each.set - 1];
        std::vector<test_result> found;
        if (each.folding != nullptr) {
            each.folding->fold_block(bytes.data(), bytes.size(), block.ended, block.folded[each.makes - 1]);
        } else {
            if (!bytes.empty())
                each.test->read(bytes.data(), bytes.size());
            if (block.ends_length >= 0)
                each.test->results(found);
        }

        hold.lock();
        if (each.folding != nullptr)
            publish(run, each.makes);
        else if (block.ends_length >= 0) {
            const size_t length = static_cast<size_t>(block.ends_length);
            run.results[length][each.index] = std::move(found);
            if (--run.entries_left[length] == 0)
                run.done.notify_all();
        }
        if (--block.readers_left == 0) {
            ++run.free_slots;
            run.room.notify_one();
        }
        if (++each.next < run.ready_blocks[each.set])
            run.ready.push_back(&each);
        else
            each.waiting = true;
    }
}

length_results gather(run_state& run, size_t length)
{
    length_results out;
    out.bytes = run.lengths[length];
    for (const entry& each : run.entries) {
        if (each.test == nullptr)
            continue;
        for (test_result& result : run.results[length][each.index]) {
            if (each.set > 0)
                result.name = run.set_names[each.set] + " " + result.name;
            out.results.push_back(std::move(result));
        }
    }
    return out;
}

// The run's tests, folders and blocks, all made before any thread starts.
void prepare(run_state& run, std::shared_ptr<byte_source> source, const run_plan& plan)
{
    run.source = std::move(source);
    run.lengths = plan.lengths;
    run.set_names.push_back("");
    run.sets.push_back(make_stream_tests({plan.word_bits}));
    for (const fold& kind : folds_for(plan.word_bits)) {
        run.set_names.push_back(kind.name);
        run.sets.push_back(make_stream_tests({8}));
        run.folders.emplace_back(kind);
    }
    // The folders first, so that a fold's tests wait as little as may be.
    for (size_t f = 0; f < run.folders.size(); ++f) {
        entry folding;
        folding.folding = &run.folders[f];
        folding.makes = f + 1;
        folding.index = run.entries.size();
        run.entries.push_back(folding);
    }
    for (size_t set = 0; set < run.sets.size(); ++set) {
        for (auto& test : run.sets[set]) {
            entry reading;
            reading.test = test.get();
            reading.set = set;
            reading.index = run.entries.size();
            run.entries.push_back(reading);
        }
    }
    run.ready_blocks.assign(run.sets.size(), 0);
    // Enough blocks in hand that a slow test does not hold the others back,
    // and never so many that they, not the tests, make the memory used.
    run.slots.resize(std::clamp<size_t>(8 * static_cast<size_t>(plan.jobs), 4, 64));
    for (slot& each : run.slots)
        each.folded.resize(run.folders.size());
    run.free_slots = run.slots.size();
    run.results.assign(run.lengths.size(), std::vector<std::vector<test_result>>(run.entries.size()));
    const size_t tests = static_cast<size_t>(
        std::count_if(run.entries.begin(), run.entries.end(), [](const entry& each) { return each.test != nullptr; }));
    run.entries_left.assign(run.lengths.size(), tests);
}

// On the calling thread, under the lock: each length's results as they
// are complete, until the run ends or is stopped.
void wait_for_lengths(run_state& run, const run_hooks& hooks, std::unique_lock<std::mutex>& hold, run_outcome& outcome)
{
    for (;;) {
        run.done.wait_for(hold, std::chrono::milliseconds(200), [&] {
            const bool length_ready =
                run.lengths_complete < run.lengths.size() && run.entries_left[run.lengths_complete] == 0;
            return length_ready || (run.producer_done && run.lengths_complete == run.lengths.size());
        });
        if (run.stop)
            break;
        if (hooks.interrupted && hooks.interrupted()) {
            outcome.interrupted = true;
            break;
        }
        if (run.lengths_complete < run.lengths.size() && run.entries_left[run.lengths_complete] == 0) {
            length_results found = gather(run, run.lengths_complete++);
            hold.unlock();
            const bool go_on = !hooks.length_done || hooks.length_done(found);
            outcome.lengths.push_back(std::move(found));
            hold.lock();
            if (!go_on)
                break;
            continue;
        }
        if (run.producer_done && run.lengths_complete == run.lengths.size())
            break;
        if (hooks.progress) {
            const uint64_t read = run.bytes_read;
            hold.unlock();
            hooks.progress(read);
            hold.lock();
        }
    }
}

// A thread's work, any shortage in it stopping the run rather than the
// process.
template <typename work> void guarded(run_state& run, work&& body)
{
    try {
        body();
    } catch (const std::exception&) {
        abort_run(run, std::current_exception());
    }
}

}  // namespace

run_outcome run_tests(std::shared_ptr<byte_source> source, const run_plan& plan, const run_hooks& hooks)
{
    run_outcome outcome;
    std::shared_ptr<run_state> state;
    try {
        state = std::make_shared<run_state>();
        prepare(*state, std::move(source), plan);
    } catch (const std::exception&) {
        outcome.aborted = true;
        outcome.problem = describe_shortage(std::current_exception());
        return outcome;
    }
    run_state& run = *state;

    std::thread producer;
    std::vector<std::thread> workers;
    try {
        producer = std::thread([state] { guarded(*state, [&] { produce(state); }); });
        workers.reserve(plan.jobs);
        for (unsigned i = 0; i < plan.jobs; ++i)
            workers.emplace_back([&run] { guarded(run, [&] { read_tests(run); }); });
    } catch (const std::exception&) {
        abort_run(run, std::current_exception());
    }

    std::unique_lock<std::mutex> hold(run.lock);
    try {
        wait_for_lengths(run, hooks, hold, outcome);
    } catch (const std::exception&) {
        if (hold.owns_lock())
            hold.unlock();
        abort_run(run, std::current_exception());
        hold.lock();
    }
    run.stop = true;
    outcome.bytes_read = run.bytes_read;
    outcome.ended_early = run.ended_early && run.lengths_complete == run.lengths.size();
    outcome.aborted = run.aborted;
    outcome.problem = run.problem;
    run.work.notify_all();
    run.room.notify_all();
    hold.unlock();
    for (std::thread& worker : workers)
        worker.join();
    // A producer reading a silent pipe may never come back; it holds the
    // state it needs.
    if (!producer.joinable())
        return outcome;
    if (run.source->may_wait())
        producer.detach();
    else
        producer.join();
    return outcome;
}
