// The hazard jet at its link address and elsewhere: its init with its
// facing by angle and its looping sound, harmless until its delay has run
// out and joining the lists as it arms, the puffs every eighth frame (none
// asked for without the effect service), the pose cycle, the sound asked for
// until a column is free, the touch and the removal.
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hazard_jet.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::HazardJetOverlay;
using Work = game::HazardJetWork;

// The overlay is read from kRom; kLink is the first of the two addresses it is loaded at, so
// overlay data must be reached through at() and not by a fixed address.
constexpr uint32_t kRom = 0xDC2550, kLink = 0x8069C7A0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kSet = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kPlayer = 0x80302000, kRegistry = 0x80304000, kSlots = 0x80304100, kEffect = 0x807E0000;
// A marker for the state table: the tests compare it and call hazard_jet_state_jet directly
// instead of going through the table.
constexpr uint32_t kRoutine = 0x807E1000;

// Runs the jet's routines on hand-placed records, with the sounds, contact lists, trigonometry and
// effect service replaced by fakes. A test calls init() first, since that gives the object its
// work record, then frame() once for each game frame, and reads the outcome from the records and
// the fakes' calls.
class HazardJetTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Six different values show which entry the init picks: mode 1, sub-state 1 in rows of
        // three is 1 * 3 + 1 = 4, hence kRoutine + 4.
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(at(Data::kStateTable) + 4 * i, kRoutine + i);
        for (uint32_t i = 0; i < 6; i++) mem().write<int32_t>(at(Data::kPoseDurations) + 4 * i, 2);
        // Taken off the local z on arming: 3.0 - 0.5 = 2.5.
        mem().write<float>(at(Data::kArmDepth), 0.5f);
        make_jet(0.0f);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // Every slot starts out empty but the effect's, so emptying that one later takes the
        // service away.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffect);
        // The block is copied during the call, because its memory may be reused afterwards. Its
        // first word is an integer and the next nine are floats; all ten are kept as floats so
        // that one vector can be compared.
        effect = &fake(kEffect, "effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t b = game::arg_u32(rdram, ctx, 0);
            std::vector<float> words{static_cast<float>(rd<int32_t>(rdram, b))};
            for (uint32_t i = 1; i < 10; i++) words.push_back(rd<float>(rdram, b + 4 * i));
            blocks.push_back(words);
        });
        // Works in degrees through the same double arithmetic as the expected values below, which
        // lets the puff's position be compared exactly.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
        // A marker that has to turn up as the third argument of the sound update.
        replace<sound_args_pan>("pan").returns(0x1234);
        start = &replace<sound_request_table_start_free>("start").returns(3);
        update = &replace<sound_request_table_update>("update");
        join = &replace<object_join_contact_lists>("join");
        leave = &replace<object_leave_contact_lists>("leave");
    }
    uint32_t at(uint32_t offset) const { return base + offset; }
    // Rebuilds the object and its probe header, so that each case of a loop starts from the state
    // before init.
    void make_jet(float angle) {
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_rot[2], angle)
            .set(GameObject::local_pos[2], 3.0f)
            .set(GameObject::world_pos, {100.0f, 60.0f, 3.0f});
        put(kSet, ObjProbeSet::header, kHeader);
        for (uint32_t i = 0; i < ProbeHeader::kSize; i += 4) mem().write<uint32_t>(kHeader + i, 0);
        // Set beforehand, so that the init's clearing of it can be seen.
        put(kHeader, ProbeHeader::want_list1, int16_t{1});
    }
    void init() { caller.call(hazard_jet_init, kObj); }
    // The counter decides only when puffs come; the delay and the poses advance by one for each
    // call, even when a test passes the same counter every time.
    void frame(int32_t counter) {
        put(GameGlobals::kAddress, GameGlobals::frame_counter, counter);
        caller.call(hazard_jet_state_jet, kObj);
    }
    uint32_t work() const { return get(kObj, GameObject::work); }
    uint32_t base = 0;
    std::vector<std::vector<float>> blocks;
    FakeFunction *effect = nullptr, *start = nullptr, *update = nullptr, *join = nullptr, *leave = nullptr;
};

TEST_P(HazardJetTest, InitStartsItsSoundOutOfTheListsFacingByItsAngle) {
    EXPECT_EQ(call_u32(hazard_jet_entry, 0x80310000u), game::address_of<hazard_jet_init>());
    struct Case {
        float angle;
        int32_t facing;
    };
    // Facing is 1 above 90 and up to 270 inclusive. Both edges are tried with the next half
    // degree, which a float holds exactly.
    const Case cases[] = {{90.0f, 0}, {90.5f, 1}, {270.0f, 1}, {270.5f, 0}, {0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        make_jet(c.angle);
        init();
        EXPECT_EQ(get(kObj, GameObject::pose), c.facing);
        ASSERT_NE(work(), 0u);
        EXPECT_EQ(get(work(), Work::delay), 30);
        EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<hazard_jet_remove>());
        // The column the fake start returned.
        EXPECT_EQ(get(kObj, GameObject::sound_column), 3);
        EXPECT_EQ(start->last_call().arg(0), Data::kSoundRow);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<hazard_jet_contact>());
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
        EXPECT_EQ(leave->last_call().arg(0), kObj);
        EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine + 4) << "(1, 1) of rows of three";
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(Data::kGraphics));
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    }
    // Without a work record the init destroys the object and does not set its removal routine.
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    make_jet(0.0f);
    init();
    EXPECT_EQ(destroy.last_call().arg(0), kObj);
    EXPECT_EQ(get(kObj, GameObject::removal_routine), 0u);
}

// The delay starts at 30 and drops by one a frame. At frame 29 it reaches 1 and the jet joins the
// lists; at frame 30 it reaches 0, and from then on it hurts and puffs.
TEST_P(HazardJetTest, ArmsAtItsTwentyNinthFrameAndPuffsEveryEighthOnceHarmful) {
    make_jet(30.0f);
    init();
    std::vector<int> puffs;
    for (int i = 1; i <= 48; i++) {
        // With i + 3 the low three bits are 0 at frames 5, 13, 21, 29, 37 and 45; the first four
        // fall within the delay, which leaves 37 and 45.
        frame(i + 3);  // the frame counter's low bits first 0 at frame 5
        if (i == 28) {
            EXPECT_EQ(join->call_count(), 0u);
            EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
        }
        if (i == 29) {
            EXPECT_EQ(join->call_count(), 1u);
            EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
            EXPECT_EQ(get(kObj, GameObject::local_pos[2]), 2.5f);
        }
        // Notes the frame at which the count rose. A second puff in the same frame would show up
        // as an extra entry at the next one.
        if (effect->call_count() > puffs.size()) puffs.push_back(i);
    }
    // Still one after 48 frames: arming happens once and is not repeated while the jet is harmful.
    EXPECT_EQ(join->call_count(), 1u);
    EXPECT_EQ(puffs, (std::vector<int>{37, 45})) << "delay 0 after frame 30; counter & 7 == 0";
    // The puff appears 20 from the object along its angle, with y growing downwards: at 30 degrees
    // about (117.3, 50). Its z is the world position's 3.0, not the local z that arming lowered to
    // 2.5.
    const float c = static_cast<float>(std::cos(30.0 * M_PI / 180.0));
    const float s = static_cast<float>(std::sin(30.0 * M_PI / 180.0));
    EXPECT_EQ(blocks[0], (std::vector<float>{2.0f, 100.0f + 20.0f * c, 60.0f - 20.0f * s, 3.0f, 2.0f, 2.0f, 0.0f, 0.0f,
                                             0.0f, 0.0f}));
    // No effect service: the jet runs on without one.
    mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, ObjList::kEmpty);
    // 64 & 7 is 0, so this frame would puff if the service were there.
    frame(64);
    EXPECT_EQ(effect->call_count(), 2u);
}

// Six steps of two frames each make a cycle of 12. The fifth and sixth both show pose 5, which is
// why it stays for four frames before pose 1 returns.
TEST_P(HazardJetTest, PosesRunOneToFiveThenHoldFiveAStep) {
    init();
    std::vector<int32_t> poses;
    for (int i = 0; i < 16; i++) {
        frame(1);
        poses.push_back(get(kObj, GameObject::frame_id));
    }
    EXPECT_EQ(poses, (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 1, 1, 2, 2}));
}

TEST_P(HazardJetTest, TheSoundIsAskedForUntilAColumnIsFreeThenFollowsIt) {
    start->returns(Data::kNoColumn);
    init();
    for (int i = 0; i < 3; i++) frame(1);
    // One request from the init and one from each of the three frames.
    EXPECT_EQ(start->call_count(), 4u);
    EXPECT_EQ(update->call_count(), 0u);
    // Differs from the fixture's 3, so the column seen in the update and the stop must come from
    // this later request.
    start->returns(6);
    frame(1);
    frame(1);
    // The first of these two frames gets the column and does not update; the second updates and
    // asks no more.
    EXPECT_EQ(start->call_count(), 5u);
    ASSERT_EQ(update->call_count(), 1u);
    EXPECT_EQ(update->last_call().arg(0), Data::kSoundRow);
    EXPECT_EQ(update->last_call().arg(1), 6u);
    EXPECT_EQ(update->last_call().arg(2), 0x1234u);

    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    FakeFunction& release = replace<object_release_hook_default>("release");
    // The removal stops the sound by the row and column it was started with, then passes the
    // object on to the default release hook.
    caller.call(hazard_jet_remove, kObj);
    EXPECT_EQ(stop.last_call().arg(0), Data::kSoundRow);
    EXPECT_EQ(stop.last_call().arg(1), 6u);
    EXPECT_EQ(release.last_call().arg(0), kObj);
}

TEST_P(HazardJetTest, OnlyTheArmedJetHurtsThePlayer) {
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    init();
    struct Case {
        uint16_t kind;
        int32_t delay;
        bool hurts;
    };
    // A delay of 1 is the frame in which the jet is already in the contact lists but still
    // harmless, so the contact routine has to check the delay itself. The partner is not hurt even
    // at 0.
    const Case cases[] = {{game::ObjId::kPlayerKind, 1, false},
                          {game::ObjId::kPartnerKind, 0, false},
                          {game::ObjId::kPlayerKind, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        // Cleared for each case, so that a strength of 100 can only come from this touch.
        put(game::Rumble::strength[0], uint8_t{0});
        put(kPlayer, GameObject::kind_code, c.kind);
        // Written directly, which spares running the thirty frames.
        put(work(), Work::delay, c.delay);
        const size_t before = hurt.call_count();
        caller.call(hazard_jet_contact, kObj, kPlayer, 0x80310000u);
        EXPECT_EQ(hurt.call_count() - before, c.hurts ? 1u : 0u);
        EXPECT_EQ(get(game::Rumble::strength[0]), c.hurts ? 100 : 0);
    }
    // These hold what the last case left, the one that hurts.
    EXPECT_EQ(get(game::Rumble::hold[0]), 10);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9);
    EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
    EXPECT_EQ(hurt.last_call().arg(1), kObj);
    EXPECT_EQ(hurt.last_call().arg(2), 0x80310000u);
    EXPECT_EQ(hurt.last_call().arg(3), 0u);
}

// Every test runs at both addresses; a data address that did not move with the overlay would fail
// at the second.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, HazardJetTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
