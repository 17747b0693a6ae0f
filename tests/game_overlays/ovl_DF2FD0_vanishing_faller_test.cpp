// The vanishing faller at its link address and elsewhere: its init and its
// want of work, the state index by mode plus sub-state, the fall while
// free, its probes once it no longer rises, braking and damping on the
// ground, and the vanishing moment with its scatter hook and puff, each
// skipped while nothing fills it.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/vanishing_faller.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::VanishingFallerOverlay;

constexpr uint32_t kRom = 0xDF2FD0, kLink = 0x806D6850;
// Made-up addresses for the records. None of them overlap the two load addresses, and kPlayer sits
// 0x400 bytes past kFaller, so that is all the room the faller's record and its inline work have.
constexpr uint32_t kFaller = 0x80300000, kPlayer = 0x80300400, kGfx = 0x80310000;
constexpr uint32_t kProbeSet = 0x80320000, kHeader = 0x80320100, kCamera = 0x80330000;
constexpr uint32_t kRegistry = 0x80340000, kSlots = 0x80340100;
constexpr uint32_t kPuff = 0x807E0000, kScatter = 0x807E0100;

// Builds one faller, one player, a camera and a service registry by hand, and replaces the
// routines the overlay calls with fakes that count calls. The tests then run init, set-state or a
// single frame directly, with no object core behind them. The parameter is the load address.
class VanishingFallerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // A failed load returns from here and gtest skips the test body, so nothing is written
        // relative to a base that holds no overlay.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        mem().write<uint32_t>(base + Data::kStates + 4, game::address_of<vanishing_faller_state_fall>());
        // Entry 0 of the state table gets an address that is only compared, never called; being
        // different from entry 1, it shows which index was used.
        mem().write<uint32_t>(base + Data::kStates, 0x807E0200u);
        // This and the next two values are exact in binary, as are the sums and products made from
        // them, which is why the tests can compare floats with EXPECT_EQ.
        mem().write<float>(base + Data::kPuffDepth, 0.25f);
        mem().write<float>(base + Data::kFallStep, 0.5f);
        mem().write<float>(base + Data::kLandingDamping, 0.5f);
        make<GameObject>(kFaller).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbeSet);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // Mode 1 with sub-state 15 is the pair the vanishing moment requires, so a test that
        // leaves the player alone only has to supply the counter and the camera's landed flag.
        make<GameObject>(kPlayer).set(GameObject::mode, uint8_t{1}).set(GameObject::sub_state, uint8_t{15});
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        make<CameraRecord>(kCamera);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // Must agree with the index in counter(), which writes the counter of slot 2.
        put(GameGlobals::kAddress, GameGlobals::current_slot, 2);
        // The flag is read at each call, so a test can switch from granting the inline work to
        // refusing it by setting refuse between two inits.
        work = &replace<object_work_alloc>("work").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = refuse ? 0u : GameObject::inline_work.at(kFaller); });
        destroy = &replace<object_destroy>("destroy");
        find_player = &replace<player_find>("player").returns(kPlayer);
        handlers = &replace<probe_handlers_default_set>("handlers");
        // The fake only counts, so the faller's record stays in memory after it goes and the same
        // address can be run for further frames.
        released = &replace<object_tree_release>("release");
        // Copies the argument block as floats while the call is running, so the checks do not
        // depend on what that memory holds afterwards. Clearing first keeps only the latest call.
        puff = &fake(kPuff, "puff").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t e = game::arg_u32(rdram(), ctx, 0);
            block.clear();
            for (uint32_t i = 0; i < EffectArgs::kSize; i += 4) block.push_back(mem().read<float>(e + i));
        });
        // The second argument points to three floats, which are likewise copied during the call.
        scatter = &fake(kScatter, "scatter").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t v = game::arg_u32(rdram(), ctx, 1);
            offset = {mem().read<float>(v), mem().read<float>(v + 4), mem().read<float>(v + 8)};
        });
    }
    void counter(int32_t value) { put(GameGlobals::kAddress, GameGlobals::slot_counters[2], value); }
    void frame() { caller.call(vanishing_faller_state_fall, kFaller); }

    uint32_t base = 0;
    bool refuse = false;
    std::vector<float> block, offset;
    FakeFunction *work = nullptr, *destroy = nullptr, *find_player = nullptr, *handlers = nullptr;
    FakeFunction *released = nullptr, *puff = nullptr, *scatter = nullptr;
};

TEST_P(VanishingFallerTest, InitShowsItFallingOrDestroysItWithoutWork) {
    mem().write<uint16_t>(0x80305000, 0x1234);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), game::address_of<vanishing_faller_init>());
    put(kFaller, GameObject::hidden, uint8_t{1});
    caller.call(vanishing_faller_init, kFaller);
    EXPECT_EQ(work->last_call().arg(1), Data::kWorkSize);
    EXPECT_EQ(get(kFaller, GameObject::work), GameObject::inline_work.at(kFaller));
    EXPECT_EQ(get(kFaller, GameObject::hidden), 0);
    EXPECT_EQ(get(kFaller, GameObject::fullness), 255);
    EXPECT_EQ(get(kFaller, GameObject::motion_routine), game::address_of<object_motion_default>());
    // The expected address is formed from the load base, so a value fixed to the link address
    // would fail in the second instantiation.
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kFaller, GameObject::mode), 1);
    EXPECT_EQ(get(kFaller, GameObject::state_routine), game::address_of<vanishing_faller_state_fall>());
    EXPECT_EQ(destroy->call_count(), 0u);
    refuse = true;
    // Cleared so that the routine left by the first init cannot hide one wrongly set by the
    // refused init.
    put(kFaller, GameObject::state_routine, 0u);
    caller.call(vanishing_faller_init, kFaller);
    EXPECT_EQ(get(kFaller, GameObject::work), 0u);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kFaller);
    EXPECT_EQ(get(kFaller, GameObject::state_routine), 0u);
}

TEST_P(VanishingFallerTest, TheStateIndexIsModePlusSubState) {
    caller.call(vanishing_faller_set_state, kFaller, 0u, 1u);
    EXPECT_EQ(get(kFaller, GameObject::state_routine), game::address_of<vanishing_faller_state_fall>());
    // Only the low bytes count: 0x100 and 0x200 both reduce to 0, giving index 0 + 0. The call
    // before it gives 0 + 1, the fall entry.
    caller.call(vanishing_faller_set_state, kFaller, 0x100u, 0x200u);
    EXPECT_EQ(get(kFaller, GameObject::mode), 0);
    EXPECT_EQ(get(kFaller, GameObject::sub_state), 0);
    EXPECT_EQ(get(kFaller, GameObject::state_routine), 0x807E0200u) << "by the low bytes";
}

TEST_P(VanishingFallerTest, FallsWhileFreeAndMeetsTheGround) {
    struct Case {
        const char* what;
        uint32_t parent;
        float vy;
        uint16_t bits;
        uint32_t contact;
        uint8_t landings;
        float expected_vy, expected_vx;
        uint16_t expected_bits;
    };
    for (const Case c :
         {Case{"rising", 0, -2.0f, 0, 0, 0, -1.5f, 3.0f, 0}, Case{"turning", 0, -0.5f, 0, 0, 0, 0.0f, 3.0f, 1},
          Case{"probes on already", 0, 1.0f, 0x22, 0, 0, 1.5f, 3.0f, 0x22},
          Case{"landed", 0, 1.0f, 1, 0x0100, 0, 0.75f, 2.0f, 1},
          Case{"landed again", 0, 1.0f, 1, 0x0800, 1, 0.75f, 2.0f, 1},
          Case{"bouncing on", 0, 1.0f, 1, 0x0400, 2, 1.5f, 2.0f, 1},
          Case{"side contact only", 0, 1.0f, 1, 0x00F0, 0, 1.5f, 3.0f, 1},
          Case{"carried", 0x80300800, -2.0f, 0, 0x0F00, 0, -2.0f, 3.0f, 0}}) {
        SCOPED_TRACE(c.what);
        // Sideways speed 3 with target 2 and step 1 makes braking visible as a drop to 2. It
        // happens for contact 0x0100, 0x0400 and 0x0800, not for 0x00F0, and not while carried.
        record<GameObject>(kFaller)
            .set(GameObject::parent, c.parent)
            .set(GameObject::velocity, {3.0f, c.vy, 0.0f})
            .set(GameObject::target_velocity, {2.0f, 0.0f, 0.0f})
            .set(GameObject::velocity_step, {1.0f, 0.0f, 0.0f});
        put(kHeader, ProbeHeader::kind_bits, c.bits);
        put(kProbeSet, ObjProbeSet::contact, c.contact);
        put(kProbeSet, ObjProbeSet::landings, c.landings);
        // The fakes keep counting across cases, so each case compares against the count before its
        // own frame.
        const size_t installed = handlers->call_count();
        frame();
        EXPECT_EQ(get(kFaller, GameObject::velocity[1]), c.expected_vy);
        EXPECT_EQ(get(kFaller, GameObject::velocity[0]), c.expected_vx);
        EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), c.expected_bits);
        // Handlers are installed only when the probes go from off to on; bits of 0x22 are left as
        // they are.
        EXPECT_EQ(handlers->call_count() - installed, c.expected_bits == 1 && c.bits == 0 ? 1u : 0u);
        if (c.parent == 0) {
            EXPECT_EQ(get(kFaller, GameObject::target_velocity[1]), 6.0f);
        }
    }
    // The player already matches the moment here, but the counter and landed flag are never
    // raised, so no case may release the faller.
    EXPECT_EQ(released->call_count(), 0u);
}

// The first case meets every condition and each of the others alters one value. The counter must
// be past 8, and -1 passes too, as it does when read as unsigned 0xFFFFFFFF.
TEST_P(VanishingFallerTest, VanishesOnlyAtTheMoment) {
    struct Case {
        const char* what;
        bool player;
        int32_t counter;
        uint8_t mode, sub, landed;
        bool vanishes;
    };
    for (const Case c :
         {Case{"the moment", true, 9, 1, 15, 1, true}, Case{"counter at 8", true, 8, 1, 15, 1, false},
          Case{"counter wrapped", true, -1, 1, 15, 1, true}, Case{"other mode", true, 9, 2, 15, 1, false},
          Case{"other sub-state", true, 9, 1, 14, 1, false}, Case{"camera not landed", true, 9, 1, 15, 0, false},
          Case{"no player", false, 9, 1, 15, 1, false}}) {
        SCOPED_TRACE(c.what);
        find_player->returns(c.player ? kPlayer : 0);
        counter(c.counter);
        put(kPlayer, GameObject::mode, c.mode);
        put(kPlayer, GameObject::sub_state, c.sub);
        put(kCamera, CameraRecord::landed, c.landed);
        // A parent keeps the faller from falling, and shows that a carried one vanishes as well.
        put(kFaller, GameObject::parent, 0x80300800u);
        const size_t gone = released->call_count();
        frame();
        EXPECT_EQ(released->call_count() - gone, c.vanishes ? 1u : 0u);
    }
}

TEST_P(VanishingFallerTest, TheMomentScattersAndPuffsWhereItIs) {
    record<GameObject>(kFaller).set(GameObject::world_pos, {40.0f, 50.0f, 2.0f});
    counter(9);
    put(kCamera, CameraRecord::landed, uint8_t{1});
    put(GameGlobals::kAddress, GameGlobals::burst_spawn_hook, kScatter);
    mem().write<uint32_t>(kSlots + 4 * Data::kPuffSlot, kPuff);
    frame();
    ASSERT_EQ(scatter->call_count(), 1u);
    EXPECT_EQ(scatter->last_call().arg(0), GameObject::world_pos.at(kFaller));
    EXPECT_EQ(offset, (std::vector<float>{0.0f, -3.0f, 0.0f}));
    ASSERT_EQ(puff->call_count(), 1u);
    // The block holds the world position with the puff depth taken off z: 2.0 - 0.25 = 1.75.
    EXPECT_EQ(block, (std::vector<float>{0.0f, 40.0f, 50.0f, 1.75f, 1.5f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(released->last_call().arg(0), kFaller);
    // With neither filled, it still goes.
    put(GameGlobals::kAddress, GameGlobals::burst_spawn_hook, 0u);
    mem().write<uint32_t>(kSlots + 4 * Data::kPuffSlot, 0u);
    // The counter, player and camera are unchanged, so the moment still holds for this second
    // frame, and the release count reaches 2.
    frame();
    EXPECT_EQ(scatter->call_count(), 1u);
    EXPECT_EQ(puff->call_count(), 1u);
    EXPECT_EQ(released->call_count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, VanishingFallerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
