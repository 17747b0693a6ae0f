// The exit cover at its link address and elsewhere: its fader, the wait on
// the camera until the exit is armed, and the fade that hands over to the
// next game state.
#include "game/records/camera.h"
#include "game/records/exit_cover.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using D = game::ExitCoverOverlay;
using W = game::ExitCoverWork;

// Drives the cover's init, wait and fade routines directly, without an object loop, on a cover,
// fader and camera laid at fixed addresses. The setup links them as the routines expect: the cover
// points to its work, the work to the fader, the fader to its graphics record, and the globals to
// the camera. Control passes from init to wait to fade through the cover's mode, and progress is
// read from the fader's alpha, which ends in a request for the next game state.
constexpr uint32_t kRom = 0xEBD7B0, kLink = 0x807C6A40, G = GameGlobals::kAddress;
constexpr uint32_t kCover = 0x80300000, kFader = 0x80300400, kFaderGfx = 0x80300800, kCamera = 0x80300C00;
constexpr uint32_t kPlayer = 0x80301000;

class ExitCoverTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0, w = 0;
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kCover);
        // The work record lies inside the cover object itself, so no allocator is needed. Init
        // gets this same address from the faked allocation.
        w = GameObject::inline_work.at(kCover);
        put(kCover, GameObject::work, w);
        make<GameObject>(kFader).set(GameObject::gfx, kFaderGfx);
        put(w, W::fader, kFader);
        put(G, GameGlobals::camera, kCamera);
        make<CameraRecord>(kCamera)
            .set(CameraRecord::centre, {160.0f, 120.0f, 0.0f})
            .set(CameraRecord::speed, {3.0f, 4.0f, 0.0f});
        // Made-up routine addresses that differ by index, so a state routine read back tells which
        // table slot was used. They are never called.
        for (uint32_t i = 0; i < 3; i++) wr<uint32_t>(rdram(), base + D::kStateTable + 4 * i, 0x80900000u + i);
    }
};

TEST_P(ExitCoverTest, InitHangsAClearHiddenFaderInFrontAndWaits) {
    // The entry takes a pointer to a halfword holding the kind, here 0x4740.
    wr<uint16_t>(rdram(), 0x80304000, 0x4740);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80304000u)), game::address_of<exit_cover_init>());
    replace<object_work_alloc>("work").returns(w);
    FakeFunction& create = replace<object_create>("create").returns(kFader);
    FakeFunction& attach = replace<object_child_attach>("attach");
    // A stale alpha of 99 shows that init itself clears it.
    put(kFaderGfx, game::ObjGfx::prim_colour[3], uint8_t{99});
    caller.call(exit_cover_init, kCover);
    EXPECT_EQ(create.last_call().arg(0), D::kFaderId);
    // The fourth argument travels as raw float bits, so it is turned back before the comparison.
    EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(3)), -0.1f);
    EXPECT_EQ(attach.last_call().arg(0), kCover);
    EXPECT_EQ(get(kFader, GameObject::attach_mode), 1);
    EXPECT_EQ(get(kFader, GameObject::draw_group), 1);
    EXPECT_EQ(get(kFader, GameObject::hidden), 1);
    EXPECT_EQ(get(kFaderGfx, game::ObjGfx::prim_colour[3]), 0);
    EXPECT_EQ(get(kCover, GameObject::mode), D::kWaitMode);
    EXPECT_EQ(get(kCover, GameObject::state_routine), 0x80900001u);
    EXPECT_EQ(get(kCover, GameObject::draw_group), 1);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);

    // Without work or fader the cover goes.
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // The second init gets work but no fader, the third no work at all. Both destroy the cover,
    // giving 2, but only the second reaches creation, so that count goes from 1 to 2 and stops.
    create.returns(0);
    caller.call(exit_cover_init, kCover);
    replace<object_work_alloc>("work").returns(0);
    caller.call(exit_cover_init, kCover);
    EXPECT_EQ(destroy.call_count(), 2u);
    EXPECT_EQ(create.call_count(), 2u);
}

TEST_P(ExitCoverTest, WaitsOnTheCameraUntilArmedThenFadesToTheNextState) {
    FakeFunction& find = replace<player_find>("player").returns(0);
    FakeFunction& request = replace<game_state_change_request>("request");
    // Armed from the start, so the missing player alone holds the cover back. The position is
    // copied from the camera all the same.
    put(G, GameGlobals::stage_flags, D::kArmedBit);
    put(kCover, GameObject::mode, D::kWaitMode);
    caller.call(exit_cover_wait, kCover);
    EXPECT_EQ(get(kCover, GameObject::local_pos[0]), 160.0f);
    EXPECT_EQ(get(kCover, GameObject::local_pos[1]), 120.0f);
    EXPECT_EQ(get(kCover, GameObject::mode), D::kWaitMode) << "no player";
    find.returns(kPlayer);
    put(G, GameGlobals::stage_flags, 0u);
    caller.call(exit_cover_wait, kCover);
    EXPECT_EQ(get(kCover, GameObject::mode), D::kWaitMode) << "not armed";
    EXPECT_EQ(get(kFader, GameObject::hidden), 1);
    // Both conditions now hold, and one call does the whole handover: new mode, fader shown with
    // alpha 2, and the camera's speed of 3 and 4 stopped.
    put(G, GameGlobals::stage_flags, D::kArmedBit);
    caller.call(exit_cover_wait, kCover);
    EXPECT_EQ(get(kCover, GameObject::mode), D::kFadeMode);
    EXPECT_EQ(get(kFaderGfx, game::ObjGfx::prim_colour[3]), 2);
    EXPECT_EQ(get(kFader, GameObject::hidden), 0);
    EXPECT_EQ(get(kCamera, CameraRecord::speed[0]), 0.0f);
    EXPECT_EQ(get(kCamera, CameraRecord::speed[1]), 0.0f);

    // Moving the centre shows that the fade still follows the camera.
    put(kCamera, CameraRecord::centre[0], 170.0f);
    // The limit of 100 ends the loop even if the request never comes.
    int frames = 0;
    while (request.call_count() == 0 && frames < 100) caller.call(exit_cover_fade, kCover), frames++;
    // 31 calls bring alpha to 2 + 31 * 8 = 250. Another 8 would pass 255, so the 32nd call sets
    // 255 and makes the request.
    EXPECT_EQ(frames, 32) << "2 to 250 by 8, then the end";
    EXPECT_EQ(get(kFaderGfx, game::ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(request.last_call().arg(2), D::kNextState);
    EXPECT_EQ(get(kCover, GameObject::local_pos[0]), 170.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ExitCoverTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
