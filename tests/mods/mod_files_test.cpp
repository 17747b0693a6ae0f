#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "mods_test_util.h"
#include "support_zip/zip_reader.h"
#include "zadove/mods.h"

namespace {

using namespace zadove::mods;
using mods_test::TempDir;

std::string as_string(const std::vector<char>& data) { return std::string(data.begin(), data.end()); }

// Rewrites the uncompressed size of the first entry in both its local header
// and its central directory record.
void forge_uncompressed_size(std::vector<uint8_t>& zip, uint32_t size) {
    auto put32 = [&](size_t at) { std::memcpy(zip.data() + at, &size, 4); };
    ASSERT_EQ(std::memcmp(zip.data(), "PK\x03\x04", 4), 0);
    put32(22);
    for (size_t i = 0; i + 4 <= zip.size(); ++i) {
        if (std::memcmp(zip.data() + i, "PK\x01\x02", 4) == 0) {
            put32(i + 24);
            return;
        }
    }
    FAIL() << "no central directory";
}

TEST(ZipModFile, ReadsEntriesByExactName) {
    TempDir dir;
    mods_test::write_zip(dir / "m.qrm", {{"Mod.json", "{}"}, {"empty.bin", ""}, {"sub/thumb.png", "PNG"}});
    ModOpenError error;
    ZipModFileHandle handle(dir / "m.qrm", error);
    ASSERT_EQ(error, ModOpenError::Good);
    bool exists = true;
    EXPECT_TRUE(handle.read_file("mod.json", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_FALSE(handle.file_exists("mod.json"));
    EXPECT_EQ(as_string(handle.read_file("Mod.json", exists)), "{}");
    EXPECT_TRUE(exists);
    EXPECT_TRUE(handle.read_file("empty.bin", exists).empty());
    EXPECT_TRUE(exists);
    EXPECT_EQ(as_string(handle.read_file("sub/thumb.png", exists)), "PNG");
    EXPECT_FALSE(handle.file_exists("thumb.png"));
}

TEST(ZipModFile, BadArchivesAreRefused) {
    TempDir dir;
    mods_test::write_file(dir / "text.qrm", "this is not a zip file at all, just text");
    mods_test::write_file(dir / "empty.qrm", "");
    std::vector<uint8_t> good = mods_test::make_zip({{"mod.json", "{}"}});
    std::vector<uint8_t> bad_directory = good;
    // The end record's central directory offset points past the file.
    uint32_t offset = 0x7FFFFFF0;
    std::memcpy(bad_directory.data() + bad_directory.size() - 6, &offset, 4);
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    mods_test::write_file(dir / "bad_dir.qrm", std::string(bad_directory.begin(), bad_directory.end()));

    struct Case {
        const char* name;
        ModOpenError expected;
    };
    for (const Case& c :
         {Case{"text.qrm", ModOpenError::InvalidZip}, Case{"empty.qrm", ModOpenError::InvalidZip},
          Case{"bad_dir.qrm", ModOpenError::InvalidZip}, Case{"missing.qrm", ModOpenError::FileError}}) {
        ModOpenError error;
        ZipModFileHandle handle(dir / c.name, error);
        EXPECT_EQ(error, c.expected) << c.name;
        bool exists = true;
        handle.read_file("mod.json", exists);
        EXPECT_FALSE(exists) << c.name;
    }
    ModOpenError error;
    ZipModFileHandle from_memory(std::span<const uint8_t>(truncated), error);
    EXPECT_EQ(error, ModOpenError::InvalidZip);
}

TEST(ZipModFile, ArchivesOfCommonZipToolsOpen) {
    // Written by Info-ZIP's zip with forced data descriptors (zip -fd): sizes
    // follow the data, and the local and central extra fields differ, as they
    // do in every archive that tool writes.
    const std::vector<uint8_t> descriptors = {
        0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x08, 0x00, 0x08, 0x00, 0xec, 0x0b, 0x9f, 0x5d, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x1c, 0x00, 0x6d, 0x6f, 0x64, 0x2e, 0x6a, 0x73,
        0x6f, 0x6e, 0x55, 0x54, 0x09, 0x00, 0x03, 0x6b, 0xb0, 0x35, 0x6b, 0x6b, 0xb0, 0x35, 0x6b, 0x75, 0x78, 0x0b,
        0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0xab, 0x56, 0xaa, 0x50, 0xb2, 0x32,
        0xac, 0xe5, 0x02, 0x00, 0x50, 0x4b, 0x07, 0x08, 0x15, 0xf0, 0x31, 0x50, 0x0a, 0x00, 0x00, 0x00, 0x08, 0x00,
        0x00, 0x00, 0x50, 0x4b, 0x01, 0x02, 0x1e, 0x03, 0x14, 0x00, 0x08, 0x00, 0x08, 0x00, 0xec, 0x0b, 0x9f, 0x5d,
        0x15, 0xf0, 0x31, 0x50, 0x0a, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x18, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xa4, 0x81, 0x00, 0x00, 0x00, 0x00, 0x6d, 0x6f, 0x64, 0x2e, 0x6a, 0x73,
        0x6f, 0x6e, 0x55, 0x54, 0x05, 0x00, 0x03, 0x6b, 0xb0, 0x35, 0x6b, 0x75, 0x78, 0x0b, 0x00, 0x01, 0x04, 0x00,
        0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x50, 0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x01, 0x00, 0x4e, 0x00, 0x00, 0x00, 0x5c, 0x00, 0x00, 0x00, 0x00, 0x00};
    TempDir dir;
    mods_test::write_file(dir / "fd.qrm", std::string(descriptors.begin(), descriptors.end()));
    ModOpenError error;
    ZipModFileHandle from_file(dir / "fd.qrm", error);
    ASSERT_EQ(error, ModOpenError::Good);
    bool exists = false;
    EXPECT_EQ(as_string(from_file.read_file("mod.json", exists)), "{\"x\":1}\n");
    EXPECT_TRUE(exists);
    ZipModFileHandle from_memory(std::span<const uint8_t>(descriptors), error);
    ASSERT_EQ(error, ModOpenError::Good);
    EXPECT_EQ(as_string(from_memory.read_file("mod.json", exists)), "{\"x\":1}\n");
}

TEST(ZipModFile, ForgedSizesAreNeverTrusted) {
    struct Case {
        const char* name;
        bool store;
        uint32_t size;
        support_zip::ReadResult expected;
    };
    const std::string contents(4096, 'x');
    const Case cases[] = {
        {"stored, claims 4 GiB", true, 0xFFFFFF00u, support_zip::ReadResult::TooLarge},
        {"stored, claims more", true, 5000, support_zip::ReadResult::Corrupt},
        {"stored, claims less", true, 100, support_zip::ReadResult::Corrupt},
        {"deflated, impossible ratio", false, 200u << 20, support_zip::ReadResult::Corrupt},
        {"deflated, claims less", false, 100, support_zip::ReadResult::Corrupt},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> zip = mods_test::make_zip({{"mod.json", contents}}, c.store);
        forge_uncompressed_size(zip, c.size);
        support_zip::OpenResult opened;
        auto reader = support_zip::Reader::open_memory(zip, opened);
        if (!reader) {
            // libzip's consistency check may catch the forgery first.
            EXPECT_EQ(opened, support_zip::OpenResult::NotZip) << c.name;
            continue;
        }
        std::vector<char> out;
        EXPECT_EQ(reader->read("mod.json", out), c.expected) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
    // A small cap refuses an honest entry that is too large.
    std::vector<uint8_t> zip = mods_test::make_zip({{"big", contents}});
    support_zip::OpenResult opened;
    auto reader = support_zip::Reader::open_memory(zip, opened);
    ASSERT_TRUE(reader);
    std::vector<char> out;
    EXPECT_EQ(reader->read("big", out, 1024), support_zip::ReadResult::TooLarge);
    EXPECT_EQ(reader->read("big", out), support_zip::ReadResult::Ok);
    EXPECT_EQ(out.size(), contents.size());
}

TEST(ZipModFile, CorruptDataFailsTheCrcCheck) {
    std::vector<uint8_t> zip = mods_test::make_zip({{"mod.json", "hello world"}}, true);
    // The stored data follows the 30-byte local header, the name and the extra field.
    size_t data_start = 30 + (zip[26] | zip[27] << 8) + (zip[28] | zip[29] << 8);
    zip[data_start + 2] ^= 0xFF;
    support_zip::OpenResult opened;
    auto reader = support_zip::Reader::open_memory(zip, opened);
    ASSERT_TRUE(reader);
    std::vector<char> out;
    EXPECT_EQ(reader->read("mod.json", out), support_zip::ReadResult::Corrupt);
}

// A package is opened again for each read: one put in its place since (an
// update of the mod, a file rewritten where it stands) is not read as the
// archive that was opened, nor is a FIFO or a folder; a package named by a
// FIFO is refused without a wait.
TEST(ZipModFile, WhatStandsUnderThePackagesNameLaterIsNotReadAsIt) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> replace;
        const char* reason;
    } cases[] = {
        {"another archive",
         [](const std::filesystem::path& p) {
             mods_test::write_zip(p.string() + ".new", {{"x.txt", "new"}});
             std::filesystem::rename(p.string() + ".new", p);
         },
         "it was changed since it was opened"},
        {"rewritten where it stands",
         [](const std::filesystem::path& p) {
             mods_test::write_file(p, std::string(std::filesystem::file_size(p) + 1, 'z'));
         },
         "it was changed since it was opened"},
        {"a FIFO",
         [](const std::filesystem::path& p) {
             std::filesystem::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         },
         "is not a file"},
        {"a folder",
         [](const std::filesystem::path& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         "is not a file"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        mods_test::write_zip(dir / "m.qrm", {{"x.txt", "old"}});
        ModOpenError error;
        ZipModFileHandle handle(dir / "m.qrm", error);
        ASSERT_EQ(error, ModOpenError::Good) << c.name;
        bool exists = false;
        EXPECT_EQ(as_string(handle.read_file("x.txt", exists)), "old") << c.name;
        c.replace(dir / "m.qrm");
        std::vector<char> out;
        std::string why;
        EXPECT_EQ(handle.read("x.txt", out, kMaxModFileSize, &why), ModFileRead::Unreadable) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_EQ(why, std::string("the package could not be opened again: ") + c.reason) << c.name;
    }
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.qrm").c_str(), 0644), 0);
    ModOpenError error;
    std::string reason;
    ZipModFileHandle fifo(dir / "fifo.qrm", error, &reason);
    EXPECT_EQ(error, ModOpenError::FileError);
    EXPECT_EQ(reason, "is not a file");
}

TEST(LooseModFile, RegularFilesOnly) {
    TempDir dir;
    std::filesystem::create_directories(dir / "mod.json");
    mods_test::write_file(dir / "empty.bin", "");
    mods_test::write_file(dir / "data" / "x.txt", "abc");
    ModOpenError error;
    LooseModFileHandle handle(dir.path(), error);
    EXPECT_EQ(error, ModOpenError::Good);
    bool exists = true;
    handle.read_file("mod.json", exists);
    EXPECT_FALSE(exists);
    EXPECT_FALSE(handle.file_exists("mod.json"));
    EXPECT_TRUE(handle.read_file("empty.bin", exists).empty());
    EXPECT_TRUE(exists);
    EXPECT_EQ(as_string(handle.read_file("data/x.txt", exists)), "abc");
    EXPECT_TRUE(handle.file_exists("data/x.txt"));
}

TEST(ModOpenErrorText, TableAndUnknown) {
    EXPECT_EQ(error_to_string(ModOpenError::Good), "Good");
    EXPECT_EQ(error_to_string(ModOpenError::WrongGame), "Mod is for a different game");
    EXPECT_EQ(error_to_string(ModOpenError::DuplicateEnumStrings),
              "Duplicate enum strings found in mod.json (enum strings are case insensitive)");
    EXPECT_EQ(error_to_string(ModOpenError::NoModGameId), "This game registers no mod game id, so no mod is loaded");
    EXPECT_EQ(error_to_string(static_cast<ModOpenError>(22)), "Unknown mod opening error: 22");
}

}  // namespace
