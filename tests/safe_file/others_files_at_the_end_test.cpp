// The end's removal of the temporary files of writes under way takes each
// write's own file and no other: what another program has under the name
// at that moment stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
using safe_file::WriteStep;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

// The end comes over a write at one of its steps, on the write's own
// thread, just as another program has its own file under the write's
// temporary name: before the write's open made a file there (one holding
// the other's data, where locks lock nothing; an empty one the other
// locks), or once the write's file was made and the other renamed its own
// over it. The end's removal leaves the other's file where it stands.
TEST(OthersFilesAtTheEnd, TheEndsRemovalLeavesAnotherProgramsFileUnderTheTemporaryName) {
    const struct {
        const char* name;
        WriteStep step;
        const char* theirs;
        bool locked;    // by the other program
        bool no_locks;  // the file system's locks lock nothing
    } cases[] = {
        {"before the open, holding the other's data", WriteStep::Opening, "theirs", false, true},
        {"before the open, empty and locked by the other", WriteStep::Opening, "", true, false},
        {"renamed over the write's own file", WriteStep::Made, "theirs", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "mods.json";
        ASSERT_TRUE(safe_file::write(file, std::string_view("current")));
        int theirs = -1;
        bool ended = false, left = false;
        std::string left_holding;
        safe_file::on_write_step_for_tests([&](WriteStep step, const fs::path& name) {
            if (step != c.step || ended || name.filename() != "mods.json.temp") return;
            ended = true;
            const fs::path made = dir / "theirs.new";
            write_text_file(step == WriteStep::Made ? made : name, c.theirs);
            if (step == WriteStep::Made) {
                EXPECT_EQ(std::rename(made.c_str(), name.c_str()), 0);
            }
            if (c.locked) {
                theirs = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
                EXPECT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
            }
            if (c.no_locks) safe_file::set_lock_for_tests(0);
            safe_file::remove_temps_under_way();
            safe_file::set_lock_for_tests(-1);
            left = fs::exists(name);
            if (left) left_holding = read_text_file(name);
        });
        const bool written = safe_file::write(file, std::string_view("new"));
        safe_file::on_write_step_for_tests({});
        safe_file::resume_writes_for_tests();
        if (theirs >= 0) ::close(theirs);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(left) << "the end removed the other program's file";
        EXPECT_EQ(left_holding, c.theirs);
        EXPECT_FALSE(written);
        EXPECT_EQ(read_text_file(file), "current");
    }
}

}  // namespace
