// Kinds whose data gives fewer probes than a routine names, or none at all,
// and tiles whose shape has no bitmap, in a scene on the game's object run,
// probes and tile map: the probe routines look only at the probes a kind
// has, and a shape without a bitmap is empty.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using zadove::test::FakeFunction;

constexpr uint16_t kTwoProbes = 0x4110;   // ceiling and floor only, the standard probe handler
constexpr uint16_t kNoProbes = 0x4111;    // no probe data
constexpr uint16_t kFiveProbes = 0x4112;  // the standard layout, the standard probe handler
constexpr uint8_t kNoBitmap = 2;          // a shape the stage's data gives no bitmap
constexpr int kFloorTop = 160;            // the scene's floor row 10

class FewerProbesScene : public zadove::test::SceneTest {
protected:
    FewerProbesScene() {
        start_scene();
        place_standard_probe_handler();
        set_probe_points(kTwoProbes, {{0, -8, 0}, {0, 8, 0}});
        set_probe_points(kFiveProbes, {{0, -8, 0}, {0, 8, 0}, {8, 0, 0}, {-8, 0, 0}, {0, 0, 0}});
        // The falling kinds drop by the default motion; what they meet is
        // the standard step's.
        FakeFunction& idle = routine("idle");
        FakeFunction& fall = routine("falling init").does([idle_at = idle.addr()](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            GameObject::state_routine.set(rdram, o, idle_at);
            GameObject::motion_routine.set(rdram, o, game::function_address<object_motion_default>);
            GameObject::velocity[1].set(rdram, o, 2.0f);
        });
        add_kind_with_init(kTwoProbes, fall.addr());
        add_kind_with_init(kFiveProbes, fall.addr());
        // The kind without probes runs the probe step and a probe routine
        // each frame, as a kind's own step would.
        callback = &routine("probe callback");
        FakeFunction& probing = routine("probing frame").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            game::call<probe_step_bulk>(rdram, ctx, o, GameObject::probe_set.get(rdram, o));
            game::call_addr(rdram, ctx, runner, o, 0u, callback->addr(), 0u);
        });
        add_kind_with_init(kNoProbes, probing.addr());
    }
    // Where a falling object of the kind ends, dropped from y.
    float landing(uint16_t kind, float y) {
        const uint32_t o = place(kind, 100.0f, y);
        step(40);
        EXPECT_TRUE(live(o));
        EXPECT_EQ(x(o), 100.0f) << "pushed sideways";
        return this->y(o);
    }
    FakeFunction* callback = nullptr;
    uint32_t runner = 0;
};

TEST_F(FewerProbesScene, AKindWithoutTheSideProbesLandsUnderTheStandardStep) {
    // Probe 1 rests on the floor's top; the frame's fall of 4 presses on.
    const float y = landing(kTwoProbes, 120.0f);
    EXPECT_GE(y + 8.0f, kFloorTop);
    EXPECT_LE(y + 8.0f, kFloorTop + 4);
}

TEST_F(FewerProbesScene, AKindWithoutProbesTouchesNothing) {
    for (uint32_t r :
         {game::function_address<probe_solid_callback>, game::function_address<probe_solid_callback_main>,
          game::function_address<probe_solid_entry_callback>, game::function_address<probe_solid_callback_push>}) {
        runner = r;
        const uint32_t o = place(kNoProbes, 100.0f, kFloorTop + 4.0f);
        step(3);
        EXPECT_TRUE(live(o));
        EXPECT_EQ(callback->call_count(), 0u) << std::hex << r;
        caller.call(object_destroy, o);
        step(4);
    }
}

TEST_F(FewerProbesScene, TilesOfAShapeWithoutABitmapAreEmpty) {
    // A ledge of them above the floor: the body falls through it.
    grid().row(7, 0, grid().columns() - 1, static_cast<uint16_t>((kFloor & 0xFF00) | kNoBitmap));
    const float y = landing(kFiveProbes, 80.0f);
    EXPECT_GE(y + 8.0f, kFloorTop);
    EXPECT_LE(y + 8.0f, kFloorTop + 4);
}

}  // namespace
