// The spinning hazard at its link address and elsewhere: the kinds it
// serves and their start states, the failed set-up, the route's
// transitions, the spin and its angle, the sound's volume and columns, and
// who is hurt on contact.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/spinning_hazard.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::SpinningHazardWork;
using zadove::test::FakeFunction;
using Data = game::SpinningHazardOverlay;

constexpr uint32_t kRom = 0xD902C0, kLink = 0x80669D80;
// The records lie at fixed places in the emulated memory, far enough apart that none overlaps the
// next. The hazard and the player, for example, are 0x400 bytes apart.
constexpr uint32_t kHazard = 0x80300000, kPlayer = 0x80300400, kGfx = 0x80301000;
constexpr uint32_t kProbeSet = 0x80302000, kHeader = 0x80302100, kMotions = 0x80303000;
constexpr uint32_t kStateRoutines = 0x807E0000;  // stand-ins for the table words
// The pair is two consecutive floats, and the contact record's reach is the float at its offset 4.
constexpr uint32_t kPair = 0x80304000, kContact = 0x80304010;
using Object = zadove::test::Record<GameObject>;

// SetUp loads the overlay alone, gives its tables recognisable values and replaces the player
// search and the sound calls with fakes. Tests run init to get a work record, set the fields one
// routine reads, call that routine directly and check what it wrote or which fake it called. No
// frames run here, so nothing moves between calls unless a routine does it.
class SpinningHazardTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // Loading comes first because the table writes below go to addresses relative to base,
        // inside the loaded overlay.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Descriptor n of sub-state s: facing n, x target s + 0.5 * n.
        for (uint32_t s = 0; s < 10; s++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, kMotions + 0x80 * s);
            for (uint32_t n = 0; n < 2; n++) {
                const uint32_t d = kMotions + 0x80 * s + game::MotionDescriptor::kSize * n;
                mem().write<int32_t>(d + 4, static_cast<int32_t>(n));
                // The value identifies both the sub-state and the descriptor. Descriptor 1 of
                // sub-state 4 gives 4.5, so one look at target_velocity tells which entry was
                // applied.
                mem().write<float>(d + 8, static_cast<float>(s) + 0.5f * static_cast<float>(n));
            }
            // These words are only compared, not run. Sub-state 5 gets kStateRoutines + 0x50, and
            // tests that need the real routine call it by its own address.
            mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4 * s, kStateRoutines + 0x10 * s);
        }
        make<GameObject>(kHazard)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
        // The contact routine is stored in the probe header, which is reached from the hazard
        // through its probe set, so both links must exist before init.
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        player = &replace<player_find>("player").returns(kPlayer);
        pan = &replace<sound_args_pan_param>("pan").returns(0x800F95B0);
        // The default answer 3 is a free column. The column test changes it to 10, the answer for
        // no free column.
        start_free = &replace<sound_request_table_start_free>("start free").returns(3);
        start = &replace<sound_request_table_start>("start");
        update = &replace<sound_request_table_update>("update");
        // An answer of 1 means the column is still playing, so by default the sound is updated and
        // not started again.
        busy = &replace<sound_request_table_busy>("busy").returns(1);
        // These four values are exact in binary floating point, which lets the tests compare
        // results for equality.
        mem().write<float>(base + Data::kMaxSpin, 20.0f);
        mem().write<float>(base + Data::kSpinStep, 0.5f);
        mem().write<float>(base + Data::kRiseSpeed, -1.5f);
        mem().write<float>(base + Data::kRiseEnd, 0.25f);
    }

    // The work pointer is cleared before each call, so whatever a test finds there afterwards was
    // stored by this set-up and not by an earlier one.
    void init(uint16_t kind) {
        put(kHazard, GameObject::kind_code, kind);
        put(kHazard, GameObject::work, 0u);
        caller.call(spinning_hazard_init, kHazard);
    }
    // The pointer is read from the object each time, because every init may store another one.
    uint32_t work() const { return get(kHazard, GameObject::work); }

    uint32_t base = 0;
    FakeFunction *player = nullptr, *pan = nullptr, *start_free = nullptr, *start = nullptr, *update = nullptr,
                 *busy = nullptr;
};

TEST_P(SpinningHazardTest, ThreeKindsStartTheirOwnWay) {
    const uint32_t id = 0x80305000;
    // These ids are not served, and the lookup at the start of the overlay answers 0 for each of
    // them.
    for (const uint16_t kind : {uint16_t{0x4554}, uint16_t{0x455A}, uint16_t{0x455D}}) {
        mem().write<uint16_t>(id, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, id)), 0u) << std::hex << kind;
    }
    struct Case {
        uint16_t kind;
        uint8_t sub;
        int32_t descriptor;
    };
    // The short kind sleeps in the same sub-state 1 as the rising kind but uses descriptor 1, so
    // the two differ only in the descriptor.
    for (const Case c : {Case{Data::kRisingKind, 1, 0}, Case{Data::kStillKind, 0, 0}, Case{Data::kShortKind, 1, 1}}) {
        mem().write<uint16_t>(id, c.kind);
        ASSERT_EQ(static_cast<uint32_t>(caller.call_addr(base, id)), game::address_of<spinning_hazard_init>());
        // The start x differs between cases, 101 for sub-state 1 and 100 for sub-state 0, so the
        // recorded start_x must come from the object's position.
        put(kHazard, GameObject::local_pos[0], 100.0f + static_cast<float>(c.sub));
        init(c.kind);
        EXPECT_EQ(get(kHazard, GameObject::mode), 1);
        EXPECT_EQ(get(kHazard, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kHazard, GameObject::state_routine), kStateRoutines + 0x10u * c.sub);
        EXPECT_EQ(get(kHazard, GameObject::motion_index), c.descriptor);
        EXPECT_EQ(get(kHazard, GameObject::pose), c.descriptor) << "the descriptor's facing";
        // The expected targets are 1.0 for the rising kind, 0.0 for the still kind and 1.5 for the
        // short kind.
        EXPECT_EQ(get(kHazard, GameObject::target_velocity[0]), static_cast<float>(c.sub) + 0.5f * c.descriptor);
        EXPECT_EQ(get(work(), SpinningHazardWork::start_x), 100.0f + static_cast<float>(c.sub));
        EXPECT_EQ(get(work(), SpinningHazardWork::start_y), 50.0f);
        EXPECT_EQ(get(kHazard, GameObject::pivot[0]), 0.5f);
        // Column 10 means that no column is held yet. The first sound update looks for one.
        EXPECT_EQ(get(kHazard, GameObject::sound_column), 10);
        EXPECT_EQ(get(kHazard, GameObject::motion_routine), game::address_of<spinning_hazard_motion>());
        EXPECT_EQ(get(kHazard, GameObject::removal_routine), game::address_of<spinning_hazard_release>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<spinning_hazard_contact>());
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    }
}

TEST_P(SpinningHazardTest, WithoutWorkItDestroysItself) {
    // The fake has to be in place before init runs, since the allocation happens inside it.
    replace<object_work_alloc>("work").returns(0);
    auto& destroy = replace<object_destroy>("destroy");
    init(Data::kRisingKind);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(work(), 0u);
    // The zero shows that the set-up ended before it selected a starting sub-state.
    EXPECT_EQ(get(kHazard, GameObject::state_routine), 0u);
}

// Each state routine with its leaving condition just met and just missed.
TEST_P(SpinningHazardTest, TheRouteLeavesEachStateOnItsCondition) {
    // One set-up serves all the cases. It records the start position 100, 50, from which the
    // route's distances are measured, and the work pointer stays the same throughout.
    init(Data::kRisingKind);
    const uint32_t w = work();
    using Setter = void (*)(bool leave);
    struct Case {
        const char* name;
        uint32_t routine;
        uint16_t kind;
        Setter set;
        uint8_t next;
    };
    // Each setter places its value on one side or the other of the limit. With the hazard at x
    // 100, a player at 355.9 is 255.9 away and wakes it, while one at 356 is 256 away and does
    // not. The same holds to the left, at -155.9 and -156.
    const std::vector<Case> cases = {
        {"asleep", game::address_of<spinning_hazard_state_asleep>(), Data::kStillKind,
         [](bool leave) { Object(kPlayer).set(GameObject::world_pos[0], leave ? 355.9f : 356.0f); }, 4},
        {"asleep rising", game::address_of<spinning_hazard_state_asleep_rising>(), Data::kRisingKind,
         [](bool leave) { Object(kPlayer).set(GameObject::world_pos[0], leave ? -155.9f : -156.0f); }, 2},
        {"rise", game::address_of<spinning_hazard_state_rise>(), Data::kRisingKind,
         [](bool leave) {
             // Speed and target are cleared so that only the height decides. The start is at 50,
             // so 82 is exactly 32 above it and stays, while 82.5 leaves.
             Object(kHazard).set(GameObject::velocity[1], 0.0f);
             Object(kHazard).set(GameObject::target_velocity[1], 0.0f);
             Object(kHazard).set(GameObject::local_pos[1], leave ? 82.5f : 82.0f);
         },
         3},
        {"rise end", game::address_of<spinning_hazard_state_rise_end>(), Data::kRisingKind,
         [](bool leave) { Object(kHazard).set(GameObject::velocity[1], leave ? 0.0f : 0.25f); }, 4},
        {"spin", game::address_of<spinning_hazard_state_spin>(), Data::kShortKind,
         [](bool leave) { Object(kHazard).set(GameObject::kind_word, leave ? 1 : 2); }, 5},
        {"forward", game::address_of<spinning_hazard_state_forward>(), Data::kRisingKind,
         [](bool leave) { Object(kHazard).set(GameObject::local_pos[0], leave ? 260.0f : 259.5f); }, 6},
        {"forward short", game::address_of<spinning_hazard_state_forward>(), Data::kShortKind,
         [](bool leave) { Object(kHazard).set(GameObject::local_pos[0], leave ? 228.0f : 227.5f); }, 6},
        {"turn back", game::address_of<spinning_hazard_state_turn_back>(), Data::kRisingKind,
         [](bool leave) { Object(kHazard).set(GameObject::velocity[0], leave ? -0.75f : -0.5f); }, 7},
        {"far pause", game::address_of<spinning_hazard_state_far_pause>(), Data::kRisingKind,
         [](bool leave) { Object(kHazard).set(GameObject::kind_word, leave ? 0 : 5); }, 8},
        {"back", game::address_of<spinning_hazard_state_back>(), Data::kRisingKind,
         [](bool leave) { Object(kHazard).set(GameObject::local_pos[0], leave ? 99.5f : 100.0f); }, 9},
        {"turn forward", game::address_of<spinning_hazard_state_turn_forward>(), Data::kRisingKind,
         [](bool leave) { Object(kHazard).set(GameObject::velocity[0], leave ? 0.75f : 0.5f); }, 4},
    };
    // The forward distances depend on the kind. The rising kind turns at 260, which is 160 past
    // its start, and the short kind at 228, which is 128 past it. On the way back, the start
    // itself still stays and 99.5 leaves.
    for (const Case& c : cases) {
        for (const bool leave : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (leave ? " leaves" : " stays"));
            put(kHazard, GameObject::kind_code, c.kind);
            // No sub-state has the number 77, so finding it unchanged proves that the routine
            // selected nothing.
            put(kHazard, GameObject::sub_state, uint8_t{77});
            put(kHazard, GameObject::velocity[0], 0.0f);
            put(kHazard, GameObject::target_velocity[0], 0.0f);
            put(kHazard, GameObject::local_pos[0], 100.0f);
            put(kHazard, GameObject::local_pos[1], 50.0f);
            // Index 1 is used because a transition that reset the descriptor to 0 would otherwise
            // go unnoticed.
            put(kHazard, GameObject::motion_index, 1);
            put(kHazard, GameObject::kind_word, 0);
            // The player is put out of waking range here, and only the two sleeping cases bring it
            // near again.
            put(kPlayer, GameObject::world_pos[0], 1000.0f);
            put(w, SpinningHazardWork::spin, 0.0f);
            // The setter must come after the resets above, which would otherwise overwrite the one
            // condition being tested.
            c.set(leave);
            caller.call_addr(c.routine, kHazard);
            EXPECT_EQ(get(kHazard, GameObject::sub_state), leave ? c.next : 77);
            if (!leave) continue;
            EXPECT_EQ(get(kHazard, GameObject::motion_index), 1) << "the descriptor index is kept";
            EXPECT_EQ(get(kHazard, GameObject::state_routine), kStateRoutines + 0x10u * c.next);
        }
    }
}

// The still kind spins in its sub-state 4 for good; without a player the
// asleep states stay asleep.
TEST_P(SpinningHazardTest, TheStillKindNeverSetsOff) {
    init(Data::kStillKind);
    // A search that finds no player returns 0, and the sleeping routine must then leave the
    // sub-state alone.
    player->returns(0);
    caller.call(spinning_hazard_state_asleep, kHazard);
    EXPECT_EQ(get(kHazard, GameObject::sub_state), 0);
    player->returns(kPlayer);
    // The player is now 20 away from the hazard at 100, well inside the waking range.
    put(kPlayer, GameObject::world_pos[0], 120.0f);
    caller.call(spinning_hazard_state_asleep, kHazard);
    ASSERT_EQ(get(kHazard, GameObject::sub_state), 4);
    // For the short kind, a kind_word of 1 ends the spin on the next call. Here a hundred calls
    // neither end it nor leave anything in that counter.
    for (int i = 0; i < 100; i++) caller.call(spinning_hazard_state_spin, kHazard);
    EXPECT_EQ(get(kHazard, GameObject::sub_state), 4);
    EXPECT_EQ(get(kHazard, GameObject::kind_word), 0);
}

// The spin grows to its most; the angle wraps below 360.
TEST_P(SpinningHazardTest, TheSpinGrowsToItsMostAndTheAngleWraps) {
    init(Data::kRisingKind);
    struct Row {
        float spin, angle, next_spin, next_angle;
    };
    // The spin grows first and the new value turns the angle, so the first row gives 10.5 and not
    // 10. In the second, 19.75 + 0.5 is held at 20. The last two show the wrap: 340 + 20 becomes 0
    // and 350 + 20 becomes 10.
    for (const Row r :
         {Row{0.0f, 10.0f, 0.5f, 10.5f}, Row{19.75f, 100.0f, 20.0f, 120.0f}, Row{20.0f, 339.5f, 20.0f, 359.5f},
          Row{20.0f, 340.0f, 20.0f, 0.0f}, Row{20.0f, 350.0f, 20.0f, 10.0f}}) {
        put(work(), SpinningHazardWork::spin, r.spin);
        put(kHazard, GameObject::local_rot[2], r.angle);
        caller.call(spinning_hazard_spin, kHazard);
        EXPECT_EQ(get(work(), SpinningHazardWork::spin), r.next_spin) << r.spin << " " << r.angle;
        EXPECT_EQ(get(kHazard, GameObject::local_rot[2]), r.next_angle) << r.spin << " " << r.angle;
    }
}

// Volume |spin x 11.5|: 0 below 1, 127 above 126, else truncated.
TEST_P(SpinningHazardTest, TheVolumeFollowsTheSpin) {
    init(Data::kRisingKind);
    // With a column already held, the update does not search for a free one, and the default busy
    // answer sends it down the updating path.
    put(kHazard, GameObject::sound_column, int16_t{2});
    struct Row {
        float spin;
        uint32_t volume;
    };
    // Worked values: 0.08 gives 0.92 and so 0, 0.087 gives 1.0005 and so 1, 10.95 gives 125.925
    // and so 125. At 11.05 the product 127.075 is past 126 and becomes 127, as does 460 for a spin
    // of 40. The sign of the spin is dropped.
    for (const Row r : {Row{0.0f, 0}, Row{0.08f, 0}, Row{0.087f, 1}, Row{2.0f, 23}, Row{-2.0f, 23}, Row{10.95f, 125},
                        Row{11.05f, 127}, Row{40.0f, 127}}) {
        put(work(), SpinningHazardWork::spin, r.spin);
        caller.call(spinning_hazard_sound_update, kHazard);
        // The volume is the first argument of the pan call, so it can be checked there whether the
        // sound is then started or updated.
        EXPECT_EQ(pan->last_call().arg(0), r.volume) << r.spin;
    }
}

// The column: taken from the first free one (kept at 10 while all are
// busy, to be tried next frame); updated while playing, started again in
// the same column when it fell silent, left alone on any other answer.
TEST_P(SpinningHazardTest, TheSoundKeepsItsColumn) {
    init(Data::kRisingKind);
    start_free->returns(10);
    caller.call(spinning_hazard_sound_update, kHazard);
    // The failed search leaves 10 in place, which is what makes the next call search again.
    EXPECT_EQ(get(kHazard, GameObject::sound_column), 10);
    start_free->returns(6);
    caller.call(spinning_hazard_sound_update, kHazard);
    EXPECT_EQ(get(kHazard, GameObject::sound_column), 6);
    EXPECT_EQ(start_free->last_call().arg(0), Data::kSoundRow);
    struct Row {
        int32_t busy;
        size_t updates, starts;
    };
    // The column is now 6 in every row, so only the busy answer decides what happens. The answer
    // -1 leads to neither a start nor an update.
    for (const Row r : {Row{1, 1, 0}, Row{0, 0, 1}, Row{-1, 0, 0}}) {
        busy->returns(static_cast<uint32_t>(r.busy));
        // The fakes count over the whole test, so each row compares against the counts taken just
        // before its call.
        const size_t u = update->call_count(), s = start->call_count();
        caller.call(spinning_hazard_sound_update, kHazard);
        EXPECT_EQ(update->call_count() - u, r.updates) << r.busy;
        EXPECT_EQ(start->call_count() - s, r.starts) << r.busy;
        // The last start call belongs to this row only if the row made one.
        if (r.starts != 0) {
            EXPECT_EQ(start->last_call().arg(1), 6u);
        }
    }
    // Waking restarts it silent only when its column has fallen silent.
    for (const Row r : {Row{1, 0, 0}, Row{0, 0, 1}}) {
        busy->returns(static_cast<uint32_t>(r.busy));
        const size_t s = start->call_count();
        caller.call(spinning_hazard_sound_restart, kHazard);
        EXPECT_EQ(start->call_count() - s, r.starts);
    }
    // The most recent pan call comes from the restart, whose volume of 0 makes it silent.
    EXPECT_EQ(pan->last_call().arg(0), 0u);
    EXPECT_EQ(get(kHazard, GameObject::sound_column), 6);
}

// Only the player is hurt, and only within the contact record's reach.
TEST_P(SpinningHazardTest, OnlyThePlayerWithinReachIsHurt) {
    auto& hurt = replace<shared_state_request_contact>("hurt");
    // The pair 3, -4 has length 5, yet a reach of 5.8 is too short and 5.9 is enough, so the limit
    // is not the plain length. A negative reach counts like a positive one.
    mem().write<float>(kPair, 3.0f);
    mem().write<float>(kPair + 4, -4.0f);
    struct Row {
        uint16_t kind;
        float reach;
        bool hurts;
    };
    for (const Row r : {Row{game::ObjId::kPlayerKind, 5.9f, true}, Row{game::ObjId::kPlayerKind, 5.8f, false},
                        Row{game::ObjId::kPlayerKind, -5.9f, true}, Row{0x4002, 5.9f, false}}) {
        // The other object stays at the same address and only its kind changes, so the last row
        // differs from the first in nothing but the kind.
        put(kPlayer, GameObject::kind_code, r.kind);
        mem().write<float>(kContact + 4, r.reach);
        const size_t before = hurt.call_count();
        caller.call(spinning_hazard_contact, kHazard, kPlayer, kPair, kContact);
        ASSERT_EQ(hurt.call_count() - before, r.hurts ? 1u : 0u) << r.reach << " " << r.kind;
        if (!r.hurts) continue;
        EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
        EXPECT_EQ(hurt.last_call().arg(1), kHazard);
        // The request receives the address of the pair, not its two values.
        EXPECT_EQ(hurt.last_call().arg(2), kPair);
        EXPECT_EQ(hurt.last_call().arg(3), 0u);
    }
}

// The second address differs from the link address, so a table reference that did not move with
// the overlay would show up there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningHazardTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
