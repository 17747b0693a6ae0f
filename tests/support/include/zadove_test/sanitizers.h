// Whether the test runs in the build under the whole-tree sanitizers. Their
// own checks need things a few tests take from the process on purpose (a
// free descriptor, to look at memory through a pipe), so those tests run in
// the plain build only.
#pragma once

namespace zadove::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace zadove::test
