// The states of the carried-object kinds: setters, events, probe shapes,
// the pulse, the flight and its arrival, puffs, landing, bounce, launch,
// the trail and the touch routine.
#include <cmath>

#include "carried_kinds_fixture.h"

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_draw_state.h"

namespace carried_test {
namespace {

using K = CarriedKinds;
using D = CarriedData;

// Each test spawns a real object from its kind's pool, writes the fields one routine reads, runs
// that routine through caller and reads the results back from memory. The constructor fills the
// tables the routines look things up in, using a different address for each entry, so that a
// stored pointer tells which entry was taken. No player exists until a test calls add_player(),
// and some tests check the behaviour before that.
class CarriedStatesTest : public CarriedTest {
protected:
    static constexpr uint32_t kShape0 = 0x80120000, kShape1 = 0x80120100, kRoutineBase = 0x807E0000;
    static constexpr uint32_t kOffsets = 0x80121000, kRegistry = 0x80122000, kSlots = 0x80122100;

    CarriedStatesTest() {
        for (uint16_t kind : {K::kFree, K::kFlagA, K::kFlagB, K::kPuff}) set_up_kind(kind);
        // Both routine tables get six entries, one for each state. The held table starts 0x100
        // above the active one, so the address stored in an object names both its mode and its
        // state: state 2 gives 0x807E0020 when active and 0x807E0120 when held.
        for (uint32_t v = 0; v < 6; v++) {
            mem().write<uint32_t>(D::kStateRoutines + 4 * v, kRoutineBase + 0x10 * v);
            mem().write<uint32_t>(D::kHeldRoutines + 4 * v, kRoutineBase + 0x100 + 0x10 * v);
        }
        // The two probe shapes need different addresses, because the tests tell from the pointer
        // in the header whether shape 0 or shape 1 was loaded.
        mem().write<uint32_t>(D::kProbeShapes, kShape0);
        mem().write<uint32_t>(D::kProbeShapes + 4, kShape1);
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Services are reached from the globals through the registry to its slot table. The table
        // itself is left unfilled here; the trail test first relies on the missing effect entry
        // and then writes it.
        put(G, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
    }
    // Takes the pool address from its word in memory at the time of the call, so set_up_kind must
    // have run for the kind first. The work record is cleared after the spawn, which lets the
    // tests count from zero. A failed spawn is reported with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    uint32_t pooled(uint16_t kind, uint32_t pool_word) {
        const uint32_t o = call_u32(carried_kind_spawn, 0.0f, 0.0f, fbits(0.0f), mem().read<uint32_t>(pool_word),
                                    static_cast<uint32_t>(kind), 0u);
        EXPECT_NE(o, 0u);
        caller.call(carried_work_clear, o);
        return o;
    }
    uint32_t free_object() { return pooled(K::kFree, K::kFreePoolWord); }
    // The header hangs off the probe set, not off the object, so two pointers are followed on each
    // call.
    uint32_t header(uint32_t o) { return get(get(o, GameObject::probe_set), ObjProbeSet::header); }
    uint32_t work(uint32_t o) { return get(o, GameObject::work); }
    uint8_t kind_flags() { return get(G, GameGlobals::kind_flags); }
};

TEST_F(CarriedStatesTest, ActiveStatesFourAndFiveRaiseTheFlagBitOfTheirKindOnly) {
    const uint32_t a = pooled(K::kFlagA, K::kFlagAPoolWord), b = pooled(K::kFlagB, K::kFlagBPoolWord);
    const uint32_t other = free_object();
    // The first flag kind owns bit 0x08 and the second owns 0x04. Starting from 0x00 shows which
    // bit is raised, and starting from 0xFF shows that the other bits survive a clear: state 3
    // turns 0xFF into 0xF7 for the first kind, and state 0 gives 0xFB for the second. The free
    // kind leaves both patterns as they were.
    const struct {
        uint32_t o, state;
        uint8_t before, after;
    } cases[] = {
        {a, 4, 0x00, 0x08}, {a, 5, 0x00, 0x08},     {a, 3, 0xFF, 0xF7},     {b, 5, 0x00, 0x04},
        {b, 0, 0xFF, 0xFB}, {other, 4, 0x00, 0x00}, {other, 0, 0xFF, 0xFF},
    };
    for (const auto& c : cases) {
        put(G, GameGlobals::kind_flags, c.before);
        caller.call(carried_set_active_state, c.o, c.state);
        EXPECT_EQ(kind_flags(), c.after) << std::hex << get(c.o, GameObject::kind_code) << " state " << c.state;
        EXPECT_EQ(get(c.o, GameObject::mode), K::kModeActive);
        EXPECT_EQ(get(c.o, GameObject::sub_state), c.state);
        // The routine comes from the active table, indexed by the state: state 4 must store
        // 0x807E0040. The shape goes back to shape 0 whatever the state.
        EXPECT_EQ(get(c.o, GameObject::state_routine), kRoutineBase + 0x10 * c.state);
        EXPECT_EQ(get(header(c.o), ProbeHeader::kind_data), kShape0);
    }
}

TEST_F(CarriedStatesTest, EventRoutineTakesOnlyTheThreeStates) {
    const uint32_t o = free_object();
    caller.call(carried_set_active_state, o, 2u);
    // These codes lie beside the accepted 1, 104 and 105. 0x101 has 1 in its low byte, so a
    // routine that compared just eight bits would wrongly take it for code 1.
    for (uint32_t code : {0u, 2u, 103u, 106u, 0x101u}) {
        caller.call(carried_event, o, code);
        EXPECT_EQ(get(o, GameObject::mode), K::kModeActive) << code;
        EXPECT_EQ(get(o, GameObject::sub_state), 2u) << code;
    }
    caller.call(carried_event, o, 105u);
    EXPECT_EQ(get(o, GameObject::mode), K::kModeHeld);
    // Being held does not change the state number: the object was in state 2, so entry 2 of the
    // held table is expected, 0x100 + 0x20 above the base.
    EXPECT_EQ(get(o, GameObject::state_routine), kRoutineBase + 0x100 + 0x20);
    // The way back to active carries no state in the event, so state 2 has to have survived the
    // held mode.
    caller.call(carried_event, o, 1u);
    EXPECT_EQ(get(o, GameObject::mode), K::kModeActive);
    EXPECT_EQ(get(o, GameObject::sub_state), 2u);
    // A recognisable frame number, to show that starting the flight stamps the current frame into
    // the work record. Flight also differs from the other two modes in restarting the state at 0
    // and in loading shape 1.
    put(G, GameGlobals::frame_counter, 1234);
    caller.call(carried_event, o, 104u);
    EXPECT_EQ(get(o, GameObject::mode), K::kModeFlight);
    EXPECT_EQ(get(o, GameObject::sub_state), 0u);
    EXPECT_EQ(get(o, GameObject::state_routine), game::function_address<carried_state_flight>);
    EXPECT_EQ(get(work(o), CarriedWork::rest_frame), 1234);
    EXPECT_EQ(get(header(o), ProbeHeader::kind_data), kShape1);
}

TEST_F(CarriedStatesTest, ProbeShapesAreScaledAndAnEmptySetOnlyTakesTheShapeWord) {
    const uint32_t o = free_object(), h = header(o);
    // Three separate float arrays, 0x10 bytes apart, which leaves room for four points in each.
    // The two points used below cannot run into the next array.
    put(h, ProbeHeader::x_offsets, kOffsets);
    put(h, ProbeHeader::y_offsets, kOffsets + 0x10);
    put(h, ProbeHeader::thirds, kOffsets + 0x20);
    // A marker value in the first x offset. The count has not been set yet, so the loader may
    // store the shape word but must leave this 99 alone.
    mem().write<uint32_t>(kOffsets, fbits(99.0f));
    caller.call(carried_probe_shape_load, o, 1u);
    EXPECT_EQ(get(h, ProbeHeader::kind_data), kShape1);
    EXPECT_EQ(mem().read<uint32_t>(kOffsets), fbits(99.0f));

    // Two points of three 16-bit values each: (2, -4, 6) and (-1, 3, 5). With scale (2, 0.5, 1)
    // the x offsets become 4 and -2 and the y offsets -2 and 1.5, while the third value of the
    // second point stays 5. Negative values are stored as their two's complement, so the loader
    // has to extend the sign.
    const int16_t points[] = {2, -4, 6, -1, 3, 5};
    for (uint32_t i = 0; i < 6; i++) mem().write<uint16_t>(kShape0 + 2 * i, static_cast<uint16_t>(points[i]));
    record<GameObject>(o).set(GameObject::local_scale, {2.0f, 0.5f, 1.0f});
    put(h, ProbeHeader::count, 2u);
    caller.call(carried_probe_shape_load, o, 0u);
    EXPECT_EQ(mem().read<float>(kOffsets), 4.0f);
    EXPECT_EQ(mem().read<float>(kOffsets + 4), -2.0f);
    EXPECT_EQ(mem().read<float>(kOffsets + 0x10), -2.0f);
    EXPECT_EQ(mem().read<float>(kOffsets + 0x14), 1.5f);
    EXPECT_EQ(mem().read<float>(kOffsets + 0x24), 5.0f);
}

TEST_F(CarriedStatesTest, PulseStaysWithinOneToThreeAndTurnsBackAtTheEnds) {
    const uint32_t o = free_object();
    // Index 0 is the way up and index 1 the way down. From frame 3 a step up would give 4, past
    // the end, so the direction becomes 1 and the frame restarts at 2. From frame 1 a step down
    // would give 0, so the direction returns to 0, again at frame 2.
    put(D::pulse_step[0], 1);
    put(D::pulse_step[1], -1);
    put(D::pulse_restart[0], 2);
    put(D::pulse_restart[1], 2);
    // The table holds an x and a y factor for each frame, all different, so a wrong frame or
    // swapped axes would show. With the base scale of 2, frame 3 gives x = 2 * 4 = 8 and y = 2 *
    // 1.5 = 3.
    for (uint32_t i = 0; i < 4; i++) {
        mem().write<float>(D::kPulseScales + 8 * i, 1.0f + static_cast<float>(i));
        mem().write<float>(D::kPulseScales + 8 * i + 4, 0.5f * static_cast<float>(i));
    }
    record<GameObject>(o).set(GameObject::base_scale, {2.0f, 2.0f, 1.0f});
    const uint32_t block = GameObject::step_block.at(o);
    // The frame moves on every second call. With the tick wrapping to 0 on the first call, the
    // advances fall on calls 3, 5, 7, 9 and 11, which is why each frame stands twice in the list
    // below.
    put(block, ObjStepBlock::step, 1);
    put(block, ObjStepBlock::tick, 0xFFFFFFFFu);  // the next call makes it 0: no advance
    // frame after each call, direction after it
    const struct {
        int32_t frame;
        uint8_t direction;
    } expected[] = {{1, 0}, {1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}, {2, 1}, {2, 1}, {1, 1}, {1, 1}, {2, 0}};
    for (const auto& e : expected) {
        caller.call(carried_pulse, o);
        const int32_t frame = get(block, ObjStepBlock::step);
        EXPECT_EQ(frame, e.frame);
        // The step block's counter serves as the direction here, the index into the step and
        // restart tables.
        EXPECT_EQ(get(block, ObjStepBlock::counter), e.direction);
        // The scale follows the frame on every call.
        EXPECT_EQ(get(o, GameObject::local_scale[0]), 2.0f * (1.0f + static_cast<float>(frame)));
        EXPECT_EQ(get(o, GameObject::local_scale[1]), 2.0f * 0.5f * static_cast<float>(frame));
    }
}

TEST_F(CarriedStatesTest, TheSeenPlayerIsKnockedAwayOrCollectsIt) {
    add_player();
    // Collecting is replaced by a recorder, so the test sees whether the touch gets that far
    // without running the collection itself.
    FakeFunction& collect = replace<collect_touched_by_kind>("collect");
    const uint32_t p = free_object(), w = work(p);
    put(p, GameObject::world_pos[0], 50.0f);
    // The object stands at x 50. A player at 60 is pushed right with 4.0 and one at 40 is pushed
    // left with -4.0. At exactly 50 the push goes left too, so the comparison for the right side
    // is strict.
    const struct {
        float player_x;
        uint32_t speed;
    } sides[] = {{60.0f, fbits(4.0f)}, {50.0f, fbits(-4.0f)}, {40.0f, fbits(-4.0f)}};
    for (const auto& s : sides) {
        // Everything the previous pass left is put back. The contact state matters most: once it
        // reads knocked back, further touches by the player are ignored and the next side would
        // not be tested.
        put(kPlayerWork, ObjWork::shared_state, 0u);
        put(kPlayerWork, ObjWork::shared_state_priority, 0);
        put(w, CarriedWork::contact_state, 0);
        put(w, CarriedWork::knock_back, 1);
        put(kPlayer, GameObject::world_pos[0], s.player_x);
        caller.call(carried_contact, p, kPlayer);
        EXPECT_EQ(get(kPlayerWork, ObjWork::shared_state_args[0]), s.speed) << s.player_x;
        EXPECT_EQ(get(kPlayerWork, ObjWork::shared_state_args[1]), fbits(-3.99f));
        EXPECT_EQ(get(w, CarriedWork::contact_state), CarriedWork::kKnockedBack);
        // The knock-back request is used up by the touch that carries it out.
        EXPECT_EQ(get(w, CarriedWork::knock_back), 0u);
        EXPECT_EQ(get(p, GameObject::sub_state), 2u);
    }
    // Knocked back: the player's touch is ignored until the state clears.
    put(w, CarriedWork::knock_back, 0);
    caller.call(carried_contact, p, kPlayer);
    EXPECT_EQ(collect.call_count(), 0u);
    // From here each condition that blocks collecting is set alone, and the one before it is
    // undone first. A count that stays at 0 therefore has a single cause.
    put(w, CarriedWork::contact_state, 0);
    put(kPlayer, GameObject::mode, 8);
    caller.call(carried_contact, p, kPlayer);
    EXPECT_EQ(collect.call_count(), 0u) << "a player in a mode above 7";
    // Mode 7 is the highest that may still collect. It stays set to the end, so the successful
    // touch below proves the upper bound.
    put(kPlayer, GameObject::mode, 7);
    put(G, GameGlobals::form_variant, 1);
    caller.call(carried_contact, p, kPlayer);
    EXPECT_EQ(collect.call_count(), 0u) << "touching ignored";
    put(G, GameGlobals::form_variant, 0);
    put(p, GameObject::mode, K::kModeFlight);
    caller.call(carried_contact, p, kPlayer);
    EXPECT_EQ(collect.call_count(), 0u) << "in flight without knock-back";
    put(p, GameObject::mode, K::kModeActive);
    caller.call(carried_contact, p, kPlayer);
    ASSERT_EQ(collect.call_count(), 1u);
    EXPECT_EQ(collect.last_call().arg(0), p);
    EXPECT_EQ(collect.last_call().arg(1), kPlayer);
}

TEST_F(CarriedStatesTest, AFlightArrivesWithinAFramesTravelOrOnANewContact) {
    add_player();
    // The fake is registered at an address and that address is written to the globals, since the
    // flight finds its arrival hook through this word. Writing 0 there later stands for having no
    // hook.
    FakeFunction& hook = fake(0x807F8000, "arrival hook");
    put(GameGlobals::kAddress, GameGlobals::arrival_hook, 0x807F8000u);
    const uint32_t marker = 0x80320000;
    put(kPlayerWork, ObjWork::aim_marker, marker);
    record<GameObject>(marker).set(GameObject::world_pos, {100.0f, 40.0f, 0.0f});
    put(G, GameGlobals::current_slot, 6);
    put(G, GameGlobals::slot_counters[6], 8);
    const uint32_t o = free_object();
    // This call has to come before the flight starts: it takes the target from the player's aim
    // marker, here (100, 40), and fills the countdown and result in the work record.
    caller.call(carried_flight_toward_marker, o, kPlayer);
    EXPECT_EQ(get(work(o), CarriedWork::countdown), 20u);
    EXPECT_EQ(get(work(o), CarriedWork::result), 2);
    caller.call(carried_flight_start, o);
    // A flight slower than 1.0 still arrives within 1.0 of its target. At x 98.9 the object is 1.1
    // short and flies on; at 99.0 it is exactly 1.0 away and arrives, so the bound is inclusive.
    record<GameObject>(o).set(GameObject::velocity, {0.25f, 0.0f, 0.0f});
    record<GameObject>(o).set(GameObject::world_pos, {98.9f, 40.0f, 0.0f});
    caller.call(carried_state_flight, o);
    EXPECT_EQ(hook.call_count(), 0u) << "1.1 from the target with a speed below 1.0";
    // The trail counter moved from 0 to 1, which shows that a frame without an arrival goes on to
    // the trail step.
    EXPECT_EQ(get(o, GameObject::kind_word), 1);
    put(o, GameObject::world_pos[0], 99.0f);
    caller.call(carried_state_flight, o);
    ASSERT_EQ(hook.call_count(), 1u);
    EXPECT_EQ(hook.last_call().arg(0), o);
    // The hook receives the object and the same value 2 that was stored as the result when the
    // flight was aimed.
    EXPECT_EQ(hook.last_call().arg(1), 2u);
    EXPECT_EQ(sound->last_call().arg(0), 92u);
    // Two outcomes count as gone: the object is marked as released in its list state, or its owner
    // field already marks a free pool element.
    EXPECT_EQ(get(o, GameObject::list_state) == GameObject::kListReleased ||
                  get(o, GameObject::owner) == GameObject::kOwnerFreeElement,
              true);

    // Without a hook an arriving object goes silently; a contact new this
    // frame is an arrival wherever it is.
    put(GameGlobals::kAddress, GameGlobals::arrival_hook, 0u);
    const uint32_t second = free_object();
    caller.call(carried_flight_start, second);
    put(get(second, GameObject::probe_set), ObjProbeSet::contact, 0x100u);
    // The first arrival has already played a sound, so silence is measured against the count at
    // this point.
    const size_t sounds = sound->call_count();
    caller.call(carried_state_flight, second);
    EXPECT_EQ(sound->call_count(), sounds);
    EXPECT_EQ(get(second, GameObject::kind_word), 0) << "no trail step on arrival";
    EXPECT_EQ(get(ObjectRun::change_flag), 1u);
}

TEST_F(CarriedStatesTest, APuffAtSixteenFadesToZeroAndGoesTheFrameAfter) {
    const uint32_t puff = pooled(K::kPuff, K::kPuffPoolWord);
    const uint32_t g = get(puff, GameObject::gfx);
    // One call takes alpha from 16 to 0 and leaves the puff in place, so it exists for one more
    // frame fully transparent. It is the call that finds alpha already at 0 that ends it.
    put(g, ObjGfx::prim_colour[3], 16);
    caller.call(carried_puff_fade, puff);
    EXPECT_EQ(get(g, ObjGfx::prim_colour[3]), 0u);
    EXPECT_EQ(get(puff, GameObject::list_state), GameObject::kListNone);
    // Cleared between the two calls, so that the flag seen afterwards can come from the second
    // call alone.
    put(ObjectRun::change_flag, 0);
    caller.call(carried_puff_fade, puff);
    EXPECT_EQ(get(ObjectRun::change_flag), 1u);
}

TEST_F(CarriedStatesTest, TrailPuffsComeEveryFourthCallAndTryAgainWhileThePoolIsFull) {
    const uint32_t o = free_object();
    record<GameObject>(o).set(GameObject::world_pos, {1.0f, 2.0f, 3.0f});
    record<GameObject>(o).set(GameObject::base_scale, {1.5f, 1.5f, 1.5f});
    // The object's kind word counts the calls. Three calls bring it to 3 without a puff; the
    // fourth makes one and sets the count back to 0.
    for (int i = 0; i < 3; i++) caller.call(carried_flight_puff, o);
    EXPECT_EQ(get(o, GameObject::kind_word), 3);
    caller.call(carried_flight_puff, o);
    EXPECT_EQ(get(o, GameObject::kind_word), 0);
    // The puff pool has not been used before in this test, so the new puff must be its first
    // element. Its scale comes from the base scale of the object that trails it, and its alpha
    // starts at 255.
    const uint32_t puff = ObjPoolElement::object.at(K::kPools[5].storage);
    EXPECT_EQ(get(puff, GameObject::kind_code), K::kPuff);
    EXPECT_EQ(get(puff, GameObject::local_scale[0]), 1.5f);
    EXPECT_EQ(get(puff, GameObject::state_routine), game::function_address<carried_puff_init>);
    EXPECT_EQ(get(get(puff, GameObject::gfx), ObjGfx::prim_colour[3]), 255u);
    // Together with the puff from the trail these seven fill the pool.
    for (int i = 0; i < 7; i++) ASSERT_NE(call_u32(carried_puff_spawn, 0.0f, 0.0f, 0u, 0u), 0u);
    // With no room left, the fourth call cannot make a puff and does not reset the count, so the
    // fifth call tries again and leaves 5. A reset on failure would have ended at 1.
    for (int i = 0; i < 5; i++) caller.call(carried_flight_puff, o);
    EXPECT_EQ(get(o, GameObject::kind_word), 5) << "the count keeps growing";
}

TEST_F(CarriedStatesTest, LandingKeepsHalfAUnitOfSlideAndBounceOffAFlatSlideOnlyTurnsBack) {
    const uint32_t o = free_object(), set = get(o, GameObject::probe_set);
    put(set, ObjProbeSet::in_medium, 1);
    // Slides slower than 0.5 are raised to 0.5 in their own direction, and standing still counts
    // as moving right. A faster slide, such as -0.75, is kept.
    const struct { float vx, after; } cases[] = {{0.2f, 0.5f}, {-0.2f, -0.5f}, {0.0f, 0.5f}, {-0.75f, -0.75f}};
    for (const auto& c : cases) {
        // The fall speed and the gravity step are set again for each case because the landing
        // zeroes both of them.
        record<GameObject>(o).set(GameObject::velocity, {c.vx, 3.0f, 0.0f});
        put(o, GameObject::velocity_step[1], 1.0f);
        caller.call(carried_landing_slide, o);
        EXPECT_EQ(get(o, GameObject::velocity[0]), c.after) << c.vx;
        EXPECT_EQ(get(o, GameObject::velocity[1]), 0.0f);
        EXPECT_EQ(get(o, GameObject::velocity_step[1]), 0.0f);
    }
    // In flight, touching a sliding object (class 2) at angle 0.
    const uint32_t t = 0x80330000;
    // The class of an object is held in id_low from bit 10 upwards, so class 2 is written as
    // 0x800.
    put(t, GameObject::id_low, 2u << 10);
    put(set, ObjProbeSet::carrier, t);
    put(o, GameObject::mode, K::kModeFlight);
    record<GameObject>(o).set(GameObject::velocity, {1.5f, -2.0f, 0.0f});
    // A surface at angle 0 mirrors just the vertical part: (1.5, -2.0) becomes (1.5, 2.0). The
    // next bounce starts from this result, since the velocity is not set again.
    caller.call(carried_bounce, o);
    EXPECT_EQ(get(o, GameObject::velocity[0]), 1.5f);
    EXPECT_EQ(get(o, GameObject::velocity[1]), 2.0f);
    put(t, GameObject::local_rot[2], 90.0f);
    caller.call(carried_bounce, o);
    // (1.5, 2.0) across the vertical line: (-1.5, 2.0).
    EXPECT_EQ(get(o, GameObject::velocity[0]), -1.5f);
    EXPECT_EQ(get(o, GameObject::velocity[1]), 2.0f);
    // Outside flight the same contact does not mirror the motion. The velocity is still (-1.5,
    // 2.0) from the bounce before, and it becomes (0.0, 1.0).
    put(o, GameObject::mode, K::kModeActive);
    caller.call(carried_bounce, o);
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(o, GameObject::velocity[1]), 1.0f);
}

TEST_F(CarriedStatesTest, LaunchTowardThePlayerIsTwoWhenStraightBelowAndFiveBeyondFortyEight) {
    const uint32_t o = free_object();
    // Called before add_player(), to show that without a player to aim at the object gets no
    // sideways speed.
    caller.call(carried_throw_toward_player, o);
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.0f) << "no player";
    add_player();
    put(o, GameObject::world_pos[0], 100.0f);
    // The sideways speed is 2 plus 3/48 for each unit of distance, up to 5 at 48 units: 24 units
    // give 2 + 1.5 = 3.5, and 49 units still give 5. The sign points toward the player, and a
    // distance of zero counts as being to the right.
    const struct {
        float player_x, vx;
    } cases[] = {{100.0f, 2.0f}, {124.0f, 3.5f}, {148.0f, 5.0f}, {149.0f, 5.0f},
                 {76.0f, -3.5f}, {52.0f, -5.0f}, {51.0f, -5.0f}};
    for (const auto& c : cases) {
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        caller.call(carried_throw_toward_player, o);
        EXPECT_EQ(get(o, GameObject::velocity[0]), c.vx) << c.player_x;
        EXPECT_EQ(get(o, GameObject::velocity[1]), -3.0f);
    }
    // The nearest float below 100 puts the player on the left by the smallest possible amount, so
    // the speed jumps from 2 to about -2. The tiny distance still adds its share, hence the
    // tolerance.
    put(kPlayer, GameObject::world_pos[0], std::nextafter(100.0f, 0.0f));
    caller.call(carried_throw_toward_player, o);
    EXPECT_NEAR(get(o, GameObject::velocity[0]), -2.0f, 1e-5f);
}

TEST_F(CarriedStatesTest, TrailEffectsComeFromTheEffectServiceAndAStageWithoutOneGetsNone) {
    const uint32_t o = free_object();
    record<GameObject>(o).set(GameObject::local_pos, {10.0f, 20.0f, 30.0f});
    put(o, GameObject::pivot[0], 1.0f);
    put(o, GameObject::pivot_z, 2.0f);
    record<GameObject>(o).set(GameObject::local_scale, {0.5f, 0.25f, 1.0f});
    for (int i = 0; i < 4; i++) caller.call(trail_effect_emit, o);
    EXPECT_EQ(get(o, GameObject::kind_word), 0) << "the empty slot is skipped, the count still restarts";
    const uint32_t service = 0x807F9000;
    // The slot entry is the address of the service routine itself, which is why the fake is
    // registered under the same value.
    mem().write<uint32_t>(kSlots + 4 * ServiceRegistry::kEffectSlot, service);
    std::vector<float> seen;
    // The ten floats behind the pointer argument are copied while the call is running, because the
    // caller may reuse that memory once the service returns.
    fake(service, "effect").does([&](uint8_t*, zadove_context* ctx) {
        const uint32_t a = static_cast<uint32_t>(ctx->r4);
        for (uint32_t i = 0; i < 10; i++) seen.push_back(mem().read<float>(a + 4 * i));
    });
    // Eight calls are two full rounds of four, so two records of ten floats arrive. The position
    // in the first is the local position plus the pivot, (10 + 1, 20, 30 + 2), and the values 2
    // and 1 are four times the x and y scales 0.5 and 0.25.
    for (int i = 0; i < 8; i++) caller.call(trail_effect_emit, o);
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(std::vector<float>(seen.begin(), seen.begin() + 10),
              (std::vector<float>{0.0f, 11.0f, 20.0f, 32.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(CarriedStatesTest, ColoursFollowTheScreenFadeOneFrameBehind) {
    const uint32_t o = free_object(), g = get(o, GameObject::gfx), s = screen_state();
    // Reads red, green and blue and leaves out alpha, which these checks do not cover.
    const auto colour = [&](ArrayField<uint8_t, 4> c) {
        return std::vector<uint32_t>{get(g, c[0]), get(g, c[1]), get(g, c[2])};
    };
    using C = std::vector<uint32_t>;
    // Sevens appear nowhere in the fade, so finding them later proves that colour B was not
    // written.
    record<ObjGfx>(g).set(ObjGfx::env_colour, {7, 7, 7, 7});
    caller.call(carried_colours_initial, o);
    EXPECT_EQ(colour(ObjGfx::prim_colour), (C{255, 255, 255}));
    EXPECT_EQ(colour(ObjGfx::env_colour), (C{7, 7, 7})) << "with the fade off only colour A";
    caller.call(carried_fade_colours, o);
    EXPECT_EQ(colour(ObjGfx::prim_colour), (C{255, 255, 255})) << "no fade, no follow";

    put(s, ScreenDrawState::overlay_on, 1);
    put(s, ScreenDrawState::overlay_level, 100);
    caller.call(carried_colours_initial, o);
    EXPECT_EQ(colour(ObjGfx::prim_colour), (C{100, 100, 100}));
    EXPECT_EQ(colour(ObjGfx::env_colour), (C{100, 100, 100}));
    // The level drops from 100 to 60. On the first call colour A takes the old 100 from colour B,
    // and B then takes 60. If B were written first, A would lose its one frame of delay.
    put(s, ScreenDrawState::overlay_level, 60);
    caller.call(carried_fade_colours, o);
    EXPECT_EQ(colour(ObjGfx::prim_colour), (C{100, 100, 100})) << "colour A takes colour B of the frame before";
    EXPECT_EQ(colour(ObjGfx::env_colour), (C{60, 60, 60}));
    caller.call(carried_fade_colours, o);
    EXPECT_EQ(colour(ObjGfx::prim_colour), (C{60, 60, 60})) << "settled without a player: colour B";
    add_player();
    // Colour B already equals the level of 60, so the fade is settled. With a player present
    // colour A now comes from the spare colour in memory and not from B.
    mem().write_bytes(ScreenDrawState::kSpareColour, {1, 2, 3});
    caller.call(carried_fade_colours, o);
    EXPECT_EQ(colour(ObjGfx::prim_colour), (C{1, 2, 3})) << "settled with a player: the reference colour";
}

TEST_F(CarriedStatesTest, AFallOverADeadlyTileEndsTheObject) {
    const uint32_t o = free_object(), h = header(o), entries = 0x80123000;
    // The probe header has to point at readable tile entries before the fall runs, because the
    // fall looks at the tile the object is over.
    put(h, ProbeHeader::entries, entries);
    // Gravity adds 0.5 to the fall speed of 1.0, which would make 1.5, but the target velocity
    // caps it at 1.25. The slide of 2.0 is stopped by the standing contact set below.
    record<GameObject>(o).set(GameObject::velocity, {2.0f, 1.0f, 0.0f});
    put(o, GameObject::velocity_step[1], 0.5f);
    put(o, GameObject::target_velocity[1], 1.25f);
    put(get(o, GameObject::probe_set), ObjProbeSet::contact, 0x200u);
    caller.call(carried_state_fall_pulse, o);
    EXPECT_EQ(get(o, GameObject::velocity[0]), 0.0f) << "standing stops the slide";
    EXPECT_EQ(get(o, GameObject::velocity[1]), 1.25f) << "gravity up to the terminal speed";
    // Lowered before the tile changes, so that the flag can be tied to the call made over the
    // deadly tile.
    put(ObjectRun::change_flag, 0);
    mem().write<uint8_t>(entries, 0x63);
    caller.call(carried_state_fall_pulse, o);
    EXPECT_EQ(get(ObjectRun::change_flag), 1u);
    EXPECT_EQ(get(o, GameObject::velocity[1]), 1.25f);
}

}  // namespace
}  // namespace carried_test
