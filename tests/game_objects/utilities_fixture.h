// Shared set-up for the object utility tests: clean console memory with the
// game's main section callable by address, so routines reached through the
// function lookup find the real translations (or a test's fakes).
#pragma once

#include <cstring>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_math.h"
#include "game/records/step_block.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace object_utilities_test {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjectMathData;
using game::ObjectScreenData;
using game::ObjStepBlock;
using game::StepChain;
using game::ViewRecord;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;

class ObjUtilTest : public zadove::test::GameTest {
protected:
    float f(uint32_t addr) { return mem().read<float>(addr); }
    void setf(uint32_t addr, float v) { mem().write<float>(addr, v); }
    static uint32_t bits(float v) { return zadove_float_to_bits(v); }
};

}  // namespace object_utilities_test
