// The stored ROM's check on synthetic images, and reads from the running
// image.
#include <fcntl.h>
#include <sys/stat.h>
#include <xxhash.h>

#include <functional>

#include "zadove/rom.h"
#include "zadove/zadove.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/harness.h"
#include "zadove_test/sanitizers.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::read_bytes_file;
using zadove::test::suffixed;
using zadove::test::TempDir;
using zadove::test::TranslatedTest;
using zadove::test::write_bytes_file;

constexpr const char* kName = "SYNTHETIC GAME";

// A big-endian image: the console's first word, the header name at 0x20,
// then a pattern.
std::vector<uint8_t> make_rom(size_t size, const std::string& name = kName) {
    std::vector<uint8_t> rom(size);
    for (size_t i = 0; i < size; i++) rom[i] = static_cast<uint8_t>(i * 13 + 7);
    const uint8_t start[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(start, start + std::min<size_t>(4, size), rom.begin());
    for (size_t i = 0; i < name.size() && 0x20 + i < size; i++) rom[0x20 + i] = static_cast<uint8_t>(name[i]);
    return rom;
}

uint64_t padded_hash(std::vector<uint8_t> be) {
    be.resize((be.size() + 3) & ~size_t{3}, 0);
    return XXH3_64bits(be.data(), be.size());
}

zadove::GameEntry entry(const std::u8string& id, uint64_t hash, const std::string& name = kName) {
    zadove::GameEntry e;
    e.rom_hash = hash;
    e.internal_name = name;
    e.display_name = "Synthetic";
    e.game_id = id;
    e.save_type = zadove::SaveType::Eeprom16k;
    e.is_enabled = true;
    return e;
}

class RomTest : public TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::register_config_path(dir.path());
    }
    // A game id unique in the process: the registry is never shrunk.
    std::u8string fresh_id() {
        static int n = 0;
        std::string s = "game" + std::to_string(n++);
        return std::u8string(s.begin(), s.end());
    }
    fs::path stored(const std::u8string& id) { return dir.path() / (id + u8".z64"); }
    TempDir dir;
};

// Good copies become valid; a wrong one is never deleted: it is left for
// the next start's check, under the shell's own rule.
TEST_F(RomTest, StoredCopiesAreVerifiedAndNoneIsDeleted) {
    std::vector<uint8_t> rom = make_rom(0x1000);
    std::u8string kept = fresh_id(), removed = fresh_id(), altered = fresh_id();
    for (const auto& id : {kept, removed, altered}) {
        zadove::register_game(entry(id, padded_hash(rom)));
        write_bytes_file(stored(id), rom);
    }
    fs::remove(stored(removed));
    std::vector<uint8_t> bad = rom;
    bad[100] ^= 0xFF;
    write_bytes_file(stored(altered), bad);

    ::testing::internal::CaptureStderr();
    zadove::check_all_stored_roms();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(zadove::is_rom_valid(kept));
    EXPECT_FALSE(zadove::is_rom_valid(removed));
    EXPECT_FALSE(zadove::is_rom_valid(altered));
    EXPECT_EQ(read_bytes_file(stored(altered)), bad);
    // Said as its row has it: another image is the next start's to replace.
    EXPECT_NE(said.find("[ZADOVE] the stored ROM is not this game's image (its hash differs); it is left for the next "
                        "start, where it is taken as missing: " +
                        stored(altered).string() + "\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find(stored(removed).string()), std::string::npos) << said;

    // Altered after start-up: the load refuses it, says why, leaves it and
    // the running image alone.
    ASSERT_TRUE(zadove::load_stored_rom(kept));
    EXPECT_EQ(std::vector<uint8_t>(zadove::get_rom().begin(), zadove::get_rom().end()), rom);
    write_bytes_file(stored(kept), bad);
    std::string why;
    EXPECT_FALSE(zadove::load_stored_rom(kept, &why));
    EXPECT_EQ(why, "the stored ROM is not this game's image (its hash differs)");
    EXPECT_EQ(read_bytes_file(stored(kept)), bad);
    EXPECT_EQ(zadove::get_rom().size(), rom.size());
    EXPECT_FALSE(zadove::load_stored_rom(u8"no_such_game"));
    EXPECT_TRUE(zadove::check_hash({}, XXH3_64bits(nullptr, 0)));
}

// What is no file under the stored name is read without waiting on it, and
// left where it is.
TEST_F(RomTest, WhatIsNoFileUnderTheStoredNameIsLeft) {
    const std::u8string fifo = fresh_id(), folder = fresh_id();
    for (const auto& id : {fifo, folder}) zadove::register_game(entry(id, padded_hash(make_rom(0x1000))));
    ASSERT_EQ(::mkfifo(stored(fifo).c_str(), 0600), 0);
    fs::create_directory(stored(folder));
    ::testing::internal::CaptureStderr();
    zadove::check_all_stored_roms();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(zadove::is_rom_valid(fifo));
    EXPECT_FALSE(zadove::is_rom_valid(folder));
    std::string why;
    EXPECT_FALSE(zadove::load_stored_rom(fifo, &why));
    EXPECT_EQ(why, "the stored ROM is not a file");
    EXPECT_TRUE(fs::is_fifo(stored(fifo)));
    EXPECT_TRUE(fs::is_directory(stored(folder)));
    EXPECT_NE(said.find("[ZADOVE] the stored ROM is not a file; it is left for the next start, where it is moved "
                        "aside: " +
                        stored(fifo).string() + "\n"),
              std::string::npos)
        << said;
}

// A stored copy that could not be read for a reason not its own (no
// permission, no descriptor, no memory left) may be the user's only copy:
// it is kept byte for byte, named with the reason, and good again once it
// can be read. In a child, which takes the limits on itself.
TEST_F(RomTest, AStoredCopyThatCouldNotBeReadIsKeptAndSaysWhy) {
    // Within the ROM limit, and larger than any allocation the allocator
    // serves from memory it holds (past 32 MiB every one is mapped anew), so
    // that a child left a few MiB cannot take it.
    const std::vector<uint8_t> rom = make_rom(40u << 20);
    const std::u8string id = fresh_id();
    zadove::register_game(entry(id, XXH3_64bits(rom.data(), rom.size())));
    write_bytes_file(stored(id), rom);
    struct Cause {
        const char* name;
        std::function<bool()> take;  // in the child, before the check
        const char* reason;
        bool needs_unsanitized;
    };
    const Cause causes[] = {
        {"no permission",
         [&] { return ::chmod(stored(id).c_str(), 0) == 0 && zadove::test::drop_file_access_override(); },
         "Permission denied", false},
        {"no descriptor left",
         [] { return zadove::test::limit_descriptors(static_cast<rlim_t>(zadove::test::lowest_free_descriptor())); },
         "Too many open files", true},
        {"no memory left", [] { return zadove::test::cap_address_space(4u << 20); }, "Cannot allocate memory", true},
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.name);
        if (cause.needs_unsanitized && zadove::test::kSanitized) continue;
        const std::string why = std::string("the stored ROM could not be read (") + cause.reason + ")";
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            if (!cause.take()) return 2;
            zadove::check_all_stored_roms();
            std::string told;
            if (zadove::is_rom_valid(id) || zadove::load_stored_rom(id, &told)) return 3;
            return told == why ? 0 : 4;
        });
        EXPECT_TRUE(zadove::test::exited_with(run, 0));
        const std::string line =
            "[ZADOVE] " + why + "; it is kept as it is and not rewritten in this run: " + stored(id).string() + "\n";
        // The other games of the process (their copies missing here) may be
        // named too, when even a missing file cannot be told.
        std::string ours;
        for (size_t at = 0, end; at < run.output.size(); at = end + 1) {
            end = run.output.find('\n', at);
            if (end == std::string::npos) end = run.output.size();
            const std::string printed = run.output.substr(at, end - at + 1);
            if (printed.find(stored(id).string() + "\n") != std::string::npos) ours += printed;
        }
        EXPECT_EQ(ours, line) << run.output;
        ::chmod(stored(id).c_str(), 0644);
        EXPECT_EQ(read_bytes_file(stored(id)), rom);
    }
    zadove::check_all_stored_roms();
    EXPECT_TRUE(zadove::is_rom_valid(id));
}

// An image handed over with the file it was read from stands for that file
// while it is unchanged: the check and the load open nothing, which a child
// with no descriptor left shows.
TEST_F(RomTest, AHandedOverImageStandsForItsUnchangedStoredFile) {
    if (zadove::test::kSanitized) GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
    const std::vector<uint8_t> rom = make_rom(0x1000);
    const std::u8string id = fresh_id();
    zadove::register_game(entry(id, padded_hash(rom)));
    write_bytes_file(stored(id), rom);
    zadove::RomRead read = zadove::read_rom(stored(id));
    ASSERT_TRUE(read);
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        zadove::hand_over_verified_rom(id, std::move(read.image), read.source);
        if (!read.image.empty()) return 2;
        if (!zadove::test::limit_descriptors(static_cast<rlim_t>(zadove::test::lowest_free_descriptor()))) return 3;
        zadove::check_all_stored_roms();
        if (!zadove::is_rom_valid(id) || !zadove::load_stored_rom(id)) return 4;
        if (!(zadove::running_rom_source() == read.source)) return 5;
        return std::equal(rom.begin(), rom.end(), zadove::get_rom().begin(), zadove::get_rom().end()) ? 0 : 6;
    });
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
}

// The stored file changed after the program read it and before the game
// started: the file is read again. Only the same image lets the game start
// (from the image handed over); anything else is refused with why, and the
// file is left as it stands, for the next start's check.
TEST_F(RomTest, AStoredFileChangedAfterTheHandOverIsReadAgainAndLeft) {
    const std::vector<uint8_t> rom = make_rom(0x4000);
    std::vector<uint8_t> other = rom;
    other[0x40] ^= 0xFF;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* why;  // null: the game starts
        std::function<bool(const fs::path&)> left;
    } cases[] = {
        {"the same image stored anew",
         [&](const fs::path& file) {
             write_bytes_file(suffixed(file, ".new"), rom);
             fs::rename(suffixed(file, ".new"), file);
         },
         nullptr, [&](const fs::path& file) { return read_bytes_file(file) == rom; }},
        {"another acceptable image stored in its place",
         [&](const fs::path& file) {
             write_bytes_file(suffixed(file, ".new"), other);
             fs::rename(suffixed(file, ".new"), file);
         },
         "the stored ROM is not the image this run was started with",
         [&](const fs::path& file) { return read_bytes_file(file) == other; }},
        {"a copy cut in half", [&](const fs::path& file) { ASSERT_EQ(::truncate(file.c_str(), 0x2000), 0); },
         "the stored ROM has 8192 bytes, not 16 KiB",
         [&](const fs::path& file) { return fs::file_size(file) == 0x2000; }},
        {"a FIFO in its place",
         [&](const fs::path& file) {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         "the stored ROM is not a file", [&](const fs::path& file) { return fs::is_fifo(file); }},
        {"removed", [&](const fs::path& file) { fs::remove(file); },
         "the stored ROM could not be read (No such file or directory)",
         [&](const fs::path& file) { return !fs::exists(fs::symlink_status(file)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u8string id = fresh_id();
        zadove::register_game(entry(id, XXH3_64bits(rom.data(), rom.size())));
        write_bytes_file(stored(id), rom);
        zadove::RomRead read = zadove::read_rom(stored(id));
        ASSERT_TRUE(read);
        const zadove::RomSource source = read.source;
        zadove::hand_over_verified_rom(id, std::move(read.image), source);
        c.change(stored(id));
        zadove::set_rom_contents({});
        std::string why;
        EXPECT_EQ(zadove::load_stored_rom(id, &why), c.why == nullptr);
        if (c.why != nullptr) {
            EXPECT_EQ(why, c.why);
            EXPECT_FALSE(zadove::is_rom_loaded());
        } else {
            EXPECT_EQ(std::vector<uint8_t>(zadove::get_rom().begin(), zadove::get_rom().end()), rom);
            EXPECT_TRUE(zadove::running_rom_source() == source) << "started from the image handed over";
        }
        EXPECT_TRUE(c.left(stored(id))) << "the file is left as it stands";
    }
}

TEST_F(RomTest, RegistrationKeepsTheFirstEntryAndNeedsADisplayName) {
    std::u8string id = fresh_id();
    zadove::register_game(entry(id, 1, "FIRST"));
    zadove::register_game(entry(id, 2, "SECOND"));
    ASSERT_NE(zadove::find_game(id), nullptr);
    EXPECT_EQ(zadove::find_game(id)->internal_name, "FIRST");
    EXPECT_TRUE(zadove::find_game(id)->stored_filename() == id + u8".z64");

    zadove::GameEntry nameless = entry(fresh_id(), 1);
    nameless.display_name.clear();
    EXPECT_EXIT(zadove::register_game(nameless), testing::ExitedWithCode(1), "Game display name was not set.");
}

// Reads land byte for byte where the byte rule puts them, whatever the
// alignment of either end and the length, and touch nothing else.
TEST_F(RomTest, ReadsOfEveryAlignmentAndLengthCopyExactlyTheirBytes) {
    const std::vector<uint8_t> rom = make_rom(0x400);
    zadove::set_rom_contents(std::vector<uint8_t>(rom));
    for (uint32_t dst_shift = 0; dst_shift < 4; dst_shift++) {
        for (uint32_t src_shift = 0; src_shift < 4; src_shift++) {
            for (size_t count : {0, 1, 2, 3, 4, 5, 7, 8, 13, 67}) {
                const uint32_t dst = 0x80300100 + dst_shift;
                const uint32_t src = 0x40 + src_shift;
                mem().clear();
                zadove::test::MemoryWatch watch(0x80300000, 0x400);
                watch.allow(dst, static_cast<uint32_t>(count));
                ASSERT_TRUE(zadove::do_rom_read(rdram(), static_cast<int32_t>(dst), 0x10000000 + src, count));
                const std::vector<uint8_t> expected(rom.begin() + src, rom.begin() + src + count);
                EXPECT_EQ(mem().read_bytes(dst, count), expected)
                    << "dst +" << dst_shift << ", src +" << src_shift << ", " << count << " bytes";
                EXPECT_TRUE(watch.unchanged_outside_allowed());
            }
        }
    }
}

TEST_F(RomTest, ReadsFollowTheByteRuleAndStayInsideTheImage) {
    zadove::set_rom_contents(make_rom(0x1003));
    const uint32_t dst = 0x80300001;
    ASSERT_TRUE(zadove::do_rom_read(rdram(), static_cast<int32_t>(dst), 0x10000000, 4));
    EXPECT_EQ(mem().read_bytes(dst, 4), (std::vector<uint8_t>{0x80, 0x37, 0x12, 0x40}));
    ASSERT_TRUE(zadove::do_rom_pio(rdram(), static_cast<int32_t>(0x80300010), 0x10000000));
    EXPECT_EQ(mem().read<uint32_t>(0x80300010), 0x80371240u);
    // The last byte, and an empty read at the end, are inside.
    EXPECT_TRUE(zadove::do_rom_read(rdram(), static_cast<int32_t>(dst), 0x10001002, 1));
    EXPECT_TRUE(zadove::do_rom_read(rdram(), static_cast<int32_t>(dst), 0x10001003, 0));

    const struct {
        uint32_t phys;
        size_t count;
    } outside[] = {{0x10001000, 4}, {0x10001003, 1}, {0x10000000, 0x1004}, {0x1FFFFFFF, 16}, {0x0FFFFFFF, 1}};
    for (const auto& c : outside) {
        zadove::test::MemoryWatch watch;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(zadove::do_rom_read(rdram(), static_cast<int32_t>(dst), c.phys, c.count));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[WARN]"), std::string::npos);
        EXPECT_TRUE(watch.unchanged_outside_allowed()) << std::hex << c.phys;
    }
    zadove::set_rom_contents({});
    EXPECT_FALSE(zadove::is_rom_loaded());
}

}  // namespace
