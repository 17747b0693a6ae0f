#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zadove::test {
void install_test_missing_function_hook();
}

namespace {

// Code under test that ends the process (exit, quick_exit) before the tests
// finished would otherwise end the program with status 0 and count as a
// pass.
std::atomic<bool> tests_finished{false};

// Every temporary file of the run (the tests' folders, those of the death
// tests' children, which leave through exit() before any destructor of
// theirs runs, and those of the programs the tests start) goes into one
// folder, which the test program removes when it ends.
std::filesystem::path run_folder;

void remove_run_folder() {
    if (run_folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(run_folder, ignored);
}

void make_run_folder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "zadove_run_XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) return;
    run_folder = pattern;
    ::setenv("TMPDIR", pattern.c_str(), 1);
}

void refuse_early_exit() {
    if (tests_finished.load()) return;
    std::fprintf(stderr, "test program ended before its tests finished\n");
    std::fflush(stderr);
    remove_run_folder();
    _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; threadsafe re-executes the binary so that a child
    // never inherits a half-held lock from another thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test's child ends the process on purpose, and keeps its files
    // in the run folder it inherited.
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
        make_run_folder();
        std::atexit(refuse_early_exit);
        std::at_quick_exit(refuse_early_exit);
    }
    zadove::test::install_test_missing_function_hook();
    const int result = RUN_ALL_TESTS();
    tests_finished.store(true);
    remove_run_folder();
    return result;
}
