// The validation layer's set-up that every GPU test process shares: its
// folder of settings and log goes when the process ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "zadove_test/files.h"
#include "zadove_test/gpu_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(ValidationFolderDeathTest, AProcessThatTurnedValidationOnLeavesNoFolderBehind) {
    const zadove::test::TempDir temp;
    const char* old = std::getenv("TMPDIR");
    const std::string previous = old != nullptr ? old : "";
    // The child process that runs the statement makes its folder here.
    setenv("TMPDIR", temp.path().c_str(), 1);
    EXPECT_EXIT(
        {
            const fs::path log = kiln::test::enableValidation();
            if (!fs::is_directory(log.parent_path()) || log.parent_path().parent_path() != temp.path()) std::exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    if (old != nullptr) {
        setenv("TMPDIR", previous.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    // The child's own temporary folder stays (its exit skips the
    // destructors), empty: only validation folders are looked for.
    std::string left;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temp.path())) {
        if (entry.path().filename().string().rfind("zadove_validation_", 0) == 0) left += entry.path().string() + " ";
    }
    EXPECT_EQ(left, "") << "left behind at exit";
}

}  // namespace
