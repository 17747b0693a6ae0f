// A warning about one display-list command, kept for the developer tools.
#pragma once

#include <cstdint>
#include <string>

namespace Orva {

struct CommandWarning {
    enum Type : uint32_t { LoadOperation = 0, TextureTile = 1, DrawCall = 2 };

    uint32_t type = LoadOperation;
    std::string message;
    uint32_t indices[3] = {0, 0, 0};

    static CommandWarning format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace Orva
