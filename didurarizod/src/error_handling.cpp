// The OS layer's messages for the user: its boxes, shown through the shell's
// callbacks, and the words of what went wrong.
#include "didurarizod/error_handling.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include "boxes.h"
#include "end_words.h"
#include "safe_file/read_file.h"

namespace {
didurarizod::error_handling::callbacks_t error_callbacks{};
}  // namespace

namespace didurarizod::error_handling {

void set_callbacks(const callbacks_t& callbacks) { error_callbacks = callbacks; }

const callbacks_t& shell_callbacks() { return error_callbacks; }

void show_without_waiting(const char* text) {
    try {
        error_callbacks.show_box(text, nullptr);
    } catch (const std::exception& error) {
        say_box_not_shown(error);
    }
}

void message_box(const char* msg) {
    std::fprintf(stderr, "%s\n", msg);
    if (error_callbacks.message_box == nullptr) return;
    // A box that cannot be shown (no memory or thread left for it) takes
    // nothing down with it: the text is on standard error.
    try {
        error_callbacks.message_box(msg);
    } catch (const std::exception& error) {
        say_box_not_shown(error);
    }
}

void notify(const char* msg) {
    if (error_callbacks.show_box == nullptr) return message_box(msg);
    std::fprintf(stderr, "%s\n", msg);
    show_without_waiting(msg);
}

std::string write_failure_text(const std::string& file, const std::string& reason, bool last, std::string_view kept,
                               std::string_view lost) {
    std::string text = "Failed to write to " + file + " (" + reason + "). ";
    if (last) return text.append(lost);
    return text + "The game goes on once this box is closed, but " + std::string(kept) + ".";
}

std::string exception_text(const std::exception_ptr& error) {
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            return std::generic_category().message(ENOMEM);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
        }
    }
    return "an error of unknown kind";
}

std::string address_space_limit_text() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    return "the address-space limit in force (RLIMIT_AS) is " + safe_file::describe_size(limit.rlim_cur);
}

// The C library says EAGAIN both for a stack it cannot map and for the
// limit of threads. Under an address-space limit the stack is what it
// refused: how much room is left by the time this asks says nothing, as
// the threads and mappings that went since gave some back.
std::string thread_refusal_limit(const std::exception& error) {
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    if (system == nullptr || (system->code().value() != EAGAIN && system->code().value() != ENOMEM)) return {};
    return address_space_limit_text();
}

void cannot_start_thread(const char* what, const std::exception& error) {
    const std::string limit = thread_refusal_limit(error);
    const std::string text = std::string("The program could not start its ") + what + " thread" +
                             (limit.empty() ? "" : ": " + limit + ", too little for its stack") + " (" + error.what() +
                             ").";
    stop(text.c_str());
}

}  // namespace didurarizod::error_handling
