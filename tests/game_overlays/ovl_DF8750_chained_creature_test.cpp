// The chained creature and its parts at their link address and elsewhere:
// the init of each kind and its failures, the release read through the
// anchor's published flag (none published: not released), the probes that
// reach a handler and the fall limit, the turn, the parts' placement, the
// freeze off screen, the food, the effect through a service that may be
// empty, and the chained modes' poses, flips and sounds.
#include <bit>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/chained_creature.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using Data = game::ChainedCreatureOverlay;
using Work = game::ChainedCreatureWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
constexpr uint32_t kRom = 0xDF8750, kLink = 0x806E3800;
constexpr uint32_t kKindCode = 0x80333000, kCreature = 0x80300000, kGfx = 0x80301000, kWork = 0x80302000;
constexpr uint32_t kPartA = 0x80310000, kPartB = 0x80311000, kPlayer = 0x80312000, kFood = 0x80313000;
// These blocks are linked in SetUp as the creature's probe set, its header and the header's
// entries. kFlag is the word whose address an anchor would publish.
constexpr uint32_t kProbeSet = 0x80304000, kHeader = 0x80304100, kEntries = 0x80304200, kFlag = 0x80305000;
// kEffects and kHandlers are addresses of fake routines, not of data. The overlay finds them in a
// service slot or a handler table and calls them.
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kEffects = 0x807E0000, kHandlers = 0x807E0100;

// Runs the creature's own routines on hand-built objects, with the object core, sound, random
// numbers and player search replaced. The overlay's tables are filled with values that show which
// entry was read, and the load address is the test parameter.
class ChainedCreatureTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FakeFunction* create = nullptr;
    FakeFunction* instance = nullptr;
    FakeFunction* destroy = nullptr;
    FakeFunction* sound = nullptr;
    FakeFunction* random = nullptr;
    FakeFunction* right_edge = nullptr;
    // The addresses object_create hands out, in order. A test shortens the list to make the first
    // or second creation fail.
    std::vector<uint32_t> parts = {kPartA, kPartB};
    size_t created = 0;

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        const uint32_t routines[] = {
            game::address_of<chained_creature_state_part>(),  game::address_of<chained_creature_state_chained>(),
            game::address_of<chained_creature_state_roam>(),  game::address_of<chained_creature_state_turn>(),
            game::address_of<chained_creature_state_watch>(), game::address_of<chained_creature_state_drop>()};
        // 24 skips one row of six 4-byte addresses, so the routines land in the row for mode 1, in
        // sub-state order.
        for (uint32_t s = 0; s < 6; s++) mem().write<uint32_t>(base() + Data::kStateTable + 24 + 4 * s, routines[s]);
        mem().write<float>(base() + Data::kStepX, 0.25f);
        mem().write<float>(base() + Data::kStepY, 0.5f);
        mem().write<float>(base() + Data::kPartScale, 1.5f);
        // Watch poses count up from 100 and each lasts one frame, so the 64 entries are walked
        // through in 64 frames.
        for (uint32_t i = 0; i < 64; i++) {
            mem().write<int32_t>(base() + Data::kWatchPoses + 4 * i, static_cast<int32_t>(100 + i));
            mem().write<int32_t>(base() + Data::kWatchTimes + 4 * i, 1);
        }
        // Walk, turn and idle poses start at 10, 20 and 30, so a pose index alone tells which
        // table it came from and at which step: 15 is walk step 5.
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<int32_t>(base() + Data::kWalkPoses + 4 * i, static_cast<int32_t>(10 + i));
            mem().write<int32_t>(base() + Data::kTurnPoses + 4 * i, static_cast<int32_t>(20 + i));
            mem().write<int32_t>(base() + Data::kTurnTimes + 4 * i, 1);
            mem().write<int32_t>(base() + Data::kIdlePoses + 4 * i, static_cast<int32_t>(30 + i));
        }
        make<GameObject>(kCreature).set(GameObject::gfx, kGfx);
        put(kCreature, GameObject::kind_code, Data::kCreatureKind);
        // The creature's init and its probe routine both work through this chain from object to
        // probe set to header to entries, so it has to be in place before init is called.
        put(kCreature, GameObject::probe_set, kProbeSet);
        put(kProbeSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        // The parts share one graphics block, kept apart from the creature's so that writes to
        // them cannot pass for writes to it.
        for (const uint32_t part : parts) put(part, GameObject::gfx, kGfx + 0x100);
        instance = &replace<kind_free_instance_number>("instance").returns(0x210);
        // Gives the parts in turn, then 0 once the list is used up, as a failed creation would.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            const size_t n = created++;
            game::ret(ctx, n < parts.size() ? parts[n] : 0u);
        });
        replace<object_child_attach>("attach");
        replace<object_work_alloc>("work").returns(kWork);
        replace<above_child_create>("above");
        destroy = &replace<object_destroy>("destroy");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan");
        // A constant keeps the creature's choices the same on each run. Tests count the calls and
        // not the values.
        random = &replace<random_next>("random").returns(1);
        replace<probe_set_step>("probe step");
        // Both edge tests answer 0, which leaves the creature on screen until a test says
        // otherwise.
        right_edge = &replace<object_right_edge_test>("right edge").returns(0);
        replace<object_left_edge_test>("left edge").returns(0);
        replace<velocity_component_approach>("speed step");
        replace<player_find>("player").returns(kPlayer);
        // The real sine, taking degrees in f12 and returning in f0, because the placement test
        // checks positions that are computed from it.
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::sin(ctx->f12.fl * 3.14159265f / 180.0f); });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::cos(ctx->f12.fl * 3.14159265f / 180.0f); });
        // Keeps the player far from the creature, which stands near 0, so no test has it close
        // unless it moves it.
        put(kPlayer, GameObject::world_pos[0], 1000.0f);
        // Gives the overlay an empty service list of 50 slots. The effect test fills in the one
        // slot it needs.
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
    }
    uint32_t base() const { return GetParam(); }
    // Goes through the entry to get the init routine, then runs it on the object. Setting created
    // back to 0 hands out the same two parts again, so a test can call it more than once.
    void init(uint32_t o = kCreature) {
        created = 0;
        caller.call_addr(call_u32(chained_creature_entry, kKindCode), o);
    }
    // Runs whichever state routine the object holds now, so a change of state made in one frame
    // takes effect in the next. It needs init to have stored one first.
    void frame() { caller.call_addr(get(kCreature, GameObject::state_routine), kCreature); }
    // Returns the sounds requested after the given call count, in order. Take the count just
    // before a frame to hear that frame alone.
    std::vector<uint32_t> sounds_since(size_t from) {
        std::vector<uint32_t> out;
        for (size_t i = from; i < sound->call_count(); i++) out.push_back(sound->calls()[i].arg(0));
        return out;
    }
};

TEST_P(ChainedCreatureTest, TheCreaturesInitMakesBothPartsAndEntersTheChainedState) {
    put(kCreature, GameObject::local_pos[0], 77.0f);
    init();
    ASSERT_EQ(create->call_count(), 2u);
    // The low half 0x2210 carries the free instance number 0x210, and the high half differs
    // between the two parts. The fourth arguments are the bits of the floats 0.01 and 0.02.
    EXPECT_EQ(std::tuple(create->calls()[0].arg(0), create->calls()[0].arg(3)), std::tuple(0x46EA2210u, 0x3C23D70Au));
    EXPECT_EQ(std::tuple(create->calls()[1].arg(0), create->calls()[1].arg(3)), std::tuple(0x45C22210u, 0x3CA3D70Au));
    EXPECT_EQ(std::tuple(get(kWork, Work::part_a), get(kWork, Work::part_b)), std::tuple(kPartA, kPartB));
    // The starting x is kept in the work block, so it must be read before the creature first
    // moves.
    EXPECT_EQ(get(kWork, Work::home_x), 77.0f);
    EXPECT_EQ(get(kCreature, GameObject::velocity_step[0]), 0.25f);
    EXPECT_EQ(get(kCreature, GameObject::target_velocity[1]), 5.0f);
    EXPECT_EQ(get(kCreature, GameObject::hidden), 1u);
    // The contact routine is installed in the probe header by the creature's init.
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<chained_creature_contact>());
    EXPECT_EQ(get(kCreature, GameObject::state_routine), game::address_of<chained_creature_state_chained>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + Data::kGraphics);
}

TEST_P(ChainedCreatureTest, APartsInitScalesItAndLeavesItInItsIdleState) {
    // The kind code decides which init path is taken. With a part's kind the same init must make
    // no further parts, or each part would go on making more.
    put(kPartA, GameObject::kind_code, Data::kPartAKind);
    init(kPartA);
    EXPECT_EQ(create->call_count(), 0u);
    EXPECT_EQ(get(kPartA, GameObject::local_scale[1]), 1.5f);
    EXPECT_EQ(get(kPartA, GameObject::state_routine), game::address_of<chained_creature_state_part>());
    // A part is left visible, while the creature's own init above leaves the creature hidden.
    EXPECT_EQ(get(kPartA, GameObject::hidden), 0u);
}

TEST_P(ChainedCreatureTest, TheCreatureIsDestroyedWhenAPartCannotBeHad) {
    struct Case {
        size_t creatable;
        uint32_t instance;
        size_t tries;
    };
    // With no part to be had the init stops after one try, with one it fails on the second, and an
    // instance number of 1023 means that none is free, so nothing is even tried.
    for (const Case& c : {Case{0, 0x210, 1}, Case{1, 0x210, 2}, Case{2, 1023, 0}}) {
        parts = {kPartA, kPartB};
        parts.resize(c.creatable);
        instance->returns(c.instance);
        // The fakes' counts run on through the cases, so each is compared with the count before
        // it.
        const size_t tried = create->call_count(), destroyed = destroy->call_count();
        init();
        EXPECT_EQ(create->call_count() - tried, c.tries) << c.creatable;
        EXPECT_EQ(destroy->call_count() - destroyed, 1u);
        EXPECT_NE(get(kCreature, GameObject::state_routine), game::address_of<chained_creature_state_chained>());
        // Clears the routine so that the next case starts from an object with no state.
        put(kCreature, GameObject::state_routine, 0u);
    }
}

TEST_P(ChainedCreatureTest, TheReleaseIsReadThroughThePublishedFlagAndNoneMeansChained) {
    struct Case {
        uint32_t published;  // the flag's address, 0: none yet
        uint32_t flag;
        int32_t released;  // the creature's own word
        uint8_t sub;
    };
    // The flag is reached through a published address. An address of 0 means that no anchor has
    // published one and leaves the creature chained, while a flag of 1 frees it. The last case
    // shows that the creature's own word is enough even with nothing published.
    const Case cases[] = {{0, 0, 0, Data::kChained},
                          {kFlag, 0, 0, Data::kChained},
                          {kFlag, 1, 0, Data::kRoaming},
                          {0, 0, 1, Data::kRoaming}};
    for (const Case& c : cases) {
        // The case before may have left the creature roaming, so the init puts it back into the
        // chained state each time.
        init();
        put(GameGlobals::kAddress, GameGlobals::chain_release_flag, c.published);
        mem().write<uint32_t>(kFlag, c.flag);
        put(kWork, Work::released, c.released);
        frame();
        EXPECT_EQ(get(kCreature, GameObject::sub_state), c.sub) << c.published << " " << c.flag;
    }
    // The creature is still roaming from the last case, and pose 1 is the facing toward +x.
    EXPECT_EQ(get(kCreature, GameObject::pose), 1) << "it roams facing +x";
}

TEST_P(ChainedCreatureTest, ChainedItDrawsTwoRandomNumbersEveryFrameWhateverItsMode) {
    init();
    for (int32_t mode = 0; mode <= 5; mode++) {
        // The mode is written anew each round, because the frame before may have changed it.
        put(kWork, Work::chained_mode, mode);
        const size_t before = random->call_count();
        frame();
        // The number of draws must not depend on the mode. A draw moved into one mode's branch
        // would shift the random numbers every later caller gets.
        EXPECT_EQ(random->call_count() - before, 2u) << mode;
    }
    // Replaces the player search from SetUp, so the frame below runs with no player at all.
    replace<player_find>("no player").returns(0);
    const size_t before = random->call_count();
    frame();
    EXPECT_EQ(random->call_count() - before, 2u) << "without a player too";
}

TEST_P(ChainedCreatureTest, TheWalkPlaysBothStepSoundsOnItsFourthFrame) {
    init();
    put(kWork, Work::chained_mode, Work::kModeWalk);
    std::vector<std::vector<uint32_t>> heard;
    for (int i = 0; i < 6; i++) {
        const size_t before = sound->call_count();
        frame();
        heard.push_back(sounds_since(before));
    }
    // The outer list has one entry per frame. Both sounds belong to the fourth, 588 before 601,
    // and the other five are silent.
    EXPECT_EQ(heard, (std::vector<std::vector<uint32_t>>{{}, {}, {}, {588, 601}, {}, {}}));
    EXPECT_EQ(get(kWork, Work::frame), 0) << "past 5 the cycle starts again";
    // Walk poses start at 10, so 15 is step 5, the last one: the pose shown still belongs to the
    // old cycle although frame is already back at 0.
    EXPECT_EQ(get(kWork, Work::pose_index), 15);
}

TEST_P(ChainedCreatureTest, TheWatchPlaysItsSoundEveryEighthFrameAndAtTheWrap) {
    init();
    put(kPlayer, GameObject::world_pos[0], 10.0f);  // within 50, on its +x side
    // Facing the player matters as much as the distance here, since a player behind the creature
    // would give it a reason to turn instead of watching on.
    put(kCreature, GameObject::pose, 1);
    put(kWork, Work::chained_mode, Work::kModeWatch);
    std::vector<int32_t> at;
    // The loop counts from 1, so the numbers noted are frames run: 8 is the eighth call, and 64 is
    // the call on which the cycle wraps to frame 0.
    for (int i = 1; i <= 64; i++) {
        const size_t before = sound->call_count();
        frame();
        if (sound->call_count() > before) at.push_back(i);
    }
    EXPECT_EQ(at, (std::vector<int32_t>{8, 16, 24, 32, 40, 48, 56, 64}));
    EXPECT_EQ(get(kWork, Work::frame), 0);
    EXPECT_EQ(get(kWork, Work::chained_mode), Work::kModeWatch);
}

TEST_P(ChainedCreatureTest, TheChainedTurnFlipsOnTheStepFromFrameThreeTheFreeTurnOnTheStepToIt) {
    init();
    put(kWork, Work::chained_mode, Work::kModeTurn);
    std::vector<int32_t> facings;
    for (int i = 0; i < 5; i++) {
        frame();
        facings.push_back(get(kCreature, GameObject::pose));
    }
    // Four calls pass before the facing changes, since the chained turn flips on the call that
    // begins at frame 3.
    EXPECT_EQ(facings, (std::vector<int32_t>{0, 0, 0, 1, 1}));
    // The turn ends by itself, leaving mode 1 and a cooldown of 20.
    EXPECT_EQ(std::tuple(get(kWork, Work::chained_mode), get(kWork, Work::turn_cooldown)), std::tuple(1, 20));
    // Enters the free turn directly, sub-state 3 of mode 1. The frame and pose timer are then
    // cleared by hand so that both turns are measured from the same start.
    caller.call(chained_creature_set_state, kCreature, 1u, 3u);
    put(kWork, Work::frame, 0);
    put(kWork, Work::pose_timer, 0);
    put(kWork, Work::hop_step, 5);
    facings.clear();
    for (int i = 0; i < 5; i++) {
        frame();
        facings.push_back(get(kCreature, GameObject::pose));
    }
    // This turn starts from facing 1, where the first ended, and flips on the third call, the one
    // that steps from frame 2 to 3. That is one call sooner than the chained turn.
    EXPECT_EQ(facings, (std::vector<int32_t>{1, 1, 0, 0, 0}));
    EXPECT_EQ(get(kCreature, GameObject::sub_state), Data::kRoaming) << "on to its next hop";
}

TEST_P(ChainedCreatureTest, OnlyHoldingTilesOfTheFirstFourProbesReachAHandler) {
    FakeFunction& handler = fake(kHandlers, "handler");
    // All five entries name the same fake, so a call for any probe is counted, including the
    // fifth, which must not get one.
    for (uint32_t i = 0; i < 5; i++) mem().write<uint32_t>(base() + Data::kProbeHandlers + 4 * i, kHandlers);
    init();
    put(kHeader, ProbeHeader::count, 5u);
    // The high byte is the tile's class. Only the first entry should pass: 0x38 and 0x40 are
    // classes that do not hold, 0xFFFF is no tile, and the last repeats the good tile at index 4,
    // past the four probes that are looked at.
    const uint16_t tiles[] = {0x0301, 0x3801, 0x4001, 0xFFFF, 0x0301};
    for (uint32_t i = 0; i < 5; i++) put(kEntries + ProbeEntry::kSize * i, ProbeEntry::code, tiles[i]);
    caller.call(chained_creature_probe, kCreature);
    ASSERT_EQ(handler.call_count(), 1u) << "probe 4, classes 0x38 and 0x40 and no tile reach none";
    EXPECT_EQ(handler.last_call().arg(1), 0u);
}

TEST_P(ChainedCreatureTest, WithoutAWallItFallsNoFasterThanOneUnlessItsCountdownRuns) {
    init();
    // With no probes there can be no wall, which leaves the fall limit as the part under test.
    put(kHeader, ProbeHeader::count, 0u);
    struct Case {
        float speed_y;
        int32_t countdown;
        float after;
    };
    // A fall of 3 is cut to 1 and one of 0.5 is left alone. A countdown of 2 holds the limit off,
    // but 1 does not, because it runs out in this very call.
    for (const Case& c : {Case{-3.0f, 0, -1.0f}, Case{-0.5f, 0, -0.5f}, Case{-3.0f, 2, -3.0f}, Case{-3.0f, 1, -1.0f}}) {
        put(kCreature, GameObject::velocity[1], c.speed_y);
        put(kWork, Work::fall_countdown, c.countdown);
        put(kWork, Work::floor_contact, 1);
        caller.call(chained_creature_probe, kCreature);
        EXPECT_EQ(get(kCreature, GameObject::velocity[1]), c.after) << c.speed_y << " " << c.countdown;
        // The floor contact is dropped exactly when the speed was cut. In the other cases it keeps
        // the 1 set above.
        EXPECT_EQ(get(kWork, Work::floor_contact), c.after != c.speed_y ? 0 : 1);
    }
}

TEST_P(ChainedCreatureTest, ATurnGoesTwoDegreesTheShorterWayAndEndsWithinTwo) {
    init();
    struct Case {
        float angle, target, rate;
    };
    // From 10 to 300 the shorter way is 70 degrees down through 0, so the rate is -2, and from 300
    // to 10 it is 70 up. A target of -60 is the same as 300.
    for (const Case& c :
         {Case{10, 100, 2}, Case{10, 300, -2}, Case{300, 10, 2}, Case{100, 10, -2}, Case{10, -60, -2}}) {
        // A rate of 0 means that no turn is running, so the next call chooses a direction afresh.
        // Without this each case would carry on with the rate of the one before.
        put(kWork, Work::turn_rate, 0.0f);
        put(kCreature, GameObject::local_rot[2], c.angle);
        // The target goes in as the float's bits in an integer argument.
        caller.call(chained_creature_turn, kCreature, std::bit_cast<uint32_t>(c.target));
        EXPECT_EQ(get(kWork, Work::turn_rate), c.rate) << c.angle << " to " << c.target;
        // The target is kept within 0 to 360: -60 becomes 300, and 100 stays 100.
        EXPECT_EQ(get(kWork, Work::turn_target), std::fmod(c.target + 360.0f, 360.0f));
    }
    put(kWork, Work::turn_rate, 0.0f);
    put(kCreature, GameObject::local_rot[2], 1.0f);
    std::vector<float> angles;
    for (int i = 0; i < 5; i++) {
        caller.call(chained_creature_turn, kCreature, std::bit_cast<uint32_t>(6.5f));
        angles.push_back(get(kCreature, GameObject::local_rot[2]));
    }
    // The first call only picks the direction, so the angle is still 1. The next two move it to 3
    // and 5, where 1.5 degrees remain and the fourth call stops the turn.
    EXPECT_EQ(angles, (std::vector<float>{1, 3, 5, 5, 5})) << "within 2 of the target it stops, no last step";
    // The turn ended short of its target, at 5 and not 6.5, so the fifth call sees a difference
    // again and sets the rate once more without moving.
    EXPECT_EQ(get(kWork, Work::turn_rate), 2.0f) << "a new turn started toward the same target";
}

TEST_P(ChainedCreatureTest, ThePartsArePlacedByThePoseIndexMirroredByFacing) {
    init();
    // Each placement holds a 24-byte record for part A and another for part B. A record begins
    // with whole-number x and y offsets, followed by the x scale, y scale and angle as floats.
    // Entry 2 is used so that an index that was ignored would read the wrong one.
    const uint32_t e = base() + Data::kPlacements + Data::kPlacementSize * 2;
    mem().write<int32_t>(e, 4);
    mem().write<int32_t>(e + 4, -6);
    mem().write<int32_t>(e + 24, 10);
    mem().write<int32_t>(e + 28, 2);
    mem().write<float>(e + 24 + 8, 0.5f);
    mem().write<float>(e + 24 + 12, 2.0f);
    mem().write<float>(e + 24 + 16, 30.0f);
    // Part A's poses are 4-byte entries, so 8 is the offset of entry 2.
    mem().write<int32_t>(base() + Data::kPartAPoses + 8, 44);
    put(kWork, Work::pose_index, 2);
    // A different scale for x and y shows that each offset is stretched along its own axis: x 4
    // becomes 8 and 10 becomes 20, while y -6 stays -6.
    put(kCreature, GameObject::local_scale[0], 2.0f);
    put(kCreature, GameObject::local_scale[1], 1.0f);
    put(kPartA, GameObject::local_scale[0], 3.0f);
    put(kPartA, GameObject::local_scale[1], 3.0f);
    for (const int32_t face : {0, 1}) {
        put(kCreature, GameObject::pose, face);
        caller.call(chained_creature_place_parts, kCreature);
        // Facing 1 mirrors the parts, which turns the sign of the x offsets and of the angle but
        // leaves y as it is.
        const float sign = face == 1 ? -1.0f : 1.0f;
        EXPECT_NEAR(get(kPartA, GameObject::local_pos[0]), sign * 8.0f, 1e-4) << face;
        EXPECT_NEAR(get(kPartA, GameObject::local_pos[1]), -6.0f, 1e-4);
        EXPECT_NEAR(get(kPartB, GameObject::local_pos[0]), sign * 20.0f, 1e-4);
        EXPECT_EQ(get(kPartB, GameObject::pose), face);
        // The tilt has to be mirrored with the offset, or part B would lean the wrong way on one
        // side.
        EXPECT_EQ(get(kPartB, GameObject::local_rot[2]), face == 1 ? -30.0f : 30.0f);
    }
    // Part B's scale comes from part A's 3 times the record's factors: 3 * 0.5 is 1.5 and 3 * 2 is
    // 6. Two placements have run by now, so the values also show that the factors do not build up
    // from call to call.
    EXPECT_EQ(std::tuple(get(kPartB, GameObject::local_scale[0]), get(kPartB, GameObject::local_scale[1])),
              std::tuple(1.5f, 6.0f));
    EXPECT_EQ(get(kPartA, GameObject::frame_id), 44);
}

TEST_P(ChainedCreatureTest, OffScreenItIsFrozenOnlyOnceReleasedAndLetGoOnScreen) {
    init();
    // Two unequal values in different fields let the last check show that each comes back to its
    // own place.
    put(kCreature, GameObject::velocity[0], 1.5f);
    put(kCreature, GameObject::target_velocity[1], 5.0f);
    right_edge->returns(1);
    // The edge test now reports the creature as off screen, yet it must not freeze while it is
    // still chained.
    caller.call(chained_creature_freeze_off_screen, kCreature);
    EXPECT_EQ(get(kWork, Work::frozen), 0) << "no anchor has broken apart";
    put(GameGlobals::kAddress, GameGlobals::chain_release_flag, kFlag);
    mem().write<uint32_t>(kFlag, 1u);
    caller.call(chained_creature_freeze_off_screen, kCreature);
    EXPECT_EQ(get(kWork, Work::frozen), 1);
    // Both the speed and the speed it was heading for are cleared. With the target left at 5, the
    // creature would pick up speed again while frozen.
    EXPECT_EQ(std::tuple(get(kCreature, GameObject::velocity[0]), get(kCreature, GameObject::target_velocity[1])),
              std::tuple(0.0f, 0.0f));
    EXPECT_EQ(right_edge->last_call().arg(2), 370u);
    // Back on screen, the speeds from before the freeze have to return, so they must have been put
    // aside when the fields were cleared.
    right_edge->returns(0);
    caller.call(chained_creature_freeze_off_screen, kCreature);
    EXPECT_EQ(get(kWork, Work::frozen), 0);
    EXPECT_EQ(std::tuple(get(kCreature, GameObject::velocity[0]), get(kCreature, GameObject::target_velocity[1])),
              std::tuple(1.5f, 5.0f));
}

TEST_P(ChainedCreatureTest, FoodIsEatenAndNothingElse) {
    FakeFunction& release = replace<object_release>("release");
    init();
    // Another kind touches the creature first, and must neither feed it nor be released.
    put(kFood, GameObject::kind_code, uint16_t{0x4001});
    caller.call(chained_creature_contact, kCreature, kFood);
    EXPECT_EQ(get(kWork, Work::fed), 0);
    put(kFood, GameObject::kind_code, Data::kFoodKind);
    caller.call(chained_creature_contact, kCreature, kFood);
    EXPECT_EQ(get(kWork, Work::fed), 1);
    // Counted after both contacts, so the single release belongs to the food.
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kFood);
}

TEST_P(ChainedCreatureTest, ItsEffectGoesThroughTheEffectServiceOrNowhere) {
    FakeFunction& effects = fake(kEffects, "effects");
    std::vector<float> record;
    // Copies the ten floats out during the call, since the record behind the pointer need not last
    // beyond it. A second call would make the list longer and fail the comparison.
    effects.does([&record](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 10; i++) record.push_back(rd<float>(rdram, game::arg_u32(rdram, ctx, 0) + 4 * i));
    });
    init();
    // The second entry of the x offsets belongs to facing 1, which the creature is given below.
    mem().write<float>(base() + Data::kEffectX + 4, -6.0f);
    mem().write<float>(base() + Data::kEffectDepth, 1.0f);
    put(kCreature, GameObject::pose, 1);
    put(kCreature, GameObject::local_pos[0], 50.0f);
    put(kCreature, GameObject::local_pos[1], 20.0f);
    // A slot holding 0 or 1 counts as empty and must not be called, so one call in three rounds is
    // expected.
    for (const uint32_t held : {0u, 1u, kEffects}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, held);
        caller.call(chained_creature_spit, kCreature);
    }
    ASSERT_EQ(effects.call_count(), 1u);
    // The x is the creature's 50 with the offset -6 added, 44, and the y is 8 above its 20.
    EXPECT_EQ(record, (std::vector<float>{0.0f, 44.0f, 28.0f, -1.0f, 1.5f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

// Each test runs at the link address and again at another one, so an address that was not moved
// along with the overlay shows up in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ChainedCreatureTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
