// The threads the program starts, and the limits in force that may refuse
// them, in the words of the messages that name them
// (didurarizod/src/thread_start.cpp).
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace didurarizod::thread_start {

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

// Starts a thread the program needs; one that cannot be made (no memory
// for its stack, the limit of threads reached) stops the program with a
// box that says which, and names the limit that left no room for it (of
// threads, or of the address space for its stack or its record, a lack of
// memory); never an exception nothing catches.
[[noreturn]] void cannot_start_thread(const char* what, const std::exception& error);
template <class F, class... Args>
std::thread start_thread(const char* what, F&& body, Args&&... args) {
    try {
        return std::thread(std::forward<F>(body), std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        cannot_start_thread(what, error);
    }
}

// Starts a thread the program can do without (a head start of work that
// is done anyway, `instead`: "the window's start loads the driver
// itself"): one that cannot be made is said on standard error in the words
// of one the program needs, and how it goes on, while the program runs;
// the thread returned is then an empty one.
void going_on_without_thread(const char* what, const char* instead, const std::exception& error);
template <class F, class... Args>
std::thread start_thread_or_go_on(const char* what, const char* instead, F&& body, Args&&... args) {
    try {
        return std::thread(std::forward<F>(body), std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        going_on_without_thread(what, instead, error);
        return {};
    }
}

}  // namespace didurarizod::thread_start
