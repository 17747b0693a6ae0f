// A kernel whose getrandom gives no bytes and says nothing of why, while
// one of these lives: a crash-safe write then fails where it looks for a
// name of its own beside the file, and says that the random bytes for it
// were lacking (kNoRandomBytesWords).
#pragma once

namespace zadove::test {

class RandomBytesRefused {
public:
    RandomBytesRefused();
    ~RandomBytesRefused();
    RandomBytesRefused(const RandomBytesRefused&) = delete;
    RandomBytesRefused& operator=(const RandomBytesRefused&) = delete;
};

// Why a write under a RandomBytesRefused failed, in the one wording of
// failed writes.
inline constexpr const char* kNoRandomBytesWords = "the system gave no random bytes for the name of a file of its own";

}  // namespace zadove::test
