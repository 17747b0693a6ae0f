// The squash-and-push block at its link address and elsewhere: its init by
// kind index (and stopping when it has no work), growing to full size,
// squashing with its puffs (none asked for without the puff service) into
// growing again or vanishing, coming back, the push only while squashing,
// the wobble's wrap, and the looping sound's column.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/squash_push_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::SquashPushBlockOverlay;
using Work = game::SquashPushBlockWork;

constexpr uint32_t kRom = 0xDC4180, kLink = 0x8069E3D0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kSet = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kOther = 0x80302000, kP = 0x80303000, kQ = 0x80303010;
constexpr uint32_t kRegistry = 0x80306000, kSlots = 0x80306100, kPuffs = 0x807E0000;
// Base of made-up state routine addresses, 0x10 apart, used to recognise the table entry taken;
// run() calls the real routines.
constexpr uint32_t kRoutine = 0x807E1000;

// Drives single routines of the block with the sounds, the random number, the sine and the puff
// service faked, so frame counts and sizes come out exact. The parameter is the overlay's load
// address.
class SquashPushBlockTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(at(Data::kStateTable) + 4 * i, kRoutine + 0x10 * i);
        // Variant 0: A = x, B = y; variant 1: A = y, B = x; variant 2: both y.
        const int32_t axis_a[3] = {0, 1, 1}, axis_b[3] = {1, 0, 1};
        for (uint32_t v = 0; v < 3; v++) {
            mem().write<int32_t>(at(Data::kAxisA) + 4 * v, axis_a[v]);
            mem().write<int32_t>(at(Data::kAxisB) + 4 * v, axis_b[v]);
            // Strengths are 2, 3 and 4 and headings 0, 30 and 60, so a wrong variant shows in the
            // value.
            mem().write<float>(at(Data::kStrengths) + 4 * v, 2.0f + v);
            mem().write<float>(at(Data::kHeadings) + 4 * v, 30.0f * v);
        }
        // Kind index k: mode k % 2, variant k / 2, pose 10 + k, side k % 2.
        for (uint32_t k = 0; k < 6; k++) {
            // Index 5, for example, has mode 1, variant 2, pose 15 and side 1. Mode and variant
            // differ for most indexes, which catches a mix-up of the two.
            mem().write<int32_t>(at(Data::kModes) + 4 * k, static_cast<int32_t>(k % 2));
            mem().write<int32_t>(at(Data::kVariants) + 4 * k, static_cast<int32_t>(k / 2));
            mem().write<uint16_t>(at(Data::kPoses) + 2 * k, static_cast<uint16_t>(10 + k));
            mem().write<int32_t>(at(Data::kSides) + 4 * k, static_cast<int32_t>(k % 2));
        }
        const float grow[4] = {0.25f, 0.5f, 0.5f, 0.25f};  // A by axis x, y; B by axis x, y
        // Fills the tables for A and B in one run, which counts on B's two values following
        // straight after A's. The next two loops do the same.
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(at(Data::kGrowA) + 4 * i, grow[i]);
        const float smallest[4] = {0.5f, 0.25f, 0.5f, 0.25f};  // A by mode, B by mode
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(at(Data::kSmallestA) + 4 * i, smallest[i]);
        // Chosen by mode like the smallest sizes: mode 0 squashes A by 0.125 and B by 0.25, mode 1
        // both by 0.25. These fractions are exact in binary, so sizes can be compared without
        // tolerance.
        const float squash[4] = {0.125f, 0.25f, 0.25f, 0.25f};
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(at(Data::kSquashA) + 4 * i, squash[i]);
        // Speeds 1, 2, 3 and 4. The random number 0x12 is 18, which picks entry 2, so 3.0.
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(at(Data::kSpeeds) + 4 * i, 1.0f + i);
        // Offsets 0, 16, 32 and 48 along the track; 0x12 picks entry 2 here as well, so 32.
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(at(Data::kReappear) + 4 * i, 16.0f * i);
        // The first value scales the sine and the second is added: at phase 90 the wobble is 0.5 *
        // 1 + 1 = 1.5.
        mem().write<float>(at(Data::kWobble), 0.5f);
        mem().write<float>(at(Data::kWobble) + 4, 1.0f);
        mem().write<float>(at(Data::kPushedFactor), 0.75f);
        // Growing slows above 0.9 to 0.5 by 0.25; squashing in mode 0 below 0.1 (never).
        const float slowing[6] = {0.9f, 0.5f, 0.25f, 0.1f, 0.5f, 0.25f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(at(Data::kGrowSlowing) + 4 * i, slowing[i]);
        mem().write<float>(at(Data::kReappearScale), 0.125f);
        make<GameObject>(kOther);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * Data::kPuffSlot, kPuffs);
        puffs = &fake(kPuffs, "puff spawner");
        random = &replace<random_next>("random").returns(0x12);
        replace<sound_args_pan>("pan").returns(0x1234);
        effect = &replace<sound_request_effect>("sound");
        start_free = &replace<sound_request_table_start_free>("start free").returns(4);
        start = &replace<sound_request_table_start>("start");
        // By default a started sound counts as still playing; the sound test turns this to 0 to
        // end it.
        busy = &replace<sound_request_table_busy>("busy").returns(1);
        update = &replace<sound_request_table_update>("update");
        stop = &replace<sound_request_table_stop>("stop");
        // A real sine taking degrees, with its result left in f0, where the calling code expects a
        // returned float.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
    }
    uint32_t at(uint32_t offset) const { return base + offset; }
    void make_block(uint32_t index) {
        // The block starts hidden and with a different scale on each axis, so that the init's
        // unhiding and its copy of the scale can both be seen.
        make<GameObject>(kObj)
            .set(GameObject::kind_code, static_cast<uint16_t>(Data::kFirstKind + index))
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::local_scale, {0.5f, 0.25f, 1.0f});
        put(kSet, ObjProbeSet::header, kHeader);
        // Cleared each time, because the case without work expects to find the scale and contact
        // routine still 0 after earlier inits had filled them in.
        for (uint32_t i = 0; i < ProbeHeader::kSize; i += 4) mem().write<uint32_t>(kHeader + i, 0);
    }
    void init(uint32_t index) {
        make_block(index);
        caller.call(squash_push_block_init, kObj);
    }
    uint32_t work() const { return get(kObj, GameObject::work); }
    uint32_t sub() const { return get(kObj, GameObject::sub_state); }
    // The state table's routine of the sub-state, where the overlay is loaded now.
    void run() {
        // The sub-state picks from this list because the overlay's own table holds made-up
        // addresses that can't be run. The order has to match the sub-state numbers.
        const uint32_t routines[3] = {game::address_of<squash_push_block_state_grow>(),
                                      game::address_of<squash_push_block_state_squash>(),
                                      game::address_of<squash_push_block_state_gone>()};
        caller.call_addr(routines[sub()], kObj);
    }
    uint32_t base = 0;
    FakeFunction *puffs = nullptr, *random = nullptr, *effect = nullptr, *start_free = nullptr, *start = nullptr,
                 *busy = nullptr, *update = nullptr, *stop = nullptr;
};

TEST_P(SquashPushBlockTest, InitTakesItsKindsTablesAndStopsWithoutWork) {
    EXPECT_EQ(call_u32(squash_push_block_entry, 0x80310000u), game::address_of<squash_push_block_init>());
    // These three indexes cover all three variants and both modes.
    for (uint32_t k : {0u, 3u, 5u}) {
        SCOPED_TRACE(k);
        // Lowered before each init, so that the 1 checked at the end was raised by this one.
        put(game::ObjectRun::change_flag, uint8_t{0});
        init(k);
        ASSERT_NE(work(), 0u);
        EXPECT_EQ(get(work(), Work::mode), static_cast<int32_t>(k % 2));
        EXPECT_EQ(get(work(), Work::variant), static_cast<int32_t>(k / 2));
        // The home is the block's position along its axis A: x = 100 for variant 0, y = 50 for
        // variants 1 and 2.
        EXPECT_EQ(get(work(), Work::home), k / 2 == 0 ? 100.0f : 50.0f) << "its axis A";
        EXPECT_EQ(get(work(), Work::full_scale[0]), 0.5f);
        EXPECT_EQ(get(work(), Work::full_scale[1]), 0.25f);
        EXPECT_EQ(get(work(), Work::full_scale[2]), 1.0f);
        EXPECT_EQ(get(work(), Work::rate), 1.0f) << "the rate of a state change";
        EXPECT_EQ(get(kObj, GameObject::frame_id), 10 + k);
        EXPECT_EQ(get(kObj, GameObject::pose), static_cast<int32_t>(k % 2));
        EXPECT_EQ(get(kObj, GameObject::entry_variant), static_cast<int32_t>(k % 2));
        EXPECT_EQ(sub(), Data::kGrowing);
        EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine);
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::hidden), 0);
        EXPECT_EQ(get(kObj, GameObject::sound_column), Data::kNoColumn);
        EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<squash_push_block_remove>());
        // The header is given the address of the scale kept in the work, not of the object's own
        // scale, which changes as the block grows and squashes.
        EXPECT_EQ(get(kHeader, ProbeHeader::scale), work() + Work::full_scale.offset);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<squash_push_block_contact>());
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(Data::kGraphics));
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    // Replaced only now, since the inits above need real work. With destroying faked too, the
    // object can be looked at afterwards to see that the init stopped there.
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    put(game::ObjectRun::change_flag, uint8_t{0});
    init(0);
    EXPECT_EQ(destroy.last_call().arg(0), kObj);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), 0u) << "the destroyed object is left alone";
    EXPECT_EQ(get(kHeader, ProbeHeader::scale), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 0);
}

TEST_P(SquashPushBlockTest, ItGrowsToFullSizeSlowingNearItThenSquashes) {
    // The block starts at 0.5 by 0.25, the scale make_block gave it. Axis x passes 1.0 in the
    // third frame and y in the fourth, and the block squashes only when both have.
    init(0);  // variant 0: A = x (0.25 a frame), B = y (0.25), from the init's rate
    std::vector<float> ys;
    for (int i = 0; i < 3; i++) {
        run();
        ys.push_back(get(kObj, GameObject::local_scale[1]));
    }
    // y: 0.5, 0.75, then 1.0 reached exactly: not past it, so not yet full.
    EXPECT_EQ(ys, (std::vector<float>{0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(get(work(), Work::rate), 0.75f) << "slowed above 0.9";
    EXPECT_EQ(sub(), Data::kGrowing);
    // Even at the lowered rate this step takes y past 1.0, which ends the growing.
    run();
    // x had gone past full size a frame earlier, yet ends at exactly 1.0.
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(sub(), Data::kSquashing);
    // The change of state puts the rate back to 1, so the slowing at the end of growing doesn't
    // carry over.
    EXPECT_EQ(get(work(), Work::rate), 1.0f);
    EXPECT_EQ(get(work(), Work::puff_countdown), 8);
}

TEST_P(SquashPushBlockTest, SquashingSendsAPuffEveryEighthFrameThenGrowsOrVanishes) {
    struct Case {
        uint32_t index;
        uint32_t next;
        int frames;
    };
    // Mode 0 to 0.5 x 0.5 by 0.125 and 0.25: past it at the 5th frame; mode 1 to 0.25 x 0.25 by 0.25:
    // at the 4th (landing on the smallest is not below it).
    const Case cases[] = {{0, Data::kGrowing, 5}, {1, Data::kGone, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        init(c.index);
        // Set to full size by hand, so that the frame counts start from 1.0 and not from the
        // block's first scale.
        put(kObj, GameObject::local_scale[0], 1.0f);
        put(kObj, GameObject::local_scale[1], 1.0f);
        caller.call(squash_push_block_set_state, kObj, uint32_t{Data::kSquashing});
        put(work(), Work::rate, 1.0f);
        put(work(), Work::puff_countdown, 8);
        // The fakes count over both cases, so the checks use the difference from here.
        const size_t shots = effect->call_count(), stops = stop->call_count();
        int frames = 0;
        while (sub() == Data::kSquashing && frames < 20) {
            run();
            frames++;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(sub(), c.next);
        EXPECT_EQ(get(kObj, GameObject::sound_column), Data::kNoColumn) << "the looping sound stopped";
        EXPECT_EQ(stop->call_count(), stops + 1);
        // Only vanishing has a sound of its own; going back to growing is silent.
        EXPECT_EQ(effect->call_count() - shots, c.next == Data::kGone ? 1u : 0u);
        if (c.next == Data::kGone) {
            EXPECT_EQ(effect->last_call().arg(0), Data::kVanishSound);
            EXPECT_EQ(get(kObj, GameObject::hidden), 1);
            // The countdown that the gone state then runs down, one a frame.
            EXPECT_EQ(get(kObj, GameObject::kind_word), 64);
        }
    }
    // The puffs: on the 8th squashing frame and every 8 after.
    init(2);  // variant 1
    // At size 100 with a rate of 0 the block never gets near its smallest size, so it stays
    // squashing for as long as the puffs are being counted.
    put(kObj, GameObject::local_scale[0], 100.0f);
    put(kObj, GameObject::local_scale[1], 100.0f);
    caller.call(squash_push_block_set_state, kObj, uint32_t{Data::kSquashing});
    put(work(), Work::rate, 0.0f);
    put(work(), Work::puff_countdown, 8);
    std::vector<int> at_frames;
    for (int i = 1; i <= 24; i++) {
        const size_t before = puffs->call_count();
        run();
        if (puffs->call_count() > before) at_frames.push_back(i);
    }
    EXPECT_EQ(at_frames, (std::vector<int>{8, 16, 24}));
    EXPECT_EQ(puffs->last_call().arg(0), kObj);
    // The spawner receives its floats as plain argument words, so the bits are turned back. 30 is
    // the heading of variant 1.
    EXPECT_EQ(std::bit_cast<float>(puffs->last_call().arg(1)), 30.0f);
    EXPECT_EQ(std::bit_cast<float>(puffs->last_call().arg(2)), 3.0f) << "random 0x12: speed 2";
    mem().write<uint32_t>(kSlots + 4 * Data::kPuffSlot, ObjList::kEmpty);
    // Eight more frames would bring the fourth puff, at frame 32. The call is left out but the
    // countdown still starts over.
    for (int i = 0; i < 8; i++) run();
    EXPECT_EQ(puffs->call_count(), 3u);
    EXPECT_EQ(get(work(), Work::puff_countdown), 8) << "the count goes on without the service";
}

TEST_P(SquashPushBlockTest, AfterSixtyFourFramesItComesBackAlongItsTrack) {
    init(3);  // mode 1, variant 1: A = y, home 50
    // Goes straight into the gone state; the countdown and the hidden flag, which the end of
    // squashing would have left, are set by hand below.
    caller.call(squash_push_block_set_state, kObj, uint32_t{Data::kGone});
    put(kObj, GameObject::kind_word, 64);
    put(kObj, GameObject::hidden, uint8_t{1});
    int frames = 0;
    while (sub() == Data::kGone && frames < 100) {
        run();
        frames++;
    }
    EXPECT_EQ(frames, 64);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    // It comes back at kReappearScale on both axes, not at its smallest size, and grows from
    // there.
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 0.125f);
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 0.125f);
    // The offset is added to the home on axis A only, here y; x keeps its 100.
    EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 50.0f + 32.0f) << "random 0x12: offset 2";
    EXPECT_EQ(get(kObj, GameObject::local_pos[0]), 100.0f);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(effect->last_call().arg(0), Data::kReturnSound);
}

TEST_P(SquashPushBlockTest, ItPushesOnlyWhileSquashingStrongestAtTheCentre) {
    init(0);                          // variant 0: pushes along y with strength 2
    put(work(), Work::phase, 90.0f);  // wobble 0.5 + 1
    struct Case {
        uint32_t sub;
        uint16_t kind;
        float p, q, push;
    };
    // The push is strength 2 times wobble 1.5, times 1 - (p / q) squared. Halfway out that is 3 *
    // (1 - 0.25) = 2.25, at the edge 0, and at twice the distance 3 * (1 - 4) = -9, as nothing
    // holds it at zero.
    const Case cases[] = {
        {Data::kSquashing, 0x4100, 0.0f, 8.0f, 3.0f},
        {Data::kSquashing, 0x4100, 4.0f, 8.0f, 2.25f},
        {Data::kSquashing, 0x4100, 8.0f, 8.0f, 0.0f},
        {Data::kSquashing, 0x4100, 16.0f, 8.0f, -9.0f},
        {Data::kGrowing, 0x4100, 0.0f, 8.0f, 7.0f},
        {Data::kGone, 0x4100, 0.0f, 8.0f, 7.0f},
        {Data::kSquashing, game::ObjId::kPlayerKind, 0.0f, 8.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sub << " " << c.p);
        put(kObj, GameObject::sub_state, static_cast<uint8_t>(c.sub));
        // The displacement starts at 7, so a push that was added would show as 10 and not 3, and
        // an untouched object still reads 7.
        make<GameObject>(kOther).set(GameObject::kind_code, c.kind).set(GameObject::displacement, {7.0f, 7.0f});
        // Cleared for each case, since only a pushed player may raise it.
        put(game::Rumble::strength[0], uint8_t{0});
        mem().write<float>(kP + 4, c.p);
        mem().write<float>(kQ + 4, c.q);
        caller.call(squash_push_block_contact, kObj, kOther, kP, kQ);
        EXPECT_FLOAT_EQ(get(kOther, GameObject::displacement[1]), c.push);
        EXPECT_EQ(get(kOther, GameObject::displacement[0]), 7.0f);
        const bool pushed = c.sub == Data::kSquashing;
        // While squashing the other object's velocity factor is set as well, to kPushedFactor; in
        // the other two states it keeps its 0.
        EXPECT_EQ(get(kOther, GameObject::velocity_factor[0]), pushed ? 0.75f : 0.0f);
        EXPECT_EQ(get(game::Rumble::strength[0]), pushed && c.kind == game::ObjId::kPlayerKind ? 50 : 0);
    }
    // Left by the last case, which is the player's.
    EXPECT_EQ(get(game::Rumble::hold[0]), 30);
    EXPECT_EQ(get(game::Rumble::decay[0]), 5);
}

TEST_P(SquashPushBlockTest, ABlockMadeAtFullSizeSquashesAtItsFirstFrame) {
    // Work cleared to a rate of 0 would never take it past full size.
    init(0);
    put(kObj, GameObject::local_scale[0], 1.0f);
    put(kObj, GameObject::local_scale[1], 1.0f);
    // With the init's rate of 1 this single frame goes from 1.0 to 1.25, which is past full size.
    run();
    EXPECT_EQ(sub(), Data::kSquashing);
}

TEST_P(SquashPushBlockTest, TheWobbleWrapsOnlyPast360) {
    init(0);
    // The phase gains 9 a frame: 355 goes to 364 and wraps to 4, while 351 lands on 360 and stays,
    // as the limit itself is not past it.
    const float cases[][2] = {{355.0f, 4.0f}, {351.0f, 360.0f}, {0.0f, 9.0f}};
    for (const auto& c : cases) {
        put(work(), Work::phase, c[0]);
        caller.call(squash_push_block_wobble, work());
        EXPECT_EQ(get(work(), Work::phase), c[1]) << c[0];
    }
}

TEST_P(SquashPushBlockTest, TheLoopingSoundTakesAColumnFollowsAndStops) {
    init(0);
    // No column is free: nothing is started and the block keeps no column, so a later call can try
    // again.
    start_free->returns(Data::kNoColumn);
    caller.call(squash_push_block_keep_sound, kObj);
    EXPECT_EQ(get(kObj, GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(start->call_count(), 0u);
    start_free->returns(4);
    caller.call(squash_push_block_keep_sound, kObj);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 4);
    ASSERT_EQ(start->call_count(), 1u);
    EXPECT_EQ(start->last_call().arg(0), Data::kSoundRow);
    EXPECT_EQ(start->last_call().arg(1), 4u);
    // Now that a column is held and busy, the sound is updated and not started a second time.
    caller.call(squash_push_block_keep_sound, kObj);
    EXPECT_EQ(update->call_count(), 1u);
    // A sound that has ended is neither updated nor restarted, and its column stays recorded until
    // the stop clears it.
    busy->returns(0);
    caller.call(squash_push_block_keep_sound, kObj);
    EXPECT_EQ(update->call_count(), 1u) << "ended: left alone";
    EXPECT_EQ(get(kObj, GameObject::sound_column), 4);
    FakeFunction& release = replace<object_release_hook_default>("release");
    // Removal stops the sound on its column, forgets the column, and then goes on to the default
    // release with the same object.
    caller.call(squash_push_block_remove, kObj);
    EXPECT_EQ(stop->last_call().arg(1), 4u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(release.last_call().arg(0), kObj);
    // With no column held there is nothing to stop, so the count stays at 1 and stopping twice
    // does no harm.
    caller.call(squash_push_block_stop_sound, kObj);
    EXPECT_EQ(stop->call_count(), 1u);
}

// The second address shows up any table or routine address that was not moved along with the
// overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SquashPushBlockTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
