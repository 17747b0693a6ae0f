// Files that another program changes between two reads of them, and files
// cut short behind a writer's back: the opener never takes a file read
// otherwise at each read for whole, a look through a mount that answers by
// the path proves nothing by bytes that change, and a write never puts a
// temporary file in place that no longer holds what it wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/files.h"
#include "zadove_test/fuse_view.h"

namespace {

namespace fs = std::filesystem;
using safe_file::ReadStatus;
using zadove::test::Mount;
using zadove::test::MountedFolder;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

// Another program's writer at the file `path`, for as long as it lives: at
// each read through the kernel's cache from the start of a file that
// `reads` chooses (by its descriptor), it changes the file as `change` says
// (its n-th change, from 0). Only a read from the start changes it, so that
// each read of the whole file finds the file of one change.
class ChangedAtEachRead {
public:
    ChangedAtEachRead(const fs::path& path, std::function<bool(int fd)> reads,
                      std::function<void(int out, int n)> change)
        : out_(::open(path.c_str(), O_WRONLY | O_CLOEXEC)) {
        EXPECT_GE(out_, 0) << path;
        safe_file::on_read_through_cache_for_tests(
            [this, reads = std::move(reads), change = std::move(change)](int fd) {
                if (::lseek(fd, 0, SEEK_CUR) == 0 && reads(fd)) change(out_, changes_++);
            });
    }
    ~ChangedAtEachRead() {
        safe_file::on_read_through_cache_for_tests({});
        ::close(out_);
    }
    ChangedAtEachRead(const ChangedAtEachRead&) = delete;
    ChangedAtEachRead& operator=(const ChangedAtEachRead&) = delete;

    int changes() const { return changes_; }

private:
    int out_;
    int changes_ = 0;
};

// Its first byte rewritten in place, another at each change: the file keeps
// its length.
void rewrite_first_byte(int out, int n) {
    const char byte = static_cast<char>('a' + n % 26);
    ASSERT_EQ(::pwrite(out, &byte, 1, 0), 1);
}

// A byte appended at each change.
void append_a_byte(int out, int) {
    struct stat st {};
    ASSERT_EQ(::fstat(out, &st), 0);
    ASSERT_EQ(::pwrite(out, "+", 1, st.st_size), 1);
}

// Through a mount whose looks answer by the path each read is read again
// until the one before agrees: a file another program rewrites at each read
// (in place, or longer each time) never agrees, and is a read that failed
// (EAGAIN) in every form of read_all, with nothing of it handed back.
TEST(ChangingFiles, AFileRewrittenAtEachReadIsNeverTakenForWhole) {
    const struct {
        const char* name;
        void (*change)(int, int);
    } changes[] = {
        {"rewritten in place", rewrite_first_byte},
        {"appended to", append_a_byte},
    };
    enum class Form { Bytes, Chars, Text, CallersMemory };
    const struct {
        const char* name;
        Form form;
    } forms[] = {
        {"into bytes", Form::Bytes},
        {"into chars", Form::Chars},
        {"into a string", Form::Text},
        {"into the caller's memory", Form::CallersMemory},
    };
    for (const auto& c : changes) {
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(c.name) + ", " + form.name);
            const MountedFolder folder(Mount::AnswersByPath);
            const fs::path file = folder.here() / "settings.ini";
            write_text_file(file, "[display]\nscale=2\n");
            safe_file::OpenFile opened = safe_file::open_file(file, 4096);
            ASSERT_TRUE(opened);
            const int fd = opened.fd();
            size_t got = 0;
            bool whole = false;
            {
                const ChangedAtEachRead writer(
                    file, [fd](int read) { return read == fd; }, c.change);
                std::vector<uint8_t> bytes{1};
                std::vector<char> chars{'x'};
                std::string text = "left";
                std::vector<uint8_t> memory(4096, 0);
                switch (form.form) {
                    case Form::Bytes:
                        whole = safe_file::read_all(opened, bytes);
                        got = bytes.size();
                        break;
                    case Form::Chars:
                        whole = safe_file::read_all(opened, chars);
                        got = chars.size();
                        break;
                    case Form::Text:
                        whole = safe_file::read_all(opened, text);
                        got = text.size();
                        break;
                    case Form::CallersMemory:
                        got = 99;
                        whole = safe_file::read_all(opened, std::span<uint8_t>(memory), got);
                        break;
                }
                EXPECT_EQ(writer.changes(), safe_file::kMaxWholeReads);
            }
            EXPECT_FALSE(whole);
            EXPECT_EQ(opened.status, ReadStatus::Failed);
            EXPECT_EQ(opened.error, EAGAIN);
            EXPECT_EQ(got, 0u) << "a read not whole handed bytes back";
        }
    }
}

// What stands in the folder, by name.
std::map<fs::path, std::string> contents_of(const fs::path& folder) {
    std::map<fs::path, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) contents[entry.path()] = read_text_file(entry.path());
    return contents;
}

// A file read is set aside through a mount whose looks answer by the path,
// where what stands under the name is proven to be the file read by its
// bytes, each read beside the file read's. Another program rewrites the
// file while the two are read: bytes that differ at every read prove
// nothing (the file is kept, and the note says it could not be proven),
// while bytes that differed once and then agree prove the file read, which
// is set aside.
TEST(ChangingFiles, BytesThatDifferAtEachReadProveNothingAndOnceDifferedProveTheFile) {
    const struct {
        const char* name;
        int changes;  // of the file, each at a read of what stands under the name
        bool moved;
    } cases[] = {
        {"rewritten at every read", 1'000'000, false},
        {"rewritten once", 1, true},
    };
    const std::string kRead = "[display";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MountedFolder folder(Mount::AnswersByPath);
        const fs::path file = folder.here() / "settings.ini";
        write_text_file(file, kRead);
        safe_file::ReadResult read = safe_file::read_file(file, 64);
        ASSERT_TRUE(read);
        read.mark_broken("cannot be parsed (x)");
        const int held = read.held.fd();
        int changed = 0;
        safe_file::HandledRead handled;
        {
            // Between the read of the file held and that of the name: the
            // two differ at that read.
            const ChangedAtEachRead writer(
                file, [held](int fd) { return fd != held; },
                [&](int out, int n) {
                    if (changed >= c.changes) return;
                    changed++;
                    rewrite_first_byte(out, n);
                });
            handled = safe_file::handle_read(safe_file::UserFile::Settings, file, read);
        }
        ASSERT_GT(changed, 0) << "the file was never read beside the file held";
        if (c.moved) {
            EXPECT_EQ(handled.aside, folder.here() / "settings.ini.unreadable");
            EXPECT_EQ(contents_of(folder.beside()),
                      (std::map<fs::path, std::string>{
                          {folder.beside() / "settings.ini.unreadable", "a" + kRead.substr(1)}}));
            continue;
        }
        const std::string now = read_text_file(file);
        EXPECT_EQ(handled.aside, fs::path());
        EXPECT_EQ(handled.action, safe_file::OnRead::Keep);
        EXPECT_EQ(handled.note,
                  "cannot be parsed (x); it could not be moved aside (what stands under its name could not be "
                  "proven to be the file read) and is kept as it is and not rewritten in this run");
        EXPECT_EQ(contents_of(folder.beside()), (std::map<fs::path, std::string>{{file, now}}));
    }
}

// The write's temporary file, under the name every writer of the file uses
// or under one of its own: "<file>.temp", or the one "<file>.tmp.XXXXXX".
fs::path temporary_file_of(const fs::path& file, safe_file::Options::TempName temp_name) {
    if (temp_name == safe_file::Options::TempName::Fixed) return file.string() + ".temp";
    fs::path found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(file.filename().string() + ".tmp.")) found = entry.path();
    }
    return found;
}

// A write's temporary file cut short, or lengthened, by another program
// after its data went in: read back before it is put in place, it no longer
// holds what was written, so it is not put in place (ENOENT, in words that
// say another program took it) and the file keeps its last whole version;
// the next write goes through. Under the fixed temporary name and under one
// of its own, where looks answer for the file held and where they answer by
// the path alike.
TEST(ChangingFiles, ATemporaryFileCutOrLengthenedBeforeItIsInPlaceIsNeverPutThere) {
    const struct {
        const char* name;
        void (*change)(const fs::path& temp);
    } changes[] = {
        {"cut short", [](const fs::path& temp) { ASSERT_EQ(::truncate(temp.c_str(), 3), 0) << temp; }},
        {"lengthened",
         [](const fs::path& temp) {
             const int out = ::open(temp.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             ASSERT_GE(out, 0) << temp;
             EXPECT_EQ(::write(out, "+", 1), 1);
             ::close(out);
         }},
    };
    using TempName = safe_file::Options::TempName;
    for (const TempName temp_name : {TempName::Fixed, TempName::Unique}) {
        for (const Mount mount : {Mount::Plain, Mount::AnswersByPath}) {
            for (const auto& c : changes) {
                SCOPED_TRACE(std::string(c.name) + (mount == Mount::Plain ? "" : ", looks answer by the path") +
                             (temp_name == TempName::Fixed ? "" : ", a name of its own"));
                const MountedFolder folder(mount);
                const fs::path file = folder.here() / "mods.json";
                safe_file::Options options;
                options.temp_name = temp_name;
                ASSERT_TRUE(safe_file::write(file, std::string_view("{\"old\": 1}"), options));
                fs::path temp;
                safe_file::on_sync_for_tests([&](const fs::path& path) {
                    if (path != file || !temp.empty()) return;
                    temp = temporary_file_of(file, temp_name);
                    c.change(temp);
                });
                safe_file::Failure failure = safe_file::Failure::None;
                errno = 0;
                const bool written = safe_file::write(file, std::string_view("{\"new\": 22}"), options, &failure);
                const int error = errno;
                safe_file::on_sync_for_tests({});
                ASSERT_FALSE(temp.empty()) << "the write made no temporary file";
                EXPECT_FALSE(written);
                EXPECT_EQ(failure, safe_file::Failure::Replace);
                EXPECT_EQ(error, ENOENT);
                EXPECT_EQ(safe_file::why_write_failed(error),
                          "another program took its temporary file " + temp.string() +
                              " before it was in place: the locks of this folder's file system do not keep two "
                              "writers apart");
                EXPECT_EQ(read_text_file(file), "{\"old\": 1}");
                EXPECT_TRUE(safe_file::write(file, std::string_view("{\"new\": 22}"), options));
                EXPECT_EQ(read_text_file(file), "{\"new\": 22}");
            }
        }
    }
}

// The file a write replaces is kept as its backup by two reads, each
// through an open of its own, that agree: where another program rewrites
// it between the two, it is read again, and the backup holds the version
// the new file replaced, never the one before it.
TEST(ChangingFiles, TheBackupHoldsTheVersionReplacedThoughItChangedBetweenItsReads) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    ASSERT_TRUE(safe_file::write(file, std::string_view("[audio]\nvolume=40\n")));
    int opens = 0, last = -1;
    bool changed = false;
    {
        const ChangedAtEachRead writer(
            file,
            [&](int fd) {
                if (fd != last) opens++;
                last = fd;
                return opens == 2 && !changed;
            },
            [&](int out, int) {
                changed = true;
                ASSERT_EQ(::pwrite(out, "[audio]\nvolume=70\n", 18, 0), 18);
            });
        ASSERT_TRUE(safe_file::write(file, std::string_view("[audio]\nvolume=90\n")));
    }
    EXPECT_TRUE(changed) << "the file was not read twice to be kept";
    EXPECT_EQ(read_text_file(file), "[audio]\nvolume=90\n");
    EXPECT_EQ(read_text_file(dir / "settings.ini.bak"), "[audio]\nvolume=70\n");
}

// Read directly (through a mount that takes direct reads), a file that grew
// past twice its size at the open is read again from its start into the
// room grown, and is read whole, once; the descriptor then stands past what
// was read, as after any read.
TEST(ChangingFiles, AFileGrownAfterItsOpenIsReadWholeDirectly) {
    const MountedFolder folder(Mount::AnswersByPath);
    const fs::path file = folder.here() / "mods.json";
    write_text_file(file, "{}");
    safe_file::OpenFile opened = safe_file::open_file(file, 1 << 20);
    ASSERT_TRUE(opened);
    std::string grown;
    for (int i = 0; grown.size() < 5000; i++) grown += std::to_string(i) + ",";
    write_text_file(file, grown);
    safe_file::read_directly_for_tests(true);
    std::string text;
    const bool whole = safe_file::read_all(opened, text);
    safe_file::read_directly_for_tests(false);
    EXPECT_TRUE(whole);
    EXPECT_EQ(text, grown);
    EXPECT_EQ(::lseek(opened.fd(), 0, SEEK_CUR), static_cast<off_t>(grown.size()));
}

// Where looks answer by the path, a file's version is proven by its bytes
// from a read the file system found whole: a read cut once is read again
// and proves it, one cut at every read proves nothing. A file proven is
// found again under its name and through a new open of it; once rewritten,
// in neither.
TEST(ChangingFiles, AVersionIsProvenByAWholeReadOfItsBytesAlone) {
    const struct {
        const char* name;
        int cut;  // reads cut short
        bool proven;
    } cases[] = {
        {"cut once", 1, true},
        {"cut at every read", 1'000'000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MountedFolder folder(Mount::AnswersByPath);
        const fs::path file = folder.here() / "pack.db";
        write_text_file(file, "[entries]\nstone=1\n");
        safe_file::OpenFile opened = safe_file::open_file(file, 4096);
        ASSERT_TRUE(opened);
        struct stat st {};
        ASSERT_EQ(::fstat(opened.fd(), &st), 0);
        safe_file::FileVersion version = safe_file::FileVersion::of(st);
        safe_file::cut_reads_for_tests(c.cut, 3);
        const bool proven = version.prove_by_bytes(opened.held, 0);
        safe_file::cut_reads_for_tests(0, 0);
        EXPECT_EQ(proven, c.proven);
        if (!c.proven) continue;
        EXPECT_TRUE(version.is_at(file));
        EXPECT_TRUE(version.is_held_by(safe_file::open_file(file, 4096).held));
        write_text_file(file, "[entries]\nstone=2, ore=3\n");
        EXPECT_FALSE(version.is_at(file));
        EXPECT_FALSE(version.is_held_by(safe_file::open_file(file, 4096).held));
    }
}

}  // namespace
