/*
 * A fatal stop must report its file and line, with the file matched as text or as its raw address.
 */
#include <gtest/gtest-spi.h>

#include "game/function.h"
#include "zadove_test/game_fixture.h"

namespace {

constexpr uint32_t kFileName = 0x800B0F20;

class FaultHungUpTest : public zadove::test::GameTest {};

TEST_F(FaultHungUpTest, ReportsFileAndLineToThePort) {
    mem().write_string(kFileName, "objManager.c");
    EXPECT_HUNG_UP(caller.call(Fault_HungUp, kFileName, 119), "objManager.c", 119);
    // The name string's address is what the game passes.
    EXPECT_HUNG_UP(caller.call(Fault_HungUp, kFileName, 119), kFileName, 119);
}

TEST_F(FaultHungUpTest, AnUnexpectedStopFailsTheTest) {
    mem().write_string(kFileName, "heap.c");
    // The expected failure text shows the file name read from memory, with the line after it.
    EXPECT_NONFATAL_FAILURE(caller.call(Fault_HungUp, kFileName, 7), "Fault_HungUp(\"heap.c\", 7)");
}

}  // namespace
