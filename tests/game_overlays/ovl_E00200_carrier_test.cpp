// Both carriers' set-up and motion routines at the overlay's link address
// and elsewhere: its init with each set-up step failing, the mesh
// where meshes are drawn, the state table and motion descriptors, its
// velocity and tilt steps, and what its contacts do to the player and to a
// bouncer.
#include <string>
#include <tuple>
#include <vector>

#include "game/records/cargo_carriers.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/sound_args.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CarrierData;
using game::CarrierWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using D = game::CargoCarrierOverlay;
using K = game::CarrierData;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xE00200;
constexpr uint32_t kLink = 0x806EBF50;
// kStage is reached through the game's global record, the others through kObj or as arguments of
// the calls.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kCargo = 0x80300800, kOther = 0x80300C00, kStage = 0x80301000, kMotions = 0x80302000;
// kPairs is the start of the space that pair() hands out. The words from kPhaseRoutines on are
// compared and not called.
constexpr uint32_t kPairs = 0x80303000, kMesh = 0x80304000, kPhaseRoutines = 0x807E0000;
// 600 is 0x258 and fits in the low ten bits of an id, the part that holds the instance number.
constexpr uint32_t kInstance = 600;

using Address = uint32_t (*)();

// The two carriers' routines, their data and their cargo kind.
struct CarrierKind {
    const char* name;
    const game::CarrierKindData* data;
    uint16_t cargo;
    Address init, release_work, contact, set_state, velocity_step, tilt_step, has_cargo;
};
// The tests pick a row by number, 0 or 1. The two cargo kinds differ just in their low three bits,
// which the child search test uses to turn one into the other.
const CarrierKind kKinds[] = {
    {"hovering", &K::kHovering, 0x45E3, &game::address_of<hovering_carrier_init>,
     &game::address_of<hovering_carrier_release_work>, &game::address_of<hovering_carrier_contact>,
     &game::address_of<hovering_carrier_set_state>, &game::address_of<hovering_carrier_velocity_step>,
     &game::address_of<hovering_carrier_tilt_step>, &game::address_of<hovering_carrier_has_cargo>},
    {"patrolling", &K::kPatrolling, 0x45E4, &game::address_of<patrolling_carrier_init>,
     &game::address_of<patrolling_carrier_release_work>, &game::address_of<patrolling_carrier_contact>,
     &game::address_of<patrolling_carrier_set_state>, &game::address_of<patrolling_carrier_velocity_step>,
     &game::address_of<patrolling_carrier_tilt_step>, &game::address_of<patrolling_carrier_has_cargo>},
};

// The work record is not laid out by hand here: init() allocates it through the real allocator,
// and work() reads its address back from the object. A test that touches the work record therefore
// calls init() first. The drawing, sound, object creation and player helpers are fakes.
class BobbingCarrierTest : public zadove::test::GameTest,
                           public ::testing::WithParamInterface<std::tuple<uint32_t, int>> {
protected:
    // Loads the overlay first and then overwrites its tables in place, so that the expected values
    // come from this function and not from the overlay's own data.
    void SetUp() override {
        base = std::get<0>(GetParam());
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const game::CarrierKindData& k = *kind.data;
        // Row 1 of the state table: a routine word per phase; each phase's
        // motion table: descriptors whose y limit is 10 × phase + step.
        for (uint32_t p = 0; p < K::kPhases; p++) {
            wr<uint32_t>(rdram(), base + k.state_table + 4 * (K::kPhases + p), kPhaseRoutines + 0x10 * p);
            // Each phase has a table of its own, 0x100 apart, so a descriptor taken from the wrong
            // phase gives a wrong limit: phase 4, step 1 holds 41 and no other pair does.
            wr<uint32_t>(rdram(), base + k.motion_tables + 4 * p, kMotions + 0x100 * p);
            for (uint32_t s = 0; s < 2; s++)
                wr<float>(rdram(), kMotions + 0x100 * p + K::kMotionSize * s + 8 + 4, static_cast<float>(10 * p + s));
        }
        // Powers of two, so that the products in the tilt test are exact.
        wr<float>(rdram(), base + k.tilt_spring, 0.125f);
        wr<float>(rdram(), base + k.tilt_damping, 0.5f);
        const float bounce[4] = {1.0f, -1.0f, 2.0f, -2.0f};
        // One threshold per side, in the order +x, -x, +y, -y. The sizes differ between the axes
        // so that a mixed-up side is noticed.
        for (uint32_t i = 0; i < 4; i++) wr<float>(rdram(), base + k.bounce + 4 * i, bounce[i]);
        // hidden and kind_word start out non-zero because init has to clear them.
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::screen_x, 250)
            .set(GameObject::screen_y, 50)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 9);
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), kGfx + i, 0u);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        make<game::ProbeHeader>(kHeader);
        // The low half is all ones, so the bits that init keeps and those it replaces can be told
        // apart.
        make<GameObject>(kCargo).set(GameObject::id, uint32_t{kind.cargo} << 16 | 0xFFFFu);
        make<GameObject>(kOther);
        // The stage flags are read through this pointer, so it has to be set before init runs.
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        put(kStage, game::StageDesc::flags, 0x08000000u);
        // With the screen's answer at 0 no mesh is made, although the stage flag above allows one.
        meshes_on = &replace<screen_overlay_query>("meshes on").returns(0);
        new_mesh = &replace<grid_mesh_alloc>("new mesh").returns(kMesh);
        mesh_setup = &replace<grid_mesh_setup>("mesh set-up");
        draw_type = &replace<object_draw_type_change>("draw type");
        instance = &replace<kind_free_instance_number>("instance").returns(kInstance);
        create = &replace<object_create>("create").returns(kCargo);
        attach = &replace<object_child_attach>("attach");
        lists = &replace<object_category_lists_register>("lists");
        destroy = &replace<object_destroy>("destroy");
        sound = &replace<sound_request_effect>("sound");
        shared = &replace<shared_state_request_contact>("shared state");
    }
    void init() { caller.call_addr(kind.init(), kObj); }
    uint32_t work() const { return get(kObj, GameObject::work); }
    // Writes a pair of floats in a fresh slot and returns its address, for routines that take
    // vectors by pointer. The first call returns kPairs and moves next_pair on by 8, so an offset
    // and a half-size made for the same call do not overwrite each other.
    uint32_t pair(float x, float y) {
        wr<float>(rdram(), next_pair, x);
        wr<float>(rdram(), next_pair + 4, y);
        next_pair += 8;
        return next_pair - 8;
    }

    const CarrierKind& kind = kKinds[std::get<1>(GetParam())];
    uint32_t base = 0, next_pair = kPairs;
    FakeFunction *meshes_on, *new_mesh, *mesh_setup, *draw_type, *instance, *create, *attach, *lists, *destroy;
    FakeFunction *sound, *shared;
};

// Follows a set-up that succeeds from end to end: work record, contact routine, phase 0, then the
// first cargo. The asserts on destroy and on the work pointer stop the test early, since the
// checks after them read through that pointer.
TEST_P(BobbingCarrierTest, InitSetsUpPhaseZeroAndHangsItsFirstCargo) {
    init();
    ASSERT_EQ(destroy->call_count(), 0u);
    const uint32_t w = work();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(kObj, GameObject::work_release), kind.release_work());
    EXPECT_EQ(get(w, CarrierWork::mesh), 0u);
    EXPECT_EQ(get(w, CarrierWork::home_x), 100.0f);
    EXPECT_EQ(get(w, CarrierWork::home_y), 50.0f);
    // The first leg starts from the placed height: with the reference at 50 and the threshold at
    // -10, phase 0 lasts until y is less than 40.
    EXPECT_EQ(get(w, CarrierWork::reference_y), 50.0f);
    EXPECT_EQ(get(w, CarrierWork::bob_threshold), -10.0f);
    EXPECT_EQ(get(w, CarrierWork::tilt_speed), 0.0f);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), kind.contact());
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::pivot[1]), -28.0f);
    // A pointer into the overlay's data, so it has to follow the load address.
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + kind.data->display);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kPhaseRoutines);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 0.0f) << "phase 0, step 0";
    // The screen is asked once even though no mesh comes of it.
    EXPECT_EQ(meshes_on->call_count(), 1u);
    EXPECT_EQ(new_mesh->call_count(), 0u);
    EXPECT_EQ(draw_type->call_count(), 0u) << "no mesh: the draw type is left alone";

    // The cargo: made at (0, 0, 0.001) of its kind and instance, its
    // instance bits set and its class bits kept, hung on the carrier.
    EXPECT_EQ(instance->last_call().args[0], gpr{kind.cargo});
    const auto& made = create->last_call();
    EXPECT_EQ(static_cast<uint32_t>(made.args[0]), uint32_t{kind.cargo} << 16 | kInstance);
    EXPECT_EQ(static_cast<uint32_t>(made.args[1]), zadove_float_to_bits(0.0f));
    EXPECT_EQ(static_cast<uint32_t>(made.args[2]), zadove_float_to_bits(0.0f));
    EXPECT_EQ(static_cast<uint32_t>(made.args[3]), zadove_float_to_bits(0.001f));
    // The cargo starts with 0xFFFF in the low half. Its top six bits, 0xFC00, stay and the low ten
    // become 0x258, which gives 0xFE58.
    EXPECT_EQ(get(kCargo, GameObject::id), uint32_t{kind.cargo} << 16 | 0xFC00u | kInstance);
    EXPECT_EQ(static_cast<uint32_t>(attach->last_call().args[0]), kObj);
    EXPECT_EQ(static_cast<uint32_t>(attach->last_call().args[1]), kCargo);
    EXPECT_EQ(static_cast<uint32_t>(lists->last_call().args[0]), kCargo);
}

// Fails one step at a time, in the order in which init takes them. In each case the carrier must
// be destroyed exactly once and the steps after the failing one must not happen.
TEST_P(BobbingCarrierTest, InitDestroysTheCarrierWhenASetUpStepFails) {
    enum Fail { kWork, kMeshRecord, kInstanceNumber, kCreation };
    for (const Fail fail : {kWork, kMeshRecord, kInstanceNumber, kCreation}) {
        // Cleared for each pass, so that a work pointer or routine word left by the pass before
        // cannot satisfy the checks.
        put(kObj, GameObject::work, 0u);
        put(kObj, GameObject::state_routine, 0u);
        // Returns 0 for the failing case and otherwise calls the real allocator, because the later
        // steps write into the record. Installing it again in each pass also starts its call count
        // from 0.
        FakeFunction& alloc = replace<object_work_alloc>("work").does([fail](uint8_t* rdram, zadove_context* ctx) {
            if (fail == kWork) return game::ret(ctx, 0);
            object_work_alloc(rdram, ctx);
        });
        meshes_on->returns(fail == kMeshRecord ? 1 : 0);
        // The other stage flag that asks for a mesh; the rest of the tests use 0x08000000. The
        // mesh case can fail only if this flag is honoured too.
        put(kStage, game::StageDesc::flags, 0x10000000u);
        new_mesh->returns(fail == kMeshRecord ? 0 : kMesh);
        // 1023 means that no instance number is free, and then object_create must not be called at
        // all.
        instance->returns(fail == kInstanceNumber ? 1023 : kInstance);
        create->returns(fail == kCreation ? 0 : kCargo);
        const size_t destroyed = destroy->call_count(), made = create->call_count();
        init();
        EXPECT_EQ(destroy->call_count(), destroyed + 1) << fail;
        EXPECT_EQ(static_cast<uint32_t>(destroy->last_call().args[0]), kObj) << fail;
        EXPECT_EQ(alloc.call_count(), 1u) << fail;
        // The phase is set before the cargo is made, so in the last two cases the routine word is
        // already in place when the carrier is destroyed.
        const bool set_up = fail == kInstanceNumber || fail == kCreation;
        EXPECT_EQ(get(kObj, GameObject::state_routine), set_up ? kPhaseRoutines : 0u) << fail;
        // Expected even when the allocation itself failed, so the release routine is set before
        // the result is tested.
        EXPECT_EQ(get(kObj, GameObject::work_release), kind.release_work()) << fail;
        EXPECT_EQ(create->call_count(), made + (fail == kCreation ? 1u : 0u)) << fail;
        EXPECT_EQ(attach->call_count(), 0u) << fail;
    }
}

// Turning on the screen's answer is enough here, as the fixture has already set a stage flag that
// asks for meshes. The record then goes into the work, the draw type changes to 2 and the drawing
// hook is put in place.
TEST_P(BobbingCarrierTest, MeshIsMadeWhereTheScreenAndTheStageAskForMeshes) {
    meshes_on->returns(1);
    init();
    EXPECT_EQ(get(work(), CarrierWork::mesh), kMesh);
    EXPECT_EQ(draw_type->last_call().args[1], gpr{2});
    const auto& setup = mesh_setup->last_call();
    EXPECT_EQ(static_cast<uint32_t>(setup.arg(0)), kMesh);
    EXPECT_EQ(std::vector<uint32_t>({setup.arg(1), setup.arg(2), setup.arg(3), setup.arg(4), setup.arg(5)}),
              (std::vector<uint32_t>{3, 2, 64, 31, 2}));
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<grid_mesh_draw_hook>());
}

// The first, a middle and the last phase, with both steps. For phase 4, step 1 the routine word is
// 0x807E0040 and the y limit 41, so both lookups are checked and not just the numbers stored in
// the object.
TEST_P(BobbingCarrierTest, StateSetterPicksTheRoutineAndTheDescriptorOfThePhaseAndStep) {
    for (const uint32_t phase : {0u, 4u, 8u}) {
        for (const uint32_t step : {0u, 1u}) {
            caller.call_addr(kind.set_state(), kObj, 1u, phase, step);
            EXPECT_EQ(get(kObj, GameObject::sub_state), phase);
            EXPECT_EQ(get(kObj, GameObject::mode), 1);
            EXPECT_EQ(get(kObj, GameObject::state_routine), kPhaseRoutines + 0x10 * phase);
            EXPECT_EQ(get(kObj, GameObject::motion_index), static_cast<int32_t>(step));
            EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), static_cast<float>(10 * phase + step));
        }
    }
}

// The sign of the limit, not of the acceleration, decides the side of the clamp: a positive limit
// is a maximum and a negative one a minimum. So 3.0 - 0.5 = 2.5 is cut to 2.0 at once and does not
// slow down gradually, and -3.0 + 0.5 = -2.5 becomes -2.0.
TEST_P(BobbingCarrierTest, VelocityStepAcceleratesUpToItsLimitEitherWay) {
    struct Case {
        float v, acc, limit, result;
    };
    const Case cases[] = {
        {0.0f, 0.5f, 2.0f, 0.5f},    {1.75f, 0.5f, 2.0f, 2.0f},     {3.0f, -0.5f, 2.0f, 2.0f},
        {0.0f, -0.5f, -2.0f, -0.5f}, {-1.75f, -0.5f, -2.0f, -2.0f}, {-3.0f, 0.5f, -2.0f, -2.0f},
    };
    for (const Case& c : cases) {
        // Both axes get the same numbers, so the x result shows by itself whether x was stepped.
        for (uint32_t axis = 0; axis < 2; axis++) {
            put(kObj, GameObject::velocity[axis], c.v);
            put(kObj, GameObject::velocity_step[axis], c.acc);
            put(kObj, GameObject::target_velocity[axis], c.limit);
        }
        caller.call_addr(kind.velocity_step(), kObj);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.result) << c.v << " + " << c.acc << " to " << c.limit;
        const bool patrols = kind.cargo == 0x45E4;
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), patrols ? c.result : c.v) << "x stepped only on patrol";
    }
}

// In phase 0 the new speed is (speed - K * angle) * D: for angle -1 and speed 0.25 that is 0.375 *
// 0.5 = 0.1875. The phase 1 rows have no damping and a further 0.125 in the spring's direction:
// angle 1 gives -0.125 - 0.125 = -0.25. At angle 0 the push alone is left, and it goes to the
// negative side.
TEST_P(BobbingCarrierTest, TiltSpringsBackDampedOrPushedOnInPhaseOneAndIsClamped) {
    init();
    // The last row shows the clamp: in phase 1 an angle of 8 would give a speed beyond -1.0, and
    // it is held at -0.5.
    struct Case {
        uint8_t phase;
        float angle, speed, new_speed;
    };
    // K = 0.125, D = 0.5.
    const Case cases[] = {
        {0, 1.0f, 0.0f, -0.0625f}, {0, -1.0f, 0.25f, 0.1875f}, {1, 1.0f, 0.0f, -0.25f}, {1, -1.0f, 0.0f, 0.25f},
        {1, 0.0f, 0.0f, -0.125f},  {0, -8.0f, 0.0f, 0.5f},     {1, 8.0f, 0.0f, -0.5f},
    };
    for (const Case& c : cases) {
        put(kObj, GameObject::sub_state, c.phase);
        put(kObj, GameObject::local_rot[2], c.angle);
        put(work(), CarrierWork::tilt_speed, c.speed);
        caller.call_addr(kind.tilt_step(), kObj);
        const std::string row = "phase " + std::to_string(c.phase) + " angle " + std::to_string(c.angle);
        EXPECT_EQ(get(work(), CarrierWork::tilt_speed), c.new_speed) << row;
        // The angle moves by the new speed, not by the one it had before the step.
        EXPECT_EQ(get(kObj, GameObject::local_rot[2]), c.angle + c.new_speed) << row;
    }
}

// An empty slot is passed over and the search goes on behind it, but slots past child_count are
// not looked at, even if the cargo's pointer is still there.
TEST_P(BobbingCarrierTest, CargoIsFoundAmongTheCountedChildrenOnly) {
    // The exclusive or with 7 turns 0x45E3 into 0x45E4 and back, so the wrong child is the other
    // carrier's cargo: a near miss that the search has to refuse.
    make<GameObject>(kOther).set(GameObject::kind_code, static_cast<uint16_t>(kind.cargo ^ 0x7));
    struct Case {
        std::vector<uint32_t> slots;
        int16_t count;
        bool has;
    };
    const Case cases[] = {
        {{}, 0, false},          {{kOther}, 1, false},         {{kOther, kCargo}, 2, true},
        {{0u, kCargo}, 2, true}, {{kOther, kCargo}, 1, false},
    };
    for (const Case& c : cases) {
        // Empties the slots so that a pointer from the row before cannot be found.
        for (uint32_t i = 0; i < 20; i++) put(kObj, GameObject::children[i], 0u);
        for (uint32_t i = 0; i < c.slots.size(); i++) put(kObj, GameObject::children[i], c.slots[i]);
        put(kObj, GameObject::child_count, c.count);
        EXPECT_EQ(caller.call_addr(kind.has_cargo(), kObj), static_cast<gpr>(c.has ? 1 : 0))
            << c.slots.size() << " slots, count " << c.count;
    }
}

TEST_P(BobbingCarrierTest, ABouncerIsThrownBackOffTheSideItHitBeyondThatSidesThreshold) {
    struct Case {
        float dx, dy;  // offset of the bouncer from the carrier; the half-size is 8 × 8
        uint32_t axis;
        float v, after;
    };
    // Sides by the game's nearest-side test: 1 +x, 2 -x, 3 +y, 4 -y; their
    // thresholds 1.0 (above), -1.0 (below), 2.0 (above), -2.0 (below).
    const Case cases[] = {
        {9.0f, 0.0f, 0, 1.5f, -1.5f},   {9.0f, 0.0f, 0, 0.5f, 0.5f},    {-9.0f, 0.0f, 0, -1.5f, 1.5f},
        {-9.0f, 0.0f, 0, -0.5f, -0.5f}, {0.0f, 9.0f, 1, 2.5f, -2.5f},   {0.0f, 9.0f, 1, 1.5f, 1.5f},
        {0.0f, -9.0f, 1, -2.5f, 2.5f},  {0.0f, -9.0f, 1, -1.5f, -1.5f},
    };
    make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4002});
    for (const Case& c : cases) {
        put(kObj, GameObject::screen_x, 250);
        // Both speeds are cleared first, so that a row has a speed on the axis it tests and none
        // on the other.
        put(kOther, GameObject::velocity[0], 0.0f);
        put(kOther, GameObject::velocity[1], 0.0f);
        put(kOther, GameObject::velocity[c.axis], c.v);
        const size_t sounds = sound->call_count();
        const uint32_t offset = pair(c.dx, c.dy), half = pair(8.0f, 8.0f);
        caller.call_addr(kind.contact(), kObj, kOther, offset, half);
        const std::string row = std::to_string(c.dx) + "," + std::to_string(c.dy) + " v " + std::to_string(c.v);
        EXPECT_EQ(get(kOther, GameObject::velocity[c.axis]), c.after) << row;
        // A row whose speed does not change is one in which no bounce is expected, so the same
        // table also tells whether a sound is due.
        const bool bounced = c.after != c.v;
        ASSERT_EQ(sound->call_count(), sounds + (bounced ? 1u : 0u)) << row;
        if (bounced) {
            EXPECT_EQ(sound->last_call().args[0], gpr{30});
            EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::param), 1);
        }
    }
    // A bouncer must not be offered the stand that a player gets.
    EXPECT_EQ(shared->call_count(), 0u);
}

// y grows downwards, so a negative dy is a player above the carrier. With a half-height of 8 the
// limit lies at 3.0 and is strict: 2.9 is offered the stand and 3.0 is not.
TEST_P(BobbingCarrierTest, OnlyAPlayerAboveTheTopIsOfferedTheStand) {
    make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4001});
    struct Case {
        float dy, half_y;
        bool offered;
    };
    for (const Case& c :
         {Case{-14.0f, 8.0f, true}, Case{2.9f, 8.0f, true}, Case{3.0f, 8.0f, false}, Case{10.0f, 8.0f, false}}) {
        const size_t before = shared->call_count();
        const uint32_t offset = pair(0.0f, c.dy), half = pair(8.0f, c.half_y);
        caller.call_addr(kind.contact(), kObj, kOther, offset, half);
        ASSERT_EQ(shared->call_count(), before + (c.offered ? 1u : 0u)) << c.dy;
        if (c.offered) {
            const auto& call = shared->last_call();
            EXPECT_EQ(static_cast<uint32_t>(call.args[0]), kOther);
            EXPECT_EQ(static_cast<uint32_t>(call.args[1]), kObj);
            // The offset is passed on as the pointer the contact received, so the address itself
            // is compared.
            EXPECT_EQ(static_cast<uint32_t>(call.args[2]), offset);
            EXPECT_EQ(call.args[3], gpr{0});
        }
    }
    make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4003});
    // The two pair() calls may run in either order; since each returns its own slot, the arguments
    // come out right both ways.
    caller.call_addr(kind.contact(), kObj, kOther, pair(0.0f, -20.0f), pair(8.0f, 8.0f));
    // Still the two offers from the loop above, so this contact has added none, although its
    // offset would suit a player.
    EXPECT_EQ(shared->call_count(), 2u);
    EXPECT_EQ(sound->call_count(), 0u) << "other kinds: nothing";
}

// Each test runs for both carriers at both addresses, four times in all. The suite name differs
// from that of the phase tests, which keeps the full test names apart although the prefix and the
// suffixes are the same.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BobbingCarrierTest,
                         ::testing::Combine(::testing::Values(kLink, 0x80600000u), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<uint32_t, int>>& info) {
                             return std::string(kKinds[std::get<1>(info.param)].name) +
                                    (std::get<0>(info.param) == kLink ? "AtLink" : "Elsewhere");
                         });

}  // namespace
