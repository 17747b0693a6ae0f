// After a crash the crashed thread may hold the heap's lock (a crash inside
// a malloc) and standard error's stdio lock (one inside an fprintf) for
// good: a line through the end's gate (didurarizod/end.h, say_line), a
// refusal of the one table (didurarizod/refusals.h) and the end's own
// words take neither. This program stands in for the heap: from the moment
// the crashed thread holds it, any other thread that asks it ends the
// process, saying so. Each case in a child: the crash stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "didurarizod/end.h"
#include "didurarizod/refusals.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// Set by the crashed thread once it holds the heap; read without a call.
std::atomic<bool> heap_held{false};
constinit thread_local bool holds_the_heap = false;
constexpr int kHeapAsked = 40;

void ask_the_heap() {
    if (!heap_held.load(std::memory_order_relaxed) || holds_the_heap) return;
    constexpr char kSaid[] = "[test] the heap was asked for after the crash\n";
    (void)!write(STDOUT_FILENO, kSaid, sizeof kSaid - 1);
    _exit(kHeapAsked);
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    ask_the_heap();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    ask_the_heap();
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
    ask_the_heap();
    return __libc_realloc(block, size);
}
void free(void* block) {
    ask_the_heap();
    __libc_free(block);
}
void* memalign(size_t alignment, size_t size) {
    ask_the_heap();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** block, size_t alignment, size_t size) {
    *block = memalign(alignment, size);
    return *block != nullptr ? 0 : ENOMEM;
}
}

namespace {

namespace end = didurarizod::error_handling;

constexpr std::string_view kRefused =
    " is not done: the program stopped after a crash, and ends once its box is answered.";

// A line, a refusal and then, where `the_end`, the end's words, said on a
// thread that goes on after another crashed holding the heap and standard
// error's stdio lock.
zadove::test::ChildRun say_after_a_crash(bool the_end) {
    static bool ends;
    ends = the_end;
    return zadove::test::run_in_child([]() -> int {
        // Made before the crash: a thread's making takes the heap.
        static std::atomic<bool> held{false}, go{false};
        std::thread saying([] {
            zadove::test::wait_until([] { return go.load(); });
            end::refused_after_a_crash(end::Refused::RomChoice, "/data/chosen.z64");
            end::say_line("[test] a line after the crash");
            if (ends) end::stop("The test stopped.");
            _exit(0);
        });
        std::thread([] {
            holds_the_heap = true;
            flockfile(stderr);
            end::mark_crashed();
            heap_held = true;
            held = true;
            for (;;) pause();
        }).detach();
        zadove::test::wait_until([] { return held.load(); });
        go = true;
        for (;;) pause();
    });
}

TEST(LinesAfterACrash, TakeNoLockTheCrashedThreadHolds) {
    for (const bool the_end : {false, true}) {
        SCOPED_TRACE(the_end ? "a line, a refusal and the end's words" : "a line and a refusal");
        const zadove::test::ChildRun run = say_after_a_crash(the_end);
        ASSERT_TRUE(zadove::test::exited(run)) << "held on a lock the crashed thread holds";
        EXPECT_EQ(run.exit_code, the_end ? 1 : 0) << run.output;
        EXPECT_NE(run.output.find("[ZADOVE] Storing the ROM chosen, /data/chosen.z64," + std::string(kRefused) + "\n"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("[test] a line after the crash\n"), std::string::npos) << run.output;
        if (the_end) {
            EXPECT_TRUE(run.output.ends_with("The test stopped.\n\nThe program ends.\n")) << run.output;
        }
    }
}

}  // namespace
