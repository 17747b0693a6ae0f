// The expectation for the game's fatal stop, on game code that stops.
#include <gtest/gtest-spi.h>

#include <climits>

#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::GameTest;

// The canvas block allocator stops on a size of 0 or less with the name
// string at 0x800B090C and line 157; the canvas maker stops when the heap
// has no room, with 0x800B0918 and line 189.
constexpr uint32_t kBlockFile = 0x800B090C;
constexpr uint32_t kCanvasFile = 0x800B0918;
// Has to be an address with no translated function: fake() reports a failure where one stands, and
// only replace() may shadow it.
constexpr uint32_t kStopper = 0x807E0000;

class FatalStopsTest : public GameTest {
protected:
    // Writes both names before each test body, so a stop can be matched by its text as well as by
    // the address it passed.
    FatalStopsTest() { zadove::test::place_stop_files(mem(), {{kBlockFile, "bg.c"}, {kCanvasFile, "canvas.c"}}); }
};

TEST_F(FatalStopsTest, ASizeOfZeroOrLessStopsWithTheFileAndLine) {
    // The negative sizes show that the size is compared as signed; as unsigned, -1 would be a huge
    // request, not a stop. Each size runs twice, once matched by name and once by address.
    for (int32_t size : {0, -1, INT_MIN}) {
        EXPECT_HUNG_UP(caller.call(layer_block_alloc_zeroed, size), "bg.c", 157) << "size " << size;
        EXPECT_HUNG_UP(caller.call(layer_block_alloc_zeroed, size), kBlockFile, 157) << "size " << size;
    }
}

TEST_F(FatalStopsTest, TheFileMayBeNamedByItsAddressWithNothingPlaced) {
    // Wipes the names the constructor placed, leaving the address as the only thing that can
    // match.
    mem().clear();
    EXPECT_HUNG_UP(caller.call(layer_block_alloc_zeroed, 0), kBlockFile, 157);
}

TEST_F(FatalStopsTest, AStopBehindAReplacedNeighbour) {
    replace<heap_alloc_back>("alloc").returns(0);
    EXPECT_HUNG_UP(caller.call(layer_canvas_alloc), "canvas.c", 189);
    ASSERT_HUNG_UP(caller.call(layer_canvas_alloc), kCanvasFile, 189);
}

TEST_F(FatalStopsTest, AFakeThatStopsAndADirectCall) {
    // The fake passes only this address, so the text must be in memory before the expectation
    // looks it up.
    mem().write_string(0x80700000, "fake.c");
    fake(kStopper, "stopper").does([](uint8_t* rdram, zadove_context* ctx) {
        game::hung_up(rdram, ctx, 0x80700000, 12);
    });
    EXPECT_HUNG_UP(caller.call_addr(kStopper), "fake.c", 12);
    // Not through a Caller: the expectation catches the stop itself.
    EXPECT_HUNG_UP(zadove_call(rdram(), caller.ctx(), Fault_HungUp, kBlockFile, 3), "bg.c", 3);
}

TEST_F(FatalStopsTest, TheCallerKeepsTheStopForLaterChecks) {
    // Must come before the call: without it the caller turns a stop into a test failure, as the
    // last test here checks.
    caller.expect_hungup();
    caller.call(layer_block_alloc_zeroed, 0);
    EXPECT_TRUE(zadove::test::stopped_at(caller.hungup(), "bg.c", 157));
    EXPECT_EQ(caller.hungup()->file_addr, kBlockFile);
}

TEST_F(FatalStopsTest, AWrongOrMissingStopFailsWithWhatHappened) {
    replace<heap_alloc_back>("alloc").returns(0x80300000);
    replace<memory_fill_halves>("fill");
    struct Case {
        const char* what;
        int32_t size;
        zadove::test::StopFile file;
        int line;
        const char* message;
    };
    for (const Case& c : {
             // The stop really comes at 157, so asking for 158 must fail with a message that tells
             // where it did stop. The two cases after it vary the name and the address in the same
             // way.
             Case{"wrong line", 0, "bg.c", 158, "it stopped with Fault_HungUp(\"bg.c\" at 0x800B090C, 157)"},
             Case{"wrong name", 0, "canvas.c", 157, "expected Fault_HungUp(\"canvas.c\", 157)"},
             Case{"wrong address", 0, kCanvasFile, 157, "expected Fault_HungUp(the name at 0x800B0918, 157)"},
             Case{"no stop", 16, "bg.c", 157, "but the call returned"},
         }) {
        SCOPED_TRACE(c.what);
        // The inner expectation fails on purpose; the outer one catches that failure and checks
        // that its text contains the message.
        EXPECT_NONFATAL_FAILURE(EXPECT_HUNG_UP(caller.call(layer_block_alloc_zeroed, c.size), c.file, c.line),
                                c.message);
    }
}

TEST_F(FatalStopsTest, AnUnexpectedStopStillFailsTheTest) {
    // Nothing announces the stop here, so the caller itself has to report it, with the name and
    // line.
    EXPECT_NONFATAL_FAILURE(caller.call(layer_block_alloc_zeroed, 0), "Fault_HungUp(\"bg.c\", 157)");
}

}  // namespace
