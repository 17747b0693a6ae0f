// Clean console memory with the game's sections callable by address, so the
// routines reached through the function lookup are the real translations or
// a test's stand-ins; word and float helpers and the stop expectation.
#pragma once

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/layer_canvas.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/stage_rooms.h"
#include "game/records/tile_grid.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace game_stage_test {

using namespace game;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;
using game::function_address;

constexpr uint32_t G = GameGlobals::kAddress;

class StageTest : public zadove::test::GameTest {
protected:
    float f(uint32_t addr) { return mem().read<float>(addr); }
    void setf(uint32_t addr, float v) { mem().write<float>(addr, v); }
    uint32_t w(uint32_t addr) { return mem().read<uint32_t>(addr); }
    void setw(uint32_t addr, uint32_t v) { mem().write<uint32_t>(addr, v); }
    static uint32_t bits(float v) { return zadove_float_to_bits(v); }
    // After caller.expect_hungup() and the call: the stop named the file and line.
    void expect_stop(uint32_t, const char* name, int line) {
        EXPECT_TRUE(zadove::test::stopped_at(caller.hungup(), name, line));
    }
    // Game data of the maths routines, with a sine table whose 1.0 is exact.
    void place_maths_data() {
        using namespace zadove::test;
        place_sine_table(mem(), game_data::kSineExactOne);
        place_degree_factors(mem(), game_data::kSineExactOne);
        place_atan_table(mem());
        place_trig_constants(mem());
    }
    // A result word as the console address it holds.
    template <class... A>
    uint32_t call_u(zadove_func_ptr fn, A... args) {
        return call_u32(fn, args...);
    }
};

}  // namespace game_stage_test
