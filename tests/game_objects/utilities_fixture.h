// Shared set-up for the object utility tests: clean console memory with the
// game's main section callable by address, so routines reached through the
// function lookup find the real translations (or a test's fakes).
#pragma once

#include <cstring>

#include "game/sections.h"
#include "objects/object_utils.h"
#include "zadove_test/game_fixture.h"

namespace objutil_test {

using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;

class ObjUtilTest : public zadove::test::GameTest {
protected:
    float f(uint32_t addr) { return mem().read<float>(addr); }
    void setf(uint32_t addr, float v) { mem().write<float>(addr, v); }
    static uint32_t bits(float v) { return zadove_float_to_bits(v); }
    // A game-data string for the fatal stops.
    void file_name(uint32_t addr, const char* name) { mem().write_string(addr, name); }
    void expect_stop(const char* file, int line) {
        ASSERT_NE(caller.hungup(), nullptr) << "expected a stop at " << file << ":" << line;
        EXPECT_EQ(caller.hungup()->file, file);
        EXPECT_EQ(caller.hungup()->line, line);
    }
};

}  // namespace objutil_test
