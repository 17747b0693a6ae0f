// A write that finds another program's write of the same file under way:
// how it waits for that program's temporary file, looked at step by step.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

// Nothing of this process's tells when another program's write is done: a
// write that finds that program's temporary file under the fixed name,
// locked, pauses before each look again (it never spins on the file), and
// writes once the other program has put its file in place. The test is the
// other program: it puts its file in place at the third pause, or at once
// where the write looked again without one.
TEST(AnotherProgramsWrite, TheWriteThatWaitsForItPausesBeforeEachLookAgain) {
    TempDir dir;
    const fs::path file = dir / "mods.json";
    const fs::path temp = dir / "mods.json.temp";
    ASSERT_TRUE(safe_file::write(file, std::string_view("current")));
    write_text_file(temp, "theirs");
    int theirs = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
    const auto put_theirs_in_place = [&] {
        if (theirs < 0) return;
        EXPECT_EQ(std::rename(temp.c_str(), file.c_str()), 0);
        ::close(theirs);
        theirs = -1;
    };
    std::vector<std::chrono::milliseconds> pauses;
    int looks = 0;
    bool spun = false;
    safe_file::on_pause_for_another_program_for_tests([&](std::chrono::milliseconds pause) {
        pauses.push_back(pause);
        if (pauses.size() == 3) put_theirs_in_place();
    });
    safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path& name) {
        if (step != safe_file::WriteStep::Opening || name != temp) return;
        looks++;
        // A look with no pause since the one before.
        if (looks > static_cast<int>(pauses.size()) + 1 && theirs >= 0) {
            spun = true;
            put_theirs_in_place();
        }
    });
    // Long enough for any machine: the test ends the other's write itself.
    safe_file::set_other_writer_wait_for_tests(std::chrono::minutes(10));
    const bool written = safe_file::write(file, std::string_view("mine"));
    safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
    safe_file::on_write_step_for_tests({});
    safe_file::on_pause_for_another_program_for_tests({});
    put_theirs_in_place();
    EXPECT_FALSE(spun) << "the write looked at the other program's file again without a pause";
    ASSERT_EQ(pauses.size(), 3u);
    for (const auto pause : pauses) EXPECT_GT(pause.count(), 0);
    // The first look, one after each pause, and the one that made its own.
    EXPECT_EQ(looks, 4);
    EXPECT_TRUE(written);
    EXPECT_EQ(read_text_file(file), "mine");
    EXPECT_EQ(read_text_file(dir / "mods.json.bak"), "theirs");
}

}  // namespace
