// The chasers at their link address and elsewhere: the inits of the three
// kinds, the band and the steering, the movers, the stop and the wait with
// riders, the contacts, the hit reaction with its burst, drawing.
#include "game/records/chaser.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/sound_args.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ChaserWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::ChaserOverlay;

// The test's records sit at fixed guest addresses, spaced so that none overlaps the next. kBurst,
// kStart and kPartnerHit are code addresses that get fakes, since the chaser reaches those
// routines through pointers held in memory.
constexpr uint32_t kRom = 0xBFEDE0, kLink = 0x8049EB80;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kPlayer = 0x80301000, kOther = 0x80301400, kStage = 0x80301800, kMotions = 0x80302000;
constexpr uint32_t kEntries = 0x80303000, kPoses = 0x80303800, kMesh = 0x80310000, kRegistry = 0x80311000;
constexpr uint32_t kSlots = 0x80311100, kBurst = 0x80012340, kStart = 0x80012380, kPartnerHit = 0x800123C0;
constexpr uint32_t kContext = 0x80312000, kList = 0x80320000, kSoundArgs = 0x80313000, kCode = 0x80304000;

// Each sub-state owns 0x100 bytes that hold two motion descriptors of 44 bytes, one for each
// facing, so facing 1 of sub-state 3 starts at subs(3) + 44.
uint32_t subs(uint32_t sub) { return kMotions + 0x100 * sub; }

// Drives the chaser's routines directly on hand-made records, with the engine calls around them
// replaced by fakes. The constructor loads the overlay and fills its tables, init() runs the real
// set-up for a kind, and frame() runs one call of whatever state the object is then in. The
// parameter is the load address, so table offsets are added to `base` and not to the link address.
class ChaserTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ChaserTest() {
        base = GetParam();
        // The overlay has to be loaded before the table writes below, because those writes patch
        // its image in memory and a later load would put the file's bytes back over them.
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The order here is the sub-state number used throughout the tests: 0 is the hit reaction,
        // 1 the fading mover, 2 the stopping mover, 3 stopping, 4 waiting and 5 starting again.
        const uint32_t routines[6] = {
            game::address_of<chaser_state_hit_reaction>(),   game::address_of<chaser_state_fading_mover>(),
            game::address_of<chaser_state_stopping_mover>(), game::address_of<chaser_state_stopping>(),
            game::address_of<chaser_state_waiting>(),        game::address_of<chaser_state_starting>()};
        for (uint32_t s = 0; s < 6; s++) {
            // The tests enter states with mode 1, so the row written is the one that mode selects.
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, routines[s]);
            // Facing 0 is drawn as is, facing 1 mirrored (pose index 1); limits 4 and 2, steps 0.5.
            mem().write<uint32_t>(base + Data::kMotionPairs + 4 * s, subs(s));
            for (uint32_t k = 0; k < 2; k++) {
                const uint32_t d = subs(s) + game::MotionDescriptor::kSize * k;
                // Clearing all 44 bytes first leaves word 0, the step entry number, at 0. A test
                // that wants another entry writes that word itself.
                for (uint32_t i = 0; i < 44; i += 4) mem().write<uint32_t>(d + i, 0);
                mem().write<uint32_t>(d + 4, k);
                mem().write<float>(d + 8, 4.0f);
                mem().write<float>(d + 12, 2.0f);
                // The sign follows the facing: 0 goes left with a negative x step, 1 goes right
                // with a positive one.
                mem().write<float>(d + 20, k == 0 ? -0.5f : 0.5f);
                mem().write<float>(d + 24, 0.5f);
            }
            // An entry is five words long and the sub-states' lists are 0x40 apart, so entry 1 at
            // offset 20 still lies inside its own list. Entry 0 is zeroed here, which leaves it
            // without a start routine or a pose list.
            mem().write<uint32_t>(base + Data::kStepEntries + 4 * s, kEntries + 0x40 * s);
            for (uint32_t i = 0; i < 20; i += 4) mem().write<uint32_t>(kEntries + 0x40 * s + i, 0);
        }
        mem().write<uint32_t>(base + Data::kMirrorTable, 0);
        // A nonzero word marks the facing as mirrored. Facing 1 must be mirrored for a mover to
        // keep going right; tests that want it to stop there set this word to 0.
        mem().write<uint32_t>(base + Data::kMirrorTable + 4, 1);
        mem().write<uint32_t>(base + Data::kMoveRoutines, game::address_of<chaser_move_left>());
        mem().write<uint32_t>(base + Data::kMoveRoutines + 4, game::address_of<chaser_move_right>());
        mem().write<float>(base + Data::kClimbLow, -1.0f);
        mem().write<float>(base + Data::kClimbGain, 0.1f);
        mem().write<float>(base + Data::kClimbHigh, 1.0f);
        // These are the movers' own x steps. They differ from the 0.5 in the descriptors so that a
        // test can tell which of the two was last written to velocity_step.
        mem().write<float>(base + Data::kStepLeft, -0.25f);
        mem().write<float>(base + Data::kStepRight, 0.25f);
        mem().write<float>(base + Data::kWobbleStart, 0.5f);
        mem().write<float>(base + Data::kWobbleStiffness, 0.25f);
        mem().write<float>(base + Data::kWobbleDamping, 0.5f);
        make<GameObject>(kObj)
            .set(GameObject::magic, 0x12345678u)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes);
        // The graphics record starts cleared, so a colour, flag or draw routine found there later
        // was put there by the code under test.
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        make<game::ProbeHeader>(kHeader);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        make<GameObject>(kOther);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots).set(game::ObjList::capacity, 50);
        // The chaser looks the burst routine up in this slot when it needs it, so a test can take
        // the routine away by writing 0 here.
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kBurstSlot, kBurst);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        put(kStage, game::StageDesc::flags, 0x10000000u);
        player = &replace<player_find>("player").returns(kPlayer);
        meshes_on = &replace<screen_overlay_query>("meshes on").returns(1);
        new_mesh = &replace<grid_mesh_alloc>("new mesh").returns(kMesh);
        mesh_setup = &replace<grid_mesh_setup>("mesh set-up");
        draw_type = &replace<object_draw_type_change>("draw type");
        flip = &replace<grid_mesh_update>("mesh flip");
        free_mesh = &replace<grid_mesh_free_if_set>("mesh free");
        draw_mesh = &replace<grid_mesh_draw_object>("mesh draw");
        ask_pose = &replace<shape_morph_create>("ask pose");
        riders = &replace<carrier_riders_place_on_surface>("place riders");
        // The returned record is real memory, so the contact test can read back the parameter the
        // chaser stored in it before the sound was requested.
        pan = &replace<sound_args_pan>("pan").returns(kSoundArgs);
        sound = &replace<sound_request_effect>("sound");
        shared = &replace<shared_state_request_contact>("shared state");
        remove = &replace<object_tree_release>("remove");
        burst = &fake(kBurst, "burst");
        partner_hit = &fake(kPartnerHit, "partner hit");
    }
    void place(uint32_t o, float x, float y) {
        GameObject::world_pos.set(rdram(), o, 0, x);
        GameObject::world_pos.set(rdram(), o, 1, y);
    }
    // A chaser of `kind` made at (100, 50), the player at (px, 50).
    void init(uint16_t kind, float px = 0.0f) {
        put(kObj, GameObject::kind_code, kind);
        put(kObj, GameObject::work, 0u);
        // Local and world position are set alike, so the expected home of 100 holds whichever of
        // the two the set-up reads.
        GameObject::local_pos.set(rdram(), kObj, 0, 100.0f);
        GameObject::local_pos.set(rdram(), kObj, 1, 50.0f);
        place(kObj, 100.0f, 50.0f);
        place(kPlayer, px, 50.0f);
        // The same object is set up again and again in the case loops. Without this, the y
        // velocity of 1.5 from kind 0x4056 would still be there when 0x4057 is expected to start
        // at 0.
        for (uint32_t i = 0; i < 3; i++) GameObject::velocity.set(rdram(), kObj, i, 0.0f);
        mem().write<uint16_t>(kCode, kind);
        // The overlay's first routine takes a pointer to a kind code and returns the address of
        // the init for that kind. The init is then called on the object and leaves its work record
        // in GameObject::work.
        const uint32_t init = static_cast<uint32_t>(caller.call_addr(base, kCode));
        caller.call_addr(init, kObj);
        work = get(kObj, GameObject::work);
    }
    // The routine is read from the object on each call, so a state change made in one frame takes
    // effect in the next.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    void enter(uint32_t sub, uint32_t facing) { caller.call(chaser_set_state, kObj, 1u, sub, facing); }
    // Reads through `work`, which is 0 until init() has run, so a test has to call init() first.
    uint16_t flags() { return get(work, ChaserWork::flags); }
    float vel(uint32_t i) { return GameObject::velocity.get(rdram(), kObj, i); }
    uint8_t colour(uint32_t i) { return mem().read<uint8_t>(ObjGfx::prim_colour[i].at(kGfx)); }

    uint32_t base = 0, work = 0;
    FakeFunction *player, *meshes_on, *new_mesh, *mesh_setup, *draw_type, *flip, *free_mesh, *draw_mesh, *ask_pose;
    FakeFunction *riders, *pan, *sound, *shared, *remove, *burst, *partner_hit;
};

// The band edges are offsets from the home, not positions: 0 and 480 around a home of 100 give 100
// to 580. The last case is a kind the init has no settings for: it gets no home, band or flags but
// still starts in the stopping mover.
TEST_P(ChaserTest, EachKindIsSetUpWithItsBandAndState) {
    struct Case {
        uint16_t kind;
        uint16_t flags;
        float home_x, left, right, y_velocity;
        uint8_t sub;
        uint32_t release;
    };
    const Case cases[] = {
        {0x4054, 0x12, 100.0f, 0.0f, 480.0f, 0.0f, 2, game::address_of<chaser_work_release>()},
        {0x4056, 0x02, 100.0f, -128.0f, 128.0f, 1.5f, 2, game::address_of<chaser_work_release>()},
        {0x4057, 0x12, 100.0f, 0.0f, 480.0f, 0.0f, 1, game::address_of<chaser_fader_work_release>()},
        {0x4321, 0x00, 0.0f, 0.0f, 0.0f, 0.0f, 2, game::address_of<chaser_work_release>()},
    };
    for (const Case& c : cases) {
        // These three fields are first given values the init must change, so the checks below
        // can't pass on what was left from the case before.
        put(game::ObjectRun::change_flag, 0);
        put(kObj, GameObject::kind_word, 9);
        put(kObj, GameObject::hidden, 1);
        // The player is to the right of the chaser. The kinds that start in sub-state 2 turn to
        // facing 1 for that, while the fader starts with facing 0 wherever the player is and turns
        // later.
        init(c.kind, 300.0f);
        ASSERT_NE(work, 0u);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kMirrorTable);
        EXPECT_EQ(get(kObj, GameObject::fullness), 255);
        EXPECT_EQ(get(kObj, GameObject::hidden), 0);
        EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<chaser_contact>());
        EXPECT_EQ(get(kObj, GameObject::work_release), c.release);
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub) << c.kind;
        EXPECT_EQ(get(kObj, GameObject::motion_index), c.sub == 2 ? 1 : 0) << "the stoppers face the player";
        EXPECT_EQ(get(work, ChaserWork::hits_left), 3);
        EXPECT_EQ(flags(), c.flags) << c.kind;
        EXPECT_FLOAT_EQ(get(work, ChaserWork::home_x), c.home_x);
        EXPECT_FLOAT_EQ(get(work, ChaserWork::band_left), c.left);
        EXPECT_FLOAT_EQ(get(work, ChaserWork::band_right), c.right);
        EXPECT_FLOAT_EQ(vel(1), c.y_velocity);
        EXPECT_EQ(get(work, ChaserWork::mesh), kMesh);
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<chaser_draw>());
        const auto& setup = mesh_setup->last_call();
        EXPECT_EQ(setup.arg(0), kMesh);
        EXPECT_EQ(setup.arg(1), 2u);
        EXPECT_EQ(setup.arg(2), 2u);
        EXPECT_EQ(setup.arg(3), 48u);
        EXPECT_EQ(setup.arg(4), 41u);
        EXPECT_EQ(setup.arg(5), 1u);
        EXPECT_EQ(draw_type->last_call().arg(1), 2u);
    }
}

TEST_P(ChaserTest, WithoutMeshesItWorksUndrawn) {
    // Three ways to end up without a mesh: the overlay query answers 0, the stage flags are 0, or
    // the allocation returns 0. The draw routine must then stay unset, as it would have no mesh to
    // draw.
    for (int c = 0; c < 3; c++) {
        put(kGfx, ObjGfx::draw_b, 0u);
        meshes_on->returns(c == 0 ? 0 : 1);
        put(kStage, game::StageDesc::flags, c == 1 ? 0u : 0x08000000u);
        new_mesh->returns(c == 2 ? 0 : kMesh);
        init(0x4054);
        EXPECT_EQ(get(work, ChaserWork::mesh), 0u) << c;
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), 0u) << c;
        // A state routine and the work release both run with a mesh of 0, and the release must
        // skip the free call.
        frame();
        caller.call_addr(get(kObj, GameObject::work_release), work);
        EXPECT_EQ(free_mesh->call_count(), 0u);
    }
}

TEST_P(ChaserTest, TheBandBitsSayWhichSideItHasLeft) {
    init(0x4056);
    struct Case {
        float x;
        uint32_t bits;
    };
    // With home 100 and offsets of 128 either way the band runs from -28 to 228, and both edges
    // count as inside. 228.5 gives bit 2 for the right side and -28.5 gives bit 1 for the left.
    for (const Case c : {Case{100.0f, 0}, Case{228.0f, 0}, Case{228.5f, 2}, Case{-28.0f, 0}, Case{-28.5f, 1}}) {
        place(kObj, c.x, 50.0f);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(chaser_band_side, kObj)), c.bits) << c.x;
    }
    put(work, ChaserWork::flags, uint16_t{0});
    place(kObj, 1000.0f, 50.0f);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(chaser_band_side, kObj)), 0u) << "no band";
}

// The step is the distance to the target height times the gain, then clamped. With the player at
// 75 the target is 45, and (45 - 50) * 0.1 gives -0.5; with the player at 200 it is 170, and 120 *
// 0.1 = 12 is cut to 1.
TEST_P(ChaserTest, ItSteersItsHeightToThePlayerOrItsHome) {
    struct Case {
        uint16_t kind;
        float own_y, player_y, step;
    };
    // 0x4054 follows player y - 30; 0x4056 its home y 50. Gain 0.1, clamps -1 and 1.
    const Case cases[] = {{0x4054, 50.0f, 75.0f, -0.5f},
                          {0x4054, 50.0f, 200.0f, 1.0f},
                          {0x4054, 50.0f, 0.0f, -1.0f},
                          {0x4056, 45.0f, 500.0f, 0.5f},
                          {0x4056, 70.0f, 500.0f, -1.0f}};
    for (const Case& c : cases) {
        init(c.kind);
        place(kObj, 100.0f, c.own_y);
        place(kPlayer, 0.0f, c.player_y);
        caller.call(chaser_steer_height, kObj);
        EXPECT_FLOAT_EQ(GameObject::velocity_step.get(rdram(), kObj, 1), c.step) << c.kind << " " << c.own_y;
    }
    // Without a player the step is left as it was. The last case set up kind 0x4056, so this holds
    // even for a kind that steers to its home.
    player->returns(0);
    GameObject::velocity_step.set(rdram(), kObj, 1, 7.0f);
    caller.call(chaser_steer_height, kObj);
    EXPECT_FLOAT_EQ(GameObject::velocity_step.get(rdram(), kObj, 1), 7.0f);
}

// The limit is tested before the step is added, so a component may end beyond it by less than one
// step: 0.75 is under 1, and 0.5 is still added to make 1.25. At exactly 1 nothing is added. The
// limit is a magnitude and holds for negative steps too.
TEST_P(ChaserTest, AComponentAcceleratesUntilItPassesItsLimit) {
    struct Case {
        float v, step, limit, out;
    };
    const Case cases[] = {{0.0f, 0.5f, 1.0f, 0.5f},   {0.75f, 0.5f, 1.0f, 1.25f},  {1.0f, 0.5f, 1.0f, 1.0f},
                          {0.0f, -0.5f, 1.0f, -0.5f}, {-1.0f, -0.5f, 1.0f, -1.0f}, {2.0f, 0.0f, 1.0f, 2.0f}};
    for (const Case& c : cases) {
        for (uint32_t i = 0; i < 2; i++) {
            GameObject::velocity.set(rdram(), kObj, i, c.v);
            GameObject::velocity_step.set(rdram(), kObj, i, c.step);
            GameObject::target_velocity.set(rdram(), kObj, i, c.limit);
            // The routine gets the address of the velocity and a component number, and finds the
            // step and limit from there, so the spacing of these three fields in GameObject
            // matters.
            caller.call(chaser_velocity_step_toward, GameObject::velocity.at(kObj), i);
            EXPECT_FLOAT_EQ(vel(i), c.out) << c.v << " " << c.step << " " << i;
        }
    }
}

TEST_P(ChaserTest, TheMoverTurnsToThePlayerAndStopsOnceBeyondItsBand) {
    init(0x4054, 0.0f);  // player on the left: facing 0
    EXPECT_EQ(get(kObj, GameObject::motion_index), 0);
    frame();
    EXPECT_FLOAT_EQ(GameObject::velocity_step.get(rdram(), kObj, 0), -0.25f);
    EXPECT_FLOAT_EQ(vel(0), -0.25f);
    // The target is 50 - 30 = 20, and (20 - 50) * 0.1 = -3 is clamped to -1, which is added to a y
    // velocity of 0.
    EXPECT_FLOAT_EQ(vel(1), -1.0f) << "steered toward player y - 30, clamped";
    EXPECT_EQ(flip->last_call().arg(0), kMesh);
    place(kPlayer, 400.0f, 50.0f);
    // In the frame that turns it, the state is entered again with the new facing, and this loads
    // the descriptor's step of 0.5. The mover's own 0.25 comes one frame later.
    frame();
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1) << "turned in place";
    EXPECT_EQ(get(kObj, GameObject::sub_state), 2);
    EXPECT_FLOAT_EQ(GameObject::velocity_step.get(rdram(), kObj, 0), 0.5f) << "the new facing's motion";
    frame();
    EXPECT_FLOAT_EQ(GameObject::velocity_step.get(rdram(), kObj, 0), 0.25f);
    // Beyond the right edge (home 100 + 480), the stop: pose 1 asked for.
    place(kObj, 600.0f, 50.0f);
    // At 700 the player is still on the right, so the chaser doesn't turn back. His height of 80
    // puts the target at 50, the chaser's own height, so the steering step is 0 and the y velocity
    // of 0.75 is kept unchanged.
    place(kPlayer, 700.0f, 80.0f);
    GameObject::velocity.set(rdram(), kObj, 1, 0.75f);
    frame();
    // 0x8 says that it stopped for leaving its band. With 0x1 set, contacts no longer cost a hit,
    // as the contact test shows.
    EXPECT_EQ(flags() & 0x9, 0x9);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 3);
    EXPECT_EQ(ask_pose->last_call().arg(1), 1u);
    EXPECT_FLOAT_EQ(get(work, ChaserWork::kept_y_velocity), 0.75f);
    EXPECT_FLOAT_EQ(vel(0), 0.0f);
    EXPECT_FLOAT_EQ(vel(1), 0.0f);
}

TEST_P(ChaserTest, FacingRightUnmirroredItStops) {
    init(0x4054, 300.0f);
    // The table is read while the mover runs, so changing it after the set-up is enough. The
    // chaser stands at 100, on the band's left edge and thus inside, so the facing alone causes
    // the stop and 0x8 stays clear.
    mem().write<uint32_t>(base + Data::kMirrorTable + 4, 0);
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 3);
    EXPECT_EQ(flags() & 0x8, 0) << "inside the band";
}

TEST_P(ChaserTest, StoppingWaitsForItsPoseThenCarriesRiders) {
    init(0x4054, 300.0f);
    enter(3, 1);
    put(kObj, GameObject::frame_id, uint16_t{0});
    frame();
    EXPECT_EQ(sound->last_call().arg(0), 39u);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 3);
    // Stopping ends when the shown frame is 1, the pose it asked for on the way in; until then the
    // state is kept.
    put(kObj, GameObject::frame_id, uint16_t{1});
    GameObject::velocity.set(rdram(), kObj, 0, 3.0f);
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 4);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 1);
    // The riders are placed at twice the y scale, 2 * 12.5 = 25. The float travels as raw bits in
    // an integer register, hence the conversion below.
    GameObject::base_scale.set(rdram(), kObj, 1, 12.5f);
    frame();
    EXPECT_FLOAT_EQ(zadove_bits_to_float(riders->last_call().arg(1)), 25.0f);
}

TEST_P(ChaserTest, TheWaitEndsWhenThePlayerIsWellPastOnTheSideItFollows) {
    // To start again the chaser must be inside its band and the player more than 32 away on the
    // side it faces. A distance of 32.5 starts it and exactly 32 does not; at 99 or 650 it is
    // outside 100 to 580 and stays, however far the player is.
    struct Case {
        uint32_t facing;  // 1 is mirrored here
        float player_x, own_x;
        bool starts;
    };
    // Home 100, band 0 .. 480: left edge at 100, right at 580.
    const Case cases[] = {
        {0, 150.0f - 32.5f, 150.0f, true}, {0, 150.0f - 32.0f, 150.0f, false},       {0, 50.0f, 99.0f, false},
        {1, 150.0f + 32.5f, 150.0f, true}, {1, 150.0f + 32.5f + 500, 650.0f, false}, {1, 100.0f, 150.0f, false},
        {0, 300.0f, 150.0f, false}};
    for (const Case& c : cases) {
        init(0x4054);
        enter(4, c.facing);
        place(kObj, c.own_x, 50.0f);
        place(kPlayer, c.player_x, 50.0f);
        put(kObj, GameObject::frame_id, uint16_t{0});
        frame();
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.starts ? 5 : 4) << c.facing << " " << c.player_x;
        if (c.starts) {
            EXPECT_EQ(ask_pose->last_call().arg(1), 0u);
            // The starting state ends as soon as the shown frame is 0. Setting it to 1 here keeps
            // that state from ending at once, before the pose has changed back.
            EXPECT_EQ(get(kObj, GameObject::frame_id), 1);
        }
    }
}

TEST_P(ChaserTest, StartingAgainWaitsForPoseZeroAndMovesOnWithItsYVelocity) {
    init(0x4054, 300.0f);
    enter(5, 1);
    // The stop zeroes both velocities and saves the y one in this field; starting again puts it
    // back, so the chaser goes on rising or falling as before.
    put(work, ChaserWork::kept_y_velocity, -0.75f);
    put(kObj, GameObject::frame_id, uint16_t{3});
    frame();
    EXPECT_EQ(sound->last_call().arg(0), 174u);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 5);
    put(kObj, GameObject::frame_id, uint16_t{0});
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 2);
    EXPECT_FLOAT_EQ(vel(1), -0.75f);
}

// A stopped fader loses 2 a frame while its alpha is above a floor, 64 inside the band and 2
// beyond it. The floor is tested before the subtraction, so 65 becomes 63 but 64 stays. A moving
// one gains 5 a frame up to 255.
TEST_P(ChaserTest, TheFaderFadesWhileStoppedAndShowsAgainWhileMoving) {
    struct Case {
        bool stopped, beyond;
        uint8_t alpha, out;
    };
    // Facing 1 unmirrored stops; beyond the band also sets 0x8.
    const Case cases[] = {{true, false, 100, 98},   {true, false, 65, 63},   {true, false, 64, 64},
                          {true, true, 3, 1},       {true, true, 2, 2},      {false, false, 100, 105},
                          {false, false, 249, 254}, {false, false, 250, 255}};
    for (const Case& c : cases) {
        init(0x4057, 300.0f);
        // The facing is set to match the player's side for each case, so the mover doesn't spend
        // the tested frame on turning.
        caller.call(chaser_set_state, kObj, 1u, 1u, c.stopped ? 1u : 0u);
        mem().write<uint32_t>(base + Data::kMirrorTable + 4, 0);
        place(kObj, c.beyond ? 700.0f : 200.0f, 50.0f);
        place(kPlayer, c.stopped ? 800.0f : 100.0f, 50.0f);
        mem().write<uint8_t>(ObjGfx::prim_colour[3].at(kGfx), c.alpha);
        frame();
        EXPECT_EQ(colour(3), c.out) << c.stopped << c.beyond << " " << int(c.alpha);
        // Unlike the stopping mover, the fader does not go to sub-state 3 when it stops; it stops
        // and fades inside the same state.
        EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
        EXPECT_EQ((flags() & 0x4) != 0, c.stopped) << "moving clears the fade once full";
        // Facing 1 is made mirrored again for the next case, which sets up a new chaser from the
        // same table.
        mem().write<uint32_t>(base + Data::kMirrorTable + 4, 1);
    }
}

// The player's kind gets the shared state in either mover, even with 0x1 set, but not in a stop or
// while 0x4 is set. Kind 0x4002 costs a hit in mode 104 unless it moves the way the chaser faces;
// a speed of 0 counts as a hit. Kind 0x4100 needs no mode or speed, but like 0x4002 it does
// nothing once 0x1 is set.
TEST_P(ChaserTest, ContactsHandOverTheStateOrCostAHit) {
    struct Case {
        uint16_t kind;
        uint8_t other_mode;
        float other_vx;
        uint8_t sub;
        uint16_t extra_flags;
        bool shared, hit;
    };
    // Chaser facing 1 (right).
    const Case cases[] = {
        {0x4001, 0, 0.0f, 2, 0, true, false},    {0x4001, 0, 0.0f, 1, 0, true, false},
        {0x4001, 0, 0.0f, 3, 0, false, false},   {0x4001, 0, 0.0f, 2, 0x4, false, false},
        {0x4001, 0, 0.0f, 2, 0x1, true, false},  {0x4002, 104, -1.0f, 2, 0, false, true},
        {0x4002, 104, 1.0f, 2, 0, false, false}, {0x4002, 104, 0.0f, 2, 0, false, true},
        {0x4002, 5, -1.0f, 2, 0, false, false},  {0x4002, 104, -1.0f, 2, 0x1, false, false},
        {0x4100, 0, 0.0f, 2, 0, false, true},    {0x4100, 0, 0.0f, 4, 0, false, false},
        {0x4100, 0, 0.0f, 2, 0x1, false, false},
    };
    for (const Case& c : cases) {
        init(0x4054, 300.0f);
        enter(c.sub, 1);
        put(work, ChaserWork::flags, static_cast<uint16_t>(0x12 | c.extra_flags));
        // A value other than 0 shows that the hit clears kind_word. The reaction needs that, since
        // it starts its spring afresh when it finds 0 there.
        put(kObj, GameObject::kind_word, 77);
        const uint32_t other = c.kind == 0x4001 ? kPlayer : kOther;
        put(other, GameObject::kind_code, c.kind);
        put(other, GameObject::mode, c.other_mode);
        put(other, GameObject::sub_state, 0);
        put(other, GameObject::message_routine, kPartnerHit);
        GameObject::velocity.set(rdram(), other, 0, c.other_vx);
        // The fakes count calls across all the cases, so each case compares with the count taken
        // just before.
        const auto shares = shared->call_count(), partner = partner_hit->call_count();
        caller.call(chaser_contact, kObj, other, 0x80305000u);
        EXPECT_EQ(shared->call_count() - shares, c.shared ? 1u : 0u) << c.kind << " " << int(c.sub);
        if (c.shared) {
            EXPECT_EQ(shared->last_call().arg(0), kPlayer);
            EXPECT_EQ(shared->last_call().arg(1), kObj);
            EXPECT_EQ(shared->last_call().arg(2), 0x80305000u);
        }
        EXPECT_EQ(get(work, ChaserWork::hits_left), c.hit ? 2 : 3) << c.kind << " " << int(c.sub);
        if (c.hit) {
            EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
            EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
            EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
        }
        // Kind 0x4002 is thrown as well: it goes to sub-state 1 and its message routine is called.
        // Kind 0x4100 costs the chaser a hit without being sent anything.
        const bool partner_thrown = c.hit && c.kind == 0x4002;
        EXPECT_EQ(partner_hit->call_count() - partner, partner_thrown ? 1u : 0u);
        if (partner_thrown) {
            EXPECT_EQ(get(kOther, GameObject::sub_state), 1);
            EXPECT_EQ(partner_hit->last_call().arg(1), 1u);
            EXPECT_EQ(sound->last_call().arg(0), 30u);
            EXPECT_EQ(sound->last_call().arg(1), kSoundArgs);
            EXPECT_EQ(get(kSoundArgs, game::SoundArgs::param), 1);
        }
    }
}

// The reaction lasts 120 frames and the next one ends it, restoring scale and colour and going to
// the mover of the kind: 1 for 0x4057, 2 for 0x4054 and 0x4056. Kind 0x4321 has no mover to return
// to and stays in sub-state 0.
TEST_P(ChaserTest, TheHitReactionWobblesFlashesAndReturnsToTheKindsMover) {
    struct Case {
        uint16_t kind;
        int sub_after;  // -1: stays in the reaction
    };
    for (const Case c : {Case{0x4054, 2}, Case{0x4056, 2}, Case{0x4057, 1}, Case{0x4321, -1}}) {
        init(c.kind, 300.0f);
        GameObject::local_scale.set(rdram(), kObj, 0, 2.0f);
        GameObject::local_scale.set(rdram(), kObj, 1, 4.0f);
        // Hits must be left, or the first frame would burst the chaser instead of wobbling it.
        put(work, ChaserWork::hits_left, 2);
        enter(0, 1);
        put(kObj, GameObject::kind_word, 0);
        // Spring: d 0, v 0.5; d' = d + v, v' = (v - 0.25 d') * 0.5.
        float d = 0.0f, v = 0.5f;
        // Two colour components drop by 60 a frame from 255 to 15 and climb back, a cycle of eight
        // frames; the mask with 7 picks the shade.
        const uint8_t shades[8] = {255, 195, 135, 75, 15, 75, 135, 195};
        for (int n = 0; n < 121; n++) {
            frame();
            if (n < 120) {
                // The scale is worked out from the starting scale each time and does not build up.
                // Frame 0 shows 2 * (1 + 0) = 2, and frame 1 shows 2 * (1 + 0.5) = 3.
                EXPECT_FLOAT_EQ(GameObject::local_scale.get(rdram(), kObj, 0), 2.0f * (1.0f + d)) << n;
                EXPECT_FLOAT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 4.0f * (1.0f + d)) << n;
                EXPECT_EQ(colour(1), shades[n & 7]) << n;
                EXPECT_EQ(colour(2), shades[n & 7]) << n;
                EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
            }
            // The model moves on after the checks because the chaser shows the displacement from
            // before its step. The first step gives d = 0.5 and v = (0.5 - 0.125) * 0.5 = 0.1875,
            // and the second gives d = 0.6875.
            d = d + v;
            v = (v - 0.25f * d) * 0.5f;
            if (n < 3) {
                EXPECT_FLOAT_EQ(mem().read<float>(base + Data::kSpringDisplacement), d);
            }
        }
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub_after < 0 ? 0 : c.sub_after) << c.kind;
        if (c.sub_after >= 0) {
            EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
        }
        EXPECT_EQ(colour(1), 255);
        EXPECT_FLOAT_EQ(GameObject::local_scale.get(rdram(), kObj, 0), 2.0f);
        EXPECT_EQ(burst->call_count(), 0u);
    }
}

// The contact only counts hits_left down to 0. The burst comes from the reaction's next frame,
// which finds no hits left, so one frame must run between the two checks.
TEST_P(ChaserTest, TheThirdHitBurstsOnTheNextFrame) {
    init(0x4054, 300.0f);
    GameObject::local_scale.set(rdram(), kObj, 0, 1.5f);
    place(kObj, 120.0f, 60.0f);
    put(work, ChaserWork::hits_left, 1);
    put(kOther, GameObject::kind_code, uint16_t{0x4100});
    caller.call(chaser_contact, kObj, kOther, 0u);
    EXPECT_EQ(get(work, ChaserWork::hits_left), 0);
    EXPECT_EQ(burst->call_count(), 0u);
    frame();
    ASSERT_EQ(burst->call_count(), 1u);
    const auto& call = burst->last_call();
    EXPECT_EQ(call.arg(0), GameObject::world_pos.at(kObj));
    // The burst size is twice the x scale on all three axes: 2 * 1.5 = 3. It is passed by address,
    // so the three floats are read from memory.
    for (uint32_t i = 0; i < 3; i++) EXPECT_FLOAT_EQ(mem().read<float>(call.arg(1) + 4 * i), 3.0f);
    EXPECT_EQ(call.arg(2), 0x400Eu);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(remove->last_call().arg(0), kObj);
    // With no burst routine registered, the chaser still goes.
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kBurstSlot, 0);
    // The removal is a fake and leaves the object in place, so the reaction can run a second time
    // and ask for the removal again.
    frame();
    EXPECT_EQ(burst->call_count(), 1u);
    EXPECT_EQ(remove->call_count(), 2u);
}

TEST_P(ChaserTest, TwoChasersShareOneSpring) {
    init(0x4054, 300.0f);
    enter(0, 1);
    put(kObj, GameObject::kind_word, 0);
    frame();
    const float after_one = mem().read<float>(base + Data::kSpringDisplacement);
    frame();
    EXPECT_NE(mem().read<float>(base + Data::kSpringDisplacement), after_one);
    put(kObj, GameObject::kind_word, 0);  // a second one starting its reaction resets the pair
    frame();
    EXPECT_FLOAT_EQ(mem().read<float>(base + Data::kSpringDisplacement), 0.5f);
}

TEST_P(ChaserTest, EnteringAStateStartsItsStepEntryFromThePose) {
    init(0x4054, 300.0f);
    const uint32_t entry = kEntries + 0x40 * 3 + 20;  // entry 1 of sub-state 3
    // Word 0 of a descriptor picks the step entry, and 44 bytes on is the descriptor for facing 1.
    mem().write<uint32_t>(subs(3) + 44, 1);           // facing 1 descriptor: entry 1
    mem().write<uint32_t>(entry + 8, kStart);
    mem().write<uint32_t>(entry + 12, kPoses);
    for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(60 + i));
    fake(kStart, "entry start");
    // The frame shown on entry chooses the step to begin with: frame 2 starts at step 2, and the
    // third pose in the list, 62, becomes the new frame.
    put(kObj, GameObject::frame_id, uint16_t{2});
    enter(3, 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<chaser_state_stopping>());
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 1);
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    EXPECT_FLOAT_EQ(GameObject::target_velocity.get(rdram(), kObj, 0), 4.0f);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), game::ObjStepBlock::chain), entry);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), game::ObjStepBlock::step), 2);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 62);
}

TEST_P(ChaserTest, DrawingAndReleaseUseTheMesh) {
    init(0x4054, 300.0f);
    put(kContext, game::GfxBuffer::cursor, kList);
    // The fake stands in for a draw that emits 24 bytes: its second argument points to the list
    // cursor, which it moves on. The context must end up with the moved cursor, or whatever is
    // drawn next would overwrite those commands.
    draw_mesh->does([](uint8_t* rdram, zadove_context* ctx) {
        const auto holder = static_cast<uint32_t>(ctx->r5);
        wr<uint32_t>(rdram, holder, rd<uint32_t>(rdram, holder) + 24);
    });
    caller.call(chaser_draw, kContext, kObj);
    EXPECT_EQ(draw_mesh->last_call().arg(0), kMesh);
    EXPECT_EQ(draw_mesh->last_call().arg(2), kObj);
    EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), kList + 24);
    caller.call_addr(get(kObj, GameObject::work_release), work);
    EXPECT_EQ(free_mesh->last_call().arg(0), kMesh);
}

// Each test runs at the link address and at one far from it, so an overlay pointer that was not
// adjusted on loading would show up in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ChaserTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
