// The movers at their link address and elsewhere: the pools and the
// service of the entry, the spawn service's limits and the request's
// motion, the inits by line and size, moving and turning at the range
// limit, the fall countdown, the size update, the trampolines' contact and
// launch, the hidden platforms and the vanish.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/pooled_movers.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MoverWork;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ObjWork;
using game::PoolSpawnRecord;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::PooledMoverOverlay;
using W = MoverWork;

constexpr uint32_t kRom = 0xCAD550, kLink = 0x805675B0;
constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
// The player's records are kept apart from the mover's, because the contact tests read both after
// a single call.
constexpr uint32_t kPlayer = 0x80301000, kPlayerProbes = 0x80301400, kPlayerWork = 0x80302000;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100, kList = 0x80311000, kRequest = 0x80312000;
constexpr uint32_t kRoutine = 0x807E1000;

uint32_t f32(float v) { return std::bit_cast<uint32_t>(v); }

// One mover, one player and an empty registry, with the parts of the object core that need a full
// scene replaced by fakes. Mode routines are called by hand, so a frame passes only when a test
// makes it pass.
class MoverTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* sound = nullptr;
    FakeFunction* find_player = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t m = 0; m < 16; m++) wr<uint32_t>(rdram(), base + D::kStateTable + 4 * m, kRoutine + 0x10 * m);
        for (uint32_t m = 0; m < 16; m++) fake(kRoutine + 0x10 * m, "mode routine");
        for (uint32_t line = 0; line < 12; line++) wr<float>(rdram(), base + D::kMiddleScales + 4 * line, 1.25f);
        // All of these are exact binary fractions, so the tests can compare results with equality
        // after many additions.
        const std::pair<uint32_t, float> floats[] = {
            {D::kLineStepX0, 0.25f},        {D::kLineStepX1, 0.25f},       {D::kLineStepY2, 0.25f},
            {D::kLineStepY3, 0.25f},        {D::kRisingStep, 0.125f},      {D::kRisingCap, 1.5f},
            {D::kSinkingStep, 0.125f},      {D::kSinkingCap, 1.0f},        {D::kRisePulse, 0.5f},
            {D::kTrampolineSpeedY, -3.0f},  {D::kTrampolineStepY, 0.5f},   {D::kGrowStep, 0.25f},
            {D::kShrinkStep, 0.125f},       {D::kFallStep, 0.25f},         {D::kWaitStepX, 0.5f},
            {D::kWaitStepY, 0.5f},          {D::kVanishScale, 0.25f},      {D::kVanishStep, 0.125f},
            {D::kRightPushSpeed, 0.5f},     {D::kLeftPushSpeed, -0.5f},    {D::kAboveBounceSpeed, 1.0f},
            {D::kAboveBounceFactor, -0.5f}, {D::kBelowBounceSpeed, -1.0f}, {D::kBelowBounceFactor, -0.25f}};
        for (const auto& [offset, value] : floats) wr<float>(rdram(), base + offset, value);
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbes);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::work, kPlayerWork);
        make<ObjProbeSet>(kPlayerProbes);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(G, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kList);
        // The spawn service reads the number of listed objects from the current list, so a test
        // sets kList's count to reach the limit.
        put(ObjListSet::kAddress, ObjListSet::current, kList);
        // This fake stores the work pointer in the object as well as returning it, so work() reads
        // 0 until an init has allocated.
        replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
            const auto o = static_cast<uint32_t>(ctx->r4);
            GameObject::work.set(rdram, o, GameObject::inline_work.at(o));
            game::ret(ctx, GameObject::inline_work.at(o));
        });
        sound = &replace<sound_request_effect>("sound");
        find_player = &replace<player_find>("player").returns(kPlayer);
        // These four would walk riders and category lists that are not set up here. With the fakes
        // in place the movers can call them without effect.
        replace<carrier_riders_detach_keep_angle>("carry riders");
        replace<carrier_riders_place_note_angle>("place riders");
        replace<object_category_lists_register>("lists in");
        replace<object_category_lists_unregister>("lists out");
    }
    zadove::test::Record<GameObject> obj() { return record<GameObject>(kObject); }
    // Read from the object, not computed from its address, so it also tells whether an allocation
    // took place.
    uint32_t work() { return obj().get(GameObject::work); }
    uint8_t mode() { return obj().get(GameObject::mode); }
};

TEST_P(MoverTest, EntrySetsUpThePoolOfAPooledKindAndTheServiceOnce) {
    FakeFunction& pool = replace<pool_init>("pool");
    // The index is the place of the kind's pool in the block at kPools: the three sizes going up,
    // the three going down, then the two trampolines. -1 marks kinds that get no pool.
    const std::pair<uint16_t, int> kinds[] = {{0x4159, 0}, {0x4165, 1}, {0x4171, 2}, {0x415A, 3},  {0x4166, 4},
                                              {0x4172, 5}, {0x417C, 6}, {0x417D, 7}, {0x4150, -1}, {0x4668, -1}};
    constexpr uint32_t kId = 0x80320000;
    for (const auto& [kind, index] : kinds) {
        wr<uint16_t>(rdram(), kId, kind);
        const size_t before = pool.call_count();
        EXPECT_EQ(call_u32(mover_entry, kId), game::address_of<mover_init>());
        ASSERT_EQ(pool.call_count() - before, index < 0 ? 0u : 1u) << std::hex << kind;
        if (index < 0) continue;
        // A pool takes 5132 bytes: a header of 12 and eight elements of 640. The pool of 0x4171,
        // index 2, therefore lies 10264 bytes in, and its elements begin 12 bytes after that.
        const uint32_t at = base + D::kPools + 5132u * static_cast<uint32_t>(index);
        EXPECT_EQ(pool.last_call().arg(0), at);
        EXPECT_EQ(pool.last_call().arg(1), at + 12);
        EXPECT_EQ(pool.last_call().arg(2), 8u);
        // The slot is filled by the first pooled kind, and the later entries must leave the same
        // routine there.
        EXPECT_EQ(rd<uint32_t>(rdram(), kSlots + 4 * 11), game::address_of<mover_spawn_service>());
    }
    // A slot another overlay filled is left to it.
    wr<uint32_t>(rdram(), kSlots + 4 * 11, 0x807E0000u);
    wr<uint16_t>(rdram(), kId, uint16_t{0x4159});
    caller.call(mover_entry, kId);
    EXPECT_EQ(rd<uint32_t>(rdram(), kSlots + 4 * 11), 0x807E0000u);
}

// A case gives the state the service finds and what it should do with it: how many objects are
// listed, which number is free, and whether the pool has an element. numbered_as is the kind whose
// numbers are searched, or 0 when the service should give up before asking.
struct ServiceCase {
    uint16_t kind;
    int16_t listed;
    uint16_t free;
    bool pool_has_one;
    uint16_t numbered_as;
    int pool;
    bool made;
    bool init_destroys = false;  // the init found no work memory
};

TEST_P(MoverTest, SpawnServiceMakesPooledKindsWithTheRequestsMotion) {
    // 149 listed objects still leave room and 150 do not; a free number of 1023 means none was
    // found. The platforms going up or down all draw their numbers from 0x4159, while the
    // trampolines and 0x4150 use their own kind.
    const ServiceCase cases[] = {
        {0x4159, 0, 600, true, 0x4159, 0, true},         {0x4172, 149, 600, true, 0x4159, 5, true},
        {0x417D, 10, 700, true, 0x417D, 7, true},        {0x4165, 150, 600, true, 0, 1, false},
        {0x4166, 10, 1023, true, 0x4159, 4, false},      {0x417C, 10, 600, false, 0x417C, 6, false},
        {0x4150, 10, 600, true, 0x4150, 0, true},  // outside the table: pool 0
        {0x4159, 10, 600, true, 0x4159, 0, false, true},
    };
    FakeFunction& number = replace<kind_free_instance_number>("number");
    FakeFunction& create = replace<pool_object_create>("create");
    FakeFunction& list = replace<object_pending_add>("list");
    // Captured by reference, so the fake init reads the value set for the current case, although
    // it is installed once before the loop.
    bool destroys = false;
    FakeFunction& init = replace<mover_init>("init").does([&destroys](uint8_t* rdram, zadove_context*) {
        // The init's own motion, which the request's replaces.
        GameObject::velocity.set(rdram, kObject, 1, -2.0f);
        GameObject::target_velocity.set(rdram, kObject, 0, 0.0f);
        GameObject::target_velocity.set(rdram, kObject, 2, 0.0f);
        GameObject::velocity.set(rdram, kObject, 2, 5.0f);
        // Destroyed without work memory: the element is back in its pool.
        if (destroys) GameObject::owner.set(rdram, kObject, GameObject::kOwnerFreeElement);
    });
    make<PoolSpawnRecord>(kRequest)
        .set(PoolSpawnRecord::position, {10.0f, 20.0f, 30.0f})
        .set(PoolSpawnRecord::scale, {1.25f, 0.75f})
        .set(PoolSpawnRecord::speed, {0.5f, -1.5f})
        .set(PoolSpawnRecord::steps, {0.25f, 0.125f});
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind);
        put(kRequest, PoolSpawnRecord::kind, c.kind);
        put(kList, ObjList::count, c.listed);
        number.returns(c.free);
        create.returns(c.pool_has_one ? kObject : 0u);
        destroys = c.init_destroys;
        // The object is the same one in each round, so the fields the service or the init changes
        // are put back. The step of 9.0 on z shows whether the service clears it, and an owner of
        // 1 keeps the object from looking like a freed element.
        obj()
            .set(GameObject::work, GameObject::inline_work.at(kObject))
            .set(GameObject::velocity_step, 2, 9.0f)
            .set(GameObject::owner, uint8_t{1});
        // The fakes count over the whole loop, so a case compares with the counts from just before
        // its call.
        const size_t asked = number.call_count(), made = create.call_count(), inits = init.call_count(),
                     listed = list.call_count();
        const uint32_t got = call_u32(mover_spawn_service, kRequest);
        EXPECT_EQ(got, c.made ? kObject : 0u);
        if (c.numbered_as == 0) {
            EXPECT_EQ(number.call_count(), asked) << "a full list asks nothing";
            continue;
        }
        EXPECT_EQ(number.last_call().arg(0), c.numbered_as);
        // Without a free number no element may be taken, since there would be no object to give it
        // back.
        if (c.free == 1023) {
            EXPECT_EQ(create.call_count(), made);
            continue;
        }
        ASSERT_EQ(create.call_count(), made + 1);
        EXPECT_EQ(create.last_call().arg(0), base + D::kPools + 5132u * static_cast<uint32_t>(c.pool));
        // The id holds the kind in its upper half and 0x400 plus the free number below. Kind
        // 0x4159 with number 600, which is 0x258, gives 0x41590658.
        EXPECT_EQ(create.last_call().arg(1), static_cast<uint32_t>(c.kind) << 16 | 0x400u | c.free);
        EXPECT_EQ(create.last_call().arg(2), f32(10.0f));
        EXPECT_EQ(create.last_call().arg(4), f32(30.0f));
        // The init freed the element, so the service must check the owner before it writes motion
        // or lists the object. Otherwise the list would hold an element the pool can hand out
        // again.
        if (c.init_destroys) {
            EXPECT_EQ(init.call_count(), inits + 1);
            EXPECT_EQ(list.call_count(), listed) << "a destroyed object is not listed";
            continue;
        }
        // The pool was empty, so there is no object for the init to run on.
        if (!c.made) {
            EXPECT_EQ(init.call_count(), inits);
            continue;
        }
        EXPECT_EQ(init.call_count(), inits + 1) << "the init runs before the request's motion";
        EXPECT_EQ(obj().get(GameObject::local_scale, 0), 1.25f);
        EXPECT_EQ(obj().get(GameObject::local_scale, 1), 0.75f);
        EXPECT_EQ(obj().get(GameObject::velocity, 0), 0.5f);
        EXPECT_EQ(obj().get(GameObject::velocity, 1), -1.5f);
        // The request carries motion for x and y only. The 5.0 that the init left on z and the
        // step of 9.0 must both be cleared, or the platform would drift in depth.
        EXPECT_EQ(obj().get(GameObject::velocity, 2), 0.0f);
        EXPECT_EQ(obj().get(GameObject::velocity_step, 0), 0.25f);
        EXPECT_EQ(obj().get(GameObject::velocity_step, 1), 0.125f);
        EXPECT_EQ(obj().get(GameObject::velocity_step, 2), 0.0f);
        EXPECT_EQ(list.call_count(), listed + 1);
    }
}

// What an init should leave behind. The platforms that move, wait or rest in modes 3 to 6 and 8
// begin at scale 0 and grow to size later, so size and scale differ for them.
struct InitCase {
    uint16_t kind;
    uint8_t mode;
    float size;   // work size value
    float scale;  // scale x afterwards
    float cap;    // work cap size
    int32_t direction;
    float speed_x, target_x, speed_y, target_y;
    uint8_t hidden;
};

TEST_P(MoverTest, InitsByLineAndSize) {
    replace<velocity_component_approach>("step");  // the one step of the inits is the game's
    // Each size has twelve lines in a row, from 0x4150, 0x415C and 0x4168, and the line picks the
    // mode. 0x4172 is 0x4168 + 10, the small size of the line going down, and 0x4167 is 0x415C +
    // 11, the middle size of the line at rest.
    const InitCase cases[] = {
        {0x4150, 5, 1.5f, 0.0f, 1.5f, 0, 0.0f, 1.0f, 0.0f, 0.0f, 0},
        {0x415D, 5, 1.25f, 0.0f, 1.25f, 0, 0.0f, -1.0f, 0.0f, 0.0f, 0},
        {0x416A, 6, 1.0f, 0.0f, 1.0f, 0, 0.0f, 0.0f, 0.0f, -1.0f, 0},
        {0x4153, 6, 1.5f, 0.0f, 1.5f, 0, 0.0f, 0.0f, 0.0f, 1.0f, 0},
        {0x4160, 4, 1.25f, 0.0f, 1.25f, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0},
        {0x4155, 4, 1.5f, 0.0f, 1.5f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0},
        {0x416E, 3, 1.0f, 0.0f, 1.0f, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0},
        {0x4157, 3, 1.5f, 0.0f, 1.5f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0},
        {0x4164, 8, 1.25f, 0.0f, 1.25f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0},
        {0x4159, 9, 1.5f, 1.5f, 1.5f, 0, 0.0f, 0.0f, -2.0f, -1.0f, 0},
        {0x4172, 9, 1.0f, 1.0f, 1.0f, 0, 0.0f, 0.0f, 2.0f, 1.0f, 0},
        {0x4167, 15, 1.25f, 1.25f, 1.25f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0},
        {0x417C, 13, 0.0f, 7.0f, 0.0f, 0, 0.0f, 0.0f, -3.0f, -1.0f, 0},
        {0x417D, 13, 0.0f, 7.0f, 0.0f, 0, 0.0f, 0.0f, 0.0f, 1.0f, 0},
        {0x4668, 1, 1.5f, 0.0f, 1.5f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1},
        {0x4669, 1, 1.5f, 0.0f, 1.5f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1},
        {0x468A, 2, 0.0f, 1.5f, 0.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind);
        // The scale of 7.0 is a marker: the trampolines still have it afterwards, so their init
        // doesn't touch the scale and leaves it to the request.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_code, c.kind)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_scale, 0, 7.0f)
            .set(GameObject::local_pos, {40.0f, 60.0f});
        caller.call(mover_init, kObject);
        ASSERT_NE(work(), 0u);
        EXPECT_EQ(mode(), c.mode);
        // The routine must come from the loaded overlay's table at the chosen mode, so it is
        // checked along with the mode itself.
        EXPECT_EQ(obj().get(GameObject::state_routine), kRoutine + 0x10u * c.mode);
        EXPECT_EQ(get(work(), W::size), c.size);
        EXPECT_EQ(get(work(), W::cap_size), c.kind == 0x4159 ? 1.5f : c.cap);
        EXPECT_EQ(obj().get(GameObject::local_scale, 0), c.scale);
        EXPECT_EQ(get(work(), W::direction), c.direction);
        EXPECT_EQ(obj().get(GameObject::velocity, 0), c.speed_x);
        EXPECT_EQ(obj().get(GameObject::target_velocity, 0), c.target_x);
        EXPECT_EQ(obj().get(GameObject::velocity, 1), c.speed_y);
        EXPECT_EQ(obj().get(GameObject::target_velocity, 1), c.target_y);
        EXPECT_EQ(obj().get(GameObject::hidden), c.hidden);
        EXPECT_EQ(obj().get(GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + D::kGraphics);
    }
    // The last case, 0x468A, was placed at x 40 yet has 0 as its start, so the start is not stored
    // for it.
    EXPECT_EQ(get(work(), W::start[0]), 0.0f);
    // The hidden platforms keep their start.
    make<GameObject>(kObject)
        .set(GameObject::gfx, kGfx)
        .set(GameObject::probe_set, kProbes)
        .set(GameObject::kind_code, uint16_t{0x4669})
        .set(GameObject::local_pos, {40.0f, 60.0f});
    caller.call(mover_init, kObject);
    EXPECT_EQ(get(work(), W::start[0]), 40.0f);
    // The trampolines' contact routine; the down one faces the other way.
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<mover_trampoline_contact>());
    // The emitters' kinds are not this overlay's: left as they are.
    make<GameObject>(kObject).set(GameObject::kind_code, uint16_t{0x4174}).set(GameObject::mode, 77);
    // Mode 77 belongs to no routine. Finding it unchanged, with no work allocated, shows that the
    // init returned before doing anything.
    caller.call(mover_init, kObject);
    EXPECT_EQ(mode(), 77);
    EXPECT_EQ(work(), 0u);
}

TEST_P(MoverTest, WithoutWorkTheMoverGoes) {
    // The alloc fake of the fixture is replaced by one that fails, which is the path an init takes
    // when memory has run out.
    replace<object_work_alloc>("no work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy").returns(1);
    obj().set(GameObject::kind_code, uint16_t{0x4150}).set(GameObject::mode, 77);
    caller.call(mover_init, kObject);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(mode(), 77) << "nothing else";
}

TEST_P(MoverTest, AMoverTurnsOncePastItsRangeAndFallsWhenItsCountdownEnds) {
    obj().set(GameObject::kind_code, uint16_t{0x4150});
    caller.call(mover_init, kObject);
    const uint32_t w = work();
    // With the start at 100 and a range of 48, the limits are 52 and 148. The position is set by
    // hand before each call, so the list below can step across a limit and back.
    put(w, W::start[0], 100.0f);
    obj().set(GameObject::target_velocity, 0, 1.0f).set(GameObject::velocity_step, 0, 1.0f);
    std::vector<float> targets;
    for (float x : {140.0f, 149.0f, 150.0f, 120.0f, 47.0f, 51.0f, 52.0f}) {
        obj().set(GameObject::local_pos, 0, x);
        caller.call(mover_state_move_x, kObject);
        targets.push_back(obj().get(GameObject::target_velocity, 0));
    }
    // At 149 the mover is past 148 and its target turns to -1. At 150 it is still outside but
    // already heading back, so it isn't turned again; a second turn there would trap it at the
    // limit. 47 does the same on the other side.
    EXPECT_EQ(targets, (std::vector<float>{1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(mode(), 5) << "a mover its init started never falls";

    // Started by a ride: no turn, a fall after 99 frames.
    put(w, W::countdown, 100);
    int frames = 0;
    for (; frames < 200 && mode() == 5; frames++) caller.call(mover_state_move_x, kObject);
    // The count starts at 100 and the change comes on the 99th call, so the fall begins before the
    // count would reach 0. A mover at 0 is thus never taken for one that has just finished.
    EXPECT_EQ(frames, 99);
    EXPECT_EQ(mode(), D::kModeFall);
    EXPECT_EQ(obj().get(GameObject::target_velocity, 1), -2.0f);
    EXPECT_EQ(obj().get(GameObject::velocity_step, 1), 0.25f);
    EXPECT_EQ(targets.back(), obj().get(GameObject::target_velocity, 0)) << "no turn while counting";
}

TEST_P(MoverTest, TheSwitchHidesAHiddenPlatformAndStopsItsCountdown) {
    // The start is stored by the init, so the position has to be set before the call.
    obj().set(GameObject::kind_code, uint16_t{0x4669}).set(GameObject::local_pos, 0, 40.0f);
    caller.call(mover_init, kObject);
    caller.call(mover_state_hidden_wait, kObject);
    EXPECT_EQ(mode(), D::kModeHiddenWait) << "the switch is off";
    put(G, GameGlobals::timed_countdown, 1200);
    // The platform is moved away while hidden, to tell whether it comes back to its stored start
    // of 40 or appears where it is.
    obj().set(GameObject::local_pos, 0, 90.0f);
    caller.call(mover_state_hidden_wait, kObject);
    EXPECT_EQ(mode(), D::kModeMoveX);
    EXPECT_EQ(obj().get(GameObject::hidden), 0);
    EXPECT_EQ(obj().get(GameObject::local_pos, 0), 40.0f) << "back at its start";
    EXPECT_EQ(obj().get(GameObject::target_velocity, 0), -1.0f);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 593u);
    EXPECT_EQ(rd<int32_t>(rdram(), sound->last_call().arg(1) + 0x10), 8);

    // A countdown is put in progress before the switch goes off. If the move routine counted
    // before testing the switch, it would be 4 afterwards.
    put(work(), W::countdown, 5);
    put(G, GameGlobals::timed_countdown, 0);
    // The player stands on the platform as it hides, and has to be let go, or it would stay
    // attached to something no longer there.
    record<GameObject>(kPlayer).set(GameObject::parent, kObject);
    FakeFunction& let_go = replace<carrier_riders_detach>("let go");
    caller.call(mover_state_move_x, kObject);
    EXPECT_EQ(mode(), D::kModeHiddenWait);
    EXPECT_EQ(obj().get(GameObject::hidden), 1);
    EXPECT_EQ(let_go.call_count(), 1u);
    EXPECT_EQ(get(work(), W::countdown), 5) << "no countdown while hidden";
    EXPECT_EQ(obj().get(GameObject::target_velocity, 0), 0.0f);
}

// The counter of the current slot decides the direction: at 8 the platform grows by 0.25 a frame,
// below 8 it shrinks by 0.125. The result is held between the size value and a ceiling chosen by
// the cap value.
TEST_P(MoverTest, SizeUpdateStaysBetweenTheSizeValueAndItsCap) {
    struct Case {
        int32_t count;
        float size, cap, scale, after;
    };
    // Growing from 1.4 would give 1.65 but stops at 1.5, and shrinking from 1.05 stops at the size
    // of 1.0. The ceiling is 2.0 in the rows with a cap value of 1.5, and 1.5 in those with 1.0 or
    // 1.25. A scale of 0.5, under the size, is raised to it at once.
    const Case cases[] = {{8, 1.0f, 1.0f, 1.0f, 1.25f},   {8, 1.0f, 1.0f, 1.4f, 1.5f},  {8, 1.5f, 1.5f, 1.9f, 2.0f},
                          {7, 1.0f, 1.0f, 1.5f, 1.375f},  {7, 1.0f, 1.0f, 1.05f, 1.0f}, {0, 1.0f, 1.0f, 0.5f, 1.0f},
                          {3, 1.25f, 1.5f, 2.0f, 1.875f}, {8, 1.25f, 1.5f, 1.9f, 2.0f}, {8, 1.25f, 1.25f, 1.4f, 1.5f}};
    // The counters are an array indexed by the current slot. Using slot 2 shows that the index is
    // read; slot 0 would pass without it.
    put(G, GameGlobals::current_slot, 2);
    obj().set(GameObject::work, GameObject::inline_work.at(kObject));
    for (const Case& c : cases) {
        put(G, GameGlobals::slot_counters[2], c.count);
        put(work(), W::size, c.size);
        put(work(), W::cap_size, c.cap);
        obj().set(GameObject::local_scale, 0, c.scale);
        caller.call(mover_size_update, kObject);
        EXPECT_EQ(obj().get(GameObject::local_scale, 0), c.after) << c.count << " " << c.scale;
    }
}

// Input and result of one touch. The offset and half sizes give how far the two overlap, and
// contact holds what the player already touches. x_after, y_after and vy_after describe the
// player, and launch is the request left in the trampoline's work.
struct ContactCase {
    float ox, oy, hx, hy;  // offset and half size
    float vx, vy;
    uint8_t player_mode;
    uint32_t contact;
    float x_after, y_after, vy_after;
    uint32_t bits;
    int32_t launch;
};

TEST_P(MoverTest, TheTrampolinePushesBouncesAndLaunchesThePlayer) {
    // The side rows overlap by 10 - 2 = 8 in x against 19 in y, the others by 1 in y against 20 in
    // x. A side push leaves one unit of overlap: 100 - (10 - 2 - 1) = 93. A fall at 2.0 is over
    // the limit of 1.0 and comes back as 2.0 x -0.5 = -1.0, while one at 0.5 passes unchanged.
    // From below, -2.0 x -0.25 = 0.5.
    const ContactCase cases[] = {
        {2.0f, 1.0f, 10.0f, 20.0f, 1.0f, 0.0f, 0, 0, 93.0f, 50.0f, 0.0f, 0xF0000, 0},   // right side, moving in
        {2.0f, 1.0f, 10.0f, 20.0f, 0.0f, 0.0f, 0, 0, 100.0f, 50.0f, 0.0f, 0xF0000, 0},  // too slow: not pushed
        {-2.0f, 1.0f, 10.0f, 20.0f, -1.0f, 0.0f, 0, 0, 107.0f, 50.0f, 0.0f, 0xF00000, 0},
        {0.0f, 15.0f, 20.0f, 16.0f, 0.0f, 2.0f, 0, 0, 100.0f, 50.0f, -1.0f, 0x70000, 0},  // from above, fast
        {0.0f, 15.0f, 20.0f, 16.0f, 0.0f, 0.5f, 0, 0, 100.0f, 50.0f, 0.5f, 0, 0},
        {0.0f, 15.0f, 20.0f, 16.0f, 0.0f, 2.0f, 0, 0xF000, 100.0f, 50.0f, 2.0f, 0, 1},
        {0.0f, 15.0f, 20.0f, 16.0f, 0.0f, 2.0f, 9, 0xF000, 100.0f, 50.0f, 2.0f, 0, 0},  // launched already
        {0.0f, -15.0f, 20.0f, 16.0f, 0.0f, -2.0f, 0, 0, 100.0f, 50.0f, 0.5f, 0x300000, 0},
        {0.0f, -15.0f, 20.0f, 16.0f, 0.0f, -2.0f, 0, 0x100, 100.0f, 50.0f, -2.0f, 0, 1},
    };
    // The routine takes two pointers, to the offset and to the half sizes. Both pairs are kept in
    // one block, the second 8 bytes after the first.
    constexpr uint32_t kVectors = 0x80330000;
    obj().set(GameObject::work, GameObject::inline_work.at(kObject));
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ox << "," << c.oy << " v " << c.vx << "," << c.vy);
        wr<float>(rdram(), kVectors, c.ox);
        wr<float>(rdram(), kVectors + 4, c.oy);
        wr<float>(rdram(), kVectors + 8, c.hx);
        wr<float>(rdram(), kVectors + 12, c.hy);
        record<GameObject>(kPlayer)
            .set(GameObject::local_pos, {100.0f, 50.0f})
            .set(GameObject::velocity, {c.vx, c.vy})
            .set(GameObject::mode, c.player_mode);
        put(kPlayerProbes, ObjProbeSet::contact, c.contact);
        // The pending contact and the launch request are cleared for each row, so what is read
        // afterwards comes from this call alone.
        put(kPlayerWork, ObjWork::contact_pending, 0u);
        put(work(), W::launch, 0);
        caller.call(mover_trampoline_contact, kObject, kPlayer, kVectors, kVectors + 8);
        EXPECT_EQ(record<GameObject>(kPlayer).get(GameObject::local_pos, 0), c.x_after);
        // For the two bounce rows the expected y is computed here and the row's y_after isn't
        // used: 50 - (16 - 15 - 1) stays 50, and 50 + (-15 + 16 + 1) is 52. A change to either
        // row's y has no effect on the check.
        EXPECT_EQ(record<GameObject>(kPlayer).get(GameObject::local_pos, 1),
                  c.bits == 0x70000    ? 50.0f - (16.0f - 15.0f - 1.0f)
                  : c.bits == 0x300000 ? 50.0f + (-15.0f + 16.0f + 1.0f)
                                       : c.y_after);
        EXPECT_EQ(record<GameObject>(kPlayer).get(GameObject::velocity, 1), c.vy_after);
        EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), c.bits);
        EXPECT_EQ(get(work(), W::launch), c.launch);
    }
    // Only the player is handled.
    record<GameObject>(kPlayer).set(GameObject::kind_code, uint16_t{0x4100}).set(GameObject::velocity, 0, 1.0f);
    wr<float>(rdram(), kVectors, 2.0f);
    wr<float>(rdram(), kVectors + 4, 1.0f);
    put(kPlayerWork, ObjWork::contact_pending, 0u);
    caller.call(mover_trampoline_contact, kObject, kPlayer, kVectors, kVectors + 8);
    EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), 0u);
}

// The launch goes in two stages: the contact routine only sets a request in the work area, and the
// trampoline's own routine passes it to the player on its next run.
TEST_P(MoverTest, ALaunchHandsThePlayerOnAndACatchTakesTheTrampolineAway) {
    FakeFunction& squash = replace<shared_state_request_squash>("squash").returns(1);
    FakeFunction& release = replace<object_release>("release");
    obj().set(GameObject::kind_code, uint16_t{0x417C});
    caller.call(mover_init, kObject);
    // A first run without a request shows that the player isn't squashed merely because the
    // trampoline is active.
    caller.call(mover_state_trampoline, kObject);
    EXPECT_EQ(squash.call_count(), 0u);
    put(work(), W::launch, 1);
    caller.call(mover_state_trampoline, kObject);
    EXPECT_EQ(squash.last_call().arg(0), kPlayer);
    // The mode changes with the launch, so the same trampoline isn't taken through its launch
    // again on the next frame.
    EXPECT_EQ(mode(), D::kModeLaunched);
    // A caught trampoline is released at once by its own routine, without the shrinking a platform
    // goes through in the vanish mode.
    put(work(), W::caught, 1);
    caller.call(mover_state_trampoline, kObject);
    EXPECT_EQ(release.last_call().arg(0), kObject);
    // Without a player nothing moves.
    find_player->returns(0);
    obj().set(GameObject::velocity, 1, 0.0f);
    // The caught mark is still set, yet the release count stays at 1: the routine returns before
    // it looks at the mark when no player is found.
    caller.call(mover_state_trampoline, kObject);
    EXPECT_EQ(obj().get(GameObject::velocity, 1), 0.0f);
    EXPECT_EQ(release.call_count(), 1u);
}

TEST_P(MoverTest, ACaughtPlatformVanishesWithAPuffSkippedWhileTheEffectSlotIsEmpty) {
    FakeFunction& release = replace<object_release>("release");
    obj().set(GameObject::kind_code, uint16_t{0x4159});
    caller.call(mover_init, kObject);
    // The mark alone moves the platform on, at its next run of the rising routine. The release
    // comes later, from the vanish routine.
    put(work(), W::caught, 1);
    caller.call(mover_state_rise, kObject);
    EXPECT_EQ(mode(), D::kModeVanish);
    // Starts from a round value under the platform's size of 1.5; the amount taken off a frame
    // still follows the size, not the current scale.
    obj().set(GameObject::local_scale, 0, 1.0f);
    int frames = 0;
    for (; frames < 100 && release.call_count() == 0; frames++) caller.call(mover_state_vanish, kObject);
    // 1.0 less 0.1875 a frame (1.5 x 0.125) down to 0.25, then released.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(release.last_call().arg(0), kObject);
    // The puff of an empty slot is skipped; of a filled one, sent.
    caller.call(mover_puff, kObject);
    FakeFunction& effects = fake(0x807E0000, "effects");
    wr<uint32_t>(rdram(), kSlots + 4 * D::kEffectSlot, 0x807E0000u);
    // Only the world position is set to these values, so finding 1.0 in the request shows that the
    // puff is placed from it and not from the local position.
    obj().set(GameObject::world_pos, {1.0f, 2.0f, 3.0f});
    caller.call(mover_puff, kObject);
    ASSERT_EQ(effects.call_count(), 1u);
    const uint32_t r = effects.last_call().arg(0);
    // The request is laid out like a spawn request: x in word 1, at offset 4, and the y scale in
    // word 5, at offset 0x14.
    EXPECT_EQ(rd<float>(rdram(), r + 4), 1.0f);
    EXPECT_EQ(rd<float>(rdram(), r + 0x14), 4.0f);
}

// Both load addresses run the full set, since the pools, the tables and the graphics are all
// expected at the load address plus an offset.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MoverTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
