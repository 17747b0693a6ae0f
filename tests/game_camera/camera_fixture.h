// Console memory with the game's sections, a camera record, a view record
// and a stage descriptor in place, and float helpers.
#pragma once

#include <cstring>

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

inline uint32_t fbits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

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

    void setf(uint32_t addr, float v) { mem().write<float>(addr, v); }
    float getf(uint32_t addr) { return mem().read<float>(addr); }
    uint32_t word(uint32_t addr) { return mem().read<uint32_t>(addr); }
    template <class... A>
    uint32_t run(zadove_func_ptr fn, A... a) {
        return call_u32(fn, a...);
    }
    template <class... A>
    float run_f(zadove_func_ptr fn, A... a) {
        return caller.call_f(fn, a...);
    }
};

}  // namespace game_camera_test
