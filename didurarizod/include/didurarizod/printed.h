// A line put together as printf puts it, for say_line (didurarizod/end.h):
// the program's lines keep their formats, and go out through the end's gate
// rather than through stdio.
#pragma once

#include <string>

namespace didurarizod {

// `format` with its arguments, as printf would print them.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace didurarizod
