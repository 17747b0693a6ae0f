// The swarm's own routines at the link address and elsewhere: its gate,
// humming and speed steps, its point, the position tests, the cursor over
// its entries and their placement, its set-ups and the drawing of its
// entries.
#include <cmath>
#include <numbers>
#include <tuple>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/swarm.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::SwarmEntry;
using zadove::test::FakeFunction;
using Data = game::SwarmOverlay;
using Work = game::SwarmWork;

// Expected addresses inside the overlay are built from the base a test loads at, not from kLink,
// so the same expectations hold wherever the overlay is placed.
constexpr uint32_t kRom = 0xB9F160, kLink = 0x8043EF00;
constexpr uint32_t kSwarm = 0x80300000, kPlayer = 0x80300400, kParent = 0x80300800, kArgs = 0x80300C00;
constexpr uint32_t kWork = 0x80304000;

// Each test runs once per load address in the suite's list at the end. The constructor loads the
// overlay there and points the swarm's object at its work record, so a test only has to write the
// fields its own case depends on.
class SwarmEntriesTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SwarmEntriesTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kSwarm).set(GameObject::work, kWork);
        make<GameObject>(kPlayer);
        make<GameObject>(kParent);
        // Zeroed work leaves the gate, cursor, counters and hold-off at 0. It does not leave the
        // entries free: a free state is -1, and 0 is treated as out, so tests that count on free
        // entries write -1 themselves.
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
    }
    uint32_t base = 0;
    uint32_t entry(uint32_t i) const { return Work::entry(kWork, i); }
    // The game's sine and cosine read a table of the ROM; here they are exact.
    void exact_trigonometry() {
        // The replacement keeps the game's calling convention: the angle arrives in float register
        // 12 in degrees and the result goes back in f0. Exact values let the ring and heading
        // tests work out positions by hand.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::sin(zadove_freg(ctx, 12).fl * std::numbers::pi_v<float> / 180.0f);
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = std::cos(zadove_freg(ctx, 12).fl * std::numbers::pi_v<float> / 180.0f);
        });
    }
};

// From a zeroed gate the first call answers 0 and the second 1, so six calls open it three times.
// The eight later calls are more than are needed to reach kFirstOut, which shows that the count
// stops there.
TEST_P(SwarmEntriesTest, GateOpensEverySecondFrameAndTheFirstOutGrowToSix) {
    int opened = 0;
    for (int frame = 0; frame < 6; frame++) opened += caller.call(swarm_frame_gate, kSwarm);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(caller.call(swarm_frame_gate, kSwarm), 0);  // the seventh, like the first
    for (int frame = 0; frame < 8; frame++) caller.call(swarm_let_out_first, kSwarm);
    EXPECT_EQ(get(kWork, Work::out_count), Data::kFirstOut);
    put(kWork, Work::out_count, 40);  // already beyond the first ones: left as it is
    caller.call(swarm_let_out_first, kSwarm);
    EXPECT_EQ(get(kWork, Work::out_count), 40);
}

// The sound column in the object decides the path: kNoColumn asks for a free column to start in,
// and another value updates the sound already playing there. Both humming entry points share that
// field, so a sound begun by one is kept up by the other.
TEST_P(SwarmEntriesTest, HummingStartsInAFreeColumnThenIsKeptUp) {
    FakeFunction& args = replace<sound_args_pan_param>("sound args");
    args.returns(kArgs);
    FakeFunction& start = replace<sound_request_table_start_free>("start");
    start.returns(3);
    FakeFunction& update = replace<sound_request_table_update>("update");
    put(kSwarm, GameObject::sound_column, Data::kNoColumn);
    put(kSwarm, GameObject::screen_x, 70);
    put(kSwarm, GameObject::screen_y, 90);
    // The floats are passed as their bit patterns because they follow an integer argument and so
    // travel in integer registers. Here 20 and 60 reach the argument builder as one volume of 40,
    // along with the swarm's screen position.
    caller.call(swarm_hum, kSwarm, zadove_float_to_bits(20.0f), zadove_float_to_bits(60.0f));
    EXPECT_EQ(args.last_call().arg(0), 40u);
    EXPECT_EQ(args.last_call().arg(1), 70u);
    EXPECT_EQ(args.last_call().arg(2), 90u);
    EXPECT_EQ(start.last_call().arg(0), Data::kSwarmSound);
    EXPECT_EQ(start.last_call().arg(1), kArgs);
    EXPECT_EQ(get(kSwarm, GameObject::sound_column), 3);
    // Column 3 was stored by the call before, so this one must go to the update with that column
    // and leave the start count at 1. Its volume of 33 is handed on unchanged.
    caller.call(swarm_hum_at_volume, kSwarm, zadove_float_to_bits(33.0f));
    EXPECT_EQ(start.call_count(), 1u);
    ASSERT_EQ(update.call_count(), 1u);
    EXPECT_EQ(update.last_call().arg(0), Data::kSwarmSound);
    EXPECT_EQ(update.last_call().arg(1), 3u);
    EXPECT_EQ(update.last_call().arg(2), kArgs);
    EXPECT_EQ(args.last_call().arg(0), 33u);
    // All columns busy: it stays without one and asks again next time.
    start.returns(Data::kNoColumn);
    put(kSwarm, GameObject::sound_column, Data::kNoColumn);
    caller.call(swarm_hum_at_volume, kSwarm, zadove_float_to_bits(10.0f));
    EXPECT_EQ(get(kSwarm, GameObject::sound_column), Data::kNoColumn);
    // A failed start must not fall through to the update, which would then be given kNoColumn as
    // its column. The count therefore stays at 1.
    EXPECT_EQ(update.call_count(), 1u);
}

TEST_P(SwarmEntriesTest, SpeedStepsGrowOrStopAtTheTarget) {
    // speed, target, step -> after the target step
    const std::tuple<float, float, float, float> cases[] = {{0.0f, 2.0f, 0.5f, 0.5f},
                                                            {1.75f, 2.0f, 0.5f, 2.0f},
                                                            {3.0f, 2.0f, 0.5f, 2.5f},
                                                            {2.25f, 2.0f, -0.5f, 2.0f},
                                                            {2.0f, 2.0f, 0.5f, 2.0f}};
    // The first step heads for the target whatever the sign of the step: 3.0 with a step of +0.5
    // and a target of 2.0 goes down to 2.5. When less than a step remains, it lands on the target,
    // as 1.75 does at 2.0 instead of 2.25.
    for (const auto& [v, target, step, after] : cases) {
        put(kSwarm, GameObject::velocity[1], v);
        put(kSwarm, GameObject::target_velocity[1], target);
        put(kSwarm, GameObject::velocity_step[1], step);
        caller.call(swarm_vertical_toward_target, kSwarm);
        EXPECT_FLOAT_EQ(get(kSwarm, GameObject::velocity[1]), after) << v << " " << step;
        // This call carries on from the speed the one above left, hence after + step. It adds the
        // step with its sign and ignores the target: the second row goes from 2.0 to 2.5, the
        // fourth from 2.0 to 1.5.
        caller.call(swarm_vertical_accelerate, kSwarm);
        EXPECT_FLOAT_EQ(get(kSwarm, GameObject::velocity[1]), after + step) << v << " " << step;
    }
}

TEST_P(SwarmEntriesTest, PointStaysWithinReachOfTheSwarm) {
    record<GameObject>(kSwarm).set(GameObject::local_pos, {100.0f, 50.0f, 0.0f});
    // point before -> after
    const std::tuple<float, float, float, float> cases[] = {{130.0f, 20.0f, 130.0f, 20.0f},
                                                            {300.0f, 50.0f, 220.0f, 50.0f},
                                                            {-100.0f, -200.0f, -20.0f, -70.0f},
                                                            {220.0f, 170.0f, 220.0f, 170.0f}};
    // The reach is 120 on each axis, held separately. With the swarm at (100, 50), x = 300 is
    // pulled in to 220 while y stays at 50, and (-100, -200) becomes (-20, -70). A point exactly
    // at the limit, (220, 170), is left alone.
    for (const auto& [x, y, ax, ay] : cases) {
        put(kWork, Work::point[0], x);
        put(kWork, Work::point[1], y);
        caller.call(swarm_point_follow, kSwarm);
        EXPECT_FLOAT_EQ(get(kWork, Work::point[0]), ax) << x;
        EXPECT_FLOAT_EQ(get(kWork, Work::point[1]), ay) << y;
    }
}

// The tests compare x and y offsets against windows of 8, 60 and 120, and an offset equal to the
// limit is already outside: 7.5 is at the holder and 8 is not, 59 is in the middle window and 60
// is not, 119.5 is near and 120 is out.
TEST_P(SwarmEntriesTest, PositionTestsAgainstThePlayerAndTheHolder) {
    FakeFunction& who = replace<player_find>("player");
    record<GameObject>(kSwarm).set(GameObject::world_pos, {200.0f, 100.0f, 0.0f});
    // The point lies 5 and 7 away from the swarm, both under 8, so arrival stays 1 in every row
    // while the player and the holder move about.
    put(kWork, Work::point[0], 205.0f);
    put(kWork, Work::point[1], 93.0f);
    // other's offset (player and holder alike), player there, holder there
    // -> far, arrived at point, middle, at holder, player out, strayed
    using Row = std::tuple<float, float, bool, bool, int, int, int, int, int, int>;
    const Row cases[] = {{0.0f, 0.0f, true, true, 1, 1, 1, 1, 0, 0},   {-7.5f, 7.5f, true, true, 1, 1, 1, 1, 0, 0},
                         {8.0f, 0.0f, true, true, 1, 1, 1, 0, 0, 0},   {59.0f, -59.0f, true, true, 1, 1, 1, 0, 0, 0},
                         {60.0f, 0.0f, true, true, 1, 1, 0, 0, 0, 1},  {-119.5f, 0.0f, true, true, 1, 1, 0, 0, 0, 1},
                         {0.0f, 120.0f, true, true, 0, 1, 0, 0, 1, 1}, {0.0f, 0.0f, false, false, 0, 1, 0, 0, 1, 0}};
    for (const auto& [dx, dy, has_player, has_parent, far, arrived, mid, home, out, strayed] : cases) {
        // A null player counts as out of the far window and in neither of the others. A null
        // holder counts as neither reached nor strayed from, so the last row expects 0 for both of
        // those.
        who.returns(has_player ? kPlayer : 0u);
        record<GameObject>(kPlayer).set(GameObject::world_pos, {200.0f + dx, 100.0f + dy, 0.0f});
        record<GameObject>(kParent).set(GameObject::world_pos, {200.0f + dx, 100.0f + dy, 0.0f});
        put(kSwarm, GameObject::parent, has_parent ? kParent : 0u);
        EXPECT_EQ(caller.call(swarm_player_in_far_window, kSwarm), far) << dx << " " << dy;
        EXPECT_EQ(caller.call(swarm_at_point, kSwarm), arrived) << dx << " " << dy;
        EXPECT_EQ(caller.call(swarm_player_in_mid_window, kSwarm), mid) << dx << " " << dy;
        EXPECT_EQ(caller.call(swarm_back_at_holder, kSwarm), home) << dx << " " << dy;
        EXPECT_EQ(caller.call(swarm_player_out_of_far_window, kSwarm), out) << dx << " " << dy;
        EXPECT_EQ(caller.call(swarm_strayed_from_holder, kSwarm), strayed) << dx << " " << dy;
    }
    // Held off, the player close by is not seen.
    who.returns(kPlayer);
    record<GameObject>(kPlayer).set(GameObject::world_pos, {200.0f, 100.0f, 0.0f});
    // The player stands exactly on the swarm, the place that gave 1 in the first row. Only the
    // hold-off has changed, so it alone turns the answer to 0.
    put(kWork, Work::hold_off, 1);
    EXPECT_EQ(caller.call(swarm_player_in_far_window, kSwarm), 0);
    // The point is now 8 away on x with y still 7 away. One axis at the limit is enough to count
    // as not arrived.
    put(kWork, Work::point[0], 208.0f);
    EXPECT_EQ(caller.call(swarm_at_point, kSwarm), 0);
}

TEST_P(SwarmEntriesTest, CursorTakesFreeEntriesInTurnFromTheTemplate) {
    // Each template word holds 0x100 plus its own byte offset, so a copied word shows where it
    // came from: the state at offset 0 becomes 0x100 and the word at 0x2C becomes 0x12C.
    for (uint32_t b = 0; b < Work::kEntrySize; b += 4)
        mem().write<uint32_t>(base + Data::kEntryTemplate + b, 0x100 + b);
    // The multiples of three are free, the highest being 147. A search from 148 therefore passes
    // the busy 148 and 149 and has to wrap round to find entry 0.
    for (uint32_t i = 0; i < Work::kEntries; i++) put(entry(i), SwarmEntry::state, i % 3 == 0 ? -1 : 2);
    put(kWork, Work::cursor, 1);
    // cursor 1: 3 is the first free one, then 6; from 148 it wraps to 0
    EXPECT_EQ(call_u32(swarm_take_entry, kSwarm), entry(3));
    // The cursor is left one past the entry handed out, so the next search does not begin again at
    // the front.
    EXPECT_EQ(get(kWork, Work::cursor), 4);
    EXPECT_EQ(mem().read<uint32_t>(entry(3) + 0x2C), 0x12Cu);
    EXPECT_EQ(get(entry(3), SwarmEntry::state), 0x100);
    EXPECT_EQ(call_u32(swarm_take_entry, kSwarm), entry(6));
    put(kWork, Work::cursor, 148);
    EXPECT_EQ(call_u32(swarm_take_entry, kSwarm), entry(0));
    EXPECT_EQ(get(kWork, Work::cursor), 1);
    EXPECT_EQ(get(kWork, Work::taken), 3);
    caller.call(swarm_reset_cursor, kSwarm);
    EXPECT_EQ(get(kWork, Work::cursor), 0);
    // Given back, an entry is found again; given back twice, it counts once.
    caller.call(swarm_give_back_entry, kSwarm, entry(3));
    caller.call(swarm_give_back_entry, kSwarm, entry(3));
    EXPECT_EQ(get(kWork, Work::taken), 2);
    // The search starts from 0 after the reset. Entry 0 still carries the template's 0x100 and is
    // not free, so 3, just given back, is the first match.
    EXPECT_EQ(call_u32(swarm_take_entry, kSwarm), entry(3));
    // A template that reads free still gives a taken entry; with none free
    // there is nothing to take.
    mem().write<int32_t>(base + Data::kEntryTemplate, -1);
    // The cursor stands at 4 and entry 6 was taken earlier, which makes 9 the next free one. Its
    // copied state of -1 has to be replaced by kOut, or a later search would hand out the same
    // entry again.
    EXPECT_EQ(call_u32(swarm_take_entry, kSwarm), entry(9));
    EXPECT_EQ(get(entry(9), SwarmEntry::state), SwarmEntry::kOut);
    for (uint32_t i = 0; i < Work::kEntries; i++) put(entry(i), SwarmEntry::state, 2);
    put(kWork, Work::cursor, 400);  // a cursor out of range starts within the array
    EXPECT_EQ(call_u32(swarm_take_entry, kSwarm), 0u);
}

TEST_P(SwarmEntriesTest, EntriesAreLetOutInOrderUpToAll) {
    for (uint32_t i = 0; i < Work::kEntries; i++) put(entry(i), SwarmEntry::state, -1);
    put(kWork, Work::next_out, 148);
    put(kWork, Work::out_count, 147);
    // Only three of the five calls have an effect: 148, 149 and then, after the wrap, 0 are let
    // out, and the count goes from 147 to 150. The other two find the count full and must move
    // neither the count nor next_out.
    for (int call = 0; call < 5; call++) caller.call(swarm_let_out_next, kSwarm);
    EXPECT_EQ(get(kWork, Work::out_count), 150);
    EXPECT_EQ(get(kWork, Work::next_out), 1);
    for (uint32_t i : {148u, 149u, 0u}) EXPECT_EQ(get(entry(i), SwarmEntry::state), SwarmEntry::kOut) << i;
    EXPECT_EQ(get(entry(1), SwarmEntry::state), SwarmEntry::kFree);
}

TEST_P(SwarmEntriesTest, EntriesArePlacedOnTheRingAndScatterAtRandomHeadings) {
    exact_trigonometry();
    FakeFunction& random = replace<random_next>("random");
    // The heading is the random number modulo 360: 7290 leaves 90. On a ring of radius 50 that is
    // the place (0, 50).
    random.returns(360 * 20 + 90);  // 90 degrees
    const uint32_t e = entry(5);
    put(e, SwarmEntry::velocity[0], 3.0f);
    caller.call(swarm_place_entry, kSwarm, e);
    EXPECT_FLOAT_EQ(get(e, SwarmEntry::angle), 90.0f);
    EXPECT_NEAR(get(e, SwarmEntry::pos[0]), 0.0f, 1e-3f);
    EXPECT_NEAR(get(e, SwarmEntry::pos[1]), 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(get(e, SwarmEntry::velocity[0]), 0.0f);

    // Entry 149 is the last of the array, so having it out as well shows that the loops run to the
    // end.
    for (uint32_t i = 0; i < Work::kEntries; i++) put(entry(i), SwarmEntry::state, i == 5 || i == 149 ? 0 : -1);
    put(kWork, Work::tuning[0], 2.0f);
    put(kWork, Work::tuning[1], 0.5f);
    put(e, SwarmEntry::pace, 1.5f);
    put(entry(149), SwarmEntry::pace, 1.0f);
    random.returns(180);
    // Scattering gives an entry that is out a speed of tuning[0] times its pace along a random
    // heading. At 180 degrees entry 5 gets 2.0 * 1.5 * -1 = -3 and entry 149 gets 2.0 * 1.0 * -1 =
    // -2.
    caller.call(swarm_scatter_entries, kSwarm);
    EXPECT_NEAR(get(e, SwarmEntry::velocity[0]), -3.0f, 1e-3f);
    EXPECT_NEAR(get(entry(149), SwarmEntry::velocity[0]), -2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(get(entry(4), SwarmEntry::velocity[0]), 0.0f);  // not out: still

    // A step within the ring keeps the heading; past it, back on the ring.
    put(e, SwarmEntry::pos[0], 10.0f);
    put(e, SwarmEntry::pos[1], 0.0f);
    caller.call(swarm_move_entries, kSwarm);
    EXPECT_NEAR(get(e, SwarmEntry::pos[0]), 7.0f, 1e-3f);
    // One step of -3 takes it to -51, past the radius of 50. It is put back at the new random
    // heading of 0 degrees, at (50, 0), and its speed now comes from tuning[1]: 0.5 * 1.5 = 0.75.
    put(e, SwarmEntry::pos[0], -48.0f);
    random.returns(0);
    caller.call(swarm_move_entries, kSwarm);
    EXPECT_NEAR(get(e, SwarmEntry::pos[0]), 50.0f, 1e-3f);
    EXPECT_NEAR(get(e, SwarmEntry::pos[1]), 0.0f, 1e-3f);
    EXPECT_NEAR(get(e, SwarmEntry::velocity[0]), 0.75f, 1e-3f);
}

TEST_P(SwarmEntriesTest, WorkSetUpClearsAndPlacesEveryEntryBeforeAnyIsOut) {
    exact_trigonometry();
    replace<random_next>("random").returns(360 * 50);  // 0 degrees, a pace of 0.55
    // The pattern overwrites the zeros the constructor left, so a zero found afterwards was
    // written by the set-up itself.
    for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0xAAAAAAAA);
    record<GameObject>(kSwarm).set(GameObject::local_pos, {30.0f, -12.0f, 0.0f});
    // The third tuning value is read from the overlay's own data, while the first two are set to
    // 1.0 and 0.5. Writing 0.25 here shows that it is carried over into the work.
    mem().write<float>(base + Data::kCarriedTuning, 0.25f);
    caller.call(swarm_work_init, kSwarm);
    for (uint32_t i = 0; i < Work::kEntries; i++) {
        EXPECT_EQ(get(entry(i), SwarmEntry::state), SwarmEntry::kFree) << i;
        EXPECT_NEAR(get(entry(i), SwarmEntry::pos[0]), 50.0f, 1e-3f) << i;
        // The pace is the random number divided by 32768, so 18000 gives about 0.549. The same
        // number leaves 0 modulo 360, which puts every entry at (50, 0).
        EXPECT_FLOAT_EQ(get(entry(i), SwarmEntry::pace), 18000.0f / 32768.0f) << i;
        EXPECT_EQ(mem().read<uint32_t>(entry(i) + 0x2C), 0u) << i;
    }
    EXPECT_FLOAT_EQ(get(kWork, Work::tuning[0]), 1.0f);
    EXPECT_FLOAT_EQ(get(kWork, Work::tuning[1]), 0.5f);
    EXPECT_FLOAT_EQ(get(kWork, Work::tuning[2]), 0.25f);
    EXPECT_FLOAT_EQ(get(kWork, Work::point[0]), 30.0f);
    EXPECT_FLOAT_EQ(get(kWork, Work::point[1]), -12.0f);
    EXPECT_EQ(get(kWork, Work::draw_level), 15);
    for (auto field : {Work::gate, Work::next_out, Work::cursor, Work::taken, Work::out_count, Work::hold_off})
        EXPECT_EQ(get(kWork, field), 0) << field.offset;
    // The last word of the work is checked so that a clear that stops short of the end is noticed.
    EXPECT_EQ(mem().read<uint32_t>(kWork + Work::kSize - 4), 0u);
}

// The entries' list has a fixed layout of 8-byte commands: a pipe sync, the fill colour, one slot
// for each of the 150 entries, and the end command at index 152. Entry i thus sits at byte 16 + 8
// * i, and a slot can be rewritten without moving the others.
TEST_P(SwarmEntriesTest, DisplaySetUpFramesTheEntriesListAndTheHookCallsIt) {
    constexpr uint32_t kGfx = 0x80301000, kContext = 0x80302000, kFrameList = 0x80303000;
    put(kSwarm, GameObject::gfx, kGfx);
    const uint32_t list = kWork + Work::kEntryList;
    for (uint32_t i = 0; i < 8 * Work::kEntryListCommands; i += 4) mem().write<uint32_t>(list + i, 0x12345678);
    // The overlay's tables behind its display data stay as they were.
    const uint32_t table = base + Data::kSwarmMotions;
    mem().write<uint32_t>(table, 0x80301234u);
    caller.call(swarm_display_set_up, kSwarm);
    EXPECT_EQ(mem().read<uint32_t>(table), 0x80301234u);
    // The hook is stored as an absolute address, so it has to follow the load address and differs
    // between the two runs of this test.
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), base + 0x2CE8);
    EXPECT_EQ(mem().read<uint32_t>(list), 0xE7000000u);
    EXPECT_EQ(mem().read<uint32_t>(list + 8), 0xF7000000u);
    EXPECT_EQ(mem().read<uint32_t>(list + 12), 0u);
    for (uint32_t i = 0; i < Work::kEntries; i++) EXPECT_EQ(mem().read<uint32_t>(list + 16 + 8 * i), 0xE7000000u) << i;
    EXPECT_EQ(mem().read<uint32_t>(list + 8 * 152), 0xB8000000u);
    EXPECT_EQ(mem().read<uint32_t>(list + 8 * 152 + 4), 0u);

    put(kContext, game::GfxBuffer::cursor, kFrameList);
    // Drawing adds a single command to the frame's list, a call to the entries' list in the work,
    // and moves the cursor on by its 8 bytes. The entries' list must therefore stay in place until
    // the frame has been drawn.
    caller.call(swarm_draw, kContext, kSwarm);
    EXPECT_EQ(mem().read<uint32_t>(kFrameList), 0x06000000u);
    EXPECT_EQ(mem().read<uint32_t>(kFrameList + 4), list);
    EXPECT_EQ(get(kContext, game::GfxBuffer::cursor), kFrameList + 8);
}

TEST_P(SwarmEntriesTest, EntriesAreDrawnAsSquaresOfTheirLevelClippedToTheScreen) {
    constexpr uint32_t kCamera = 0x80305000;
    put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
    record<game::CameraRecord>(kCamera).set(game::CameraRecord::centre,
                                            {1160.0f, 620.0f, 0.0f});  // view from (1000, 500)
    // The swarm's screen position is its world position less the view's corner: (1100 - 1000, 600
    // - 500) = (100, 100). An entry's own position is added to that.
    record<GameObject>(kSwarm).set(GameObject::world_pos, {1100.0f, 600.0f, 0.0f});
    for (uint32_t level = 0; level < Data::kLevels; level++) {
        // The level number is repeated in both halves of the colour, so the colour found in the
        // list tells which level was used. The half size is level / 4, which makes it 3 at level
        // 14.
        mem().write<uint32_t>(base + Data::kLevelColours + 4 * level, 0x00010001u * level);
        mem().write<int32_t>(base + Data::kLevelSizes + 4 * level, static_cast<int32_t>(level / 4));
    }
    const uint32_t list = kWork + Work::kEntryList;
    for (uint32_t i = 0; i < Work::kEntries; i++) put(entry(i), SwarmEntry::state, -1);
    // entry place relative to the swarm (screen 100, 100) -> its command
    const std::tuple<float, float, uint32_t, uint32_t> cases[] = {
        {0.0f, 0.0f, 0xF619C19Cu, 0x00184184u},      // (97, 97)-(103, 103): half size 3
        {-99.0f, 10.0f, 0xF60101C4u, 0x000001ACu},   // clipped at the left edge
        {218.5f, 139.0f, 0xF65003C0u, 0x004EC3B0u},  // clipped at the right and the bottom
        {225.0f, 0.0f, 0xE7000000u, 0u},             // off screen
        {0.0f, -103.0f, 0xE7000000u, 0u}};
    for (uint32_t i = 0; i < std::size(cases); i++) {
        // Entries 0, 7, 14, 21 and 28 are used, leaving free ones between them, so a square
        // written to the wrong slot would show up.
        put(entry(i * 7), SwarmEntry::state, 0);
        put(entry(i * 7), SwarmEntry::pos[0], std::get<0>(cases[i]));
        put(entry(i * 7), SwarmEntry::pos[1], std::get<1>(cases[i]));
    }
    put(kWork, Work::draw_level, 14);
    for (uint32_t i = 0; i < 8 * Work::kEntryListCommands; i += 4) mem().write<uint32_t>(list + i, 0x12345678);
    caller.call(swarm_build_squares, kSwarm);
    EXPECT_EQ(mem().read<uint32_t>(list + 8), 0xF7000000u);
    EXPECT_EQ(mem().read<uint32_t>(list + 12), 0x000E000Eu);
    for (uint32_t i = 0; i < std::size(cases); i++) {
        const uint32_t at = list + 16 + 8 * 7 * i;
        EXPECT_EQ(mem().read<uint32_t>(at), std::get<2>(cases[i])) << i;
        EXPECT_EQ(mem().read<uint32_t>(at + 4), std::get<3>(cases[i])) << i;
    }
    // A free entry's slot is filled with a pipe sync, which draws nothing, so the junk written
    // beforehand is gone and the later slots keep their places.
    EXPECT_EQ(mem().read<uint32_t>(list + 16 + 8), 0xE7000000u);  // entry 1 is free
    EXPECT_EQ(mem().read<uint32_t>(list + 16 + 8 * 149), 0xE7000000u);
    // A level beyond the tables draws at the last one, below them at the first.
    // level -> fill colour, half size
    const std::tuple<int32_t, uint32_t, int32_t> levels[] = {{15, 0x000F000F, 3}, {40, 0x000F000F, 3}, {-2, 0, 0}};
    for (const auto& [level, colour, size] : levels) {
        put(kWork, Work::draw_level, level);
        // The call does two things: it writes the fill colour into the second command of the list
        // and returns the half size. Both use the level held within 0 to 15, so 40 gives the
        // colour and size of 15, and -2 those of 0.
        EXPECT_EQ(caller.call(swarm_level_colour, kSwarm), size) << level;
        EXPECT_EQ(mem().read<uint32_t>(list + 12), colour) << level;
    }
}

// The second address differs from the link address, so the tests there pass only if the overlay's
// own references were moved along with it.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwarmEntriesTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
