// This process's own threads, found by the names they gave themselves.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zadove::test {

// The id of this process's first thread of that name, 0 when there is none.
inline pid_t thread_named(const std::string& name) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string comm;
        std::getline(std::ifstream(it->path() / "comm"), comm);
        if (comm == name) return static_cast<pid_t>(std::stol(it->path().filename().string()));
    }
    return 0;
}

}  // namespace zadove::test
