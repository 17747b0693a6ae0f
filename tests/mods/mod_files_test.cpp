#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "mods_test_util.h"
#include "safe_file/file_rules.h"
#include "support_zip/zip_reader.h"
#include "zadove/mods.h"
#include "zadove_test/fuse_view.h"

namespace {

using namespace zadove::mods;
using mods_test::TempDir;

std::string as_string(const std::vector<char>& data) { return std::string(data.begin(), data.end()); }

// The file's bytes; `found` says whether it was read.
std::string read_text(const ModFileHandle& handle, const std::string& name, bool& found) {
    std::vector<char> out;
    found = bool(handle.read(name, out));
    return as_string(out);
}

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
    ModFileRead opened;
    ZipModFileHandle handle(dir / "m.qrm", opened);
    ASSERT_EQ(opened.status, safe_file::ReadStatus::Ok);
    bool exists = true;
    EXPECT_TRUE(read_text(handle, "mod.json", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_FALSE(handle.file_exists("mod.json"));
    EXPECT_EQ(read_text(handle, "Mod.json", exists), "{}");
    EXPECT_TRUE(exists);
    EXPECT_TRUE(read_text(handle, "empty.bin", exists).empty());
    EXPECT_TRUE(exists);
    EXPECT_EQ(read_text(handle, "sub/thumb.png", exists), "PNG");
    EXPECT_FALSE(handle.file_exists("thumb.png"));
}

// What the open of a mod's archive found is the opener's outcome, and the
// table says what the mod does with it: one not there is absent, one that is
// no file or no archive is refused, and one that could not be read keeps the
// mod's place, each worded as the table words it. A FIFO is refused without
// a wait.
TEST(ZipModFile, EveryOpenMapsThroughTheArchivesRow) {
    TempDir dir;
    mods_test::write_zip(dir / "good.qrm", {{"mod.json", "{}"}});
    mods_test::write_file(dir / "text.qrm", "this is not a zip file at all, just text");
    mods_test::write_file(dir / "empty.qrm", "");
    std::vector<uint8_t> good = mods_test::make_zip({{"mod.json", "{}"}});
    std::vector<uint8_t> bad_directory = good;
    // The end record's central directory offset points past the file.
    const uint32_t offset = 0x7FFFFFF0;
    for (size_t at = 0; at < 4; at++) bad_directory[bad_directory.size() - 6 + at] = uint8_t(offset >> (8 * at));
    mods_test::write_file(dir / "bad_dir.qrm", std::string(bad_directory.begin(), bad_directory.end()));
    std::filesystem::create_directory(dir / "folder.qrm");
    ASSERT_EQ(::mkfifo((dir / "fifo.qrm").c_str(), 0644), 0);
    std::filesystem::create_symlink("loop.qrm", dir / "loop.qrm");
    using safe_file::OnRead;
    using safe_file::ReadStatus;
    const struct {
        const char* name;
        ReadStatus status;
        OnRead action;
        const char* words;  // what follows the name, when it is not used
    } cases[] = {
        {"good.qrm", ReadStatus::Ok, OnRead::Use, ""},
        {"missing.qrm", ReadStatus::Missing, OnRead::Absent, "could not be read (No such file or directory)"},
        {"folder.qrm", ReadStatus::NotAFile, OnRead::Refuse, "is not a file"},
        {"fifo.qrm", ReadStatus::NotAFile, OnRead::Refuse, "is not a file"},
        {"loop.qrm", ReadStatus::Failed, OnRead::Keep, "could not be read (Too many levels of symbolic links)"},
        {"text.qrm", ReadStatus::Broken, OnRead::Refuse, "is no zip archive (Not a zip archive)"},
        {"empty.qrm", ReadStatus::Broken, OnRead::Refuse, "is no zip archive (Not a zip archive)"},
        {"bad_dir.qrm", ReadStatus::Broken, OnRead::Refuse, "is no zip archive (Zip archive inconsistent)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModFileRead opened;
        ZipModFileHandle handle(dir / c.name, opened);
        EXPECT_EQ(opened.status, c.status);
        EXPECT_EQ(safe_file::on_read(safe_file::UserFile::ModArchive, opened), c.action);
        EXPECT_EQ(safe_file::words_for(opened), c.words);
        bool exists = false;
        read_text(handle, "mod.json", exists);
        EXPECT_EQ(exists, c.action == OnRead::Use);
    }
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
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
    ModFileRead opened;
    ZipModFileHandle from_file(dir / "fd.qrm", opened);
    ASSERT_EQ(opened.status, safe_file::ReadStatus::Ok);
    bool exists = false;
    EXPECT_EQ(read_text(from_file, "mod.json", exists), "{\"x\":1}\n");
    EXPECT_TRUE(exists);
    ModOpenError error;
    ZipModFileHandle from_memory(std::span<const uint8_t>(descriptors), error);
    ASSERT_EQ(error, ModOpenError::Good);
    EXPECT_EQ(read_text(from_memory, "mod.json", exists), "{\"x\":1}\n");
}

TEST(ZipModFile, ForgedSizesAreNeverTrusted) {
    struct Case {
        const char* name;
        bool store;
        uint32_t size;
        support_zip::EntryRead expected;
    };
    const std::string contents(4096, 'x');
    const Case cases[] = {
        {"stored, claims 4 GiB", true, 0xFFFFFF00u, support_zip::EntryRead::TooLarge},
        {"stored, claims more", true, 5000, support_zip::EntryRead::Corrupt},
        {"stored, claims less", true, 100, support_zip::EntryRead::Corrupt},
        {"deflated, impossible ratio", false, 200u << 20, support_zip::EntryRead::Corrupt},
        {"deflated, claims less", false, 100, support_zip::EntryRead::Corrupt},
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
    EXPECT_EQ(reader->read("big", out, 1024), support_zip::EntryRead::TooLarge);
    EXPECT_EQ(reader->read("big", out), support_zip::EntryRead::Ok);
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
    EXPECT_EQ(reader->read("mod.json", out), support_zip::EntryRead::Corrupt);
}

class PackageOnMount : public ::testing::TestWithParam<zadove::test::Mount> {};

// A package is opened again for each read: one put in its place since (an
// update of the mod, a file rewritten where it stands) is not read as the
// archive that was opened, nor is a FIFO or a folder, whether it came before
// the first read or between two. Also through a mount whose looks answer by
// the path, where the package opened again is proven by the bytes its first
// open read, and through a FUSE mount (one that only reads) whose kernel
// still answers a look at the package opened again with what it saw of the
// one before, another program putting the new one in place beside it.
TEST_P(PackageOnMount, WhatStandsUnderThePackagesNameLaterIsNotReadAsIt) {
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
        for (const bool read_before : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (read_before ? ", after a read" : ", before the first read"));
            // Mods are only read: a mount that only reads is one a player
            // may share them through.
            const zadove::test::MountedFolder folder(GetParam(), zadove::test::FuseView::Access::ReadOnly);
            if (!folder.why_not().empty()) GTEST_SKIP() << folder.why_not();
            mods_test::write_zip(folder.beside() / "m.qrm", {{"x.txt", "old"}});
            ModFileRead opened;
            ZipModFileHandle handle(folder.here() / "m.qrm", opened);
            ASSERT_EQ(opened.status, safe_file::ReadStatus::Ok);
            bool exists = false;
            if (read_before) {
                EXPECT_EQ(read_text(handle, "x.txt", exists), "old");
            }
            c.replace(folder.beside() / "m.qrm");
            std::vector<char> out;
            const ModFileRead read = handle.read("x.txt", out);
            EXPECT_EQ(read.status, safe_file::ReadStatus::Failed);
            EXPECT_TRUE(out.empty());
            const std::string words = safe_file::words_for(read);
            const std::string opened_again = "could not be read (the package could not be opened again: ";
            // A FUSE mount's kernel may still take what is no file for the
            // package it saw (then its bytes tell it from the package), or
            // refuse the open itself.
            if (GetParam() == zadove::test::Mount::Fuse && c.reason == std::string("is not a file") &&
                (words == opened_again + "it was changed since it was opened)" ||
                 words == opened_again + std::strerror(EIO) + ")")) {
                continue;
            }
            EXPECT_EQ(words, opened_again + c.reason + ")");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Mounts, PackageOnMount, zadove::test::kMounts, zadove::test::mount_name);

// What a read of a mod's file found, loose or in a package, is the opener's
// outcome, and the table says what the mod does with it: only a file that
// is not there is taken as absent; one that is there and cannot be used is
// refused, with its reason.
TEST(ModFileRead, EveryOutcomeMapsThroughTheTable) {
    TempDir dir;
    const std::filesystem::path loose = dir / "loose";
    std::filesystem::create_directories(loose / "folder.bin");
    std::filesystem::create_directories(loose / "data");
    mods_test::write_file(loose / "empty.bin", "");
    mods_test::write_file(loose / "data" / "x.txt", "abc");
    mods_test::write_file(loose / "big.bin", "12345");
    ASSERT_EQ(::mkfifo((loose / "fifo.bin").c_str(), 0644), 0);
    std::filesystem::create_symlink("loop.bin", loose / "loop.bin");
    std::filesystem::create_symlink("nowhere.bin", loose / "dangling.bin");
    std::vector<uint8_t> damaged = mods_test::make_zip({{"big.bin", "12345"}, {"x.txt", "abc"}});
    forge_uncompressed_size(damaged, 2);
    mods_test::write_file(dir / "m.qrm", std::string(damaged.begin(), damaged.end()));

    ModOpenError error;
    const LooseModFileHandle folder(loose, error);
    ASSERT_EQ(error, ModOpenError::Good);
    ModFileRead opened;
    const ZipModFileHandle package(dir / "m.qrm", opened);
    ASSERT_EQ(opened.status, safe_file::ReadStatus::Ok);
    using safe_file::OnRead;
    using safe_file::ReadStatus;
    const struct {
        const ModFileHandle& handle;
        const char* name;
        uint64_t limit;
        ReadStatus status;
        OnRead action;
        const char* words;  // what follows the name, when it is not used
    } cases[] = {
        {folder, "data/x.txt", 4, ReadStatus::Ok, OnRead::Use, ""},
        {folder, "empty.bin", 4, ReadStatus::Ok, OnRead::Use, ""},
        {folder, "missing.bin", 4, ReadStatus::Missing, OnRead::Absent, ""},
        {folder, "dangling.bin", 4, ReadStatus::Missing, OnRead::Absent, ""},
        {folder, "big.bin", 4, ReadStatus::TooLarge, OnRead::Refuse, "is larger than 4 bytes"},
        {folder, "folder.bin", 4, ReadStatus::NotAFile, OnRead::Refuse, "is not a file"},
        {folder, "fifo.bin", 4, ReadStatus::NotAFile, OnRead::Refuse, "is not a file"},
        {folder, "loop.bin", 4, ReadStatus::Failed, OnRead::Keep,
         "could not be read (Too many levels of symbolic links)"},
        {package, "x.txt", 4, ReadStatus::Ok, OnRead::Use, ""},
        {package, "missing.bin", 4, ReadStatus::Missing, OnRead::Absent, ""},
        {package, "x.txt", 2, ReadStatus::TooLarge, OnRead::Refuse, "is larger than 2 bytes"},
        {package, "big.bin", 4, ReadStatus::Broken, OnRead::Refuse, "is damaged in the package"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limit));
        std::vector<char> out;
        const ModFileRead read = c.handle.read(c.name, out, c.limit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(safe_file::on_read(safe_file::UserFile::ModFile, read), c.action);
        if (c.action == OnRead::Refuse || c.action == OnRead::Keep) {
            EXPECT_EQ(safe_file::words_for(read), c.words);
        }
        EXPECT_EQ(as_string(out), c.status == ReadStatus::Ok ? (*c.name == 'e' ? "" : "abc") : "");
    }
    EXPECT_FALSE(folder.file_exists("folder.bin"));
    EXPECT_TRUE(folder.file_exists("data/x.txt"));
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
