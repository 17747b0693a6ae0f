#include "didurarizod/error_handling.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "safe_file/read_file.h"

namespace {
didurarizod::error_handling::callbacks_t error_callbacks{};
std::atomic<didurarizod::error_handling::flush_t*> runtime_flush{nullptr};
std::atomic<bool> failed{false};
// The thread that ends the process; 0 until one does.
std::atomic<pid_t> ending_thread{0};
// The thread whose stop is told in the box; 0 until one is.
std::atomic<pid_t> telling_thread{0};

pid_t this_thread_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// The stack a new thread maps, as the C library sizes it.
size_t thread_stack_size() {
    size_t size = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size != 0 ? size : size_t{8} << 20;
}

[[noreturn]] void stop_with(const char* what, int status) {
    using namespace didurarizod::error_handling;
    if (status != 0) mark_run_failed();
    // Another thread ends the process already: its end is this one's too.
    if (ending()) {
        for (;;) pause();
    }
    const std::string text = std::string(what) + "\n\nThe program ends.";
    const pid_t self = this_thread_id();
    if (ending_thread.load() == self) {
        // The end's own writing stopped: no other thread ends the process,
        // and a second pass would meet the same stop. What was written is
        // on disk; the process ends here.
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(exit_status(status));
    }
    pid_t teller = 0;
    if (telling_thread.compare_exchange_strong(teller, self)) {
        message_box(text.c_str());
    } else if (teller != self) {
        // Another stop's box is up: this one is said on standard error, and
        // that stop's end is this one's. (A stop from inside the box's own
        // code, on the telling thread, goes straight to the end.)
        std::fprintf(stderr, "%s\n", text.c_str());
        for (;;) pause();
    }
    end(status);
}

}  // namespace

namespace didurarizod::error_handling {

void set_callbacks(const callbacks_t& callbacks) { error_callbacks = callbacks; }

void message_box(const char* msg) {
    std::fprintf(stderr, "%s\n", msg);
    if (error_callbacks.message_box == nullptr) return;
    // A box that cannot be shown (no memory or thread left for it) takes
    // nothing down with it: the text is on standard error.
    try {
        error_callbacks.message_box(msg);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[ZADOVE] the message box could not be shown (%s)\n", error.what());
    }
}

void mark_run_failed() { failed.store(true); }

int exit_status(int status) { return failed.load() && status == 0 ? 1 : status; }

void set_runtime_flush(flush_t* flush) { runtime_flush.store(flush); }

void claim_end() {
    const pid_t self = this_thread_id();
    pid_t none = 0;
    if (ending_thread.compare_exchange_strong(none, self) || none == self) return;
    // The end under way ends this thread too.
    for (;;) pause();
}

bool ending() {
    const pid_t ender = ending_thread.load();
    return ender != 0 && ender != this_thread_id();
}

void end(int status) {
    if (error_callbacks.end != nullptr) {
        error_callbacks.end(status);
    }
    claim_end();
    if (flush_t* flush = runtime_flush.load()) flush();
    // _exit skips the static destructors, which would run under the
    // runtime's threads: what stdio holds goes out first.
    std::fflush(stdout);
    std::fflush(stderr);
    // After the flush: a last save that fails makes it a failed run.
    _exit(exit_status(status));
}

void stop(const char* what) { stop_with(what, 1); }

void quick_exit(const char* filename, int line, const char* func, int exit_status) {
    char what[512];
    std::snprintf(what, sizeof what, "The program stopped in %s (%s:%i).", func, filename, line);
    stop_with(what, exit_status);
}

void stop_on_uncaught_exceptions() {
    std::set_terminate([] {
        std::string what = "an error of unknown kind";
        if (const std::exception_ptr error = std::current_exception()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
        }
        stop(("The program stopped on an error nothing handled (" + what + ").").c_str());
    });
}

std::string address_space_limit_text() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    return "the address-space limit in force (RLIMIT_AS) is " + safe_file::describe_size(limit.rlim_cur);
}

// The C library says EAGAIN both for a stack it cannot map and for the
// limit of threads, so the limit is named only when little more than a
// stack's worth of address space is left now (threads that end meanwhile
// give some back).
std::string thread_refusal_limit(const std::exception& error) {
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    if (system == nullptr || (system->code().value() != EAGAIN && system->code().value() != ENOMEM)) return {};
    std::string limit = address_space_limit_text();
    if (limit.empty()) return {};
    const size_t room = 2 * thread_stack_size();
    void* probe = ::mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe != MAP_FAILED) {
        ::munmap(probe, room);
        return {};
    }
    return limit;
}

void cannot_start_thread(const char* what, const std::exception& error) {
    const std::string limit = thread_refusal_limit(error);
    const std::string text = std::string("The program could not start its ") + what + " thread" +
                             (limit.empty() ? "" : ": " + limit + ", too little for its stack") + " (" + error.what() +
                             ").";
    stop(text.c_str());
}

}  // namespace didurarizod::error_handling
