#include <gtest/gtest-spi.h>

#include "zadove_test/harness.h"

ZADOVE_FUNC void Fault_HungUp(uint8_t* rdram, zadove_context* ctx);

namespace {

using zadove::test::TranslatedTest;

class FaultHungUpTest : public TranslatedTest {};

TEST_F(FaultHungUpTest, ReportsFileAndLineToThePort) {
    mem().write_string(0x800B0F20, "objManager.c");
    caller.expect_hungup();
    caller.call(Fault_HungUp, 0x800B0F20u, 119);
    ASSERT_NE(caller.hungup(), nullptr);
    EXPECT_EQ(caller.hungup()->file, "objManager.c");
    EXPECT_EQ(caller.hungup()->line, 119);
}

TEST_F(FaultHungUpTest, AnUnexpectedStopFailsTheTest) {
    mem().write_string(0x800B0F20, "heap.c");
    EXPECT_NONFATAL_FAILURE(caller.call(Fault_HungUp, 0x800B0F20u, 7), "Fault_HungUp(\"heap.c\", 7)");
}

}  // namespace
