// The game fixture with the stage's record headers, float bits for the
// arguments that pass floats in integer words, and the maths routines' data.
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
using game::function_address;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;
using zadove::test::Record;

constexpr uint32_t G = GameGlobals::kAddress;

class StageTest : public zadove::test::GameTest {
protected:
    static uint32_t bits(float v) { return zadove_float_to_bits(v); }
    // Game data of the maths routines, with a sine table whose 1.0 is exact.
    void place_maths_data() {
        using namespace zadove::test;
        place_sine_table(mem(), game_data::kSineExactOne);
        place_degree_factors(mem(), game_data::kSineExactOne);
        place_atan_table(mem());
        place_trig_constants(mem());
    }
};

}  // namespace game_stage_test
