// The writer where memory runs out at any of its allocations: a write fails
// by throwing std::bad_alloc, which its caller tells in the words of the
// limit, or fails, or succeeds; it never ends the process, as a throw inside
// code that may not throw (a library's noexcept steps, a destructor) would.
// This program's allocations fail from a given one on, in a child process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "safe_file/safe_file.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/sanitizers.h"

namespace {

// How many more allocations succeed, once armed (-1: all).
long allocations_left = -1;

}  // namespace

void* operator new(std::size_t size) {
    if (allocations_left == 0) throw std::bad_alloc();
    if (allocations_left > 0) allocations_left--;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

namespace fs = std::filesystem;
using zadove::test::TempDir;
using zadove::test::write_text_file;

// mods.json written over a file and its backup, through `temp_name`, in a
// folder that holds what killed writers left under names of their own
// (which the write walks the folder to clear) and other files, with memory
// that runs out at the `after`th allocation of the write and stays out: the
// child's exit code (0: the write failed or threw bad_alloc; 1: it
// succeeded, no allocation having failed). Nothing is left under the fixed
// temporary names.
int write_without_memory(safe_file::Options::TempName temp_name, long after) {
    TempDir dir;
    const fs::path file = dir / "mods.json";
    write_text_file(file, "old");
    write_text_file(dir / "mods.json.bak", "older");
    for (const char* other : {"mods.json.tmp.Ab12Cd", "mods.json.bak.tmp.Xy34Zw", "settings.ini", "orva.json"}) {
        write_text_file(dir / other, "left");
    }
    safe_file::Options options;
    options.temp_name = temp_name;
    bool written = false;
    allocations_left = after;
    try {
        written = safe_file::write(file, std::string_view("new"), options);
    } catch (const std::bad_alloc&) {
    }
    allocations_left = -1;
    for (const char* temp : {"mods.json.temp", "mods.json.bak.temp"}) {
        if (fs::exists(dir / temp)) {
            std::printf("%s was left\n", temp);
            return 2;
        }
    }
    return written ? 1 : 0;
}

TEST(OutOfMemory, AWriteMeetsALackOfMemoryAtEachOfItsAllocationsWithoutEndingTheProcess) {
    if (zadove::test::kSanitized) GTEST_SKIP() << "the sanitizers' allocator stands in for this program's";
    for (const auto temp_name : {safe_file::Options::TempName::Fixed, safe_file::Options::TempName::Unique}) {
        SCOPED_TRACE(temp_name == safe_file::Options::TempName::Fixed ? "fixed names" : "names of their own");
        // Until a write that no lack met: each allocation it makes has
        // failed once.
        bool whole_write = false;
        for (long after = 0; !whole_write && after < 100'000; after++) {
            const zadove::test::ChildRun run =
                zadove::test::run_in_child([&] { return write_without_memory(temp_name, after); });
            ASSERT_TRUE(zadove::test::exited(run)) << "memory gone after " << after << " allocations";
            ASSERT_LE(run.exit_code, 1) << "memory gone after " << after << " allocations: " << run.output;
            whole_write = run.exit_code == 1;
        }
        EXPECT_TRUE(whole_write);
    }
}

}  // namespace
