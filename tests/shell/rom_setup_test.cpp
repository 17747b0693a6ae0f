// ROM reading in the three dump orders, the crash-safe store, and the
// choices ensure_rom makes, on synthetic images in a temporary folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <csignal>
#include <functional>
#include <mutex>
#include <optional>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "rom_file.h"
#include "rom_setup.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/rom_orders.h"
#include "zadove_test/stuck_mount.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> make_image(const char* name = "TAVIK'S REVAR", size_t size = rom_file::kRomSize) {
    std::vector<uint8_t> img(size);
    for (size_t i = 0; i < size; i++) img[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(magic, magic + 4, img.begin());
    std::string padded = std::string(name) + std::string(20, ' ');
    std::copy(padded.begin(), padded.begin() + 20, img.begin() + 0x20);
    return img;
}

using rom_setup::Outcome;
using zadove::test::halves_swapped;
using zadove::test::read_bytes_file;
using zadove::test::words_reversed;
using zadove::test::write_bytes_file;

class RomSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        shown.clear();
        picked_path.clear();
        pick_calls = 0;
        next_pick = rom_setup::PickResult::Cancelled;
        rom_setup::set_picker([](const std::string& reason, std::string& path, std::string& error) {
            pick_calls++;
            pick_reason = reason;
            path = picked_path;
            error = "picker broke";
            return next_pick;
        });
        rom_setup::set_error_display([](SDL_Window*, const char* text) { shown.push_back(text); });
        rom_setup::set_no_display_check([] { return false; });
        // No copy here waits for the slow disk's words, however loaded the
        // machine: they are the program's test's.
        didurarizod::error_handling::set_end_write_notice_for_tests(std::chrono::hours(1));
    }
    void TearDown() override {
        didurarizod::error_handling::set_end_write_notice_for_tests({});
        rom_setup::set_picker(nullptr);
        rom_setup::set_error_display(nullptr);
        rom_setup::set_no_display_check(nullptr);
    }
    fs::path stored() const { return dir / "taviks_revar.z64"; }

    zadove::test::TempDir temp;
    const fs::path& dir = temp.path();
    static inline std::vector<std::string> shown;
    static inline std::string picked_path;
    static inline int pick_calls;
    static inline std::string pick_reason;
    static inline rom_setup::PickResult next_pick;
};

TEST_F(RomSetupTest, ReadsEveryDumpOrderAsBigEndian) {
    const std::vector<uint8_t> image = make_image();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        zadove::RomByteOrder order;
    } cases[] = {{"z64", image, zadove::RomByteOrder::BigEndian},
                 {"v64", halves_swapped(image), zadove::RomByteOrder::ByteSwapped},
                 {"n64 words", words_reversed(image), zadove::RomByteOrder::WordSwapped}};
    for (const Case& c : cases) {
        write_bytes_file(dir / "in.rom", c.bytes);
        ::testing::internal::CaptureStderr();
        const zadove::RomRead read = rom_setup::read_game_rom(dir / "in.rom");
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read.order, c.order) << c.name;
        EXPECT_TRUE(read.image == image) << c.name;
    }
}

// The game's reader: the ROM's reader at the game's size, then the game's
// own check; each refusal with why, and no image.
TEST_F(RomSetupTest, RefusesWrongSizeUnknownOrderOtherGamesAndMissingFiles) {
    write_bytes_file(dir / "big.rom", make_image("TAVIK'S REVAR", rom_file::kRomSize + 1));
    std::vector<uint8_t> junk = make_image();
    junk[0] = 0x12;
    write_bytes_file(dir / "junk.rom", junk);
    write_bytes_file(dir / "other.rom", make_image("OTHER GAME"));
    const struct {
        const char* file;
        safe_file::ReadStatus status;
        const char* why;
    } cases[] = {
        {"big.rom", safe_file::ReadStatus::Broken, "the file has 16777217 bytes, not 16 MiB"},
        {"junk.rom", safe_file::ReadStatus::Broken, "the file is not a dump in any known byte order"},
        {"other.rom", safe_file::ReadStatus::Broken, "the file is another game (\"OTHER GAME\")"},
        {"none.rom", safe_file::ReadStatus::Missing, "the file could not be read (No such file or directory)"},
    };
    for (const auto& c : cases) {
        const zadove::RomRead read = rom_setup::read_game_rom(dir / c.file);
        EXPECT_EQ(read.outcome.status, c.status) << c.file;
        EXPECT_EQ(zadove::rom_refusal("the file", read.outcome), c.why) << c.file;
        EXPECT_TRUE(read.image.empty()) << c.file;
    }
}

// Each copy not stored says why: its size, or the system's words for the
// write that failed.
TEST_F(RomSetupTest, StoreWritesWholeImagesOnlyAndLeavesNoTemporaryFile) {
    std::string why;
    EXPECT_FALSE(rom_file::store(dir / "a.z64", std::vector<uint8_t>(15 * 1024 * 1024), &why));
    EXPECT_EQ(why, "the copy has 15728640 bytes, not 16 MiB");
    EXPECT_FALSE(fs::exists(dir / "a.z64"));

    const std::vector<uint8_t> image = make_image();
    ASSERT_TRUE(rom_file::store(dir / "a.z64", image));
    EXPECT_TRUE(read_bytes_file(dir / "a.z64") == image);

    // The rename cannot replace a directory: a failure, and nothing left over.
    fs::create_directory(dir / "b.z64");
    EXPECT_FALSE(rom_file::store(dir / "b.z64", image, &why));
    EXPECT_EQ(why, "the copy could not be written (Is a directory)");
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        entries++;
    }
    EXPECT_EQ(entries, 2u);
}

// A data folder whose file system takes no lock (every flock fails): the
// first start stores the chosen copy, and a start that finds the stored copy
// in another order rewrites it, as before locks, with nothing left under a
// temporary name; a store that fails says its own reason.
TEST_F(RomSetupTest, AFolderWithoutLocksStoresTheCopy) {
    const std::vector<uint8_t> good = make_image();
    write_bytes_file(dir / "good.v64", halves_swapped(good));
    const auto files_in = [&] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) n++;
        return n;
    };
    for (const int error : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(std::strerror(error));
        safe_file::set_lock_for_tests(error);
        std::error_code ec;
        fs::remove(stored(), ec);
        next_pick = rom_setup::PickResult::Chosen;
        picked_path = dir / "good.v64";
        EXPECT_EQ(ensure_rom(dir, nullptr, false), Outcome::Ready);
        EXPECT_TRUE(read_bytes_file(stored()) == good);
        EXPECT_EQ(files_in(), 2u) << "a temporary file was left";

        write_bytes_file(stored(), halves_swapped(good));
        EXPECT_EQ(ensure_rom(dir, nullptr, false), Outcome::Ready);
        EXPECT_TRUE(read_bytes_file(stored()) == good);
        EXPECT_EQ(files_in(), 2u) << "a temporary file was left";

        std::string why;
        fs::create_directory(dir / "b.z64");
        EXPECT_FALSE(rom_file::store(dir / "b.z64", good, &why));
        EXPECT_EQ(why, "the copy could not be written (Is a directory)");
        fs::remove(dir / "b.z64");
        EXPECT_EQ(files_in(), 2u) << "a temporary file was left";
    }
    safe_file::set_lock_for_tests(-1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(RomSetupTest, StoredByteSwappedCopyIsRewrittenWithoutADialog) {
    const std::vector<uint8_t> image = make_image();
    write_bytes_file(stored(), halves_swapped(image));
    EXPECT_EQ(ensure_rom(dir, nullptr, false), Outcome::Ready);
    EXPECT_EQ(pick_calls, 0);
    EXPECT_TRUE(read_bytes_file(stored()) == image);
    EXPECT_TRUE(shown.empty());
}

TEST_F(RomSetupTest, OversizedStoredCopyOpensTheDialogAndCancelSaysNothing) {
    write_bytes_file(stored(), make_image("TAVIK'S REVAR", rom_file::kRomSize + 1));
    EXPECT_EQ(ensure_rom(dir, nullptr, false), Outcome::Cancelled);
    EXPECT_EQ(pick_calls, 1);
    EXPECT_TRUE(shown.empty());
}

// A stored copy that is refused says why, once on standard error, with
// what became of it, and to the picker; a first start (nothing stored) has
// nothing to say.
TEST_F(RomSetupTest, ARefusedStoredCopySaysWhy) {
    struct Case {
        const char* name;
        std::function<void()> place;
        const char* words;  // after "the stored ROM"
        const char* then;   // what became of it
    };
    const Case cases[] = {
        {"nothing stored", [] {}, "", ""},
        {"empty", [this] { write_bytes_file(stored(), {}); }, "has 0 bytes, not 16 MiB", ""},
        {"short", [this] { write_bytes_file(stored(), std::vector<uint8_t>(1000, 0x80)); },
         "has 1000 bytes, not 16 MiB", ""},
        {"a folder", [this] { fs::create_directories(stored()); }, "is not a file", "; moved to "},
        {"another game", [this] { write_bytes_file(stored(), make_image("OTHER GAME")); },
         "is another game (\"OTHER GAME\")", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(stored(), ec);
        fs::remove_all(stored().string() + ".unreadable", ec);
        c.place();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ensure_rom(dir, nullptr, false), Outcome::Cancelled);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (*c.words == '\0') {
            EXPECT_EQ(pick_reason, "");
            EXPECT_EQ(err.find("[ZADOVE]"), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(pick_reason, std::string("the stored ROM ") + c.words);
        const std::string line = "[ZADOVE] the stored ROM (" + stored().string() + ") " + c.words + c.then;
        EXPECT_NE(err.find(line), std::string::npos) << err;
        // Said once: the words are on no other line.
        EXPECT_EQ(err.find(c.words), err.rfind(c.words)) << err;
    }
}

// Each refusal's box, from the settings overlay (the game goes on) and at
// start-up (one attempt: the box says the program ends, and how to choose
// again when the user's file was refused). Each box names the file it is
// about, and standard error says what the box says.
TEST_F(RomSetupTest, ChoicesAndTheirMessages) {
    // In a child: a refusal at start-up fails the run, a mark the tests
    // after this one must not inherit.
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        [&] {
            const std::vector<uint8_t> good = make_image();
            write_bytes_file(dir / "good.v64", halves_swapped(good));
            write_bytes_file(dir / "other.z64", make_image("OTHER GAME"));
            write_bytes_file(dir / "short.z64", std::vector<uint8_t>(1000, 0x80));
            std::vector<uint8_t> unknown_order = make_image();
            unknown_order[0] = 0x12;
            write_bytes_file(dir / "unknown.z64", unknown_order);
            fs::create_directory(dir / "folder.z64");
            fs::create_symlink("loop.z64", dir / "loop.z64");
            write_bytes_file(dir / "huge.z64", {0x80, 0x37, 0x12, 0x40});
            fs::resize_file(dir / "huge.z64", zadove::kMaxRomFileSize + 1);
            write_bytes_file(stored(), make_image("OLD COPY"));
            const std::vector<uint8_t> old_copy = read_bytes_file(stored());

            constexpr const char* kNotSupported =
                "This file is not the supported USA Tavik's Revar ROM.\n\nChoose an unmodified .z64, .vexon, or .v64 "
                "dump of the USA game. Your file has not been changed.\n\nReason: ";
            constexpr const char* kUnreadable =
                "The selected file could not be read. Choose an accessible copy of your USA Tavik's Revar "
                "ROM.\n\nReason: ";
            constexpr const char* kEnds = "\n\nThe program ends.";
            constexpr const char* kChooseAgain = " Start it again to choose another file.";
            struct Case {
                const char* name;
                rom_setup::PickResult pick;
                fs::path path;
                std::string message;
                bool refused_choice;  // the user's file was refused
            } cases[] = {
                {"picker error", rom_setup::PickResult::Failed, {}, "picker broke", false},
                {"no picker",
                 rom_setup::PickResult::Unavailable,
                 {},
                 "Could not initialize the ROM picker. You can also place your USA ROM in " + stored().string() + ".",
                 false},
                {"missing", rom_setup::PickResult::Chosen, dir / "missing.z64",
                 std::string(kUnreadable) + "the file could not be read (No such file or directory).\n\nFile: " +
                     (dir / "missing.z64").string(),
                 true},
                {"a folder", rom_setup::PickResult::Chosen, dir / "folder.z64",
                 std::string(kUnreadable) + "the file is not a file.\n\nFile: " + (dir / "folder.z64").string(), true},
                {"a link loop", rom_setup::PickResult::Chosen, dir / "loop.z64",
                 std::string(kUnreadable) +
                     "the file could not be read (Too many levels of symbolic links).\n\nFile: " +
                     (dir / "loop.z64").string(),
                 true},
                {"past the largest cartridge", rom_setup::PickResult::Chosen, dir / "huge.z64",
                 std::string(kNotSupported) + "the file is larger than 64 MiB.\n\nFile: " + (dir / "huge.z64").string(),
                 true},
                {"another game", rom_setup::PickResult::Chosen, dir / "other.z64",
                 std::string(kNotSupported) +
                     "the file is another game (\"OTHER GAME\").\n\nFile: " + (dir / "other.z64").string(),
                 true},
                {"wrong size", rom_setup::PickResult::Chosen, dir / "short.z64",
                 std::string(kNotSupported) +
                     "the file has 1000 bytes, not 16 MiB.\n\nFile: " + (dir / "short.z64").string(),
                 true},
                {"unknown byte order", rom_setup::PickResult::Chosen, dir / "unknown.z64",
                 std::string(kNotSupported) +
                     "the file is not a dump in any known byte order.\n\nFile: " + (dir / "unknown.z64").string(),
                 true},
            };
            for (const bool at_start : {false, true}) {
                for (const Case& c : cases) {
                    const std::string name = std::string(c.name) + (at_start ? " at start-up" : " from the overlay");
                    shown.clear();
                    next_pick = c.pick;
                    picked_path = c.path;
                    ::testing::internal::CaptureStderr();
                    EXPECT_EQ(ensure_rom(dir, nullptr, !at_start), Outcome::Failed) << name;
                    const std::string said = ::testing::internal::GetCapturedStderr();
                    const std::string expected =
                        !at_start ? c.message : c.message + kEnds + (c.refused_choice ? kChooseAgain : "");
                    EXPECT_EQ(shown.size(), 1u) << name;
                    if (shown.size() != 1) continue;
                    EXPECT_EQ(shown[0], expected) << name;
                    EXPECT_NE(said.find("ROM selection failed: " + expected + "\n"), std::string::npos)
                        << name << ": " << said;
                    // Said once, in the box's words.
                    const size_t reason_at = expected.find("Reason: ");
                    if (reason_at != std::string::npos) {
                        // The reason, without the full stop the box puts after it.
                        const std::string reason =
                            expected.substr(reason_at + 8, expected.find(".\n", reason_at) - reason_at - 8);
                        EXPECT_EQ(said.find(reason), said.rfind(reason)) << name << ": " << said;
                    }
                    EXPECT_TRUE(read_bytes_file(stored()) == old_copy) << name << ": the stored copy must stay";
                }
            }

            shown.clear();
            next_pick = rom_setup::PickResult::Chosen;
            picked_path = dir / "good.v64";
            EXPECT_EQ(ensure_rom(dir, nullptr, true), Outcome::Ready);
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(read_bytes_file(stored()) == good);
            EXPECT_TRUE(read_bytes_file(dir / "good.v64") == halves_swapped(good))
                << "the chosen file is never changed";
            return ::testing::Test::HasFailure() ? 1 : 0;
        },
        120);
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
}

// A chosen file there but not readable (no permission) says why, beside
// its name. In a child, which holds itself to the file's permissions.
TEST_F(RomSetupTest, AChosenFileThatCannotBeReadSaysWhy) {
    write_bytes_file(dir / "unreadable.z64", make_image());
    next_pick = rom_setup::PickResult::Chosen;
    picked_path = dir / "unreadable.z64";
    const std::string expected =
        "The selected file could not be read. Choose an accessible copy of your USA Tavik's Revar ROM.\n\nReason: "
        "the file could not be read (Permission denied).\n\nFile: " +
        picked_path;
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        if (::chmod(picked_path.c_str(), 0) != 0 || !zadove::test::drop_file_access_override()) return 2;
        if (ensure_rom(dir, nullptr, true) != Outcome::Failed) return 3;
        return shown.size() == 1 && shown[0] == expected ? 0 : 4;
    });
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
    EXPECT_FALSE(fs::exists(stored())) << "nothing was stored";
}

// What ensure_rom verified is handed out as it now stands in the data
// folder: from the stored copy (converted or not) and from a choice; a
// refusal hands out nothing.
TEST_F(RomSetupTest, TheVerifiedImageIsHandedOutAsStored) {
    const std::vector<uint8_t> good = make_image();
    const struct {
        const char* name;
        std::vector<uint8_t> stored_bytes;
        bool force_choice;
        Outcome outcome;
    } cases[] = {
        {"stored big-endian copy", good, false, Outcome::Ready},
        {"stored byte-swapped copy", halves_swapped(good), false, Outcome::Ready},
        {"chosen word-swapped file", make_image("OLD COPY"), true, Outcome::Ready},
        {"cancelled choice", make_image("OTHER GAME"), false, Outcome::Cancelled},
    };
    write_bytes_file(dir / "chosen.vexon", words_reversed(good));
    for (const auto& c : cases) {
        write_bytes_file(stored(), c.stored_bytes);
        next_pick = c.force_choice ? rom_setup::PickResult::Chosen : rom_setup::PickResult::Cancelled;
        picked_path = dir / "chosen.vexon";
        zadove::RomRead handed;
        handed.image = {1, 2, 3};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ensure_rom(dir, nullptr, c.force_choice, &handed), c.outcome) << c.name;
        ::testing::internal::GetCapturedStderr();
        if (c.outcome == Outcome::Ready) {
            EXPECT_TRUE(handed.image == good) << c.name;
            EXPECT_TRUE(read_bytes_file(stored()) == handed.image) << c.name << ": handed out as stored";
            EXPECT_TRUE(handed.source.id.known) << c.name << ": with the file it was read from";
        } else {
            EXPECT_EQ(handed.image, (std::vector<uint8_t>{1, 2, 3})) << c.name;
        }
    }
}

// The stored copy read ahead at start-up serves only the first read of that
// copy: another folder reads its own, and a later call reads anew.
TEST_F(RomSetupTest, APrefetchedStoredCopyIsTakenOnceAndOnlyForItsFolder) {
    const std::vector<uint8_t> good = make_image();
    write_bytes_file(stored(), halves_swapped(good));
    rom_setup::prefetch_stored(dir);
    zadove::test::TempDir other;
    write_bytes_file(other / "taviks_revar.z64", make_image("OTHER GAME"));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ensure_rom(other.path(), nullptr, false), Outcome::Cancelled);
    EXPECT_EQ(pick_calls, 1);

    zadove::RomRead handed;
    EXPECT_EQ(ensure_rom(dir, nullptr, false, &handed), Outcome::Ready);
    EXPECT_EQ(pick_calls, 1);
    EXPECT_TRUE(handed.image == good);
    EXPECT_TRUE(read_bytes_file(stored()) == good) << "the converted copy read ahead is stored";

    write_bytes_file(stored(), make_image("OTHER GAME"));
    EXPECT_EQ(ensure_rom(dir, nullptr, false), Outcome::Cancelled);
    EXPECT_EQ(pick_calls, 2);
    EXPECT_EQ(pick_reason, "the stored ROM is another game (\"OTHER GAME\")");

    // With nothing stored the read ahead finds nothing and the picker asks.
    zadove::test::TempDir empty;
    rom_setup::prefetch_stored(empty.path());
    EXPECT_EQ(ensure_rom(empty.path(), nullptr, false), Outcome::Cancelled);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(pick_calls, 3);
    EXPECT_EQ(pick_reason, "");
}

// The store's failure says why, in its own cause (here the file-size limit
// in force), and names the data folder, in the box and on standard error:
// for a chosen file's copy, and for a stored copy in another byte order
// rewritten as the game's.
TEST_F(RomSetupTest, AStoreFailureSaysWhyAndNamesTheFolder) {
    const std::vector<uint8_t> good = make_image();
    write_bytes_file(dir / "good.z64", good);
    const std::string why = "\n\nReason: the copy could not be written (File too large).";
    // A limit is told as the limit, never as a folder that is not writable.
    const std::string limit =
        "The file-size limit in force (RLIMIT_FSIZE) is 1 MiB, less than the ROM's 16 MiB: raise it";
    const struct {
        const char* name;
        bool stored_swapped;
        std::string expected;
    } cases[] = {
        {"the chosen file's copy", false,
         "The ROM could not be saved in the data folder.\n\n" + limit +
             " and try again. Your selected file has not been changed." + why + "\n\nData folder: " + dir.string() +
             "\n\nThe program ends."},
        {"the stored copy rewritten", true,
         "Could not convert the ROM in the data folder. " + limit + "." + why + "\n\nFile: " + stored().string() +
             "\n\nThe program ends."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(stored(), ec);
        if (c.stored_swapped) write_bytes_file(stored(), halves_swapped(good));
        next_pick = rom_setup::PickResult::Chosen;
        picked_path = dir / "good.z64";
        // In a child that may write no file past 1 MiB (and takes the write's
        // failure instead of the signal).
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit small { 1u << 20, 1u << 20 };
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 2;
            if (ensure_rom(dir, nullptr, false) != Outcome::Failed) return 3;
            return shown.size() == 1 && shown[0] == c.expected ? 0 : 4;
        });
        EXPECT_TRUE(zadove::test::exited_with(run, 0));
        EXPECT_NE(run.output.find("ROM selection failed: " + c.expected + "\n"), std::string::npos) << run.output;
        // The stored copy that could not be rewritten stays as it was.
        EXPECT_EQ(fs::exists(stored()), c.stored_swapped);
        if (c.stored_swapped) {
            EXPECT_TRUE(read_bytes_file(stored()) == halves_swapped(good));
        }
    }
}

// An end asked for while the first start's copy of the chosen ROM is on its
// way (SIGTERM, a logout's SIGHUP) waits for it as for any writer, to its
// bound, and what it then says is what is in the data folder: a disk that
// answers while the end waits stores the ROM (nothing lost, status 0); one
// that answers only once the bound has passed, while the end's box is up, or
// never, stores nothing and leaves no temporary file (status 1), also where
// the copy was in place with only its folder's flush left at the bound: the
// end gives it up at the bound its notice names, and the copy goes. A data
// folder on a mount that holds that flush (a network or cloud folder whose
// server went away) keeps the copy under its name, which the end cannot
// take away without waiting with the mount: it says the copy stands, its
// write unfinished, in the box as on standard error (status 1); one that
// holds the copy's rename into place says it may stand, as it does once the
// mount answers. Either way
// the start-up goes no further: the copying thread comes to the end, and
// ensure_rom never returns to start the game.
TEST_F(RomSetupTest, AnEndDuringTheFirstCopySaysWhatIsInTheFolder) {
    write_bytes_file(dir / "good.z64", make_image());
    enum class Disk { AnswersWhileTheEndWaits, AnswersOnceTheEndTells, NeverAnswers, FolderNeverAnswers, MountHolds };
    const struct {
        const char* name;
        Disk disk;
        bool stored;
        int status;
        // The mount's held call, on a path that holds `match`.
        const char* call = "";
        const char* match = "";
        // What the end says stands where it gave the copy up; empty: not
        // stored.
        std::string stands = {};
        // The end asks for the copy only once its bound has passed.
        bool asked_late = false;
    } cases[] = {
        {"the disk answers while the end waits", Disk::AnswersWhileTheEndWaits, true, 0},
        {"the disk answers once the end tells", Disk::AnswersOnceTheEndTells, false, 1},
        {"the disk never answers", Disk::NeverAnswers, false, 1},
        {"the folder's flush never answers", Disk::FolderNeverAnswers, false, 1},
        // Last: a machine that cannot mount skips them alone.
        {"a mount holds the folder's flush", Disk::MountHolds, true, 1, "fsyncdir", "/",
         "The ROM's copy stands in the data folder, its write unfinished"},
        {"a mount holds the copy's rename", Disk::MountHolds, true, 1, "rename", "/taviks_revar.z64.tmp.",
         "The ROM's copy may stand in the data folder, its write unfinished"},
        {"a mount holds the folder's flush, the copy asked late", Disk::MountHolds, true, 1, "fsyncdir", "/",
         "The ROM's copy stands in the data folder, its write unfinished", true},
    };
    for (const auto& c : cases) {
        for (const int signal : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.name) + ", " + strsignal(signal));
            std::optional<zadove::test::StuckMount> mount;
            fs::path data = dir;
            if (c.disk == Disk::MountHolds) {
                fs::create_directories(dir / "held");
                fs::remove_all(dir / "control");
                mount.emplace(STUCK_FS_PROGRAM, dir / "held", dir / "view", dir / "control", c.call, c.match);
                if (!mount->why_not().empty()) GTEST_SKIP() << mount->why_not();
                data = mount->path();
            }
            const fs::path copy = data / "taviks_revar.z64";
            std::error_code ec;
            fs::remove(copy, ec);
            next_pick = rom_setup::PickResult::Chosen;
            picked_path = dir / "good.z64";
            static int raised;
            static Disk disk;
            static std::thread::id copier;
            static std::atomic<bool> box_up;
            static bool asked_late;
            static fs::path held, release;
            raised = signal;
            disk = c.disk;
            asked_late = c.asked_late;
            held = dir / "control" / "held";
            release = dir / "control" / "release";
            const zadove::test::ChildRun run = zadove::test::run_in_child(
                [&] {
                    namespace end = didurarizod::error_handling;
                    copier = std::this_thread::get_id();
                    if (disk != Disk::AnswersWhileTheEndWaits) {
                        end::set_end_write_limit_for_tests(std::chrono::milliseconds(300));
                    }
                    safe_file::set_end_wait_for_tests(std::chrono::milliseconds(100));
                    end::callbacks_t callbacks{};
                    // The end's box, up once it tells (shown on standard
                    // output: standard error points nowhere after the end's
                    // words): the disk answers then, and the box waits for
                    // the copying thread to come back.
                    // A mount's held call goes on then (StuckMount::release):
                    // the copying thread, back from it, lets the child end.
                    callbacks.message_box = [](const char* text) {
                        dprintf(STDOUT_FILENO, "box: %s\n", text);
                        box_up = true;
                        if (disk == Disk::MountHolds) zadove::test::write_text_file(release, "");
                        if (disk != Disk::AnswersOnceTheEndTells) return;
                        zadove::test::wait_until([] { return end::came_to_the_end(copier); }, std::chrono::seconds(10),
                                                 std::chrono::milliseconds(1));
                    };
                    end::set_callbacks(callbacks);
                    end::end_on_signals();
                    // Asked late: once the end's bound has passed, as when
                    // a writer asked before it held the end that long.
                    if (asked_late) {
                        rom_setup::set_copy_asked_for_tests([] {
                            zadove::test::wait_until(
                                [] { return std::chrono::steady_clock::now() >= end::end_writes_due(); },
                                std::chrono::seconds(10), std::chrono::milliseconds(1));
                        });
                    }
                    // The end comes once the mount holds the copy's call,
                    // to the process: the kernel hands a process's signal
                    // to its first thread where that thread takes it, and
                    // the copying thread, held in the mount's call, would
                    // run no handler until the mount answered.
                    if (disk == Disk::MountHolds) {
                        std::thread([] {
                            zadove::test::wait_until([] { return fs::exists(held); }, std::chrono::seconds(10));
                            ::kill(::getpid(), raised);
                        }).detach();
                    }
                    safe_file::on_write_step_for_tests([](safe_file::WriteStep step, const fs::path&) {
                        if (disk != Disk::FolderNeverAnswers || step != safe_file::WriteStep::InPlace) return;
                        ::kill(::getpid(), raised);
                        for (;;) pause();
                    });
                    safe_file::on_sync_for_tests([](const fs::path&) {
                        if (disk == Disk::FolderNeverAnswers || disk == Disk::MountHolds) return;
                        ::kill(::getpid(), raised);
                        if (disk == Disk::NeverAnswers) {
                            for (;;) pause();
                        }
                        const auto answers = [] {
                            return disk == Disk::AnswersOnceTheEndTells ? box_up.load() : end::end_has_begun();
                        };
                        zadove::test::wait_until(answers, std::chrono::seconds(10), std::chrono::milliseconds(1));
                    });
                    ensure_rom(data, nullptr, false);
                    std::fprintf(stderr, "the start-up went on\n");
                    return 99;
                },
                20);
            ASSERT_TRUE(zadove::test::exited(run));
            EXPECT_EQ(run.exit_code, c.status) << run.output;
            EXPECT_EQ(run.output.find("the start-up went on"), std::string::npos) << run.output;
            EXPECT_EQ(fs::exists(copy), c.stored) << run.output;
            if (c.stored) {
                EXPECT_TRUE(read_bytes_file(copy) == make_image());
            }
            for (const auto& entry : fs::directory_iterator(data)) {
                EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
            }
            // What it says holds: the ROM not stored only where it is not,
            // and a copy said to stand, in the box and on standard error
            // alike, only where the end could not take it away.
            EXPECT_EQ(run.output.find("The ROM is not stored") != std::string::npos, !c.stored) << run.output;
            EXPECT_EQ(run.output.find("in the data folder, its write unfinished") != std::string::npos,
                      !c.stands.empty())
                << run.output;
            if (!c.stands.empty()) {
                const size_t box = run.output.find("box: ");
                EXPECT_LT(run.output.find(c.stands), box) << run.output;
                EXPECT_NE(run.output.find(c.stands, box), std::string::npos) << run.output;
            }
        }
    }
}

// The thread of the first start's copy crashes while the end, asked for by
// a SIGTERM, waits for the copy: the copy is told as lost to the crash at
// once, never as a slow disk after the end's bound, and the start-up goes no
// further. The crash is marked as the crash handler marks it, in the copy's
// flush, and the thread is held there for good.
TEST_F(RomSetupTest, ACrashOfTheFirstCopyDuringTheEndIsToldAsACrash) {
    namespace end = didurarizod::error_handling;
    write_bytes_file(dir / "good.z64", make_image());
    next_pick = rom_setup::PickResult::Chosen;
    picked_path = dir / "good.z64";
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        // The bound the old wait ran to, and a notice that would come only
        // after it.
        end::set_end_write_limit_for_tests(std::chrono::seconds(10));
        end::set_end_write_notice_for_tests(std::chrono::seconds(10));
        end::end_on_signals();
        safe_file::on_sync_for_tests([](const fs::path&) {
            ::kill(::getpid(), SIGTERM);
            while (!end::end_tells_write_failures()) std::this_thread::yield();
            end::mark_crashed();
            for (;;) pause();
        });
        ensure_rom(dir, nullptr, false);
        std::fprintf(stderr, "the start-up went on\n");
        return 99;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("The ROM's copy " + stored().string() +
                              " could not be written: the program crashed while writing it."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("in time"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("the start-up went on"), std::string::npos) << run.output;
}

// A ROM chosen and not yet copied when an end comes (SIGTERM at the start's
// choice, or at the menu's) is said not stored, naming the file, and the run
// fails; after a crash it is not copied, and that is said in the crash's
// words, with no box of its own. Either way nothing is stored, and the start
// goes no further.
TEST_F(RomSetupTest, AChoiceThatAnEndOrACrashComesBeforeIsSaidNotStored) {
    namespace end = didurarizod::error_handling;
    write_bytes_file(dir / "good.z64", make_image());
    next_pick = rom_setup::PickResult::Chosen;
    picked_path = dir / "good.z64";
    enum class Before { AnEnd, ACrash };
    const struct {
        const char* name;
        Before before;
        bool force_choice;
        int status;
        std::string said;
    } cases[] = {
        {"an end at the start's choice", Before::AnEnd, false, 1,
         "Failed to write to the ROM's copy " + stored().string() + " of " + picked_path +
             " (the program was asked to end before it was copied). The ROM is not stored"},
        {"an end at the menu's choice", Before::AnEnd, true, 1,
         "Failed to write to the ROM's copy " + stored().string() + " of " + picked_path +
             " (the program was asked to end before it was copied). The ROM is not stored"},
        {"a crash at the start's choice", Before::ACrash, false, 5,
         "[ZADOVE] Writing the ROM's copy " + stored().string() +
             " is not done: the program stopped after a crash, and ends once its box is answered.\n"},
        {"a crash at the menu's choice", Before::ACrash, true, 5,
         "[ZADOVE] Writing the ROM's copy " + stored().string() +
             " is not done: the program stopped after a crash, and ends once its box is answered.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static Before before;
        before = c.before;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [&] {
                end::callbacks_t callbacks{};
                callbacks.message_box = [](const char* text) { dprintf(STDOUT_FILENO, "box: %s\n", text); };
                end::set_callbacks(callbacks);
                end::end_on_signals();
                rom_setup::set_before_copy_for_tests([] {
                    if (before == Before::ACrash) {
                        end::mark_crashed();
                        return;
                    }
                    ::kill(::getpid(), SIGTERM);
                    zadove::test::wait_until([] { return end::end_has_begun(); }, std::chrono::seconds(10),
                                             std::chrono::milliseconds(1));
                });
                const Outcome outcome = ensure_rom(dir, nullptr, c.force_choice);
                std::fprintf(stderr, "the start-up went on\n");
                return outcome == Outcome::Failed && shown.empty() ? 5 : 99;
            },
            20);
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, c.status) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("box: ") != std::string::npos, c.before == Before::AnEnd) << run.output;
        EXPECT_FALSE(fs::exists(stored())) << run.output;
        for (const auto& entry : fs::directory_iterator(dir)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        }
    }
}

// An end met in the first copy on its own thread (a stop in the write)
// takes what that copy made, and nothing of another write under way then:
// the other write, which the end waits for after the copy, is put in place
// and is no loss in the end's box.
TEST_F(RomSetupTest, AnEndMetInTheFirstCopyTakesItsFilesAlone) {
    namespace end = didurarizod::error_handling;
    write_bytes_file(dir / "good.z64", make_image());
    next_pick = rom_setup::PickResult::Chosen;
    picked_path = dir / "good.z64";
    static fs::path other;
    other = dir / "other.txt";
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        [&] {
            end::callbacks_t callbacks{};
            callbacks.message_box = [](const char* text) { dprintf(STDOUT_FILENO, "box: %s\n", text); };
            end::set_callbacks(callbacks);
            // The other write waits at its data's flush until the end asks
            // for it, after the copy.
            static std::mutex mutex;
            static std::condition_variable changed;
            static bool held = false, asked = false, written = false, done = false;
            safe_file::on_sync_for_tests([](const fs::path& path) {
                if (path != other) return;
                std::unique_lock lock(mutex);
                held = true;
                changed.notify_all();
                changed.wait(lock, [] { return asked; });
            });
            std::thread([] {
                const bool ok = safe_file::write(other, std::string_view("the other"));
                std::lock_guard lock(mutex);
                written = ok;
                done = true;
                changed.notify_all();
            }).detach();
            safe_file::on_write_step_for_tests([](safe_file::WriteStep step, const fs::path& name) {
                if (step != safe_file::WriteStep::Made || name.string().find(".z64.tmp.") == std::string::npos) return;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [] { return held; });
                }
                // Asked after the copy's own writer.
                static end::end_writer_handle handle;
                end::add_end_writer(handle,
                                    {.begin = [] {},
                                     .finish = [](std::chrono::steady_clock::time_point deadline) -> end::WriteReport {
                                         std::unique_lock lock(mutex);
                                         asked = true;
                                         changed.notify_all();
                                         if (!changed.wait_until(lock, deadline, [] { return done; }))
                                             return {end::Written::Unfinished, "the other is unfinished"};
                                         if (!written) return {end::Written::Failed, "the other could not be written"};
                                         return {};
                                     },
                                     .writing = [] { return std::string("the other"); }});
                end::stop("The test stops in the copy.");
            });
            ensure_rom(dir, nullptr, false);
            return 99;
        },
        60);
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("The ROM is not stored"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("the other"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(stored()));
    EXPECT_EQ(zadove::test::read_text_file(other), "the other");
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// The first copy on a slow disk is said as the end's slow writes are: once
// on standard error and in the shell's box aside (show_box), which goes
// through the shell's close_box once the copy is done. The disk answers
// once the box is up.
TEST_F(RomSetupTest, TheFirstCopyOnASlowDiskIsSaidInTheShellsBoxThatGoesWithIt) {
    write_bytes_file(dir / "good.z64", make_image());
    next_pick = rom_setup::PickResult::Chosen;
    picked_path = dir / "good.z64";
    // What the shell's boxes were asked, in order: "shown: " or "closed: "
    // and the text.
    static std::mutex mutex;
    static std::condition_variable changed;
    static std::vector<std::string> asked;
    asked.clear();
    didurarizod::error_handling::callbacks_t callbacks{};
    callbacks.show_box = [](const char* text, void (*)()) {
        std::lock_guard lock(mutex);
        asked.push_back(std::string("shown: ") + text);
        changed.notify_all();
    };
    callbacks.close_box = [](const char* text) {
        std::lock_guard lock(mutex);
        asked.push_back(std::string("closed: ") + text);
    };
    didurarizod::error_handling::set_callbacks(callbacks);
    didurarizod::error_handling::set_end_write_notice_for_tests(std::chrono::milliseconds(1));
    safe_file::on_sync_for_tests([](const fs::path&) {
        // Bounded for a box that never comes: the expectations then say so.
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [] { return !asked.empty(); });
    });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ensure_rom(dir, nullptr, false), Outcome::Ready);
    const std::string said = ::testing::internal::GetCapturedStderr();
    safe_file::on_sync_for_tests({});
    didurarizod::error_handling::set_callbacks({});

    const std::string text = "The program is writing the ROM's copy " + stored().string() +
                             ": the disk is slow; it goes on once it is written.";
    EXPECT_EQ(asked, (std::vector<std::string>{"shown: " + text, "closed: " + text}));
    const size_t first = said.find(text + "\n");
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(text, first + text.size()), std::string::npos) << "said once: " << said;
    EXPECT_TRUE(read_bytes_file(stored()) == make_image());
}

// With no display nothing is tried, neither the picker nor a box: standard
// error says there is none and how to name one, as the window's start does.
TEST_F(RomSetupTest, WithNoDisplayNoPickerIsTried) {
    rom_setup::set_no_display_check([] { return true; });
    for (const bool stored_other_game : {false, true}) {
        if (stored_other_game) write_bytes_file(stored(), make_image("OTHER GAME"));
        shown.clear();
        pick_calls = 0;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ensure_rom(dir, nullptr, false), Outcome::Failed);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(pick_calls, 0);
        EXPECT_TRUE(shown.empty());
        EXPECT_NE(said.find("No display was found"), std::string::npos) << said;
        EXPECT_NE(said.find(" DISPLAY ("), std::string::npos) << said;
        EXPECT_NE(said.find(" WAYLAND_DISPLAY ("), std::string::npos) << said;
    }
}

// A failure at start-up ends the run with status 1 however it then ends (a
// quit while its box is up among them); the user's cancel, and a failure
// from the overlay, where the game goes on, do not.
TEST_F(RomSetupTest, AStartUpFailureMarksTheRunFailed) {
    write_bytes_file(dir / "other.z64", make_image("OTHER GAME"));
    picked_path = dir / "other.z64";
    const struct {
        const char* name;
        rom_setup::PickResult pick;
        bool force_choice;
        bool no_display;
        int status;
    } cases[] = {
        {"refused at start-up", rom_setup::PickResult::Chosen, false, false, 1},
        {"no picker at start-up", rom_setup::PickResult::Unavailable, false, false, 1},
        {"no display at start-up", rom_setup::PickResult::Chosen, false, true, 1},
        {"cancelled at start-up", rom_setup::PickResult::Cancelled, false, false, 0},
        {"refused from the overlay", rom_setup::PickResult::Chosen, true, false, 0},
    };
    for (const auto& c : cases) {
        next_pick = c.pick;
        if (c.no_display) rom_setup::set_no_display_check([] { return true; });
        EXPECT_EXIT(
            {
                ensure_rom(dir, nullptr, c.force_choice);
                std::_Exit(didurarizod::error_handling::exit_status(0));
            },
            ::testing::ExitedWithCode(c.status), "")
            << c.name;
        rom_setup::set_no_display_check([] { return false; });
    }
}

}  // namespace
