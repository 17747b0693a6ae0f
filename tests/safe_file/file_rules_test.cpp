// The one table of what each kind of the user's files does with what its
// read found, and that table carried out on a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "safe_file/file_rules.h"
#include "safe_file/safe_file.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
using safe_file::OnRead;
using safe_file::ReadStatus;
using safe_file::UserFile;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

safe_file::ReadOutcome outcome_of(ReadStatus status, int error = 0) {
    safe_file::ReadOutcome outcome;
    outcome.status = status;
    outcome.error = error;
    return outcome;
}

// Each outcome a read can have falls in the table's column that is meant
// for it (the table itself is checked whole where it is built, and against
// docs/user_files.md by scripts/check-user-files.py), and what a refusal of
// it asks of the user follows the column.
TEST(FileRules, EachOutcomeIsHandledByItsColumn) {
    using safe_file::Found;
    using safe_file::Refusal;
    safe_file::ReadOutcome reopened_loop = outcome_of(ReadStatus::Failed, EIO);
    reopened_loop.archive_fault = {safe_file::ArchiveFault::Kind::Reopen, ReadStatus::Failed, ELOOP};
    const struct {
        const char* name;
        safe_file::ReadOutcome outcome;
        Found found;
        Refusal refusal;
    } cases[] = {
        {"ok", outcome_of(ReadStatus::Ok), Found::Ok, Refusal::Unreachable},
        {"nothing there", outcome_of(ReadStatus::Missing, ENOENT), Found::Missing, Refusal::Unreachable},
        {"a file on the way", outcome_of(ReadStatus::Missing, ENOTDIR), Found::Missing, Refusal::Unreachable},
        {"not a file", outcome_of(ReadStatus::NotAFile), Found::NotAFile, Refusal::Unreachable},
        {"too large", outcome_of(ReadStatus::TooLarge), Found::TooLarge, Refusal::Unfit},
        {"no permission", outcome_of(ReadStatus::Failed, EACCES), Found::Unreadable, Refusal::Unreachable},
        {"an I/O error", outcome_of(ReadStatus::Failed, EIO), Found::Unreadable, Refusal::Unreachable},
        {"no memory", outcome_of(ReadStatus::Failed, ENOMEM), Found::Unreadable, Refusal::Unreachable},
        {"out of its folder", outcome_of(ReadStatus::Failed, EXDEV), Found::Unreadable, Refusal::Unreachable},
        {"a link loop", outcome_of(ReadStatus::Failed, ELOOP), Found::LinkLoop, Refusal::Unreachable},
        // The loop is the archive's: the entry holds what a rewrite could lose.
        {"an archive reopened into a link loop", std::move(reopened_loop), Found::Unreadable, Refusal::Unreachable},
        {"broken", outcome_of(ReadStatus::Broken), Found::Broken, Refusal::Unfit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(safe_file::found_in(c.outcome), c.found);
        if (c.found != Found::Ok) {
            EXPECT_EQ(safe_file::refusal_for(c.outcome), c.refusal);
        }
        // Whatever the kind, a sound read is used and one of nothing there
        // leaves nothing to keep or move.
        for (size_t kind = 0; kind <= static_cast<size_t>(UserFile::PackImage); kind++) {
            const OnRead action = safe_file::on_read(static_cast<UserFile>(kind), c.outcome);
            if (c.found == Found::Ok) {
                EXPECT_EQ(action, OnRead::Use) << kind;
            } else {
                EXPECT_NE(action, OnRead::Use) << kind;
            }
            if (c.found == Found::Missing) {
                EXPECT_TRUE(action == OnRead::Absent || action == OnRead::Refuse) << kind;
            }
        }
    }
}

// What is said of each outcome after the file's name, the same for every
// reader: a failed open or read says it could not be read and why, but a
// way out of a folder, where nothing was read; an entry that could not be
// read for its archive's sake says what befell the archive, and a file its
// reader found wrong keeps the reader's words.
TEST(FileRules, EachOutcomeIsWordedOnce) {
    safe_file::ReadOutcome too_large = outcome_of(ReadStatus::TooLarge);
    too_large.limit = 1 << 20;
    safe_file::ReadOutcome broken;
    broken.mark_broken("cannot be parsed (x)");
    safe_file::ReadOutcome empty = outcome_of(ReadStatus::Ok);
    safe_file::mark_empty(empty);
    const auto in_archive = [](safe_file::ArchiveFault fault) {
        safe_file::ReadOutcome outcome = outcome_of(ReadStatus::Failed, EIO);
        outcome.archive_fault = fault;
        outcome.archive = "the package";
        return outcome;
    };
    using Kind = safe_file::ArchiveFault::Kind;
    const struct {
        const char* name;
        safe_file::ReadOutcome outcome;
        const char* words;
    } cases[] = {
        {"ok", outcome_of(ReadStatus::Ok), ""},
        {"missing", outcome_of(ReadStatus::Missing, ENOENT), "could not be read (No such file or directory)"},
        {"not a file", outcome_of(ReadStatus::NotAFile), "is not a file"},
        {"too large", std::move(too_large), "is larger than 1 MiB"},
        {"no permission", outcome_of(ReadStatus::Failed, EACCES), "could not be read (Permission denied)"},
        {"a link loop", outcome_of(ReadStatus::Failed, ELOOP), "could not be read (Too many levels of symbolic links)"},
        {"out of its folder", outcome_of(ReadStatus::Failed, EXDEV), "leads out of its folder"},
        {"its archive no longer a file", in_archive({Kind::Reopen, ReadStatus::NotAFile, 0}),
         "could not be read (the package could not be opened again: is not a file)"},
        {"its archive not opened again", in_archive({Kind::Reopen, ReadStatus::Failed, EMFILE}),
         "could not be read (the package could not be opened again: Too many open files)"},
        {"its archive changed", in_archive({Kind::Changed}),
         "could not be read (the package could not be opened again: it was changed since it was opened)"},
        {"a read of its archive failed", in_archive({Kind::Read, ReadStatus::Ok, EIO}),
         "could not be read (a read of the package failed: Input/output error)"},
        {"broken", std::move(broken), "cannot be parsed (x)"},
        {"empty", std::move(empty), "is empty"},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_file::words_for(c.outcome), c.words) << c.name;
}

// A reader's words may quote the file's bytes (a parser's "last read:
// '...'"): what is printable text stays as it is, UTF-8 included, and every
// other byte is written in hex, so that a file can write no control
// sequence to the terminal the words go to.
TEST(FileRules, AReadersWordsQuoteTheFilesBytesAsPrintableText) {
    const struct {
        const char* name;
        std::string bytes;
        const char* words;
    } cases[] = {
        {"plain text", "last read: '{\"a\": tru'", "last read: '{\"a\": tru'"},
        {"UTF-8 text", "last read: '\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae'",
         "last read: '\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae'"},
        {"a byte out of place", "last read: '\xa9'", "last read: '\\xa9'"},
        {"a terminal's escape", "'\x1b]0;title\x07\x1b[2J'", "'\\x1b]0;title\\x07\\x1b[2J'"},
        {"C1's control sequence introducer",
         "'\xc2\x9b"
         "2J'",
         "'\\xc2\\x9b2J'"},
        {"line ends, a tab and DEL", "'a\r\n\tb\x7f'", "'a\\x0d\\x0a\\x09b\\x7f'"},
        {"a sequence cut short", "'\xe2\x82'", "'\\xe2\\x82'"},
        {"an overlong slash", "'\xc0\xaf'", "'\\xc0\\xaf'"},
        {"a surrogate", "'\xed\xa0\x80'", "'\\xed\\xa0\\x80'"},
        {"past the last code point", "'\xf4\x90\x80\x80'", "'\\xf4\\x90\\x80\\x80'"},
    };
    for (const auto& c : cases) {
        safe_file::ReadOutcome broken;
        broken.mark_broken("cannot be parsed (" + c.bytes + ")");
        EXPECT_EQ(safe_file::words_for(broken), "cannot be parsed (" + std::string(c.words) + ")") << c.name;
    }
}

// The row carried out: a set-aside moves the file that was read and says
// where; one that cannot be made keeps the file and says why; a kept file
// is left and not to be rewritten.
TEST(FileRules, HandlingARowMovesOrKeepsTheFileAndSaysWhich) {
    const struct {
        const char* name;
        const char* text;  // under the name; empty: a link loop
        uint64_t limit;    // of the read
        bool break_it;     // the reader marks it Broken
        int aside_taken;   // aside names already taken
        bool unreadable;   // no read permission
        OnRead action;     // as done
        bool moved;        // the file is set aside
        const char* note;  // after "<file>": "%s" is the aside name
    } cases[] = {
        {"sound", "{}", 64, false, 0, false, OnRead::Use, false, ""},
        {"too large", "0123456789", 4, false, 0, false, OnRead::SetAside, true, "is larger than 4 bytes; moved to %s"},
        {"broken", "{,}", 64, true, 0, false, OnRead::SetAside, true, "cannot be parsed (x); moved to %s"},
        {"broken, one aside name taken", "{,}", 64, true, 1, false, OnRead::SetAside, true,
         "cannot be parsed (x); moved to %s"},
        {"broken, every aside name taken", "{,}", 64, true, safe_file::kMaxAsideNames, false, OnRead::Keep, false,
         "cannot be parsed (x); it could not be moved aside (File exists) and is kept as it is and not rewritten in "
         "this run"},
        {"unreadable", "{}", 64, false, 0, true, OnRead::Keep, false,
         "could not be read (Permission denied); it is kept as it is and not rewritten in this run"},
        {"a link loop", "", 64, false, 0, false, OnRead::Absent, false,
         "could not be read (Too many levels of symbolic links)"},
    };
    const bool privileged = ::geteuid() == 0;
    for (const auto& c : cases) {
        if (c.unreadable && privileged) continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "orva.json";
        if (*c.text) {
            write_text_file(file, c.text);
        } else {
            fs::create_symlink(file.filename(), file);
        }
        if (c.unreadable) ::chmod(file.c_str(), 0);
        for (int n = 0; n < c.aside_taken; n++) {
            write_text_file(file.string() + std::string(safe_file::kAsideSuffix) + (n ? "." + std::to_string(n) : ""),
                            "earlier");
        }
        safe_file::ReadResult read = safe_file::read_file(file, c.limit);
        if (c.break_it) read.mark_broken("cannot be parsed (x)");
        const safe_file::HandledRead handled = safe_file::handle_read(UserFile::RendererConfiguration, file, read);
        EXPECT_EQ(handled.action, c.action);
        EXPECT_EQ(handled.may_rewrite(), c.action != OnRead::Keep);
        const std::string aside = file.string() + std::string(safe_file::kAsideSuffix) +
                                  (c.aside_taken ? "." + std::to_string(c.aside_taken) : "");
        std::string note = c.note;
        if (const size_t at = note.find("%s"); at != std::string::npos) note.replace(at, 2, aside);
        EXPECT_EQ(handled.note, note);
        if (c.moved) {
            EXPECT_EQ(handled.aside, fs::path(aside));
            EXPECT_EQ(read_text_file(aside), c.text);
            EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        } else if (*c.text) {
            ::chmod(file.c_str(), 0644);
            EXPECT_EQ(read_text_file(file), c.text);
        }
    }
}

}  // namespace
