// The pooled fading pair at its link address and elsewhere: the entry's
// pool and hook, the spawn of one, both or none of the pair, the set-up by
// index, the countdowns, the swell and the fade with their limits, and the
// contact.
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/pooled_fading_pair.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::FadingPairWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::FadingPairOverlay;

// Loads the fading pair's overlay at the test's address, fills its tables and a set of object
// records with known values, and puts fakes in place of the pool, list and release functions. A
// test first calls enter(), whose entry call stores the arrival hook, and then spawn(), which goes
// through that hook. The set-up, countdown, swell, fade and contact routines are then called
// directly on the two records. Results are read back from emulated memory and from the arguments
// the fakes recorded. Offsets are added to base, so the same checks hold at both load addresses.
constexpr uint32_t kRom = 0xE07700, kLink = 0x806F3450;
// The two pair records lie 0x1000 apart, which leaves room for their sub-records at fixed offsets:
// gfx at +0x300, probe set at +0x400, probe header at +0x500 and work at +0x600. The helpers below
// rely on these offsets.
constexpr uint32_t kOwner = 0x80300000, kOwnerWork = 0x80300300, kFirst = 0x80301000, kSecond = 0x80302000;
constexpr uint32_t kCamera = 0x80303000, kStage = 0x80304000, kColours = 0x80305000;
// Marker addresses for the start-routine table. They are compared and not called; the countdown
// test calls the real state routines itself.
constexpr uint32_t kCountdown = 0x807E0000, kPopIn = 0x807E0100;

class FadingPairTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay must be loaded before the table writes, because wf and ww write into its image
    // at base.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Entry 1 of both tables belongs to variant 1, so after spawn(1) the full scale is 4 and
        // the growth rate 0.5.
        wf(Data::kFullScales + 4, 4.0f);
        wf(Data::kGrowthRates + 4, 0.5f);
        wf(Data::kFadeEarly, 2.0f);
        wf(Data::kFadeLate, 3.0f);  // also pop-in scale 1
        // Pop-in factors are multiplied by the full scale: with 4, the factor 0.25 shows 1.0 and
        // the factor 0.5 shows 2.0.
        wf(Data::kPopInScales + 4, 0.5f);
        wf(Data::kPopInScales + 8, 0.25f);
        // The two members get different values in these tables, so a routine that reads the other
        // member's entry fails the comparison.
        for (uint32_t i = 0; i < 2; i++) {
            wr<uint8_t>(rdram(), base + Data::kSubStates + i, static_cast<uint8_t>(5 + i));
            ww(Data::kStartRoutines + 4 * i, i == 0 ? kCountdown : kPopIn);
            ww(Data::kFacings + 4 * i, i);
            ww(Data::kCountdowns + 4 * i, 10 + i);
            for (uint32_t c = 0; c < 3; c++) {
                // Six colour tables of 16 bytes. The pointer list steps by 8 for the colour
                // component and by 4 for the member, so member 1 with component 2 uses slot 3 * 1
                // + 2 = 5, at kColours + 80.
                const uint32_t table = kColours + 16 * (3 * i + c);
                ww(Data::kColourTables + 8 * c + 4 * i, table);
                for (uint32_t k = 0; k < 4; k++)
                    wr<uint8_t>(rdram(), table + k, static_cast<uint8_t>(100 * i + 10 * c + k));
            }
            // The first member's eight bytes run from 0x40 to 0x47 and the second's from 0x48 to
            // 0x4F. The spawn test looks at the first and last byte of each run.
            for (uint32_t b = 0; b < 8; b++)
                wr<uint8_t>(rdram(), base + Data::kDisplaySettings + 8 * i + b, static_cast<uint8_t>(0x40 + 8 * i + b));
            wr<uint8_t>(rdram(), base + Data::kSolid + i, static_cast<uint8_t>(i == 0 ? 0 : 1));
        }
        // Both ends of this band count as inside: the removal test expects the second to go at 0
        // and at 10, but not at 10.5 or -0.5.
        wf(Data::kRemoveBandHigh, 10.0f);
        wf(Data::kRemoveBandLow, 0.0f);
        wf(Data::kEndScale, 0.75f);
        wf(Data::kFallAcceleration, -0.25f);
        wf(Data::kFallLimit, -1.0f);
        const float second_at[3] = {1.0f, 2.0f, 3.0f};
        for (uint32_t i = 0; i < 3; i++) wf(Data::kSecondPosition + 4 * i, second_at[i]);

        // The owner's kind is the one whose work record supplies a word: 0xABCD has to turn up in
        // the work of both members.
        make<GameObject>(kOwner)
            .set(GameObject::kind_code, Data::kOwnerWithWord)
            .set(GameObject::work, kOwnerWork)
            .set(GameObject::world_pos, {30.0f, 40.0f, 0.0f});
        put(kOwnerWork, game::ObjWork::attack_mark, 0xABCDu);
        // The second's own record says x = 31, so the 30 expected in its create call cannot have
        // been read from the record itself.
        for (const uint32_t o : {kFirst, kSecond}) {
            make<GameObject>(o)
                .set(GameObject::gfx, o + 0x300)
                .set(GameObject::probe_set, o + 0x400)
                .set(GameObject::world_pos, {o == kFirst ? 30.0f : 31.0f, 40.0f, 500.0f});
            make<ObjProbeSet>(o + 0x400).set(ObjProbeSet::header, o + 0x500);
            make<ProbeHeader>(o + 0x500);
        }
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        put(kStage, game::StageDesc::flags, 0x80000000u);  // colour entry 2

        pool = &replace<pool_init>("pool");
        create = &replace<pool_object_create>("pool create");
        queue({kFirst, kSecond});
        // The object's address plus 0x600 gives the two members separate work records. One shared
        // address would let the second overwrite the first's index and opacity.
        work = &replace<object_work_alloc>("work").does(
            [](uint8_t*, zadove_context* ctx) { game::ret(ctx, static_cast<uint32_t>(ctx->r4) + 0x600); });
        destroy = &replace<object_destroy>("destroy");
        pending = &replace<object_pending_add>("pending");
        registered = &replace<object_category_lists_register>("register");
        unregistered = &replace<object_category_lists_unregister>("unregister");
        // The real attach is replaced, so the fake has to write the child's parent link itself; r4
        // carries the parent and r5 the child.
        attach = &replace<object_child_attach>("attach").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::parent.set(rdram, static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r4));
        });
        release = &replace<object_tree_release>("release");
        // The routine takes degrees, hence the conversion to radians. The swell test builds its
        // expected values with the same formula so that they agree.
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, std::sin(game::arg_f(ctx, 0) * std::numbers::pi_v<float> / 180.0f));
        });
    }
    void wf(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    void ww(uint32_t offset, uint32_t v) { wr<uint32_t>(rdram(), base + offset, v); }
    // The records the pool hands out in turn, 0 once it is full.
    void queue(std::vector<uint32_t> records) {
        // The lambda reads the member when it is called, so a test may still change handed after
        // queue(). The index comes from the fake's total call count, which does not start again
        // with a new queue.
        handed = std::move(records);
        create->does([this](uint8_t*, zadove_context* ctx) {
            const size_t n = create->call_count() - 1;
            game::ret(ctx, n < handed.size() ? handed[n] : 0u);
        });
    }
    // The hook word is filled by the entry, so enter() has to run before the first spawn.
    void spawn(uint32_t variant) {
        caller.call_addr(get(GameGlobals::kAddress, GameGlobals::arrival_hook), kOwner, variant);
    }
    void enter() { caller.call_addr(base, 0x80306000u); }
    uint32_t w(uint32_t o) { return get(o, GameObject::work); }
    uint8_t solid(uint32_t o) { return get(o + 0x500, ProbeHeader::honour_lists); }
    uint8_t shown(uint32_t o) { return get(o + 0x300, ObjGfx::prim_colour[3]); }

    uint32_t base = 0;
    std::vector<uint32_t> handed;
    FakeFunction *pool = nullptr, *create = nullptr, *work = nullptr, *destroy = nullptr, *pending = nullptr,
                 *registered = nullptr, *unregistered = nullptr, *attach = nullptr, *release = nullptr;
};

// The entry is called at base, the first byte of the overlay. It returns the init routine, and it
// also leaves the pool made and the hook stored. The pool and storage arguments must move with
// base.
TEST_P(FadingPairTest, TheEntryMakesThePoolAndOffersTheSpawnForEveryCode) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80306000u)), game::address_of<fading_pair_init>());
    ASSERT_EQ(pool->call_count(), 1u);
    EXPECT_EQ(pool->last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool->last_call().arg(1), base + Data::kStorage);
    EXPECT_EQ(pool->last_call().arg(2), Data::kRecords);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::arrival_hook), game::address_of<fading_pair_spawn>());
}

// Follows a complete spawn of variant 1, where the pool has a record for both members.
TEST_P(FadingPairTest, TheSpawnMakesTheFirstListedAndTheSecondSolidOnIt) {
    enter();
    spawn(1);
    ASSERT_EQ(create->call_count(), 2u);
    EXPECT_EQ(create->calls()[0].arg(0), base + Data::kPool);
    EXPECT_EQ(create->calls()[0].arg(1), Data::kId);
    // The position travels in integer argument registers, so the float is compared by its bit
    // pattern.
    EXPECT_EQ(create->calls()[0].arg(2), std::bit_cast<uint32_t>(30.0f));
    EXPECT_EQ(create->calls()[0].arg(4), Data::kFirstDepth);
    EXPECT_EQ(create->calls()[1].arg(2), std::bit_cast<uint32_t>(30.0f)) << "at the first's place";
    EXPECT_EQ(create->calls()[1].arg(4), Data::kSecondDepth);
    for (const uint32_t o : {kFirst, kSecond}) {
        const uint32_t i = o == kFirst ? 0 : 1;
        SCOPED_TRACE(i);
        EXPECT_EQ(w(o), o + 0x600);
        EXPECT_EQ(get(w(o), FadingPairWork::index), i);
        EXPECT_EQ(get(w(o), FadingPairWork::variant), 1u);
        EXPECT_EQ(get(w(o), FadingPairWork::opacity), 255.0f);
        EXPECT_EQ(get(w(o), FadingPairWork::owner_word), 0xABCDu);
        EXPECT_EQ(record<GameObject>(o).get_all(GameObject::local_scale), (std::vector<float>{4.0f, 4.0f, 4.0f}));
        EXPECT_EQ(record<GameObject>(o).get(GameObject::base_scale, 0), 4.0f);
        // The header holds the address of the work record's full_scale field and not its value, so
        // the probe reads whatever that field holds later on.
        EXPECT_EQ(get(o + 0x500, ProbeHeader::scale), FadingPairWork::full_scale.at(w(o)));
        EXPECT_EQ(get(o + 0x300, ObjGfx::frame_flags), base + Data::kGraphics);
        // Display byte 0 goes to the first primary colour component and byte 7 to the last
        // environment one: 0x40 and 0x47 for the first member, 0x48 and 0x4F for the second.
        EXPECT_EQ(get(o + 0x300, ObjGfx::prim_colour[0]), 0x40 + 8 * i);
        EXPECT_EQ(get(o + 0x300, ObjGfx::env_colour[3]), 0x47 + 8 * i);
        EXPECT_EQ(solid(o), 1);
    }
    // The members join the lists by different ways: the first is put on the pending list, while
    // the second is registered in the category lists and attached as the first's child.
    EXPECT_EQ(pending->last_call().arg(0), kFirst);
    EXPECT_EQ(registered->last_call().arg(0), kSecond);
    EXPECT_EQ(attach->last_call().arg(0), kFirst);
    EXPECT_EQ(attach->last_call().arg(1), kSecond);
    EXPECT_EQ(record<GameObject>(kSecond).get_all(GameObject::local_pos), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(get(game::Rumble::strength[0]), 70);
    EXPECT_EQ(get(game::Rumble::hold[0]), 10);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9);
    EXPECT_EQ(get(kCamera, CameraRecord::shake_left), 0) << "only variant 2 shakes";
}

// Shows how far a spawn gets when something runs out. With one record the first is still listed
// and nothing is attached; with no work memory the one object made is destroyed and nothing is
// listed.
TEST_P(FadingPairTest, AFullPoolOrNoWorkMakesLessOrNothing) {
    enter();
    struct Case {
        const char* what;
        std::vector<uint32_t> records;
        bool work;
        size_t listed, attached;
    };
    for (const Case& c : std::vector<Case>{{"no record", {}, true, 0, 0},
                                           {"one record", {kFirst}, true, 1, 0},
                                           {"no work memory", {kFirst, kSecond}, false, 0, 0}}) {
        SCOPED_TRACE(c.what);
        const size_t listed = pending->call_count(), attached = attach->call_count(), destroyed = destroy->call_count();
        // The fake counts calls over the whole test, so zeros are put in front of the new records.
        // If one create call came before, n starts at 1, and one zero in front places kFirst at
        // that index.
        queue(c.records);
        for (const uint32_t o : {kFirst, kSecond}) put(o, GameObject::work, 0u);
        // This fake stays in place for later passes as well, so the case without work memory has
        // to be the last one.
        if (!c.work) work->does([](uint8_t*, zadove_context* ctx) { game::ret(ctx, 0u); });
        // The records of this spawn follow the calls already made.
        handed.insert(handed.begin(), create->call_count(), 0u);
        spawn(0);
        EXPECT_EQ(pending->call_count() - listed, c.listed);
        EXPECT_EQ(attach->call_count() - attached, c.attached);
        EXPECT_EQ(destroy->call_count() - destroyed, c.work ? 0u : 1u);
    }
}

TEST_P(FadingPairTest, TheShakeVariantShakesTheCamera) {
    enter();
    // A start value with bits set all over shows which part is replaced: 0xC5 is 110 00101 and the
    // expected 0x25 is 001 00101. The upper three bits change and the lower five stay as they
    // were.
    put(kCamera, CameraRecord::shake_left, uint8_t{0xC5});
    put(kCamera, CameraRecord::shake_row, uint8_t{7});
    spawn(Data::kShakeVariant);
    EXPECT_EQ(get(kCamera, CameraRecord::shake_left), 0x25);
    EXPECT_EQ(get(kCamera, CameraRecord::shake_row), 0);
}

TEST_P(FadingPairTest, InitStartsEachByItsIndexWithTheStagesColours) {
    enter();
    spawn(1);
    for (const uint32_t o : {kFirst, kSecond}) {
        const uint32_t i = o == kFirst ? 0 : 1;
        SCOPED_TRACE(i);
        // The carrier, hidden and change_flag are first set to the opposite of the expected
        // results, so the checks below prove that init wrote them.
        put(o + 0x400, ObjProbeSet::carrier, 0x1234u);
        put(o, GameObject::hidden, uint8_t{1});
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call(fading_pair_init, o);
        const auto r = record<GameObject>(o);
        EXPECT_EQ(r.get(GameObject::hidden), 0);
        EXPECT_EQ(r.get(GameObject::mode), Data::kMode);
        EXPECT_EQ(r.get(GameObject::sub_state), 5 + i);
        EXPECT_EQ(r.get(GameObject::state_routine), i == 0 ? kCountdown : kPopIn);
        EXPECT_EQ(r.get(GameObject::pose), static_cast<int32_t>(i));
        EXPECT_EQ(r.get(GameObject::kind_word), static_cast<int32_t>(10 + i));
        EXPECT_EQ(r.get(GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(r.get(GameObject::target_velocity, 1), -1.0f);
        EXPECT_EQ(get(o + 0x400, ObjProbeSet::carrier), 0u);
        EXPECT_EQ(get(o + 0x500, ProbeHeader::contact_routine_a), game::address_of<fading_pair_contact>());
        // The stage flag set in SetUp picks colour entry 2 of the component's table. For the
        // second member's third component that is 100 + 20 + 2 = 122.
        for (uint32_t c = 0; c < 3; c++) EXPECT_EQ(get(o + 0x300, ObjGfx::env_colour[c]), 100 * i + 10 * c + 2);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
}

// A count of 1 at the start of a frame ends the state on that frame, so a start value of n takes n
// calls. Both routines end alike: end scale, count 0, fade state, full opacity and the fall's
// acceleration.
TEST_P(FadingPairTest, TheCountdownsEndWhenFoundAtOneAndPopInByTheirCount) {
    enter();
    spawn(1);
    struct Case {
        bool pop_in;
        int32_t start;
        std::vector<float> scales;  // scale x after each frame until the end
    };
    // The plain countdown leaves the scale at 4 until its last frame. The pop-in from 3 shows 4 *
    // 0.25 = 1, then 4 * 0.5 = 2, and then the end scale 0.75, which is not multiplied by the full
    // scale.
    for (const Case& c : std::vector<Case>{{false, 1, {0.75f}},
                                           {true, 1, {0.75f}},
                                           {false, 3, {4.0f, 4.0f, 0.75f}},
                                           {true, 3, {1.0f, 2.0f, 0.75f}}}) {
        SCOPED_TRACE(testing::Message() << c.pop_in << " " << c.start);
        // The case before left the scale at 0.75 and the count at 0, so both are set again here.
        record<GameObject>(kFirst).set(GameObject::local_scale, {4.0f, 4.0f, 4.0f}).set(GameObject::kind_word, c.start);
        std::vector<float> scales;
        const auto routine = c.pop_in ? fading_pair_state_pop_in : fading_pair_state_countdown;
        for (int i = 0; i < c.start; i++) {
            caller.call(routine, kFirst);
            scales.push_back(get(kFirst, GameObject::local_scale[0]));
        }
        EXPECT_EQ(scales, c.scales);
        const auto r = record<GameObject>(kFirst);
        EXPECT_EQ(r.get(GameObject::kind_word), 0);
        EXPECT_EQ(r.get(GameObject::sub_state), Data::kSubFade);
        EXPECT_EQ(r.get(GameObject::state_routine), game::address_of<fading_pair_state_fade>());
        EXPECT_EQ(shown(kFirst), 255);
        EXPECT_EQ(r.get(GameObject::frame_id), 1);
        EXPECT_EQ(r.get(GameObject::velocity_step, 1), -0.25f);
    }
}

// Up to half the full scale the step is the whole rate, 0.5. Past half, the step is 0.5 * sin(90 *
// q * q) in degrees, where q is the distance left divided by half the full scale.
TEST_P(FadingPairTest, TheSwellSlowsPastHalfAndStopsAtTheFullScale) {
    enter();
    spawn(1);  // full 4, rate 0.5
    struct Case {
        float from, to;
    };
    // From 3.0, q is (4 - 3) / 2 = 0.5, so the angle is 90 * 0.25 = 22.5 degrees. From 3.9, q is
    // 0.05 and the angle 0.225 degrees. At 4.0 the step is 0, so the scale cannot pass its limit.
    for (const Case c :
         {Case{1.0f, 1.5f}, Case{1.75f, 2.25f}, Case{2.0f, 2.5f},
          Case{3.0f, 3.0f + 0.5f * std::sin(22.5f * std::numbers::pi_v<float> / 180.0f)},
          Case{3.9f, 3.9f + 0.5f * std::sin(90.0f * 0.0025f * std::numbers::pi_v<float> / 180.0f)}, Case{4.0f, 4.0f}}) {
        SCOPED_TRACE(c.from);
        // y and z start at 0, so the later match of z with x shows that the swell copies the new x
        // and does not grow the axes one by one.
        record<GameObject>(kFirst).set(GameObject::local_scale, {c.from, 0.0f, 0.0f});
        caller.call(fading_pair_swell, kFirst);
        EXPECT_FLOAT_EQ(get(kFirst, GameObject::local_scale[0]), c.to);
        EXPECT_EQ(get(kFirst, GameObject::local_scale[2]), get(kFirst, GameObject::local_scale[0]));
        EXPECT_LE(get(kFirst, GameObject::local_scale[0]), 4.0f);
    }
}

TEST_P(FadingPairTest, TheFirstFadesToNothingAndIsSolidUntilBelow225) {
    enter();
    spawn(1);
    std::vector<float> speeds, opacities;
    for (int i = 0; i < 40; i++) {
        const size_t left = unregistered->call_count();
        caller.call(fading_pair_fade, kFirst);
        speeds.push_back(get(w(kFirst), FadingPairWork::fade_speed));
        opacities.push_back(get(w(kFirst), FadingPairWork::opacity));
        // The unregister call has to fall on the frame that crosses 225: this frame's opacity is
        // below it and the one before was not. On the first frame no earlier value exists, so the
        // starting 255 stands in.
        if (unregistered->call_count() > left) {
            EXPECT_LT(opacities.back(), 225.0f);
            EXPECT_GE(opacities.size() < 2 ? 255.0f : opacities[opacities.size() - 2], 225.0f) << "on the first frame";
        }
        // The shown alpha is the opacity with its fraction cut off, not rounded.
        EXPECT_EQ(shown(kFirst), static_cast<uint8_t>(static_cast<int32_t>(opacities.back())));
    }
    EXPECT_EQ(unregistered->call_count(), 1u);
    EXPECT_EQ(solid(kFirst), 0);
    EXPECT_EQ(speeds[0], 2.0f);
    // The speed starts at the early fade value, 2, and climbs to a limit of 8, so 40 frames are
    // enough to bring 255 down to 0.
    EXPECT_EQ(*std::max_element(speeds.begin(), speeds.end()), 8.0f);
    EXPECT_EQ(opacities.back(), 0.0f);
    // The first stays in existence at opacity 0. In the next test it is the second's fade that
    // calls the release.
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(FadingPairTest, TheSecondGoesOnlyWithTheFirstInTheBandAndNeverShowsBelowNothing) {
    enter();
    spawn(1);
    struct Case {
        float first;
        bool goes;
    };
    for (const Case c : {Case{0.0f, true}, Case{10.0f, true}, Case{10.5f, false}, Case{-0.5f, false}}) {
        SCOPED_TRACE(c.first);
        const size_t released = release->call_count();
        put(w(kFirst), FadingPairWork::opacity, c.first);
        // With 3 left and a speed of 8, the opacity becomes 3 - 8 = -5. It is stored unclamped,
        // but the shown byte must be 0, as a plain cut to eight bits would give 256 - 5 = 251.
        put(w(kSecond), FadingPairWork::opacity, 3.0f);
        put(w(kSecond), FadingPairWork::fade_speed, 8.0f);
        put(kSecond + 0x300, ObjGfx::prim_colour[3], uint8_t{3});
        caller.call(fading_pair_fade, kSecond);
        EXPECT_EQ(release->call_count() - released, c.goes ? 1u : 0u);
        if (c.goes) {
            // The fade returns straight after the release, before it subtracts the speed, so the
            // opacity is still 3.
            EXPECT_EQ(get(w(kSecond), FadingPairWork::opacity), 3.0f) << "nothing more written";
            continue;
        }
        EXPECT_EQ(get(w(kSecond), FadingPairWork::opacity), -5.0f);
        EXPECT_EQ(shown(kSecond), 0) << "not 251";
    }
}

TEST_P(FadingPairTest, OnlyAKnockableOtherObjectIsDefeatedByTheContact) {
    auto& defeat = replace<defeat_plain>("defeat");
    struct Case {
        uint16_t kind, flags;
        bool defeats;
    };
    // Bit 0x4000 of the contact flags decides: 0xC000 contains it and defeats, 0x8000 alone does
    // not. Kind 0x4001 is spared even with the bit set.
    for (const Case c : {Case{0x4001, 0x4000, false}, Case{0x4123, 0x4000, true}, Case{0x4123, 0xC000, true},
                         Case{0x4123, 0x8000, false}}) {
        const size_t before = defeat.call_count();
        // The owner record plays the other object here. SetUp gave it no probe set, so it borrows
        // the second's, and the flags written next are then read as the other object's.
        record<GameObject>(kOwner).set(GameObject::kind_code, c.kind).set(GameObject::probe_set, kSecond + 0x400);
        put(kSecond + 0x500, ProbeHeader::contact_flags, c.flags);
        caller.call(fading_pair_contact, kFirst, kOwner);
        ASSERT_EQ(defeat.call_count() - before, c.defeats ? 1u : 0u) << std::hex << c.kind << " " << c.flags;
        if (c.defeats) {
            EXPECT_EQ(defeat.last_call().arg(0), kOwner);
            EXPECT_EQ(defeat.last_call().arg(1), kFirst);
        }
    }
}

// The second address differs from the link address, so an address inside the overlay that was not
// relocated would fail there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FadingPairTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
