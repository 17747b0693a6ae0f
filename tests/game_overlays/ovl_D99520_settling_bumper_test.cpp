// The settling bumpers at their link address and elsewhere: the entry's
// kinds, the random range, size and look, the set-ups by kind, the wobble
// and its speed, the touches and the bounce, the settling along each axis,
// and the ceiling bumper's hang, shake, fall, kick and turn.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/settling_bumper.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::SettlingBumperOverlay;
using Work = game::SettlingBumperWork;
using CeilingWork = game::CeilingBumperWork;

constexpr uint32_t kRom = 0xD99520, kLink = 0x80672FE0;
constexpr uint32_t kBumper = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300500, kSet = 0x80300600, kHeader = 0x80300700,
                   kEntries = 0x80300800, kXs = 0x80300900, kYs = 0x80300940;
constexpr uint32_t kOther = 0x80301000, kPlayer = 0x80302000;
constexpr uint32_t kMotions = 0x80303000;  // five lists of five descriptors
constexpr uint32_t kFrames = 0x80304000;   // picture numbers
constexpr uint32_t kPlayerFind = 0x8004700C;
constexpr uint32_t kImageData = 0x0D000000;
constexpr uint32_t kProbes = 4;
constexpr uint32_t kFrameCount = 4;

uint32_t descriptor(uint32_t sub, uint32_t facing) { return kMotions + 0x400 * sub + 44 * facing; }

// Runs the overlay's own routines against hand-built records, with the calls for contact lists,
// probes, tile angle, random numbers, sound and hurting replaced by fakes. No object loop runs
// here, so a test moves the bumper on by calling init, a touch or the current state routine
// itself.
class SettlingBumperTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // The load comes first because the tables written below lie inside the overlay's own
        // memory at base.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t settles[] = {
            game::address_of<settling_bumper_settle_down>(), game::address_of<settling_bumper_settle_up>(),
            game::address_of<settling_bumper_settle_side_a>(), game::address_of<settling_bumper_settle_side_b>(),
            game::address_of<settling_bumper_state_rest>()};
        const uint32_t ceiling[] = {
            game::address_of<ceiling_bumper_state_rise>(), game::address_of<ceiling_bumper_state_hang>(),
            game::address_of<ceiling_bumper_state_shake>(), game::address_of<ceiling_bumper_state_fall>(),
            game::address_of<ceiling_bumper_state_tumble>()};
        // Slot s belongs to sub-state s in both tables. The two kinds share the motion lists, so a
        // sub-state number gets the same descriptors whichever kind enters it.
        for (uint32_t s = 0; s < 5; s++) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, settles[s]);
            mem().write<uint32_t>(base + Data::kCeilingStateTable + Data::kStateRow + 4 * s, ceiling[s]);
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, descriptor(s, 0));
            mem().write<uint32_t>(base + Data::kCeilingMotions + 4 * s, descriptor(s, 0));
            for (uint32_t facing = 0; facing < 5; facing++) {
                const uint32_t d = descriptor(s, facing);
                mem().write<int32_t>(d, 0);  // entry 0
                mem().write<int32_t>(d + 4, static_cast<int32_t>(facing));
                mem().write<float>(d + 8, 6.0f);    // target x
                mem().write<float>(d + 12, 6.0f);   // target y
                mem().write<float>(d + 20, 0.5f);   // step x
                mem().write<float>(d + 24, 0.25f);  // step y
            }
        }
        for (const uint32_t entries : {Data::kEntries, Data::kCeilingEntries}) {
            const uint32_t e = base + entries;
            mem().write<uint32_t>(e, kFrameCount);
            mem().write<uint32_t>(e + 8, entries == Data::kEntries ? game::address_of<settling_bumper_wobble_start>()
                                                                   : game::address_of<ceiling_bumper_wobble_start>());
            mem().write<uint32_t>(e + 12, kFrames);
        }
        for (uint32_t i = 0; i < kFrameCount; i++)
            mem().write<uint16_t>(kFrames + 2 * i, static_cast<uint16_t>(40 + i));
        // The bounce limits go by side: 1 and -1 bound the x speed, 2 and -2 the y speed. The
        // upside-down range of 160 to 200 is wider than the hang range of 170 to 190, so an angle
        // of 165 lies in the first and not in the second.
        const std::pair<uint32_t, float> floats[] = {
            {Data::kBounceLimits, 1.0f},       {Data::kBounceLimits + 4, -1.0f}, {Data::kBounceLimits + 8, 2.0f},
            {Data::kBounceLimits + 12, -2.0f}, {Data::kSizeSmall, 0.5f},         {Data::kSizeLarge, 2.0f},
            {Data::kUpsideUpper, 200.0f},      {Data::kUpsideLower, 160.0f},     {Data::kTurnUpperA, -150.0f},
            {Data::kTurnStepA, 10.0f},         {Data::kTurnLowerB, 150.0f},      {Data::kTurnStepB, 10.0f},
            {Data::kHangUpper, 190.0f},        {Data::kHangLower, 170.0f},       {Data::kKickAngleFactor, 0.1f},
            {Data::kKickScale, 2.0f},          {Data::kKickOffset, 1.0f},        {Data::kBounceFactor, -0.5f}};
        for (const auto& [offset, v] : floats) mem().write<float>(base + offset, v);
        // Foot, head and the two sides, each 8 from the centre; size 0.5 brings the foot offset to
        // 4 and size 2 to 16.
        const int16_t points[kProbes][3] = {{0, 8, 0}, {0, -8, 0}, {8, 0, 0}, {-8, 0, 0}};
        for (uint32_t i = 0; i < kProbes; i++)
            for (uint32_t c = 0; c < 3; c++)
                mem().write<int16_t>(base + Data::kProbePoints + 6 * i + 2 * c, points[i][c]);
        make_bumper(Data::kUpright);
        make<GameObject>(kOther);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        // Each call takes the next queued draw, so a test's list must follow the order in which
        // the routine draws. An empty queue gives 0 and raises no error, so a test that must know
        // whether a draw was made counts the calls.
        random = &replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, draws.empty() ? 0u : draws.front());
            if (!draws.empty()) draws.erase(draws.begin());
        });
        leave = &replace<object_leave_contact_lists>("leave lists");
        join = &replace<object_join_contact_lists>("join lists");
        destroy = &replace<object_destroy>("destroy");
        // With the probe step faked nothing sets a contact, so a test marks one itself through
        // set_push.
        probes = &replace<probe_set_step>("probe step");
        solid = &replace<probe_solid_callback>("solid callback");
        solid_entry = &replace<probe_solid_entry_callback>("solid entry callback");
        push = &replace<probe_solid_callback_push>("callback push");
        // 30 is already between -180 and 180 and comes back unwrapped; tests put larger angles
        // here to see them wrapped.
        angle = &replace<tile_angle_by_code>("tile angle").returns_f(30.0f);
        hurt = &replace<shared_state_request_contact>("hurt").returns(1);
        sound = &replace<sound_request_effect>("sound");
        player_find = &replace(kPlayerFind, "player").returns(kPlayer);
    }

    // A loop calls this again for each case: the header is made anew, which clears the kind_data
    // left by the case before, and the probe arrays get their markers back.
    void make_bumper(uint16_t kind) {
        make<GameObject>(kBumper)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kSet);
        for (uint32_t i = 0; i < 0x80; i++) mem().write<uint8_t>(kGfx + i, 0);
        put(kDesc, game::ObjKindDesc::image_data, kImageData);
        make<ObjProbeSet>(kSet).set(ObjProbeSet::header, kHeader);
        // The scale field holds the address of the bumper's own local_scale, not a copy, so a size
        // drawn later is seen through the header too. want_list1 starts at 1 so that leaving the
        // contact lists shows as a change to 0.
        make<ProbeHeader>(kHeader)
            .set(ProbeHeader::count, kProbes)
            .set(ProbeHeader::x_offsets, kXs)
            .set(ProbeHeader::y_offsets, kYs)
            .set(ProbeHeader::entries, kEntries)
            .set(ProbeHeader::scale, GameObject::local_scale.at(kBumper))
            .set(ProbeHeader::want_list1, int16_t{1});
        for (uint32_t i = 0; i < kProbes; i++) {
            make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
            // 99 is not an offset that these probes can get at any of the sizes, so finding it
            // later proves that the arrays were not rewritten.
            mem().write<float>(kXs + 4 * i, 99.0f);
            mem().write<float>(kYs + 4 * i, 99.0f);
        }
    }
    uint32_t work() const { return get(kBumper, GameObject::work); }
    uint32_t routine() const { return get(kBumper, GameObject::state_routine); }
    // The routine is read from the object at each call, so a change of state made in one frame
    // takes effect in the next.
    void frame() { caller.call_addr(routine(), kBumper); }
    // Does the one part of the probe step that the state routines look at: a valid entry for their
    // probe counts as contact.
    void set_push(uint32_t probe, bool valid) {
        put(kEntries + ProbeEntry::kSize * probe, ProbeEntry::valid, uint8_t{valid ? uint8_t{1} : uint8_t{0}});
    }
    float angle_now() const { return get(kBumper, GameObject::local_rot[2]); }
    uint32_t frame_index() const {
        return static_cast<uint32_t>(get(GameObject::step_block.at(kBumper), ObjStepBlock::step));
    }

    uint32_t base = 0;
    std::vector<uint32_t> draws;
    FakeFunction *random = nullptr, *leave = nullptr, *join = nullptr, *destroy = nullptr, *probes = nullptr,
                 *solid = nullptr, *solid_entry = nullptr, *push = nullptr, *angle = nullptr, *hurt = nullptr,
                 *sound = nullptr, *player_find = nullptr;
};

TEST_P(SettlingBumperTest, TheEntryServesFiveKindsOfItsRange) {
    const uint32_t id = 0x80305000;
    // All 31 ids of the range are tried, so the 26 without a bumper are checked to give 0 as well.
    // The entry takes the address of the id, not the id itself.
    for (uint32_t kind = 0x455B; kind <= 0x4579; kind++) {
        mem().write<uint16_t>(id, static_cast<uint16_t>(kind));
        uint32_t expected = 0;
        if (kind == 0x455D || kind == 0x4567 || kind == 0x4576 || kind == 0x4577)
            expected = game::address_of<settling_bumper_init>();
        if (kind == 0x4568) expected = game::address_of<ceiling_bumper_init>();
        EXPECT_EQ(call_u32(settling_bumper_entry, id), expected) << std::hex << kind;
    }
}

TEST_P(SettlingBumperTest, TheRandomRangeDrawsOnlyWhenItHasSeveralValues) {
    struct Case {
        int32_t low, high;
        uint32_t draw;
        int32_t result;
        size_t draws;
    };
    // The result is low + draw % (high - low + 1): 13 % 8 gives 5, 31 % 31 gives 0 and so 60, and
    // 9 % 5 gives 4 and so -2 + 4 = 2. An empty range gives 0 and a single value gives itself,
    // both without a draw, so the draws that follow are not shifted.
    const Case cases[] = {{5, 4, 7, 0, 0}, {3, 3, 7, 3, 0}, {0, 7, 13, 5, 1}, {60, 90, 31, 60, 1}, {-2, 2, 9, 2, 1}};
    for (const Case& c : cases) {
        draws = {c.draw};
        const size_t before = random->call_count();
        EXPECT_EQ(call_s32(settling_bumper_random, c.low, c.high), c.result) << c.low << ".." << c.high;
        EXPECT_EQ(random->call_count() - before, c.draws);
    }
}

TEST_P(SettlingBumperTest, TheSizeScalesTheProbesUnlessItIsOne) {
    struct Case {
        uint32_t draw;
        float size;
        bool scaled;
    };
    for (const Case& c : {Case{0, 0.5f, true}, Case{1, 1.0f, false}, Case{2, 2.0f, true}}) {
        make_bumper(Data::kUpright);
        draws = {c.draw};
        caller.call(settling_bumper_random_size, kBumper);
        EXPECT_EQ(get(kBumper, GameObject::local_scale[0]), c.size);
        EXPECT_EQ(get(kBumper, GameObject::local_scale[1]), c.size);
        // At size 1 kind_data stays 0 and the arrays keep their 99. The other two sizes point
        // kind_data at the overlay's table and rewrite the arrays, so size 2 makes y of probe 0
        // and x of probe 2 both 8 x 2 = 16.
        EXPECT_EQ(get(kHeader, ProbeHeader::kind_data), c.scaled ? base + Data::kProbePoints : 0u);
        const float y0 = rd<float>(rdram(), kYs), x2 = rd<float>(rdram(), kXs + 8);
        EXPECT_EQ(y0, c.scaled ? 8.0f * c.size : 99.0f);
        EXPECT_EQ(x2, c.scaled ? 8.0f * c.size : 99.0f);
    }
}

TEST_P(SettlingBumperTest, EachKindStartsAlongItsAxisOutOfTheLists) {
    struct Case {
        uint16_t kind;
        uint8_t sub;
        float angle;
        uint32_t routine;
    };
    const Case cases[] = {{Data::kUpright, 0, 0.0f, game::address_of<settling_bumper_settle_down>()},
                          {Data::kUpsideDown, 1, 180.0f, game::address_of<settling_bumper_settle_up>()},
                          {Data::kWallLeft, 2, -90.0f, game::address_of<settling_bumper_settle_side_a>()},
                          {Data::kWallRight, 3, 90.0f, game::address_of<settling_bumper_settle_side_b>()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind);
        make_bumper(c.kind);
        draws = {5, 3, 1, 1};  // look 5, frame 3, forward, size 1
        caller.call(settling_bumper_init, kBumper);
        ASSERT_NE(work(), 0u);
        // These five ticks do not come from the look of 5: a look of 0 starts with five ticks as
        // well.
        EXPECT_EQ(get(work(), Work::ticks), 5);
        // Each look's palette takes 512 bytes, so look 5 starts 0xA00 into the image data.
        EXPECT_EQ(get(kGfx, ObjGfx::palette), kImageData + 5 * 512);
        EXPECT_EQ(frame_index(), 3u);
        EXPECT_EQ(get(GameObject::step_block.at(kBumper), ObjStepBlock::counter), ObjStepBlock::kForward);
        EXPECT_EQ(get(kBumper, GameObject::frame_id), 43);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<settling_bumper_touch>());
        // A moving bumper is out of the contact lists; settling puts want_list1 back to 1 and
        // joins them again.
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
        EXPECT_EQ(leave->last_call().arg(0), kBumper);
        EXPECT_EQ(get(kBumper, GameObject::mode), Data::kMode);
        EXPECT_EQ(get(kBumper, GameObject::sub_state), c.sub);
        EXPECT_EQ(routine(), c.routine);
        EXPECT_EQ(angle_now(), c.angle);
        EXPECT_EQ(get(kBumper, GameObject::target_velocity[1]), 6.0f) << "the sub-state's motion";
        EXPECT_EQ(get(kBumper, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    }
}

TEST_P(SettlingBumperTest, WithoutWorkEitherKindIsDestroyedOnceAndNothingElseSetUp) {
    // Replaced after SetUp and kept for both kinds, so each init meets a failed allocation.
    replace<object_work_alloc>("work").returns(0);
    for (const uint16_t kind : {Data::kUpright, Data::kCeiling}) {
        make_bumper(kind);
        const size_t before = destroy->call_count();
        caller.call(kind == Data::kCeiling ? ceiling_bumper_init : settling_bumper_init, kBumper);
        EXPECT_EQ(destroy->call_count() - before, 1u) << std::hex << kind;
        EXPECT_EQ(work(), 0u);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), 0u);
        EXPECT_EQ(get(kBumper, GameObject::state_routine), 0u);
    }
    // Work has to be asked for before the look is drawn. A draw from the empty queue would return
    // 0 and pass unnoticed, so only the call count shows the order.
    EXPECT_EQ(random->call_count(), 0u) << "no look drawn";
}

// Frames at one tick each: 0 1 2 3 2 1 0 1 2 3 2 ..., and each turn at
// the end slows the wobble by one tick, to five.
TEST_P(SettlingBumperTest, TheWobbleGoesForthAndBackAndSlowsAfterEachForwardRun) {
    draws = {0, 0, 1, 1};  // look, frame 0, forward, size 1
    caller.call(settling_bumper_init, kBumper);
    put(work(), Work::ticks, 1);
    std::vector<uint32_t> seen;
    std::vector<int32_t> ticks;
    for (int i = 0; i < 8; i++) {
        caller.call(settling_bumper_run_animation, kBumper);
        seen.push_back(get(kBumper, GameObject::frame_id) - 40u);
        ticks.push_back(get(work(), Work::ticks));
    }
    // Calls 1 to 3 run forward one picture each. Call 4 turns at picture 3 and raises ticks to 2,
    // so pictures 2 and 1 then hold for two calls each before 0.
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 2, 2, 1, 1, 0}));
    EXPECT_EQ(ticks, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 2, 2}));
    // From two ticks on, six picture changes lead to the next slowing, so five is reached 12 + 18
    // + 24 = 54 calls after the first one. The rest of the 200 calls would show a sixth tick.
    for (int i = 0; i < 200; i++) caller.call(settling_bumper_run_animation, kBumper);
    EXPECT_EQ(get(work(), Work::ticks), 5) << "back to five and no slower";
}

TEST_P(SettlingBumperTest, ThePlayerIsHurtAndThePartnerQuickensTheWobbleAndBounces) {
    draws = {0, 0, 1, 1};
    caller.call(settling_bumper_init, kBumper);
    const uint32_t offset = 0x80306000, half = 0x80306010;
    // An offset of (5, 0) selects side 1, whose limit is an x speed of 1, so the partner's speed
    // of 3 further down is turned round.
    mem().write<float>(offset, 5.0f);
    mem().write<float>(offset + 4, 0.0f);
    mem().write<float>(half, 8.0f);
    mem().write<float>(half + 4, 8.0f);
    caller.call(settling_bumper_touch, kBumper, kPlayer, offset, half);
    ASSERT_EQ(hurt->call_count(), 1u);
    EXPECT_EQ(hurt->calls()[0].arg(0), kPlayer);
    EXPECT_EQ(hurt->calls()[0].arg(1), kBumper);
    EXPECT_EQ(hurt->calls()[0].arg(2), offset);
    EXPECT_EQ(hurt->calls()[0].arg(3), 0u);
    EXPECT_EQ(get(work(), Work::ticks), 5);
    EXPECT_EQ(sound->call_count(), 0u);

    // A kind that is neither player nor partner; the hurt count of 1 at the end covers this touch
    // too.
    put(kOther, GameObject::kind_code, uint16_t{0x4003});
    caller.call(settling_bumper_touch, kBumper, kOther, offset, half);
    EXPECT_EQ(get(work(), Work::ticks), 5) << "another kind: nothing";
    EXPECT_EQ(sound->call_count(), 0u);

    put(kOther, GameObject::kind_code, game::ObjId::kPartnerKind);
    put(kOther, GameObject::velocity[0], 3.0f);
    caller.call(settling_bumper_touch, kBumper, kOther, offset, half);
    EXPECT_EQ(get(work(), Work::ticks), 1);
    EXPECT_EQ(get(kOther, GameObject::velocity[0]), -3.0f);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->calls()[0].arg(0), Data::kBounceSound);
    EXPECT_EQ(hurt->call_count(), 1u);
}

TEST_P(SettlingBumperTest, TheBounceTurnsOnlyASpeedPastItsSidesLimitButAlwaysSounds) {
    struct Case {
        float dx, dy, vx, vy;
        float out_x, out_y;
    };
    // Limits: side 1 (dx >= 0) vx > 1, side 2 vx < -1, side 3 (dy >= 0) vy > 2, side 4 vy < -2.
    const Case cases[] = {{5, 0, 3, 0, -3, 0}, {5, 0, 1, 0, 1, 0}, {-5, 0, -3, 0, 3, 0}, {-5, 0, -1, 0, -1, 0},
                          {0, 5, 0, 3, 0, -3}, {0, 5, 0, 2, 0, 2}, {0, -5, 0, -3, 0, 3}, {0, -5, 0, 1, 0, 1}};
    const uint32_t offset = 0x80306000, half = 0x80306010;
    mem().write<float>(half, 8.0f);
    mem().write<float>(half + 4, 8.0f);
    // Each side gets one speed past its limit and one that is not. Speeds of 1, -1 and 2 equal the
    // limits of sides 1, 2 and 3 and must pass unchanged, as must 1 on side 4, which has the
    // opposite sign to its limit.
    for (const Case& c : cases) {
        mem().write<float>(offset, c.dx);
        mem().write<float>(offset + 4, c.dy);
        put(kOther, GameObject::velocity[0], c.vx);
        put(kOther, GameObject::velocity[1], c.vy);
        const size_t before = sound->call_count();
        caller.call(settling_bumper_bounce, kOther, offset, half);
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), c.out_x) << c.dx << "," << c.dy;
        EXPECT_EQ(get(kOther, GameObject::velocity[1]), c.out_y) << c.dx << "," << c.dy;
        EXPECT_EQ(sound->call_count() - before, 1u);
    }
}

TEST_P(SettlingBumperTest, EachAxisSettlesOnItsProbesPushOut) {
    struct Case {
        uint16_t kind;
        uint32_t probe;
        uint32_t push;    // the push-out routine handed to the probe call
        uint32_t filter;  // the routine applied with the push-out
        float tile_angle, settled;
        bool entry_call;  // the call that hands the callback the probe's entry
    };
    const Case cases[] = {
        {Data::kUpright, 0, game::address_of<probe_entry_push_layered_biased>(),
         game::address_of<removal_routine_empty>(), 30.0f, 30.0f, false},
        {Data::kUpsideDown, 1, game::address_of<probe_entry_push_up_biased>(),
         game::address_of<probe_cancel_push_y_valid>(), 210.0f, -150.0f, false},
        {Data::kUpsideDown, 1, game::address_of<probe_entry_push_up_biased>(),
         game::address_of<probe_cancel_push_y_valid>(), 175.0f, 180.0f, false},
        {Data::kWallLeft, 2, game::address_of<probe_entry_push_right_any>(),
         game::address_of<probe_cancel_side_a_valid>(), 270.0f, -90.0f, true},
        {Data::kWallRight, 3, game::address_of<probe_entry_push_left_any>(),
         game::address_of<probe_cancel_side_b_valid>(), 90.0f, 90.0f, true},
    };
    // 210 and 270 are over 180 and wrap by 360 to -150 and -90. For the upside-down bumper 175
    // lies between the limits 160 and 200 and snaps to 180, while 210 lies outside them and is
    // only wrapped.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << std::dec << " angle " << c.tile_angle);
        make_bumper(c.kind);
        draws = {0, 0, 1, 1};
        caller.call(settling_bumper_init, kBumper);
        angle->returns_f(c.tile_angle);
        const uint32_t axis = c.probe >= 2 ? 0 : 1;
        // One step of 0.5 in x or 0.25 in y would overshoot to 6.375 or 6.125, so a result of 6
        // shows both the step and the hold.
        put(kBumper, GameObject::velocity[axis], 5.875f);
        // The two wall kinds go through the call that hands over the entry, the other two through
        // the plain one. The fakes live for the whole loop, so calls are counted from the totals
        // taken here.
        FakeFunction& call = c.entry_call ? *solid_entry : *solid;
        const size_t calls = call.call_count(), pushes = push->call_count();
        frame();
        EXPECT_EQ(get(kBumper, GameObject::velocity[axis]), 6.0f) << "stepped, and held at the target";
        ASSERT_EQ(call.call_count(), calls + 1);
        EXPECT_EQ(call.last_call().arg(1), c.probe);
        EXPECT_EQ(call.last_call().arg(2), c.push);
        if (!c.entry_call) {
            EXPECT_EQ(call.last_call().arg(3), std::bit_cast<uint32_t>(1.0f));
        }
        EXPECT_EQ(push->call_count(), pushes) << "no push-out yet";
        EXPECT_EQ(get(kBumper, GameObject::sub_state), c.probe) << "still moving";

        // Only now has the probe met something. The push-out, the new angle, the stop and the
        // return to the contact lists must all come in this one frame.
        set_push(c.probe, true);
        put(kBumper, GameObject::motion_index, 2);
        frame();
        ASSERT_EQ(push->call_count(), pushes + 1);
        EXPECT_EQ(push->last_call().arg(1), c.probe);
        EXPECT_EQ(push->last_call().arg(2), c.filter);
        EXPECT_EQ(angle_now(), c.settled);
        EXPECT_EQ(get(kBumper, GameObject::sub_state), Data::kSubSettled);
        EXPECT_EQ(get(kBumper, GameObject::pose), 2) << "the facing index kept";
        EXPECT_EQ(routine(), game::address_of<settling_bumper_state_rest>());
        EXPECT_EQ(get(kBumper, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
        EXPECT_EQ(join->last_call().arg(0), kBumper);
    }
}

// Starts each test from a ceiling bumper that its init has set up and that is still rising. The
// base SetUp has to run first, as init needs the loaded overlay, its tables and the fakes.
class CeilingBumperTest : public SettlingBumperTest {
protected:
    void SetUp() override {
        SettlingBumperTest::SetUp();
        make_bumper(Data::kCeiling);
        draws = {0, 0, 1, 1};
        caller.call(ceiling_bumper_init, kBumper);
        ASSERT_NE(work(), 0u);
    }
    // Goes through the overlay's own change of mode, so the state routine is replaced along with
    // the sub-state.
    void to(uint8_t sub) { caller.call(ceiling_bumper_set_mode, kBumper, uint32_t{Data::kMode}, uint32_t{sub}, 0u); }
};

TEST_P(CeilingBumperTest, ItRisesToTheCeilingAndHangsThere) {
    EXPECT_EQ(routine(), game::address_of<ceiling_bumper_state_rise>());
    EXPECT_EQ(angle_now(), 180.0f);
    EXPECT_EQ(get(work(), CeilingWork::ticks), 5);
    EXPECT_EQ(get(work(), CeilingWork::slowest), 5);
    EXPECT_EQ(get(work(), CeilingWork::spin), 0.0f);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<ceiling_bumper_touch>());
    EXPECT_EQ(leave->call_count(), 0u) << "it stays in its lists";
    frame();
    EXPECT_EQ(solid->last_call().arg(1), 1u);
    EXPECT_EQ(solid->last_call().arg(2), game::address_of<probe_entry_push_up_biased>());
    EXPECT_EQ(get(kBumper, GameObject::sub_state), Data::kSubRise);
    // 200 wraps to -160. It lies outside the hang limits of 170 and 190, so it is not snapped to
    // 180.
    angle->returns_f(200.0f);
    set_push(1, true);
    frame();
    EXPECT_EQ(push->last_call().arg(2), game::address_of<probe_cancel_push_y_valid>());
    EXPECT_EQ(angle_now(), -160.0f);
    EXPECT_EQ(routine(), game::address_of<ceiling_bumper_state_hang>());
}

TEST_P(CeilingBumperTest, OnlyAPlayerCloserThan84StartsTheShaking) {
    struct Case {
        bool player;
        float dx;
        bool shakes;
    };
    // The distance counts without its sign and must be below 84, so exactly 84 still hangs. The
    // last case has distance 0 but no player, so there the absence of a player must decide.
    for (const Case& c : {Case{true, 83.9f, true}, Case{true, -83.9f, true}, Case{true, 84.0f, false},
                          Case{true, -84.0f, false}, Case{false, 0.0f, false}}) {
        SCOPED_TRACE(c.dx);
        // A case that shakes leaves the hang state, so each case enters it again.
        to(Data::kSubHang);
        player_find->returns(c.player ? kPlayer : 0u);
        put(kBumper, GameObject::world_pos[0], 100.0f);
        put(kPlayer, GameObject::world_pos[0], 100.0f + c.dx);
        draws = {12};  // 60 + 12
        frame();
        EXPECT_EQ(routine() == game::address_of<ceiling_bumper_state_shake>(), c.shakes);
        if (c.shakes) {
            // The timer comes from the range 60 to 90: 60 + 12 % 31 = 72.
            EXPECT_EQ(get(kBumper, GameObject::kind_word), 72);
            EXPECT_EQ(get(work(), CeilingWork::slowest), 1);
        }
    }
}

TEST_P(CeilingBumperTest, AShakeOfTimerNDropsInFrameNPlusOne) {
    to(Data::kSubShake);
    // 60 frames run the timer down and the 61st makes the change. The limit of 100 only ends the
    // loop if the change never comes.
    put(kBumper, GameObject::kind_word, 60);
    int frames = 0;
    while (routine() == game::address_of<ceiling_bumper_state_shake>() && frames < 100) frame(), frames++;
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(routine(), game::address_of<ceiling_bumper_state_fall>());
    EXPECT_EQ(get(work(), CeilingWork::slowest), 2);
}

TEST_P(CeilingBumperTest, TheFloorKicksItOffSpinning) {
    to(Data::kSubFall);
    // The kick takes two unit numbers in this order: the first for the sideways speed, the second
    // for the spin. Taking them the other way round would change both results.
    replace<random_unit_next>("random unit").does([n = 0](uint8_t*, zadove_context* ctx) mutable {
        game::ret_d(ctx, n++ == 0 ? 0.75 : 0.25);
    });
    put(kBumper, GameObject::velocity[0], 1.0f);
    put(kBumper, GameObject::velocity[1], 4.0f);
    put(kBumper, GameObject::local_rot[2], 180.0f);
    // Without contact it only falls: the y speed goes from 4 to 4.25 and then, in the contact
    // frame, to 4.5 before the bounce turns it into -2.25. The x speed is not stepped and is still
    // 1 at the kick.
    frame();
    EXPECT_EQ(solid->last_call().arg(1), 0u);
    EXPECT_EQ(solid->last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    EXPECT_EQ(routine(), game::address_of<ceiling_bumper_state_fall>());
    angle->returns_f(350.0f);  // -10 wrapped
    set_push(0, true);
    frame();
    // 1 + 0.1 x -10 + (0.75 x 2 - 1); y: -0.5 x (4 + 2 x 0.25)
    EXPECT_FLOAT_EQ(get(kBumper, GameObject::velocity[0]), 0.5f);
    EXPECT_FLOAT_EQ(get(kBumper, GameObject::velocity[1]), -2.25f);
    EXPECT_FLOAT_EQ(get(work(), CeilingWork::spin), 0.25f * 38.0f - 19.0f);
    EXPECT_EQ(get(work(), CeilingWork::ticks), 1);
    EXPECT_EQ(get(work(), CeilingWork::slowest), 1);
    EXPECT_EQ(routine(), game::address_of<ceiling_bumper_state_tumble>());
    const float before = angle_now();
    // Tumbling adds the spin of -9.5 to the angle in a frame.
    frame();
    EXPECT_FLOAT_EQ(angle_now(), before - 9.5f);
}

TEST_P(CeilingBumperTest, FallingItTurnsTowardUpright) {
    struct Case {
        float from, to;
    };
    // Steps of 10 within (-179, -150) and (150, 179); upright elsewhere.
    for (const Case& c :
         {Case{-170.0f, -180.0f}, Case{-151.0f, -161.0f}, Case{-150.0f, 180.0f}, Case{-179.0f, 180.0f},
          Case{170.0f, 180.0f}, Case{151.0f, 161.0f}, Case{150.0f, 180.0f}, Case{0.0f, 180.0f}, Case{530.0f, 180.0f}}) {
        // The ends do not belong to the ranges: -150, 150 and -179 go straight to 180, while -151
        // and 151 move by one step of 10. Both steps lead away from 0, toward -180 on one side and
        // 180 on the other.
        put(kBumper, GameObject::local_rot[2], c.from);
        caller.call(ceiling_bumper_turn_upright, kBumper);
        EXPECT_EQ(angle_now(), c.to) << c.from;
    }
}

TEST_P(CeilingBumperTest, ThePartnersTouchQuickensItsOwnWobble) {
    put(kOther, GameObject::kind_code, game::ObjId::kPartnerKind);
    const uint32_t offset = 0x80306000, half = 0x80306010;
    caller.call(ceiling_bumper_touch, kBumper, kOther, offset, half);
    // The touch lowers only the present ticks. Shaking and the floor kick change slowest, which
    // here keeps the 5 that init gave it.
    EXPECT_EQ(get(work(), CeilingWork::ticks), 1);
    EXPECT_EQ(get(work(), CeilingWork::slowest), 5);
    EXPECT_EQ(sound->call_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SettlingBumperTest, ::testing::Values(kLink, 0x80600000u));
// A derived suite does not inherit the instantiation of its base, so without this line the ceiling
// tests would run at neither address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CeilingBumperTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
