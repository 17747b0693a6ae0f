// The jumping body and its ring at their link address and elsewhere: the
// set-up by kind, the set-up's failures and its short ending, the launch
// by pieces left, the airborne loop and its landing, the end's wait for a
// free player, the ring's pieces, layout, hits, wobble and drawing.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/jumping_body.h"
#include "game/records/matrix.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ChildPose;
using game::GameGlobals;
using game::GameObject;
using game::JumpingBodyWork;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::PieceRingWork;
using game::ProbeEntry;
using game::ProbeHeader;
using game::ProbeKindPoint;
using zadove::test::FakeFunction;
using Data = game::JumpingBodyOverlay;

// Each test runs one of the overlay's own routines in emulated memory, with the overlay loaded at
// the address given as the test parameter. SetUp builds a body, its ring and two parts at fixed
// addresses, links them through their records, and writes known numbers into the overlay's tables
// so that every table-driven result can be worked out by hand. Routines reached from the one under
// test are mostly replaced by fakes that count calls and keep arguments. A test then fills in the
// work records, calls the routine through the caller and reads the same records back.
constexpr uint32_t kRom = 0xD8D020, kLink = 0x80664CD0;
// These four stand 0x400 apart, and SetUp reaches them as kBody + 0x400 * i, so the spacing and
// the order must stay. The graphics records follow the same order 0x100 apart, which makes kGfx +
// 0x100 the ring's.
constexpr uint32_t kBody = 0x80300000, kRing = 0x80300400, kPart1 = 0x80300800, kPart2 = 0x80300C00;
constexpr uint32_t kPlayer = 0x80301000, kPlayerWork = 0x80302000;
constexpr uint32_t kGfx = 0x80310000, kProbeSet = 0x80320000, kHeader = 0x80320100, kEntries = 0x80320200;
constexpr uint32_t kXs = 0x80320300, kYs = 0x80320340, kPoints = 0x80320380;
// The ring's work sits here, and several tests put the body's work 0x400 above it, so the ring's
// record must stay shorter than that.
constexpr uint32_t kRingWork = 0x80330000, kPieces = 0x80340000;
constexpr uint32_t kRegistry = 0x80350000, kSlots = 0x80350100;
constexpr uint32_t kEffect = 0x807E0000, kPieceService = 0x807E0100, kHook = 0x807E0200;
constexpr uint32_t kListStart = 0x80361000;
constexpr uint32_t kContext = 0x80363000;

// Twelve pieces take up 0x300 bytes each. The last, piece(11), starts at 0x80342100, well below
// the registry at 0x80350000.
uint32_t piece(uint32_t i) { return kPieces + 0x300 * i; }

class JumpingBodyTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The sine table and degree factors have to be in memory before any angle is used; the
        // layout, wobble and drawing tests rest on them.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        for (uint32_t i = 0; i < 4; i++) {
            const uint32_t o = kBody + 0x400 * i;
            make<GameObject>(o).set(GameObject::gfx, kGfx + 0x100 * i).set(GameObject::probe_set, kProbeSet);
        }
        // The parent link is how the ring's routines find the body: hits set a flag in the body's
        // work, and the wobble writes the body's scale.
        put(kRing, GameObject::kind_code, Data::kRingKind);
        put(kRing, GameObject::parent, kBody);
        put(kRing, GameObject::work, kRingWork);
        make<GameObject>(kPlayer).set(GameObject::work, kPlayerWork);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader)
            .set(ProbeHeader::entries, kEntries)
            .set(ProbeHeader::count, 2u)
            .set(ProbeHeader::x_offsets, kXs)
            .set(ProbeHeader::y_offsets, kYs)
            .set(ProbeHeader::kind_data, kPoints);
        // There are two entries to match the header's count. The airborne test raises the valid
        // flag of the second to make the body land.
        for (uint32_t i = 0; i < 2; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // The slots are cleared so that a service counts as not loaded until a test writes its
        // address into a slot.
        for (uint32_t i = 0; i < 40; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);
        put(GameGlobals::kAddress, GameGlobals::pan_event_hook, kHook);
        // Thirteen rows cover 0 to 12 pieces left. Each row differs in all three tables, so a
        // wrong index shows: row 5 holds 6, -15 and 1.25.
        for (uint32_t i = 0; i < 13; i++) {
            wr<float>(rdram(), base + Data::kLaunchSpeedX + 4 * i, 1.0f + static_cast<float>(i));
            wr<float>(rdram(), base + Data::kLaunchSpeedY + 4 * i, -10.0f - static_cast<float>(i));
            wr<float>(rdram(), base + Data::kLaunchStepY + 4 * i, 0.25f * static_cast<float>(i));
        }
        // A pose value names both its table and its frame. For example, 29 is frame 9 of table 2,
        // and 35 is frame 5 of table 3.
        for (uint32_t a = 0; a < 4; a++)
            for (uint32_t i = 0; i < 16; i++)
                wr<int32_t>(rdram(), base + Data::kAnimations[a] + 4 * i, static_cast<int32_t>(10 * a + i));
        player = &replace<player_find>("player").returns(kPlayer);
        sound = &replace<sound_request_effect>("sound");
        event = &replace<sound_request_event>("event");
        pan = &replace<sound_args_pan_param>("pan").returns(0x800F95B0);
        // Destruction is only counted, so the object's record can still be read after a set-up has
        // failed.
        destroy = &replace<object_destroy>("destroy");
        hook = &fake(kHook, "defeat hook");
    }

    // The pointer is read afresh on each call, because the set-up stores it in the body only when
    // its work is allocated.
    uint32_t body_work() const { return get(kBody, GameObject::work); }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *sound = nullptr, *event = nullptr, *pan = nullptr, *destroy = nullptr,
                 *hook = nullptr;
};

// The overlay's entry takes the address of a kind code and returns the address of a set-up
// routine, which is then called with the object. The two steps are run together, so the test sees
// which routine really ran and not just an address.
TEST_P(JumpingBodyTest, EachKindGetsItsOwnSetUp) {
    auto& ring = replace<piece_ring_init>("ring init");
    auto& part = replace<jumping_body_part_init>("part init");
    auto& body = replace<jumping_body_init>("body init");
    struct Case {
        uint16_t kind;
        FakeFunction* runs;
    };
    // The last two kinds belong to none of the three set-ups. The entry must still return an
    // address that can be called for them, and calling it must run none of the fakes.
    for (const Case c : {Case{Data::kRingKind, &ring}, Case{Data::kPartKind, &part}, Case{Data::kBodyKind, &body},
                         Case{0x4550, nullptr}, Case{0x455B, nullptr}}) {
        // The three counts are added up, so a second set-up running beside the right one would
        // fail the test as well.
        const size_t before = ring.call_count() + part.call_count() + body.call_count();
        put(kBody, GameObject::kind_code, c.kind);
        const uint32_t id = 0x80304000;
        mem().write<uint16_t>(id, c.kind);
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, id)), kBody);
        const size_t after = ring.call_count() + part.call_count() + body.call_count();
        EXPECT_EQ(after - before, c.runs ? 1u : 0u) << std::hex << c.kind;
        if (c.runs) {
            EXPECT_EQ(c.runs->last_call().arg(0), kBody);
        }
    }
}

// The body's set-up with the ring or either passive child refused, or no work:
// destroyed, the end event, and the stage hook only with a player to read.
TEST_P(JumpingBodyTest, AFailedSetUpEndsAtOnceAndSkipsTheHookWithoutAPlayer) {
    replace<piece_ring_init>("ring init").returns(1);
    auto& attach = replace<object_child_attach>("attach");
    replace<object_join_contact_lists>("lists");
    auto& instance = replace<kind_free_instance_number>("instance");
    struct Case {
        int fail;  // -1 work, 0..2 the child made in that order, 3 none
        bool with_player;
        uint32_t no_instance_at;  // creation that finds no instance number (0 none)
    };
    Case c{};
    int made = 0;
    const uint32_t objects[3] = {kRing, kPart1, kPart2};
    // The fake both stores the work pointer in the object and returns it, so code that uses either
    // one sees the same result. In the -1 case both are zero.
    replace<object_work_alloc>("work").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t w = c.fail == -1 ? 0u : kRingWork + 0x400;
        wr<uint32_t>(rdram, GameObject::work.at(game::arg_u32(rdram, ctx, 0)), w);
        ctx->r2 = w;
    });
    // Creations are counted from 0 in the order they are made. With fail at 1 the ring is handed
    // out and the first part is refused; a fourth request would get nothing in any case.
    auto& create = replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
        const int n = made++;
        ctx->r2 = (n == c.fail || n >= 3) ? 0 : objects[n];
    });
    // The number is asked for before the creation it belongs to, hence made + 1. With
    // no_instance_at at 2 the ring already exists, and the lookup for the first part gets 1023,
    // which stands for no free number.
    instance.does([&](uint8_t*, zadove_context* ctx) {
        ctx->r2 = (c.no_instance_at != 0 && made + 1 == static_cast<int>(c.no_instance_at)) ? 1023 : 0x200;
    });
    // The row that refuses the last child is the one without a player: the body must still be
    // destroyed and the event sent, but the hook must stay silent. The final row has every
    // creation allowed and fails on the instance number alone.
    for (const Case row : {Case{-1, true, 0}, Case{0, true, 0}, Case{1, true, 0}, Case{2, false, 0}, Case{3, true, 0},
                           Case{3, true, 2}}) {
        c = row;
        made = 0;
        SCOPED_TRACE(c.fail);
        put(kBody, GameObject::work, 0u);
        put(kBody, GameObject::kind_code, Data::kBodyKind);
        // Calls pile up over the rows, so this row's creations are found from this index and the
        // other counts are compared as differences.
        const size_t creates = create.call_count();
        player->returns(c.with_player ? kPlayer : 0u);
        const size_t destroyed = destroy->call_count(), hooked = hook->call_count(), events = event->call_count();
        caller.call(jumping_body_init, kBody);
        const bool fails = c.fail != 3 || c.no_instance_at != 0;
        EXPECT_EQ(destroy->call_count() - destroyed, fails ? 1u : 0u);
        EXPECT_EQ(event->call_count() - events, fails ? 1u : 0u);
        if (fails) {
            EXPECT_EQ(event->last_call().arg(0), 29u);
        }
        EXPECT_EQ(hook->call_count() - hooked, fails && c.with_player ? 1u : 0u);
        if (fails && c.with_player) {
            EXPECT_EQ(hook->last_call().arg(0), kPlayer);
            EXPECT_EQ(hook->last_call().arg(1), 0u);
        }
        if (!fails) {
            EXPECT_EQ(create.calls()[creates].arg(0) >> 16, Data::kRingKind);
            // The high half is the part's kind, 0x4551. The low half is 0x2400 joined with the
            // instance number 0x200 from the fake, giving 0x2600.
            EXPECT_EQ(create.calls()[creates + 1].arg(0), 0x45512600u) << "kind, class bits 0x2400, instance";
            // Arguments are kept as raw register words, so a float has to be compared by its bits.
            EXPECT_EQ(create.calls()[creates + 1].arg(3), std::bit_cast<uint32_t>(0.001f));
            EXPECT_EQ(get(kBody, GameObject::sub_state), 3);
            EXPECT_EQ(get(kBody, GameObject::removal_routine), game::address_of<jumping_body_release>());
            EXPECT_EQ(get(body_work(), JumpingBodyWork::children[2]), kPart2);
            EXPECT_EQ(attach.last_call().arg(1), kPart2);
        }
    }
}

// The launch: row n of the three tables, x away from the facing, and the
// sound's argument the pieces lost.
TEST_P(JumpingBodyTest, TheLaunchFollowsThePiecesLeft) {
    const uint32_t w = kRingWork + 0x400;
    make<JumpingBodyWork>(w);
    put(kBody, GameObject::work, w);
    put(w, JumpingBodyWork::ring, kRing);
    // The full ring, the empty ring and one in between reach both ends of the tables as well as a
    // middle row.
    for (const int32_t n : {12, 0, 5}) {
        for (const int32_t facing : {0, 1}) {
            put(kRingWork, PieceRingWork::count, n);
            put(kBody, GameObject::pose, facing);
            caller.call(jumping_body_anim1_start, kBody, w);
            const float x = 1.0f + static_cast<float>(n);
            // With 5 pieces the speed is 6: -6 when the body's facing is 0, and 6 when it is 1.
            // The vertical speed and its step do not depend on the facing.
            EXPECT_EQ(get(kBody, GameObject::velocity[0]), facing == 0 ? -x : x) << n;
            EXPECT_EQ(get(kBody, GameObject::velocity[1]), -10.0f - static_cast<float>(n));
            EXPECT_EQ(get(kBody, GameObject::velocity_step[1]), 0.25f * static_cast<float>(n));
            // The argument grows as the ring shrinks: 0 with all twelve pieces, 7 with five, 12
            // with none.
            EXPECT_EQ(pan->last_call().arg(0), static_cast<uint32_t>(12 - n));
            EXPECT_EQ(sound->last_call().arg(0), Data::kLaunchSound);
            EXPECT_EQ(get(w, JumpingBodyWork::animation), 1);
            // Pose 10 is the first frame of table 1, so the start has also looked up its pose and
            // not only set the animation number.
            EXPECT_EQ(get(w, JumpingBodyWork::pose), 10);
        }
    }
}

// The airborne loop plays round and round until the landing probe pushes
// out; the landing then starts at the frame the pose at touchdown picks.
TEST_P(JumpingBodyTest, TheAirborneLoopRunsUntilTheLandingProbePushes) {
    const uint32_t w = kRingWork + 0x400;
    make<JumpingBodyWork>(w);
    put(kBody, GameObject::work, w);
    // The six entries run 7, 6, 5, 4, 3, 2, falling while the index rises, so a pose used directly
    // as the landing frame would not give the expected number.
    for (uint32_t i = 0; i < 6; i++)
        wr<int32_t>(rdram(), base + Data::kLandingFrames + 4 * i, static_cast<int32_t>(7 - i));
    caller.call(jumping_body_anim2_start, kBody, w);
    // The body is given a sideways speed here so that the zero checked after the landing has to
    // come from the landing itself.
    put(kBody, GameObject::velocity[0], 3.0f);
    std::vector<int32_t> poses;
    for (int i = 0; i < 25; i++) {
        // Clearing the countdown makes the next step move on one frame, so the loop can be walked
        // without waiting out each frame's time.
        put(w, JumpingBodyWork::frames_left, 0);
        caller.call(jumping_body_anim2_step, kBody, w);
        poses.push_back(get(w, JumpingBodyWork::pose));
    }
    EXPECT_EQ(get(w, JumpingBodyWork::animation), 2);
    EXPECT_EQ(poses[8], 29);
    EXPECT_EQ(poses[9], 20) << "past frame 9 the loop starts again";
    // The start shows frame 0, so after step i the frame is (i + 1) modulo 10. Step 24 gives 25
    // modulo 10, which is frame 5 and pose 25.
    EXPECT_EQ(poses[24], 25);
    // The loop's own poses, 20 to 29, lie past the six landing entries, so a small one is set by
    // hand. The countdown is set to 1 so that this pose is not replaced by a new frame before the
    // landing reads it.
    put(w, JumpingBodyWork::pose, 2);
    put(w, JumpingBodyWork::frames_left, 1);
    put(kEntries + ProbeEntry::kSize, ProbeEntry::valid, uint8_t{1});
    caller.call(jumping_body_anim2_step, kBody, w);
    EXPECT_EQ(get(w, JumpingBodyWork::animation), 3);
    // Pose 2 picks entry 2 of the landing table, which is 7 - 2 = 5, and frame 5 of table 3 is
    // pose 35.
    EXPECT_EQ(get(w, JumpingBodyWork::frame), 5);
    EXPECT_EQ(get(w, JumpingBodyWork::pose), 35);
    EXPECT_EQ(get(kBody, GameObject::velocity[0]), 0.0f);
}

// The end waits while the player is caught (mode 10 or sub-state 17) or
// missing; then the subtree goes with an effect, the event and the hook. An
// effect service not loaded is skipped.
TEST_P(JumpingBodyTest, TheEndWaitsForAFreePlayer) {
    auto& release = replace<object_tree_release>("release");
    std::vector<float> effect;
    // Nine floats are copied out of the block while the call runs, starting from its second word,
    // since the block need not outlive the call.
    auto& burst = fake(kEffect, "effect").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t e = game::arg_u32(rdram, ctx, 0);
        for (uint32_t i = 1; i < 10; i++) effect.push_back(rd<float>(rdram, e + 4 * i));
    });
    wr<float>(rdram(), base + Data::kEffectDepth, 0.5f);
    record<GameObject>(kBody).set(GameObject::local_pos, {10.0f, 20.0f, 3.0f});
    struct Case {
        bool player;
        uint8_t mode, sub;
        bool effect_slot;
        bool ends;
    };
    // The first three rows each give a single reason to wait: no player, mode 10, then sub-state
    // 17. The last two both end and differ only in whether the effect's slot is filled.
    for (const Case c : {Case{false, 1, 1, true, false}, Case{true, 10, 1, true, false}, Case{true, 1, 17, true, false},
                         Case{true, 1, 1, true, true}, Case{true, 1, 1, false, true}}) {
        player->returns(c.player ? kPlayer : 0u);
        put(kPlayer, GameObject::mode, c.mode);
        put(kPlayer, GameObject::sub_state, c.sub);
        mem().write<uint32_t>(kSlots + 4 * game::ServiceRegistry::kEffectSlot, c.effect_slot ? kEffect : 0u);
        // The word is set again before every row, so the zero that follows shows it is cleared on
        // each call, whether the body waits or ends.
        put(kBody, GameObject::kind_word, 1);
        const size_t released = release.call_count(), bursts = burst.call_count(), hooked = hook->call_count();
        caller.call(jumping_body_state_end, kBody);
        EXPECT_EQ(get(kBody, GameObject::kind_word), 0);
        EXPECT_EQ(release.call_count() - released, c.ends ? 1u : 0u);
        EXPECT_EQ(burst.call_count() - bursts, c.ends && c.effect_slot ? 1u : 0u);
        // The hook is tied to the ending and not to the effect, so it also runs in the last row,
        // where there is no effect service.
        EXPECT_EQ(hook->call_count() - hooked, c.ends ? 1u : 0u);
    }
    // The depth is the body's 3.0 less the table's 0.5. Having exactly nine values also proves a
    // single burst over all the rows, as a second would add nine more.
    EXPECT_EQ(effect, (std::vector<float>{10.0f, 20.0f, 2.5f, 4.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(event->last_call().arg(0), 29u);
}

// The fight: the probes follow the scale; an empty ring drops the body
// out of the fight and its lists.
TEST_P(JumpingBodyTest, AnEmptyRingEndsTheFight) {
    const uint32_t w = kRingWork + 0x400;
    make<JumpingBodyWork>(w);
    put(kBody, GameObject::work, w);
    // The points are whole numbers at scale 1. With a scale of 1.5 by 0.5 the first x becomes 4 *
    // 1.5 = 6, and the second y becomes 10 * 0.5 = 5.
    const int16_t points[2][2] = {{4, -8}, {-6, 10}};
    for (uint32_t i = 0; i < 2; i++) {
        put(kPoints + ProbeKindPoint::kSize * i, ProbeKindPoint::x, points[i][0]);
        put(kPoints + ProbeKindPoint::kSize * i, ProbeKindPoint::y, points[i][1]);
    }
    record<GameObject>(kBody).set(GameObject::local_scale, {1.5f, 0.5f, 1.0f});
    auto& step = fake(0x807E0300, "fight step");
    // The fight picks its step by the animation number, so the fake goes into entry 1, four bytes
    // in, to match the animation set below.
    wr<uint32_t>(rdram(), base + Data::kFightSteps + 4, 0x807E0300);
    put(w, JumpingBodyWork::animation, 1);
    put(w, JumpingBodyWork::frames_left, 2);
    put(kHeader, ProbeHeader::want_list1, int16_t{1});
    auto& leave = replace<object_leave_contact_lists>("leave");
    // This is entry 8 of the second row, matching the sub-state the body moves to. No fake stands
    // at that address, so the routine may only be stored by this call and not run.
    wr<uint32_t>(rdram(), base + Data::kBodyStates + Data::kBodyStateRow + 4 * 8, 0x807E0400);
    caller.call(jumping_body_state_fight, kBody);
    EXPECT_EQ(step.last_call().arg(1), w);
    EXPECT_EQ(get(w, JumpingBodyWork::frames_left), 1);
    EXPECT_EQ(rd<float>(rdram(), kXs), 6.0f);
    EXPECT_EQ(rd<float>(rdram(), kYs + 4), 5.0f);
    // The first call is made while the ring still has pieces and must leave the contact lists
    // alone; the second differs by the flag and the speed.
    EXPECT_EQ(leave.call_count(), 0u);
    put(w, JumpingBodyWork::ring_empty, 1);
    record<GameObject>(kBody).set(GameObject::velocity, {2.0f, -3.0f, 0.0f});
    caller.call(jumping_body_state_fight, kBody);
    EXPECT_EQ(leave.call_count(), 1u);
    EXPECT_EQ(get(kBody, GameObject::sub_state), 8);
    EXPECT_EQ(get(kBody, GameObject::state_routine), 0x807E0400u);
    EXPECT_EQ(get(kBody, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(get(kBody, GameObject::hidden), 1);
    // The probe header's request is dropped along with the lists; it was set to 1 above so that
    // the change can be seen.
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
}

// Ring: the piece service asked twelve times; an empty slot or a refused
// piece destroys the ring.
TEST_P(JumpingBodyTest, TheRingTakesTwelvePiecesOrDestroysItself) {
    replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
        wr<uint32_t>(rdram, GameObject::work.at(game::arg_u32(rdram, ctx, 0)), kRingWork);
        ctx->r2 = kRingWork;
    });
    auto& attach = replace<object_child_attach>("attach");
    replace<object_join_contact_lists>("lists");
    // Numbered words show which part of the table each pointer reaches. The service reads 0x102 at
    // offset 8 of its first block and 0x103 at the start of its second, so the blocks are three
    // words each and follow one another.
    for (uint32_t i = 0; i < 6; i++) wr<uint32_t>(rdram(), base + Data::kPieceArgs + 4 * i, 0x100 + i);
    uint32_t refuse_at = 0, made = 0;
    std::vector<uint32_t> args;
    fake(kPieceService, "pieces").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t n = made++;
        args = {rd<uint32_t>(rdram, game::arg_u32(rdram, ctx, 0) + 8),
                rd<uint32_t>(rdram, game::arg_u32(rdram, ctx, 1))};
        // Refusals are counted from 1, so refuse_at 5 turns down the request with n = 4, when four
        // pieces have already been handed out. Zero means that no request is refused.
        ctx->r2 = (refuse_at != 0 && n + 1 == refuse_at) ? 0 : piece(n);
    });
    for (const uint32_t slot : {0u, kPieceService}) {
        for (const uint32_t refuse : {0u, 5u}) {
            mem().write<uint32_t>(kSlots + 4 * Data::kPieceServiceSlot, slot);
            refuse_at = refuse;
            made = 0;
            for (uint32_t i = 0; i < 12; i++) make<GameObject>(piece(i));
            put(kRing, GameObject::work, 0u);
            const size_t destroyed = destroy->call_count();
            const auto ok = static_cast<uint32_t>(caller.call(piece_ring_init, kRing));
            // Only one of the four combinations succeeds. With an empty slot the refusal setting
            // makes no difference, because no piece can be asked for.
            const bool whole = slot != 0 && refuse == 0;
            EXPECT_EQ(ok, whole ? 1u : 0u) << slot << " " << refuse;
            EXPECT_EQ(destroy->call_count() - destroyed, whole ? 0u : 1u);
            if (!whole) continue;
            EXPECT_EQ(args, (std::vector<uint32_t>{0x102, 0x103})) << "the two argument blocks";
            EXPECT_EQ(get(kRingWork, PieceRingWork::count), 12);
            EXPECT_EQ(attach.last_call().arg(1), piece(11));
            // The drawing routine belongs in the ring's own graphics record, which SetUp placed
            // one step after the body's.
            EXPECT_EQ(get(kGfx + 0x100, ObjGfx::draw_b), game::address_of<piece_ring_draw>());
            EXPECT_EQ(get(kRingWork, PieceRingWork::target_scale), 1.0f);
        }
    }
}

// Layout: one piece at the centre, two opposite, four at the quarters of an
// ellipse of the scale's radii; empty slots skipped.
TEST_P(JumpingBodyTest, PiecesSpreadEvenlyOnTheEllipse) {
    const float scale[2] = {2.0f, 0.5f};
    mem().write<float>(0x80304000, scale[0]);
    mem().write<float>(0x80304004, scale[1]);
    struct Case {
        std::vector<uint32_t> slots;
        std::vector<std::pair<float, float>> at;
    };
    // The radii are 24 times the scale, here 48 across and 12 up. Piece k of n stands at 360 * k /
    // n degrees, measured from the top: with four pieces, k = 1 is at 90 degrees, or (48, 0). The
    // angle follows the order of the filled slots and not the slot number, so slots 1, 2, 5 and 11
    // still land on the quarters.
    for (const Case& c : {Case{{3}, {{0.0f, 0.0f}}}, Case{{0, 7}, {{0.0f, 12.0f}, {0.0f, -12.0f}}},
                          Case{{1, 2, 5, 11}, {{0.0f, 12.0f}, {48.0f, 0.0f}, {0.0f, -12.0f}, {-48.0f, 0.0f}}}}) {
        for (uint32_t i = 0; i < 12; i++) put(kRingWork, PieceRingWork::pieces[i], 0u);
        for (uint32_t i = 0; i < c.slots.size(); i++) {
            // The pieces start far from any expected place, so one that the layout fails to move
            // is noticed, even the single piece meant for the centre.
            make<GameObject>(piece(i)).set(GameObject::local_pos, {99.0f, 99.0f, 0.0f});
            put(kRingWork, PieceRingWork::pieces[c.slots[i]], piece(i));
        }
        put(kRingWork, PieceRingWork::count, static_cast<int32_t>(c.slots.size()));
        caller.call(piece_ring_layout, kRingWork, 0x80304000);
        for (uint32_t i = 0; i < c.slots.size(); i++) {
            EXPECT_NEAR(get(piece(i), GameObject::local_pos[0]), c.at[i].first, 1e-3) << c.slots.size() << " " << i;
            EXPECT_NEAR(get(piece(i), GameObject::local_pos[1]), c.at[i].second, 1e-3) << c.slots.size() << " " << i;
        }
    }
}

// Hits: a piece in mode 100 comes off toward the player's aim, with its
// sound and rumble; the last one tells the body. Without a player none is
// taken.
TEST_P(JumpingBodyTest, APieceInMode100ComesOff) {
    const uint32_t w = kRingWork + 0x400;
    make<JumpingBodyWork>(w);
    put(kBody, GameObject::work, w);
    wr<float>(rdram(), base + Data::kScalePerPiece, 0.125f);
    wr<float>(rdram(), base + Data::kBaseScale, 0.5f);
    wr<float>(rdram(), base + Data::kHitWobbleSpeed, 0.75f);
    struct Case {
        bool player;
        int32_t player_facing;
        float aim;
        int32_t ring_facing;
        int32_t pieces;
        float wobble, piece_angle;
        int32_t piece_facing;
    };
    // The piece comes off with the facing opposite to the player's. Aim 30 from a player facing 0
    // gives a wobble angle of 180 - 30 = 150, and turning the ring to facing 1 makes it -150. Aim
    // -30 from a player facing 1 gives 330, the same direction one full turn on.
    for (const Case c :
         {Case{false, 0, 30.0f, 0, 2, 0.0f, 0.0f, 0}, Case{true, 1, -30.0f, 0, 2, 330.0f, -30.0f, 0},
          Case{true, 0, 30.0f, 0, 2, 150.0f, -30.0f, 1}, Case{true, 0, 30.0f, 1, 1, -150.0f, -30.0f, 1}}) {
        player->returns(c.player ? kPlayer : 0u);
        put(kPlayer, GameObject::pose, c.player_facing);
        put(kPlayerWork, game::ObjWork::hold_angle, c.aim);
        put(kRing, GameObject::pose, c.ring_facing);
        put(kRing, GameObject::child_count, int16_t{2});
        put(kRingWork, PieceRingWork::wobble_angle, 0.0f);
        put(w, JumpingBodyWork::ring_empty, 0);
        for (uint32_t i = 0; i < 12; i++) put(kRingWork, PieceRingWork::pieces[i], 0u);
        make<GameObject>(piece(0)).set(GameObject::mode, uint8_t{100}).set(GameObject::hidden, uint8_t{1});
        make<GameObject>(piece(1)).set(GameObject::mode, uint8_t{1});
        // The pieces sit in slots 4 and 9 with gaps around them, so the hit has to be found by
        // going through the slots and not by counting from the first.
        put(kRingWork, PieceRingWork::pieces[4], piece(0));
        if (c.pieces == 2) put(kRingWork, PieceRingWork::pieces[9], piece(1));
        put(kRingWork, PieceRingWork::count, c.pieces);
        // The strength is cleared for each row, so the 70 checked below must have been written by
        // this row's hit.
        put(game::Rumble::strength[0], uint8_t{0});
        const size_t sounds = sound->call_count();
        caller.call(piece_ring_take_hits, kRingWork, kRing);
        // Without a player there is no aim to throw the piece along, so it keeps its slot and no
        // sound is asked for, even though its mode is 100.
        if (!c.player) {
            EXPECT_EQ(get(kRingWork, PieceRingWork::pieces[4]), piece(0));
            EXPECT_EQ(sound->call_count(), sounds);
            continue;
        }
        const int32_t left = c.pieces - 1;
        EXPECT_EQ(get(kRingWork, PieceRingWork::pieces[4]), 0u);
        EXPECT_EQ(get(kRingWork, PieceRingWork::count), left);
        EXPECT_EQ(get(piece(0), GameObject::pose), c.piece_facing);
        EXPECT_EQ(get(piece(0), GameObject::local_rot[2]), c.piece_angle);
        EXPECT_EQ(get(piece(0), GameObject::hidden), 0);
        EXPECT_EQ(get(kRingWork, PieceRingWork::wobble_angle), c.wobble);
        EXPECT_EQ(get(kRingWork, PieceRingWork::stretch_speed), 0.75f);
        EXPECT_EQ(sound->last_call().arg(0), Data::kPieceSound);
        EXPECT_EQ(pan->last_call().arg(0), static_cast<uint32_t>(12 - left));
        EXPECT_EQ(get(game::Rumble::strength[0]), 70);
        EXPECT_EQ(get(game::Rumble::hold[0]), 10);
        EXPECT_EQ(get(game::Rumble::decay[0]), 9);
        // One piece left gives 0.125 + 0.5 = 0.625, and none left gives the base of 0.5. The count
        // used is the one after the removal.
        EXPECT_EQ(get(kRingWork, PieceRingWork::target_scale), 0.125f * static_cast<float>(left) + 0.5f);
        EXPECT_EQ(get(w, JumpingBodyWork::ring_empty), left == 0 ? 1 : 0);
    }
}

// Wobble: the stretch never goes below rest and the squash is the rest at
// rest; the speed decays to its floor; ring and body ease to the target
// scale without passing it, and keep it once the ring is empty.
TEST_P(JumpingBodyTest, TheWobbleSettlesAndTheScaleEases) {
    // The steps are binary fractions such as 0.25 and 0.125, so the stretch, squash and speed come
    // out exact and can be compared for equality.
    wr<float>(rdram(), base + Data::kRestWobbleSpeed, -0.25f);
    wr<float>(rdram(), base + Data::kWobbleDecay, 0.5f);
    wr<float>(rdram(), base + Data::kScaleStepUp, 0.25f);
    wr<float>(rdram(), base + Data::kScaleStepDown, 0.125f);
    put(kRingWork, PieceRingWork::rest, 1.0f);
    put(kRingWork, PieceRingWork::stretch, 1.0f);
    put(kRingWork, PieceRingWork::stretch_speed, 0.5f);
    put(kRingWork, PieceRingWork::wobble_angle, 90.0f);
    put(kRingWork, PieceRingWork::count, 3);
    put(kRingWork, PieceRingWork::target_scale, 0.8f);
    record<GameObject>(kRing).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
    put(kRing, GameObject::pose, 1);
    struct Row {
        float stretch, squash, speed, offset_y, scale;
    };
    // The first call adds the speed of 0.5 to the stretch and then takes the decay of 0.5 off the
    // speed, leaving 0. The next would bring the speed to -0.5 but stops at the floor of -0.25.
    // The squash loses half of what the stretch gains: 1 - 0.5 / 2 = 0.75. The scale goes from 1
    // to 0.875, then would reach 0.75 but stops at the target of 0.8. The last row would stretch
    // to 0.75 and is held at the rest of 1.
    const std::vector<Row> rows = {{1.5f, 0.75f, 0.0f, 32.0f, 0.875f},
                                   {1.5f, 0.75f, -0.25f, 32.0f, 0.8f},
                                   {1.25f, 0.875f, -0.25f, 16.0f, 0.8f},
                                   {1.0f, 1.0f, -0.25f, 0.0f, 0.8f},
                                   {1.0f, 1.0f, -0.25f, 0.0f, 0.8f}};
    for (size_t i = 0; i < rows.size(); i++) {
        caller.call(piece_ring_wobble, kRingWork, kRing);
        EXPECT_EQ(get(kRingWork, PieceRingWork::stretch), rows[i].stretch) << i;
        EXPECT_EQ(get(kRingWork, PieceRingWork::squash), rows[i].squash) << i;
        EXPECT_EQ(get(kRingWork, PieceRingWork::stretch_speed), rows[i].speed) << i;
        // The offset is 64 times the stretch beyond rest, times the sine of the angle: 0.5 gives
        // 32 at 90 degrees. It passes through the sine table, so a small error is allowed.
        EXPECT_NEAR(get(kRing, GameObject::pivot[1]), rows[i].offset_y, 1e-4) << i;
        EXPECT_EQ(get(kRing, GameObject::local_scale[1]), rows[i].scale) << i;
        EXPECT_EQ(get(kBody, GameObject::local_scale[0]), rows[i].scale) << i;
    }
    put(kRingWork, PieceRingWork::count, 0);
    // A target far above the present scale would move it up to 1.05 in one step if the easing
    // still ran, so an unchanged 0.8 shows that it does not.
    put(kRingWork, PieceRingWork::target_scale, 2.0f);
    caller.call(piece_ring_wobble, kRingWork, kRing);
    EXPECT_EQ(get(kRing, GameObject::local_scale[0]), 0.8f) << "an empty ring's scale is the body's to set";
}

// Drawing: the palette, the texture, the matrix of the squash in frame
// memory and the mesh list, then a pipe sync; short of frame memory the
// ring is not drawn.
TEST_P(JumpingBodyTest, TheRingDrawsItsMeshThroughItsMatrix) {
    const uint32_t buffer = 0x80364000;
    zadove::test::place_trig_constants(mem());
    // This writes an identity matrix: in a four by four layout the diagonal falls on every fifth
    // element.
    for (uint32_t i = 0; i < 16; i++)
        mem().write<float>(game::GameMatrices::kConstantB + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    put(game::FrameBuild::current_buffer, buffer);
    auto& render = replace<render_state_entry_second_half>("render state");
    auto& palette = replace<palette_load_for_ci>("palette");
    replace<object_kind_value>("kind value").returns(32);
    wr<float>(rdram(), base + Data::kDrawTurnIn, 1.0f);
    wr<float>(rdram(), base + Data::kDrawTurnOut, 1.0f);
    put(kRing, GameObject::work, kRingWork);
    put(kRingWork, PieceRingWork::stretch, 1.0f);
    put(kRingWork, PieceRingWork::squash, 1.0f);
    // The roomy draw must come first, since the second pass expects the render state count to
    // remain at the 1 left by the first. The second leaves 0x20 bytes, half of what a 64-byte
    // matrix needs.
    for (const uint32_t room : {0x1000u, 0x20u}) {
        put(buffer, game::GfxBuffer::cursor, kListStart);
        put(buffer, game::GfxBuffer::end, kListStart + room);
        put(kContext, game::GfxBuffer::cursor, kListStart);
        caller.call(piece_ring_draw, kContext, kRing);
        if (room < 64) {
            EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), kListStart);
            EXPECT_EQ(render.call_count(), 1u) << "only the first draw reached the render state";
            continue;
        }
        // Matrices are taken from the end of the frame buffer downwards while the command list
        // grows up from the start. With 0x1000 bytes of room the matrix lands at 0x80361FC0, and
        // the end moves down to it.
        const uint32_t mtx = kListStart + room - 64;
        EXPECT_EQ(get(buffer, game::GfxBuffer::end), mtx);
        EXPECT_EQ(palette.last_call().arg(3), base + Data::kRingPalette);
        const auto list = display_list(kListStart, get(kContext, game::GfxBuffer::cursor));
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(list[0].first >> 24, 0xFDu);
        EXPECT_EQ(list[0].second, base + Data::kRingTexture);
        // The low half of the command, 0x40, is the matrix's length of 64 bytes, and the second
        // word is its address in frame memory.
        EXPECT_EQ(list[1], (std::pair<uint32_t, uint32_t>{0x01020040u, mtx}));
        EXPECT_EQ(list[2], (std::pair<uint32_t, uint32_t>{0x06000000u, base + Data::kRingMesh}));
        EXPECT_EQ(list[3].first, 0xE7000000u);
        // The N64's fixed-point matrix keeps its sixteen integer halves first and the fractions
        // after them. Offset 2 is therefore row 0 column 1, and offset 30 is the last diagonal
        // element.
        EXPECT_EQ(rd<int16_t>(rdram(), mtx), 1) << "identity at rest: the integer half of row 0 column 0";
        EXPECT_EQ(rd<int16_t>(rdram(), mtx + 2), 0);
        EXPECT_EQ(rd<int16_t>(rdram(), mtx + 30), 1);
    }
}

// At the link address a pointer that was not moved with the overlay would still be right by
// chance. The second address makes such a pointer miss the tables the tests fill in.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, JumpingBodyTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
