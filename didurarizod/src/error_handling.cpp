// The OS layer's messages for the user: its boxes, shown through the shell's
// callbacks.
#include "didurarizod/error_handling.h"

#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "boxes.h"
#include "didurarizod/end.h"
#include "didurarizod/program_threads.h"
#include "end_words_internal.h"

namespace {
didurarizod::error_handling::callbacks_t error_callbacks{};

// A box that the thread that tells it has no memory for (a writer that found
// none): its text, copied into storage of its own, is asked for on a thread
// of its own, started with the shell's callbacks, where memory may be had.
// One at a time: another that comes meanwhile is on standard error alone.
struct Untold {
    std::mutex mutex;
    std::condition_variable asked;
    char text[16384] = {};
    // Called once its box has gone (notify's).
    void (*closed)() = nullptr;
    bool pending = false;
    // The process the thread runs in: a child forked since has none.
    pid_t process = 0;
};
// Never destroyed: its thread waits on it while the process ends.
Untold* untold = nullptr;

void tell_untold() {
    pthread_setname_np(pthread_self(), "Untold Boxes");
    std::unique_lock lock(untold->mutex);
    for (;;) {
        untold->asked.wait(lock, [] { return untold->pending; });
        void (*const closed)() = untold->closed;
        const auto gone = [closed] {
            if (closed != nullptr) closed();
        };
        std::string text;
        try {
            text = untold->text;
        } catch (const std::exception& error) {
            untold->pending = false;
            didurarizod::error_handling::say_box_not_shown(error);
            gone();
            continue;
        }
        untold->pending = false;
        lock.unlock();
        // Once the end has begun nothing new is shown: it tells what failed.
        if (!didurarizod::error_handling::end_has_begun()) {
            try {
                error_callbacks.show_box(text.c_str(), closed);
            } catch (const std::exception& error) {
                didurarizod::error_handling::say_box_not_shown(error);
                gone();
            }
        } else {
            gone();
        }
        lock.lock();
    }
}

// Whether the box of `text` is asked for on the thread above; allocates
// nothing.
bool ask_where_memory_is(const char* text, void (*closed)()) {
    if (untold == nullptr) return false;
    {
        std::lock_guard lock(untold->mutex);
        if (untold->process != getpid() || untold->pending) return false;
        std::strncpy(untold->text, text, sizeof untold->text - 1);
        untold->closed = closed;
        untold->pending = true;
    }
    untold->asked.notify_one();
    return true;
}
}  // namespace

namespace didurarizod::error_handling {

void set_callbacks(const callbacks_t& callbacks) {
    error_callbacks = callbacks;
    if (callbacks.show_box == nullptr) return;
    if (untold == nullptr) untold = new Untold;
    {
        std::lock_guard lock(untold->mutex);
        if (untold->process == getpid()) return;
        untold->process = getpid();
        untold->pending = false;
    }
    program_threads::start_thread("untold boxes'", tell_untold).detach();
}

const callbacks_t& shell_callbacks() { return error_callbacks; }

void show_without_waiting(const char* text) {
    try {
        error_callbacks.show_box(text, nullptr);
    } catch (const std::exception& error) {
        say_box_not_shown(error);
    }
}

namespace {

// The box of `msg`, which is on standard error already, waited for.
void wait_for_the_box(const char* msg) {
    if (error_callbacks.message_box == nullptr) return;
    // A box that cannot be shown (no memory or thread left for it) takes
    // nothing down with it: the text is on standard error.
    try {
        error_callbacks.message_box(msg);
    } catch (const std::exception& error) {
        say_box_not_shown(error);
    }
}

}  // namespace

void message_box(const char* msg) {
    // Once the end has said its last words they are the last: the box would
    // tell of a run that is over.
    if (say_line(msg)) wait_for_the_box(msg);
}

void notify(const char* msg, void (*closed)()) {
    const auto gone = [closed] {
        if (closed != nullptr) closed();
    };
    // The game goes on after such a box: once an end is under way it does
    // not, and what failed is the end's to tell, or over.
    if (!say_line(msg, SaidUntil::TheEndIsAsked)) return gone();
    if (error_callbacks.show_box == nullptr) {
        wait_for_the_box(msg);
        return gone();
    }
    try {
        error_callbacks.show_box(msg, closed);
    } catch (const std::bad_alloc& error) {
        // This thread has no memory for the box (a writer that found none).
        if (ask_where_memory_is(msg, closed)) return;
        say_box_not_shown(error);
        gone();
    } catch (const std::exception& error) {
        say_box_not_shown(error);
        gone();
    }
}

}  // namespace didurarizod::error_handling
