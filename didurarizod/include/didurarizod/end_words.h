// The words of the end and of the threads that write the user's files, each
// once, for every writer (didurarizod/src/end_words.cpp).
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "didurarizod/end_writers.h"

namespace didurarizod::error_handling {

// A write of one of the user's files that failed, as its words tell it.
struct WriteFailure {
    // Names the file ("the save file <path>").
    std::string file = {};
    // Says why it failed.
    std::string reason = {};
    // The run's last write: no notice follows, the game does not go on.
    bool last = false;
    // During the run: what is not kept until a write reaches the file.
    std::string_view kept = {};
    // The last write: what is lost; empty for a file the run wrote by
    // itself.
    std::string_view lost = {};
};
// What a write of one of the user's files that failed says, for all their
// writers alike (see docs/ending.md, The writers): during the run a notice,
// after which the game goes on; the run's last write says what is lost.
std::string write_failure_text(const WriteFailure& failure);

// What a write of one of the user's files that did not finish by the end's
// deadline says, for all their writers alike: `file` names it as
// write_failure_text's does, `why` says what held it, and `at_stake` what
// may not be kept (at_stake_text's words), empty for a file the run wrote
// by itself, which could not be written and no more.
std::string unfinished_write_text(const std::string& file, std::string_view at_stake,
                                  std::string_view why = "the disk did not finish the write");

// What a writer's file holds that the run changed, for the words at stake
// when a write of it failed or did not finish: `changed` says it ("The
// settings changed in this run"), `several` whether it is more than one
// ("are lost"), `write` what its writes are called ("save" for the game's).
// `changed` empty: a file the run wrote by itself, nothing at stake.
struct Stake {
    std::string_view changed;
    bool several = false;
    std::string_view write = "write";
};
// The one sentence of every writer on what was at stake: for a write that
// failed, "<changed> since the last <write> that reached the file is
// lost." ("are lost" for several), for one not finished, "<changed> may not
// be kept."; empty for nothing at stake or a write that was done.
std::string at_stake_text(const Stake& stake, Written written);
// The end's report of a writer of one file, `file` named as
// write_failure_text's, whose last write came out `written`: nothing when
// done, the failed write's words with `reason`, or the unfinished write's,
// each saying what was at stake.
WriteReport write_report(Written written, const std::string& file, const std::string& reason, const Stake& stake);

// A writer's trouble (a write of its file that failed during the run) is
// told in layers, each adding one thing and calling the one below it. Whose
// it is to tell, and which telling gets a box, is the rule of
// docs/ending.md (Boxes during the run), kept by the bottom layer alone.
//
// The bottom layer: the run failed, and `notice` (a write_failure_text
// during the run, or several such; empty: nothing to say) said, and shown in
// its box or said in its line alone. Whether it was the writer's to tell:
// false once it is the end's, and nothing was done.
bool tell_trouble_notice(const std::string& notice);

// A writer's words for a lack of memory (docs/ending.md, Boxes during the
// run). A write that finds no memory may find none to word its failure
// either: these are made beforehand, where memory can be had (a save's when
// its path is set, a mod's file's at each ask, a write-behind's at each
// hand-over), and told as they stand, held (a shared record) or taken (a
// swap), never copied, so that telling them allocates nothing.
struct NoMemoryWords {
    // The lack of memory in the words of the limit in force
    // (lack_of_memory_text): the failed write's reason.
    std::string reason = {};
    // What the writer's notice says of a write that failed for it during
    // the run (write_failure_text's words, or the writer's own about them).
    std::string notice = {};
    // The same where a change of the user's is at stake and the notice says
    // so (a mod's file holding a choice of the player's); empty where the
    // writer has one notice.
    std::string users_notice = {};
    // The run's last write that failed for it, for the end's report (a
    // save's); empty where the writer words that from `reason` at the end.
    std::string last = {};

    // The reason made now; the writer adds what it says of it.
    static NoMemoryWords made();
    // Taken, leaving none: a swap, which allocates nothing.
    NoMemoryWords taken() noexcept;
    // None, keeping the storage (a child forked from the process starts from
    // none without freeing what its parent's threads may have held).
    void clear() noexcept;
};

// What a writer's line says of a failed write it has no words for: "<log>
// <write><of> failed, and there was no memory to say why" ("[saves] a save
// failed, ...", "[ZADOVE] a write of the settings failed, ...").
struct WriterLine {
    const char* log;
    std::string_view write;
    std::string_view of = {};
};
// Above tell_trouble_notice, for a write with no words at all: told with no
// notice, and `line`'s words, which need none, made in storage of their own
// and said. Allocates nothing.
void tell_trouble_without_words(const WriterLine& line) noexcept;
// Above tell_trouble_without_words: the words a writer made beforehand for a
// lack of memory (its NoMemoryWords' notice) told as the notice, unless
// there are none (null or empty) or their telling threw.
void tell_trouble_in_words_made_before(const std::string* made_before, const WriterLine& line) noexcept;
// Above tell_trouble_in_words_made_before: the writer's own words, made now,
// told as the notice (empty: nothing said, as of the run's last save, whose
// failure the end tells), unless it has none (null: they found no memory,
// or making them threw) or their telling threw. Allocates nothing but what
// telling the words it has takes.
void tell_trouble_in_best_words(const std::string* words, const std::string* made_before,
                                const WriterLine& line) noexcept;

// What a write the user waits for outside the end (the first start's copy
// of the ROM) says on a slow disk, in the end's words for its writers:
// `file` names it as write_failure_text's does. Said by the slow disk's
// notice (SlowWriteNotice, didurarizod/end_writers.h).
std::string slow_write_text(const std::string& file);

// The end's box: what stopped (`stopped`, when not empty) and what the writes
// lost, and that the program ends, the one place that says it (also for a
// start-up's failure that ends the program before the game); empty when
// there is nothing to tell.
std::string end_text(const std::string& stopped, const std::vector<std::string>& lost);

// A box that could not be shown (no display, no memory or thread left for
// it), `why` saying so: its text is on standard error already. The one
// wording of it, for every box.
void say_box_not_shown(const std::string& why);

// Names in a list: "a", "a and b", "a, b and c".
std::string listed_text(const std::vector<std::string>& names);

// What an exception says, for the user: its what(), the system's words for
// a failed allocation, "an error of unknown kind" for one of no known type.
std::string exception_text(const std::exception_ptr& error);
// What an exception that cut a thread's work short says, for the user (a
// write that failed, a box not shown): a lack of memory in
// lack_of_memory_text's words, any other as exception_text says it; short
// words ("no memory") when even those cannot be had.
std::string thrown_text(const std::exception_ptr& thrown) noexcept;

}  // namespace didurarizod::error_handling
