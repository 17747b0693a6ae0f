// The camera-pan event at its link address and elsewhere: the entry and its
// hook, the director's spawner and init (no number, no record, no memory),
// its busy test, pan aim and pan step, the waits that bring the halos out,
// the carrying handler; the halos' alternating halves, fade-in and lists;
// the sparks' bursts, fade and end; the marker's creation and list.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/pan_director.h"
#include "game/records/rumble.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::PanDirectorOverlay;
using W = game::PanDirectorWork;
using HaloWork = game::PanHaloWork;

constexpr uint32_t kRom = 0xEA4300, kLink = 0x807AC660;
// Fixed guest addresses for the records the fakes hand out. Halo, marker and particle tests share
// kChild, kChildGfx and kHaloWork, so a test that uses them must set up the fields it reads.
constexpr uint32_t kDirector = 0x80300000, kChild = 0x80300400, kPlayer = 0x80300800, kAt = 0x80300C00;
constexpr uint32_t kGfx = 0x80301000, kChildGfx = 0x80301100, kDirectorWork = 0x80301200;
constexpr uint32_t kHaloWork = 0x80302000, kCamera = 0x80303000, kView = 0x80303200, kDesc = 0x80303400;
constexpr uint32_t kPlayerWork = 0x80303800, kList = 0x80304000, kRecordCounter = 0x80304100;

// The recorded arguments are raw register words, so a float handed over in an integer register is
// compared by its bit pattern: 1.5 is 0x3FC00000.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class PanDirectorTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Prepares the overlay's tables and constants, one director with its work, a child, a player
    // and a view. The work blocks come ready, so most routines can be called without their
    // object's init.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The halo's matrix and ring and the burst's circle depend on sines and degree conversion,
        // so both tables must be in memory before those routines run.
        zadove::test::place_sine_table(mem());
        zadove::test::place_degree_factors(mem());
        // The order is that of the sub-states: an entry's position is the number that
        // pan_director_set_state takes as its last argument. Swapping two entries would send
        // frame() into the wrong routine.
        const uint32_t director[11] = {
            game::address_of<pan_director_begin>(),        game::address_of<pan_director_pan_to_self>(),
            game::address_of<pan_director_wait_held>(),    game::address_of<pan_director_wait_free>(),
            game::address_of<pan_director_finish>(),       game::address_of<pan_director_halos_out>(),
            game::address_of<pan_director_marker_shown>(), game::address_of<pan_director_pan_to_point>(),
            game::address_of<pan_director_arrived>(),      game::address_of<pan_director_give_back>(),
            game::address_of<pan_director_busy_hold>()};
        // The table has eleven entries for each mode and the director runs in mode 1, so its row
        // starts at entry 11. Sub-state 2 is entry 13, at byte 52.
        for (uint32_t i = 0; i < 11; i++) put_word(D::kDirectorStateTable + 4 * (11 + i), director[i]);
        put_word(D::kHaloStateTable + 4, game::address_of<pan_halo_state>());
        put_word(D::kMarkerStateTable + 8, game::address_of<pan_director_idle>());
        // These constants are the test's own choice, and the expected numbers below are worked out
        // from them. Changing one here means working out those numbers again.
        put_f(D::kHaloFadeStep, 10.0f);
        put_f(D::kHaloScaleMax, 2.0f);
        put_f(D::kHaloScaleStep, 0.25f);
        put_f(D::kHaloScaleStart, 0.5f);
        put_f(D::kHaloDepth, -0.5f);
        put_f(D::kSparkFadeStep, 1.0f);
        put_f(D::kBurstFactorA, 0.5f);
        put_f(D::kBurstFactorB, 0.1f);
        put_f(D::kMarkerScale, 1.5f);
        put_f(D::kDeadBandLow, -0.5f);
        put_f(D::kDeadBandHigh, 0.5f);
        put_f(D::kPanSpeed, 8.0f);
        // Point 2 is the one filled in, at twice the entry size into the table. A test that aims
        // at the table has to put 2 into the work's point.
        put_f(D::kPanPoints + D::kPanPointSize * 2, 600.0f);
        put_f(D::kPanPoints + D::kPanPointSize * 2 + 4, 420.0f);

        make<GameObject>(kDirector).set(GameObject::gfx, kGfx).set(GameObject::work, kDirectorWork);
        make<GameObject>(kChild).set(GameObject::gfx, kChildGfx).set(GameObject::kind_desc, kDesc);
        make<GameObject>(kPlayer).set(GameObject::work, kPlayerWork);
        make<GameObject>(kAt).set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
        put(kDesc, game::ObjKindDesc::images, 0x80500000u);
        // The overlay finds camera and view through the globals, so these pointers must be in
        // place before a pan routine is called.
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(GameGlobals::kAddress, GameGlobals::view, kView);
        // The view 320 x 240 from (0, 0): centre (160, 120).
        set_view(0.0f, 0.0f);
        player_fake = &replace<player_find>("player").returns(kPlayer);
        takeover = &replace<shared_state_request_takeover>("takeover").returns(1);
        attach_camera = &replace<camera_attach>("camera attach");
        // An ordinary tile for every lookup. The value that counts as off the map is 0xFFFF, which
        // the pan-done test returns for chosen lookups.
        tiles = &replace<tile_map_read_point>("tiles").returns(0x0301);
        sound = &replace<sound_request_event>("sound");
    }
    void put_word(uint32_t offset, uint32_t v) { wr<uint32_t>(rdram(), base + offset, v); }
    void put_f(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    // Writes all four corners and the start together, because the routines read different ones:
    // the centre comes out as (x + 160, y + 120), and the map lookup uses the corners.
    void set_view(float x, float y) {
        record<CameraRecord>(kCamera)
            .set(CameraRecord::top_left, {x, y, 0.0f})
            .set(CameraRecord::bottom_left, {x, y + 240.0f, 0.0f})
            .set(CameraRecord::top_right, {x + 320.0f, y, 0.0f})
            .set(CameraRecord::bottom_right, {x + 320.0f, y + 240.0f, 0.0f})
            .set(CameraRecord::start, {x, y, 0.0f});
    }
    // Runs one frame the way the object core would, through the routine now in the record. A state
    // change made in one call therefore takes effect in the next.
    void frame(uint32_t o) { caller.call_addr(get(o, GameObject::state_routine), o); }
    // Enters a sub-state through the overlay's own routine, so that the record gets the matching
    // table entry. The counter is written afterwards, so that nothing the state change puts there
    // survives.
    void director_in(uint8_t sub, int32_t counter = 0) {
        caller.call(pan_director_set_state, kDirector, 1u, uint32_t{sub});
        put(kDirector, GameObject::kind_word, counter);
    }
    // The routine expected for a sub-state, read from the loaded table with the same offset of 11
    // that the setup used.
    uint32_t table_routine(uint8_t sub) {
        return rd<uint32_t>(rdram(), base + D::kDirectorStateTable + 4 * (11 + sub));
    }
    uint32_t base = 0;
    FakeFunction *player_fake = nullptr, *takeover = nullptr, *attach_camera = nullptr, *tiles = nullptr,
                 *sound = nullptr;
};

TEST_P(PanDirectorTest, EntryGivesEachKindItsInitAndTheDirectorItsHook) {
    struct Case {
        uint16_t kind;
        uint32_t init;
        bool hook;
    };
    // The last case is a number between the spark's 0x46F0 and the marker's 0x46F2 that belongs to
    // no kind here, and the entry answers it with 0.
    for (const Case c : {Case{D::kDirectorKind, game::address_of<pan_director_init>(), true},
                         Case{D::kHaloKind, game::address_of<pan_halo_init>(), false},
                         Case{D::kSparkKind, game::address_of<pan_spark_init>(), false},
                         Case{D::kMarkerKind, game::address_of<pan_marker_init>(), false}, Case{0x46F1, 0, false}}) {
        SCOPED_TRACE(c.kind);
        // Cleared for every case. Otherwise the hook set by the director's case would still be
        // there when the other kinds are checked.
        put(GameGlobals::kAddress, GameGlobals::pan_event_hook, 0u);
        wr<uint16_t>(rdram(), 0x80305000, c.kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80305000u)), c.init);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pan_event_hook),
                  c.hook ? game::address_of<pan_director_create>() : 0u);
    }
    EXPECT_GE(game::address_of<pan_director_create>(), base);
}

TEST_P(PanDirectorTest, RandomAroundKeepsTheCentreWithoutSpreadAndSpansItOtherwise) {
    FakeFunction& random =
        replace<random_unit_next>("random").does([](uint8_t*, zadove_context* ctx) { ctx->f0.d = 0.75; });
    struct Case {
        float spread, expect;
    };
    // The spread reaches to both sides of the centre: a random 0.75 lies halfway between the
    // middle and the upper end, so 60 with a spread of 30 gives 60 + 15 = 75.
    for (const Case c : {Case{0.0f, 60.0f}, Case{-3.0f, 60.0f}, Case{30.0f, 75.0f}}) {
        SCOPED_TRACE(c.spread);
        EXPECT_FLOAT_EQ(caller.call_f(pan_director_random_around, 60.0f, c.spread), c.expect);
    }
    // The one draw belongs to the spread of 30. A spread of zero or less returns the centre
    // without using up a random number.
    EXPECT_EQ(random.call_count(), 1u);
}

TEST_P(PanDirectorTest, OnlyTheBusyStatesOfThePlayerCountAsBusy) {
    struct Case {
        bool present;
        uint8_t mode, sub;
        uint32_t busy;
    };
    // Busy means mode 10 together with sub-state 10, 11 or 17. Sub-state 12 lies between them and
    // is not busy, and neither is a sub-state 10 in another mode. In the last case the record
    // holds busy values, but no player is found.
    for (const Case c : {Case{true, 10, 10, 1}, Case{true, 10, 11, 1}, Case{true, 10, 17, 1}, Case{true, 10, 12, 0},
                         Case{true, 9, 10, 0}, Case{false, 10, 10, 0}}) {
        SCOPED_TRACE(testing::Message() << c.present << " " << int(c.mode) << " " << int(c.sub));
        player_fake->returns(c.present ? kPlayer : 0);
        put(kPlayer, GameObject::mode, c.mode);
        put(kPlayer, GameObject::sub_state, c.sub);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_director_player_busy)), c.busy);
    }
}

TEST_P(PanDirectorTest, TheHookMakesAListedDirectorAtTheObjectWithItsPoint) {
    FakeFunction& number = replace<kind_free_instance_number>("number").returns(0x21);
    FakeFunction& create = replace<object_create>("create").returns(kDirector);
    FakeFunction& listed = replace<object_pending_add>("listed");
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(kDirectorWork);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // Set to 1 so that both outcomes can be told apart: a director that was made clears it, while
    // a failed creation leaves it alone.
    put(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{1});
    // Fills the block with a pattern, so that the zeros expected after the first word must have
    // been written by the init and were not there by chance.
    for (uint32_t i = 0; i < W::kSize; i += 4) wr<uint32_t>(rdram(), kDirectorWork + i, 0xEEEEEEEE);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_director_create, kAt, 2u)), kDirector);
    EXPECT_EQ(number.last_call().arg(0), D::kDirectorKind);
    // The kind fills the upper half of the id. The lower half joins 0x2000 with the instance
    // number: 0x2000 + 0x21 = 0x2021.
    EXPECT_EQ(create.last_call().arg(0), 0x46EE2021u);
    EXPECT_EQ(create.last_call().arg(1), bits(100.0f));
    EXPECT_EQ(create.last_call().arg(2), bits(50.0f));
    // The depth is a constant, about 500.06 as a float, and not taken from the object at kAt,
    // whose z is 0.
    EXPECT_EQ(create.last_call().arg(3), 0x43FA07AEu);
    EXPECT_EQ(listed.last_call().arg(0), kDirector);
    EXPECT_EQ(alloc.last_call().arg(1), W::kSize);
    EXPECT_EQ(get(kDirectorWork, W::point), 2u);
    for (uint32_t i = 4; i < W::kSize; i += 4) EXPECT_EQ(rd<uint32_t>(rdram(), kDirectorWork + i), 0u) << i;
    EXPECT_EQ(get(kDirector, GameObject::hidden), 1);
    EXPECT_EQ(get(kDirector, GameObject::state_routine), table_routine(D::kBegin));
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::transition_end), 0);
    EXPECT_EQ(destroy.call_count(), 0u);
}

TEST_P(PanDirectorTest, WithoutANumberARecordOrMemoryTheHookGivesNoDirector) {
    FakeFunction& number = replace<kind_free_instance_number>("number").returns(0x21);
    FakeFunction& create = replace<object_create>("create").returns(kDirector);
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(kDirectorWork);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    replace<object_pending_add>("listed");
    struct Case {
        uint32_t number, made, work;
        size_t creations, destroyed, released;
    };
    // Each case fails one step later. Number 1023 stands for none free, so nothing is created.
    // Without a record there is nothing to destroy. Without work memory the object already exists,
    // so it is destroyed and the player is let go.
    for (const Case c : {Case{1023, kDirector, kDirectorWork, 0, 0, 0}, Case{0x21, 0, kDirectorWork, 1, 0, 0},
                         Case{0x21, kDirector, 0, 1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.number << " " << c.made << " " << c.work);
        number.returns(c.number);
        create.returns(c.made);
        alloc.returns(c.work);
        // An address left in the field from before must not pass for a block: with the allocator
        // returning 0 the creation still has to fail.
        put(kDirector, GameObject::work, 0x80001234u);
        // The fakes keep counting over the whole loop, so each case is measured by how far the
        // counts moved.
        const size_t created = create.call_count(), destroys = destroy.call_count(), takes = takeover->call_count();
        put(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{1});
        EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_director_create, kAt, 2u)), 0u);
        EXPECT_EQ(create.call_count() - created, c.creations);
        EXPECT_EQ(destroy.call_count() - destroys, c.destroyed);
        ASSERT_EQ(takeover->call_count() - takes, c.released);
        if (c.released != 0) {
            EXPECT_EQ(takeover->last_call().arg(0), kPlayer);
            EXPECT_EQ(takeover->last_call().arg(1), 0u) << "the player let go";
            EXPECT_EQ(takeover->last_call().arg(3), D::kTakeoverIndex);
        }
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::transition_end), 1);
    }
}

TEST_P(PanDirectorTest, TheBeginHoldsThePlayerAndAimsThePanAtTheDirector) {
    record<GameObject>(kDirector).set(GameObject::world_pos, {460.0f, 520.0f, 0.0f});
    // The counter starts at 9, so the 0 expected at the end shows that the next sub-state begins
    // with a fresh count.
    director_in(D::kBegin, 9);
    frame(kDirector);
    ASSERT_EQ(takeover->call_count(), 1u);
    EXPECT_EQ(takeover->last_call().arg(0), kPlayer);
    EXPECT_EQ(takeover->last_call().arg(1), kDirector);
    EXPECT_EQ(takeover->last_call().arg(3), D::kTakeoverIndex);
    ASSERT_EQ(attach_camera->call_count(), 1u);
    EXPECT_EQ(attach_camera->last_call().arg(0), kCamera);
    EXPECT_EQ(attach_camera->last_call().arg(1), kDirector);
    EXPECT_EQ(attach_camera->last_call().arg(2), game::address_of<pan_director_pan_step>());
    // From the centre (160, 120) to (460, 520): 300, 400 is 5 x (60, 80).
    EXPECT_FLOAT_EQ(get(kDirectorWork, W::target[0]), 460.0f);
    // The distance is 500 and the speed 4 a frame: 4 * 300 / 500 = 2.4 across and 4 * 400 / 500 =
    // 3.2 down. kPanSpeed is 8 here and plays no part in the pan to the director itself.
    EXPECT_FLOAT_EQ(get(kDirectorWork, W::pan[0]), 2.4f);
    EXPECT_FLOAT_EQ(get(kDirectorWork, W::pan[1]), 3.2f);
    EXPECT_EQ(get(kDirector, GameObject::sub_state), D::kPanToSelf);
    EXPECT_EQ(get(kDirector, GameObject::kind_word), 0);
}

TEST_P(PanDirectorTest, APanOntoTheViewCentreHasNoSpeed) {
    record<GameObject>(kDirector).set(GameObject::world_pos, {160.0f, 120.0f, 0.0f});
    // Old speeds are left in the work, so the routine has to write zeros. With a distance of 0
    // there is no direction to divide out.
    put(kDirectorWork, W::pan[0], 7.0f);
    put(kDirectorWork, W::pan[1], 7.0f);
    caller.call(pan_director_aim_at_self, kDirector);
    EXPECT_EQ(get(kDirectorWork, W::pan[0]), 0.0f);
    EXPECT_EQ(get(kDirectorWork, W::pan[1]), 0.0f);
}

TEST_P(PanDirectorTest, ThePanIsDoneNearTheTargetOrWhereTheViewWouldLeaveTheMap) {
    struct Case {
        float tx, ty;
        uint32_t off_map_calls_before;  // the lookup that reports off the map, 0 none
        uint32_t done;
    };
    // The fake outlives the loop: its counters live here.
    uint32_t n = 0, off_map_call = 0;
    // Counts the map lookups and answers 0xFFFF for the chosen one. The count is 1 at the first
    // lookup, so a choice of 0 matches none.
    tiles->does(
        [&n, &off_map_call](uint8_t*, zadove_context* ctx) { ctx->r2 = ++n == off_map_call ? 0xFFFF : 0x0301; });
    // Near means less than 16 on both axes: 15.9 is done and 16 is not, and a matching x does not
    // help when y is 30 away. The last two cases are far from the target and finish because a
    // lookup, the fourth or the first, is off the map.
    for (const Case c : {Case{170.0f, 130.0f, 0, 1}, Case{175.9f, 104.1f, 0, 1}, Case{176.0f, 120.0f, 0, 0},
                         Case{160.0f, 90.0f, 0, 0}, Case{900.0f, 900.0f, 4, 1}, Case{900.0f, 900.0f, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.tx << ", " << c.ty << " " << c.off_map_calls_before);
        // The count must start again for each case, or the chosen lookup would already have gone
        // by.
        n = 0;
        off_map_call = c.off_map_calls_before;
        put(kDirectorWork, W::target[0], c.tx);
        put(kDirectorWork, W::target[1], c.ty);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_director_pan_done, kDirector)), c.done);
    }
    // The corners looked up are those a step on.
    put(kCamera, CameraRecord::speed[0], 3.0f);
    put(kCamera, CameraRecord::speed[1], -2.0f);
    tiles->returns(0x0301);
    caller.call(pan_director_view_off_map, kCamera);
    const auto& last = tiles->last_call();
    // The last lookup is the bottom right corner with the speed added: 320 + 3 and 240 - 2.
    EXPECT_FLOAT_EQ(last.f12, 323.0f);
    EXPECT_FLOAT_EQ(last.f14, 238.0f);
}

TEST_P(PanDirectorTest, ThePanStepMovesTheViewOnlyOutsideTheDeadBand) {
    put(kCamera, CameraRecord::target, kDirector);
    struct Case {
        float vx, vy;
        uint32_t moved;
    };
    // The band includes its limits: 0.5 and -0.5 do not move the view. One axis outside it is
    // enough, and then the pan is applied on both axes.
    for (const Case c : {Case{0.4f, -0.4f, 0}, Case{0.6f, 0.0f, 1}, Case{0.0f, -0.6f, 1}, Case{0.5f, -0.5f, 0}}) {
        SCOPED_TRACE(testing::Message() << c.vx << ", " << c.vy);
        set_view(10.0f, 20.0f);
        // A depth speed left from elsewhere must be cleared whether the view moves or not, so it
        // starts at 9.
        put(kCamera, CameraRecord::speed[2], 9.0f);
        put(kDirectorWork, W::pan[0], c.vx);
        put(kDirectorWork, W::pan[1], c.vy);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_director_pan_step, kCamera)), c.moved);
        EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::speed[0]), c.moved ? c.vx : 0.0f);
        EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::speed[1]), c.moved ? c.vy : 0.0f);
        EXPECT_EQ(get(kCamera, CameraRecord::speed[2]), 0.0f);
        const float x = c.moved ? 10.0f + c.vx : 10.0f, y = c.moved ? 20.0f + c.vy : 20.0f;
        EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::start[0]), x);
        EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::top_left[0]), x);
        EXPECT_FLOAT_EQ(get(kCamera, CameraRecord::top_left[1]), y);
    }
    // Without a target there is no director whose work could supply a pan, so the handler reports
    // no move.
    put(kCamera, CameraRecord::target, 0u);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_director_pan_step, kCamera)), 0u);
}

TEST_P(PanDirectorTest, TheCarryingHandlerKeepsMarkerDirectorAndPlayerAtTheViewCentre) {
    put(kCamera, CameraRecord::target, kDirector);
    put(kDirectorWork, W::marker, kChild);
    put(kDirectorWork, W::pan[0], 8.0f);
    // The view's centre is (260, 160) before the step. The pan of 8 is applied first and the
    // objects are placed afterwards, so they stand at 268; the other order would leave them a
    // frame behind.
    set_view(100.0f, 40.0f);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_director_carry, kCamera)), 1u);
    for (const uint32_t o : {kChild, kDirector, kPlayer}) {
        EXPECT_FLOAT_EQ(get(o, GameObject::local_pos[0]), 268.0f) << o;
        EXPECT_FLOAT_EQ(get(o, GameObject::local_pos[1]), 160.0f) << o;
    }
    // Without a move nobody is placed, and a missing player is skipped.
    put(kDirectorWork, W::pan[0], 0.0f);
    // A value no placement would give, so that it shows the player was left where he was.
    put(kPlayer, GameObject::local_pos[0], 1.0f);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_director_carry, kCamera)), 0u);
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[0]), 1.0f);
    player_fake->returns(0);
    put(kDirectorWork, W::pan[0], 8.0f);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_director_carry, kCamera)), 1u);
}

TEST_P(PanDirectorTest, TheWaitsBringTheHalosOutWithFlashAndSoundOnceTheirTimeIsUp) {
    // Makes a different address for each halo from its index, which is the call's second argument.
    // The two work fields can then be checked for order as well as for being filled.
    FakeFunction& halo = replace<pan_halo_create>("halo").does([](uint8_t*, zadove_context* ctx) {
        // Addresses are kept sign-extended in the 64-bit registers, hence the step through a
        // signed 32-bit value before the result is stored.
        ctx->r2 = static_cast<gpr>(static_cast<int32_t>(0x80310000u + 0x100u * static_cast<uint32_t>(ctx->r5)));
    });
    for (const uint8_t sub : {D::kWaitHeld, D::kWaitFree}) {
        SCOPED_TRACE(int(sub));
        const size_t attached = attach_camera->call_count(), made = halo.call_count();
        // A counter of 1 lets one more frame pass: the first call below counts it down and keeps
        // waiting, and the second brings the halos out.
        director_in(sub, 1);
        // Far from the view's centre, so the pan does not count as done and its speed has to
        // survive the first frame.
        put(kDirectorWork, W::target[0], 900.0f);
        put(kDirectorWork, W::pan[0], 5.0f);
        frame(kDirector);
        // The held wait attaches the camera to the director in its frame, while the free wait
        // leaves the camera as it is.
        EXPECT_EQ(attach_camera->call_count() - attached, sub == D::kWaitHeld ? 1u : 0u);
        EXPECT_EQ(get(kDirectorWork, W::pan[0]), 5.0f) << "still panning";
        EXPECT_EQ(halo.call_count(), made);
        // Cleared on each pass, so that the rumble checked below was started by this wait and is
        // not left from the one before.
        for (const uint8_t b : {0, 1, 2}) put(game::Rumble::strength[b], uint8_t{0});
        frame(kDirector);
        ASSERT_EQ(halo.call_count() - made, 2u);
        EXPECT_EQ(halo.calls()[made].arg(0), kDirector);
        EXPECT_EQ(halo.calls()[made].arg(1), 0u);
        EXPECT_EQ(halo.calls()[made + 1].arg(1), 1u);
        EXPECT_EQ(get(kDirectorWork, W::halos[0]), 0x80310000u);
        EXPECT_EQ(get(kDirectorWork, W::halos[1]), 0x80310100u);
        EXPECT_EQ(get(kDirectorWork, W::pan[0]), 0.0f);
        EXPECT_EQ(get(kDirector, GameObject::sub_state), D::kHalosOut);
        EXPECT_EQ(get(kDirector, GameObject::kind_word), D::kHaloFrames);
        EXPECT_EQ(get(game::Rumble::strength[0]), 100);
        EXPECT_EQ(get(game::Rumble::hold[0]), 30);
        EXPECT_EQ(get(game::Rumble::decay[0]), 5);
        EXPECT_EQ(sound->last_call().arg(0), D::kHaloSound);
    }
    // A busy player stops the wait: no pan, held in sub-state 10 until he is free.
    put(kPlayer, GameObject::mode, uint8_t{10});
    put(kPlayer, GameObject::sub_state, uint8_t{11});
    // The counter is already up, so the halos would come out in this frame if the busy player did
    // not take precedence.
    director_in(D::kWaitHeld, 0);
    put(kDirectorWork, W::pan[1], 3.0f);
    const size_t made = halo.call_count();
    frame(kDirector);
    EXPECT_EQ(halo.call_count(), made);
    EXPECT_EQ(get(kDirectorWork, W::pan[1]), 0.0f);
    EXPECT_EQ(get(kDirector, GameObject::sub_state), D::kPlayerBusy);
    frame(kDirector);
    EXPECT_EQ(get(kDirector, GameObject::sub_state), D::kPlayerBusy);
    // Sub-state 12 is not a busy one. The director then goes on in the free wait, even though the
    // held wait was the one interrupted.
    put(kPlayer, GameObject::sub_state, uint8_t{12});
    frame(kDirector);
    EXPECT_EQ(get(kDirector, GameObject::sub_state), D::kWaitFree);
}

TEST_P(PanDirectorTest, TheHoldEndsWithTheHalosGoneAndThePanAimedAtTheTablePoint) {
    FakeFunction& release = replace<object_release>("release");
    FakeFunction& zoom = replace<view_zoom_speed_set>("zoom");
    FakeFunction& derive = replace<camera_derive>("derive");
    // Selects the table point the setup filled in, (600, 420).
    put(kDirectorWork, W::point, 2u);
    put(kDirectorWork, W::halos[0], 0x80310000u);
    put(kDirectorWork, W::halos[1], 0u);  // never made
    set_view(0.0f, 0.0f);
    // With the counter at 0 the hold ends in the very next call, which releases the halos, resets
    // the view's depth and starts the second pan.
    director_in(D::kMarkerShown, 0);
    frame(kDirector);
    // One release for two fields: an empty halo field is passed over, and the released one is
    // cleared so that it cannot be released again.
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), 0x80310000u);
    EXPECT_EQ(get(kDirectorWork, W::halos[0]), 0u);
    EXPECT_FLOAT_EQ(get(kView, game::ViewRecord::eye[2]), 500.0f);
    EXPECT_EQ(derive.last_call().arg(0), kCamera);
    // From (160, 120) to (600, 420) at 8 a frame.
    const float d = std::sqrt(440.0f * 440.0f + 300.0f * 300.0f);
    // This pan does use kPanSpeed: the distance is about 532.5, so the 8 splits into about 6.6
    // across and 4.5 down.
    EXPECT_FLOAT_EQ(get(kDirectorWork, W::pan[0]), 8.0f * 440.0f / d);
    EXPECT_FLOAT_EQ(get(kDirectorWork, W::pan[1]), 8.0f * 300.0f / d);
    EXPECT_EQ(zoom.last_call().f12, 0.0f);
    EXPECT_EQ(zoom.last_call().arg(1), 0u);
    EXPECT_EQ(attach_camera->last_call().arg(1), kDirector);
    EXPECT_EQ(attach_camera->last_call().arg(2), game::address_of<pan_director_carry>());
    EXPECT_EQ(get(kDirector, GameObject::sub_state), D::kPanToPoint);
}

TEST_P(PanDirectorTest, AtTheEndTheMarkerGoesAndThePlayerAndCameraAreGivenBack) {
    FakeFunction& tree = replace<object_tree_release>("tree release");
    FakeFunction& camera = replace<player_camera_install>("player camera");
    put(kDirectorWork, W::marker, kChild);
    // A counter of 1 keeps the director here for one frame, and the second moves it on. Giving
    // back and ending then take a frame each, so the order of the four calls matters.
    director_in(D::kArrived, 1);
    frame(kDirector);
    EXPECT_EQ(get(kDirector, GameObject::sub_state), D::kArrived);
    frame(kDirector);
    EXPECT_EQ(get(kDirector, GameObject::sub_state), D::kGiveBack);
    frame(kDirector);
    // The marker is released before the director and its field cleared, so the later release of
    // the director's own tree finds no stale marker in the work.
    EXPECT_EQ(tree.last_call().arg(0), kChild);
    EXPECT_EQ(get(kDirectorWork, W::marker), 0u);
    EXPECT_EQ(takeover->last_call().arg(1), 0u);
    EXPECT_EQ(camera.last_call().arg(0), GameGlobals::kAddress);
    EXPECT_EQ(get(kDirector, GameObject::sub_state), D::kFinish);
    frame(kDirector);
    EXPECT_EQ(tree.last_call().arg(0), kDirector);
}

TEST_P(PanDirectorTest, AHaloIsMadeOnTheDirectorOnlyWithANumberAndARecord) {
    FakeFunction& number = replace<kind_free_instance_number>("number").returns(0x1F3);
    FakeFunction& create = replace<object_create>("create").returns(kChild);
    FakeFunction& attach = replace<object_child_attach>("attach");
    replace<object_work_alloc>("work").returns(kHaloWork);
    record<GameObject>(kDirector).set(GameObject::world_pos, {30.0f, 40.0f, 2.0f});
    put(kChild, GameObject::id_low, uint16_t{0x2000});
    EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_halo_create, kDirector, 1u)), kChild);
    EXPECT_EQ(number.last_call().arg(0), D::kHaloKind);
    // Built like the director's id: 0x2000 + 0x1F3 = 0x21F3 in the lower half.
    EXPECT_EQ(create.last_call().arg(0), 0x46EF21F3u);
    // The director's depth of 2 plus kHaloDepth, -0.5, puts the halo at 1.5.
    EXPECT_EQ(create.last_call().arg(3), bits(1.5f));
    // The instance number is joined to the bits the record already had in its low half, here
    // 0x2000. They must not be lost.
    EXPECT_EQ(get(kChild, GameObject::id_low), 0x21F3);
    EXPECT_EQ(attach.last_call().arg(0), kDirector);
    EXPECT_EQ(attach.last_call().arg(1), kChild);
    EXPECT_EQ(get(kChild, GameObject::attach_mode), 1);
    EXPECT_EQ(get(kChildGfx, ObjGfx::draw_b), game::address_of<pan_halo_draw>());
    EXPECT_EQ(get(kChildGfx, ObjGfx::frame_flags), base + D::kHaloGraphics);
    EXPECT_EQ(get(kChild, GameObject::state_routine), game::address_of<pan_halo_state>());
    EXPECT_FLOAT_EQ(get(kHaloWork, HaloWork::scale), 0.5f);
    EXPECT_EQ(get(kHaloWork, HaloWork::shape), 1u);
    // Halo 1 turns by -2 a frame. Halo 0 turns the other way, as the test of its states shows.
    EXPECT_FLOAT_EQ(get(kHaloWork, HaloWork::turn), -2.0f);
    // Two different failures: 1023 means no free number, while 5 is a good number for which no
    // record is found. Neither may attach anything to the director.
    for (const uint32_t n : {1023u, 5u}) {
        number.returns(n);
        create.returns(0);
        const size_t attached = attach.call_count();
        EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_halo_create, kDirector, 0u)), 0u) << n;
        EXPECT_EQ(attach.call_count(), attached);
    }
}

TEST_P(PanDirectorTest, AHaloWithoutMemoryGoesAtOnce) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& tree = replace<object_tree_release>("tree release");
    // Set beforehand and expected unchanged, which shows that the init stops at the failed
    // allocation and does not go on to the state table.
    put(kChild, GameObject::state_routine, 0x80001234u);
    caller.call(pan_halo_init, kChild);
    EXPECT_EQ(tree.last_call().arg(0), kChild);
    EXPECT_EQ(get(kChild, GameObject::work), 0u);
    EXPECT_EQ(get(kChild, GameObject::state_routine), 0x80001234u);
    EXPECT_EQ(get(kChildGfx, ObjGfx::draw_b), 0u);
}

TEST_P(PanDirectorTest, TheHaloBuildsTheHiddenHalfAndShowsItNextItsAlphaNeverPast255) {
    put(kChild, GameObject::work, kHaloWork);
    // The work is set up first, because the shape is written into the buffers of that block. The
    // tests call both directly in place of the halo's init.
    caller.call(pan_halo_work_set_up, kChild);
    caller.call(pan_halo_shape, kChild, 0u);
    // The fade step is 10: 236.5 becomes 246.5, stored as 246. The next step would reach 256.5,
    // which has to stop at 255, since a byte would wrap to 0.
    put(kHaloWork, HaloWork::level, 236.5f);
    put(kChild, GameObject::local_rot[2], 179.0f);
    struct Step {
        uint32_t half, alpha;
        float scale;
    };
    // The halves take turns: half 0 is shown at first, so the first frame builds half 1 and then
    // shows it. Writing the half that is on show would change it while it may still be drawn.
    for (const Step s : {Step{1, 246, 0.75f}, Step{0, 255, 1.0f}, Step{1, 255, 1.25f}}) {
        caller.call(pan_halo_state, kChild);
        EXPECT_EQ(get(kHaloWork, HaloWork::half), s.half);
        EXPECT_EQ(rd<uint8_t>(rdram(), HaloWork::buffer(kHaloWork, s.half) + 0xF), s.alpha);
        EXPECT_FLOAT_EQ(get(kHaloWork, HaloWork::scale), s.scale);
        // The half's matrix scales x and y by it (s15.16: integer halves first).
        const uint32_t m = HaloWork::matrix(kHaloWork, s.half);
        // Joins the whole part and the fraction, which lie 0x20 bytes apart in the matrix. A scale
        // of 1.25 is 1 and 0x4000, together 0x14000, and divided by 65536 that is 1.25 again.
        const int32_t fixed = static_cast<int32_t>(rd<uint16_t>(rdram(), m) << 16 | rd<uint16_t>(rdram(), m + 0x20));
        EXPECT_FLOAT_EQ(static_cast<float>(fixed) / 65536.0f, s.scale);
    }
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_rot[2]), -175.0f) << "turned 2 a frame, wrapped";
    // Ten more steps of 0.25 would take the scale from 1.25 to 3.75, far enough to show that it
    // stops at kHaloScaleMax.
    for (int i = 0; i < 10; i++) caller.call(pan_halo_state, kChild);
    EXPECT_FLOAT_EQ(get(kHaloWork, HaloWork::scale), 2.0f) << "grown to the largest";
}

TEST_P(PanDirectorTest, TheHaloListDrawsTheShownHalfAsARingOfQuads) {
    put(kChild, GameObject::work, kHaloWork);
    caller.call(pan_halo_work_set_up, kChild);
    caller.call(pan_halo_shape, kChild, 1u);
    put(kHaloWork, HaloWork::half, 1u);
    const uint32_t b = HaloWork::buffer(kHaloWork, 1);
    // The alpha byte of the shown half. It must turn up in the list's colour command, 0xFFFFFF80,
    // so this value shows which buffer the draw read.
    wr<uint8_t>(rdram(), b + 0xF, 0x80);
    // Ring point 0 of halo 1: inner 32 and outer 44 out along x.
    EXPECT_EQ(rd<int16_t>(rdram(), b + 0x10), 32);
    EXPECT_EQ(rd<int16_t>(rdram(), b + 0x20), 44);
    EXPECT_EQ(rd<uint32_t>(rdram(), b + 0x10 + 12), 0xFFFFFFFFu);
    // The outer vertices are white with an alpha of 0 and the inner ones opaque, so the ring fades
    // out towards its edge.
    EXPECT_EQ(rd<uint32_t>(rdram(), b + 0x20 + 12), 0xFFFFFF00u);
    const uint32_t dc = 0x80306000, list = 0x80306100;
    put(dc, game::GfxBuffer::cursor, list);
    caller.call(pan_halo_draw, dc, kChild);
    std::vector<std::pair<uint32_t, uint32_t>> cmds;
    // Commands are two words long and the cursor points after the last one, so the walk stops
    // there.
    for (uint32_t p = list; p < get(dc, game::GfxBuffer::cursor); p += 8)
        cmds.emplace_back(rd<uint32_t>(rdram(), p), rd<uint32_t>(rdram(), p + 4));
    // Seven commands of state, the matrix, a sync and the colour, the vertex load, one command for
    // each of the 15 quads, and the matrix pop at the end: 27.
    ASSERT_EQ(cmds.size(), 7u + 1u + 2u + 1u + 15u + 1u);
    const size_t m = 7;
    EXPECT_EQ(cmds[m], std::make_pair(0x01060040u, HaloWork::matrix(kHaloWork, 1)));
    EXPECT_EQ(cmds[m + 1], std::make_pair(0xE7000000u, 0u));
    EXPECT_EQ(cmds[m + 2], std::make_pair(0xFA000000u, 0xFFFFFF80u));
    // 30 vertices are 30 * 1024 = 0x7800 in the count field, and 30 * 16 - 1 = 0x1DF is the
    // length, together 0x79DF.
    EXPECT_EQ(cmds[m + 3], std::make_pair(0x040079DFu, b + 0x10)) << "30 vertices";
    EXPECT_EQ(cmds[m + 4], std::make_pair(0xB1000204u, 0x00040206u)) << "quad 0: 0-1-2, 2-1-3";
    // Halved, the indices are 28-29-0 and 0-29-1: the last quad takes its far edge from the ring's
    // first two vertices, so no extra pair is needed to close it.
    EXPECT_EQ(cmds[m + 18], std::make_pair(0xB1383A00u, 0x00003A02u)) << "quad 14 closes on point 0";
    EXPECT_EQ(cmds.back(), std::make_pair(0xBD000000u, 0u));
}

TEST_P(PanDirectorTest, TheSparkFadesWithoutGoingNegativeAndGoesAfter180Frames) {
    FakeFunction& release = replace<object_release>("release");
    put(kChild, GameObject::gfx, kChildGfx);
    caller.call(pan_spark_init, kChild);
    EXPECT_EQ(get(kChildGfx, ObjGfx::prim_colour[3]), 127);
    EXPECT_EQ(get(kChild, GameObject::fullness), 255);
    EXPECT_EQ(get(kChild, GameObject::motion_routine), game::address_of<object_motion_default>());
    // A fractional step shows that the fade keeps its fraction: after 100 frames 127 - 75 = 52 is
    // left. Cutting to a whole number every frame would take off 1 each time and leave 27.
    put_f(D::kSparkFadeStep, 0.75f);
    struct Step {
        int32_t frames;
        uint8_t alpha;
        size_t released;
    };
    int32_t done = 0;
    // The frames are totals, not additions. At 169 the alpha is 0.25, stored as 0, and one more
    // step would make it negative, so it must hold at 0 up to frame 180. The release comes with
    // frame 181.
    for (const Step s : {Step{1, 126, 0}, Step{100, 52, 0}, Step{169, 0, 0}, Step{180, 0, 0}, Step{181, 0, 1}}) {
        for (; done < s.frames; done++) frame(kChild);
        EXPECT_EQ(get(kChildGfx, ObjGfx::prim_colour[3]), s.alpha) << s.frames;
        EXPECT_EQ(release.call_count(), s.released) << s.frames;
    }
    // The releasing frame does not count any further, so the counter stays at 180.
    EXPECT_EQ(get(kChild, GameObject::kind_word), 180);
}

TEST_P(PanDirectorTest, ABurstThrowsTwentyFourSparksRoundItWhileRecordsAreFree) {
    // A random 0.5 is the middle of any spread, so pan_director_random_around returns its centre
    // and the places and speeds can be worked out exactly.
    replace<random_unit_next>("random").does([](uint8_t*, zadove_context* ctx) { ctx->f0.d = 0.5; });
    FakeFunction& number = replace<kind_free_instance_number>("number").returns(7);
    std::vector<std::vector<float>> made;
    replace<object_create>("create").does([&](uint8_t* rdram, zadove_context* ctx) {
        // Position x, y and z arrive as float bits in the three integer registers after the id,
        // and are collected for the checks below.
        made.push_back({std::bit_cast<float>(static_cast<uint32_t>(ctx->r5)),
                        std::bit_cast<float>(static_cast<uint32_t>(ctx->r6)),
                        std::bit_cast<float>(static_cast<uint32_t>(ctx->r7))});
        EXPECT_EQ(static_cast<uint32_t>(ctx->r4), 0x46F01C07u);
        (void)rdram;
        // Every spark is the same record, so each one overwrites the velocity of the one before.
        // That is why the last spark's speed is the one checked.
        ctx->r2 = static_cast<gpr>(static_cast<int32_t>(kChild));
    });
    FakeFunction& listed = replace<object_pending_add>("listed");
    const uint32_t records = game::ObjListSet::free_records.at(game::ObjListSet::kAddress);
    // Of 40 records 10 are in use, which leaves plenty for a burst. The list holds a pointer to
    // the number in use, not the number itself.
    put(records, game::ObjList::count, int16_t{40});
    put(records, game::ObjList::counter, kRecordCounter);
    wr<int16_t>(rdram(), kRecordCounter, 10);
    const uint32_t position = 0x80305100;
    wr<float>(rdram(), position, 100.0f);
    wr<float>(rdram(), position + 4, 200.0f);
    wr<float>(rdram(), position + 8, 3.0f);
    caller.call(pan_spark_burst, position);
    ASSERT_EQ(made.size(), 24u);
    EXPECT_EQ(listed.call_count(), 24u);
    for (const uint32_t i : {0u, 6u, 13u}) {
        // 24 sparks stand 15 degrees apart. Spark 6 is at 90 degrees, so it starts at x = 100 - 60
        // = 40 and y = 200.
        const float a = static_cast<float>(i) * 15.0f * 3.14159265f / 180.0f;
        EXPECT_NEAR(made[i][0], 100.0f - 60.0f * std::sin(a), 0.1f) << i;
        EXPECT_NEAR(made[i][1], 200.0f - 60.0f * std::cos(a), 0.1f) << i;
        EXPECT_EQ(made[i][2], 3.0f);
    }
    // The last spark's speed: 60 x 0.05 = 3 inward of its place.
    const float a = 23.0f * 15.0f * 3.14159265f / 180.0f;
    // The velocity has the same signs as the spark's offset from the middle of the burst, -3
    // against -60 times the same sine and cosine.
    EXPECT_NEAR(get(kChild, GameObject::velocity[0]), -3.0f * std::sin(a), 5e-3f);
    EXPECT_NEAR(get(kChild, GameObject::velocity[1]), -3.0f * std::cos(a), 5e-3f);
    // Five records or fewer free: no sparks; no number: none either.
    struct Case {
        int16_t in_use;
        uint32_t number;
    };
    // 35 in use leaves 5 of the 40, and the burst still throws all 24; 36 leaves 4 and it throws
    // none. The faked creation does not move the counter, so the number free stays the same
    // throughout a burst.
    for (const Case c : {Case{35, 7}, Case{36, 7}, Case{10, 1023}}) {
        wr<int16_t>(rdram(), kRecordCounter, c.in_use);
        number.returns(c.number);
        made.clear();
        caller.call(pan_spark_burst, position);
        EXPECT_EQ(made.size(), c.in_use == 35 ? 24u : 0u) << c.in_use << " " << c.number;
    }
}

TEST_P(PanDirectorTest, TheMarkerIsMadeOnTheDirectorAndDrawsItsTexturedQuad) {
    replace<kind_free_instance_number>("number").returns(0x2A);
    FakeFunction& create = replace<object_create>("create").returns(kChild);
    replace<object_child_attach>("attach");
    replace<object_work_alloc>("work").returns(kHaloWork);
    record<GameObject>(kDirector).set(GameObject::world_pos, {30.0f, 40.0f, 2.0f});
    // Two bits are set beforehand, 0x2000 and 0x0400, and both must still be there after the
    // number 0x2A is joined in: 0x242A.
    put(kChild, GameObject::id_low, uint16_t{0x2400});
    EXPECT_EQ(static_cast<uint32_t>(caller.call(pan_marker_create, kDirector)), kChild);
    EXPECT_EQ(create.last_call().arg(0), 0x46F2202Au);
    EXPECT_EQ(create.last_call().arg(3), bits(499.5f));
    EXPECT_EQ(get(kChild, GameObject::id_low), 0x242A);
    EXPECT_EQ(get(kChild, GameObject::attach_mode), 1);
    EXPECT_FLOAT_EQ(get(kHaloWork, game::PanMarkerWork::value), 60.0f);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_scale[1]), 1.5f);
    EXPECT_EQ(get(kChild, GameObject::draw_group), 1);
    EXPECT_EQ(get(kChildGfx, ObjGfx::draw_b), game::address_of<pan_marker_draw>());
    EXPECT_EQ(get(kChildGfx, ObjGfx::frame_flags), base + D::kMarkerGraphics);
    EXPECT_EQ(get(kChild, GameObject::state_routine), game::address_of<pan_director_idle>());

    const uint32_t holder = 0x80306000, list = 0x80306100;
    // The list routine takes the address of a write pointer and moves that pointer on, so the
    // holder's word tells where the list ended.
    wr<uint32_t>(rdram(), holder, list);
    caller.call(pan_marker_list, kChild, holder);
    // The load moves 256 texels of 16 bits, 512 bytes, which is a picture of 32 x 32 at four bits
    // a texel. The tile size agrees: 0x7C is 31 in quarter texels.
    const uint32_t expect[18] = {0x0400103F, base + D::kMarkerVertices,
                                 0xFD900000, 0x80500000,
                                 0xF5900000, 0x07054150,
                                 0xE6000000, 0,
                                 0xF3000000, 0x070FF400,
                                 0xE7000000, 0,
                                 0xF5800400, 0x00054150,
                                 0xF2000000, 0x0007C07C,
                                 0xB1000204, 0x00000206};
    ASSERT_EQ(rd<uint32_t>(rdram(), holder), list + 72) << "nine commands";
    for (uint32_t i = 0; i < 18; i++) EXPECT_EQ(rd<uint32_t>(rdram(), list + 4 * i), expect[i]) << i;

    // The init runs again on the same object, now without memory, and has to release it as the
    // halo's init does.
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& tree = replace<object_tree_release>("tree release");
    caller.call(pan_marker_init, kChild);
    EXPECT_EQ(tree.last_call().arg(0), kChild);
}

TEST_P(PanDirectorTest, AParticleFadesInAndGrowsToItsLimitsAndStopsPastItsFall) {
    // Steps large enough that the limits are reached within two calls: the level would go from 200
    // to 300 and stops at 255.
    put_f(D::kParticleLevelStep, 100.0f);
    put_f(D::kParticleRateStep, 1.0f);
    put_f(D::kParticleGrowth, 2.0f);
    put_f(D::kParticleFallLimit, 3.0f);
    put(kChild, GameObject::work, kHaloWork);
    put(kHaloWork, game::PanParticleWork::level, 200.0f);
    put(kHaloWork, game::PanParticleWork::rate, 0.0f);
    put(kChild, GameObject::local_scale[0], 10.0f);
    caller.call(pan_particle_fade, kChild);
    EXPECT_FLOAT_EQ(get(kHaloWork, game::PanParticleWork::level), 255.0f);
    // The scale grows by 3 in the first call, the rate's step of 1 and the growth of 2 together,
    // and y is given the same value as x.
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_scale[0]), 13.0f);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_scale[1]), 13.0f);
    caller.call(pan_particle_fade, kChild);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_scale[0]), 16.0f) << "at most 16";
    // A spark keeps no work: nothing to fade by, and nothing read through 0.
    put(kChild, GameObject::work, 0u);
    caller.call(pan_particle_fade, kChild);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::local_scale[0]), 16.0f);

    FakeFunction& release = replace<object_release>("release");
    // The limit is 3 and must be exceeded: a fall of exactly 3 goes on untouched, while 3.5
    // releases the particle and sets its speed to 0.
    for (const auto& [speed, released] : std::vector<std::pair<float, size_t>>{{3.0f, 0}, {3.5f, 1}}) {
        put(kChild, GameObject::velocity[1], speed);
        const size_t before = release.call_count();
        caller.call(pan_particle_fall_end, kChild);
        EXPECT_EQ(release.call_count() - before, released) << speed;
        EXPECT_EQ(get(kChild, GameObject::velocity[1]), released != 0 ? 0.0f : speed);
    }
}

// The second address differs from the link address, so a pointer in the overlay that was not moved
// along with it would miss the tables the setup wrote at base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PanDirectorTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
