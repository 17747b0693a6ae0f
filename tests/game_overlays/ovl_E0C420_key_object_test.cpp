// The key at its link address and elsewhere: the entry and its creation
// hook, the init, the bounces to rest, the player's taking it and the
// reach's knocking it away, and its events.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/key_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::KeyObjectOverlay;
using Work = game::KeyObjectWork;

// The tests take the load address from their parameter, so only the instantiation at the end uses
// kLink.
constexpr uint32_t kRom = 0xE0C420, kLink = 0x806F9580;
// Fixed places for the records a test builds by hand. SetUp links them: kObject points to kGfx and
// kProbes, and kProbes points to kHeader.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
// kWords is scratch memory with two uses: the kind code handed to the entry, and the three
// position floats handed to the creation hook. Its address also serves as an absurdly large side
// number in the knocking test.
constexpr uint32_t kOther = 0x80300800, kWords = 0x80301000, kRoutines = 0x807E1000;

// Marker addresses for the state table, one per state: state 2 gives 0x807E1020. The tests call
// the state functions directly and only compare these markers with what the object's state_routine
// holds.
constexpr uint32_t routine_of(uint32_t state) { return kRoutines + 0x10 * state; }

// Loads the overlay at the parameter's address, builds one key with its probes and one other
// object, and lets tests call single routines on them. Four engine functions are replaced by
// recording fakes, so a contact can be checked by the calls it makes rather than by their effects.
// Googletest builds a new fixture for each test, but the rows inside one test share its key and
// its call counts.
class KeyObjectTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *collect = nullptr, *effect = nullptr, *leave = nullptr, *join = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The tables and constants are written relative to base, so they are found wherever the
        // overlay was loaded.
        for (uint32_t s = 0; s < 5; s++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * s, routine_of(s));
        // Each side has a different speed, so the resulting velocity shows which entry was read.
        const float speeds[Data::kKnockSpeedCount] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
        for (uint32_t i = 0; i < Data::kKnockSpeedCount; i++)
            wr<float>(rdram(), base + Data::kKnockSpeeds + 4 * i, speeds[i]);
        // This and the fall step are exact binary fractions, so repeated steps reach values such
        // as 0.0 exactly.
        wr<float>(rdram(), base + Data::kBounce, 0.5f);
        wr<float>(rdram(), base + Data::kFallStep, 0.25f);
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1)
            .set(GameObject::world_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::screen_x, 100)
            .set(GameObject::screen_y, 50);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // The other object is a player unless a test overwrites its kind.
        make<GameObject>(kOther).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        collect = &replace<collect_touched_by_kind>("collect");
        effect = &replace<sound_request_effect>("effect");
        leave = &replace<object_category_lists_unregister>("leave lists");
        join = &replace<object_join_contact_lists>("join lists");
    }

    // Two calls in one: the entry returns the address of the init, which is then run on the key.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kWords)), kObject); }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    uint32_t work() { return object().get(GameObject::work); }
    void run(zadove_func_ptr routine) { caller.call(routine, kObject); }
    void contact(uint32_t side = 0) { caller.call(key_contact, kObject, kOther, side); }
    // Checks the number and the routine together, since a state change has to set both: the number
    // alone would leave the old state's routine in place.
    void expect_state(uint8_t state) {
        EXPECT_EQ(object().get(GameObject::sub_state), state);
        EXPECT_EQ(object().get(GameObject::state_routine), routine_of(state));
    }
};

TEST_P(KeyObjectTest, EntryRepublishesTheHookAndGivesTheInitForAnyCode) {
    for (const uint16_t kind : {Data::kKind, uint16_t{0x4000}, uint16_t{0xFFFF}}) {
        // Spoiled before each call, so a hook left over from an earlier round cannot pass for a
        // new one.
        put(GameGlobals::kAddress, GameGlobals::key_spawn_hook, 0x12345678u);
        wr<uint16_t>(rdram(), kWords, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kWords)), game::address_of<key_init>());
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::key_spawn_hook), game::address_of<key_create>());
    }
}

TEST_P(KeyObjectTest, InitHoldsItWithGravityAndItsRoutines) {
    put(game::ObjectRun::change_flag, 0);
    init();
    // The work area lies inside the object record itself, so work() gives an address within
    // kObject.
    EXPECT_EQ(work(), GameObject::inline_work.at(kObject));
    EXPECT_EQ(get(work(), Work::countdown), 0);
    EXPECT_EQ(object().get(GameObject::mode), Data::kMode);
    expect_state(Data::kHeld);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(object().get(GameObject::target_velocity, 1), 6.0f);
    // The step comes from the overlay's fall step written in SetUp, while the limit of 6.0 is not
    // among the values written there.
    EXPECT_EQ(object().get(GameObject::velocity_step, 1), 0.25f);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<key_contact>());
    EXPECT_EQ(object().get(GameObject::message_routine), game::address_of<key_event>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(KeyObjectTest, InitWithoutWorkDestroysItAndStops) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy").returns(1);
    // A marker the init must leave alone: once the object is destroyed, nothing more may be
    // written to it.
    object().set(GameObject::state_routine, 0x807E0000u);
    init();
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObject);
    EXPECT_EQ(object().get(GameObject::state_routine), 0x807E0000u);
    EXPECT_EQ(object().get(GameObject::fullness), 0);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), 0u);
}

TEST_P(KeyObjectTest, GravityIsCappedAtItsLimitAndTheCountdownStopsAtZero) {
    init();
    // The second row would reach 5.9 + 0.25 = 6.15 and is held at 6.0. A countdown of 0 has to
    // stay 0, because one more decrement would wrap the byte to 255 and block the player's taking.
    const struct {
        float vy, expected;
        uint8_t countdown, left;
    } rows[] = {{0.0f, 0.25f, 3, 2}, {5.9f, 6.0f, 1, 0}, {6.0f, 6.0f, 0, 0}, {-3.0f, -2.75f, 0, 0}};
    for (const auto& row : rows) {
        object().set(GameObject::velocity[1], row.vy);
        put(work(), Work::countdown, row.countdown);
        run(key_state_resting);
        EXPECT_FLOAT_EQ(object().get(GameObject::velocity, 1), row.expected) << row.vy;
        EXPECT_EQ(get(work(), Work::countdown), row.left);
    }
}

TEST_P(KeyObjectTest, FallingBouncesUntilItsFourthLandingThenRests) {
    init();
    // The bounce comes before gravity: 4 becomes -2, then -1.75. The other order would give
    // -2.125. Coming to rest stops the sideways speed but still bounces the vertical one.
    const struct {
        uint32_t contact;
        uint8_t landings;
        uint8_t state;
        float vy, vx;
    } rows[] = {
        {0x000, 9, Data::kFalling, 4.25f, 2.0f},   // no touch: gravity only
        {0x100, 0, Data::kFalling, -1.75f, 2.0f},  // bounce: -4 * 0.5, then gravity
        {0x800, 3, Data::kFalling, -1.75f, 2.0f},
        {0x400, 4, Data::kResting, -1.75f, 0.0f},  // the touch after its fourth landing
        {0x0FF, 5, Data::kFalling, 4.25f, 2.0f},   // other contact bits are no touch
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.contact);
        // An earlier row may have left the key resting, so each row enters falling again.
        caller.call(key_enter_state, kObject, uint32_t{Data::kFalling});
        object().set(GameObject::velocity, {2.0f, 4.0f, 0.0f});
        put(kProbes, ObjProbeSet::contact, row.contact);
        put(kProbes, ObjProbeSet::landings, row.landings);
        run(key_state_falling);
        expect_state(row.state);
        EXPECT_FLOAT_EQ(object().get(GameObject::velocity, 1), row.vy);
        EXPECT_EQ(object().get(GameObject::velocity, 0), row.vx);
    }
}

TEST_P(KeyObjectTest, HeldUntilItHasNoHolder) {
    init();
    object().set(GameObject::parent, kOther);
    run(key_state_held);
    expect_state(Data::kHeld);
    object().set(GameObject::parent, 0u);
    run(key_state_held);
    expect_state(Data::kFalling);
}

TEST_P(KeyObjectTest, PlayerTakesItOnlyWhenItMay) {
    // Taking needs a countdown of 0, a player mode below 8 and a form of 0. Modes 7 and 8 mark the
    // two sides of that limit, and each refused row breaks just one condition.
    const struct {
        uint8_t countdown, player_mode, form;
        bool taken;
    } rows[] = {{0, 0, 0, true}, {0, 7, 0, true}, {1, 0, 0, false}, {0, 8, 0, false}, {0, 0, 1, false}};
    init();
    for (const auto& row : rows) {
        const size_t before = collect->call_count();
        put(work(), Work::countdown, row.countdown);
        put(kOther, GameObject::mode, row.player_mode);
        put(GameGlobals::kAddress, GameGlobals::form_variant, row.form);
        contact();
        EXPECT_EQ(collect->call_count() - before, row.taken ? 1u : 0u)
            << int(row.countdown) << " " << int(row.player_mode) << " " << int(row.form);
        // Compares running totals, so a sound made by a refused contact would show up as well.
        EXPECT_EQ(effect->call_count(), collect->call_count()) << "a sound for each taking";
        if (row.taken) {
            EXPECT_EQ(collect->last_call().arg(0), kObject);
            EXPECT_EQ(collect->last_call().arg(1), kOther);
            EXPECT_EQ(effect->last_call().arg(0), Data::kTakenSound);
        }
    }
}

TEST_P(KeyObjectTest, OtherKindsAreIgnored) {
    init();
    put(kOther, GameObject::kind_code, uint16_t{0x4002});
    contact();
    EXPECT_EQ(collect->call_count(), 0u);
    EXPECT_EQ(leave->call_count(), 0u);
    expect_state(Data::kHeld);
}

TEST_P(KeyObjectTest, ReachKnocksItAwayAtTheSidesSpeed) {
    // The speed is twice the side's entry, signed towards the reach: side 4 with the reach at 50,
    // left of the key at 100, gives -(2 * 3.0) = -6. Equal positions count as left, hence -3 for
    // side 1. Side 5 is the first one past the table.
    const struct {
        uint32_t side;
        float reach_x, vx;
    } rows[] = {{0, 150.0f, 2.0f},  {2, 150.0f, 4.0f}, {4, 50.0f, -6.0f},
                {1, 100.0f, -3.0f}, {5, 150.0f, 0.0f}, {kWords, 150.0f, 0.0f}};  // outside the table: no sideways speed
    init();
    put(kOther, GameObject::kind_code, Data::kKnockerKind);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.side);
        put(kOther, GameObject::world_pos[0], row.reach_x);
        // Cleared so that each knock must install the contact routine again. The key is still
        // knocked from the row before, and a further reach still knocks it.
        put(kHeader, ProbeHeader::contact_routine, 0u);
        const size_t before = leave->call_count();
        contact(row.side);
        expect_state(Data::kKnocked);
        EXPECT_EQ(object().get(GameObject::velocity, 0), row.vx);
        EXPECT_EQ(object().get(GameObject::velocity, 1), -2.0f);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<key_contact>());
        EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), Data::kKnockedKindBits);
        EXPECT_EQ(get(kHeader, ProbeHeader::primary), game::address_of<probe_and_standard_step>());
        ASSERT_EQ(leave->call_count(), before + 1);
        EXPECT_EQ(leave->last_call().arg(0), kObject);
    }
}

TEST_P(KeyObjectTest, KnockedRejoinsTheListsOnceItComesDown) {
    init();
    caller.call(key_enter_state, kObject, uint32_t{Data::kKnocked});
    // Negative is upwards. Three steps of 0.25 give -0.25, 0.0 and 0.25, and only a speed above
    // zero after gravity ends the knocked state.
    object().set(GameObject::velocity[1], -0.5f);
    run(key_state_knocked);  // -0.25: still rising
    run(key_state_knocked);  // 0.0: not above
    expect_state(Data::kKnocked);
    EXPECT_EQ(join->call_count(), 0u);
    run(key_state_knocked);
    expect_state(Data::kFalling);
    ASSERT_EQ(join->call_count(), 1u);
    EXPECT_EQ(join->last_call().arg(0), kObject);
}

TEST_P(KeyObjectTest, EventsLetItGoOrMoveIt) {
    init();
    const struct {
        uint32_t code;
        uint8_t state;
        uint16_t kind_bits;
    } rows[] = {{Data::kEventLetGo, Data::kFalling, Data::kLooseKindBits},
                {Data::kEventMove, Data::kMoving, 0},
                {0x100 | Data::kEventLetGo, Data::kFalling, Data::kLooseKindBits},  // the code is a byte
                {2, Data::kHeld, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        caller.call(key_enter_state, kObject, uint32_t{Data::kHeld});
        // Mode, kind bits and landings start at values a let-go changes, so the rows also show
        // that the other events leave them alone. A landing count carried over at 4 would put the
        // key to rest on its next touch.
        object().set(GameObject::mode, uint8_t{3});
        put(kHeader, ProbeHeader::kind_bits, uint16_t{0});
        put(kProbes, ObjProbeSet::landings, uint8_t{6});
        caller.call(key_event, kObject, row.code);
        expect_state(row.state);
        EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), row.kind_bits);
        // The rows that expect kind bits are the let-go rows, so this one value also picks the
        // expected mode and landing count.
        const bool let_go = row.kind_bits != 0;
        EXPECT_EQ(object().get(GameObject::mode), let_go ? Data::kMode : 3);
        EXPECT_EQ(get(kProbes, ObjProbeSet::landings), let_go ? 0 : 6);
    }
}

TEST_P(KeyObjectTest, CreationHookMakesAKeyAtTheGivenPlace) {
    replace<kind_free_instance_number>("instance").returns(515);
    FakeFunction& create = replace<object_create>("create").returns(kOther);
    const float at[3] = {10.0f, 20.0f, 30.0f};
    for (uint32_t i = 0; i < 3; i++) wr<float>(rdram(), kWords + 4 * i, at[i]);
    EXPECT_EQ(call_u32(key_create, kWords), kOther);
    ASSERT_EQ(create.call_count(), 1u);
    // The instance number fills the low bits of the id: 515 is 0x203, which makes 0x43011A03.
    EXPECT_EQ(create.last_call().arg(0), 0x43011800u | 515);
    // The position floats arrive as raw 32-bit arguments after the id, so their bit patterns are
    // compared.
    for (int i = 0; i < 3; i++) EXPECT_EQ(create.last_call().arg(i + 1), std::bit_cast<uint32_t>(at[i]));
}

TEST_P(KeyObjectTest, CreationHookMakesNoneWithoutAnInstanceNumber) {
    // With no free number the hook returns 0 without calling object_create, so a caller has to
    // check for 0 before using the key.
    replace<kind_free_instance_number>("instance").returns(game::ObjId::kNoInstance);
    FakeFunction& create = replace<object_create>("create").returns(kOther);
    EXPECT_EQ(call_u32(key_create, kWords), 0u);
    EXPECT_EQ(create.call_count(), 0u);
}

// The second address shows up any pointer or table access that only works at the link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, KeyObjectTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
