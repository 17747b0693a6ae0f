// The one end of the process, whatever ends it (Quit, the window, a signal,
// the display's loss, a stop of the game's code or of the program, Restart),
// read top-down: end(), then its steps in the order they run, 1. claim,
// 2. write, 3. tell, 4. replace or exit (docs/ending.md, What it does). Its
// parts beside it, and the rules of the end that the shell keeps where the
// boxes are: docs/ending.md, Where it is.
#include "end_internal.h"

#include <poll.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <span>
#include <string_view>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boxes.h"
#include "didurarizod/connections.h"
#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "end_signals_internal.h"
#include "end_state.h"
#include "end_watch.h"
#include "end_words_internal.h"
#include "end_writers_internal.h"
#include "monotonic_clock/monotonic_clock.h"
#include "safe_file/safe_file.h"

namespace didurarizod::error_handling {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void run_the_end(int status, std::string_view stopped, void (*replace)()) noexcept;
bool claim();
[[noreturn]] void come_after_the_claim(int status, std::string_view stopped, void (*replace)()) noexcept;
void write_what_is_held() noexcept;
void tell_what_was_lost(int status) noexcept;
[[noreturn]] void replace_or_exit(void (*replace)());
[[noreturn]] void flush_and_exit(int status);
void settle_not_waited_for(size_t i) noexcept;
void publish_the_words_so_far() noexcept;
size_t words_of_the_writes(std::string_view (&lost)[kMaxEndWriters + 1], FixedWords& own, bool on_its_way) noexcept;
void flush_if_it_drains(FILE* file) noexcept;

// What the end found, for its telling, in storage of its own: the thread it
// runs on may have no memory left (a writer's, that found none). Its
// owner's alone.
struct Found {
    // The first stop's words (empty: none), which the box tells, and what
    // it asked for; they stay where its caller has them, a frame that never
    // returns.
    std::string_view stopped;
    int status = 1;
    void (*replace)() = nullptr;
    end_writer_t writers[kMaxEndWriters] = {};
    size_t count = 0;
    std::optional<WriteReport> reports[kMaxEndWriters];
    // A report in the end's own words (a writer's call that threw), in
    // `own_words`; empty: the writer's.
    std::string_view own[kMaxEndWriters];
    FixedWords own_words;
    // The names the writers gave for the notice, and its words.
    FixedWords names, finishing;
    // The name each writer gave the first time it was asked, in
    // `names_asked`: what the end says of it after a crash, when a writer's
    // string may wait on the heap's lock the crashed thread holds.
    FixedWords names_asked;
    std::string_view name_asked[kMaxEndWriters];
    // The slow disk's notice while the writes are waited for, in
    // `notice_room`: it goes with them, unless a crash came meanwhile (its
    // state is on the heap).
    SlowWriteNotice* notice = nullptr;
    alignas(SlowWriteNotice) unsigned char notice_room[sizeof(SlowWriteNotice)];
    // A call into a writer, or the end's own notice, met a lack of memory:
    // the box says its words may be fewer than what it had to tell, in
    // `memory_lacked`.
    bool short_of_memory = false;
    FixedWords memory_lacked;
    // The end's box: also for the shell's, which may outlive the end's wait.
    FixedWords box;
    // The words the watch says at its bound, as they stand, and the end's
    // own parts of them.
    FixedWords watch_words, watch_parts;
    // The writes' bound: an end a signal asked for ends its box's wait
    // kEndBoxAfterASignal after it at the latest, however long the give-up
    // took.
    Clock::time_point writes_due = Clock::time_point::max();
};
Found found;

}  // namespace

void end(int status, const std::string& stopped, void (*replace)()) noexcept { run_the_end(status, stopped, replace); }

namespace {

void run_the_end(int status, std::string_view stopped, void (*replace)()) noexcept {
    if (status != 0) mark_run_failed();
    if (!claim()) come_after_the_claim(status, stopped, replace);
    found.stopped = stopped;
    found.status = status;
    found.replace = replace;
    end_state.asked_status.store(status);
    publish_the_words_so_far();
    write_what_is_held();
    tell_what_was_lost(status);
    replace_or_exit(replace);
}

}  // namespace

// 1. Claim.
namespace {

// The calling thread becomes the end's owner; false when another (or this
// one) is already. Its words of a lack of memory are made now, where
// memory can still be had: not after a crash, whose thread may hold the
// heap's lock.
bool claim() {
    pid_t nobody = 0;
    if (!end_state.owner.compare_exchange_strong(nobody, this_thread_id())) return false;
    // The one deadline, before anything here can be held: the words are due
    // a moment after the writes' bound (kEndToldAfterTheWrites), and the
    // process ends by the box's bound after it (docs/ending.md, The end's
    // bound).
    const Clock::time_point now = Clock::now();
    const Clock::duration box = end_box_after_a_signal();
    arm_end_watch(now + end_write_limit() + std::min<Clock::duration>(kEndToldAfterTheWrites, box),
                  now + end_write_limit() + box);
    note_came_to_the_end();
    if (!end_state.crashed.load()) note_lack_of_memory_words();
    return true;
}

// A thread that comes once the end is claimed, by another or by itself
// (docs/ending.md, What it does, 1). The owner's own thread coming again
// goes no further with the writes: a second pass would meet the same.
void come_after_the_claim(int status, std::string_view stopped, void (*replace)()) noexcept {
    if (!stopped.empty()) say_line(stopped);
    if (this_thread_owns_the_end()) {
        if (end_state.phase.load() < EndPhase::Telling) {
            // The writes not done yet are given up: their writers are not
            // waited for from inside one of them.
            if (found.notice != nullptr) found.notice->give_way();
            for (size_t i = 0; i < found.count; i++) {
                if (!found.reports[i]) settle_not_waited_for(i);
            }
            tell_what_was_lost(found.status);
            replace_or_exit(found.replace);
        }
        flush_and_exit(status);
    }
    note_came_to_the_end();
    if (stopped.empty()) answer(replace);
    wait_for_the_end();
}

}  // namespace

void answer(void (*replace)()) {
    if (replace != nullptr) end_state.handed_replace.store(replace);
    // Once the end tells, the process ends here, whatever the end's own
    // thread waits on (a box whose thread is stuck in X, or the box shown on
    // the end's thread itself).
    if (end_state.phase.load() >= EndPhase::Telling) replace_or_exit(replace);
    end_state.answered.store(true);
    wake_the_end();
    // The end may have begun to tell meanwhile, after it looked.
    if (end_state.phase.load() >= EndPhase::Telling) replace_or_exit(replace);
}

// 2. Write.
namespace {

// Answers are looked at this often while the writers are waited for.
constexpr auto kTick = std::chrono::milliseconds(100);

// Every call into a writer is guarded: one that throws holds no other up.
// What the writer `i` names as its files, added to `into`; a name it had no
// memory for is the end's own words of it.
std::string_view name_of(size_t i, FixedWords& into) noexcept {
    // A writer that names nothing (a test's own) is named by none.
    if (found.writers[i].writing == nullptr) return {};
    try {
        const std::string name = found.writers[i].writing();
        const size_t at = into.view().size();
        into += name;
        return into.view().substr(at);
    } catch (...) {
        found.short_of_memory = true;
        return kUnnamedFile;
    }
}

// The writer `i`'s name, added to the notice's names; after a crash, the one
// it gave before, where it was asked before.
std::string_view name_of(size_t i) noexcept {
    if (end_state.crashed.load() && !found.name_asked[i].empty()) return found.name_asked[i];
    const std::string_view name = name_of(i, found.names);
    if (found.name_asked[i].empty() && name != kUnnamedFile) {
        const size_t at = found.names_asked.view().size();
        found.names_asked += name;
        found.name_asked[i] = found.names_asked.view().substr(at);
    }
    return name;
}

bool writes_several(size_t i) noexcept {
    try {
        return found.writers[i].writes_several != nullptr && found.writers[i].writes_several();
    } catch (...) {
        found.short_of_memory = true;
        return false;
    }
}

// The writer `i`'s call threw: its write is a failure the end words itself,
// as one it could not learn the fate of where memory lacked, else as the
// stop it is.
void settle_thrown(size_t i, const std::exception_ptr& thrown) noexcept {
    found.reports[i] = WriteReport{Written::Failed, {}};
    const size_t at = found.own_words.view().size();
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        found.short_of_memory = true;
        unlearned_write_words(found.own_words, name_of(i));
    } catch (...) {
        nothing_handled_words(found.own_words, thrown);
    }
    found.own[i] = found.own_words.view().substr(at);
    // A separate part: the views stay where they are.
    found.own_words += '\0';
}

// The writer `i`, whose write the end's own thread, stopped again, no
// longer waits for.
void settle_not_waited_for(size_t i) noexcept {
    found.reports[i] = WriteReport{Written::Unfinished, {}};
    const size_t at = found.own_words.view().size();
    unfinished_write_words(found.own_words, name_of(i), "the program stopped again before it was done");
    found.own[i] = found.own_words.view().substr(at);
    found.own_words += '\0';
}

// Whether the writer `i`'s own thread crashed: nothing it was writing will
// be written.
bool writer_crashed(size_t i) noexcept {
    return found.writers[i].thread != nullptr && thread_crashed(found.writers[i].thread());
}

// The writer `i`, whose thread crashed while the end waited for its write.
void settle_crashed(size_t i) noexcept {
    found.reports[i] = WriteReport{Written::Failed, {}};
    const size_t at = found.own_words.view().size();
    crashed_write_words(found.own_words, name_of(i));
    found.own[i] = found.own_words.view().substr(at);
    found.own_words += '\0';
}

// The writer `i`'s answer by `until`: true once it is settled.
bool finish(size_t i, Clock::time_point until, Clock::time_point deadline) noexcept {
    try {
        WriteReport report = found.writers[i].finish(until);
        if (report.written == Written::Unfinished && Clock::now() < deadline) return false;
        found.reports[i] = std::move(report);
    } catch (...) {
        settle_thrown(i, std::current_exception());
    }
    return true;
}

// The slow disk's words: every file still on its way, and how long at most.
void say_finishing(Clock::duration left) noexcept {
    std::string_view names[kMaxEndWriters];
    size_t named = 0;
    bool several = false;
    found.names.clear();
    for (size_t i = 0; i < found.count; i++) {
        if (found.reports[i]) continue;
        names[named++] = name_of(i);
        several = several || writes_several(i);
    }
    found.finishing.clear();
    // A Restart's end, its own or one an answer handed over, starts the
    // program again once the files are written: the words say so.
    const bool restarts = found.replace != nullptr || end_state.handed_replace.load() != nullptr;
    finishing_words(found.finishing, std::span(names, named), several, left, restarts);
    if (found.notice != nullptr && !end_state.crashed.load()) {
        try {
            found.notice->say_now(std::string(found.finishing.view()));
            return;
        } catch (...) {
            found.short_of_memory = true;
        }
    }
    // No notice to say them, nor memory for its box: standard error alone.
    write_line(found.finishing.view());
}

// The end's words as the watch would say them now, for its bound: what
// stopped, what the writes lost so far, and every write still on its way
// as not finished in time.
void publish_the_words_so_far() noexcept {
    std::string_view lost[kMaxEndWriters + 1];
    found.watch_parts.clear();
    const size_t parts = words_of_the_writes(lost, found.watch_parts, true);
    found.watch_words.clear();
    end_words(found.watch_words, found.stopped, std::span(lost, parts));
    publish_end_watch_words(found.watch_words.view(), parts > 0);
}

// The writes still on their way at the bound (`given_up`, whose reports say
// so) are given up, and one whose file was in place already is waited for
// within the one bound of the removal's waits, which its look at the writes
// in place shares, never a whole bound of its own (docs/ending.md, What it
// does, 2).
void give_up(bool (&given_up)[kMaxEndWriters]) noexcept {
    safe_file::remove_temps_under_way();
    // Within the removal's bound, and well before the watch would say the
    // end's words in this thread's place.
    const Clock::time_point until =
        std::min(safe_file::end_waits_until(),
                 found.writes_due + std::min<Clock::duration>(kEndToldAfterTheWrites, end_box_after_a_signal()) / 2);
    const auto any = [&] { return std::find(given_up, given_up + found.count, true) != given_up + found.count; };
    // Asked once more after the removal, which may have waited for a write's
    // last step (its rename, its folder's flush) to come back done.
    for (bool in_place = true; any() && in_place;) {
        in_place = safe_file::writes_in_place_unreturned() > 0 && Clock::now() < until;
        const Clock::time_point tick = in_place ? std::min(Clock::now() + kTick, until) : Clock::now();
        // A write that fails now failed for the end's removal: it stays given
        // up, in the words of the bound.
        for (size_t i = 0; i < found.count; i++) {
            if (!given_up[i]) continue;
            try {
                WriteReport report = found.writers[i].finish(tick);
                if (report.written != Written::Done) continue;
                found.reports[i] = std::move(report);
                given_up[i] = false;
            } catch (...) {
                // Told as given up.
            }
        }
    }
}

// Every writer writes what it holds, within one bound (docs/ending.md, What
// it does, 2; after a crash, A crash: What is written after a crash).
// Nothing here throws: a call into a writer that does is settled
// (settle_thrown), and the end's own words are in storage of their own.
void write_what_is_held() noexcept {
    const Clock::time_point started = Clock::now();
    const Clock::time_point deadline = started + end_write_limit();
    // For a crash of this thread during the writes: the bound that then
    // ends the process (end_due_without_its_thread).
    end_state.writes_due_ms.store(monotonic_clock::now_ms() + end_write_limit().count());
    found.writes_due = deadline;
    end_state.phase.store(EndPhase::Writing);
    // What a write outside the end (the first start's copy) says from here
    // on is the end's to say.
    notices_give_way();
    look_for_answers();
    if (!end_state.crashed.load()) {
        found.count = end_writers(found.writers);
        // Before the first is asked: a write under way then is the end's.
        note_end_asks_writers(deadline);
        for (size_t i = 0; i < found.count; i++) {
            try {
                found.writers[i].begin();
            } catch (...) {
                settle_thrown(i, std::current_exception());
            }
        }
        // Each writer named now, while it is asked: the watch's words name
        // what a writer held at its bound may never name again.
        publish_the_words_so_far();
    }
    const Clock::time_point notice_due = started + end_write_notice();
    // Its box says the program ends once the files are written: it goes
    // with their last write.
    if (!end_state.crashed.load()) {
        try {
            found.notice = new (found.notice_room) SlowWriteNotice();
        } catch (...) {
            found.short_of_memory = true;
        }
    }
    // A write that waits for another program's file gives up in time to
    // say so within the bound.
    safe_file::wait_for_others_until(deadline - end_write_limit() / 10);
    // The writers still on their way at the bound.
    bool given_up[kMaxEndWriters] = {};
    bool finishing = false;
    for (;;) {
        // The first writer still on its way is waited for a moment, the
        // others only asked.
        Clock::time_point until = std::min(Clock::now() + kTick, finishing ? deadline : notice_due);
        until = std::min(until, deadline);
        bool on_their_way = false, settled_now = false;
        for (size_t i = 0; i < found.count; i++) {
            if (found.reports[i]) continue;
            bool settled = finish(i, until, deadline);
            until = Clock::now();
            if (!settled && writer_crashed(i)) {
                settle_crashed(i);
                settled = true;
            }
            if (!settled) on_their_way = true;
            settled_now = settled_now || settled;
            given_up[i] = settled && found.reports[i]->written == Written::Unfinished;
        }
        if (settled_now) publish_the_words_so_far();
        if (!on_their_way) break;
        // An answer once the notice is up says nothing more: the notice
        // says already that the program ends once its files are written.
        const bool asked = woken(0);
        if (!finishing && (asked || Clock::now() >= notice_due)) {
            say_finishing(deadline - started);
            finishing = true;
        }
    }
    give_up(given_up);
    publish_the_words_so_far();
    if (SlowWriteNotice* const notice = std::exchange(found.notice, nullptr); !end_state.crashed.load()) {
        if (notice != nullptr) notice->~SlowWriteNotice();
    }
    bool lost = false;
    for (size_t i = 0; i < found.count; i++) lost = lost || found.reports[i]->written != Written::Done;
    if (lost) mark_run_failed();
    end_state.writes_lost.store(lost);
}

}  // namespace

namespace {
// Zero: kEndBoxAfterASignal.
std::atomic<std::chrono::milliseconds::rep> box_after_a_signal_for_tests{0};
}  // namespace

std::chrono::milliseconds end_box_after_a_signal() {
    const auto bound = box_after_a_signal_for_tests.load();
    return bound > 0 ? std::chrono::milliseconds(bound) : kEndBoxAfterASignal;
}

void set_end_box_after_a_signal_for_tests(std::chrono::milliseconds bound) {
    box_after_a_signal_for_tests.store(bound.count());
}

// 3. Tell.
namespace {

void show_and_wait(const char* text);

// What the writes lost, each a part of `lost`, in the writer's words, or
// the end's own (in `own`) where it had none (its call threw, or it had no
// memory for them); a write still on its way, where `on_its_way` says so,
// as one not finished in time, as the watch tells it at its bound. How
// many parts.
size_t words_of_the_writes(std::string_view (&lost)[kMaxEndWriters + 1], FixedWords& own, bool on_its_way) noexcept {
    size_t parts = 0;
    const auto own_part = [&](auto&& words) {
        const size_t at = own.view().size();
        words();
        lost[parts++] = own.view().substr(at);
        // A separate part: the views stay where they are.
        own += '\0';
    };
    for (size_t i = 0; i < found.count; i++) {
        const std::optional<WriteReport>& report = found.reports[i];
        if (!report) {
            if (!on_its_way) continue;
            const std::string_view name = found.name_asked[i].empty() ? name_of(i) : found.name_asked[i];
            if (!name.empty()) own_part([&] { unfinished_write_words(own, name); });
            continue;
        }
        if (report->written == Written::Done) continue;
        if (!found.own[i].empty()) {
            lost[parts++] = found.own[i];
            continue;
        }
        if (!report->text.empty()) {
            lost[parts++] = report->text;
            continue;
        }
        // A writer that had no memory for its words.
        found.short_of_memory = true;
        own_part([&] {
            if (report->written == Written::Unfinished) {
                unfinished_write_words(own, name_of(i));
            } else {
                unlearned_write_words(own, name_of(i));
            }
        });
    }
    return parts;
}

// The end's box: the first stop's words, then what each write lost, and
// where memory lacked on the way, that the words may be fewer than what
// there was to tell.
void put_together_the_box() noexcept {
    std::string_view lost[kMaxEndWriters + 1];
    size_t parts = words_of_the_writes(lost, found.own_words, false);
    if (found.short_of_memory) {
        found.memory_lacked.clear();
        lack_of_memory_met_words(found.memory_lacked);
        lost[parts++] = found.memory_lacked.view();
    }
    found.box.clear();
    end_words(found.box, found.stopped, std::span(lost, parts));
}

// What stopped and what the writes lost, said once (docs/ending.md, What it
// does, 3). No box is shown where an answer came during the writes, after a
// crash (the crash's box is up, from a process of its own), nor once the
// display is lost.
void tell_what_was_lost(int status) noexcept {
    // What a crash says on standard error comes before the end's words.
    wait_for_the_crash_words();
    // The watch told in this thread's place, held past its bound: it ends
    // the process.
    if (!claim_the_telling()) wait_for_the_end();
    mark_the_last_words();
    put_together_the_box();
    if (!found.box.empty()) {
        // What standard output holds was said before: it goes out first. Not
        // after a crash, whose thread may hold its lock for good.
        if (!end_state.crashed.load()) flush_if_it_drains(stdout);
        write_line(found.box.view());
    }
    end_state.asked_status.store(status);
    end_state.phase.store(EndPhase::Telling);
    if (found.box.empty() || end_state.answered.load() || end_state.crashed.load() || end_state.display_lost.load()) {
        return;
    }
    close_trouble_boxes();
    show_and_wait(found.box.c_str());
}

// The end's box, and the wait for its answer (docs/ending.md, What it does,
// 3). `text` stays for the box, which may outlive this call's wait. A box
// that cannot be shown (no memory for it) is on standard error already.
void show_and_wait(const char* text) {
    const callbacks_t& callbacks = shell_callbacks();
    if (callbacks.show_box == nullptr && callbacks.message_box == nullptr) return;
    // An end a signal asked for (a kill, a logout, a shutdown, a service's
    // stop) may have no one to answer its box, nor a display that draws it:
    // the box stays a short while, and the end goes on without its answer.
    // Any other box waits for the user, as long as they read it.
    const bool by_a_signal = end_state.asked_by_a_signal.load();
    try {
        if (callbacks.show_box == nullptr) {
            // A runtime without a shell's boxes (tools, tests): shown here,
            // waited for here.
            if (!by_a_signal) hold_end_watch_for_the_box();
            callbacks.message_box(text);
            return;
        }
        callbacks.show_box(text, wake_the_end);
    } catch (const std::exception& error) {
        say_box_not_shown(error);
        return;
    }
    if (!by_a_signal) hold_end_watch_for_the_box();
    const Clock::time_point given_up = std::min(Clock::now(), found.writes_due) + end_box_after_a_signal();
    while (!end_state.answered.load()) {
        int wait_ms = -1;
        if (by_a_signal) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(given_up - Clock::now()).count();
            if (left <= 0) return;
            wait_ms = static_cast<int>(left);
        }
        if (woken(wait_ms)) return;
    }
}

}  // namespace

// 4. Replace or exit.
namespace {

// Once the end told: the replacement (Restart's, the owner's own or one an
// answer handed over), or the exit with the run's status (docs/ending.md,
// What it does, 4).
void replace_or_exit(void (*replace)()) {
    EndPhase telling = EndPhase::Telling;
    if (!end_state.phase.compare_exchange_strong(telling, EndPhase::Concluding)) wait_for_the_end();
    if (replace == nullptr) replace = end_state.handed_replace.load();
    if (replace != nullptr && !end_state.writes_lost.load() && !end_state.crashed.load()) {
        if (shell_callbacks().before_replacing != nullptr) shell_callbacks().before_replacing();
        flush_if_it_drains(stdout);
        flush_if_it_drains(stderr);
        give_back_standard_error();
        replace();
        // The replacement could not start.
        flush_and_exit(1);
    }
    flush_and_exit(end_state.asked_status.load());
}

// The end's own exit: a crash is told first, within its bounds, and what
// stdio holds goes out, as the process's last step skips it; not after the
// end's words, which are the last, nor after a crash, whose thread may hold
// stdio's lock for good.
void flush_and_exit(int status) {
    wait_for_the_crash_to_be_told();
    end_watch_within(kLastStepBound, exit_status(status));
    if (!end_state.crashed.load() && found.box.empty()) {
        flush_if_it_drains(stdout);
        flush_if_it_drains(stderr);
    }
    remove_temps_and_exit(exit_status(status));
}

// What `file` holds goes out where it can without a wait: not where another
// thread holds its lock (a line held in a write to a pipe nobody reads, a
// terminal stopped with ^S), nor where its descriptor takes nothing now.
// The end's watch bounds a write that takes longer still.
void flush_if_it_drains(FILE* file) noexcept {
    if (ftrylockfile(file) != 0) return;
    pollfd out{fileno(file), POLLOUT, 0};
    if (__fpending(file) > 0 && ::poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0) {
        fflush_unlocked(file);
    }
    funlockfile(file);
}

}  // namespace

void remove_temps_and_exit(int status) noexcept {
    // Whatever the removal meets, the process ends within its bound.
    end_watch_within(kLastStepBound, status);
    // In the executable's static TLS, read without a call.
    static thread_local bool removing = false;
    if (!removing) {
        removing = true;
        safe_file::remove_temps_under_way();
    }
    let_go_of_the_connections();
    _exit(status);
}

void let_go_of_the_connections() noexcept {
    // The loss a thread then meets on the display's connection is the
    // process's own last step, no loss to tell.
    mark_display_lost();
    shut_down_noted_connections();
}

void tell_for_a_held_end() {
    show_and_wait(end_watch_words());
    remove_temps_and_exit(end_watch_status());
}

void wait_for_the_end() {
    for (;;) pause();
}

void park_at_the_end() {
    note_came_to_the_end();
    wait_for_the_end();
}

// Ends that say what stopped.

// Their words are had with no allocation: the thread that stops may have
// no memory left.
void stop(const char* what) { run_the_end(1, what, nullptr); }

void quick_exit(const char* filename, int line, const char* func, int exit_status) {
    FixedWords words;
    stopped_in_words(words, filename, line, func);
    run_the_end(exit_status, words.view(), nullptr);
}

void stop_on_uncaught_exceptions() {
    std::set_terminate([] {
        FixedWords words;
        nothing_handled_words(words, std::current_exception());
        run_the_end(1, words.view(), nullptr);
    });
}

}  // namespace didurarizod::error_handling
