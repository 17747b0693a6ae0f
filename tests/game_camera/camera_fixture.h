// The game fixture with a camera record, a view record and a stage
// descriptor in place, and float bits for arguments passed in integer words.
#pragma once

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace game_camera_test {

using namespace game;
using zadove::test::FakeFunction;

constexpr uint32_t G = GameGlobals::kAddress;

class CameraViewTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kCam = 0x80200000;
    static constexpr uint32_t kView = 0x80201000;
    static constexpr uint32_t kStage = 0x80202000;

    CameraViewTest() {
        put(G, GameGlobals::camera, kCam);
        put(G, GameGlobals::view, kView);
        put(kCam, CameraRecord::stage_desc, kStage);
        put(kView, ViewRecord::tan_half_fov, 1.0f);
        put(kView, ViewRecord::eye[2], 0.0f);
    }

    static uint32_t bits(float v) { return zadove_float_to_bits(v); }
};

}  // namespace game_camera_test
