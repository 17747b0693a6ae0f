// The one start of the program's threads, each by the name the program's
// words give it ("renderer's presentation", "ROM read-ahead"), and the
// limits in force that may refuse one, in the words of the messages that
// name them. What a refusal then does is the starting part's: the OS layer
// stops the program for a thread it needs (didurarizod/thread_start.h), and
// hands the same rule to the renderer and the file dialogs (Refusals).
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace thread_start {

// The address-space limit in force, in the words of the messages that name
// it ("the address-space limit in force (RLIMIT_AS) is 4.5 GiB"); empty
// when there is none.
std::string address_space_limit_text();
// The file-size limit in force, in the same words ("the file-size limit in
// force (RLIMIT_FSIZE) is 5.8 MiB"); empty when there is none.
std::string file_size_limit_text();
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
// A lack of memory (an allocation that failed) in the words of the limit in
// force that most likely caused it: the system's words, then the
// address-space limit when there is one ("Cannot allocate memory: the
// address-space limit in force (RLIMIT_AS) is 4.5 GiB"). It allocates: a
// caller that met a lack of memory catches what this throws.
std::string lack_of_memory_text();
// Whether a thread was refused in this run with EAGAIN where no limit that
// the program can read said why (thread_refusal_limit's last words).
bool thread_refused_unexplained();

// The words of a thread's start that `error` refused: "The program could
// not start its <what> thread", then the limit that left no room for it
// (thread_refusal_limit's, or the address space's for its record, a lack
// of memory) and the system's words, with no full stop.
std::string refusal_text(const char* what, const std::exception& error);

// For tests: called with the thread's name before each start, on the
// thread that starts it (a limit of threads set there refuses the start).
using StartWatch = void (*)(const char* what);
void set_start_watch_for_tests(StartWatch watch);
void watch_start(const char* what);

// Starts `body(args...)` on a thread of its own, which the program's words
// call `what`. One the system refuses (no memory for its stack or its
// record, the limit of threads reached) calls `refused(error)` where it was
// caught, which may throw it on (`throw;`), and the thread returned is then
// an empty one.
template <class Refused, class F, class... Args>
std::thread start_or(const char* what, Refused&& refused, F&& body, Args&&... args) {
    watch_start(what);
    try {
        return std::thread(std::forward<F>(body), std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        refused(error);
        return {};
    }
}

// What a part does with a thread of its that could not be made.
struct Refusals {
    // A thread it needs: the program stops, saying `what` could not be
    // started and why; it does not return. Null: the error is thrown on.
    void (*needed)(const char* what, const std::exception& error) = nullptr;
    // A thread it can do without: said, with how the part goes on
    // (`instead`), while the program runs. Null: gone on without, unsaid.
    void (*going_on)(const char* what, const char* instead, const std::exception& error) = nullptr;
};

// Starts a thread the part needs: one refused is `refusals.needed`'s, and
// never returns.
template <class F, class... Args>
std::thread start(const char* what, const Refusals& refusals, F&& body, Args&&... args) {
    return start_or(
        what,
        [&](const std::exception& error) {
            if (refusals.needed != nullptr) refusals.needed(what, error);
            throw;
        },
        std::forward<F>(body), std::forward<Args>(args)...);
}

// Starts a thread the part can do without (a head start of work that is
// done anyway, `instead`: "the window's start loads the driver itself"): one
// refused is `refusals.going_on`'s, and the thread returned an empty one.
template <class F, class... Args>
std::thread start_or_go_on(const char* what, const char* instead, const Refusals& refusals, F&& body, Args&&... args) {
    return start_or(
        what,
        [&](const std::exception& error) {
            if (refusals.going_on != nullptr) refusals.going_on(what, instead, error);
        },
        std::forward<F>(body), std::forward<Args>(args)...);
}

}  // namespace thread_start
