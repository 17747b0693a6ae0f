/*
 * Formats printf-style arguments into a string sized by a first, measuring pass; a formatting
 * error gives an empty string.
 */
#include "didurarizod/printed.h"

#include <cstdarg>
#include <cstdio>

namespace didurarizod {

std::string printed(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // Measuring uses up a va_list, so it works on a copy.
    std::va_list measured;
    va_copy(measured, args);
    const int length = std::vsnprintf(nullptr, 0, format, measured);
    va_end(measured);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

}  // namespace didurarizod
