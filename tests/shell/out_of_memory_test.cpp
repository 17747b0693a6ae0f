// The program's threads that may find no memory: the settings' writer, the
// renderer's configuration writer and a box's thread. Each is told as a lack
// of memory in the words of the limit in force, never as an error nothing
// handled, and the end after it neither waits for it nor calls the disk
// slow. Every allocation of this binary goes through the operator new
// below, which refuses the next one made on the thread of a chosen name;
// each case runs in a child of its own.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>

#include "didurarizod/end.h"
#include "didurarizod/end_writers.h"
#include "launcher.h"
#include "message_box.h"
#include "orva_configuration_writer.h"
#include "renderer_context.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/sanitizers.h"
#include "zadove_test/settings_written.h"

namespace {

// The thread whose next allocation is refused, by its name (16 bytes at
// most, as the system keeps it); none while `armed` is false.
char refused_on[16];
std::atomic<bool> armed{false};

void refuse_next_allocation_on(const char* thread) {
    std::strncpy(refused_on, thread, sizeof refused_on - 1);
    armed.store(true);
}

bool refused_here() {
    if (!armed.load(std::memory_order_relaxed)) return false;
    char name[16] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    return std::strcmp(name, refused_on) == 0 && armed.exchange(false);
}

}  // namespace

void* operator new(size_t size) {
    if (refused_here()) throw std::bad_alloc();
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
// What malloc gave goes back to free: under AddressSanitizer the library's
// delete would take it for a mismatch. Not inlined, so that the compiler
// sees the pair, not a free of what new gave.
__attribute__((noinline)) void operator delete(void* block) noexcept { std::free(block); }
__attribute__((noinline)) void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace {

namespace fs = std::filesystem;
namespace end = didurarizod::error_handling;

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

// Each thread meets the refusal at its first allocation of its work, and
// the end comes once the thread is done with it. Under an address-space
// limit (not under the sanitizers, whose reservations it refuses) the
// words name it.
TEST(ThreadsOutOfMemory, AThreadWithoutMemoryIsToldInTheLimitsWordsAndTheEndWaitsForNothing) {
    zadove::test::TempDir dir;
    const std::string memory = zadove::test::kSanitized
                                   ? "Cannot allocate memory)"
                                   : "Cannot allocate memory: the address-space limit in force (RLIMIT_AS) is ";
    const struct {
        const char* name;
        const char* thread;
        // Hands the thread its work and waits until it is done with it.
        std::function<void(const fs::path& file)> work;
        const char* file;
        // What is said of it, with the lack of memory's words after it.
        std::string said;
        int status;
    } cases[] = {
        {"the settings' writer", "Settings Save",
         [](const fs::path& file) {
             Settings settings;
             settings.path = file;
             settings.load();
             settings.record.ssaa = 3;
             settings.save();
             settings_written();
         },
         "settings.ini", "Failed to write to the settings file ", 1},
        {"the renderer's configuration writer", "Orva Config",
         [](const fs::path& file) {
             add_configuration_writer_to_the_end();
             Orva::ConfigurationWriter::shared().write(file, {});
             Orva::ConfigurationWriter::shared().finish(std::chrono::steady_clock::now() + std::chrono::seconds(20));
         },
         "orva.json", "Failed to write to the renderer's configuration file ", 1},
        {"a box's thread", "Message Box",
         [](const fs::path&) {
             const message_box::Errand errand = message_box::run_aside("Message Box", [] {
                 const std::string text(100, 'x');
                 std::fprintf(stderr, "shown: %zu\n", text.size());
             });
             while (!errand->load()) std::this_thread::yield();
         },
         "", "[ZADOVE] Message Box could not go on (", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = c.file[0] != '\0' ? dir.path() / c.file : fs::path();
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            end::stop_on_uncaught_exceptions();
            // Well within the child's alarm: a write left under way would be
            // told as one the disk did not finish.
            end::set_end_write_limit_for_tests(std::chrono::seconds(10));
            if (!zadove::test::kSanitized) {
                const rlimit limit{rlim_t{64} << 30, RLIM_INFINITY};
                if (setrlimit(RLIMIT_AS, &limit) != 0) return 98;
            }
            refuse_next_allocation_on(c.thread);
            c.work(file);
            if (armed.load()) return 97;
            end::end(0);
        });
        ASSERT_TRUE(run.exited) << run.describe() << "\n" << run.output;
        EXPECT_EQ(run.exit_code, c.status) << run.output;
        // Said once as it happened, and once more by the end for a file.
        const std::string said = c.said + (file.empty() ? "" : file.string() + " (") + memory;
        EXPECT_EQ(count_of(run.output, said), file.empty() ? 1u : 2u) << run.output;
        EXPECT_LE(count_of(run.output, "could not write"), 1u) << run.output;
        EXPECT_EQ(run.output.find("nothing handled"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("in time"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("the disk"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("shown:"), std::string::npos) << run.output;
    }
}

}  // namespace
