// The hopping pick-up family at its link address and elsewhere: the one
// init by kind, the work it cannot do without, the two-frame pose cycle,
// falling and hopping at each landing, the held one let go, and the touch
// that only the player makes.
#include <string>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hopping_pickup.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::HoppingPickupOverlay;
using Work = game::HoppingPickupWork;

// The overlay is loaded from kRom, and the suite runs with it at kLink and at one other base, so
// expected overlay addresses have to come from base plus an offset.
constexpr uint32_t kRom = 0xDBEAD0, kLink = 0x80698D20;
// Fixed places in emulated memory, spaced so that the records do not overlap. The probe records
// sit in the gaps above the object, and the 50 slot words take 0xC8 bytes from kSlots.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kSet = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kParent = 0x80301000, kPlayer = 0x80302000, kKindId = 0x80303000;
constexpr uint32_t kRegistry = 0x80304000, kSlots = 0x80304100, kEffect = 0x807E0000;
constexpr uint32_t kRoutine = 0x807E1000;  // per-frame routines: kRoutine + 0x10 * (5 mode + sub-state)

// Gives each cell of the state table its own address, so a comparison tells both row and column:
// mode 1, sub-state 2 is cell 7, or 0x807E1070. The tests call the state functions by name and
// only compare these addresses.
uint32_t state_routine(uint32_t mode, uint32_t sub) { return kRoutine + 0x10 * (5 * mode + sub); }

// Each test gets a freshly loaded overlay whose tables hold easily told-apart values, one pick-up
// at kObj, a player at kPlayer and replaced game services. Tests then call the init, state or
// contact routine directly and read the records back, with no scene stepping in between.
class HoppingPickupTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // base has to be set first, since at() adds it to every table offset. A fatal failure here
        // keeps the test body from running on an overlay that is not loaded.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t mode = 0; mode < 2; mode++)
            for (uint32_t sub = 0; sub < 5; sub++)
                mem().write<uint32_t>(at(Data::kStateTable) + Data::kStateRow * mode + 4 * sub,
                                      state_routine(mode, sub));
        // Pose i shows frame 20 + i, clear of the 99, 5 and 4 that the init test expects, so a
        // frame in the twenties can only have come from the cycle.
        for (uint32_t i = 0; i < Data::kPoses; i++) mem().write<uint16_t>(at(Data::kPoseCycle) + 2 * i, 20 + i);
        // Entry 0 is the speed for pose 0, to the left, and entry 1 the speed for pose 1, to the
        // right.
        mem().write<float>(at(Data::kHopSpeeds), -1.5f);
        mem().write<float>(at(Data::kHopSpeeds) + 4, 1.5f);
        // The two steps differ so that a test can tell a fall begun by the init from one begun by
        // a release. Both are exact in binary, which lets the tests compare floats for equality.
        mem().write<float>(at(Data::kFallStep), 0.25f);
        mem().write<float>(at(Data::kReleaseStep), 0.125f);
        make_pickup(Data::kHopping);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        // The pointer is kept so that a test can change the answer later, down to 0 for no player.
        player = &replace<player_find>("player").returns(kPlayer);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // With all slots empty no effect service is found until a test writes one into its slot.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        // A recognisable value, looked for again as the second argument of the sound request.
        replace<sound_args_pan>("pan").returns(0x1234);
        sound = &replace<sound_request_effect>("sound").does(log_as("sound"));
        // Calls are only counted here; nothing is linked into a real contact list.
        join = &replace<object_join_contact_lists>("join lists");
    }
    uint32_t at(uint32_t offset) const { return base + offset; }
    // Builds the pick-up anew for a kind, so a test can run several cases on one address. Hidden,
    // kind word, pose and frame start at values the init is expected to change or deliberately
    // leave: a frame still at 99 means no starting pose was chosen.
    void make_pickup(uint16_t kind) {
        make<GameObject>(kObj)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 7)
            .set(GameObject::pose, 1)
            .set(GameObject::frame_id, 99);
        put(kSet, ObjProbeSet::header, kHeader);
        // The header is cleared before its entries pointer is written, as the other order would
        // wipe the pointer. Clearing also drops the contact routine and landing flag a previous
        // case left behind.
        for (uint32_t i = 0; i < ProbeHeader::kSize; i += 4) mem().write<uint32_t>(kHeader + i, 0);
        put(kHeader, ProbeHeader::entries, kEntries);
        for (uint32_t i = 0; i < 2 * ProbeEntry::kSize; i += 4) mem().write<uint32_t>(kEntries + i, 0);
    }
    // Stands in for the probe pass by setting the landing probe's flag. It stays as set until the
    // next call, so every state call made meanwhile sees a landing.
    void land(bool on) { put(kEntries + ProbeEntry::kSize * Data::kLandingProbe, ProbeEntry::valid, uint8_t{on}); }
    void init() { caller.call(hopping_pickup_init, kObj); }
    uint32_t work() const { return get(kObj, GameObject::work); }
    // Mode, sub-state and routine must agree: the routine has to be the table's entry for that
    // very pair.
    void expect_state(uint32_t sub) {
        EXPECT_EQ(get(kObj, GameObject::mode), Data::kMode);
        EXPECT_EQ(get(kObj, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(Data::kMode, sub));
    }
    // The name is captured by value because the behaviour runs long after this function has
    // returned. All behaviours push to the one log, which gives the order of calls across
    // different functions.
    FakeFunction::Behaviour log_as(std::string name) {
        return [this, name](uint8_t*, zadove_context*) { log.push_back(name); };
    }
    // Reads through the sound pointer, so it covers only the calls made since that pointer was
    // last given a new fake.
    std::vector<uint32_t> sound_ids() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
    uint32_t base = 0;
    std::vector<std::string> log;
    FakeFunction *player = nullptr, *sound = nullptr, *join = nullptr;
};

// Kind 0x1234 shows that the entry gives the same init whatever the kind. The cases then run that
// init on one record rebuilt per kind, checking first what all kinds share and then what differs.
TEST_P(HoppingPickupTest, EntryNamesTheOneInitAndTheInitStartsEachKind) {
    EXPECT_EQ(game::address_of<hopping_pickup_entry>(), base);
    for (uint16_t kind : {Data::kHopping, Data::kResting, uint16_t{0x1234}}) {
        mem().write<uint16_t>(kKindId, kind);
        EXPECT_EQ(call_u32(hopping_pickup_entry, kKindId), game::address_of<hopping_pickup_init>());
    }
    struct Case {
        uint16_t kind;
        uint32_t sub;       // 0: no state set
        uint16_t frame_id;  // the pose it starts with
        // contact means the init sets the touch routine; joined means the init itself joins the
        // contact lists.
        bool contact, joined;
        float y_step;
    };
    // The hopping kind gets its touch but does not join here, the resting one does both and the
    // held one neither. Kind 0x4580 still gets work and the shared set-up, but no state, and it
    // keeps frame 99.
    const Case cases[] = {
        {Data::kHopping, Data::kFalling, 99, true, false, 0.25f},
        {Data::kResting, Data::kRestingWait, 5, true, true, 0.0f},
        {Data::kHeld, Data::kHeldWait, 4, false, false, 0.0f},
        {0x4580, 0, 99, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        make_pickup(c.kind);
        // The fake counts over the whole test, so only the difference belongs to this case: after
        // the resting kind the total is 1, and the held kind must add 0.
        const size_t joined_before = join->call_count();
        init();
        ASSERT_NE(work(), 0u);
        EXPECT_EQ(get(work(), Work::pose_index), 0);
        // Starting at 1 rather than 2 makes the first pose last a single frame, as the pose cycle
        // test shows.
        EXPECT_EQ(get(work(), Work::pose_countdown), 1);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kObj, GameObject::hidden), 0);
        // The pointer must follow the load address, not the link address.
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(Data::kGraphics));
        EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
        EXPECT_EQ(get(kObj, GameObject::pose), 0);
        EXPECT_EQ(get(kObj, GameObject::frame_id), c.frame_id);
        if (c.sub != 0) {
            expect_state(c.sub);
        } else {
            EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
        }
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine),
                  c.contact ? game::address_of<hopping_pickup_contact>() : 0u);
        EXPECT_EQ(join->call_count() - joined_before, c.joined ? 1u : 0u);
        EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), c.y_step);
        if (c.kind == Data::kHopping) {
            EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 8.0f);
        }
    }
}

// A failed allocation must stop the init before it touches the pick-up. The hidden flag still at 1
// and both routines still at 0 show that it went no further.
TEST_P(HoppingPickupTest, WithoutWorkTheTreeIsGivenUpAndNothingIsSet) {
    replace<object_work_alloc>("work memory").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // With a parent it is the parent that is destroyed, not the pick-up alone; without one, the
    // pick-up itself.
    for (uint32_t parent : {0u, kParent}) {
        make_pickup(Data::kHopping);
        put(kObj, GameObject::parent, parent);
        init();
        EXPECT_EQ(destroy.last_call().arg(0), parent != 0 ? parent : kObj);
        EXPECT_EQ(get(kObj, GameObject::hidden), 1);
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    }
    EXPECT_EQ(destroy.call_count(), 2u);
}

TEST_P(HoppingPickupTest, EachPoseShowsTwoFramesAndTheCycleWraps) {
    init();
    std::vector<uint16_t> shown;
    // Fourteen calls reach past the wrap: pose 0 once, poses 1 to 5 twice each makes 11, then pose
    // 0 twice and pose 1 once. The landing flag stays clear, so the fall is never left.
    for (int i = 0; i < 14; i++) {
        caller.call(hopping_pickup_state_fall, kObj);
        shown.push_back(static_cast<uint16_t>(get(kObj, GameObject::frame_id)));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{20, 21, 21, 22, 22, 23, 23, 24, 24, 25, 25, 20, 20, 21}));
}

TEST_P(HoppingPickupTest, ALandingFallerFacesThePlayerAndHops) {
    struct Case {
        uint32_t player;
        float player_x;
        int32_t facing;
    };
    // The pick-up stands at x 100. Only a player strictly to the right gives facing 1, so equal x
    // gives 0. The last case has no player and must keep the 1 set beforehand.
    const Case cases[] = {{kPlayer, 200.0f, 1}, {kPlayer, 50.0f, 0}, {kPlayer, 100.0f, 0}, {0, 0.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player_x);
        make_pickup(Data::kHopping);
        init();
        // Set after the init, which resets the pose to 0; otherwise the case without a player
        // could not tell a kept facing from a cleared one.
        put(kObj, GameObject::pose, 1);
        put(kObj, GameObject::world_pos[0], 100.0f);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        player->returns(c.player);
        // One call in the air first: the state holds, and the y speed goes from 0 to 0.25, one
        // fall step toward its target of 8.
        land(false);
        caller.call(hopping_pickup_state_fall, kObj);
        expect_state(Data::kFalling);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), 0.25f) << "gravity eases the fall";
        land(true);
        caller.call(hopping_pickup_state_fall, kObj);
        expect_state(Data::kHopState);
        EXPECT_EQ(get(kObj, GameObject::pose), c.facing) << "no player: the facing it had";
    }
}

TEST_P(HoppingPickupTest, EveryLandingOfAHopperStartsTheNextHopToItsSide) {
    init();
    for (int32_t facing : {0, 1}) {
        put(kObj, GameObject::pose, facing);
        // Clears the speed left by the previous facing, since the call in the air must be seen to
        // leave it at 0.
        put(kObj, GameObject::velocity[0], 0.0f);
        land(false);
        caller.call(hopping_pickup_state_hop, kObj);
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), 0.0f);
        EXPECT_TRUE(sound_ids().empty());
        land(true);
        // The landing flag stays set, so each of the two calls counts as a landing and must start
        // a hop with its own sound. Negative y is upward.
        for (int hop = 0; hop < 2; hop++) {
            caller.call(hopping_pickup_state_hop, kObj);
            EXPECT_EQ(get(kObj, GameObject::velocity[0]), facing == 0 ? -1.5f : 1.5f);
            EXPECT_EQ(get(kObj, GameObject::velocity[1]), -1.0f);
        }
        // The init left the sub-state at falling and the hop routine was called directly, so
        // falling is what must remain.
        expect_state(Data::kFalling);  // hopping never changes the state
        EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{Data::kHopSound, Data::kHopSound}));
        EXPECT_EQ(sound->last_call().arg(1), 0x1234u);
        log.clear();
        // A new fake starts with no calls, so the second facing can again expect silence in the
        // air and then exactly two sounds.
        sound = &replace<sound_request_effect>("sound");
    }
}

TEST_P(HoppingPickupTest, AHeldOneWaitsForItsParentThenTakesContactsAndFalls) {
    make_pickup(Data::kHeld);
    init();
    // Index 3 shows whether the cycle runs while held. If it did, the four calls would show 23,
    // 24, 24, 25; the expected 23 means that only the releasing call advances it.
    put(work(), Work::pose_index, 3);
    put(kObj, GameObject::parent, kParent);
    for (int i = 0; i < 3; i++) caller.call(hopping_pickup_state_held, kObj);
    expect_state(Data::kHeldWait);
    EXPECT_EQ(join->call_count(), 0u);
    put(kObj, GameObject::parent, 0u);
    // A leftover speed that the release has to clear, so that the fall starts from rest.
    put(kObj, GameObject::velocity[1], 3.0f);
    caller.call(hopping_pickup_state_held, kObj);
    expect_state(Data::kFalling);
    EXPECT_EQ(join->call_count(), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_flags), 0x6107);
    EXPECT_EQ(get(kHeader, ProbeHeader::flags), 193);
    EXPECT_EQ(get(kHeader, ProbeHeader::edge_a), 0x2222);
    EXPECT_EQ(get(kHeader, ProbeHeader::edge_b), 0x2244);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), 0u) << "let go without its touch";
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 8.0f);
    // The release step, not the 0.25 that a hopping pick-up gets from the init.
    EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), 0.125f);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 23);
}

// The replaced functions share one log, so the test pins the order of the whole taking as well as
// its arguments. The release is a fake, which leaves the pick-up's record usable for the next
// case.
TEST_P(HoppingPickupTest, OnlyThePlayersTouchTakesItInOrder) {
    FakeFunction& bounce = replace<shared_state_request_knock_up>("bounce").does(log_as("bounce"));
    FakeFunction& release = replace<object_tree_release>("release").does(log_as("release"));
    FakeFunction& score = replace<defeat_score>("score").does(log_as("score"));
    FakeFunction& effect = fake(kEffect, "effect").does(log_as("effect"));
    // Puts a callable address into the service's slot, so the contact routine finds it there and
    // calls it.
    mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffect);
    struct Case {
        uint16_t kind;
        uint8_t mode;
        bool taken;
    };
    // Both conditions are tried one at a time: the right kind in the ignored mode, and another
    // kind in a mode that would do for the player.
    const Case cases[] = {{game::ObjId::kPlayerKind, 1, true},
                          {game::ObjId::kPlayerKind, Data::kPlayerModeIgnored, false},
                          {game::ObjId::kPartnerKind, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        log.clear();
        put(kPlayer, GameObject::kind_code, c.kind);
        put(kPlayer, GameObject::mode, c.mode);
        caller.call(hopping_pickup_contact, kObj, kPlayer);
        if (!c.taken) {
            EXPECT_TRUE(log.empty());
            continue;
        }
        EXPECT_EQ(log, (std::vector<std::string>{"bounce", "effect", "release", "score", "sound"}));
        EXPECT_EQ(bounce.last_call().arg(0), kPlayer);
        // The effect is handed the address of the position inside the pick-up's record, not a copy
        // of it.
        EXPECT_EQ(effect.last_call().arg(0), GameObject::world_pos.at(kObj));
        EXPECT_EQ(effect.last_call().arg(1), 0u);
        EXPECT_EQ(effect.last_call().arg(2), Data::kEffectKind);
        EXPECT_EQ(release.last_call().arg(0), kObj);
        EXPECT_EQ(score.last_call().arg(0), kPlayer);
        EXPECT_EQ(score.last_call().arg(1), kObj);
        EXPECT_EQ(sound->last_call().arg(0), Data::kTakenSound);
    }
}

TEST_P(HoppingPickupTest, WithNoEffectServiceTheTouchStillTakesIt) {
    replace<shared_state_request_knock_up>("bounce").does(log_as("bounce"));
    replace<object_tree_release>("release").does(log_as("release"));
    replace<defeat_score>("score").does(log_as("score"));
    put(kPlayer, GameObject::mode, uint8_t{1});
    // A slot can hold either of two marker values, and both must be taken as no service instead of
    // being called as an address.
    for (uint32_t empty : {ObjList::kEmpty, ObjList::kVacated}) {
        log.clear();
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, empty);
        caller.call(hopping_pickup_contact, kObj, kPlayer);
        EXPECT_EQ(log, (std::vector<std::string>{"bounce", "release", "score", "sound"}));
    }
}

// Each test runs twice, and the second base catches any table or routine address still tied to the
// link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, HoppingPickupTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
