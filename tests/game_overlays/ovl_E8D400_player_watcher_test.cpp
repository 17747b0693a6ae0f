// The player watcher at its link address and elsewhere: the init and what
// it fails without, the stride by speed, the random hops, the three state
// routines, the push-out of the player on each side and the removal.
#include <bit>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/player_watcher.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::PlayerWatcherOverlay;
using Work = game::PlayerWatcherWork;

// Calls each routine of the watcher on its own, with the object, the player and the probe records
// at fixed addresses and the engine functions around them faked. The set-up loads the overlay and
// then overwrites its state table and its constants with round numbers, so that the expected
// results can be worked out by hand. The tests follow the object's life: the init, the stride and
// hop helpers, the roaming, watching and leaving states that use them, the contact with the
// player, and the removal. Control passes between the states through the sub-state byte and the
// routine taken from the table.
constexpr uint32_t kRom = 0xE8D400, kLink = 0x8078DF20;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300480, kHeader = 0x80300500;
constexpr uint32_t kPlayer = 0x80301000, kPlayerWork = 0x80302000, kVectors = 0x80304000;
constexpr uint32_t kMotion = 0x807E1000, kRoutine = 0x807E0000;
// The object's own inline work area doubles as the memory returned by the allocation fake.
constexpr uint32_t kWork = GameObject::inline_work.at(kObject);

class PlayerWatcherTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay has to be loaded before its table and constants are written, or the load would
    // put its own values back over them.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Markers 0x10 apart; mode 1 starts at entry 2, so roaming shows as 0x20 and watching as
        // 0x30.
        for (uint32_t i = 0; i < 6; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kRoutine + 0x10 * i);
        // These replace the overlay's own constants, so the numbers in the cases below depend only
        // on this list.
        const std::pair<uint32_t, float> floats[] = {
            {Data::kNearX, 40.0f},       {Data::kNearSpread, 8.0f},    {Data::kNearY, 20.0f},
            {Data::kSlowSpeed, 1.0f},    {Data::kSide1Speed, -100.0f}, {Data::kSide2Speed, 100.0f},
            {Data::kTopSpeed, 1.5f},     {Data::kBottomSpeed, -2.0f},  {Data::kHopSpeed, 6.0f},
            {Data::kHopRise, 3.0f},      {Data::kHopFall, 0.25f},      {Data::kLeftBound, 0.0f},
            {Data::kRightBound, 500.0f}, {Data::kLowBound, -50.0f}};
        for (const auto& [offset, v] : floats) wr<float>(rdram(), base + offset, v);
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_pos, {100.0f, 50.0f})
            .set(GameObject::sound_column, int16_t{3});
        // The init reaches the header through the object's probe set and writes the contact
        // routine there, so both links must exist first.
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // The kind code matters: the contact routine pushes only an object of the player's kind.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::local_pos, {100.0f, 50.0f});
        alloc = &replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        find_player = &replace<player_find>("player").returns(kPlayer);
        // A draw of 1 gives a full-speed hop to the left unless a test sets another.
        random = &replace<random_next>("random").returns(1);
        motion = &fake(kMotion, "motion");
        release = &replace<object_release>("release");
        contact = &replace<shared_state_request_contact>("contact request");
    }
    // The entry is given the address of a kind and returns the init for it. The caller still has
    // to call what is returned.
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), 0x80305000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80305000u));
    }
    uint32_t base = 0;
    FakeFunction *alloc, *destroy, *find_player, *random, *motion, *release, *contact;
};

// Two different kinds must get the same init. The second part lets the allocation fail, which
// destroys the object and leaves its work pointer null.
TEST_P(PlayerWatcherTest, InitSetsItUpRoamingWhateverTheKind) {
    EXPECT_EQ(entry(0x1234), game::address_of<player_watcher_init>());
    EXPECT_EQ(entry(0x4700), game::address_of<player_watcher_init>());
    wr<uint32_t>(rdram(), kWork + 4, 0xEEEEEEEE);
    wr<uint32_t>(rdram(), kWork + 0x18, 0xEEEEEEEE);
    put(kObject, GameObject::hidden, 1);
    caller.call_addr(entry(0x4700), kObject);
    EXPECT_EQ(alloc->last_call().arg(1), Work::kSize);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<player_watcher_removal>());
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(kObject, GameObject::local_scale[1]), 1.0f);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<player_watcher_contact>());
    EXPECT_EQ(get(kWork, Work::hopping), 0u);
    EXPECT_EQ(get(kWork, Work::seen_y), 0.0f);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0);
    // Mode 1 with sub-state 0 is entry 2 of the table.
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine + 0x20);
    alloc->returns(0);
    caller.call_addr(entry(0x4700), kObject);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
}

// The stride is twice the size of the vertical speed, whatever its sign, kept between 1 and 5. A
// speed of 2 gives 4, while -3 would give 6 and is cut to 5. The routine returns 1 in the cases
// that reach the upper limit.
TEST_P(PlayerWatcherTest, TheStrideWidensWithTheSpeed) {
    struct Case {
        float speed, stride;
        uint32_t fast;
    };
    for (const Case c :
         {Case{0.5f, 1.0f, 0}, Case{-0.5f, 1.0f, 0}, Case{2.0f, 4.0f, 0}, Case{-3.0f, 5.0f, 1}, Case{7.0f, 5.0f, 1}}) {
        put(kObject, GameObject::velocity[1], c.speed);
        EXPECT_EQ(call_u32(player_watcher_set_stride, kObject), c.fast) << c.speed;
        EXPECT_EQ(get(kObject, GameObject::velocity_step[0]), c.stride) << c.speed;
    }
}

// The draw is read in bits. If the low three are all zero there is no hop, which is one draw in
// eight. Otherwise bit 3 picks right over left and bit 4 halves the speed: 0x11 has bit 4 but not
// bit 3, so it gives -3, and 0x1F has both, so it gives 3.
TEST_P(PlayerWatcherTest, SevenHopsInEightLeftOrRightAtFullOrHalfSpeed) {
    put(kObject, GameObject::motion_routine, kMotion);
    struct Case {
        uint32_t random;
        float target;  // 0: no hop
    };
    for (const Case c : {Case{1, -6.0f}, Case{9, 6.0f}, Case{0x11, -3.0f}, Case{0x1F, 3.0f}, Case{8, 0.0f}}) {
        SCOPED_TRACE(c.random);
        random->returns(c.random);
        // Cleared each time, so that a case without a hop reads zero and not the target of the
        // case before.
        put(kObject, GameObject::target_velocity[0], 0.0f);
        const size_t before = motion->call_count();
        caller.call(player_watcher_hop, kObject);
        EXPECT_EQ(get(kObject, GameObject::target_velocity[0]), c.target);
        // A hop runs the object's motion routine once, at once; without a hop it is not called.
        ASSERT_EQ(motion->call_count() - before, c.target == 0.0f ? 0u : 1u);
        if (c.target == 0.0f) continue;
        EXPECT_EQ(motion->last_call().arg(0), kObject);
        EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 3.0f);
        EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.25f);
    }
    // A null motion routine is allowed: the call is left out and the hop still sets its target.
    put(kObject, GameObject::motion_routine, 0u);
    random->returns(1);
    caller.call(player_watcher_hop, kObject);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[0]), -6.0f) << "a hop with no motion to call";
}

TEST_P(PlayerWatcherTest, RoamingItStartsToWatchWhenFast) {
    put(kObject, GameObject::work, kWork);
    struct Case {
        uint32_t hopping, resting;
        float speed;
        uint8_t sub;
        size_t hops;
    };
    // While hopping or resting it takes no draw and does not change state, even at a speed of 5.
    // Otherwise it tries one hop, and only the fast stride at speed 5 moves it on to watching.
    for (const Case c :
         {Case{1, 0, 5.0f, 0, 0}, Case{0, 1, 5.0f, 0, 0}, Case{0, 0, 1.0f, 0, 1}, Case{0, 0, 5.0f, 1, 1}}) {
        put(kWork, Work::hopping, c.hopping);
        put(kWork, Work::resting, c.resting);
        put(kObject, GameObject::velocity[1], c.speed);
        put(kObject, GameObject::sub_state, 0);
        // The number of draws shows how often a hop was tried.
        const size_t before = random->call_count();
        caller.call(player_watcher_state_roam, kObject);
        EXPECT_EQ(random->call_count() - before, c.hops);
        EXPECT_EQ(get(kObject, GameObject::sub_state), c.sub);
    }
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine + 0x30);
}

// The watcher stands at (100, 50). The player counts as near in x within 40 plus 8 times the draw,
// and in y within 20.
TEST_P(PlayerWatcherTest, WatchingItLeavesWhenThePlayerComesNear) {
    put(kObject, GameObject::work, kWork);
    struct Case {
        float px, py;
        uint32_t random;
        uint8_t sub;
    };
    // With a draw of 2 the reach is 40 + 2 * 8 = 56, so a player 50 away and 10 higher is near,
    // but one 20 higher is not, as the limit itself is outside. With 3 the reach is 64, short of a
    // player 70 away. The player only 9 away in x sets it off even from 150 above.
    for (const Case c : {Case{160.0f, 50.0f, 0, 1}, Case{139.0f, 50.0f, 0, 2}, Case{150.0f, 60.0f, 2, 2},
                         Case{150.0f, 70.0f, 2, 1}, Case{109.0f, 200.0f, 0, 2}, Case{30.0f, 50.0f, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py << " " << c.random);
        record<GameObject>(kPlayer).set(GameObject::local_pos, {c.px, c.py});
        random->returns(c.random);
        put(kObject, GameObject::sub_state, 1);
        caller.call(player_watcher_state_watch, kObject);
        EXPECT_EQ(get(kObject, GameObject::sub_state), c.sub);
        // The player's position is noted whether or not the watcher leaves.
        EXPECT_EQ(get(kWork, Work::seen_x), c.px);
    }
    // Without a player there is nothing to measure, and it goes on watching.
    find_player->returns(0);
    put(kObject, GameObject::sub_state, 1);
    caller.call(player_watcher_state_watch, kObject);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1);
}

// The bounds themselves are still inside: at exactly (500, -50) it stays, one unit further it is
// released.
TEST_P(PlayerWatcherTest, LeavingItGoesOncePastItsBounds) {
    struct Case {
        float x, y;
        size_t released;
    };
    for (const Case c : {Case{100.0f, 50.0f, 0}, Case{-1.0f, 50.0f, 1}, Case{501.0f, 50.0f, 1}, Case{100.0f, -51.0f, 1},
                         Case{500.0f, -50.0f, 0}}) {
        record<GameObject>(kObject).set(GameObject::local_pos, {c.x, c.y});
        const size_t before = release->call_count(), hops = random->call_count();
        caller.call(player_watcher_state_leave, kObject);
        EXPECT_EQ(release->call_count() - before, c.released) << c.x << ", " << c.y;
        // Inside the bounds it goes on trying a hop, which takes one draw; once it is released it
        // takes none, so a released object is not moved again.
        EXPECT_EQ(random->call_count() - hops, 1 - c.released);
    }
}

// The vectors hold the offset between the two and the half sizes, 20 each way. The player is
// pushed along the axis with the larger offset, where the overlap is smaller.
TEST_P(PlayerWatcherTest, ThePlayerIsPutOutsideTheSideHeMeets) {
    const uint32_t offset = kVectors, half = kVectors + 8;
    wr<float>(rdram(), half, 20.0f);
    wr<float>(rdram(), half + 4, 20.0f);
    struct Case {
        float ox, oy;
        uint8_t mode;
        float x, y, vx, vy;
        size_t contacts;
    };
    // An offset of 15 against 20 overlaps by 5. On a side he is moved by 4, so 1 unit of contact
    // remains, and his sideways speed is cleared. Above or below he is moved by the full 5 and
    // gets the top speed of 1.5 or the bottom speed of -2. In mode 9 he is not moved, and a
    // contact request is made instead.
    for (const Case c :
         {Case{15.0f, 2.0f, 1, 96.0f, 50.0f, 0.0f, 7.0f, 0}, Case{-15.0f, 2.0f, 1, 104.0f, 50.0f, 0.0f, 7.0f, 0},
          Case{2.0f, 15.0f, 1, 100.0f, 45.0f, 5.0f, -2.0f, 0}, Case{2.0f, -15.0f, 1, 100.0f, 55.0f, 5.0f, 1.5f, 0},
          Case{2.0f, 15.0f, 9, 100.0f, 50.0f, 5.0f, 7.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << c.ox << ", " << c.oy << " " << int{c.mode});
        wr<float>(rdram(), offset, c.ox);
        wr<float>(rdram(), offset + 4, c.oy);
        // Position and speeds are set again for each case, since the push before has changed them.
        record<GameObject>(kPlayer)
            .set(GameObject::mode, c.mode)
            .set(GameObject::local_pos, {100.0f, 50.0f})
            .set(GameObject::velocity, {5.0f, 7.0f})
            .set(GameObject::target_velocity, {0.0f, 3.0f});
        const size_t before = contact->call_count();
        caller.call(player_watcher_contact, kObject, kPlayer, offset, half);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), c.x);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), c.y);
        EXPECT_EQ(get(kPlayer, GameObject::velocity[0]), c.vx);
        EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), c.vy);
        ASSERT_EQ(contact->call_count() - before, c.contacts);
        if (c.contacts != 0) {
            EXPECT_EQ(contact->last_call().arg(1), kObject);
            EXPECT_EQ(contact->last_call().arg(2), offset);
        }
    }
    // The last case had the player in mode 9, so his upward target must have been left as it was.
    EXPECT_EQ(get(kPlayer, GameObject::target_velocity[1]), 3.0f) << "kept when held";
    // The same offset as in the last case, now in a mode that allows the push: it puts him below
    // and takes away his upward target, which would drive him back in.
    put(kPlayer, GameObject::mode, 1);
    caller.call(player_watcher_contact, kObject, kPlayer, offset, half);
    EXPECT_EQ(get(kPlayer, GameObject::target_velocity[1]), 0.0f) << "no rise out of the bottom";
    // Another object is not pushed.
    record<GameObject>(kObject + 0x800).set(GameObject::local_pos, {100.0f, 50.0f});
    // This record does not have the player's kind, so it stays put although it gets the same
    // overlap.
    caller.call(player_watcher_contact, kObject, kObject + 0x800, offset, half);
    EXPECT_EQ(get(kObject + 0x800, GameObject::local_pos[1]), 50.0f);
}

TEST_P(PlayerWatcherTest, TheRemovalStopsItsLoopingSound) {
    FakeFunction& stop = replace<sound_request_table_stop>("table stop");
    FakeFunction& hook = replace<object_release_hook_default>("default release");
    // The column comes from the object, where the set-up put 3. The default release must still get
    // the object, as this routine takes the place of the default in the object's removal field.
    caller.call(player_watcher_removal, kObject);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(0), 115u);
    EXPECT_EQ(stop.last_call().arg(1), 3u);
    ASSERT_EQ(hook.call_count(), 1u);
    EXPECT_EQ(hook.last_call().arg(0), kObject);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PlayerWatcherTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
