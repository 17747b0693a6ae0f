// The trailing ribbon creature at its link address and elsewhere: its
// set-up (and the destruction without work memory), the path ring and the
// animation of a frame, the swoop out of the wait and its effects (skipped
// while slot 4 is empty), the rests, the touch of the body, and the draw's
// display-list words and vertices.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/trailing_ribbon.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using zadove::test::FakeFunction;
using Data = game::TrailingRibbonOverlay;
using Work = game::TrailingRibbonWork;

// Calls the ribbon overlay's routines one at a time on hand-built records in emulated memory, with
// the sound, player lookup, trigonometry and effect calls replaced by fakes. The fixture loads the
// overlay and seeds its tables, then a test either lets the init fill the work block or zeroes
// that block itself and calls a frame, phase, touch or draw routine directly. Results are read
// back from the object at kObject, the work at kWork, the display list and the fakes' call
// records. These carry over between calls in a test, so the order of its steps matters.
constexpr uint32_t kRom = 0xCB42D0, kLink = 0x8057DB40;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kWork = 0x80301000, kDesc = 0x80302000;
constexpr uint32_t kPlayer = 0x80303000, kPlayerProbes = 0x80303400, kPlayerBox = 0x80303500, kPlayerScale = 0x80303600;
constexpr uint32_t kRegistry = 0x80304000, kSlots = 0x80304100, kEffect = 0x807E0000;
constexpr uint32_t kPass = 0x80305000, kList = 0x80306000;

double degrees_to_radians(float d) { return static_cast<double>(d) * M_PI / 180.0; }
// Rounds to six decimals so that expected values can be compared exactly: the cosine of 90 degrees
// comes out near 6e-17 and becomes 0. The separate test for tiny values also turns a tiny negative
// into plus zero, where rounding alone would leave minus zero.
float exact(double v) { return static_cast<float>(std::fabs(v) < 1e-9 ? 0.0 : std::round(v * 1e6) / 1e6); }

// Each test runs once per load address, so whatever points into the overlay is expected as base
// plus an offset, never as a fixed address.
class TrailingRibbonTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* effect = nullptr;
    FakeFunction *start = nullptr, *update = nullptr, *stop = nullptr, *find = nullptr;
    // One row for each effect call, ten values long: the request's first word, an integer, turned
    // into a float, then its nine floats.
    std::vector<std::vector<float>> effects;

    void SetUp() override {
        base = GetParam();
        // A fatal failure here ends the set-up and keeps the test body from running on an overlay
        // that is not there.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Entry 3 is the one the init ends up installing, with mode 1 and sub-state 1, and the
        // set-up test compares the state routine with it.
        mem().write<uint32_t>(base + Data::kStateTable + 4 * 3, game::address_of<trailing_ribbon_state_run>());
        // The four template words differ in their last digit, so a copied vertex shows which word
        // landed where.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kVertexTemplate + 4 * i, 0x01020300u + i);
        for (uint32_t k = 0; k < 5; k++) mem().write<int16_t>(base + Data::kSegmentS + 2 * k, int16_t(100 * k));
        // Frame n's image lies 0x40 times n into its bank: frame 2 in the draw test adds 0x80 to
        // the texture address.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kFrameOffsets + 4 * i, 0x40u * i);
        mem().write<float>(base + Data::kSwoopStep, 0.125f);
        // The first three values come back in the swoop's effect (3.0, 0.25, 0.5) and the last
        // three in the small waiting effect (4.0, 0.75, 1.0), so a mix-up of the two sets would
        // show.
        const float fields[6] = {3.0f, 0.25f, 0.5f, 4.0f, 0.75f, 1.0f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kSwoopEffect + 4 * i, fields[i]);
        // The object starts hidden and with no sound column, so that the init's clearing of the
        // one and filling of the other can be seen.
        make<GameObject>(kObject)
            .set(GameObject::kind_code, Data::kKindA)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::local_pos, {200.0f, 100.0f, 0.0f})
            .set(GameObject::world_pos, {200.0f, 100.0f, 0.0f})
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::sound_column, Data::kNoColumn);
        put(kDesc, game::ObjKindDesc::images, 0x80400000u);
        put(kDesc, game::ObjKindDesc::image_data, 0x80410000u);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        // The request is copied out during the call, so that a later write to the same memory
        // cannot change what was recorded.
        effect = &fake(kEffect, "effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            std::vector<float> words{static_cast<float>(rd<int32_t>(rdram, r))};
            for (uint32_t i = 1; i < 10; i++) words.push_back(rd<float>(rdram, r + 4 * i));
            effects.push_back(words);
        });
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        // No player by default; the touch test sets its own answer through the kept pointer.
        find = &replace<player_find>("player").returns(0);
        // Column 6 is the answer that must turn up in the object's sound_column once a sound has
        // started.
        start = &replace<sound_request_table_start_free>("start").returns(6);
        update = &replace<sound_request_table_update>("update");
        stop = &replace<sound_request_table_stop>("stop");
        // The game's sine tables are ROM data: exact values stand in.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, exact(std::sin(degrees_to_radians(game::arg_f(ctx, 0)))));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, exact(std::cos(degrees_to_radians(game::arg_f(ctx, 0)))));
        });
        // The first argument is x and the second y, the reverse of atan2's own order: a segment
        // running straight up, (0, 10), gives 90 degrees.
        replace<vector_angle_degrees>("angle").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, exact(std::atan2(game::arg_f(ctx, 1), game::arg_f(ctx, 0)) * 180.0 / M_PI));
        });
    }

    // Stands in for the init: everything is zeroed, so phase, head, frame and wait begin at 0. The
    // phase table must still be set, because the run routine finds the current phase's routine
    // through it, and the start position matches the object's own.
    void with_work() {
        put(kObject, GameObject::work, kWork);
        for (uint32_t i = 0; i < Work::kSize; i += 4) wr<uint32_t>(rdram(), kWork + i, 0u);
        put(kWork, Work::phases, base + Data::kPhases41C7);
        put(kWork, Work::start_x, 200.0f);
        put(kWork, Work::start_y, 100.0f);
    }
    // Fills the slot the effects are called through. Until a test calls this the slot is empty.
    void offer_effects() { wr<uint32_t>(rdram(), kSlots + 4 * Data::kEffectSlot, kEffect); }
    // Samples are stored as x, y pairs, so the y of sample 5 is element 11.
    float sample(uint32_t j, uint32_t axis) { return get(kWork, Work::samples[2 * j + axis]); }
    void set_sample(uint32_t j, float x, float y) {
        put(kWork, Work::samples[2 * j], x);
        put(kWork, Work::samples[2 * j + 1], y);
    }
};

TEST_P(TrailingRibbonTest, SetUpFillsTheWorkAndStartsTheSound) {
    // The fake also stores the block in the object, since the object, and not just the return
    // value, is where later code looks for its work.
    FakeFunction& alloc = replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
        GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
        game::ret(ctx, kWork);
    });
    FakeFunction& companion = replace<overlay_child_create>("companion");
    // Filled with ones first, so that a zero in phase or head proves the init wrote it.
    for (uint32_t i = 0; i < Work::kSize; i += 4) wr<uint32_t>(rdram(), kWork + i, 0xFFFFFFFFu);
    // The overlay's first address is its entry, which answers with the address of the init.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<trailing_ribbon_init>());
    caller.call(trailing_ribbon_init, kObject);
    EXPECT_EQ(alloc.last_call().arg(1), Work::kSize);
    EXPECT_EQ(get(kWork, Work::start_x), 200.0f);
    EXPECT_EQ(get(kWork, Work::start_y), 100.0f);
    EXPECT_EQ(get(kWork, Work::swoop_speed_x), -1.5f);
    EXPECT_EQ(get(kWork, Work::wait), 120);
    EXPECT_EQ(get(kWork, Work::phase), 0);
    EXPECT_EQ(get(kWork, Work::head), 0);
    EXPECT_EQ(get(kWork, Work::phases), base + Data::kPhases41C7);
    EXPECT_EQ(get(kWork, Work::path[0]), 200.0f);
    // The path is laid out from the start position, one unit higher per entry: entry 59, the last
    // of 60, has y 100 + 59 = 159.
    EXPECT_EQ(get(kWork, Work::path[2 * 59 + 1]), 159.0f);
    // Vertex 9 is the last of the ten, and its bytes 12 to 15 hold template word 3, so the
    // template has reached the whole array.
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + Work::kVertices + 9 * Work::kVertexSize + 12), 0x01020303u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<trailing_ribbon_state_run>());
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kObject, GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kDrawFlags);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<trailing_ribbon_draw>());
    EXPECT_EQ(companion.last_call().arg(1), 1u);
    EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<trailing_ribbon_remove>());
    EXPECT_EQ(get(kObject, GameObject::sound_column), 6);

    // The second kind goes through the same init but gets its own phase table. The work pointer is
    // cleared so that this run starts as a new object would.
    put(kObject, GameObject::kind_code, Data::kKindB);
    put(kObject, GameObject::work, 0u);
    caller.call(trailing_ribbon_init, kObject);
    EXPECT_EQ(get(kWork, Work::phases), base + Data::kPhases41D0);
}

TEST_P(TrailingRibbonTest, WithoutWorkTheObjectGoesAndNothingMore) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy").returns(1);
    caller.call(trailing_ribbon_init, kObject);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObject);
    // No sound and no removal routine: the init stops once it has asked for the object's
    // destruction.
    EXPECT_EQ(start->call_count(), 0u);
    EXPECT_EQ(get(kObject, GameObject::removal_routine), 0u);

    // A kind it does not serve: the sound and the removal routine only.
    put(kObject, GameObject::kind_code, uint16_t{0x4100});
    caller.call(trailing_ribbon_init, kObject);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<trailing_ribbon_remove>());
    // The allocation still answers 0 here, so an unchanged count shows that this kind does not
    // take the path that needs work.
    EXPECT_EQ(destroy.call_count(), 1u);
    // The init stays its state routine: its next frames start no other sound.
    caller.call(trailing_ribbon_init, kObject);
    caller.call(trailing_ribbon_init, kObject);
    // The column stored by the first call is what holds back a second start.
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 6);
}

TEST_P(TrailingRibbonTest, AFrameRecordsThePathAndAnimates) {
    with_work();
    FakeFunction& idle = fake(0x807E0100, "phase");
    // Phase 0's table entry is pointed at a fake, so the run routine's own work can be seen
    // without a phase moving the object.
    wr<uint32_t>(rdram(), base + Data::kPhases41C7, 0x807E0100u);
    record<GameObject>(kObject).set(GameObject::velocity, {1.0f, 0.0f, 0.0f});
    std::vector<int> frames;
    for (int i = 0; i < 11; i++) {
        frames.push_back(get(kWork, Work::frame));
        caller.call(trailing_ribbon_state_run, kObject);
    }
    // The frame is noted before each call: the first call steps it from 0 to 1, and from then on
    // it changes every fifth call.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
    EXPECT_EQ(idle.call_count(), 11u);
    EXPECT_EQ(idle.last_call().arg(1), kWork);
    EXPECT_EQ(get(kWork, Work::head), 60 - 11) << "head 0 moving one step gives 59";
    // The head moves downward through the ring and the newest position is written where it lands,
    // so entry 49 holds the object's x after 11 calls.
    EXPECT_EQ(get(kWork, Work::path[2 * 49]), 200.0f);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 6) << "started once";
    // The first of the 11 moving frames starts the sound and the other ten update it.
    EXPECT_EQ(update->call_count(), 10u);
    // With no velocity the same routine stops the sound and gives the column back, so that the
    // next movement can start it anew.
    record<GameObject>(kObject).set(GameObject::velocity, {0.0f, 0.0f, 0.0f});
    caller.call(trailing_ribbon_state_run, kObject);
    EXPECT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(get(kWork, Work::head), 49) << "at rest the path stays";
}

TEST_P(TrailingRibbonTest, WaitsWithSmallEffectsThenSwoops) {
    with_work();
    replace<random_next>("random").returns(0x0005);  // gap 9, spread 5
    // The call with the empty slot takes the wait to 11, and the 11 calls of the loop take it to
    // 0. The swoop itself comes one call later.
    put(kWork, Work::wait, 12);
    put(kWork, Work::swoop_speed_x, -1.5f);
    caller.call(trailing_ribbon_phase_wait_and_swoop, kObject, kWork);
    EXPECT_TRUE(effects.empty()) << "slot 4 empty: skipped";
    // The gap is drawn even when the effect is skipped, so an empty slot does not make every frame
    // try again.
    EXPECT_EQ(get(kObject, GameObject::kind_word), 9);
    offer_effects();
    // Cleared so that the next call is due an effect at once.
    put(kObject, GameObject::kind_word, 0);
    std::vector<int> at;
    for (int i = 0; i < 11; i++) {
        const size_t before = effects.size();
        caller.call(trailing_ribbon_phase_wait_and_swoop, kObject, kWork);
        if (effects.size() != before) at.push_back(i);
    }
    // The effect comes when the counter stands at 0 and sets it to 9. Calls 1 to 9 count it down
    // again, and call 10 makes the next effect.
    EXPECT_EQ(at, (std::vector<int>{0, 10}));
    EXPECT_EQ(effects[0], (std::vector<float>{1.0f, 189.0f, 100.0f, 4.0f, 4.0f, 4.0f, 0.0f, -2.0f, 0.75f, 1.0f}));
    EXPECT_EQ(get(kWork, Work::wait), 0);
    EXPECT_EQ(get(kWork, Work::phase), 0);
    caller.call(trailing_ribbon_phase_wait_and_swoop, kObject, kWork);
    EXPECT_EQ(get(kWork, Work::phase), 1);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), -1.5f);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -4.0f);
    // The swoop starts downward at 4 and heads for 4 upward: at 0.125 a step the speed passes 0
    // after 32 steps and reaches its target after 64.
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 4.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.125f);
    EXPECT_EQ(effects.back(), (std::vector<float>{1.0f, 200.0f, 100.0f, 3.0f, 8.0f, 8.0f, 0.0f, -2.0f, 0.25f, 0.5f}));
}

TEST_P(TrailingRibbonTest, RestsOnlyRisingWithTheWholeRibbonAboveTheStart) {
    // The last three fields are read just for the cases that rest.
    struct Case {
        void (*routine)(uint8_t*, zadove_context*);
        float speed_y, tail_y;
        bool rests;
        float x, next_speed;
        int32_t next_phase;
    };
    const Case cases[] = {
        {trailing_ribbon_phase_rest_turn_right, 0.0f, 500.0f, false, 0, 0, 0},
        {trailing_ribbon_phase_rest_turn_right, -1.0f, 500.0f, false, 0, 0, 0},
        {trailing_ribbon_phase_rest_turn_right, 1.0f, 100.0f, false, 0, 0, 0},
        {trailing_ribbon_phase_rest_turn_right, 1.0f, 100.5f, true, 150.0f, 1.5f, 3},
        {trailing_ribbon_phase_rest_on, 2.0f, 130.0f, true, 150.0f, -1.5f, 3},
        {trailing_ribbon_phase_rest_at_start, 2.0f, 130.0f, true, 200.0f, -1.5f, 0},
    };
    // The first three cases fail one condition each: no vertical speed, falling, and a tail
    // exactly level with the start at 100, which shows the comparison is strict. A tail at 100.5
    // is enough.
    for (const Case& c : cases) {
        with_work();
        put(kWork, Work::phase, 2);
        // Not 0, so that the reset of the path can be seen in the head.
        put(kWork, Work::head, 17);
        put(kWork, Work::wait, 0);
        put(kWork, Work::swoop_speed_x, -1.5f);
        // Sample 5 is the tail. Samples 0 to 4 stay at the 0 with_work gave them, below the start
        // height, and the creature still comes to rest, so the tail's height is what decides.
        set_sample(5, 150.0f, c.tail_y);
        record<GameObject>(kObject)
            .set(GameObject::velocity, {-1.5f, c.speed_y, 0.0f})
            .set(GameObject::local_pos, {120.0f, 140.0f, 0.0f})
            .set(GameObject::kind_word, 3);
        caller.call(c.routine, kObject, kWork);
        // A rest sets the next wait to 120, so the wait tells both outcomes apart.
        EXPECT_EQ(get(kWork, Work::wait), c.rests ? 120 : 0) << c.speed_y << " " << c.tail_y;
        if (!c.rests) continue;
        EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::velocity), (std::vector<float>{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 0.0f);
        // Two of the routines leave the creature at the tail's x, 150, while the one that ends the
        // cycle takes it back to its start x, 200, and to phase 0.
        EXPECT_EQ(get(kObject, GameObject::local_pos[0]), c.x);
        EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 100.0f);
        EXPECT_EQ(get(kWork, Work::head), 0);
        EXPECT_EQ(get(kWork, Work::path[1]), 100.0f);
        // The path is laid out again from the new position, so the ribbon does not stretch back to
        // where the swoop ended.
        EXPECT_EQ(get(kWork, Work::path[2 * 5]), c.x);
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
        EXPECT_EQ(get(kWork, Work::swoop_speed_x), c.next_speed);
        EXPECT_EQ(get(kWork, Work::phase), c.next_phase);
    }
}

TEST_P(TrailingRibbonTest, TheBodyTouchesThePlayer) {
    with_work();
    find->returns(kPlayer);
    FakeFunction& hit = replace<shared_state_request_contact>("hit").returns(1);
    // The player's box is reached in steps, from object to probe set to header, and its half sizes
    // 8 and 16 are multiplied by the 0.5 scales stored apart.
    make<GameObject>(kPlayer).set(GameObject::probe_set, kPlayerProbes);
    put(kPlayerProbes, game::ObjProbeSet::header, kPlayerBox);
    record<game::ProbeHeader>(kPlayerBox).set(game::ProbeHeader::box_half, {8, 16});
    put(kPlayerBox, game::ProbeHeader::scale, kPlayerScale);
    wr<float>(rdram(), kPlayerScale, 0.5f);
    wr<float>(rdram(), kPlayerScale + 4, 0.5f);
    // Samples 40 apart along x: a radius of 10 each (the limit 16 at scale 1).
    for (uint32_t j = 0; j < 6; j++) set_sample(j, 40.0f * static_cast<float>(j), 0.0f);
    struct Case {
        float px, py;
        int touched;  // sample touched, -1 none
    };
    // Half-extents 4 x 8 plus 10.
    const Case cases[] = {{40.0f, 0.0f, 1},   {80.0f, 17.9f, 2},  {120.0f, -17.9f, 3}, {0.0f, 0.0f, -1},
                          {160.0f, 0.0f, -1}, {200.0f, 0.0f, -1}, {54.0f, 0.0f, -1},   {66.5f, 0.0f, 2}};
    // Samples 1 to 3 can be touched, while a player right on sample 0, 4 or 5 is not. The reach is
    // strict: 54 is 14 from sample 1, exactly 4 + 10, and misses, while 66.5 is 13.5 from sample 2
    // and hits.
    for (const Case& c : cases) {
        put(kPlayer, GameObject::world_pos[0], c.px);
        put(kPlayer, GameObject::world_pos[1], c.py);
        const size_t before = hit.call_count();
        caller.call(trailing_ribbon_touch_test, kObject);
        // The count is what gets compared, so one touch must give exactly one request; the sample
        // number in the case is there for the reader.
        ASSERT_EQ(hit.call_count(), before + (c.touched >= 0 ? 1 : 0)) << c.px << ", " << c.py;
        if (c.touched < 0) continue;
        const auto& call = hit.last_call();
        EXPECT_EQ(call.arg(0), kPlayer);
        EXPECT_EQ(call.arg(1), kObject);
        EXPECT_EQ(call.arg(3), 0u);
    }
    // A scale of 0.5 brings the limit to 8: the player 13 beyond sample 1 is out of reach.
    put(kObject, GameObject::local_scale[0], 0.5f);
    // At scale 1 the reach would be 4 + 10 = 14 and 13 would touch. With the radius held to 8 it
    // is 12.
    put(kPlayer, GameObject::world_pos[0], 53.0f);
    put(kPlayer, GameObject::world_pos[1], 0.0f);
    const size_t before = hit.call_count();
    caller.call(trailing_ribbon_touch_test, kObject);
    EXPECT_EQ(hit.call_count(), before);
    // With no player found the routine ends without a request.
    find->returns(0);
    caller.call(trailing_ribbon_touch_test, kObject);
    EXPECT_EQ(hit.call_count(), before);
}

TEST_P(TrailingRibbonTest, DrawLoadsTheTextureAndTheRibbonsVertices) {
    with_work();
    FakeFunction& state = replace<render_state_entry_second_half>("render state");
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    // Lays the path straight up from the start pair, one unit per entry, which gives the vertex
    // checks below their plain numbers.
    caller.call(trailing_ribbon_path_reset, kWork, Work::start_x.at(kWork));
    put(kWork, Work::frame, 2);
    put(kObject, GameObject::frame_id, uint16_t{0x0103});  // texture bank 3
    struct Case {
        uint32_t w, h;
        uint32_t load, tile, size;
    };
    // The load word holds the count of 16-bit units less one, and the row step. For 32 x 16 that
    // is 512 / 2 - 1 = 0xFF and 2048 / 4 = 0x200, four 8-byte words to a row. A row of 4 bytes
    // still counts as one word, and 128 x 64 is held at 0x7FF.
    const Case cases[] = {
        {32, 16, 0x070FF200, 0xF5480800, 0x0007C03C},
        {8, 4, 0x0700F800, 0xF5480200, 0x0001C00C},
        {4, 4, 0x07007800, 0xF5480200, 0x0000C00C},
        {128, 64, 0x077FF080, 0xF5482000, 0x001FC0FC},
    };
    uint32_t width = 0, height = 0;
    // Width and height are captured by reference, so each case's sizes reach the draw without a
    // new fake.
    replace<object_kind_value>("kind value").does([&](uint8_t* rdram, zadove_context* ctx) {
        game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? width : height);
    });
    for (const Case& c : cases) {
        width = c.w;
        height = c.h;
        put(kPass, game::GfxBuffer::cursor, kList);
        caller.call(trailing_ribbon_draw, kPass, kObject);
        EXPECT_EQ(state.last_call().arg(0), kPass + 8);
        EXPECT_EQ(state.last_call().arg(1), 0x8000u);
        EXPECT_EQ(palette.last_call().arg(1), 2u);
        EXPECT_EQ(palette.last_call().arg(2), 1u);
        EXPECT_EQ(palette.last_call().arg(3), 0x80410000u);
        // One byte per texel, so bank 3 begins three whole images in, and frame 2 adds its 0x80.
        const uint32_t texture = 0x80400000u + 3 * c.w * c.h + 0x80;
        const std::vector<std::pair<uint32_t, uint32_t>> expected = {
            {0x0400289F, kWork + Work::kVertices},
            {0xFD500000, texture},
            {0xF5500000, 0x07000000},
            {0xE6000000, 0},
            {0xF3000000, c.load},
            {0xE7000000, 0},
            {c.tile, 0},
            {0xF2000000, c.size},
            {0x06000000, base + Data::kTriangles},
        };
        // Nine commands of 8 bytes each. The check is fatal because the list read next is taken to
        // have just this length.
        ASSERT_EQ(get(kPass, game::GfxBuffer::cursor), kList + 8 * expected.size()) << c.w << "x" << c.h;
        EXPECT_EQ(display_list(kList, kList + 8 * expected.size()), expected) << c.w << "x" << c.h;
    }
    // A path straight up from (200, 100), drawn from world (190, 90): each
    // segment runs 10 up, its pair across its far end, half the height of
    // 64 to either side, y turned downward.
    for (uint32_t j = 0; j < 6; j++) {
        EXPECT_EQ(sample(j, 0), 200.0f);
        // The draw takes every tenth path entry as a sample, so sample j lies 10 times j above the
        // start.
        EXPECT_EQ(sample(j, 1), 100.0f + 10.0f * static_cast<float>(j));
    }
    record<GameObject>(kObject).set(GameObject::world_pos, {190.0f, 90.0f, 0.0f});
    put(kPass, game::GfxBuffer::cursor, kList);
    caller.call(trailing_ribbon_draw, kPass, kObject);
    for (uint32_t k = 0; k < 5; k++) {
        const uint32_t v = kWork + Work::kVertices + Work::kVertexSize * 2 * k;
        const auto py = static_cast<int16_t>(10 + 10 * k);
        EXPECT_EQ(rd<int16_t>(rdram(), v), 10 + 32) << k;
        // Vertices are relative to the object: for the first pair the far end is at y 110, 20
        // above world y 90, and is written as -20. The last texture case left the height at 64,
        // hence 32 to each side.
        EXPECT_EQ(rd<int16_t>(rdram(), v + 2), -10 - py) << k;
        EXPECT_EQ(rd<int16_t>(rdram(), v + Work::kVertexSize), 10 - 32) << k;
        EXPECT_EQ(rd<int16_t>(rdram(), v + Work::kVertexSize + 2), -10 - py) << k;
        EXPECT_EQ(rd<int16_t>(rdram(), v + Work::kVertexS), 100 * static_cast<int>(k));
        EXPECT_EQ(rd<int16_t>(rdram(), v + Work::kVertexT), 63 * 64);
        EXPECT_EQ(rd<int16_t>(rdram(), v + Work::kVertexSize + Work::kVertexT), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailingRibbonTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
