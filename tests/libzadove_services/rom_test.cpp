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

TEST_F(RomTest, StoredCopiesAreVerifiedAndBadOnesDeleted) {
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

    zadove::check_all_stored_roms();
    EXPECT_TRUE(zadove::is_rom_valid(kept));
    EXPECT_FALSE(zadove::is_rom_valid(removed));
    EXPECT_FALSE(zadove::is_rom_valid(altered));
    EXPECT_FALSE(fs::exists(stored(altered)));

    // Altered after start-up: the load refuses it, deletes it and leaves the
    // running image alone.
    ASSERT_TRUE(zadove::load_stored_rom(kept));
    EXPECT_EQ(std::vector<uint8_t>(zadove::get_rom().begin(), zadove::get_rom().end()), rom);
    write_bytes_file(stored(kept), bad);
    EXPECT_FALSE(zadove::load_stored_rom(kept));
    EXPECT_FALSE(fs::exists(stored(kept)));
    EXPECT_EQ(zadove::get_rom().size(), rom.size());
    EXPECT_FALSE(zadove::load_stored_rom(u8"no_such_game"));
}

// Only a copy that was read and is wrong is taken for a bad one: what is no
// file under the name is removed as one, without waiting on it.
TEST_F(RomTest, WhatIsNoFileUnderTheStoredNameIsABadCopy) {
    const std::u8string fifo = fresh_id(), folder = fresh_id();
    for (const auto& id : {fifo, folder}) zadove::register_game(entry(id, padded_hash(make_rom(0x1000))));
    ASSERT_EQ(::mkfifo(stored(fifo).c_str(), 0600), 0);
    fs::create_directory(stored(folder));
    zadove::check_all_stored_roms();
    EXPECT_FALSE(zadove::is_rom_valid(fifo));
    EXPECT_FALSE(zadove::is_rom_valid(folder));
    EXPECT_FALSE(fs::exists(fs::symlink_status(stored(fifo))));
    EXPECT_FALSE(fs::exists(stored(folder)));
    EXPECT_TRUE(zadove::read_file(dir.path()).empty());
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
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            if (!cause.take()) return 2;
            zadove::check_all_stored_roms();
            return zadove::is_rom_valid(id) || zadove::load_stored_rom(id) ? 3 : 0;
        });
        EXPECT_TRUE(run.exited && run.exit_code == 0) << run.describe() << "\n" << run.output;
        const std::string line = "[ZADOVE] the stored ROM " + stored(id).string() + " could not be read (" +
                                 cause.reason + "): it is kept as it is\n";
        // The other games of the process (their copies missing here) may be
        // named too, when even a missing file cannot be told.
        std::string ours;
        for (size_t at = 0, end; at < run.output.size(); at = end + 1) {
            end = run.output.find('\n', at);
            if (end == std::string::npos) end = run.output.size();
            const std::string printed = run.output.substr(at, end - at + 1);
            if (printed.find(stored(id).string() + " ") != std::string::npos) ours += printed;
        }
        EXPECT_EQ(ours, line + line) << run.output;
        ::chmod(stored(id).c_str(), 0644);
        EXPECT_EQ(read_bytes_file(stored(id)), rom);
    }
    zadove::check_all_stored_roms();
    EXPECT_TRUE(zadove::is_rom_valid(id));
}

// An image handed over with its stored file stands for that file: the
// check and the load read nothing. Bytes changed in place under the same
// file version prove it, as the load still gives the handed image.
TEST_F(RomTest, AHandedOverImageStandsForItsUnchangedStoredFile) {
    std::vector<uint8_t> rom = make_rom(0x1000);
    const std::u8string id = fresh_id();
    zadove::register_game(entry(id, padded_hash(rom)));
    write_bytes_file(stored(id), rom);
    struct stat before {};
    ASSERT_EQ(::stat(stored(id).c_str(), &before), 0);

    std::vector<uint8_t> handed = rom;
    zadove::hand_over_verified_rom(id, std::move(handed));
    EXPECT_TRUE(handed.empty()) << "the registry takes the image";
    std::vector<uint8_t> other = rom;
    other[0x40] ^= 0xFF;
    write_bytes_file(stored(id), other);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, stored(id).c_str(), times, 0), 0);

    zadove::check_all_stored_roms();
    EXPECT_TRUE(zadove::is_rom_valid(id));
    EXPECT_TRUE(fs::exists(stored(id))) << "nothing was hashed, so nothing was deleted";
    ASSERT_TRUE(zadove::load_stored_rom(id));
    EXPECT_EQ(std::vector<uint8_t>(zadove::get_rom().begin(), zadove::get_rom().end()), rom);
    // The image went into the running one: the next load reads the file.
    EXPECT_FALSE(zadove::load_stored_rom(id));
    EXPECT_FALSE(fs::exists(stored(id)));
}

// A stored file rewritten after the hand-over (the user chose a ROM again)
// is read and verified as before; the handed image is forgotten.
TEST_F(RomTest, AHandedOverImageIsDroppedWhenItsFileIsRewritten) {
    std::vector<uint8_t> rom = make_rom(0x1000);
    const std::u8string rewritten = fresh_id(), missing = fresh_id(), unknown = fresh_id();
    for (const auto& id : {rewritten, missing}) {
        zadove::register_game(entry(id, padded_hash(rom)));
        write_bytes_file(stored(id), rom);
        zadove::hand_over_verified_rom(id, std::vector<uint8_t>(rom));
    }
    std::vector<uint8_t> bad = rom;
    bad[0x40] ^= 0xFF;
    write_bytes_file(stored(rewritten), bad);
    fs::remove(stored(missing));
    zadove::hand_over_verified_rom(unknown, std::vector<uint8_t>(rom));

    zadove::check_all_stored_roms();
    EXPECT_FALSE(zadove::is_rom_valid(rewritten));
    EXPECT_FALSE(fs::exists(stored(rewritten)));
    EXPECT_FALSE(zadove::is_rom_valid(missing));
    EXPECT_FALSE(zadove::load_stored_rom(missing));
    EXPECT_FALSE(zadove::load_stored_rom(unknown));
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

TEST_F(RomTest, ByteOrderHelpers) {
    using O = zadove::RomByteOrder;
    const std::pair<std::vector<uint8_t>, O> starts[] = {
        {{0x80, 0x37, 0x12, 0x40}, O::BigEndian},   {{0x40, 0x12, 0x37, 0x80}, O::LittleEndian},
        {{0x37, 0x80, 0x40, 0x12}, O::ByteSwapped}, {{0x80, 0x37, 0x12}, O::NotRom},
        {{0x12, 0x34, 0x56, 0x78}, O::NotRom},
    };
    for (const auto& [bytes, order] : starts) EXPECT_EQ(zadove::check_rom_start(bytes), order);

    std::vector<uint8_t> v = {1, 2, 3, 4, 5, 6, 7, 8};
    zadove::byteswap_data(v, 3);
    EXPECT_EQ(v, (std::vector<uint8_t>{4, 3, 2, 1, 8, 7, 6, 5}));
    zadove::byteswap_data(v, 1);
    EXPECT_EQ(v, (std::vector<uint8_t>{3, 4, 1, 2, 7, 8, 5, 6}));
    EXPECT_TRUE(zadove::check_hash({}, XXH3_64bits(nullptr, 0)));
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
