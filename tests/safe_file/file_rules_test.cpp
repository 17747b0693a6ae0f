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

// The outcomes a read can have, in the order of the table's columns.
safe_file::ReadOutcome outcome_of(ReadStatus status, int error = 0) {
    safe_file::ReadOutcome outcome;
    outcome.status = status;
    outcome.error = error;
    return outcome;
}

TEST(FileRules, EachKindDoesWithEachOutcomeWhatItsRowSays) {
    const safe_file::ReadOutcome columns[] = {
        outcome_of(ReadStatus::Ok),
        outcome_of(ReadStatus::Missing, ENOENT),
        outcome_of(ReadStatus::NotAFile),
        outcome_of(ReadStatus::TooLarge),
        outcome_of(ReadStatus::Failed, EACCES),
        outcome_of(ReadStatus::Failed, EIO),
        outcome_of(ReadStatus::Failed, ENOMEM),
        outcome_of(ReadStatus::Failed, EXDEV),
        outcome_of(ReadStatus::Failed, ELOOP),
        outcome_of(ReadStatus::Broken),
    };
    constexpr OnRead U = OnRead::Use, A = OnRead::Absent, S = OnRead::SetAside, K = OnRead::Keep, R = OnRead::Refuse;
    const struct {
        const char* name;
        UserFile kind;
        OnRead row[std::size(columns)];
    } rows[] = {
        // clang-format off
        //                                                ok missing not-a-file too-large EACCES EIO ENOMEM EXDEV ELOOP broken
        {"settings",          UserFile::Settings,              {U, A, K, S, K, K, K, K, A, S}},
        {"save",              UserFile::Save,                  {U, A, K, S, K, K, K, K, A, S}},
        {"mods.json",         UserFile::ModList,               {U, A, K, S, K, K, K, K, A, S}},
        {"mod configuration", UserFile::ModConfiguration,      {U, A, K, S, K, K, K, K, A, S}},
        {"orva.json",         UserFile::RendererConfiguration, {U, A, K, S, K, K, K, K, A, S}},
        {"editor layout",     UserFile::EditorLayout,          {U, A, K, S, K, K, K, K, A, S}},
        {"preset library",    UserFile::PresetLibrary,         {U, R, R, R, R, R, R, R, R, R}},
        {"stored ROM",        UserFile::StoredRom,             {U, A, S, A, K, K, K, K, A, A}},
        {"chosen ROM",        UserFile::ChosenRom,             {U, R, R, R, R, R, R, R, R, R}},
        {"mod file",          UserFile::ModFile,               {U, A, R, R, K, K, K, K, K, R}},
        {"mod library",       UserFile::ModLibrary,            {U, R, R, R, K, K, K, K, K, R}},
        {"mod archive",       UserFile::ModArchive,            {U, A, R, R, K, K, K, K, K, R}},
        {"pack archive",      UserFile::PackArchive,           {U, R, R, R, R, R, R, R, R, R}},
        {"pack file",         UserFile::PackFile,              {U, A, R, R, R, R, R, R, R, R}},
        {"pack image",        UserFile::PackImage,             {U, R, R, R, R, R, R, R, R, R}},
        // clang-format on
    };
    for (const auto& row : rows) {
        for (size_t column = 0; column < std::size(columns); column++) {
            EXPECT_EQ(safe_file::on_read(row.kind, columns[column]), row.row[column])
                << row.name << ", " << columns[column].reason();
        }
    }
    // What a refusal asks of the user: to reach the file (N), or for another (F).
    using safe_file::Refusal;
    constexpr Refusal N = Refusal::Unreachable, F = Refusal::Unfit;
    // clang-format off
    //                                  ok missing not-a-file too-large EACCES EIO ENOMEM EXDEV ELOOP broken
    const Refusal refusals[std::size(columns)] = {N, N, N, F, N, N, N, N, N, F};
    // clang-format on
    for (size_t column = 1; column < std::size(columns); column++) {
        EXPECT_EQ(safe_file::refusal_for(columns[column]), refusals[column]) << columns[column].reason();
    }
}

// What is said of each outcome after the file's name, the same for every
// reader: a failed open or read says it could not be read and why, but a
// way out of a folder, where nothing was read; the reader's own words for a
// failure and for a file it found wrong are kept.
TEST(FileRules, EachOutcomeIsWordedOnce) {
    safe_file::ReadOutcome too_large = outcome_of(ReadStatus::TooLarge);
    too_large.limit = 1 << 20;
    safe_file::ReadOutcome broken;
    broken.mark_broken("cannot be parsed (x)");
    safe_file::ReadOutcome own_failure = outcome_of(ReadStatus::Failed, EIO);
    own_failure.why = "the package could not be opened again: it was changed since it was opened";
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
        {"the reader's failure", std::move(own_failure),
         "could not be read (the package could not be opened again: it was changed since it was opened)"},
        {"broken", std::move(broken), "cannot be parsed (x)"},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_file::words_for(c.outcome), c.words) << c.name;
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
