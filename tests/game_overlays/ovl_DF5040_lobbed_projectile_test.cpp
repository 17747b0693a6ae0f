// The lobbed projectile at its link address and elsewhere: its init and
// its want of work, held until the launch word says how it goes, the lob's
// speeds whatever the angle, the drop, taking part in contacts past its
// top, the ground probe and its burst, and the puff (skipped while nothing
// fills the effect slot).
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/lobbed_projectile.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::LobbedProjectileWork;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::LobbedProjectileOverlay;
using Work = LobbedProjectileWork;

constexpr uint32_t kRom = 0xDF5040, kLink = 0x806D88C0;
constexpr uint32_t kShot = 0x80300000, kPlayer = 0x80300400, kGfx = 0x80310000;
constexpr uint32_t kProbeSet = 0x80320000, kHeader = 0x80320100, kEntries = 0x80320200;
constexpr uint32_t kRegistry = 0x80340000, kSlots = 0x80340100, kPuff = 0x807E0000, kProbeRoutine = 0x807E0100;

// Tests the projectile alone: the thrower's part is played by writing the launch word, and the
// probes, contact lists and trig are fakes. The speeds are stepped by the overlay itself, so a
// test can follow them frame by frame.
class LobbedProjectileTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Held is sub-state 0 and flying is 1, so the two have to stand in this order.
        mem().write<uint32_t>(base + Data::kStates + Data::kStateRow, game::address_of<lobbed_projectile_state_held>());
        mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4,
                              game::address_of<lobbed_projectile_state_flying>());
        // A fake takes the place of the ground routine, so the probe step's choice of routine can
        // be tested apart from what that routine does, which has a test of its own.
        mem().write<uint32_t>(base + Data::kProbeRoutines, kProbeRoutine);
        // Three different steps, exact in binary, so that a speed shows whether the aim or the
        // drop set it.
        mem().write<float>(base + Data::kAimStepX, 0.125f);
        mem().write<float>(base + Data::kAimStepY, 0.25f);
        mem().write<float>(base + Data::kDropStepY, 0.5f);
        make<GameObject>(kShot).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbeSet);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries).set(ProbeHeader::count, 2u);
        for (uint32_t i = 0; i < 2; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        mem().write<uint32_t>(kSlots + 4 * Data::kPuffSlot, kPuff);
        replace<object_work_alloc>("work").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = refuse ? 0u : GameObject::inline_work.at(kShot); });
        destroy = &replace<object_destroy>("destroy");
        find_player = &replace<player_find>("player").returns(kPlayer);
        leave = &replace<object_leave_contact_lists>("leave");
        join = &replace<object_join_contact_lists>("join");
        release = &replace<object_release>("release");
        probe_step = &replace<probe_set_step>("probe step");
        solid = &replace<probe_solid_callback>("solid");
        // Gives back whatever angle the test wants, so the lob can be tried at angles that the two
        // positions would not produce.
        angle_of =
            &replace<vector_angle_degrees>("angle").does([this](uint8_t*, zadove_context* ctx) { ctx->f0.fl = angle; });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            // The angle comes in degrees in f12, and the result goes back in f0, as o32 passes a
            // float argument and result.
            ctx->f0.fl = std::cos(zadove_freg(ctx, 12).fl * 3.14159265f / 180.0f);
        });
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::sin(zadove_freg(ctx, 12).fl * 3.14159265f / 180.0f);
        });
        // Copies the effect's arguments during the call, because the block belongs to the caller
        // and need not hold afterwards.
        puff = &fake(kPuff, "puff").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t e = game::arg_u32(rdram(), ctx, 0);
            block.clear();
            for (uint32_t i = 0; i < EffectArgs::kSize; i += 4) block.push_back(mem().read<float>(e + i));
        });
        probe_routine = &fake(kProbeRoutine, "probe routine");
    }
    void init() { caller.call(lobbed_projectile_init, kShot); }
    uint32_t w() const { return get(kShot, GameObject::work); }
    void frame() { caller.call_addr(get(kShot, GameObject::state_routine), kShot); }
    // Has to come after init, which sets the launch word back to kNone.
    void launch(int32_t how) { put(w(), Work::launch, how); }

    uint32_t base = 0;
    bool refuse = false;
    float angle = 0.0f;
    std::vector<float> block;
    FakeFunction *destroy = nullptr, *find_player = nullptr, *leave = nullptr, *join = nullptr, *release = nullptr;
    FakeFunction *probe_step = nullptr, *solid = nullptr, *angle_of = nullptr, *puff = nullptr;
    FakeFunction* probe_routine = nullptr;
};

TEST_P(LobbedProjectileTest, InitHoldsItOutOfContactsOrDestroysItWithoutWork) {
    mem().write<uint16_t>(0x80305000, 0x45B8);
    // The start of the overlay is a function that takes the address of a kind code and returns
    // that kind's init.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), game::address_of<lobbed_projectile_init>());
    // These two are set against what init should leave, so that the zeros below show that it
    // cleared them.
    put(kHeader, ProbeHeader::want_list1, int16_t{1});
    put(kShot, GameObject::hidden, uint8_t{1});
    init();
    EXPECT_EQ(w(), GameObject::inline_work.at(kShot));
    EXPECT_EQ(get(w(), Work::launch), Work::kNone);
    EXPECT_EQ(leave->last_call().arg(0), kShot);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kShot, GameObject::hidden), 0);
    EXPECT_EQ(get(kShot, GameObject::fullness), 255);
    EXPECT_EQ(get(kShot, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kShot, GameObject::state_routine), game::address_of<lobbed_projectile_state_held>());
    refuse = true;
    // Cleared first, so that the 0 at the end shows that no state was installed once the work was
    // refused.
    put(kShot, GameObject::state_routine, 0u);
    init();
    EXPECT_EQ(w(), 0u);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kShot, GameObject::state_routine), 0u);
}

TEST_P(LobbedProjectileTest, HeldUntilLaunched) {
    init();
    // At rest with a target of 1 and a step of 0.5, so one update of the speeds shows as 0.5 and
    // none as 0.
    record<GameObject>(kShot)
        .set(GameObject::velocity, {0.0f, 0.0f, 0.0f})
        .set(GameObject::target_velocity, {1.0f, 1.0f, 0.0f})
        .set(GameObject::velocity_step, {0.5f, 0.5f, 0.0f});
    find_player->returns(0);
    // A launch is already asked for, so staying held is due to the missing player alone.
    launch(Work::kAim);
    frame();
    EXPECT_EQ(get(kShot, GameObject::sub_state), Data::kHeld);
    EXPECT_EQ(get(kShot, GameObject::velocity[0]), 0.0f) << "no player, nothing at all";
    find_player->returns(kPlayer);
    launch(Work::kNone);
    frame();
    EXPECT_EQ(get(kShot, GameObject::sub_state), Data::kHeld);
    EXPECT_EQ(get(kShot, GameObject::velocity[0]), 0.5f) << "its speeds step all the same";
    EXPECT_EQ(get(kShot, GameObject::velocity[1]), 0.5f);
    launch(Work::kDrop);
    frame();
    EXPECT_EQ(get(kShot, GameObject::sub_state), Data::kFlying);
    // The drop starts at -1, which is upward, and the same frame steps it by 0.5 toward its target
    // of 1.
    EXPECT_EQ(get(kShot, GameObject::velocity[1]), -1.0f + 0.5f);
    EXPECT_EQ(get(kShot, GameObject::target_velocity[1]), 1.0f);
}

TEST_P(LobbedProjectileTest, TheLobRisesBetween3And5WhateverTheAngle) {
    record<GameObject>(kShot).set(GameObject::world_pos, {100.0f, 80.0f, 0.0f});
    record<GameObject>(kPlayer).set(GameObject::world_pos, {160.0f, 40.0f, 0.0f});
    for (const float a : {0.0f, 30.0f, 90.0f, 180.0f, 210.0f, 270.0f, 359.0f}) {
        SCOPED_TRACE(a);
        // Each angle ends with the projectile flying, so it is put back to held with a new init.
        init();
        launch(Work::kAim);
        angle = a;
        frame();
        // The vector runs from the projectile to the player: 160 - 100 and 40 - 80.
        EXPECT_EQ(angle_of->last_call().f12, 60.0f);
        EXPECT_EQ(angle_of->last_call().f14, -40.0f);
        const float s = std::sin(a * 3.14159265f / 180.0f);
        // At 30 degrees the sine is 0.5 and this gives -4; at 210 it is -0.5 and the absolute
        // value gives -4 again. So 0 and 180 give the lowest lob, -3, and 90 and 270 the highest,
        // -5. The target speed is the same number downward, so at 30 degrees the speed after the
        // first step is -4 + 0.25 = -3.75.
        const float expected = -2.0f * std::fabs(s) - 3.0f;
        const float vy = get(kShot, GameObject::target_velocity[1]);
        EXPECT_NEAR(vy, -expected, 1e-6);
        EXPECT_GE(-vy, -5.0f);
        EXPECT_LE(-vy, -3.0f);
        EXPECT_EQ(get(kShot, GameObject::velocity[1]), -vy + 0.25f) << "then a step toward its fall";
        EXPECT_NEAR(get(kShot, GameObject::target_velocity[0]), 3.0f * std::cos(a * 3.14159265f / 180.0f), 1e-6);
        EXPECT_EQ(get(kShot, GameObject::velocity_step[0]), 0.125f);
        EXPECT_EQ(get(kShot, GameObject::sub_state), Data::kFlying);
    }
}

TEST_P(LobbedProjectileTest, PastItsTopItTakesPartInContactsOrADropBursts) {
    struct Case {
        int32_t launch;
        uint32_t parent;
        bool burst, joins, probes;
    };
    // A projectile that still has a parent joins the contacts but is not probed against the
    // ground, and a drop does neither, as it bursts first.
    for (const Case c : {Case{Work::kAim, 0, false, true, true}, Case{Work::kAim, 0x80300800, false, true, false},
                         Case{Work::kDrop, 0, true, false, false}}) {
        SCOPED_TRACE(c.launch);
        init();
        launch(c.launch);
        // Goes to flying directly, past the held state, which would have set speeds of its own.
        // That is why they are written by hand below.
        caller.call(lobbed_projectile_set_state, kShot, 1u, 1u);
        put(kShot, GameObject::parent, c.parent);
        record<GameObject>(kShot)
            .set(GameObject::velocity, {0.0f, -0.25f, 0.0f})
            .set(GameObject::target_velocity, {0.0f, 3.0f, 0.0f})
            .set(GameObject::velocity_step, {0.0f, 0.25f, 0.0f});
        const size_t joined = join->call_count(), released = release->call_count(), stepped = probe_step->call_count();
        // The speed goes from -0.25 to 0, and 0 still counts as rising. The next frame makes it
        // 0.25, which is past the top.
        frame();
        EXPECT_EQ(join->call_count(), joined) << "still rising";
        frame();
        EXPECT_EQ(release->call_count() - released, c.burst ? 1u : 0u);
        EXPECT_EQ(join->call_count() - joined, c.joins ? 1u : 0u);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), c.joins ? 1 : 0);
        EXPECT_EQ(get(w(), Work::armed), c.joins ? 1 : 0);
        // A burst projectile has been released, so no further frames are run on it.
        if (c.burst) continue;
        // The speeds become 0.5, 0.75, 1, 1.25, 1.5 and 1.75. Just the last three are above 1,
        // hence three probe steps; a speed of exactly 1 does not probe.
        for (int i = 0; i < 6; i++) frame();
        EXPECT_EQ(join->call_count() - joined, 1u) << "once";
        EXPECT_EQ(probe_step->call_count() - stepped, c.probes ? 3u : 0u) << "only falling faster than 1";
    }
}

TEST_P(LobbedProjectileTest, ItsLastProbeOnSolidGroundRunsThatProbesRoutine) {
    struct Case {
        uint32_t count;
        uint16_t tile;
        bool runs;
    };
    // The table is indexed by probe number. With two probes the last is number 1, so that entry
    // needs a routine as well.
    mem().write<uint32_t>(base + Data::kProbeRoutines + 4, kProbeRoutine);
    // The codes sit on both sides of the limits: 0x3701 and 0x4801 count as solid, 0x3801 and
    // 0x4712 between them do not, nor do 0x0000 and 0xFFFF. A count of 0 leaves no last probe, so
    // nothing runs even though both entries hold a solid code.
    for (const Case c : {Case{2, 0x0101, true}, Case{2, 0x3701, true}, Case{2, 0x4801, true}, Case{2, 0x3801, false},
                         Case{2, 0x4712, false}, Case{2, 0x0000, false}, Case{2, 0xFFFF, false}, Case{1, 0x0101, true},
                         Case{0, 0x0101, false}}) {
        SCOPED_TRACE(c.tile);
        put(kHeader, ProbeHeader::count, c.count);
        // Only the last probe counts: the first stands on solid ground.
        put(kEntries, ProbeEntry::code, c.count == 1 ? c.tile : uint16_t{0x0101});
        put(kEntries + ProbeEntry::kSize, ProbeEntry::code, c.tile);
        // Filled beforehand. The engine's probe step is a fake here, so the 0 found afterwards was
        // written by the projectile's own routine.
        put(kProbeSet, ObjProbeSet::contact, 0xFFFFu);
        const size_t runs = probe_routine->call_count(), steps = probe_step->call_count();
        caller.call(lobbed_projectile_probe_step, kShot);
        // The probes are stepped in every case, with a count of 0 too; just the call of the
        // routine depends on the tile.
        EXPECT_EQ(probe_step->call_count() - steps, 1u);
        EXPECT_EQ(probe_step->last_call().arg(1), kProbeSet);
        EXPECT_EQ(get(kProbeSet, ObjProbeSet::contact), 0u);
        ASSERT_EQ(probe_routine->call_count() - runs, c.runs ? 1u : 0u);
        if (c.runs) {
            EXPECT_EQ(probe_routine->last_call().arg(0), kShot);
            EXPECT_EQ(probe_routine->last_call().arg(1), c.count - 1);
        }
    }
}

TEST_P(LobbedProjectileTest, MeetingTheGroundItBurstsInAPuff) {
    init();
    record<GameObject>(kShot).set(GameObject::world_pos, {30.0f, 70.0f, 2.0f});
    const uint32_t entry = kEntries + ProbeEntry::kSize;
    // The solid callback is a fake that leaves the entry alone, so the test sets the flag itself
    // to say whether the probe was pushed out.
    put(entry, ProbeEntry::valid, uint8_t{0});
    caller.call(lobbed_projectile_probe_ground, kShot, 1u);
    ASSERT_EQ(solid->call_count(), 1u);
    EXPECT_EQ(solid->last_call().arg(0), kShot);
    EXPECT_EQ(solid->last_call().arg(1), 1u);
    EXPECT_EQ(solid->last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    // The last argument is a float passed in an integer register, so its bits are compared.
    EXPECT_EQ(solid->last_call().arg(3), std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(release->call_count(), 0u) << "no push-out, no ground";
    put(entry, ProbeEntry::valid, uint8_t{1});
    caller.call(lobbed_projectile_probe_ground, kShot, 1u);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kShot);
    // The block is ten floats, with the projectile's world position second to fourth and 0.5 in
    // the two after it.
    EXPECT_EQ(block, (std::vector<float>{0.0f, 30.0f, 70.0f, 2.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f}));
    // With the slot empty the puff has to be skipped, as there is no routine to call, but the
    // release must still happen or the projectile would stay in the ground.
    mem().write<uint32_t>(kSlots + 4 * Data::kPuffSlot, 0u);
    caller.call(lobbed_projectile_probe_ground, kShot, 1u);
    EXPECT_EQ(release->call_count(), 2u) << "without the effect service it still goes";
    EXPECT_EQ(puff->call_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LobbedProjectileTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
