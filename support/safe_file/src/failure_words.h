// The words why_write_failed gives for a write on this thread that failed
// where errno alone does not tell why.
#pragma once

#include <string>

namespace safe_file {

// Fails with `error` (errno) and these words for it.
void fail_with(int error, const std::string& words);
// Forgets the words of the write before on this thread.
void forget_failure_words();

}  // namespace safe_file
