// The bubble vent at its link address and elsewhere: its init (or its end
// without work), the four phases with their charges, bubbles, sounds and
// pose sequences, bubbles skipped while their overlay is away, the push of
// what touches it by the charge band, and its looping sound.
#include <bit>
#include <vector>

#include "game/records/bubble_vent.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::BubbleVentOverlay;
using W = game::BubbleVentWork;

// Drives the vent's functions one call at a time on an object, graphics record and probe set built
// by hand in emulated memory, with the sound calls replaced by counting fakes. SetUp loads the
// overlay at the address under test and writes its tables and tuning floats, so the expected
// numbers follow from values seen here. Tests that skip the init use ready() to put the vent in
// one phase. The phases share one frame counter, kind_word, and one sound column.
constexpr uint32_t kRom = 0xE7DD40, kLink = 0x80776AD0;
constexpr uint32_t kVent = 0x80300000, kGfx = 0x80302200, kProbes = 0x80302000, kHeader = 0x80302100;
constexpr uint32_t kOther = 0x80303000, kContact = 0x80304000, kRoutine = 0x807E0000, kHook = 0x807E8000;
constexpr uint32_t kPoses = 0x80305000, kStart = 0x807E9000;
constexpr uint32_t kWork = GameObject::inline_work.at(kVent);

class BubbleVentTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // These routine addresses are markers that no test calls; state_routine shows by them
        // which sub-state was entered, while the tests call the phase functions by name.
        for (uint32_t sub = 0; sub < 4; sub++) {
            wr<uint32_t>(rdram(), base + D::kStateTable + 4 * sub, kRoutine + 0x10 * sub);
            // Sub-state s: its pose records from kPoses + 0x100 s, variants 20 bytes apart.
            wr<uint32_t>(rdram(), base + D::kPoseRecords + 4 * sub, kPoses + 0x100 * sub);
            put(kPoses + 0x100 * sub, game::ObjStateEntry::frame_ids, 0x80305800u);
        }
        // The depths are subtracted from the vent's own depth of 1.0, so a starting bubble is
        // asked for at 0.75 and a full one at 0.5. These values are exact in binary, which lets
        // the tests compare whole positions with plain equality.
        wr<float>(rdram(), base + D::kStartDepth, 0.25f);
        wr<float>(rdram(), base + D::kFullDepth, 0.5f);
        wr<float>(rdram(), base + D::kPushScale, 0.025f);
        wr<float>(rdram(), base + D::kShakeSpeed, 2.0f);
        make<GameObject>(kVent)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_pos, {60.0f, 70.0f, 1.0f});
        make<ProbeHeader>(kHeader);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<GameObject>(kOther);
        pan = &replace<sound_args_pan>("pan").returns(0x80309000);
        sound = &replace<sound_request_effect>("sound");
        // Column 3 is what a started sound gets; the value 10 stands for no column, both as the
        // result of a failed start and in the vent's sound_column.
        start_sound = &replace<sound_request_table_start_free>("start sound").returns(3);
        update_sound = &replace<sound_request_table_update>("update sound");
        busy = &replace<sound_request_table_busy>("busy").returns(1);
        stop_sound = &replace<sound_request_table_stop>("stop sound");
    }
    // The vent set up, in `sub`, its charges as given.
    void ready(uint32_t sub, float a = 0.0f, float b = 0.0f) {
        put(kVent, GameObject::work, kWork);
        put(kWork, W::push_factor, 4.0f);
        put(kWork, W::charge_a, a);
        put(kWork, W::charge_b, b);
        put(kVent, GameObject::sound_column, int16_t{10});
        caller.call(bubble_vent_set_state, kVent, 1u, sub, 0u);
        // Cleared after the state change, so that a test counts its frames from 0 whatever the
        // change left here.
        put(kVent, GameObject::kind_word, 0);
    }
    uint32_t sub_state() const { return get(kVent, GameObject::sub_state); }
    std::vector<uint32_t> effects() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
    uint32_t base = 0;
    FakeFunction *pan = nullptr, *sound = nullptr, *start_sound = nullptr, *update_sound = nullptr, *busy = nullptr,
                 *stop_sound = nullptr;
};

TEST_P(BubbleVentTest, InitSetsUpTheVentWaitingWithARandomStartAndItsPosesFromTheirStart) {
    for (uint16_t code : {uint16_t{0x4650}, uint16_t{0x1234}}) {
        wr<uint16_t>(rdram(), 0x80306000, code);
        EXPECT_EQ(call_u32(bubble_vent_entry, 0x80306000u), game::address_of<bubble_vent_init>());
    }
    // 0x1C5 has bits above the low six, so the expected counter of 5 shows the mask at work.
    FakeFunction& random = replace<random_next>("random").returns(0x1C5);
    // The start routine moves the sequence to step 2, and frame ids are 16 bits each, so the pose
    // must come from 0x80305800 + 2 x 2, where 0x77 is written below. A pose read before this
    // routine ran would not see step 2.
    FakeFunction& start = fake(kStart, "pose start").does([](uint8_t* rdram, zadove_context* ctx) {
        game::ObjStepBlock::step.set(rdram, GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)), 2);
    });
    const uint32_t record = kPoses + 20 * 0;  // sub-state 0, variant 0
    put(record, game::ObjStateEntry::start_routine, kStart);
    put(record, game::ObjStateEntry::frame_ids, 0x80305800u);
    wr<uint16_t>(rdram(), 0x80305800 + 4, 0x77);
    // The flag, hidden and motion_routine start with values the init must change, so each check
    // below proves a write.
    put(game::ObjectRun::change_flag, uint8_t{0});
    put(kVent, GameObject::hidden, uint8_t{1});
    put(kVent, GameObject::motion_routine, 0x80001234u);
    caller.call(bubble_vent_init, kVent);
    EXPECT_EQ(random.call_count(), 1u);
    EXPECT_EQ(get(kVent, GameObject::kind_word), 0x05) << "0x1C5 & 63";
    EXPECT_EQ(get(kVent, GameObject::fullness), 255);
    EXPECT_EQ(get(kVent, GameObject::hidden), 0u);
    EXPECT_EQ(get(kVent, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    EXPECT_EQ(get(kVent, GameObject::work), kWork);
    EXPECT_FLOAT_EQ(get(kWork, W::push_factor), 4.0f);
    EXPECT_EQ(get(kVent, GameObject::sub_state), 0u);
    EXPECT_EQ(get(kVent, GameObject::state_routine), kRoutine);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(GameObject::step_block.at(kVent), game::ObjStepBlock::chain), record);
    EXPECT_EQ(get(kVent, GameObject::frame_id), 0x77u) << "the pose at the step the start set";
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<bubble_vent_touch>());
    EXPECT_EQ(get(kVent, GameObject::sound_column), 10);
    EXPECT_EQ(get(kVent, GameObject::removal_routine), game::address_of<bubble_vent_removal>());

    // Without work memory the vent goes and sets no state.
    make<GameObject>(kVent).set(GameObject::gfx, kGfx).set(GameObject::state_routine, 0x80001234u);
    // The object was built afresh with a marker in state_routine; the marker surviving shows that
    // no state is set on an object being destroyed.
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(bubble_vent_init, kVent);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kVent);
    EXPECT_EQ(get(kVent, GameObject::state_routine), 0x80001234u);
}

TEST_P(BubbleVentTest, ThePhasesWaitStartBlowAndCloseWithTheirBubblesAndSounds) {
    std::vector<std::vector<float>> bubbles;
    // The hook receives the address of three floats, so they are copied during the call, before
    // that memory can be reused.
    FakeFunction& hook = fake(kHook, "bubble").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t p = static_cast<uint32_t>(ctx->r4);
        bubbles.push_back({rd<float>(rdram, p), rd<float>(rdram, p + 4), rd<float>(rdram, p + 8)});
    });
    put(GameGlobals::kAddress, GameGlobals::rising_particle_hook, kHook);
    // The step routine of the sequences: ends on its fourth frame.
    int steps = 0;
    FakeFunction& step =
        fake(0x807E9100, "pose step").does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = ++steps % 4 == 0 ? 1 : 0; });
    // Charges rise by 3 a frame. After 19 frames B is 100 + 57 = 157, while A would be 237 + 57 =
    // 294 and is held at 240. The counter goes from 100 to 119, one frame short of the change.
    ready(D::kWaitState, 237.0f, 100.0f);
    put(GameObject::step_block.at(kVent), game::ObjStepBlock::routine, step.addr());
    put(kVent, GameObject::kind_word, 100);
    // Waiting: both charges rise (A to its top); at frame 120 the start.
    for (int i = 0; i < 19; i++) caller.call(bubble_vent_state_wait, kVent);
    EXPECT_EQ(sub_state(), 0u);
    EXPECT_FLOAT_EQ(get(kWork, W::charge_a), 240.0f);
    EXPECT_FLOAT_EQ(get(kWork, W::charge_b), 157.0f);
    // The twentieth frame brings the counter to 120; the change empties both charges, so the
    // starting phase builds its band from zero.
    caller.call(bubble_vent_state_wait, kVent);
    EXPECT_EQ(sub_state(), 1u);
    EXPECT_EQ(get(kWork, W::charge_a), 0.0f);
    EXPECT_EQ(get(kWork, W::charge_b), 0.0f);
    EXPECT_EQ(effects(), (std::vector<uint32_t>{D::kStartSound}));

    // Starting: a bubble on every second frame, full once the sequence ends.
    put(GameObject::step_block.at(kVent), game::ObjStepBlock::routine, step.addr());
    // Counting from zero again makes the sequence end on the fourth call of this phase, whatever
    // the waiting phase used up.
    steps = 0;
    for (int i = 0; i < 4; i++) caller.call(bubble_vent_state_start, kVent);
    EXPECT_EQ(sub_state(), 2u);
    EXPECT_EQ(get(kWork, W::charge_a), 12.0f) << "A alone rises";
    EXPECT_EQ(get(kWork, W::charge_b), 0.0f);
    // The change of phase and the first frame of the new count share the fourth call: it makes the
    // third bubble and leaves the counter at 1, not 0.
    ASSERT_EQ(bubbles.size(), 3u) << "frames 0 and 2, and the first of the full phase";
    EXPECT_EQ(bubbles[0], (std::vector<float>{60.0f, 70.0f, 0.75f}));
    EXPECT_EQ(get(kVent, GameObject::kind_word), 1);
    EXPECT_EQ(start_sound->call_count(), 1u);
    EXPECT_EQ(start_sound->last_call().arg(0), D::kLoopRow);
    EXPECT_EQ(update_sound->call_count(), 2u);

    // Full: a bubble every eighth frame, nearer by the full depth; closing at frame 120.
    bubbles.clear();
    // From 0, the 119 calls pass the counts 8, 16 and so on up to 112, which is 14 bubbles. The
    // fifteenth falls on 120, in the same call that closes the vent.
    put(kVent, GameObject::kind_word, 0);
    for (int i = 0; i < 119; i++) caller.call(bubble_vent_state_full, kVent);
    EXPECT_EQ(sub_state(), 2u);
    EXPECT_EQ(bubbles.size(), 14u);
    EXPECT_EQ(bubbles[0], (std::vector<float>{60.0f, 70.0f, 0.5f}));
    caller.call(bubble_vent_state_full, kVent);
    EXPECT_EQ(sub_state(), 3u);
    EXPECT_EQ(bubbles.size(), 15u);
    ASSERT_EQ(stop_sound->call_count(), 1u);
    EXPECT_EQ(stop_sound->last_call().arg(0), D::kLoopRow);
    // The stop names the column the start gave, and the vent then goes back to 10, so it no longer
    // claims that column.
    EXPECT_EQ(stop_sound->last_call().arg(1), 3u);
    EXPECT_EQ(get(kVent, GameObject::sound_column), 10);

    // Closing: the sequence, then waiting from frame 0.
    put(GameObject::step_block.at(kVent), game::ObjStepBlock::routine, step.addr());
    steps = 0;
    // Three calls leave the sequence running; the fourth ends it and returns to waiting with the
    // counter at 0, so the next wait has its full 120 frames.
    for (int i = 0; i < 3; i++) caller.call(bubble_vent_state_close, kVent);
    EXPECT_EQ(sub_state(), 3u);
    caller.call(bubble_vent_state_close, kVent);
    EXPECT_EQ(sub_state(), 0u);
    EXPECT_EQ(get(kVent, GameObject::kind_word), 0);
    EXPECT_EQ(effects(), (std::vector<uint32_t>{D::kStartSound, D::kCloseSound}));

    // While the bubbles' overlay is away the vent blows without them, its sound kept.
    put(GameGlobals::kAddress, GameGlobals::rising_particle_hook, 0u);
    const size_t calls = hook.call_count(), started = start_sound->call_count();
    ready(D::kFullState);
    // Eight frames reach the count at which a bubble is due, so the null hook really is met and
    // must be passed over.
    for (int i = 0; i < 8; i++) caller.call(bubble_vent_state_full, kVent);
    EXPECT_EQ(hook.call_count(), calls);
    EXPECT_EQ(start_sound->call_count(), started + 1);
}

TEST_P(BubbleVentTest, WhatTouchesItInTheChargeBandIsLiftedAndAFastPlayerShakesThePad) {
    // The push begins at charge B and the band ends before charge A: contact 20 is lifted, 10 is
    // not, and 100 gives no shake even at speed 5.
    ready(D::kFullState, 100.0f, 20.0f);
    struct Case {
        float contact;
        uint16_t kind;
        float speed;
        float lift;  // how far +0x110 is lowered
        bool shake;
    };
    // 0.025 a unit: at 20 the strength is 1 - 0.25, the push 4 times that.
    for (const Case c : {Case{-22.0f, 0x4001, 5.0f, 0.0f, false}, Case{-10.0f, 0x4002, 0.0f, 0.0f, false},
                         Case{10.0f, 0x4002, 0.0f, 0.0f, false}, Case{20.0f, 0x4002, 0.0f, 3.0f, false},
                         Case{30.0f, 0x4002, 0.0f, 1.75f, false}, Case{40.0f, 0x4001, 2.0f, 0.0f, false},
                         Case{40.0f, 0x4001, -2.5f, 0.0f, true}, Case{100.0f, 0x4001, 5.0f, 0.0f, false},
                         Case{10.0f, 0x4001, 5.0f, 0.0f, true}}) {
        SCOPED_TRACE(testing::Message() << c.contact << " " << c.kind << " " << c.speed);
        wr<float>(rdram(), kContact + 4, c.contact);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::velocity[1], c.speed);
        // The push subtracts from the displacement, so it is zeroed before each row, as is the
        // rumble strength; otherwise one row's result would carry into the next.
        put(kOther, GameObject::displacement[1], 0.0f);
        put(game::Rumble::strength[0], uint8_t{0});
        caller.call(bubble_vent_touch, kVent, kOther, kContact);
        // The strength falls with the square of the distance: at 30, 30 x 0.025 = 0.75, then 1 -
        // 0.5625 = 0.4375, times the push factor 4 gives 1.75. At 40 the strength reaches 0.
        EXPECT_FLOAT_EQ(get(kOther, GameObject::displacement[1]), -c.lift);
        // The speed must pass 2.0 in either direction: exactly 2.0 gives nothing, -2.5 shakes.
        // Contact 10 shakes too, although it lies short of where the push begins.
        EXPECT_EQ(get(game::Rumble::strength[0]), c.shake ? D::kShakeStrength : 0);
    }
    EXPECT_EQ(get(game::Rumble::hold[0]), D::kShakeHold);
    EXPECT_EQ(get(game::Rumble::decay[0]), D::kShakeDecay);
    // Far out in the band the push never pulls.
    put(kWork, W::charge_a, 200.0f);
    // With A at 200 this contact lies inside the band, but 150 x 0.025 squared is about 14, so the
    // strength would be about -13 and drag the object the other way; it has to be held at 0.
    wr<float>(rdram(), kContact + 4, 150.0f);
    caller.call(bubble_vent_touch, kVent, kOther, kContact);
    EXPECT_FLOAT_EQ(get(kOther, GameObject::displacement[1]), 0.0f);
}

TEST_P(BubbleVentTest, TheLoopingSoundStartsWhenAColumnIsFreeAndStopsOnlyWhilePlaying) {
    put(kVent, GameObject::sound_column, int16_t{10});
    start_sound->returns(10);
    caller.call(bubble_vent_keep_sound, kVent, D::kLoopRow);
    EXPECT_EQ(get(kVent, GameObject::sound_column), 10) << "every column busy: tried again next time";
    start_sound->returns(7);
    caller.call(bubble_vent_keep_sound, kVent, D::kLoopRow);
    caller.call(bubble_vent_keep_sound, kVent, D::kLoopRow);
    // The two starts are the refused one and the granted one; the third call found column 7 in the
    // vent and went to the update instead.
    EXPECT_EQ(start_sound->call_count(), 2u);
    ASSERT_EQ(update_sound->call_count(), 1u);
    EXPECT_EQ(update_sound->last_call().arg(1), 7u);
    busy->returns(0);
    // With the column idle there is nothing to stop, but the vent must still forget it, or the
    // next keep would update a sound that has ended.
    caller.call(bubble_vent_stop_sound, kVent, D::kLoopRow);
    EXPECT_EQ(stop_sound->call_count(), 0u) << "its column no longer plays";
    EXPECT_EQ(get(kVent, GameObject::sound_column), 10);
    FakeFunction& release = replace<object_release_hook_default>("default release");
    put(kVent, GameObject::sound_column, int16_t{7});
    busy->returns(1);
    // Removal has two duties: to end the loop in column 7 and to pass on to the default release.
    caller.call(bubble_vent_removal, kVent);
    ASSERT_EQ(stop_sound->call_count(), 1u);
    EXPECT_EQ(stop_sound->last_call().arg(1), 7u);
    EXPECT_EQ(release.call_count(), 1u);
}

// At the second address the tables, floats and graphics must be found through the load base, which
// a run at the link address alone would not show.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BubbleVentTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
