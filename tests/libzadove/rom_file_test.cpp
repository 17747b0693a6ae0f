// The ROM's one reader on what may stand under a ROM file's name, its byte
// orders, and the file an image was read from. Nothing is waited on: each
// read runs under an alarm that ends a read that would wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "zadove/rom.h"
#include "zadove_test/files.h"
#include "zadove_test/rom_orders.h"

namespace {

namespace fs = std::filesystem;
using safe_file::ReadStatus;
using zadove::RomByteOrder;
using zadove::test::halves_swapped;
using zadove::test::TempDir;
using zadove::test::words_reversed;
using zadove::test::write_bytes_file;

// A big-endian dump: the console's first word, then a pattern.
std::vector<uint8_t> make_dump(size_t size) {
    std::vector<uint8_t> dump(size);
    for (size_t i = 0; i < size; i++) dump[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    const uint8_t start[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(start, start + std::min<size_t>(4, size), dump.begin());
    return dump;
}

// Each outcome of the reader, with the size it asks for, and why it cannot
// be used as a message says it.
TEST(RomFileTest, TheReaderTellsWhatItFoundAndWhy) {
    TempDir dir;
    const fs::path file = dir / "game.z64";
    const std::vector<uint8_t> dump = make_dump(0x2000);
    struct Case {
        const char* name;
        std::function<void()> make;
        uint64_t size;  // 0: any
        ReadStatus status;
        const char* reason;  // after "the ROM"
        RomByteOrder order;
    };
    const Case cases[] = {
        {"missing", [] {}, 0, ReadStatus::Missing, "could not be read (No such file or directory)", {}},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, 0, ReadStatus::NotAFile, "is not a file", {}},
        {"a folder", [&] { fs::create_directory(file); }, 0, ReadStatus::NotAFile, "is not a file", {}},
        {"a link to /dev/zero",
         [&] { fs::create_symlink("/dev/zero", file); },
         0,
         ReadStatus::NotAFile,
         "is not a file",
         {}},
        {"a link loop",
         [&] { fs::create_symlink(file.filename(), file); },
         0,
         ReadStatus::Failed,
         "could not be read (Too many levels of symbolic links)",
         {}},
        {"past the largest cartridge",
         [&] {
             write_bytes_file(file, dump);
             fs::resize_file(file, zadove::kMaxRomFileSize + 1);
         },
         0,
         ReadStatus::TooLarge,
         "is larger than 64 MiB",
         {}},
        {"one byte short",
         [&] { write_bytes_file(file, std::vector<uint8_t>(dump.begin(), dump.end() - 1)); },
         dump.size(),
         ReadStatus::Broken,
         "has 8191 bytes, not 8 KiB",
         {}},
        {"one byte past",
         [&] { write_bytes_file(file, make_dump(dump.size() + 1)); },
         dump.size(),
         ReadStatus::Broken,
         "has 8193 bytes, not 8 KiB",
         {}},
        {"empty",
         [&] { write_bytes_file(file, {}); },
         0,
         ReadStatus::Broken,
         "is not a dump in any known byte order",
         {}},
        {"no known byte order",
         [&] {
             std::vector<uint8_t> other = dump;
             other[0] = 0x12;
             write_bytes_file(file, other);
         },
         0,
         ReadStatus::Broken,
         "is not a dump in any known byte order",
         {}},
        {"big-endian", [&] { write_bytes_file(file, dump); }, dump.size(), ReadStatus::Ok, "", RomByteOrder::BigEndian},
        {"halves swapped", [&] { write_bytes_file(file, halves_swapped(dump)); }, 0, ReadStatus::Ok, "",
         RomByteOrder::ByteSwapped},
        {"words reversed", [&] { write_bytes_file(file, words_reversed(dump)); }, dump.size(), ReadStatus::Ok, "",
         RomByteOrder::WordSwapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        c.make();
        alarm(10);
        const zadove::RomRead read = zadove::read_rom(file, c.size);
        alarm(0);
        EXPECT_EQ(read.outcome.status, c.status);
        if (c.status == ReadStatus::Ok) {
            EXPECT_TRUE(read.image == dump) << "read in big-endian order";
            EXPECT_EQ(read.order, c.order);
            EXPECT_TRUE(read.source.is_at(file));
        } else {
            EXPECT_TRUE(read.image.empty());
            EXPECT_EQ(zadove::rom_refusal("the ROM", read.outcome), std::string("the ROM ") + c.reason);
        }
    }
}

// A file that is longer when read than its descriptor said at the open (a
// file of the kernel's, whose size reads as 0, stands in for one being
// written): its size changed while it was read, and nothing of it is used.
TEST(RomFileTest, AFileThatChangesSizeWhileReadIsBroken) {
    const zadove::RomRead read = zadove::read_rom("/proc/self/status");
    EXPECT_EQ(read.outcome.status, ReadStatus::Broken);
    EXPECT_EQ(zadove::rom_refusal("the ROM", read.outcome), "the ROM changed size while it was read");
    EXPECT_TRUE(read.image.empty());
}

// The byte orders on their own: the first word tells each, and each becomes
// big-endian, a trailing piece shorter than the order's unit left as it is.
TEST(RomFileTest, EachByteOrderBecomesBigEndian) {
    const struct {
        std::vector<uint8_t> first;
        std::optional<RomByteOrder> order;
    } starts[] = {
        {{0x80, 0x37, 0x12, 0x40}, RomByteOrder::BigEndian},
        {{0x37, 0x80, 0x40, 0x12}, RomByteOrder::ByteSwapped},
        {{0x40, 0x12, 0x37, 0x80}, RomByteOrder::WordSwapped},
        {{0x80, 0x37, 0x12}, std::nullopt},
        {{0x12, 0x34, 0x56, 0x78}, std::nullopt},
    };
    for (const auto& s : starts) EXPECT_EQ(zadove::byte_order_of(s.first), s.order);

    for (const size_t size : {size_t{0x1000}, size_t{0x1000 + 3}, size_t{13}}) {
        const std::vector<uint8_t> dump = make_dump(size);
        const struct {
            std::vector<uint8_t> held;
            RomByteOrder order;
        } held[] = {{dump, RomByteOrder::BigEndian},
                    {halves_swapped(dump), RomByteOrder::ByteSwapped},
                    {words_reversed(dump), RomByteOrder::WordSwapped}};
        for (const auto& h : held) {
            std::vector<uint8_t> bytes = h.held;
            ASSERT_EQ(zadove::byte_order_of(bytes), h.order);
            zadove::to_big_endian(bytes, h.order);
            // Only the whole units were in another order.
            const size_t unit = h.order == RomByteOrder::WordSwapped ? 4 : h.order == RomByteOrder::ByteSwapped ? 2 : 1;
            const size_t whole = size / unit * unit;
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<long>(whole), dump.begin()))
                << size << " bytes, order " << static_cast<int>(h.order);
            EXPECT_TRUE(std::equal(bytes.begin() + static_cast<long>(whole), bytes.end(),
                                   h.held.begin() + static_cast<long>(whole)));
        }
    }
}

// The file an image was read from is told from whatever takes its place or
// cuts it, and from a removed one.
TEST(RomFileTest, TheFileReadIsToldFromWhatChangedIt) {
    TempDir dir;
    const fs::path file = dir / "game.z64";
    const std::vector<uint8_t> dump = make_dump(0x4000);
    std::vector<uint8_t> other = dump;
    other[0x100] ^= 0xFF;
    const struct {
        const char* name;
        std::function<void()> change;
        bool still;
    } cases[] = {
        {"nothing", [] {}, true},
        {"another image put in its place",
         [&] {
             write_bytes_file(dir / "other.z64", other);
             fs::rename(dir / "other.z64", file);
         },
         false},
        {"cut in place", [&] { ::truncate(file.c_str(), 0x2000); }, false},
        {"a FIFO in its place",
         [&] {
             fs::remove(file);
             ::mkfifo(file.c_str(), 0600);
         },
         false},
        {"removed", [&] { fs::remove(file); }, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(file);
        write_bytes_file(file, dump);
        const zadove::RomRead read = zadove::read_rom(file);
        ASSERT_TRUE(read) << c.name;
        ASSERT_TRUE(read.source.id.known) << c.name;
        c.change();
        EXPECT_EQ(read.source.is_at(file), c.still) << c.name;
    }
    EXPECT_FALSE(zadove::RomSource{}.is_at(file)) << "an image from no file stands for none";
}

}  // namespace
