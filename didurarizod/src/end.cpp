// The one end of the process, whatever ends it (Quit, the window, a signal,
// the display's loss, a stop of the game's code or of the program, Restart),
// read top-down: end(), then its steps in the order they run.
//
//   1. claim     The first thread here owns the end. One that comes after
//                is its answer (or a stop that is no answer), and is parked;
//                the owner's own thread coming again ends the process.
//   2. write     Every writer writes what it holds, within one bound; a
//                slow disk is said meanwhile (the notice). A write still
//                on its way at the bound is given up: it makes no file.
//   3. tell      What stopped and what the writes lost, once, on standard
//                error and in one box, waited for until it is answered
//                (after a signal, a short while at most).
//   4. conclude  The replacement (Restart) or the exit, with the status.
//
// Beside it, each a part of its own: the end's state (end_state.h), the
// signals that end the program (end_signals.cpp), the writers' registry
// (end_writers.cpp) and the end's words (end_words.cpp).
//
// The end reaches the shell's boxes through the callbacks (boxes.h), and the
// shell keeps these rules of the end where the boxes are:
//   - a box's thread parks (wait_for_the_end) once the end concludes, and
//     no box opens then (shell/message_box.cpp, concluding);
//   - a box waits for the game window at most 5 s once the end is under
//     way, and not at all once its maker came to the end
//     (shell/message_box.cpp, game_window_for_box);
//   - a box's fork exits at once when the end concludes
//     (shell/message_box.cpp, box_process_start);
//   - SDL's events are read on the signal thread (callbacks_t::answered)
//     only once the main thread came to the end or crashed
//     (shell/program.cpp, end_box_answered), and the end's own thread
//     sends the main thread no wake through the display
//     (shell/event_wait.cpp, wake);
//   - the slow disk's box is taken down by the shell's close_box once its
//     files are written (shell/program.cpp, close_boxes);
//   - a crash marks the run crashed and shows its own box; a later crash
//     parks, the first ends the process with status 1 once its box is
//     closed, and a fault on the lost display asks for the end as a signal
//     does (shell/crash_handler.cpp, crash_handler).
#include "end.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boxes.h"
#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "end_signals.h"
#include "end_state.h"
#include "end_words.h"
#include "end_writers.h"
#include "safe_file/safe_file.h"

namespace didurarizod::error_handling {
namespace {

using Clock = std::chrono::steady_clock;

bool claim();
void say_unless_told(const std::string& text);
[[noreturn]] void come_after(int status, const std::string& told, void (*replace)());
std::vector<std::string> write();
void tell(int status, const std::string& text);
[[noreturn]] void conclude(void (*replace)());
[[noreturn]] void exit_with(int status);

}  // namespace

void end(int status, const std::string& told, void (*replace)()) noexcept {
    if (status != 0) mark_run_failed();
    if (!claim()) come_after(status, told, replace);
    std::vector<std::string> lost;
    try {
        lost = write();
    } catch (...) {
        // The end's own writing stopped: told as any stop, which ends here.
        stop(nothing_handled(std::current_exception()).c_str());
    }
    tell(status, end_text(told, lost));
    conclude(replace);
}

// 1. Claim.
namespace {

// The end's telling and a later stop's words, one after the other: once the
// end has said that the program ends, nothing more is said.
struct Said {
    std::mutex mutex;
    bool told = false;
};
Said& said() {
    // Never destroyed: a thread parked in the end may come here as the
    // process ends.
    static auto* said = new Said;
    return *said;
}

// A later stop's words, on standard error, unless the end told already.
void say_unless_told(const std::string& text) {
    std::lock_guard lock(said().mutex);
    if (!said().told) say(text);
}

// The calling thread becomes the end's owner; false when another (or this
// one) is already.
bool claim() {
    pid_t nobody = 0;
    if (!end_state.owner.compare_exchange_strong(nobody, this_thread_id())) return false;
    note_came_to_the_end();
    return true;
}

// A thread that comes once the end is claimed, by another or by itself. The
// owner's own thread coming again (a stop in its writing, the display lost
// under its box) ends the process there: what was written is on disk, and
// a second pass would meet the same. Another is parked for good; the close,
// Quit, signal or display's loss it came for is the end's answer, from the
// moment the end began. Another stop is no answer: its text goes to
// standard error, before the end tells (nothing follows its "The program
// ends.").
void come_after(int status, const std::string& told, void (*replace)()) {
    if (!told.empty()) say_unless_told(told);
    if (this_thread_owns_the_end()) exit_with(status);
    note_came_to_the_end();
    if (told.empty()) answer(replace);
    wait_for_the_end();
}

}  // namespace

void answer(void (*replace)()) {
    if (replace != nullptr) end_state.handed_replace.store(replace);
    // Once the end tells, the process ends here, whatever the end's own
    // thread waits on (a box whose thread is stuck in X, or the box shown on
    // the end's thread itself).
    if (end_state.phase.load() >= EndPhase::Telling) conclude(replace);
    end_state.answered.store(true);
    wake_the_end();
    // The end may have begun to tell meanwhile, after it looked.
    if (end_state.phase.load() >= EndPhase::Telling) conclude(replace);
}

// 2. Write.
namespace {

// Answers are looked at this often while the writers are waited for.
constexpr auto kTick = std::chrono::milliseconds(100);

// The writes still on their way at the bound (`given_up`, whose reports say
// so) are given up: each fails as a write after the end's removal does,
// what it made removed, before the end tells, so that a file said not
// written in time is not written later. One that had put its file in
// place before (the flush of its folder is what is left) is done: its
// writer is waited for to say so, until `until`.
void give_up(const std::vector<end_writer_t>& writers, std::vector<size_t> given_up,
             std::vector<std::optional<WriteReport>>& reports, Clock::time_point until) {
    safe_file::remove_temps_under_way();
    while (!given_up.empty() && safe_file::writes_in_place_unreturned() > 0 && Clock::now() < until) {
        const Clock::time_point tick = std::min(Clock::now() + kTick, until);
        // A write that fails now failed for the end's removal: it stays given
        // up, in the words of the bound.
        std::erase_if(given_up, [&](size_t i) {
            WriteReport report = writers[i].finish(tick);
            if (report.written != Written::Done) return false;
            reports[i] = std::move(report);
            return true;
        });
    }
}

// Every writer writes what it holds, all at once, within one bound; what
// they could not keep, for the user, makes the run a failed one. A slow
// disk is said (the notice) after the notice's delay, or at once when an
// answer comes first, and once however many answers come. After a crash no
// write is begun, as what the crashed game holds may be what the crash
// damaged, and what fails is told by its writer; a crash once the writers
// are asked leaves them to finish.
std::vector<std::string> write() {
    end_state.phase.store(EndPhase::Writing);
    // What a write outside the end (the first start's copy) says from here
    // on is the end's to say.
    notices_give_way();
    look_for_answers();
    std::vector<end_writer_t> writers;
    if (!end_state.crashed.load()) {
        writers = end_writers();
        // Before the first is asked: a write under way then is the end's.
        note_end_asks_writers();
        for (const end_writer_t& writer : writers) writer.begin();
    }
    const Clock::time_point started = Clock::now();
    const Clock::time_point deadline = started + end_write_limit();
    // Its box says the program ends once the files are written: it goes
    // with their last write.
    SlowWriteNotice notice;
    // A write that waits for another program's file gives up in time to
    // say so within the bound.
    safe_file::wait_for_others_until(deadline - end_write_limit() / 10);
    std::vector<std::optional<WriteReport>> reports(writers.size());
    // The writers still on their way at the bound.
    std::vector<size_t> given_up;
    std::string finishing;
    for (;;) {
        // The first writer still on its way is waited for a moment, the
        // others only asked.
        Clock::time_point until = std::min(Clock::now() + kTick, finishing.empty() ? notice.due() : deadline);
        until = std::min(until, deadline);
        std::vector<std::string> on_their_way;
        bool several = false;
        for (size_t i = 0; i < writers.size(); i++) {
            if (reports[i]) continue;
            WriteReport report = writers[i].finish(until);
            until = Clock::now();
            if (report.written != Written::Unfinished || until >= deadline) {
                if (report.written == Written::Unfinished) given_up.push_back(i);
                reports[i] = std::move(report);
            } else {
                on_their_way.push_back(writers[i].writing());
                several = several || (writers[i].writes_several != nullptr && writers[i].writes_several());
            }
        }
        if (on_their_way.empty()) break;
        // An answer once the notice is up says nothing more: the notice
        // says already that the program ends once its files are written.
        const bool asked = woken(0);
        if (finishing.empty() && (asked || Clock::now() >= notice.due())) {
            finishing = finishing_text(on_their_way, several, deadline - started);
            notice.say_now(finishing);
        }
    }
    if (!given_up.empty()) give_up(writers, given_up, reports, deadline + end_write_limit());
    std::vector<std::string> lost;
    for (const std::optional<WriteReport>& report : reports) {
        if (report->written != Written::Done) lost.push_back(report->text);
    }
    if (!lost.empty()) mark_run_failed();
    end_state.writes_lost.store(!lost.empty());
    return lost;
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

void show_and_wait(const std::string& text);

// What stopped and what the writes lost (`text`, empty: nothing), said once
// on standard error and in one box that says the program ends. A close or a
// signal during the writes answered the box already; after a crash the
// crash's box is up, from a process of its own, and none is shown from the
// crashed one; nor once the display is lost.
void tell(int status, const std::string& text) {
    {
        std::lock_guard lock(said().mutex);
        said().told = true;
        if (!text.empty()) say(text);
    }
    end_state.asked_status.store(status);
    end_state.phase.store(EndPhase::Telling);
    if (text.empty() || end_state.answered.load() || end_state.crashed.load() || end_state.display_lost.load()) {
        return;
    }
    show_and_wait(text);
}

// The end's box, and the wait for its answer: its closing, another end
// (which ends the process on its own thread), a signal (which ends it in
// its handler) or the shell's look on the signal thread. Never on X, and
// never on the box's thread, which may be stuck there.
void show_and_wait(const std::string& text) {
    const callbacks_t& callbacks = shell_callbacks();
    if (callbacks.show_box == nullptr && callbacks.message_box == nullptr) return;
    // Kept for the box, which may outlive this call's wait.
    static std::string shown;
    shown = text;
    if (callbacks.show_box == nullptr) {
        // A runtime without a shell's boxes (tools, tests): shown here,
        // waited for here.
        callbacks.message_box(shown.c_str());
        return;
    }
    callbacks.show_box(shown.c_str(), wake_the_end);
    // An end a signal asked for (a kill, a logout, a shutdown, a service's
    // stop) may have no one to answer its box, nor a display that draws it:
    // the box stays a short while, and the end goes on without its answer.
    const bool by_a_signal = end_state.asked_by_a_signal.load();
    const Clock::time_point given_up = Clock::now() + end_box_after_a_signal();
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

// 4. Conclude.
namespace {

// Once the end told: the replacement (Restart's, the owner's own or one an
// answer handed over) when nothing was lost and nothing crashed, once the
// shell has closed what it shows from processes of its own; else the exit
// with the run's status. The first thread here does it, another is parked.
void conclude(void (*replace)()) {
    EndPhase telling = EndPhase::Telling;
    if (!end_state.phase.compare_exchange_strong(telling, EndPhase::Concluding)) wait_for_the_end();
    if (replace == nullptr) replace = end_state.handed_replace.load();
    if (replace != nullptr && !end_state.writes_lost.load() && !end_state.crashed.load()) {
        if (shell_callbacks().before_replacing != nullptr) shell_callbacks().before_replacing();
        std::fflush(stdout);
        std::fflush(stderr);
        replace();
        // The replacement could not start.
        exit_with(1);
    }
    exit_with(end_state.asked_status.load());
}

// _exit skips the static destructors, which would run under the runtime's
// threads: what stdio holds goes out first. A write still under way (the
// end gave up on it) leaves nothing under a temporary name. A crash is told
// first, within its bounds.
void exit_with(int status) {
    wait_for_the_crash_to_be_told();
    safe_file::remove_temps_under_way();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(exit_status(status));
}

}  // namespace

void wait_for_the_end() {
    for (;;) pause();
}

void park_at_the_end() {
    note_came_to_the_end();
    wait_for_the_end();
}

// Ends that say what stopped.

void stop(const char* what) { end(1, what); }

void quick_exit(const char* filename, int line, const char* func, int exit_status) {
    end(exit_status, stopped_in_text(filename, line, func));
}

void stop_on_uncaught_exceptions() {
    std::set_terminate([] { stop(nothing_handled(std::current_exception()).c_str()); });
}

}  // namespace didurarizod::error_handling
