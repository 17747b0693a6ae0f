// A death test's child makes its own temporary folder (it runs the test
// again from its start) and leaves through exit(), quick_exit() or _exit()
// before the folder's destructor runs: the test program removes it all the
// same. The program's run is checked from outside (tests/game_fixture's
// CMakeLists.txt): its temporary folder is empty afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "zadove_test/files.h"

namespace {

TEST(TempDirDeathTest, AChildLeavingWithoutItsDestructorsLeavesNoFolder) {
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"exit", [] { std::exit(0); }},
        {"quick_exit", [] { std::quick_exit(0); }},
        {"_exit", [] { _exit(0); }},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                zadove::test::TempDir folder;
                zadove::test::write_text_file(folder / "kept/file.txt", "text");
                ::mkfifo((folder / "fifo").c_str(), 0600);
                c.leave();
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

}  // namespace
