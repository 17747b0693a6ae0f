#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace zadove::test {
void install_test_missing_function_hook();
}

namespace {

// Code under test that ends the process (exit, quick_exit) before the tests
// finished would otherwise end the program with status 0 and count as a
// pass.
std::atomic<bool> tests_finished{false};

void refuse_early_exit() {
    if (tests_finished.load()) return;
    std::fprintf(stderr, "test program ended before its tests finished\n");
    std::fflush(stderr);
    _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; threadsafe re-executes the binary so that a child
    // never inherits a half-held lock from another thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test's child ends the process on purpose.
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
        std::atexit(refuse_early_exit);
        std::at_quick_exit(refuse_early_exit);
    }
    zadove::test::install_test_missing_function_hook();
    const int result = RUN_ALL_TESTS();
    tests_finished.store(true);
    return result;
}
