#include <gtest/gtest.h>

namespace zadove::test {
void install_test_missing_function_hook();
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; threadsafe re-executes the binary so that a child
    // never inherits a half-held lock from another thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zadove::test::install_test_missing_function_hook();
    return RUN_ALL_TESTS();
}
