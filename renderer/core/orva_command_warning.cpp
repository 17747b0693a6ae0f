#include "orva_command_warning.h"

#include <cstdarg>
#include <cstdio>

namespace Orva {

CommandWarning CommandWarning::format(const char* fmt, ...) {
    CommandWarning warning;
    va_list args;
    va_start(args, fmt);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length > 0) {
        warning.message.resize(size_t(length));
        // The string's buffer holds length + 1 bytes: the terminator lands on
        // the one std::string keeps behind its characters.
        std::vsnprintf(warning.message.data(), size_t(length) + 1, fmt, args);
    }
    va_end(args);
    return warning;
}

}  // namespace Orva
