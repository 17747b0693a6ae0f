// The struck blocks at their overlay's link address and elsewhere: the
// seven kinds' set-up, the strike from below, the jump with its squash, the
// tilts, rocking at rest, the spent checks, the burst and the other contents.
#include <bit>
#include <cmath>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "game/records/sound_args.h"
#include "game/records/struck_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::StruckBlockOverlay;
using W = game::StruckBlockWork;

// Both values feed load_overlay: the first picks the overlay's image, the second is one of the two
// addresses in the instantiation at the end.
constexpr uint32_t kRom = 0xB782C0;
constexpr uint32_t kLink = 0x8040C600;
// Hand-placed records in emulated memory, which must not overlap. Tests also place short-lived
// data at 0x80305000, 0x80305010 and 0x80306000, so a new record needs a gap clear of those too.
constexpr uint32_t kBlock = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kWork = 0x80301000, kPlayer = 0x80302000, kOther = 0x80303000, kProfile = 0x80304000;
constexpr uint32_t kList = 0x80310000, kRegistry = 0x80311000, kSlots = 0x80311100;
// These two stand in the state table as sub-states 10 and 9, and no fake is registered for them.
// Tests compare the addresses; calling frame() after the block has reached either one would jump
// to an address with no function behind it.
constexpr uint32_t kSpentRoutine = 0x807E0000, kTallyRoutine = 0x807E0010;
constexpr uint32_t kEffect = 0x807E0100, kRequest = 0x807E0110, kContent = 0x807E0120, kVanish = 0x807E0130;

// Runs the real overlay routines over hand-made records, with the engine calls around them faked.
// The overlay's tables are overwritten after loading, so expected numbers come from the values
// written in SetUp. The parameter is the load address, and tests reach table entries as base plus
// an offset so that they hold at both addresses.
class StruckBlockTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Load address of the current run; SetUp must fill it before a test uses a D:: offset.
    uint32_t base = 0;
    FakeFunction* destroy = nullptr;
    FakeFunction* leave = nullptr;
    FakeFunction* join = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* player = nullptr;
    FakeFunction* effect = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t row = base + D::kStateTable + D::kStateRow;
        // The position in this array is the sub-state number the tests check: 1 rests, 2 jumps, 3
        // squashes, 4 restores, 5 and 6 tilt one way and return, 7 and 8 the other. Entry 0 stays
        // null.
        const uint32_t subs[] = {0,
                                 game::address_of<struck_block_state_rest>(),
                                 game::address_of<struck_block_state_jump>(),
                                 game::address_of<struck_block_state_squash>(),
                                 game::address_of<struck_block_state_restore>(),
                                 game::address_of<struck_block_state_tilt_down>(),
                                 game::address_of<struck_block_state_tilt_down_return>(),
                                 game::address_of<struck_block_state_tilt_up>(),
                                 game::address_of<struck_block_state_tilt_up_return>(),
                                 kTallyRoutine,
                                 kSpentRoutine};
        for (uint32_t i = 0; i < 11; i++) wr<uint32_t>(rdram(), row + 4 * i, subs[i]);
        const uint32_t strikes[] = {game::address_of<struck_block_strike_jump>(),
                                    game::address_of<struck_block_strike_jump>(),
                                    game::address_of<struck_block_strike_tilt>()};
        // The index is the kind's strike parameter: 0 and 1 jump, 2 to 6 all tilt. A test that
        // wants a jump from a kind with a higher parameter has to call the jump strike directly.
        for (uint32_t i = 0; i < 7; i++) wr<uint32_t>(rdram(), base + D::kStrikes + 4 * i, strikes[i < 2 ? i : 2]);
        const uint32_t contents[] = {
            game::address_of<struck_block_content_burst>(),   game::address_of<struck_block_content_throw>(),
            game::address_of<struck_block_content_request>(), game::address_of<struck_block_content_object>(),
            game::address_of<struck_block_content_flag_1>(),  game::address_of<struck_block_content_flag_2>(),
            game::address_of<struck_block_content_flag_3>()};
        // Also indexed by the kind's parameter: kind 0x4087 has parameter 2 and gives the request
        // content, kind 0x4684 has parameter 4 and sets the first flag.
        for (uint32_t i = 0; i < 7; i++) wr<uint32_t>(rdram(), base + D::kContents + 4 * i, contents[i]);
        wr<uint32_t>(rdram(), base + D::kRockings, game::address_of<struck_block_rock_negative>());
        wr<uint32_t>(rdram(), base + D::kRockings + 4, game::address_of<struck_block_rock_positive>());
        for (uint32_t i = 0; i < 3; i++) {
            // The strike multiplies the base scale by this for its target: base (1, 2) gives (1.5,
            // 3). The steps of 0.25 are exact in binary, so scales can be compared with EXPECT_EQ.
            wr<float>(rdram(), base + D::kJumpScale + 4 * i, 1.5f);
            wr<float>(rdram(), base + D::kJumpScaleStep + 4 * i, 0.25f);
        }
        wr<float>(rdram(), base + D::kRockUp, 0.5f);
        wr<float>(rdram(), base + D::kRockDown, 0.5f);
        wr<float>(rdram(), base + D::kBurstDepth, 1.0f);
        wr<float>(rdram(), base + D::kReleasedDepth, 2.0f);
        wr<float>(rdram(), base + D::kReleasedScale, 0.5f);
        // The tilt test strikes at offsets 10 and -10, one on each side of this value.
        wr<float>(rdram(), base + D::kTiltSplit, -4.0f);

        // The burst stops creating at a count of 150, so 100 leaves ample room unless a test
        // raises it.
        make<ObjList>(kList).set(ObjList::count, 100);
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        effect = &fake(kEffect, "effect service");
        // Services are found through this slot table at run time. Tests that reach another service
        // write its fake's address into its slot first.
        wr<uint32_t>(rdram(), kSlots + 4 * D::kEffectSlot, kEffect);
        // The y scale differs from x and z, and the three coordinates differ from each other, so a
        // mixed-up axis shows as a wrong number.
        make<GameObject>(kBlock)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_code, 0x4085)
            .set(GameObject::local_pos, {100.0f, 50.0f, 3.0f})
            .set(GameObject::base_scale, {1.0f, 2.0f, 1.0f})
            .set(GameObject::local_scale, {1.0f, 2.0f, 1.0f})
            .set(GameObject::kind_desc, kProfile);
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), kGfx + i, 0u);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kPlayer).set(GameObject::kind_code, 0x4001).set(GameObject::local_scale, {2.0f, 4.0f, 6.0f});
        make<GameObject>(kOther);
        // The fake has to do both things: store the address in the object's work field and return
        // it in r2. It does not clear the memory, so values at kWork carry over when a test calls
        // init more than once.
        replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            ctx->r2 = kWork;
        });
        replace<screen_overlay_query>("meshes on").returns(0);
        destroy = &replace<object_destroy>("destroy");
        leave = &replace<object_category_lists_unregister>("leave lists");
        join = &replace<object_category_lists_register>("join lists");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x55);
        replace<carrier_riders_place_note_angle>("riders on top");
        replace<grid_mesh_update_held>("mesh flip");
        player = &replace<player_find>("player").returns(kPlayer);
        // The angle arrives in degrees and the result goes back in f0. The tilt test computes its
        // expected position with this same expression and cast, which is why it can ask for exact
        // equality.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
    }

    zadove::test::Record<GameObject> block() { return record<GameObject>(kBlock); }
    // The overlay's entry at its base returns the address of the set-up routine, which is then
    // called on the block. The work field is zeroed first so that each call goes through the
    // allocation again; position and scale keep what the test left in them.
    void init(uint16_t kind) {
        block().set(GameObject::kind_code, kind).set(GameObject::work, 0u);
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kBlock);
    }
    // Runs the current state routine once and nothing else. The motion routine is not called, so a
    // test that needs the block to travel must add the velocity to the position itself.
    void frame() { caller.call_addr(block().get(GameObject::state_routine), kBlock); }
    uint8_t sub() { return block().get(GameObject::sub_state); }
    uint32_t w32(game::Field<uint32_t> f) { return get(kWork, f); }
    float wf(game::Field<float> f) { return get(kWork, f); }
};

TEST_P(StruckBlockTest, KindsSetUpTheirParameterCountAndPose) {
    struct Case {
        uint16_t kind;
        uint32_t parameter, count;
        uint16_t pose;
        int32_t timer;
        uint8_t hidden;
    };
    // The columns follow Case: kind, parameter, count, pose, timer, hidden. Kind 0x4524 is the one
    // with a timer, and 0x469A the one that starts hidden and therefore out of the category lists.
    const Case cases[] = {{0x4085, 0, 5, 0, 0, 0},    {0x4086, 1, 6, 1, 0, 0}, {0x4087, 2, 1, 9, 0, 0},
                          {0x4524, 3, 10, 0, 150, 0}, {0x4684, 4, 1, 0, 0, 0}, {0x4699, 5, 1, 0, 0, 0},
                          {0x469A, 6, 1, 0, 0, 1}};
    replace<object_palette_select>("selector");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Stale values for set-up to overwrite: a pose of 0 or 1, or a hidden flag of 0, can pass
        // only if it was really written.
        block().set(GameObject::frame_id, 9).set(GameObject::hidden, 1);
        // The fake's call count runs on through the cases, so each case checks the difference;
        // hidden is 1 or 0 and doubles as the expected number of calls.
        const size_t leaves = leave->call_count();
        init(c.kind);
        EXPECT_EQ(std::tuple(w32(W::parameter), w32(W::count)), std::tuple(c.parameter, c.count));
        EXPECT_EQ(block().get(GameObject::frame_id), c.pose);
        EXPECT_EQ(block().get(GameObject::kind_word), c.timer);
        EXPECT_EQ(block().get(GameObject::hidden), c.hidden);
        EXPECT_EQ(leave->call_count() - leaves, c.hidden);
        EXPECT_EQ(std::tuple(block().get(GameObject::mode), sub()), std::tuple(uint8_t{1}, uint8_t{1}));
        EXPECT_EQ(block().get(GameObject::state_routine), game::address_of<struck_block_state_rest>());
        EXPECT_EQ(std::tuple(wf(W::rest[0]), wf(W::rest[1]), wf(W::rest[2])), std::tuple(100.0f, 50.0f, 3.0f));
        EXPECT_EQ(wf(W::target_scale[1]), 2.0f);
        EXPECT_EQ(w32(W::mesh), 0u);
        EXPECT_EQ(block().get(GameObject::work_release), game::address_of<struck_block_work_release>());
        EXPECT_EQ(block().get(GameObject::fullness), 255);
        EXPECT_EQ(block().get(GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + D::kDisplayData);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<struck_block_contact>());
    }
    EXPECT_EQ(destroy->call_count(), 0u);
    // With no work memory the object is destroyed. This fake leaves the work field alone, so it
    // stays at the 0 that init wrote.
    replace<object_work_alloc>("work memory").returns(0);
    init(0x4684);
    EXPECT_EQ(destroy->call_count(), 1u);
    // The allocation would still fail here, yet no second destroy follows: a foreign kind is
    // turned away without being destroyed.
    init(0x4000);  // not a kind of these blocks
    EXPECT_EQ(destroy->call_count(), 1u);
}

TEST_P(StruckBlockTest, TheSelectorStepsWithTheSlotWhileThePlayerIsThere) {
    FakeFunction& selector = replace<object_palette_select>("selector");
    make<game::ObjKindDesc>(kProfile).set(game::ObjKindDesc::image_data, 40u);
    // Byte 8 is word 2 of the table, the entry for the current slot 2 set below. With its 3 the
    // selector becomes 40 + 2 * 3 = 46.
    wr<uint32_t>(rdram(), base + D::kSelectorSteps + 8, 3u);
    GameGlobals::current_slot.set(rdram(), GameGlobals::kAddress, 2);
    init(0x4086);
    EXPECT_EQ(selector.last_call().arg(1), 46u);
    // Without a player no step is added and the selector is the plain 40.
    player->returns(0);
    init(0x4086);
    EXPECT_EQ(selector.last_call().arg(1), 40u);
}

TEST_P(StruckBlockTest, BurstReleasesUpToTheCountWhileTheListHasRoom) {
    init(0x4086);
    // Adding to the list has to raise its count, because the burst looks at that count for room.
    // If it stayed at 146, the burst would never meet the limit and would make all six.
    FakeFunction& unlisted = replace<object_pending_add>("list").does([](uint8_t* rdram, zadove_context*) {
        ObjList::count.set(rdram, kList, static_cast<int16_t>(ObjList::count.get(rdram, kList) + 1));
    });
    FakeFunction& create = replace<object_create>("create").returns(kOther);
    replace<kind_free_instance_number>("instance").returns(0x205);
    record<GameObject>(kOther).set(GameObject::id, 0x40742200u);
    // Room for four: objects are made at counts 146, 147, 148 and 149, and at 150 the burst stops.
    put(kList, ObjList::count, int16_t{146});
    GameGlobals::overlay_shared_word.set(rdram(), GameGlobals::kAddress, 1);
    caller.call(struck_block_content_burst, kBlock);
    EXPECT_EQ(create.call_count(), 4u);  // 146..149
    EXPECT_EQ(unlisted.call_count(), 4u);
    // The count is emptied although four of the six were made; those that found no room are not
    // kept for a later strike.
    EXPECT_EQ(w32(W::count), 0u);
    EXPECT_EQ(GameGlobals::overlay_shared_word.get(rdram(), GameGlobals::kAddress), 0);
    EXPECT_EQ(effect->last_call().arg(1), D::kEffectCode);
    EXPECT_EQ(sound->last_call().arg(0), 503u);
    // The created object starts at the block's x, 10 above its y (50 - 10 = 40, since y grows
    // downwards) and kBurstDepth nearer in z (3 - 1 = 2). The floats are compared as bits because,
    // after an integer first argument, the MIPS calling convention passes them in integer
    // registers.
    EXPECT_EQ(create.last_call().arg(0), 0x40742200u);
    EXPECT_EQ(
        std::tuple(create.last_call().arg(1), create.last_call().arg(2), create.last_call().arg(3)),
        std::tuple(std::bit_cast<uint32_t>(100.0f), std::bit_cast<uint32_t>(40.0f), std::bit_cast<uint32_t>(2.0f)));
    // The instance number 0x205 goes into the low bits of 0x40742200, and the upper digits 0x40742
    // stay.
    EXPECT_EQ(record<GameObject>(kOther).get(GameObject::id), 0x40742205u);
    EXPECT_EQ(record<GameObject>(kOther).get(GameObject::kind_word), 3);
    EXPECT_EQ(record<GameObject>(kOther).get(GameObject::attach_mode), 1);
    // With room for all: six.
    put(kList, ObjList::count, int16_t{0});
    // The first burst left the count at 0, so it is filled again. The create fake's total then
    // goes from 4 to 10.
    put(kWork, W::count, 6u);
    caller.call(struck_block_content_burst, kBlock);
    EXPECT_EQ(create.call_count(), 10u);
    EXPECT_EQ(w32(W::count), 0u);
}

TEST_P(StruckBlockTest, StrikeFromBelowStopsTheRockingAndJumpsSquashesAndRestores) {
    init(0x4085);
    block().set(GameObject::local_rot, 2, 0.0f);
    // Puts the block in mid-rock, so that the zeros checked after the strike show it was stopped
    // by the strike.
    put(kWork, W::rock_speed, -2.0f);
    put(kWork, W::rock_target, -2.0f);
    constexpr uint32_t kOffset = 0x80305000, kHalf = 0x80305010;
    wr<float>(rdram(), kOffset, 0.0f);
    wr<float>(rdram(), kOffset + 4, -20.0f);  // the player below
    wr<float>(rdram(), kHalf, 16.0f);
    wr<float>(rdram(), kHalf + 4, 16.0f);
    // Positive y velocity is downwards. Position and sizes are already those of a valid strike, so
    // the direction of movement alone must refuse it.
    record<GameObject>(kPlayer).set(GameObject::velocity, 1, 1.0f);  // falling: no strike
    caller.call(struck_block_contact, kBlock, kPlayer, kOffset, kHalf);
    EXPECT_EQ(sub(), 1);
    // This object moves upwards exactly as a striking player would, so the refusal can come only
    // from who it is.
    record<GameObject>(kOther).set(GameObject::velocity, 1, -1.0f);  // not the player
    caller.call(struck_block_contact, kBlock, kOther, kOffset, kHalf);
    EXPECT_EQ(sub(), 1);
    record<GameObject>(kPlayer).set(GameObject::velocity, 1, -1.0f);
    caller.call(struck_block_contact, kBlock, kPlayer, kOffset, kHalf);
    ASSERT_EQ(sub(), 2);
    // Rotation, rocking speed and rocking target must all be 0 before the jump. The block also
    // leaves the category lists here and joins them again once it is restored.
    EXPECT_EQ(block().get(GameObject::local_rot, 2), 0.0f);
    EXPECT_EQ(std::tuple(wf(W::rock_speed), wf(W::rock_target)), std::tuple(0.0f, 0.0f));
    EXPECT_EQ(leave->call_count(), 1u);
    EXPECT_EQ(block().get(GameObject::velocity, 1), -4.0f);
    EXPECT_EQ(std::tuple(wf(W::target_scale[0]), wf(W::target_scale[1])), std::tuple(1.5f, 3.0f));
    // The jump: up, then back down past the rest height.
    put(kWork, W::count, 0u);  // nothing to give
    // The limit turns a state that never ends into a failed check instead of a hang. The counter
    // is not reset, so the later limit of 200 covers both loops together.
    int frames = 0;
    while (sub() == 2 && frames < 100) {
        // Stands in for the motion step, which frame() does not run. Without it the block would
        // stay at 50 and neither rise nor land.
        block().set(GameObject::local_pos, 1,
                    block().get(GameObject::local_pos, 1) + block().get(GameObject::velocity, 1));
        frame();
        frames++;
    }
    ASSERT_EQ(sub(), 3);
    // Landing puts the block back exactly on the stored rest height, however far the last step
    // carried it beyond.
    EXPECT_EQ(block().get(GameObject::local_pos, 1), 50.0f);
    // From the base scale (1, 2) the squash aims at (2, 1), wider and flatter.
    EXPECT_EQ(std::tuple(wf(W::target_scale[0]), wf(W::target_scale[1])), std::tuple(2.0f, 1.0f));
    EXPECT_EQ(block().get(GameObject::velocity_step, 1), 0.0f);
    // The squash ends with the y scale whatever the x scale reached.
    block().set(GameObject::local_scale, {1.0f, 1.25f, 1.0f});
    // One step of 0.25 takes y from 1.25 to its target of 1.0, while x moves from 1.0 to 1.25,
    // still far from 2.0. The state ends all the same, so y alone decides.
    frame();
    EXPECT_EQ(sub(), 4);
    EXPECT_EQ(block().get(GameObject::local_scale, 0), 1.25f);
    EXPECT_EQ(std::tuple(wf(W::target_scale[0]), wf(W::target_scale[1])), std::tuple(1.0f, 2.0f));
    while (sub() == 4 && frames < 200) {
        frame();
        frames++;
    }
    EXPECT_EQ(sub(), 1);
    // Restoring ends on the exact base scale on all three axes, so repeated strikes leave no drift
    // in the size.
    EXPECT_EQ(block().get_all(GameObject::local_scale), (std::vector<float>{1.0f, 2.0f, 1.0f}));
    EXPECT_EQ(join->call_count(), 1u);
    // At rest the rocking starts again from 0.
    frame();
    EXPECT_EQ(wf(W::rock_speed), -2.0f);
}

TEST_P(StruckBlockTest, JumpGivesItsContentAtTheTopWhileCountIsLeft) {
    init(0x4684);  // a flag content
    // Called directly because the table gives this kind's parameter, 4, the tilt strike.
    caller.call(struck_block_strike_jump, kBlock, 0u);
    // Makes the top of the jump by hand: last frame's velocity was upwards (-0.5) and this frame's
    // is 0. The y of 40 is above the rest height of 50, so the frame does not count as a landing.
    block()
        .set(GameObject::velocity, 1, 0.0f)
        .set(GameObject::saved_velocity, 1, -0.5f)
        .set(GameObject::local_pos, 1, 40.0f);
    frame();
    EXPECT_EQ(w32(W::count), 0u);
    EXPECT_EQ(GameGlobals::content_flags[0].get(rdram(), GameGlobals::kAddress), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 593u);
    EXPECT_EQ(rd<int32_t>(rdram(), game::SoundArgs::kAddress + 0x10), 11);
}

TEST_P(StruckBlockTest, TiltsEndExactlyAtTheirLimits) {
    init(0x4087);
    constexpr uint32_t kOffset = 0x80305000;
    wr<float>(rdram(), kOffset, 10.0f);
    caller.call(struck_block_strike_tilt, kBlock, kOffset);
    ASSERT_EQ(sub(), 5);
    // Kind 0x4087 gives the request content in this fixture. The service has to be in its slot
    // before the frames run, since the block calls it on reaching full tilt.
    FakeFunction& request = fake(kRequest, "request");
    wr<uint32_t>(rdram(), kSlots + 4 * D::kRequestSlot, kRequest);
    int frames = 0;
    while (sub() == 5 && frames < 100) {
        frame();
        frames++;
    }
    EXPECT_EQ(block().get(GameObject::local_rot, 2), -45.0f);
    EXPECT_EQ(request.call_count(), 1u);  // the content at full tilt
    // The block swings about a point 32 to the right of its rest position, at (132, 50). At -45
    // degrees its own position is about 132 - 22.6 = 109.4 and 50 - 22.6 = 27.4.
    const float c = static_cast<float>(std::cos(-45.0 * M_PI / 180.0)),
                s = static_cast<float>(std::sin(-45.0 * M_PI / 180.0));
    EXPECT_EQ(block().get(GameObject::local_pos, 0), 100.0f + 32.0f - 32.0f * c);
    EXPECT_EQ(block().get(GameObject::local_pos, 1), 50.0f + 32.0f * s);
    float last = -45.0f;
    while (sub() == 6 && frames < 200) {
        frame();
        frames++;
        // On the way back the angle may rise or hold but never dip, and the checks after the loop
        // want exactly 0 and the exact rest position.
        EXPECT_GE(block().get(GameObject::local_rot, 2), last);
        last = block().get(GameObject::local_rot, 2);
    }
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(block().get(GameObject::local_rot, 2), 0.0f);
    EXPECT_EQ(std::pair(block().get(GameObject::local_pos, 0), block().get(GameObject::local_pos, 1)),
              std::pair(100.0f, 50.0f));
    EXPECT_EQ(join->call_count(), 1u);
    // Struck on the left it tips the other way, to +45 and back.
    wr<float>(rdram(), kOffset, -10.0f);
    caller.call(struck_block_strike_tilt, kBlock, kOffset);
    ASSERT_EQ(sub(), 7);
    // Runs through both sub-states 7 and 8. The checks on each frame make sure the angle passes
    // neither 45 on the way out nor 0 on the way back.
    while (sub() != 1 && frames < 400) {
        frame();
        frames++;
        EXPECT_LE(block().get(GameObject::local_rot, 2), 45.0f);
        EXPECT_GE(block().get(GameObject::local_rot, 2), 0.0f);
    }
    EXPECT_EQ(block().get(GameObject::local_rot, 2), 0.0f);
    // The request content takes nothing off the count, so a kind that starts with a count of 1 can
    // still give it on the second tilt.
    EXPECT_EQ(request.call_count(), 2u);
}

TEST_P(StruckBlockTest, RockingSoundsAtEachPassUnlessHidden) {
    init(0x4085);
    for (int i = 0; i < 40; i++) frame();
    const size_t passes = sound->call_count();
    EXPECT_GE(passes, 2u);
    // Holds for every call recorded so far, so set-up must not have asked for any other sound.
    for (const auto& call : sound->calls()) EXPECT_EQ(call.arg(0), 159u);
    block().set(GameObject::hidden, 1);
    for (int i = 0; i < 40; i++) frame();
    // A hidden block adds no sounds over another 40 frames. The bound that follows keeps the
    // rocking within 10 degrees either way.
    EXPECT_EQ(sound->call_count(), passes);
    EXPECT_LE(std::fabs(block().get(GameObject::local_rot, 2)), 10.0f);
}

TEST_P(StruckBlockTest, SpentChecksByKind) {
    init(0x4524);
    // More calls than the timer's 150, so a timer that ran at a full count would have expired
    // here.
    for (int i = 0; i < 200; i++) caller.call(struck_block_spent_check, kBlock);
    EXPECT_EQ(sub(), 1);  // the timer waits while all ten are left
    EXPECT_EQ(block().get(GameObject::kind_word), 150);
    put(kWork, W::count, 9u);
    // The timer of 150 is down to 1 after 149 checks and the block still rests; the next check
    // reaches 0 and changes the state.
    for (int i = 0; i < 149; i++) caller.call(struck_block_spent_check, kBlock);
    EXPECT_EQ(sub(), 1);
    caller.call(struck_block_spent_check, kBlock);
    EXPECT_EQ(block().get(GameObject::state_routine), kSpentRoutine);
    // Sets up an expired timer and a tally of 10 together. The tally's sub-state 9 must win over
    // the spent sub-state 10.
    block().set(GameObject::kind_word, 0);
    put(kWork, W::count, 10u);
    put(kWork, W::tally, 10);
    caller.call(struck_block_spent_check, kBlock);
    EXPECT_EQ(block().get(GameObject::state_routine), kTallyRoutine);  // both hold: 9 stays
    // Kinds 0, 4, 5 when the count is used up; 1 and 2 never.
    const std::pair<uint16_t, bool> kinds[] = {
        {0x4085, true}, {0x4684, true}, {0x4699, true}, {0x4086, false}, {0x4087, false}};
    replace<object_palette_select>("selector");
    for (const auto& [kind, spends] : kinds) {
        // Also brings the block back to sub-state 1 after the previous kind ended in 10.
        init(kind);
        put(kWork, W::count, 0u);
        caller.call(struck_block_spent_check, kBlock);
        EXPECT_EQ(sub(), spends ? 10 : 1) << std::hex << kind;
    }
}

TEST_P(StruckBlockTest, SwitchBlockFollowsTheStageWords) {
    init(0x469A);
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& riders = replace<carrier_riders_detach>("riders off");
    FakeFunction& vanish = fake(kVanish, "vanish service");
    wr<uint32_t>(rdram(), kSlots + 4 * D::kVanishSlot, kVanish);
    // Mode 2 brings the hidden block into view, which also means joining the category lists it
    // left at set-up.
    GameGlobals::switch_block_mode.set(rdram(), GameGlobals::kAddress, 2);
    caller.call(struck_block_spent_check, kBlock);
    EXPECT_EQ(block().get(GameObject::hidden), 0);
    EXPECT_EQ(join->call_count(), 1u);
    // While the shared word is set, the count decides: with 1 left the block stays at rest, with 0
    // it goes to the spent state.
    GameGlobals::overlay_shared_word.set(rdram(), GameGlobals::kAddress, 1);
    caller.call(struck_block_spent_check, kBlock);
    EXPECT_EQ(sub(), 1);
    put(kWork, W::count, 0u);
    caller.call(struck_block_spent_check, kBlock);
    EXPECT_EQ(sub(), 10);
    // With the word back at 0 and the mode still 2, the block, visible by now, vanishes: the
    // service is called, riders are detached and the object tree is released.
    GameGlobals::overlay_shared_word.set(rdram(), GameGlobals::kAddress, 0);
    block().set(GameObject::world_pos, {1.0f, 2.0f, 3.0f});
    wr<float>(rdram(), base + D::kVanishDepth, 0.5f);
    caller.call(struck_block_spent_check, kBlock);
    ASSERT_EQ(vanish.call_count(), 1u);
    const uint32_t r = vanish.last_call().arg(0);
    // The 2.5 is the block's world z of 3.0 less the kVanishDepth of 0.5.
    EXPECT_EQ(std::tuple(rd<uint32_t>(rdram(), r), rd<float>(rdram(), r + 12), rd<float>(rdram(), r + 16)),
              std::tuple(0u, 2.5f, 4.0f));
    EXPECT_EQ(riders.call_count(), 1u);
    EXPECT_EQ(release.call_count(), 1u);
    // Mode 1 also ends in a release, and sets the third content flag.
    GameGlobals::switch_block_mode.set(rdram(), GameGlobals::kAddress, 1);
    caller.call(struck_block_spent_check, kBlock);
    EXPECT_EQ(GameGlobals::content_flags[2].get(rdram(), GameGlobals::kAddress), 1u);
    EXPECT_EQ(release.call_count(), 2u);
}

TEST_P(StruckBlockTest, ReleasedObjectTakesThePlayersSizeOrTheBlockRefuses) {
    init(0x4086);
    FakeFunction& make_one = replace<carried_free_spawn_capped>("thrown object").returns(kOther);
    FakeFunction& listed = replace<object_pending_add>("list");
    replace<random_next>("random").returns(6);  // r = 3
    block().set(GameObject::local_rot, 2, 90.0f);
    caller.call(struck_block_content_throw, kBlock);
    EXPECT_EQ(make_one.last_call().arg(2), std::bit_cast<uint32_t>(5.0f));
    // Half the player's scale: (2, 4, 6) times kReleasedScale 0.5. It goes into both the local and
    // the base scale.
    EXPECT_EQ(record<GameObject>(kOther).get_all(GameObject::local_scale), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(record<GameObject>(kOther).get_all(GameObject::base_scale), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(record<GameObject>(kOther).get(GameObject::velocity, 0), -1.5f);
    // At 90 degrees the computed cosine is a tiny number and not exactly 0, hence the tolerance.
    EXPECT_NEAR(record<GameObject>(kOther).get(GameObject::velocity, 1), 0.0f, 1e-6f);
    EXPECT_EQ(listed.call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 119u);
    // A thrown object does not use up the count: it is still the 6 from set-up.
    EXPECT_EQ(w32(W::count), 6u);
    // When no object can be made, the block plays a different sound and adds nothing to the
    // pending list.
    make_one.returns(0);
    caller.call(struck_block_content_throw, kBlock);
    EXPECT_EQ(sound->last_call().arg(0), 533u);
    EXPECT_EQ(listed.call_count(), 1u);
}

TEST_P(StruckBlockTest, ContentObjectAndRequestGoThroughTheStagesServices) {
    init(0x4524);
    FakeFunction& content = fake(kContent, "content service").returns(kOther);
    // The record is checked while the service is being called. Its y is 10 above the block (50 -
    // 10 = 40), and the word at 12 is the low twelve bits of the id 0x2123 set below.
    FakeFunction& request = fake(kRequest, "request service").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        EXPECT_EQ(rd<float>(rdram, r + 4), 40.0f);
        EXPECT_EQ(rd<uint32_t>(rdram, r + 12), 0x123u);
    });
    wr<uint32_t>(rdram(), kSlots + 4 * D::kContentSlot, kContent);
    wr<uint32_t>(rdram(), kSlots + 4 * D::kRequestSlot, kRequest);
    FakeFunction& attach = replace<object_child_attach>("attach");
    block().set(GameObject::id_low, 0x2123);
    caller.call(struck_block_content_object, kBlock);
    EXPECT_EQ(content.last_call().arg(1), 522u);
    EXPECT_EQ(std::tuple(attach.last_call().arg(0), attach.last_call().arg(1)), std::tuple(kBlock, kOther));
    EXPECT_EQ(record<GameObject>(kOther).get(GameObject::attach_mode), 1);
    // Giving an object takes one off the ten; the request further down takes none, which is why
    // the next object leaves 8.
    EXPECT_EQ(w32(W::count), 9u);
    caller.call(struck_block_content_request, kBlock);
    EXPECT_EQ(request.call_count(), 1u);
    EXPECT_EQ(effect->last_call().arg(1), base + D::kRequestEffect);
    // Nothing made: no child, the count still goes down.
    content.returns(0);
    caller.call(struck_block_content_object, kBlock);
    EXPECT_EQ(attach.call_count(), 1u);
    EXPECT_EQ(w32(W::count), 8u);
    put(kWork, W::count, 0u);
    // At a count of 0 the request is not sent at all, so the total stays at 1.
    caller.call(struck_block_content_request, kBlock);
    EXPECT_EQ(request.call_count(), 1u);
}

TEST_P(StruckBlockTest, BreakLeavesAnItemAndGoes) {
    init(0x4524);
    constexpr uint32_t kItem = 0x80306000, kMaker = 0x807E0200;
    // Clears the item record so that the kind and the value at 8 checked later must come from the
    // break. The maker's address goes in at 12 afterwards, where the break finds the routine to
    // call.
    for (uint32_t i = 0; i < 16; i += 4) wr<uint32_t>(rdram(), kItem + i, 0u);
    wr<uint32_t>(rdram(), kItem + 12, kMaker);
    GameGlobals::bonus_spawn.set(rdram(), GameGlobals::kAddress, kItem);
    FakeFunction& maker = fake(kMaker, "item maker").does([](uint8_t* rdram, zadove_context* ctx) {
        EXPECT_EQ(rd<float>(rdram, game::arg_u32(rdram, ctx, 0)), 100.0f);
    });
    FakeFunction& riders = replace<carrier_riders_detach_keep_angle>("riders off");
    FakeFunction& release = replace<object_release>("release");
    wr<float>(rdram(), base + D::kBreakDepth, 1.0f);
    caller.call(struck_block_break, kBlock);
    EXPECT_EQ(rd<uint16_t>(rdram(), kItem), 0x4034);
    EXPECT_EQ(rd<float>(rdram(), kItem + 8), -4.0f);
    EXPECT_EQ(maker.call_count(), 1u);
    // The block itself is moved by kBreakDepth, from z 3.0 to 2.0.
    EXPECT_EQ(block().get(GameObject::local_pos, 2), 2.0f);
    EXPECT_EQ(effect->last_call().arg(1), base + D::kBreakEffect);
    EXPECT_EQ(riders.call_count(), 1u);
    EXPECT_EQ(release.call_count(), 1u);
    // Must stop the test when it fails: with fewer than two calls the index below would wrap round
    // to a huge unsigned number.
    ASSERT_GE(sound->call_count(), 2u);
    EXPECT_EQ(sound->calls()[sound->call_count() - 2].arg(0), 164u);
    EXPECT_EQ(sound->last_call().arg(0), 593u);
    // A stage without the item record still breaks the block.
    GameGlobals::bonus_spawn.set(rdram(), GameGlobals::kAddress, 0u);
    caller.call(struck_block_break, kBlock);
    EXPECT_EQ(release.call_count(), 2u);
}

// Each test runs once at the link address and once elsewhere, so an overlay address left
// unadjusted for the load address shows up in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StruckBlockTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
