// Error reporting of the OS layer: messages for the user, and the one end of
// the process, whatever ends it (a stop of the game's code, Quit, the window,
// a signal, the display's loss). The end reads top-down in
// didurarizod/src/end.cpp; docs/ending.md tells it whole.
#pragma once

#include <chrono>
#include <csignal>
#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace didurarizod::error_handling {

struct callbacks_t {
    // Shows the text in a box and returns once the user has closed it.
    using message_box_t = void(const char* msg);
    message_box_t* message_box;
    // Shows the text in a box and returns at once (where no thread can be
    // had for it, once the box has closed); `closed` (when not null) is
    // called, on any thread, once the box has gone. Null: `message_box`
    // stands in for it, and the end waits for that box alone (the slow
    // disk's box, which the end does not wait for, is then said on standard
    // error only).
    using show_box_t = void(const char* msg, void (*closed)());
    show_box_t* show_box = nullptr;
    // Asked again and again while the end is under way, until the display
    // is lost, on the signal thread (end_on_signals), never on the ending
    // thread, so that a look stuck in X holds nothing up: true for a close of
    // the window or the display's loss, which answers the end as another end
    // would. Null, or without the signal thread: only the box's closing,
    // another end and a signal answer.
    using answered_t = bool();
    answered_t* answered = nullptr;
    // Called by the end before it replaces the program (Restart's exec):
    // ends what the shell shows from processes of its own (the boxes'), so
    // that the new program inherits none of them. Null: nothing to end.
    using before_replacing_t = void();
    before_replacing_t* before_replacing = nullptr;
    // Takes down the boxes show_box shows `msg` in that are still up, or
    // not yet up: what they tell is over (the slow disk's, once its files
    // are written). Null: such a box stays until it is closed.
    using close_box_t = void(const char* msg);
    close_box_t* close_box = nullptr;
};

void set_callbacks(const callbacks_t& callbacks);

// Prints the text to standard error, then shows it through the shell's
// dialog when one is installed, and waits for it.
void message_box(const char* msg);
// The same without waiting for the user: for a thread whose work goes on
// while the box is up (the saving thread's writes).
void notify(const char* msg);

// A run that failed (the player's progress could not be kept, a start-up
// step that ends the program) ends with status 1 however it ends: through a
// box the user closed, the window, Quit or the main loop's return.
void mark_run_failed();
// The status to end with: 1 once the run failed and `status` says success,
// else `status`.
int exit_status(int status);
// A crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE), from the crash handler: safe in
// a signal handler; true for the first. From then on the run is a failed
// one, whatever ends the process (the end on another thread, a signal, a
// close after the crash's box), and the end asks no writer to begin a
// write: what the crashed game holds may be what the crash damaged. A write
// the end had begun before may finish.
bool mark_crashed();
// The display is lost (the shell's answer to its loss, on any thread, also
// in a signal handler): true for the first caller, which says so. From then
// on the end shows no box and waits for none, and an answer during its
// writes no longer says the slow disk's words again: the loss said that the
// program ends.
bool mark_display_lost();

// What a thread that writes the user's files did with what it held when the
// end asked for it.
enum class Written { Done, Failed, Unfinished };
struct WriteReport {
    Written written = Written::Done;
    // Failed or Unfinished: which file and what became of it, for the user.
    std::string text;
};
// Such a thread as the end sees it (the saves', the mods' configuration).
struct end_writer_t {
    // Asks for what the thread holds to be written now; returns at once.
    void (*begin)();
    // Waits for that write until `deadline`. On the writer's own thread (the
    // end met there) it writes there and then.
    WriteReport (*finish)(std::chrono::steady_clock::time_point deadline);
    // The file under way, for the line said when the wait grows long.
    std::string (*writing)();
    // Whether `writing` names more than one file ("mods.json and the mods'
    // configurations"): the line then says "them".
    bool writes_several = false;
};

// What a write of one of the user's files that failed says, for all their
// writers alike (the saves, the mods' files, the settings): `file` names it
// ("the save file <path>"), `reason` says why. During the run (`last`
// false) it is a notice, after which the game goes on: `kept` says what is
// not kept until a write reaches the file. The run's last write says what
// is `lost`: nothing for a file the run wrote by itself (`lost` empty).
std::string write_failure_text(const std::string& file, const std::string& reason, bool last, std::string_view kept,
                               std::string_view lost);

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

// What a write the user waits for outside the end (the first start's copy
// of the ROM) says on a slow disk, in the end's words for its writers:
// `file` names it as write_failure_text's does. Said after kEndWriteNotice,
// on standard error and in a box that goes once the write is done.
std::string slow_write_text(const std::string& file);

// The end's box: what stopped (`told`, when not empty) and what the writes
// lost, and that the program ends, the one place that says it (also for a
// start-up's failure that ends the program before the game); empty when
// there is nothing to tell.
std::string end_text(const std::string& told, const std::vector<std::string>& lost);

// What an exception says, for the user: its what(), the system's words for
// a failed allocation, "an error of unknown kind" for one of no known type.
std::string exception_text(const std::exception_ptr& error);

// Added once per writer, any number of them: one added again (the same
// `begin`) replaces it.
void add_end_writer(const end_writer_t& writer);
// Whether a write of the user's files that fails now is the end's to tell,
// and to decide the status by, rather than its writer's, in a notice: from
// the moment the end asks its writers for what they hold (a write under way
// then is the end's too). After a crash the end asks none, so each failure
// is its writer's to tell. The one rule of every writer.
bool end_tells_write_failures();

// How long the end waits for the writers, together: a slow disk (a USB
// stick, a network folder) gets there, one that never answers does not.
inline constexpr std::chrono::seconds kEndWriteLimit{30};
// After this the end says, on standard error and in a box it does not wait
// for, which files it is finishing and that the program ends once they are
// written or after kEndWriteLimit.
inline constexpr std::chrono::seconds kEndWriteNotice{1};
// For tests: another bound for the writers (zero: kEndWriteLimit), and
// another delay of the notice (zero: kEndWriteNotice).
void set_end_write_limit_for_tests(std::chrono::milliseconds limit);
void set_end_write_notice_for_tests(std::chrono::milliseconds notice);
// How long the end's box stays up, unanswered, when a signal of kEndSignals
// asked for the end (a kill, a logout, a shutdown, a service manager's
// stop): long enough to be read, well within a service manager's wait
// after the writes' bound (systemd's 90 s). The status says what was lost.
inline constexpr std::chrono::seconds kEndBoxAfterASignal{15};
// For tests: another such bound (zero: kEndBoxAfterASignal).
void set_end_box_after_a_signal_for_tests(std::chrono::milliseconds bound);
// After how long a slow disk's words are said, by the end for its writers
// and for a write the user waits for before the game: kEndWriteNotice, or
// what a test set.
std::chrono::milliseconds end_write_notice();

// The signals that end the program through end(0), what the game saved
// written first: SIGXCPU is a soft limit of CPU time reached, whose hard
// limit's SIGKILL comes later. SIGQUIT is not among them: it ends at once,
// with a core.
inline constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGXCPU};
// Once, at the program's start, before anything that saves: installs the
// handler of kEndSignals and starts the signal thread that turns them into
// end(0) (a thread that cannot be made stops the program there). Once the
// end is under way the handler answers it itself, with no thread: during
// the writes as another end does, and once they are done by ending the
// process there and then, whatever holds the display's connection. SIGXFSZ
// is ignored: a write past a file-size limit fails (EFBIG) and is told as
// any write that failed, rather than ending the process at once with the
// save on its way. Keep SDL from installing handlers of its own
// (SDL_HINT_NO_SIGNAL_HANDLERS).
void end_on_signals();
// For a signal handler that must end the program (a fault that is the
// display's loss), where the end cannot run: it locks, allocates, may exec.
// Asks for end(1) as a signal of kEndSignals asks for end(0) (the signal
// thread runs it; during the writes it answers it; once the end tells, the
// process ends there), and parks the calling thread for good, as it may
// hold what the end needs. On the end's own thread, or without the signal
// thread, the process ends there with status 1. Safe in a signal handler.
[[noreturn]] void end_from_a_signal_handler();

// The one end of the process, whatever ends it (Quit, the window, a signal,
// the display's loss, a stop of the game's code, Restart). The first thread
// to come here claims it: it asks every writer to write what it holds and
// waits for all of them within one bound, saying so when that takes long.
// A write that failed or did not finish is told (which file, what may be
// lost) and makes the run a failed one. `told` (what stopped, when not
// empty) and what the writes lost are said once on standard error and in
// one box that says the program ends; that box is answered by OK, a window
// close, Quit, a signal of kEndSignals or the display's loss. Then `replace`
// (when not null, nothing was lost and nothing crashed) replaces the
// program (an exec, which returns only when it failed), once the shell's
// before_replacing has run; else the process ends with exit_status(status).
//
// A close, Quit, a signal or the display's loss that comes after the first
// end, at any moment of it, is its answer: during the writes it brings the
// slow disk's box up at once (or says its words again), and the end's box
// that follows is not waited for; once the writes are done the process ends
// on the thread that came (a Restart's `replace` is then the end's). Such a
// thread, and one whose stop comes after the first (its `told` goes to
// standard error), is parked for good. The end's own thread coming here
// again (a stop in its writing, the display lost under its box) ends the
// process there and then; so does an exception in its writing (it is a
// stop, through stop_on_uncaught_exceptions).
[[noreturn]] void end(int status, const std::string& told = {}, void (*replace)() = nullptr) noexcept;

// Where the end is, for the shell, which shows the boxes and takes the
// window's events around it.
enum class EndPhase {
    // No end yet: the game runs.
    Running,
    // The end's owner has asked the writers and waits for them.
    Writing,
    // The writes are done: what stopped and what they lost is told, and the
    // end's box waited for.
    Telling,
    // The process is being replaced (Restart's exec) or ended: nothing more
    // is shown.
    Concluding,
};
EndPhase end_phase();
// Whether the calling thread owns the end: it came to end() first.
bool this_thread_owns_the_end();
// Whether `thread` came to end(), as its owner or after it (parked there).
bool came_to_the_end(std::thread::id thread);
// For a thread with nothing left to do once the end concludes (a box's,
// whose process was ended for Restart's exec): parked for good, while the
// end replaces or ends the process.
[[noreturn]] void wait_for_the_end();

// A stop of the game's code, or of the program, that nothing mends: the run
// is marked failed, and end(1) says `what` (what stopped and where) once
// on standard error and in its box, after what the game saved is written.
[[noreturn]] void stop(const char* what);
// A stop named by where the code was: file, line and function.
[[noreturn]] void quick_exit(const char* filename, int line, const char* func, int exit_status = 1);

// From here on an exception that nothing catches (on any thread) ends the
// program as a stop does, saying what it was, rather than aborting.
void stop_on_uncaught_exceptions();

// The address-space limit in force, in the words of the messages that name
// it ("the address-space limit in force (RLIMIT_AS) is 4.5 GiB"); empty
// when there is none.
std::string address_space_limit_text();
// The limit of threads in force, in the same words, when it leaves no room
// for the threads a run holds: the user's ("the limit of threads in force
// (RLIMIT_NPROC) is 14"), beside the user's other processes (it counts them
// all), which does not hold root; else a control group's, beside the
// group's other tasks ("the limit of threads and processes in force
// (pids.max of the control group /system.slice/a.service) is 16": cgroup v2,
// or v1's pids controller, at any level of the process's group, as systemd's
// TasksMax or a container's pids limit sets it). Empty when there is room
// or no limit.
std::string thread_limit_text();
// Why a thread that `error` (std::thread's) says could not be made was
// refused, when a limit in force says it: the limit of threads that leaves
// no room (EAGAIN), else the address-space limit, too little for `whose`
// stack ("its", "a thread's"; EAGAIN, ENOMEM); else, for EAGAIN, "a limit
// of threads or processes may be in force"; empty otherwise.
std::string thread_refusal_limit(const std::exception& error, std::string_view whose);
// Whether a thread was refused in this run with EAGAIN where no limit that
// the program can read said why (thread_refusal_limit's last words).
bool thread_refused_unexplained();

// Starts a thread the program needs; one that cannot be made (no memory
// for its stack, the limit of threads reached) stops the program with a
// box that says which, and names the limit that left no room for it (of
// threads, or of the address space for its stack); never an exception
// nothing catches.
[[noreturn]] void cannot_start_thread(const char* what, const std::exception& error);
template <class F, class... Args>
std::thread start_thread(const char* what, F&& body, Args&&... args) {
    try {
        return std::thread(std::forward<F>(body), std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        cannot_start_thread(what, error);
    }
}

}  // namespace didurarizod::error_handling
