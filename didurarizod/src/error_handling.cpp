// The OS layer's messages for the user: its boxes, shown through the shell's
// callbacks.
#include "didurarizod/error_handling.h"

#include <cstdio>
#include <string>

#include "boxes.h"
#include "end_words.h"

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

}  // namespace didurarizod::error_handling
