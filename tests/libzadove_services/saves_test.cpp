// The save image, its file with its temporary files and ".bak", the saving
// thread's passes and the EEPROM entry points, in a fresh data folder per
// test.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <numeric>

#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove/saves.h"
#include "zadove/zadove.h"
#include "zadove_test/harness.h"

namespace {

namespace fs = std::filesystem;
using zadove::SaveType;
using zadove::test::read_bytes_file;
using zadove::test::suffixed;
using zadove::test::TempDir;
using zadove::test::TranslatedTest;
using zadove::test::write_bytes_file;

constexpr const char* kWriteFailedText = "Failed to write to the save file ";
const std::string kNotKeptText =
    "what it saves is not kept until a save reaches the file: each save tries again. Check your file permissions and "
    "whether the save folder has been moved to Dropbox or similar, as this can cause issues.";
// In its box, and said with it; in a line alone, with no box to close.
const std::string kGoesOnText = "). The game goes on once this box is closed, but " + kNotKeptText;
const std::string kGoesOnAloneText = "). The game goes on, but " + kNotKeptText;
constexpr size_t kEeprom16kSize = 2048;
constexpr uint32_t kBuf = 0x80100000;

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// The temporary files of the writer's own beside `file` ("<name>.tmp.*").
std::vector<fs::path> temporary_files_of(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".tmp.";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

class SavesTest : public TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        start(SaveType::Eeprom16k);
    }
    void TearDown() override {
        // Leave no pending write signals to the next test.
        testing::internal::CaptureStderr();
        while (zadove::saving_thread_pass()) {
        }
        testing::internal::GetCapturedStderr();
    }
    void start(SaveType type) {
        zadove::register_config_path(dir.path());
        zadove::set_save_type(type);
        zadove::set_current_game_id(u8"test_game");
        zadove::init_save_image();
    }
    fs::path save_path() const { return dir.path() / "saves" / "test_game.bin"; }
    std::vector<uint8_t> image() {
        std::vector<uint8_t> out(zadove::get_save_size(zadove::get_save_type()));
        zadove::save_read(rdram(), kBuf, 0, static_cast<uint32_t>(out.size()));
        return mem().read_bytes(kBuf, out.size());
    }
    void set_image(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(zadove::save_write_ptr(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    }
    TempDir dir;
};

TEST_F(SavesTest, SaveSizesByType) {
    const std::pair<SaveType, size_t> cases[] = {
        {SaveType::None, 0},           {SaveType::Eeprom4k, 512},     {SaveType::Eeprom16k, 2048},
        {SaveType::Sram, 32768},       {SaveType::Flashram, 0x20000}, {SaveType::Any, 0x20000},
        {static_cast<SaveType>(9), 0},
    };
    for (const auto& [type, size] : cases) EXPECT_EQ(zadove::get_save_size(type), size) << static_cast<int>(type);
}

TEST_F(SavesTest, LoadingPicksMainFileThenBackupThenZeros) {
    EXPECT_TRUE(fs::is_directory(dir.path() / "saves"));
    EXPECT_EQ(image(), std::vector<uint8_t>(kEeprom16kSize, 0));
    EXPECT_EQ(didurarizod::get_save_file_path(), save_path());

    std::vector<uint8_t> main_bytes = pattern(kEeprom16kSize, 1);
    std::vector<uint8_t> backup_bytes = pattern(kEeprom16kSize, 2);
    write_bytes_file(save_path(), main_bytes);
    write_bytes_file(suffixed(save_path(), ".bak"), backup_bytes);
    zadove::read_save_file();
    EXPECT_EQ(image(), main_bytes);

    fs::remove(save_path());
    zadove::read_save_file();
    EXPECT_EQ(image(), backup_bytes);
}

TEST_F(SavesTest, AShortFileLeavesNoBytesOfThePreviousSave) {
    set_image(pattern(kEeprom16kSize, 5));
    std::vector<uint8_t> short_file = pattern(100, 9);
    write_bytes_file(save_path(), short_file);
    zadove::read_save_file();
    std::vector<uint8_t> expected(kEeprom16kSize, 0);
    std::copy(short_file.begin(), short_file.end(), expected.begin());
    EXPECT_EQ(image(), expected);
}

TEST_F(SavesTest, UpdateReplacesTheFileAndKeepsThePreviousAsBackup) {
    std::vector<uint8_t> first = pattern(kEeprom16kSize, 3);
    set_image(first);
    EXPECT_TRUE(zadove::saving_thread_pass());
    EXPECT_EQ(read_bytes_file(save_path()), first);
    EXPECT_FALSE(fs::exists(suffixed(save_path(), ".bak")));

    // The new file replaces the old one whole (a rename), so a second name
    // of the old file still shows the old bytes: a copy over the main file,
    // cut short by a crash, would have left it truncated.
    fs::create_hard_link(save_path(), dir.path() / "old_name");
    std::vector<uint8_t> second = pattern(kEeprom16kSize, 4);
    set_image(second);
    EXPECT_TRUE(zadove::saving_thread_pass());
    EXPECT_EQ(read_bytes_file(save_path()), second);
    EXPECT_EQ(read_bytes_file(dir.path() / "old_name"), first);
    EXPECT_EQ(read_bytes_file(suffixed(save_path(), ".bak")), first);
    EXPECT_FALSE(fs::exists(suffixed(save_path(), ".temp")));
}

// A main file cut short (by a crash of another program, a full disk) beside a
// whole backup: the next save keeps the whole backup.
TEST_F(SavesTest, AShortMainFileNeverReplacesAWholeBackup) {
    std::vector<uint8_t> whole = pattern(kEeprom16kSize, 5);
    write_bytes_file(suffixed(save_path(), ".bak"), whole);
    write_bytes_file(save_path(), std::vector<uint8_t>(whole.begin(), whole.begin() + 100));
    std::vector<uint8_t> next = pattern(kEeprom16kSize, 6);
    set_image(next);
    EXPECT_TRUE(zadove::saving_thread_pass());
    EXPECT_EQ(read_bytes_file(save_path()), next);
    EXPECT_EQ(read_bytes_file(suffixed(save_path(), ".bak")), whole);
}

// The shell's box of a writer's trouble, shown without waiting: said on
// standard error, after the notice's own line, and answered at once.
void box_answered_at_once(const char* text, void (*closed)()) {
    std::fprintf(stderr, "shown: %s\n", text);
    if (closed != nullptr) closed();
}

// A write that fails, for what stands where the save goes: the box names
// the file and why, and every pass that fails again says it once more on
// standard error (its box was answered: the same fact gets none again), and
// the run is marked failed; the write that succeeds once it is mended ends
// the trouble, and the next failure is said again. Each row in a child
// process (the run's mark is the process's: a test run alone starts
// unmarked).
TEST_F(SavesTest, EveryFailingWriteIsToldAndItsFactInOneBox) {
    const fs::path saves = dir.path() / "saves";
    const struct {
        const char* name;
        std::function<void()> make, mend;
        const char* reason;
    } kinds[] = {
        {"the save folder a file",
         [&] {
             fs::remove_all(saves);
             write_bytes_file(saves, {1});
         },
         [&] {
             fs::remove(saves);
             fs::create_directory(saves);
         },
         "Not a directory"},
        {"a folder in the save's place",
         [&] {
             fs::remove(save_path());
             fs::create_directories(save_path() / "inside");
         },
         [&] { fs::remove_all(save_path()); }, "Is a directory"},
        {"a folder in the backup's place",
         [&] {
             fs::remove(suffixed(save_path(), ".bak"));
             fs::create_directories(suffixed(save_path(), ".bak") / "inside");
         },
         [&] { fs::remove_all(suffixed(save_path(), ".bak")); }, "Is a directory"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(saves);
        fs::create_directory(saves);
        write_bytes_file(save_path(), pattern(kEeprom16kSize, 1));
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            didurarizod::error_handling::set_callbacks({nullptr, box_answered_at_once});
            kind.make();
            for (uint8_t seed : {2, 3}) {
                set_image(pattern(kEeprom16kSize, seed));
                if (!zadove::saving_thread_pass()) return 11;
            }
            if (didurarizod::error_handling::exit_status(0) != 1) return 12;
            kind.mend();
            set_image(pattern(kEeprom16kSize, 4));
            if (!zadove::saving_thread_pass() || read_bytes_file(save_path()) != pattern(kEeprom16kSize, 4)) return 13;
            std::fputs("mended\n", stderr);
            kind.make();
            set_image(pattern(kEeprom16kSize, 5));
            // Its failure is told anew (counted below).
            return zadove::saving_thread_pass() ? 0 : 14;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 0) << run.output;
        const std::string failed = kWriteFailedText + save_path().string() + " (" + kind.reason;
        const std::string told = failed + kGoesOnText, alone = failed + kGoesOnAloneText;
        const size_t mended = run.output.find("mended\n");
        ASSERT_NE(mended, std::string::npos) << run.output;
        const std::string before = run.output.substr(0, mended), after = run.output.substr(mended);
        // Each pass's line: the first one's with its box, the next alone;
        // the same fact again, once mended, alone.
        EXPECT_EQ(before, told + "\nshown: " + told + "\n" + alone + "\n") << run.output;
        EXPECT_EQ(after, "mended\n" + alone + "\n") << run.output;
    }
}

// The saves' writer meets one cause, again once its box was answered, then
// another: each failure is said on standard error, the first cause and the
// new one each in a box of its own; the same cause again in none.
TEST_F(SavesTest, ALaterFailureIsSaidAndANewCauseHasABoxOfItsOwn) {
    const fs::path saves = dir.path() / "saves";
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        didurarizod::error_handling::set_callbacks({nullptr, box_answered_at_once});
        // The save folder a file: "Not a directory", twice.
        fs::remove_all(saves);
        write_bytes_file(saves, {1});
        for (uint8_t seed : {2, 3}) {
            set_image(pattern(kEeprom16kSize, seed));
            if (!zadove::saving_thread_pass()) return 11;
            std::fprintf(stderr, "pass %d\n", seed);
        }
        // A folder again, with a folder in the save's place: "Is a directory".
        fs::remove(saves);
        fs::create_directories(save_path() / "inside");
        set_image(pattern(kEeprom16kSize, 4));
        if (!zadove::saving_thread_pass()) return 12;
        std::fputs("pass 4\n", stderr);
        return 0;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::string not_a_folder = kWriteFailedText + save_path().string() + " (Not a directory";
    const std::string a_folder = kWriteFailedText + save_path().string() + " (Is a directory" + kGoesOnText;
    EXPECT_EQ(run.output, not_a_folder + kGoesOnText + "\nshown: " + not_a_folder + kGoesOnText + "\npass 2\n" +
                              not_a_folder + kGoesOnAloneText + "\npass 3\n" + a_folder + "\nshown: " + a_folder +
                              "\npass 4\n");
}

TEST_F(SavesTest, AFailedBackupCopyLeavesTheMainFileAndTheTemporaryFile) {
    std::vector<uint8_t> old_bytes = pattern(kEeprom16kSize, 8);
    write_bytes_file(save_path(), old_bytes);
    fs::create_directory(suffixed(save_path(), ".bak"));
    std::vector<uint8_t> new_bytes = pattern(kEeprom16kSize, 9);
    set_image(new_bytes);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(zadove::saving_thread_pass());
    EXPECT_NE(testing::internal::GetCapturedStderr().find(kWriteFailedText), std::string::npos);
    EXPECT_EQ(read_bytes_file(save_path()), old_bytes);
    const std::vector<fs::path> left = temporary_files_of(save_path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(read_bytes_file(left[0]), new_bytes);

    // The next write clears the one it left away.
    fs::remove(suffixed(save_path(), ".bak"));
    set_image(new_bytes);
    EXPECT_TRUE(zadove::saving_thread_pass());
    EXPECT_EQ(read_bytes_file(save_path()), new_bytes);
    EXPECT_EQ(read_bytes_file(suffixed(save_path(), ".bak")), old_bytes);
    EXPECT_TRUE(temporary_files_of(save_path()).empty());
    EXPECT_TRUE(temporary_files_of(suffixed(save_path(), ".bak")).empty());
}

// Links under the save's temporary and backup names (to files outside the
// saves folder): every save still reaches the save file, and nothing
// outside is written.
TEST_F(SavesTest, LinksBesideTheSaveFileAreNotWrittenThrough) {
    const std::vector<uint8_t> outside_bytes = pattern(16, 10);
    for (const char* suffix : {".temp", ".bak.temp", ".bak"}) {
        const fs::path outside = dir.path() / (std::string("outside") + suffix);
        write_bytes_file(outside, outside_bytes);
        fs::remove(suffixed(save_path(), suffix));
        fs::create_symlink(outside, suffixed(save_path(), suffix));
    }
    for (uint8_t seed : {11, 12}) {
        set_image(pattern(kEeprom16kSize, seed));
        EXPECT_TRUE(zadove::saving_thread_pass()) << int(seed);
        EXPECT_EQ(read_bytes_file(save_path()), pattern(kEeprom16kSize, seed));
    }
    EXPECT_EQ(read_bytes_file(suffixed(save_path(), ".bak")), pattern(kEeprom16kSize, 11));
    for (const char* suffix : {".temp", ".bak.temp", ".bak"}) {
        EXPECT_EQ(read_bytes_file(dir.path() / (std::string("outside") + suffix)), outside_bytes) << suffix;
    }
}

TEST_F(SavesTest, TransfersOutsideTheImageAreRefusedWhole) {
    const struct {
        uint32_t offset;
        uint32_t count;
        bool ok;
    } cases[] = {
        {0, 2048, true},  {2040, 8, true},  {2048, 0, true},         {2041, 8, false},
        {2048, 1, false}, {0, 2049, false}, {0xFFFFFFF8, 16, false},
    };
    mem().write_bytes(kBuf, pattern(4096, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
        set_image(std::vector<uint8_t>(kEeprom16kSize, 0x55));
        while (zadove::saving_thread_pass()) {
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(zadove::save_write(rdram(), kBuf, c.offset, c.count), c.ok);
        EXPECT_EQ(zadove::save_clear(c.offset, c.count, 0x11), c.ok);
        zadove::test::MemoryWatch watch;
        EXPECT_EQ(zadove::save_read(rdram(), kBuf + 0x2000, c.offset, c.count), c.ok);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("[WARN]") != std::string::npos, !c.ok);
        if (!c.ok) {
            EXPECT_TRUE(watch.unchanged_outside_allowed());
            EXPECT_EQ(image(), std::vector<uint8_t>(kEeprom16kSize, 0x55));
            EXPECT_FALSE(zadove::saving_thread_pass());  // nothing was signalled
        }
    }
}

// What may stand under the save's name instead of a save: the game neither
// waits on it nor reads past a save's size; the backup serves, or a blank
// save, the message names the file, and what stands there is left as it
// was (one too large is moved aside whole). Each read runs in a child
// process that an alarm ends should it hang.
TEST_F(SavesTest, WhatIsNotASaveIsNamedAndLeftAsItIs) {
    const fs::path backup = suffixed(save_path(), ".bak");
    const fs::path loop = suffixed(save_path(), ".loop");
    const std::vector<uint8_t> backup_bytes = pattern(kEeprom16kSize, 4);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;  // follows the file's name
    } kinds[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         " is not a file; it is kept as it is and not rewritten in this run; "},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         " is not a file; it is kept as it is and not rewritten in this run; "},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         " is not a file; it is kept as it is and not rewritten in this run; "},
        {"a link loop",
         [&](const fs::path& p) {
             fs::create_symlink(loop, p);
             fs::create_symlink(p, loop);
         },
         " could not be read (Too many levels of symbolic links); "},
        {"past 1 MiB",
         [](const fs::path& p) {
             write_bytes_file(p, pattern(64, 6));
             fs::resize_file(p, zadove::kMaxSaveFileSize + 1);
         },
         " is larger than 1 MiB; moved to "},
    };
    for (const auto& kind : kinds) {
        for (const bool main_odd : {true, false}) {
            for (const bool with_backup : {false, true}) {
                if (!main_odd && !with_backup) continue;
                SCOPED_TRACE(std::string(main_odd ? "the save as " : "the backup as ") + kind.name +
                             (main_odd && with_backup ? ", a backup" : ""));
                for (const fs::path& p : {save_path(), backup, loop, suffixed(save_path(), ".unreadable"),
                                          suffixed(backup, ".unreadable")}) {
                    fs::remove_all(p);
                }
                const fs::path odd = main_odd ? save_path() : backup;
                kind.make(odd);
                if (main_odd && with_backup) write_bytes_file(backup, backup_bytes);
                const bool aside = std::string(kind.reason).find("moved") != std::string::npos;
                const fs::file_status before = fs::symlink_status(odd);
                set_image(pattern(kEeprom16kSize, 9));
                const std::vector<uint8_t> expected =
                    main_odd && with_backup ? backup_bytes : std::vector<uint8_t>(kEeprom16kSize, 0);

                const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
                    zadove::read_save_file();
                    return image() == expected ? 0 : 1;
                });
                ASSERT_TRUE(zadove::test::exited(run));
                EXPECT_EQ(run.exit_code, 0) << "not the expected image\n" << run.output;
                // A file kept is told in the box's words alone, once.
                const std::string reason = kind.reason;
                const bool kept = reason.find("kept as it is") != std::string::npos;
                const std::string then =
                    main_odd && with_backup ? "its backup is used" : "the game starts from a blank save";
                const std::string named =
                    kept ? "The save file " + odd.string() + reason.substr(0, reason.size() - 2) +
                               ". The progress of this run is not kept"
                         : odd.string() + reason + (aside ? suffixed(odd, ".unreadable").string() + "; " : "") + then;
                EXPECT_NE(run.output.find(named), std::string::npos) << named << "\n" << run.output;
                EXPECT_EQ(count_of(run.output, odd.string() + reason.substr(0, reason.find(';'))), 1u) << run.output;
                if (aside) {
                    EXPECT_FALSE(fs::exists(fs::symlink_status(odd)));
                    EXPECT_EQ(fs::file_size(suffixed(odd, ".unreadable")), zadove::kMaxSaveFileSize + 1);
                } else {
                    EXPECT_EQ(fs::symlink_status(odd).type(), before.type());
                }
            }
        }
    }
}

// A save that is there but cannot be read just then (no descriptor left;
// an I/O error alike): the game starts from a blank save, and this run's
// saves never replace the user's.
TEST_F(SavesTest, ASaveThatCouldNotBeReadIsNotReplacedInTheRun) {
    const std::vector<uint8_t> users = pattern(kEeprom16kSize, 3);
    write_bytes_file(save_path(), users);
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const rlim_t hard = limit.rlim_max;
        limit.rlim_cur = static_cast<rlim_t>(zadove::test::lowest_free_descriptor());
        ::setrlimit(RLIMIT_NOFILE, &limit);
        zadove::read_save_file();
        limit.rlim_cur = hard;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        const bool blank = image() == std::vector<uint8_t>(kEeprom16kSize, 0);
        set_image(pattern(kEeprom16kSize, 5));
        zadove::saving_thread_pass();
        const bool written = read_bytes_file(save_path()) != users;
        return blank && !written && didurarizod::error_handling::exit_status(0) == 1 ? 0 : 1;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // Said once, in the box's words: which file, why, and what becomes of
    // the run.
    EXPECT_EQ(count_of(run.output, save_path().string() + " could not be read (Too many open files)"), 1u)
        << run.output;
    const std::string told = "The save file " + save_path().string() +
                             " could not be read (Too many open files); it is kept as it is and not rewritten in "
                             "this run. The progress of this run is not kept: nothing the game saves is written "
                             "until the program is started again with a save it can read. The game starts from a "
                             "blank save.";
    EXPECT_EQ(count_of(run.output, told), 1u) << run.output;
    EXPECT_EQ(run.output.find(kWriteFailedText), std::string::npos) << run.output;
    EXPECT_EQ(read_bytes_file(save_path()), users);
    EXPECT_TRUE(temporary_files_of(save_path()).empty());
}

TEST_F(SavesTest, ChangeSaveFileSwitchesPathAndLoads) {
    fs::create_directories(dir.path() / "saves" / "mod");
    std::vector<uint8_t> other = pattern(kEeprom16kSize, 10);
    write_bytes_file(dir.path() / "saves" / "mod" / "alt.bin", other);
    didurarizod::change_save_file(u8"mod", u8"alt");
    EXPECT_EQ(didurarizod::get_save_file_path(), dir.path() / "saves" / "mod" / "alt.bin");
    EXPECT_EQ(image(), other);
}

// EEPROM entry points

class EepromTest : public SavesTest {
protected:
    gpr call(zadove_func_ptr fn, uint32_t block, uint32_t buffer, uint32_t count = 0) {
        return caller.call(fn, 0x80200000u, block, buffer, count);
    }
};

TEST_F(EepromTest, ProbeReportsTheEepromKind) {
    const std::pair<SaveType, gpr> cases[] = {{SaveType::None, 0}, {SaveType::Eeprom4k, 1}, {SaveType::Eeprom16k, 2},
                                              {SaveType::Sram, 0}, {SaveType::Flashram, 0}, {SaveType::Any, 2}};
    for (const auto& [type, expected] : cases) {
        zadove::set_save_type(type);
        EXPECT_EQ(caller.call(osEepromProbe_zadove, 0x80200000u), expected) << static_cast<int>(type);
    }
}

TEST_F(EepromTest, BlocksAreEightBytesAtBlockTimesEight) {
    std::vector<uint8_t> img = pattern(kEeprom16kSize, 0);
    set_image(img);
    EXPECT_EQ(call(osEepromRead_zadove, 255, kBuf), 0u);
    EXPECT_EQ(mem().read_bytes(kBuf, 8), std::vector<uint8_t>(img.begin() + 2040, img.end()));

    // Only the low byte of r5 is the block number.
    mem().write_bytes(kBuf, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(call(osEepromWrite_zadove, 0x103, kBuf), 0u);
    std::vector<uint8_t> after = image();
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 24, after.begin() + 32),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    mem().write_bytes(kBuf, pattern(40, 3));
    EXPECT_EQ(call(osEepromLongWrite_zadove, 10, kBuf, 40), 0u);
    EXPECT_EQ(call(osEepromLongRead_zadove, 10, kBuf + 0x100, 40), 0u);
    EXPECT_EQ(mem().read_bytes(kBuf + 0x100, 40), pattern(40, 3));
    EXPECT_TRUE(zadove::saving_thread_pass());
}

TEST_F(EepromTest, BurstsOfWritesCoalesceIntoFewFileWrites) {
    auto burst = [&](int writes) {
        for (int i = 0; i < writes; i++) call(osEepromWrite_zadove, static_cast<uint32_t>(i), kBuf);
    };
    // 128 writes in a row: one pass takes them all and writes the file once.
    burst(128);
    EXPECT_TRUE(zadove::saving_thread_pass());
    EXPECT_FALSE(zadove::saving_thread_pass());
    // 200 writes: a file write after the 129th, another for the rest.
    burst(200);
    EXPECT_TRUE(zadove::saving_thread_pass());
    EXPECT_TRUE(zadove::saving_thread_pass());
    EXPECT_FALSE(zadove::saving_thread_pass());
}

TEST_F(EepromTest, LongTransfersPastTheImageAreRefusedWithMinusOne) {
    set_image(std::vector<uint8_t>(kEeprom16kSize, 0x55));
    mem().write_bytes(kBuf, pattern(64, 1));
    zadove::test::MemoryWatch watch;
    testing::internal::CaptureStderr();
    EXPECT_EQ(call(osEepromLongWrite_zadove, 255, kBuf, 16), static_cast<gpr>(-1));
    EXPECT_EQ(call(osEepromLongRead_zadove, 250, kBuf, 49), static_cast<gpr>(-1));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(image(), std::vector<uint8_t>(kEeprom16kSize, 0x55));

    // A 4 Kbit EEPROM has 64 blocks.
    start(SaveType::Eeprom4k);
    testing::internal::CaptureStderr();
    EXPECT_EQ(call(osEepromRead_zadove, 64, kBuf), static_cast<gpr>(-1));
    EXPECT_EQ(call(osEepromRead_zadove, 63, kBuf), 0u);
    testing::internal::GetCapturedStderr();
}

TEST_F(EepromTest, UseUnderAnotherSaveTypeIsFatal) {
    zadove::set_save_type(SaveType::Sram);
    for (zadove_func_ptr fn :
         {osEepromRead_zadove, osEepromWrite_zadove, osEepromLongRead_zadove, osEepromLongWrite_zadove}) {
        EXPECT_EXIT(call(fn, 0, kBuf, 8), testing::ExitedWithCode(1),
                    "^Attempted to use EEPROM saving with other save type \\(osEeprom[A-Za-z]+_zadove, "
                    ".*saves\\.cpp:[0-9]+\\)\n\nThe program ends\\.\n$");
    }
}

}  // namespace
