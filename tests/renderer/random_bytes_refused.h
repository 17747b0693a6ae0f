// A kernel whose getrandom gives no bytes and says nothing of why, while
// one of these lives: a crash-safe write then fails where it looks for a
// name of its own beside the file, with errno 0, the failure of a write
// that leaves no errno to word it by.
#pragma once

#include <filesystem>
#include <string>

namespace zadove::test {

class RandomBytesRefused {
public:
    RandomBytesRefused();
    ~RandomBytesRefused();
    RandomBytesRefused(const RandomBytesRefused&) = delete;
    RandomBytesRefused& operator=(const RandomBytesRefused&) = delete;
};

// What the one wording of failed writes says for a write of `path` that
// fails as one under a RandomBytesRefused does (the write is made, and
// `path` and its backup are removed again).
std::string reasonOfAWriteWithoutRandomBytes(const std::filesystem::path& path);

}  // namespace zadove::test
