#include "failure_words.h"

#include <limits.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "safe_file/safe_file.h"

namespace safe_file {

namespace {

// Why the last write on this thread failed, where errno alone does not tell
// it: another program kept its temporary file locked past the wait (EBUSY), or
// took it before it was in place (ENOENT). Kept in place, with nothing to
// destroy: a thread_local that has a destructor registers it at its first
// use on a thread, which allocates, and a writer with no memory left must
// still come to its failure's words. Words longer than the place are cut.
struct FailureWords {
    int error = 0;
    char words[2 * PATH_MAX + 512] = {};
};
static_assert(std::is_trivially_destructible_v<FailureWords>);
thread_local FailureWords failure_words;

}  // namespace

void fail_with(int error, const std::string& words) {
    const size_t length = std::min(words.size(), sizeof failure_words.words - 1);
    std::memcpy(failure_words.words, words.data(), length);
    failure_words.words[length] = '\0';
    failure_words.error = error;
    errno = error;
}

void forget_failure_words() { failure_words.error = 0; }

std::string why_write_failed(int error) {
    if (error != 0 && error == failure_words.error) return std::string(failure_words.words);
    return std::generic_category().message(error);
}

}  // namespace safe_file
