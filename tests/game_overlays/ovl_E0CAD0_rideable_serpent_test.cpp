// The rideable serpent at its link address and elsewhere: the entry and
// set-ups with their failures, the coil and trail, the scripts, the wait,
// the wake-up and the travel, the upper edge and its riders, and the
// strip's and head's display lists.
#include <cmath>
#include <deque>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/obj_link.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rideable_serpent.h"
#include "gfx/display_list.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjLink;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::Vtx;
using zadove::test::FakeFunction;
using D = game::RideableSerpentOverlay;
using W = game::SerpentWork;
namespace gbi = game::gfx::gbi;

constexpr uint32_t kRom = 0xE0CAD0, kLink = 0x806F9C30;
// These are addresses in the game's memory, picked by hand so that the records do not overlap. A
// record that grows must still end before the next one starts: the rider's scales at 0x80300F80,
// for example, have 0x80 bytes before the kind description at 0x80301000.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300300, kSet = 0x80300380, kHeader = 0x80300400;
constexpr uint32_t kHead = 0x80300800, kRider = 0x80300C00, kRiderSet = 0x80300E80, kRiderHeader = 0x80300F00;
constexpr uint32_t kScales = 0x80300F80, kDesc = 0x80301000, kLinkRec = 0x80301100, kPlayer = 0x80301400;
constexpr uint32_t kWork = 0x80310000, kBuffer = 0x80320000, kList = 0x80330000, kVerts = 0x80338000;
constexpr uint32_t kTexture = 0x80340000, kPalette = 0x80348000, kPan = 0x8030B100;
// The state words are plain numbers, not code. The tests call the state routines directly and
// compare the word left in the object, so nothing may jump through state_routine here.
constexpr uint32_t kState = 0x80704000;  // body state words of mode 1: kState + sub-state
constexpr float kMarker = -9999.0f;

// Each test gets a freshly loaded overlay at the parameter's address, with its data tables filled
// by SetUp. Tests of the running serpent then call give_work; the set-up test does not, because
// serpent_body_init must obtain and fill the work record itself.
class RideableSerpentTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // A fatal failure here also keeps the test body from running, so no test works on an
        // overlay that failed to load.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t sub = 0; sub < 4; sub++)
            mem().write<uint32_t>(base + D::kBodyStates + D::kBodyStateRow + 4 * sub, kState + sub);
        // The offset 0x10 keeps the head's word apart from the body's four, which end at kState +
        // 3.
        mem().write<uint32_t>(base + D::kHeadStates + D::kHeadStateRow + 4, kState + 0x10);
        // Entry 0 is the sign for facing 0 and entry 1 for facing 1. The object's pose is set to 1
        // below, so the expectations in these tests are worked out with -1.
        mem().write<float>(base + D::kFacingSigns, 1.0f);
        mem().write<float>(base + D::kFacingSigns + 4, -1.0f);
        // The two speeds differ so that a test can tell which facing's entry was read.
        mem().write<float>(base + D::kTravelSpeeds, 1.5f);
        mem().write<float>(base + D::kTravelSpeeds + 4, 2.5f);
        mem().write<float>(base + D::kNoSurface, kMarker);
        // Script entry i shows frame i, and frame i shows 100 + i, so a head frame of 115 proves
        // that both tables were followed to entry 15. Each wake entry is held for one frame.
        for (uint32_t i = 0; i < 16; i++) {
            mem().write<uint32_t>(base + D::kFrames + 8 * i, 100 + i);  // frame i shows head frame 100 + i
            mem().write<uint32_t>(base + D::kWakeScript + 8 * i, i);
            mem().write<uint32_t>(base + D::kWakeScript + 8 * i + 4, 1);
        }
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + D::kHeadTextures + 4 * i, 0x800 * i);
        // A hold of 0 in each travel entry keeps the script short. Its last entry is 5, the index
        // the travel tests use for an ended script.
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<uint32_t>(base + D::kTravelScript + 8 * i, i);
            mem().write<uint32_t>(base + D::kTravelScript + 8 * i + 4, 0);
        }
        make<GameObject>(kObj).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kSet);
        put(kObj, GameObject::kind_desc, kDesc);
        put(kObj, GameObject::pose, 1);
        for (uint32_t i = 0; i < 3; i++) put(kObj, GameObject::local_scale[i], 1.0f);
        put(kSet, ObjProbeSet::header, kHeader);
        put(kDesc, game::ObjKindDesc::images, kTexture);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        put(kGfx, ObjGfx::palette, kPalette);
        // The head shares the body's graphics record, so a draw routine set by the head's set-up
        // replaces the one the body's set-up stored. Its parent link is how the head's drawing
        // gets to the body's work record.
        make<GameObject>(kHead).set(GameObject::gfx, kGfx).set(GameObject::parent, kObj);
        put(kHead, GameObject::kind_desc, kDesc);
        make<GameObject>(kRider).set(GameObject::probe_set, kRiderSet);
        put(kRiderSet, ObjProbeSet::header, kRiderHeader);
        put(kRiderHeader, ProbeHeader::scale, kScales);
        // The rider's feet lie at box centre plus half height, times the y scale: (2 + 6) * 1 = 8
        // below its position. The pick-up test builds its positions on this 8.
        put(kRiderHeader, ProbeHeader::box_centre[1], int16_t{2});
        put(kRiderHeader, ProbeHeader::box_half[1], int16_t{6});
        mem().write<float>(kScales + 4, 1.0f);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        // The trigonometry is done with real mathematics in degrees, so that expected positions
        // can be worked out from geometry instead of from the game's own tables.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
        // The arguments come as x, then y, while atan2 takes y first, hence the swapped order.
        replace<vector_angle_degrees>("angle").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::atan2(game::arg_f(ctx, 1), game::arg_f(ctx, 0)) * 180.0 / M_PI));
        });
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(kPan);
        start_free = &replace<sound_request_table_start_free>("start free").returns(3);
        replace<sound_request_table_update>("update");
        stop = &replace<sound_request_table_stop>("stop");
        // By default there is a player but it is not a child of the serpent. Tests change the
        // answer to 0, or the player's parent, to choose between waiting and waking.
        player_fake = &replace<player_find>("player").returns(kPlayer);
        // Draws come from the queue first. Once it is empty the answer is 1, whose low 7 bits are
        // not clear, so the travel script does not restart unless a test queues a draw for it.
        replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t r = 1;
            if (!randoms.empty()) {
                r = randoms.front();
                randoms.pop_front();
            }
            game::ret(ctx, r);
        });
    }
    // The body with its work record, its head, and the trail laid along
    // y = 0 from x 0 leftward by 10 a point (x stored times the facing sign -1).
    void give_work() {
        put(kObj, GameObject::work, kWork);
        // Clearing the whole record puts the ring index, script index, turn and swings at 0, so a
        // test states just the fields it depends on.
        for (uint32_t i = 0; i < W::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0u);
        put(kWork, W::head, kHead);
        put(kWork, W::angle, 180.0f);
        // Points 0 to 18 are stored as x = 10 to 190. With the facing sign -1 they stand at -10 to
        // -190 beside the body, and with y at 0 the edge is flat, so its ground angle is 0.
        for (uint32_t k = 0; k < 19; k++) {
            mem().write<float>(kWork + W::kTrail + 8 * k, 10.0f * (k + 1));
            mem().write<float>(kWork + W::kTrail + 8 * k + 4, 0.0f);
        }
        put(kWork, W::head_point[0], 0.0f);
        put(kWork, W::head_point[1], 0.0f);
    }
    uint32_t state() const { return get(kObj, GameObject::state_routine); }

    uint32_t base = 0;
    std::deque<uint32_t> randoms;
    // These stay null until SetUp has run. They are kept so that tests can read call counts and
    // arguments or change an answer midway.
    FakeFunction *sound = nullptr, *start_free = nullptr, *stop = nullptr, *player_fake = nullptr;
};

TEST_P(RideableSerpentTest, EntryDispatchesByKind) {
    EXPECT_EQ(call_u32(serpent_entry, 0u), game::address_of<serpent_init_by_kind>());
    FakeFunction& body = replace<serpent_body_init>("body init");
    FakeFunction& head = replace<serpent_head_init>("head init");
    // The third kind belongs to neither part, so the counts of one each below also show that an
    // unknown kind starts no set-up.
    for (const uint16_t kind : {D::kBodyKind, D::kHeadKind, uint16_t{0x45F3}}) {
        put(kObj, GameObject::kind_code, kind);
        caller.call(serpent_init_by_kind, kObj);
    }
    EXPECT_EQ(body.call_count(), 1u);
    EXPECT_EQ(head.call_count(), 1u);
}

// Three runs share one object and one set of call counters: a full set-up, one without a free
// instance number, and one without work memory. The later expected counts therefore include the
// earlier runs.
TEST_P(RideableSerpentTest, BodyInitCoilsWaitsAndStartsItsSoundOrIsDestroyed) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x201);
    FakeFunction& create = replace<object_create>("create").returns(kHead);
    FakeFunction& attach = replace<object_child_attach>("attach");
    bool work_given = true;
    // The lambda reads work_given through a reference, so clearing the flag further down makes the
    // next allocation fail without replacing the routine again.
    replace<object_work_alloc>("work").does(
        [&](uint8_t*, zadove_context* ctx) { game::ret(ctx, work_given ? kWork : 0u); });
    put(kObj, GameObject::local_pos[0], 100.0f);
    put(kObj, GameObject::local_pos[1], 50.0f);
    put(kObj, GameObject::local_scale[0], 2.0f);
    caller.call(serpent_body_init, kObj);
    EXPECT_EQ(destroy.call_count(), 0u);
    EXPECT_EQ(state(), kState + D::kWaiting);
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<serpent_head_draw>()) << "the head's set-up ran last";
    EXPECT_EQ(get(kHeader, ProbeHeader::attach_routine), game::address_of<serpent_pick_up>());
    EXPECT_EQ(get(kHeader, ProbeHeader::keep_routine), game::address_of<serpent_keep_riders>());
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<serpent_remove>());
    EXPECT_EQ(get(kWork, W::head), kHead);
    // The upper half is the head's kind, 0x45F2, and the instance number 0x201 shows in the lower
    // half as 0x2201, with 0x2000 set above it.
    EXPECT_EQ(create.last_call().arg(0), 0x45F22201u);
    EXPECT_EQ(attach.last_call().arg(0), kObj);
    EXPECT_EQ(get(kHead, GameObject::local_scale[0]), 2.0f);
    EXPECT_EQ(get(kHead, GameObject::pose), 1);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 3) << "row 40's free column";
    EXPECT_EQ(start_free->last_call().arg(0), 40u);
    // The coil: facing sign -1, entry k one step along 180 + k degrees (to 225).
    EXPECT_EQ(get(kWork, W::angle), 180.0f);
    EXPECT_EQ(get(kWork, W::turn_target), 0.5f);
    EXPECT_EQ(mem().read<float>(kWork + W::kRing), 100.0f);
    // Entry 1 is one unit from entry 0 along 180 degrees: 100 + cos 180 = 99. Each ring entry
    // takes 8 bytes, x and then y.
    EXPECT_FLOAT_EQ(mem().read<float>(kWork + W::kRing + 8), 99.0f);
    // Entry k lies a step along each of 180, 181, ... degrees (held at 225) behind entry k - 1.
    const auto along = [](int entries, bool y) {
        double sum = 0;
        for (int k = 0; k < entries; k++) {
            // The angle grows by a degree per entry until k = 45 reaches 225 and then stays there,
            // which makes a curve followed by a straight run.
            const double a = std::min(180 + k, 225) * M_PI / 180.0;
            sum += y ? std::sin(a) : std::cos(a);
        }
        return static_cast<float>(sum);
    };
    // Entry 639 is the last of the ring's 640, so this one value depends on every step before it.
    // The tolerance is wider than for point 1 because rounding builds up over 639 steps instead of
    // 32.
    EXPECT_NEAR(mem().read<float>(kWork + W::kRing + 8 * 639 + 4), 50.0f - along(639, true), 0.02f);
    EXPECT_NEAR(mem().read<float>(kWork + W::kTrail + 8), -along(32, false), 0.01f)
        << "point 1, 32 entries on, times the facing sign -1";

    // 1023 is no instance number: no head, and the body is destroyed.
    put(kObj, GameObject::work, 0u);
    instance.returns(1023);
    caller.call(serpent_body_init, kObj);
    EXPECT_EQ(destroy.call_count(), 1u);
    // The same work record still held kHead from the first run, so a 0 here means the set-up
    // cleared the field and did not merely leave it unset.
    EXPECT_EQ(get(kWork, W::head), 0u);
    EXPECT_EQ(create.call_count(), 1u);
    // Without work memory it is destroyed before anything else.
    put(kObj, GameObject::work, 0u);
    work_given = false;
    // The value 0x1234 is a sentinel: finding it again after the call shows that the set-up
    // stopped before it chose a state.
    put(kObj, GameObject::state_routine, 0x1234u);
    caller.call(serpent_body_init, kObj);
    EXPECT_EQ(destroy.call_count(), 2u);
    EXPECT_EQ(state(), 0x1234u);
}

TEST_P(RideableSerpentTest, TrailStepWrapsTheRingAndSamplesEvery32nd) {
    give_work();
    put(kObj, GameObject::local_pos[0], 7.0f);
    put(kObj, GameObject::local_pos[1], 8.0f);
    // The step moves the index back to 639 and writes the current position there. Point 1 is read
    // 32 entries further on, and (639 + 32) mod 640 = 31, so the older x of 17 is laid at entry
    // 31.
    mem().write<float>(kWork + W::kRing + 8 * 31, 17.0f);
    caller.call(serpent_trail_step, kObj);
    EXPECT_EQ(get(kWork, W::ring_index), 639) << "0 less 1, plus 640";
    EXPECT_EQ(mem().read<float>(kWork + W::kRing + 8 * 639), 7.0f);
    EXPECT_EQ(mem().read<float>(kWork + W::kTrail), 0.0f);
    EXPECT_EQ(mem().read<float>(kWork + W::kTrail + 8), -10.0f) << "(17 - 7) times the facing sign -1";
}

TEST_P(RideableSerpentTest, WakeScriptSoundsAtItsEntriesAndStaysEnded) {
    give_work();
    std::vector<int32_t> sounds;
    uint32_t ended_at = 0;
    // The limit of 60 calls ends the loop even if the script never reports its end; ended_at would
    // then stay 0 and fail the check below.
    for (uint32_t call = 1; call < 60 && ended_at == 0; call++) {
        const size_t before = sound->call_count();
        if (call_u32(serpent_wake_step, kObj) != 0) ended_at = call;
        if (sound->call_count() > before) sounds.push_back(static_cast<int32_t>(sound->last_call().arg(0)));
    }
    EXPECT_EQ(sounds, (std::vector<int32_t>{575, 576, 576}));
    EXPECT_EQ(get(kWork, W::script_index), 15);
    EXPECT_EQ(get(kWork, W::head_frame), 115);
    // An entry held for one frame takes two calls, so 15 entries use 30 calls and the end is
    // reported on the next one. Changing the hold of 1 in SetUp changes this number.
    EXPECT_EQ(ended_at, 31u) << "15 entries of one frame held, each reached a call before";
    for (int i = 0; i < 3; i++) EXPECT_EQ(call_u32(serpent_wake_step, kObj), 1u);
}

TEST_P(RideableSerpentTest, WaitingSwaysAndWakesUnderThePlayer) {
    give_work();
    // This is the turn target that serpent_body_init leaves behind. give_work clears it, so the
    // sway has to be started by hand.
    put(kWork, W::turn_target, 0.5f);
    std::vector<float> angles;
    player_fake->returns(0);
    for (int i = 0; i < 200; i++) {
        caller.call(serpent_state_wait, kObj);
        angles.push_back(get(kWork, W::angle));
    }
    // The three limits bracket the sway: it must rise past 198, stay under 205 and come back below
    // 180.
    EXPECT_GT(*std::max_element(angles.begin(), angles.end()), 198.0f);
    EXPECT_LT(*std::min_element(angles.begin(), angles.end()), 180.0f);
    EXPECT_LT(*std::max_element(angles.begin(), angles.end()), 205.0f);
    // The head's rotation is measured from the straight pose, so an angle of 180 in the work
    // record is a rotation of 0.
    EXPECT_EQ(get(kHead, GameObject::local_rot[2]), angles.back() - 180.0f);
    EXPECT_EQ(sound->call_count(), 0u);
    player_fake->returns(kPlayer);
    // Being the serpent's child is what counts as riding. Until now player_find answered 0, so
    // this call is the first that can wake it.
    put(kPlayer, GameObject::parent, kObj);
    caller.call(serpent_state_wait, kObj);
    EXPECT_EQ(state(), kState + D::kWaking);
    EXPECT_EQ(sound->last_call().arg(0), 550u);
    EXPECT_EQ(stop->last_call().arg(0), 40u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    // Frame 100 belongs to entry 0, so the wake script has been put at its start.
    EXPECT_EQ(get(kWork, W::head_frame), 100);
}

// The script is already at its last entry, so the head angle alone holds the state back. From
// 181.5 the first call gives 180.5 and the second ends at 180; from 178.5 it goes through 179.5 in
// the same way. Both sides are tried because the step must change sign and must not overshoot.
TEST_P(RideableSerpentTest, WakingLeavesOnlyWithTheHeadAtExactly180) {
    give_work();
    for (const float angle : {181.5f, 178.5f}) {
        put(kWork, W::script_index, 15);
        put(kWork, W::angle, angle);
        // The state is cleared in each round, so that the word left by the first angle cannot pass
        // for the result of the second.
        put(kObj, GameObject::state_routine, 0u);
        caller.call(serpent_state_wake, kObj);
        EXPECT_EQ(state(), 0u) << angle << ": a degree a frame";
        caller.call(serpent_state_wake, kObj);
        EXPECT_EQ(state(), kState + D::kTravelling) << angle;
    }
    EXPECT_EQ(get(kWork, W::speed), 2.5f) << "facing 1's speed";
    EXPECT_EQ(get(kWork, W::swings), 12);
    // Travel begins with its script at the last entry, as if it had already ended, so its first
    // run waits for a suitable random draw.
    EXPECT_EQ(get(kWork, W::script_index), 5);
    EXPECT_EQ(get(kWork, W::turn_target), 1.0f);
}

TEST_P(RideableSerpentTest, TravellingMovesAlongTheHeadingAndWeavesThroughItsSwings) {
    // The trail step is replaced so that moving does not rewrite the ring and the trail laid out
    // by hand; this test looks at speed, sounds and swings alone.
    replace<serpent_trail_step>("trail step");
    give_work();
    put(kWork, W::script_index, 5);
    // Speed and target are equal, so the speed stays at 2 and the expected velocities come out
    // exactly.
    put(kWork, W::speed, 2.0f);
    put(kWork, W::speed_target, 2.0f);
    put(kWork, W::angle, 90.0f);
    put(kWork, W::swings, 1);
    // The y speed starts with the opposite sign to the -2 this call works out, so the call
    // reverses it. Turning the angle to -90 afterwards reverses it again, and the two reversals
    // give sounds 87 and 88.
    put(kObj, GameObject::velocity[1], 1.0f);
    caller.call(serpent_state_travel, kObj);
    // Facing 1: heading -90, so x speed -cos(-90) 2 = 0 and y speed -2.
    EXPECT_NEAR(get(kObj, GameObject::velocity[0]), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[1]), -2.0f);
    EXPECT_EQ(sound->last_call().arg(0), 87u);
    put(kWork, W::angle, -90.0f);
    caller.call(serpent_state_travel, kObj);
    EXPECT_EQ(sound->last_call().arg(0), 88u);
    // The ended travel script restarts only on a draw with its low 7 bits clear.
    randoms = {0x81, 0x100};
    caller.call(serpent_state_travel, kObj);
    EXPECT_EQ(get(kWork, W::script_index), 5);
    caller.call(serpent_state_travel, kObj);
    EXPECT_EQ(get(kWork, W::script_index), 0);
    EXPECT_EQ(sound->last_call().arg(0), 576u);
    // Swings: the last one spent, the head settles above 230.
    put(kWork, W::turn, 0.0f);
    put(kWork, W::turn_target, 1.0f);
    put(kWork, W::falling, 1);
    // With falling set, an angle this low completes the swing: the count goes from 1 to 0 and
    // falling is cleared.
    put(kWork, W::angle, 129.5f);
    caller.call(serpent_state_travel, kObj);
    EXPECT_EQ(get(kWork, W::swings), 0);
    EXPECT_EQ(get(kWork, W::falling), 0);
    // At 231 a serpent with swings left would start to fall again. With none left, falling stays 0
    // and the turn target drops to 0, so the weaving dies out.
    put(kWork, W::angle, 231.0f);
    caller.call(serpent_state_travel, kObj);
    EXPECT_EQ(get(kWork, W::falling), 0) << "no swings left";
    EXPECT_EQ(get(kWork, W::turn_target), 0.0f);
}

// The cases sit on both sides of each limit. A y of -16 is inside the band, while 0 and -17 are
// outside; an x of -180 still finds the edge, while -185 and 5 lie past its ends. The trail has a
// point at -190, yet -185 finds nothing, so the last stretch is not part of the edge.
TEST_P(RideableSerpentTest, UpperEdgeAnswersInTheBandUnderItsSegments) {
    give_work();
    put(kLinkRec, ObjLink::b, kObj);
    struct Case {
        float x, y, found;
    };
    // Facing sign -1: the edge runs from (0, 0) through (-10, 0) ... (-180, 0); band -16 <= y < 0.
    for (const Case c : {Case{-5.0f, -8.0f, -16.0f}, Case{-5.0f, -16.0f, -16.0f}, Case{-5.0f, 0.0f, kMarker},
                         Case{-5.0f, -17.0f, kMarker}, Case{-180.0f, -1.0f, -16.0f}, Case{-185.0f, -1.0f, kMarker},
                         Case{5.0f, -1.0f, kMarker}}) {
        put(kLinkRec, ObjLink::a_centre[0], c.x);
        put(kLinkRec, ObjLink::a_centre[1], c.y);
        const uint32_t out = 0x8030B200;
        // The answer comes back in f0: the edge's y less 16, or the marker where there is no edge.
        // The two addresses are for the routine's further results, which are not checked here.
        caller.call(serpent_edge_query, kLinkRec, out, out + 4);
        EXPECT_EQ(caller.ctx()->f0.fl, c.found) << c.x << ", " << c.y;
    }
}

TEST_P(RideableSerpentTest, RidersComeDownOntoTheEdgeAndLeaveItMovingUpOrOffItsEnd) {
    FakeFunction& attach = replace<rider_attach>("attach");
    FakeFunction& detach = replace<rider_detach>("detach");
    // World position is taken to be local position, so the rider's coordinates below are world
    // coordinates until it is picked up.
    replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t out = game::arg_u32(rdram, ctx, 0), o = game::arg_u32(rdram, ctx, 1);
        for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, GameObject::local_pos.get(rdram, o, i));
    });
    give_work();
    put(kObj, GameObject::world_pos[0], 100.0f);
    put(kObj, GameObject::world_pos[1], 50.0f);
    put(kLinkRec, ObjLink::b, kObj);
    // The budget matches the list's count of three, so every slot can be visited.
    put(kLinkRec, ObjLink::budget, 3);
    const uint32_t slots = kList + 0x40;
    put(kList, game::ObjList::count, int16_t{3});
    put(kList, game::ObjList::slots, slots);
    // The list holds the serpent itself, the rider and an empty slot, in that order. The single
    // attach expected below shows that the first and the last are passed over.
    for (const uint32_t c : {kObj, kRider, 0u})
        mem().write<uint32_t>(slots + 4 * (c == kObj ? 0 : c == kRider ? 1 : 2), c);
    // Feet 8 below: at y 38 + 8 = 46 it is 4 into the band over y 50.
    put(kRider, GameObject::local_pos[0], 95.0f);
    put(kRider, GameObject::local_pos[1], 38.0f);
    // Y grows downward, so a negative y speed is rising. The position is already within the band,
    // which leaves the direction as the one reason for not picking it up.
    put(kRider, GameObject::velocity[1], -1.0f);
    caller.call(serpent_pick_up, kLinkRec, kList);
    EXPECT_EQ(attach.call_count(), 0u) << "rising, it is not picked up";
    put(kRider, GameObject::velocity[1], 1.0f);
    caller.call(serpent_pick_up, kLinkRec, kList);
    ASSERT_EQ(attach.call_count(), 1u);
    EXPECT_EQ(get(kLinkRec, ObjLink::a), kRider);
    // The height is now relative to the body: the edge answer -16, less 8 for the feet, plus 2.
    // The feet end at -14, inside the band from -16 to 0, so the next query still finds the edge
    // and the rider is not dropped at once.
    EXPECT_FLOAT_EQ(get(kRider, GameObject::local_pos[1]), -16.0f - 8.0f + 2.0f);
    EXPECT_FLOAT_EQ(get(kRider, GameObject::ground_angle), 0.0f);

    // Riding: kept on the edge, let go moving up or past its end.
    put(kObj, GameObject::children[0], kHead);
    put(kObj, GameObject::children[1], kRider);
    put(kRiderSet, ObjProbeSet::carrier, kObj);
    // The head is also a child of the body but has no probe set here. Its kind is what marks it
    // out from a rider.
    put(kHead, GameObject::kind_code, D::kHeadKind);
    struct Case {
        float x, vy;
        bool kept;
    };
    for (const Case c : {Case{-20.0f, 0.0f, true}, Case{-20.0f, -0.5f, false}, Case{-200.0f, 1.0f, false}}) {
        // The counter keeps running over the cases, so each one is judged by its increase. The
        // replaced detach does not unlink the rider, which lets every case start with it still
        // among the children.
        const size_t detached = detach.call_count();
        put(kRider, GameObject::local_pos[0], c.x);
        put(kRider, GameObject::local_pos[1], -22.0f);
        put(kRider, GameObject::velocity[1], c.vy);
        caller.call(serpent_keep_riders, kLinkRec);
        EXPECT_EQ(detach.call_count(), detached + (c.kept ? 0 : 1)) << c.x << " " << c.vy;
    }
}

TEST_P(RideableSerpentTest, BodyDrawWritesTheStripAndItsCommandsOrNothingWithoutRoom) {
    // The body's draw asks for more than one value of its kind, so query 0 gets 64 and any other
    // gets 32; a mix-up of the two would show in the strip's numbers.
    replace<object_kind_value>("kind value").does([](uint8_t* rdram, zadove_context* ctx) {
        game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? 64u : 32u);
    });
    replace<render_state_entry_second_half>("render state");
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    give_work();
    put(game::FrameBuild::current_buffer, kBuffer);
    put(kBuffer, game::GfxBuffer::cursor, kList);
    // Commands grow up from the cursor while vertices are taken down from the end. The strip needs
    // 21 pairs, 42 vertices of 16 bytes or 672 in all, so this end makes them start exactly at
    // kVerts.
    put(kBuffer, game::GfxBuffer::end, kVerts + 672);
    const uint32_t record = 0x8030B300;
    put(record, game::GfxBuffer::cursor, kList);
    caller.call(serpent_body_draw, record, kObj);
    EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), kVerts) << "42 vertices taken";
    EXPECT_EQ(palette.last_call().arg(1), 2u);
    EXPECT_EQ(palette.last_call().arg(3), kPalette);
    const auto words = display_list(kList, get(record, game::GfxBuffer::cursor));
    std::vector<std::pair<uint32_t, uint32_t>> vtx, calls, images;
    for (const auto& w : words) {
        if ((w.first & 0xFF000000) == gbi::kVtx) vtx.push_back(w);
        if ((w.first & 0xFF000000) == gbi::kDl) calls.push_back(w);
        if ((w.first & 0xFF000000) == 0xFD000000) images.push_back(w);
    }
    // The low half of each word holds the vertex count times 1024 plus the byte length less 1: 32
    // vertices give 0x81FF and 12 give 0x30BF. The second load starts at byte 480, vertex 30, so
    // the last pair of the first load is loaded again and the strip joins without a gap.
    EXPECT_EQ(vtx, (std::vector<std::pair<uint32_t, uint32_t>>{{0x040081FF, kVerts}, {0x040030BF, kVerts + 480}}));
    EXPECT_EQ(calls, (std::vector<std::pair<uint32_t, uint32_t>>{{gbi::kDl, base + 0x2610},
                                                                 {gbi::kDl, base + 0x2708},
                                                                 {gbi::kDl, base + 0x2720},
                                                                 {gbi::kDl, base + 0x2738}}));
    // This check must stop the test, because the lines after it index the three images.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].second, kTexture);
    EXPECT_EQ(images[1].second, kTexture + 0x800);
    EXPECT_EQ(images[2].second, kTexture + 0x1000);
    // The strip: pair 0 at point 0 (10, 0) along the head angle 180, length 32, half-width 21.
    EXPECT_EQ(get(kVerts, Vtx::x), -22);
    EXPECT_EQ(get(kVerts, Vtx::y), -21);
    EXPECT_EQ(get(kVerts + Vtx::kSize, Vtx::y), 21);
    EXPECT_EQ(get(kVerts, Vtx::t), 4096);
    EXPECT_EQ(get(kVerts + Vtx::kSize, Vtx::t), 0);
    std::vector<int16_t> s;
    for (uint32_t pair = 0; pair < 21; pair++) s.push_back(get(kVerts + 32 * pair, Vtx::s));
    // Along the strip s grows by 1024 a pair. Pair 16 would reach 16384 but is held at 16383, and
    // from pair 17 on s starts over and alternates between 0 and 992.
    EXPECT_EQ(s, (std::vector<int16_t>{0,     1024,  2048,  3072,  4096,  5120,  6144, 7168, 8192, 9216, 10240,
                                       11264, 12288, 13312, 14336, 15360, 16383, 0,    992,  0,    992}));
    EXPECT_EQ(get(kVerts, Vtx::rgba), 0xFFFFFFFFu);

    // No room for its vertices: nothing drawn, nothing taken.
    put(kBuffer, game::GfxBuffer::end, kList + 100);
    put(record, game::GfxBuffer::cursor, kList);
    caller.call(serpent_body_draw, record, kObj);
    EXPECT_EQ(get(record, game::GfxBuffer::cursor), kList);
    EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), kList + 100);
}

TEST_P(RideableSerpentTest, HeadDrawShowsTheBodysHeadFrameInFourBlocks) {
    replace<object_kind_value>("kind value").returns(64u);
    replace<render_state_entry_second_half>("render state");
    replace<palette_load_for_ci>("palette");
    give_work();
    // The frame is set in the body's work record, which the head reaches through its parent. Frame
    // 2 picks texture offset 2 * 0x800 = 0x1000; SetUp fills four offsets, so a frame used here
    // must be below 4.
    put(kWork, W::head_frame, 2);
    const uint32_t record = 0x8030B300;
    put(record, game::GfxBuffer::cursor, kList);
    caller.call(serpent_head_draw, record, kHead);
    std::vector<uint32_t> images, calls;
    uint32_t vtx = 0;
    for (const auto& w : display_list(kList, get(record, game::GfxBuffer::cursor))) {
        if ((w.first & 0xFF000000) == 0xFD000000) images.push_back(w.second);
        if ((w.first & 0xFF000000) == gbi::kDl) calls.push_back(w.second);
        if ((w.first & 0xFF000000) == gbi::kVtx) vtx = w.first;
    }
    // By the same count and length rule, 0x40FF is 16 vertices in 256 bytes, four for each of the
    // four blocks.
    EXPECT_EQ(vtx, 0x040040FFu);
    const uint32_t t = kTexture + 0x1000;
    EXPECT_EQ(images, (std::vector<uint32_t>{t, t + 0x800, t + 0x1000, t + 0x1800}));
    EXPECT_EQ(calls, (std::vector<uint32_t>{base + 0x2A18, base + 0x2A30, base + 0x2A48, base + 0x2A60}));
}

// The second address differs from the link address, so a pointer into the overlay that was not
// moved along with it shows up as a wrong value in that run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RideableSerpentTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
