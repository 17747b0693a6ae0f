// The mods' files written while memory runs out: a failed allocation is a
// failed write, never the end of the process. Every allocation of this
// binary goes through the operator new below, which refuses from a chosen
// one on (the operator delete below frees what malloc gave); each case
// runs in a child of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "zadove/mods.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace {

// Allocations left before they are refused; negative: none is refused.
std::atomic<long> allocations_left{-1};
// Whether one was refused.
std::atomic<bool> refused{false};

}  // namespace

void* operator new(size_t size) {
    if (allocations_left.load() >= 0 && allocations_left.fetch_sub(1) <= 0) {
        refused.store(true);
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
// What malloc gave goes back to free: under AddressSanitizer the library's
// delete would take it for a mismatch. Not inlined, so that the compiler
// sees the pair, not a free of what new gave.
__attribute__((noinline)) void operator delete(void* block) noexcept { std::free(block); }
__attribute__((noinline)) void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace {

// "mods.json" written with its allocations refused from the n-th on, for
// every n up to one that the write no longer reaches: each write ends, the
// process goes on (the documents it unwinds past are destroyed without
// allocating).
TEST(ModFilesOutOfMemory, AModListWriteThatRunsOutOfMemoryFailsAndTheProcessGoesOn) {
    zadove::test::TempDir dir;
    const std::unordered_set<std::string> enabled = {"first", "second"};
    const std::vector<std::string> order = {"first", "second", "third"};
    bool reached_the_end = false;
    for (long n = 0; n < 5000 && !reached_the_end; n++) {
        SCOPED_TRACE(n);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            allocations_left.store(n);
            try {
                zadove::mods::save_mods_config(dir.path() / "mods.json", "first", enabled, order);
            } catch (const std::bad_alloc&) {
            }
            allocations_left.store(-1);
            return refused.load() ? 1 : 0;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.output;
        reached_the_end = run.exit_code == 0;
    }
    EXPECT_TRUE(reached_the_end);
}

}  // namespace
