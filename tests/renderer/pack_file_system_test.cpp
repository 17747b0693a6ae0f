// Texture packs as folders and as zip archives: listing, sizes, reads, and
// the refusals that keep a downloaded pack from reaching outside itself or
// from making the reader trust sizes its data can't back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "orva_file_system.h"
#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zip_builder.h"

namespace {

namespace fs = std::filesystem;
using Orva::FileSystem;
using Orva::FileSystemDirectory;
using Orva::FileSystemZip;
using zadove::test::TempDir;

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Fills the buffer from the index alone, so a test can rebuild the expected bytes at any time. The
// shift keeps the 256-byte cycle of i * 7 from simply repeating: byte 0 is 0, byte 256 is 0 ^ 8 =
// 8, and the whole comes round again after 8192 bytes. A shorter pattern is the beginning of a
// longer one, so two of them differ in their size and not in their first bytes.
std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++) {
        bytes[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    }
    return bytes;
}

// A multiset keeps duplicates, so a file that the walk gives twice fails a comparison, while the
// order of the walk does not matter. A test that cares for the order has to compare vectors.
std::multiset<std::string> listing(const FileSystem& fileSystem) {
    std::multiset<std::string> names;
    for (auto it = fileSystem.begin(), end = fileSystem.end(); it != end; ++it) {
        names.insert(*it);
    }
    return names;
}

// Builds a new pack for each test with a folder beside it that must stay out of reach. The tests
// count on the exact contents: four names are files of the pack, counting link.png, so a file
// added in SetUp changes the expected listings.
class FolderPack : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp / "pack";
        outside = temp / "outside";
        fs::create_directories(root / "a" / "b");
        fs::create_directories(root / "empty");
        fs::create_directories(outside);
        zadove::test::write_bytes_file(root / "a" / "b" / "c.png", bytesOf("ccc"));
        zadove::test::write_bytes_file(root / "b.dds", bytesOf("0123456789"));
        zadove::test::write_bytes_file(root / "zero.dds", {});
        zadove::test::write_bytes_file(outside / "secret.png", bytesOf("secret"));
        // The first argument is the target, and a relative one is resolved from the folder the
        // link stands in. This link stays inside the pack and so counts as a file of it, under its
        // own name in a listing and as a/b/c.png in canonical form.
        fs::create_symlink("a/b/c.png", root / "link.png");
        // Three ways out of the pack: an absolute target, a relative one that climbs with "..",
        // and a folder link that makes everything under escape/ an outside file. Each has a target
        // that exists, so a refusal can't come from a missing file.
        fs::create_symlink(outside / "secret.png", root / "away.png");
        fs::create_symlink("../outside/secret.png", root / "up.png");
        fs::create_directory_symlink(outside, root / "escape");
    }

    TempDir temp;
    fs::path root, outside;
};

TEST_F(FolderPack, ListsEveryFileOfThePackOnceAndNoFolders) {
    FileSystemDirectory pack(root);
    // The links that lead out of the pack are no files of it; the folder
    // link is not followed.
    EXPECT_EQ(listing(pack), (std::multiset<std::string>{"a/b/c.png", "b.dds", "zero.dds", "link.png"}));
}

TEST_F(FolderPack, LinksThatLoopOrDangleAreNoFilesAndTheWalkGoesOn) {
    fs::create_symlink("self.png", root / "self.png");
    // These two name each other, so resolving either one never ends in a file. Neither target has
    // to exist when a link is made, which is why the first of the pair can point to a name that
    // comes a line later.
    fs::create_symlink("ping.png", root / "pong.png");
    fs::create_symlink("pong.png", root / "ping.png");
    fs::create_symlink("nothing.png", root / "a" / "dangling.png");
    // From a/b the target ".." is the folder a, so a walk that followed this link would go through
    // a/b/up/b/up and on, listing c.png again at each turn. The unchanged listing below shows that
    // it does not.
    fs::create_directory_symlink("..", root / "a" / "b" / "up");
    FileSystemDirectory pack(root);
    EXPECT_EQ(listing(pack), (std::multiset<std::string>{"a/b/c.png", "b.dds", "zero.dds", "link.png"}));
    for (const char* path : {"self.png", "ping.png", "a/dangling.png"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(pack.exists(path));
        EXPECT_EQ(pack.getSize(path), 0u);
        EXPECT_EQ(pack.makeCanonical(path), "");
    }
}

// The snapshot that path matching asks instead of the kernel gives the file
// system's own answers for every kind of path: plain ones it saw or did not,
// and those through links, dots, files and other kinds that it hands on.
TEST_F(FolderPack, ASnapshotAnswersAsTheFileSystemDoes) {
    fs::create_symlink("self.png", root / "self.png");
    // A folder link that stays inside the pack, so that alias/b/c.png below goes through a link in
    // the middle of its path and not at the end.
    fs::create_directory_symlink("a", root / "alias");
    // A FIFO has a name in the folder but is no regular file, which makes it one of the kinds
    // where a snapshot of files and the file system could come to disagree.
    ASSERT_EQ(::mkfifo((root / "pipe.png").c_str(), 0600), 0);
    // The mixed case goes with the three spellings asked below, upper.png, UPPER.PNG and
    // Upper.PNG: the snapshot must treat case just as the file system under the pack does.
    zadove::test::write_bytes_file(root / "Upper.PNG", bytesOf("u"));
    FileSystemDirectory pack(root);
    const std::unique_ptr<Orva::FileSystemSnapshot> snapshot = pack.snapshot();
    ASSERT_NE(snapshot, nullptr);
    std::vector<std::string> walked;
    for (auto it = pack.begin(), end = pack.end(); it != end; ++it) walked.push_back(*it);
    // Compared as sequences, so the snapshot has to keep the order of the walk as well as its
    // names.
    EXPECT_EQ(snapshot->files(), walked);
    for (const char* path :
         {"b.dds",          "a/b/c.png",        "a/b",       "a",        "empty",      "missing.png",
          "a/missing.png",  "b.dds/inside.png", "link.png",  "away.png", "up.png",     "escape/secret.png",
          "self.png",       "alias/b/c.png",    "pipe.png",  "./b.dds",  "a//b/c.png", "a/./b/c.png",
          "a/b/../b/c.png", "../pack/b.dds",    "/b.dds",    "a/",       "",           "upper.png",
          "UPPER.PNG",      "Upper.PNG",        "A/B/C.PNG", "zero.dds"}) {
        SCOPED_TRACE(path);
        // The expected value is the pack's own answer and not a constant. This test holds only
        // that the two agree; what the right answer is for a link or a ".." is held by the other
        // tests of this fixture.
        EXPECT_EQ(snapshot->exists(path), pack.exists(path));
        EXPECT_EQ(snapshot->makeCanonical(path), pack.makeCanonical(path));
    }
}

TEST_F(FolderPack, CopiesOfAnIteratorShareOneWalk) {
    FileSystemDirectory pack(root);
    auto first = pack.begin();
    auto copy = first;
    // The name is copied out before the step, because moving the copy moves what first gives as
    // well. An iterator is therefore no bookmark: code that keeps one to come back to a file finds
    // it has gone on with the others.
    const std::string before = *first;
    ++copy;
    EXPECT_NE(*first, before);
    EXPECT_EQ(*first, *copy);
}

TEST_F(FolderPack, WholeFileLoadsResizeToTheFileAndLeaveEmptyOnesAlone) {
    FileSystemDirectory pack(root);
    // Starts longer than the file, so the load has to shrink the vector from 100 bytes to 10 and
    // leave none of the 0xEE filler behind.
    std::vector<uint8_t> bytes(100, 0xEE);
    ASSERT_TRUE(pack.load("b.dds", bytes));
    EXPECT_EQ(bytes, bytesOf("0123456789"));

    std::vector<uint8_t> kept = bytesOf("kept");
    // For this call an empty file fails just like a missing one, and the caller's vector keeps
    // what it had. readFile and loadFile differ: they report an empty file as read.
    EXPECT_FALSE(pack.load("zero.dds", kept));
    EXPECT_FALSE(pack.load("missing.dds", kept));
    EXPECT_EQ(kept, bytesOf("kept"));
}

TEST_F(FolderPack, AReadThatEndsBeforeTheAskedSizeFails) {
    FileSystemDirectory pack(root);
    // Asks for 20 bytes of a file that has 10. A short read is a failure and not a partial
    // success, so a caller must ask for no more than getSize gives. Archives differ here: they
    // accept a buffer larger than the entry.
    std::vector<uint8_t> buffer(20, 0xEE);
    EXPECT_FALSE(pack.load("b.dds", buffer.data(), buffer.size()));
    EXPECT_TRUE(pack.load("b.dds", buffer.data(), 10));
}

TEST_F(FolderPack, SizesExistenceAndCanonicalForms) {
    FileSystemDirectory pack(root);
    EXPECT_EQ(pack.getSize("b.dds"), 10u);
    EXPECT_EQ(pack.getSize("a/b/c.png"), 3u);
    EXPECT_EQ(pack.getSize("link.png"), 3u);
    // A folder has size 0, as a missing file does, though exists says true for a folder. A size of
    // 0 alone does not tell whether a name is there.
    EXPECT_EQ(pack.getSize("a"), 0u);
    EXPECT_EQ(pack.getSize("missing.png"), 0u);

    EXPECT_FALSE(pack.exists(""));
    EXPECT_TRUE(pack.exists("a/b"));
    EXPECT_TRUE(pack.exists("b.dds"));
    EXPECT_FALSE(pack.exists("missing.png"));

    EXPECT_EQ(pack.makeCanonical("b.dds"), "b.dds");
    // Dots and doubled slashes are cleaned away and links are replaced by their target, so several
    // spellings of one file come to the same name. An empty string is the answer for a file that
    // is not there.
    EXPECT_EQ(pack.makeCanonical("./a//b/c.png"), "a/b/c.png");
    EXPECT_EQ(pack.makeCanonical("link.png"), "a/b/c.png");
    EXPECT_EQ(pack.makeCanonical("missing.dds"), "");
}

TEST_F(FolderPack, PathsThatLeaveThePackAreRefusedEverywhere) {
    FileSystemDirectory pack(root);
    const std::string absolute = (outside / "secret.png").string();
    // Two of these, a/../b.dds and a/b/../../b.dds, would end at a file inside the pack and are
    // refused all the same: in a folder pack, a ".." in the asked path is enough, wherever it
    // would lead.
    for (const std::string& path :
         {absolute, std::string("../outside/secret.png"), std::string("a/../b.dds"), std::string("a/b/../../b.dds"),
          std::string(".."), std::string("away.png"), std::string("up.png"), std::string("escape/secret.png")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(pack.exists(path));
        EXPECT_EQ(pack.getSize(path), 0u);
        EXPECT_EQ(pack.makeCanonical(path), "");
        std::vector<uint8_t> buffer = bytesOf("untouched");
        // Six bytes is the exact length of "secret", so a load that followed the path out would
        // succeed and turn the buffer into "secrethed". With another length it could fail for its
        // size and hide that.
        EXPECT_FALSE(pack.load(path, buffer.data(), 6));
        EXPECT_EQ(buffer, bytesOf("untouched"));
    }
}

// What stands under a name when the pack is read (as it would after a swap
// between a check and a read) is what is read: a FIFO is refused at once, a
// link out of the pack is not followed, with the kernel's resolution and
// with the walk of kernels without it. In a child, which an alarm ends if a
// read waits.
TEST_F(FolderPack, WhatIsSwappedInUnderANameIsNeitherWaitedOnNorFollowedOut) {
    // Opening a FIFO to read normally waits until someone opens it to write, and nobody does here.
    // One stands in the pack and one outside, so the links are tried against both a file and a
    // FIFO.
    ASSERT_EQ(::mkfifo((root / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((outside / "pipe.png").c_str(), 0600), 0);
    fs::create_symlink(outside / "pipe.png", root / "away-pipe.png");
    fs::create_symlink("../outside/pipe.png", root / "up-pipe.png");
    const char* const names[] = {"pipe.png",    "away.png",          "up.png",         "away-pipe.png",
                                 "up-pipe.png", "escape/secret.png", "escape/pipe.png"};
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        [&] {
            std::ostringstream wrong;
            for (const bool walk : {false, true}) {
                // Set before the pack is opened, so that opening and reading both go the chosen
                // way. The last round leaves it at true, which ends with the child and does not
                // reach the tests that follow.
                safe_file::use_name_walk_for_tests(walk);
                FileSystemDirectory pack(root);
                for (const char* name : names) {
                    std::vector<uint8_t> buffer = bytesOf("untouched");
                    // Problems are gathered as text and become the exit code, because a gtest
                    // expectation that fails in a child process is not counted in the parent.
                    if (pack.load(name, buffer.data(), 6) || buffer != bytesOf("untouched"))
                        wrong << name << ": loaded\n";
                    const Orva::PackFileRead read = pack.readFile(name, 1 << 20);
                    // The outcome has to be Refuse and not Absent. A name that is there but can't
                    // be used must not pass for a file the pack simply lacks.
                    if (safe_file::on_read(safe_file::UserFile::PackFile, read) != safe_file::OnRead::Refuse ||
                        !read.bytes.empty())
                        wrong << name << ": read as " << int(read.status) << " \"" << read.bytes << "\"\n";
                }
            }
            std::fputs(wrong.str().c_str(), stdout);
            return wrong.str().empty() ? 0 : 1;
        },
        60);
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
}

// The root is opened once: a folder put in the pack's place after it was
// loaded is not what its files are read from.
TEST_F(FolderPack, ThePackIsTheFolderItWasWhenLoaded) {
    FileSystemDirectory pack(root);
    // A rename leaves the opened folder itself as it was and only frees its name, so a pack that
    // kept the path instead of the folder would now read the replacement.
    fs::rename(root, temp / "moved");
    fs::create_directories(root);
    // The same name and the same length of 10 bytes as the first file, so only the content can
    // show which folder was read.
    zadove::test::write_bytes_file(root / "b.dds", bytesOf("9876543210"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(pack.load("b.dds", bytes));
    EXPECT_EQ(bytes, bytesOf("0123456789"));
    const Orva::PackFileRead read = pack.readFile("b.dds", 1 << 20);
    EXPECT_EQ(read.status, safe_file::ReadStatus::Ok);
    EXPECT_EQ(read.bytes, "0123456789");
}

// A pack's folder renamed and another put in its place: the pack lists,
// finds and names the files of the folder it opened, with and without a
// snapshot of its walk.
TEST_F(FolderPack, ThePackListsAndNamesTheFilesOfTheFolderItOpened) {
    FileSystemDirectory pack(root);
    fs::rename(root, temp / "moved");
    fs::create_directories(root / "other");
    zadove::test::write_bytes_file(root / "new.dds", bytesOf("new"));
    zadove::test::write_bytes_file(root / "other" / "c.png", bytesOf("other"));
    EXPECT_EQ(listing(pack), (std::multiset<std::string>{"a/b/c.png", "b.dds", "zero.dds", "link.png"}));
    // Taken after the swap, so the snapshot too must walk the opened folder and not whatever now
    // stands at its old path.
    const std::unique_ptr<Orva::FileSystemSnapshot> snapshot = pack.snapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(std::multiset<std::string>(snapshot->files().begin(), snapshot->files().end()), listing(pack));
    const struct {
        const char* path;
        bool exists;
        const char* canonical;
    } cases[] = {
        {"b.dds", true, "b.dds"},
        {"a/b/c.png", true, "a/b/c.png"},
        {"./a//b/c.png", true, "a/b/c.png"},
        {"link.png", true, "a/b/c.png"},
        {"a/b", true, "a/b"},
        {"new.dds", false, ""},
        {"other/c.png", false, ""},
        {"up.png", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pack.exists(c.path), c.exists);
        EXPECT_EQ(pack.makeCanonical(c.path), c.canonical);
        EXPECT_EQ(snapshot->exists(c.path), c.exists);
        EXPECT_EQ(snapshot->makeCanonical(c.path), c.canonical);
    }
}

// A file of a pack, in a folder or an archive, read whole: what its read
// found is the opener's outcome, and the table says what the pack does with
// it. Only a file that is not there is absent (an empty one is read, as it
// is); one too large, not a file,
// leading out, looping or damaged (its data cut short) is refused. An image
// is read to the same outcome, and refused also when it is not there. A
// folder pack whose root could not be opened tells it at each read.
TEST(PackFileRead, EveryOutcomeMapsThroughTheTable) {
    TempDir temp;
    const fs::path root = temp / "pack";
    // A folder whose name ends like a file's, so that NotAFile has to come from what stands there
    // and not from the name.
    fs::create_directories(root / "folder.json");
    zadove::test::write_bytes_file(root / "db.json", bytesOf("{}"));
    zadove::test::write_bytes_file(root / "big.json", bytesOf("0123456789"));
    zadove::test::write_bytes_file(root / "empty.json", {});
    zadove::test::write_bytes_file(temp / "outside.json", bytesOf("{}"));
    ASSERT_EQ(::mkfifo((root / "fifo.json").c_str(), 0600), 0);
    fs::create_symlink("loop.json", root / "loop.json");
    fs::create_symlink("../outside.json", root / "out.json");
    // The data inflates to 5 bytes while the entry claims 7. The claim stays under the limit of 8
    // used below, so the entry is not refused as too large first, and the read finds the two bytes
    // missing and reports Broken.
    zip_builder::Entry cut = zip_builder::deflated("cut.json", pattern(5));
    cut.uncompressedSize = 7;
    const fs::path archivePath = temp / "pack.ovz";
    zadove::test::write_bytes_file(
        archivePath,
        zip_builder::build({zip_builder::stored("db.json", bytesOf("{}")), zip_builder::stored("empty.json", {}),
                            zip_builder::stored("big.json", bytesOf("0123456789")), cut})
            .bytes);
    const FileSystemDirectory folder(root);
    // Making a pack from a folder that does not exist does not fail here. The missing root shows
    // only when a file is read, as the same outcome a missing file has.
    const FileSystemDirectory gone(temp / "gone");
    const std::unique_ptr<FileSystemZip> archive = FileSystemZip::create(archivePath, "");
    ASSERT_NE(archive, nullptr);
    using safe_file::OnRead;
    using safe_file::ReadStatus;
    constexpr const char* kMissing = "could not be read (No such file or directory)";
    // The two OnRead columns differ only in the rows for Missing, where a file is Absent and an
    // image is Refuse. The archive's row for a missing name expects the same words as the
    // folder's, although no file of that name was asked of the kernel.
    const struct {
        const FileSystem& pack;
        const char* name;
        ReadStatus status;
        OnRead file, image;  // what a pack's file and a pack's image do
        const char* reason;  // what follows the name, for a refusal; when Ok, the bytes read
    } cases[] = {
        {folder, "db.json", ReadStatus::Ok, OnRead::Use, OnRead::Use, "{}"},
        {folder, "empty.json", ReadStatus::Ok, OnRead::Use, OnRead::Use, ""},
        {folder, "missing.json", ReadStatus::Missing, OnRead::Absent, OnRead::Refuse, kMissing},
        {folder, "big.json", ReadStatus::TooLarge, OnRead::Refuse, OnRead::Refuse, "is larger than 8 bytes"},
        {folder, "folder.json", ReadStatus::NotAFile, OnRead::Refuse, OnRead::Refuse, "is not a file"},
        {folder, "fifo.json", ReadStatus::NotAFile, OnRead::Refuse, OnRead::Refuse, "is not a file"},
        {folder, "loop.json", ReadStatus::Failed, OnRead::Refuse, OnRead::Refuse,
         "could not be read (Too many levels of symbolic links)"},
        {folder, "out.json", ReadStatus::Failed, OnRead::Refuse, OnRead::Refuse, "leads out of its folder"},
        {gone, "db.json", ReadStatus::Missing, OnRead::Absent, OnRead::Refuse, kMissing},
        {*archive, "db.json", ReadStatus::Ok, OnRead::Use, OnRead::Use, "{}"},
        // An empty entry is there, as an empty file in a folder is.
        {*archive, "empty.json", ReadStatus::Ok, OnRead::Use, OnRead::Use, ""},
        {*archive, "missing.json", ReadStatus::Missing, OnRead::Absent, OnRead::Refuse, kMissing},
        {*archive, "big.json", ReadStatus::TooLarge, OnRead::Refuse, OnRead::Refuse, "is larger than 8 bytes"},
        {*archive, "cut.json", ReadStatus::Broken, OnRead::Refuse, OnRead::Refuse, "is damaged in the archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(&c.pack == archive.get() ? "archive " : "folder ") + c.name);
        // Keeps what the reads may print out of the test's output. The text is dropped, since the
        // words are checked through words_for instead.
        testing::internal::CaptureStderr();
        const Orva::PackFileRead read = c.pack.readFile(c.name, 8);
        // Filled beforehand to show that loadFile empties the vector when it fails, as the last
        // expectation of the loop requires. The load without a limit leaves the caller's bytes
        // alone, so the two must not be swapped without a look at the caller.
        std::vector<uint8_t> bytes = bytesOf("earlier");
        const safe_file::ReadOutcome image = c.pack.loadFile(c.name, bytes, 8);
        testing::internal::GetCapturedStderr();
        // Both calls must come to the same status. The cast to the base is needed because the list
        // takes its type from its elements, and these are two different pointer types without it.
        for (const safe_file::ReadOutcome* outcome : {static_cast<const safe_file::ReadOutcome*>(&read), &image}) {
            EXPECT_EQ(outcome->status, c.status);
            // For Ok the reason column holds the file's bytes and no words, so it is compared with
            // the contents further down.
            if (c.status != ReadStatus::Ok) {
                EXPECT_EQ(safe_file::words_for(*outcome), c.reason);
            }
        }
        EXPECT_EQ(safe_file::on_read(safe_file::UserFile::PackFile, read), c.file);
        EXPECT_EQ(safe_file::on_read(safe_file::UserFile::PackImage, image), c.image);
        EXPECT_EQ(read.bytes, c.status == ReadStatus::Ok ? c.reason : "");
        EXPECT_EQ(bytes, bytesOf(c.status == ReadStatus::Ok ? c.reason : ""));
    }
}

TEST(PackFileSystem, ToForwardSlashesTurnsOnlyBackslashes) {
    // Each backslash becomes one slash: two in a row stay two slashes, and the case of the letters
    // is kept. Doubled slashes are not joined here.
    EXPECT_EQ(FileSystem::toForwardSlashes("a\\b/c\\\\d.PNG"), "a/b/c//d.PNG");
}

// Archives.

class ArchivePack : public ::testing::Test {
protected:
    // The default name is the same each time, so a second archive written in one test takes the
    // path of the first. Give a name where both have to stay on disk.
    fs::path write(const zip_builder::Archive& archive, const std::string& name = "pack.ovz") {
        const fs::path path = temp / name;
        zadove::test::write_bytes_file(path, archive.bytes);
        return path;
    }

    // Gives back what create does, which is null when the archive is refused, so each test asserts
    // on the pointer before using it.
    std::unique_ptr<FileSystemZip> open(const std::vector<zip_builder::Entry>& entries,
                                        const std::string& basePath = "") {
        return FileSystemZip::create(write(zip_builder::build(entries)), basePath);
    }

    TempDir temp;
};

TEST_F(ArchivePack, StoredDeflateAndZstandardEntriesLoad) {
    // 70000 bytes are more than two of deflate's 32 KiB windows, so inflating has to carry on past
    // the first, and a single byte is the smallest entry that is not empty.
    const std::vector<uint8_t> plain = pattern(5000), squeezed = pattern(70000), tiny = bytesOf("t");
    auto pack = open({zip_builder::stored("tex/plain.dds", plain), zip_builder::deflated("tex/deflate.png", squeezed),
                      zip_builder::zstandard("zstd.dds", squeezed), zip_builder::zstandard("tiny.png", tiny)});
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(listing(*pack), (std::multiset<std::string>{"tex/plain.dds", "tex/deflate.png", "zstd.dds", "tiny.png"}));
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"tex/plain.dds", plain}, {"tex/deflate.png", squeezed}, {"zstd.dds", squeezed}, {"tiny.png", tiny}};
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(pack->exists(name));
        EXPECT_EQ(pack->getSize(name), expected.size());
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(pack->load(name, bytes));
        EXPECT_EQ(bytes, expected);
    }
}

TEST_F(ArchivePack, BasePathChoosesTheRootAndBackslashesBecomeSlashes) {
    // The backslashes must be turned before the base path is compared: pack\tex\a.dds becomes
    // pack/tex/a.dds, and under the base "pack" it is listed as tex/a.dds. Entries outside the
    // base are neither listed nor found.
    const std::vector<zip_builder::Entry> entries = {zip_builder::stored("pack\\tex\\a.dds", bytesOf("a")),
                                                     zip_builder::stored("other/b.dds", bytesOf("b"))};
    auto based = open(entries, "pack");
    ASSERT_NE(based, nullptr);
    EXPECT_EQ(listing(*based), (std::multiset<std::string>{"tex/a.dds"}));
    EXPECT_FALSE(based->exists("other/b.dds"));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(based->load("tex/a.dds", bytes));
    EXPECT_EQ(bytes, bytesOf("a"));

    auto whole = open(entries);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(listing(*whole), (std::multiset<std::string>{"pack/tex/a.dds", "other/b.dds"}));
}

TEST_F(ArchivePack, FoldersAndUnknownMethodsAreNotFilesAndALaterNameWins) {
    zip_builder::Entry lzma = zip_builder::stored("lzma.dds", bytesOf("xx"));
    // Only the method number is changed, and the data stays as it was. An entry with a method the
    // reader does not know is left out when the archive is opened, so it has no size and does not
    // exist, instead of failing at its first load.
    lzma.method = 14;
    // The two entries named twice.png have 5 and 7 bytes, so taking the size from one and the data
    // from the other would show as well. The name must also be listed once and not twice.
    auto pack = open({zip_builder::stored("dir/", {}), lzma, zip_builder::stored("twice.png", bytesOf("first")),
                      zip_builder::stored("twice.png", bytesOf("second!"))});
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(listing(*pack), (std::multiset<std::string>{"twice.png"}));
    EXPECT_FALSE(pack->exists("lzma.dds"));
    EXPECT_EQ(pack->getSize("lzma.dds"), 0u);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(pack->load("lzma.dds", bytes));
    ASSERT_TRUE(pack->load("twice.png", bytes));
    EXPECT_EQ(bytes, bytesOf("second!"));
}

TEST_F(ArchivePack, BuffersTooSmallFailAndLargerOnesKeepTheirTail) {
    auto pack = open({zip_builder::deflated("a.dds", pattern(300))});
    ASSERT_NE(pack, nullptr);
    // One byte less than the entry's 300 is a failure, not a load cut to fit.
    std::vector<uint8_t> buffer(299, 0xEE);
    EXPECT_FALSE(pack->load("a.dds", buffer.data(), buffer.size()));
    // Filled afresh, so nothing the failed load may have left counts. Of the 310 bytes the first
    // 300 are the entry and the last 10 must still be 0xEE.
    buffer.assign(310, 0xEE);
    ASSERT_TRUE(pack->load("a.dds", buffer.data(), buffer.size()));
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 300, pattern(300).begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + 300, buffer.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST_F(ArchivePack, ABadLocalHeaderFailsTheLoadButNotTheIndex) {
    zip_builder::Archive archive = zip_builder::build({zip_builder::stored("a.dds", bytesOf("abc"))});
    // Spoils the first byte of the signature in front of the entry's data. The index is built from
    // the directory at the end of the archive, which is whole, so the name and the size are known
    // and only the load, which needs the local header, fails.
    archive.bytes[archive.localHeaders[0]] = 'X';
    auto pack = FileSystemZip::create(write(archive), "");
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->exists("a.dds"));
    EXPECT_EQ(pack->getSize("a.dds"), 3u);
    std::vector<uint8_t> bytes;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pack->load("a.dds", bytes));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Refused archive entry a.dds: "), std::string::npos);
}

TEST_F(ArchivePack, CanonicalFormsAreTheNamesThemselvesUnlessTheyLeaveThePack) {
    auto pack = open({zip_builder::stored("b.dds", bytesOf("b"))});
    ASSERT_NE(pack, nullptr);
    // The archive holds b.dds and not B.dds, yet the name comes back unchanged: for an archive
    // this call neither looks the entry up nor cleans dots. An answer that is not empty is no
    // proof that the entry exists, as it is with a folder pack.
    EXPECT_EQ(pack->makeCanonical("B.dds"), "B.dds");
    EXPECT_EQ(pack->makeCanonical("x/./b.dds"), "x/./b.dds");
    EXPECT_EQ(pack->makeCanonical("a/../b.dds"), "");
    EXPECT_EQ(pack->makeCanonical("/b.dds"), "");
}

// What is no archive gives no file system, and the refusal names the
// archive and why.
TEST_F(ArchivePack, WhatIsNoArchiveGivesNoFileSystem) {
    zadove::test::write_bytes_file(temp / "text.ovz", bytesOf("not a zip archive at all, only text"));
    zadove::test::write_bytes_file(temp / "empty.ovz", {});
    fs::create_directories(temp / "folder.ovz");
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"text.ovz", "is no zip archive that can be read"},
        {"empty.ovz", "is empty"},
        {"missing.ovz", "could not be read (No such file or directory)"},
        {"folder.ovz", "is not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        // The third argument is optional and receives the refusal as a whole sentence with the
        // path in it, ready to be shown.
        EXPECT_EQ(FileSystemZip::create(temp / c.name, "", &refusal), nullptr);
        EXPECT_EQ(refusal, "The archive " + (temp / c.name).string() + " " + c.why + ".");
    }
}

// The user replacing a pack while the game runs: an archive cut short
// after it was loaded changes nothing that is read from it (a mapping of it
// would end the program with SIGBUS), and loading what is left of it, or a
// FIFO put in its place, is refused with the reason. In a child, which a
// signal or a wait would end.
TEST_F(ArchivePack, AnArchiveCutShortWhileLoadedEndsNothing) {
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"stored.dds", pattern(300000)}, {"deflate.png", pattern(200000)}, {"zstd.dds", pattern(100000)}};
    const fs::path path = write(zip_builder::build({zip_builder::stored(files[0].first, files[0].second),
                                                    zip_builder::deflated(files[1].first, files[1].second),
                                                    zip_builder::zstandard(files[2].first, files[2].second)}));
    const zadove::test::ChildRun run = zadove::test::run_in_child(
        [&] {
            std::unique_ptr<FileSystemZip> pack = FileSystemZip::create(path, "");
            if (pack == nullptr) return 2;
            // Shortens the same file in place, unlike a rename, so a descriptor still open on it
            // would see the cut too. The loads that follow can succeed only from bytes that were
            // taken when the pack was opened.
            fs::resize_file(path, 1000);
            for (const auto& [name, expected] : files) {
                std::vector<uint8_t> bytes;
                // A failed load is printed and does not change the exit code. It is still caught,
                // because the parent compares the child's whole output and an extra line breaks
                // the match.
                if (!pack->load(name, bytes) || bytes != expected) std::printf("%s: not read whole\n", name.c_str());
            }
            std::string refusal;
            // A zip archive is found through the directory at its end, and the first 1000 bytes of
            // this one do not reach it.
            if (FileSystemZip::create(path, "", &refusal) != nullptr) std::printf("the cut archive opened\n");
            std::printf("%s\n", refusal.c_str());
            // mkfifo fails on a name that is taken, so the cut archive has to go first.
            fs::remove(path);
            if (::mkfifo(path.c_str(), 0600) != 0 || FileSystemZip::create(path, "", &refusal) != nullptr)
                std::printf("the FIFO opened\n");
            std::printf("%s\n", refusal.c_str());
            return 0;
        },
        60);
    ASSERT_TRUE(zadove::test::exited_with(run, 0));
    EXPECT_EQ(run.output, "The archive " + path.string() + " is no zip archive that can be read.\nThe archive " +
                              path.string() + " is not a file.\n");
}

// Entries of a downloaded archive whose headers lie.
TEST_F(ArchivePack, EntriesWithImpossibleClaimsAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        zip_builder::Entry entry;
        const char* message;
    };
    std::vector<Case> cases;
    {
        // A stored entry's bytes are its data, so it can't claim more than the 64 it has. The
        // claim here is 256 bytes short of 4 GiB, and the next case is the tightest one, 65.
        zip_builder::Entry e = zip_builder::stored("huge-stored.dds", pattern(64));
        e.uncompressedSize = 0xFFFFFF00u;
        cases.push_back({"a stored entry claiming 4 GiB", e, "it claims more bytes than its data can hold"});
    }
    {
        zip_builder::Entry e = zip_builder::stored("longer-stored.dds", pattern(64));
        e.uncompressedSize = 65;
        cases.push_back({"a stored entry claiming one byte more", e, "it claims more bytes than its data can hold"});
    }
    {
        zip_builder::Entry e = zip_builder::deflated("bomb.png", pattern(1000));
        // Claims 200 MiB. Deflate gives at most about 1032 bytes for each byte of its data, so the
        // compressed form of these 1000 bytes could account for about one MiB.
        e.uncompressedSize = 200u << 20;
        cases.push_back({"deflate beyond any ratio", e, "it claims more bytes than its data can hold"});
    }
    {
        zip_builder::Entry e = zip_builder::stored("big.dds", pattern(64 * 1024));
        // The method number is set to Zstandard while the data is no Zstandard at all. The entry
        // is refused when the archive is opened, from its claim of 1.5 GiB alone, before anything
        // is decompressed.
        e.method = 93;
        e.uncompressedSize = 1536u << 20;
        cases.push_back({"Zstandard above the largest entry", e, "it claims more bytes than its data can hold"});
    }
    {
        zip_builder::Entry e = zip_builder::stored("far.dds", pattern(16));
        // Both sizes are raised together, because a stored entry whose sizes differ would be
        // refused for its claim. Only the place of the data is left to be wrong.
        e.claimedCompressedSize = 0x7FFFFFF0u;
        e.uncompressedSize = 0x7FFFFFF0u;
        cases.push_back({"data far past the file", e, "its data lies past the end of the archive"});
    }
    cases.push_back(
        {"a name leading out", zip_builder::stored("../up.png", pattern(4)), "its path leads out of the pack"});
    cases.push_back(
        {"an absolute name", zip_builder::stored("/abs.png", pattern(4)), "its path leads out of the pack"});
    // Becomes tex/../../x.png, where the first ".." leaves tex and the second leaves the pack. The
    // backslashes have to be turned before the path is judged, or this would look like one plain
    // name.
    cases.push_back({"a backslashed name leading out", zip_builder::stored("tex\\..\\..\\x.png", pattern(4)),
                     "its path leads out of the pack"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        // The refusals are printed while the archive is opened, so the capture goes around this
        // call. The second entry shows that one bad entry costs the pack only itself.
        auto pack = open({c.entry, zip_builder::stored("fine.dds", bytesOf("fine"))});
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_NE(pack, nullptr);
        const std::string name = FileSystem::toForwardSlashes(c.entry.name);
        EXPECT_NE(printed.find("Refused archive entry " + name + ": " + c.message + ".\n"), std::string::npos)
            << printed;
        EXPECT_FALSE(pack->exists(name));
        EXPECT_EQ(pack->getSize(name), 0u);
        EXPECT_EQ(listing(*pack), (std::multiset<std::string>{"fine.dds"}));
    }
}

TEST_F(ArchivePack, EntriesWhoseDataRunsOutAreRefusedWhenRead) {
    struct Case {
        const char* what;
        zip_builder::Entry entry;
    };
    std::vector<Case> cases;
    {
        zip_builder::Entry e = zip_builder::deflated("short.png", pattern(1000));
        // 1500 bytes is a believable claim for this data, so the entry passes when the archive is
        // opened and only inflating shows that it ends at 1000.
        e.uncompressedSize = 1500;
        cases.push_back({"deflate that inflates short", e});
    }
    {
        zip_builder::Entry e = zip_builder::zstandard("short.dds", pattern(1000));
        e.uncompressedSize = 1500;
        cases.push_back({"Zstandard that decompresses short", e});
    }
    {
        zip_builder::Entry e = zip_builder::zstandard("long.dds", pattern(1000));
        // The claim is smaller than the real 1000 bytes. The load must fail and not hand back the
        // first 900 as if they were the whole entry.
        e.uncompressedSize = 900;
        cases.push_back({"Zstandard that decompresses long", e});
    }
    {
        zip_builder::Entry e = zip_builder::deflated("crc.png", pattern(1000));
        // Data and sizes are right and one bit of the checksum is not, so nothing but comparing
        // the checksum after inflating can refuse this entry.
        e.crc ^= 1;
        cases.push_back({"deflate with a wrong checksum", e});
    }
    {
        zip_builder::Entry e = zip_builder::deflated("cut.png", pattern(5000));
        // The entry is the last in the archive, so the 400 extra bytes run through the directory
        // behind it and past the end of the file.
        e.claimedCompressedSize = static_cast<uint32_t>(e.data.size() + 400);
        cases.push_back({"deflate whose data runs past the file", e});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The filler makes the archive larger than any claim, so only the
        // read can tell.
        auto pack = open({zip_builder::stored("filler.bin", pattern(4000)), c.entry});
        ASSERT_NE(pack, nullptr);
        ASSERT_TRUE(pack->exists(c.entry.name));
        std::vector<uint8_t> bytes;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(pack->load(c.entry.name, bytes));
        const std::string printed = testing::internal::GetCapturedStderr();
        // Only the start of the message is held here. The reason after the colon may be worded
        // differently for each case.
        EXPECT_NE(printed.find("Refused archive entry " + c.entry.name + ": "), std::string::npos) << printed;
    }
}

TEST_F(ArchivePack, ThreadsLoadAtTheSameTime) {
    std::vector<zip_builder::Entry> entries;
    // Odd numbers are deflate and even ones Zstandard, so the threads use both decoders at once.
    // The sizes go from 20000 to 20007, and as each pattern begins like the next, the size is what
    // tells one entry from another.
    for (int i = 0; i < 8; i++) {
        entries.push_back(i % 2 ? zip_builder::deflated("t" + std::to_string(i), pattern(20000 + i))
                                : zip_builder::zstandard("t" + std::to_string(i), pattern(20000 + i)));
    }
    auto pack = open(entries);
    ASSERT_NE(pack, nullptr);
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // shared by reference, which holds only because the threads are joined before these locals
        // go.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; round++) {
                // In one round the four threads ask for four neighbouring entries, and over 20
                // rounds each thread reads all eight at least twice: thread 3 starts at 3, comes
                // to 7 in round 4 and goes on with 0.
                const int i = (t + round) % 8;
                std::vector<uint8_t> bytes;
                if (pack->load("t" + std::to_string(i), bytes) && bytes == pattern(20000 + i)) {
                    good++;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 4 threads with 20 rounds each make 80 loads, and each must be right. The threads only count,
    // so the one expectation stands here, after the joins.
    EXPECT_EQ(good.load(), 80);
}

}  // namespace
