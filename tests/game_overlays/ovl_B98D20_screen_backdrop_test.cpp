// The screen particle backdrop: its init and layout, the field's motion,
// fold and drift, the lists it draws and the routines of its states, at the
// link address and elsewhere.
#include <bit>
#include <deque>
#include <memory>
#include <tuple>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_backdrop.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjStepBlock;
using game::ScreenBackdropWork;
using game::ScreenParticle;
using Data = game::ScreenBackdropOverlay;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

// Tests reach overlay data through `base`, the load address under test, so kLink matters just as
// one of the two values the suite is instantiated with at the end.
constexpr uint32_t kRom = 0xB98D20, kLink = 0x80438AC0;
// Fixed scratch addresses in game memory, spaced so that the records placed there do not overlap.
// kHolder is a word holding the list write pointer, and kList is where that pointer starts out.
constexpr uint32_t kObj = 0x80300000, kWork = 0x80301000, kDescriptors = 0x80305000, kEntries = 0x80305100;
constexpr uint32_t kPoses = 0x80305200, kHolder = 0x80306000, kList = 0x80306100;
constexpr uint32_t kEntryStart = 0x807E0000, kRoutine = 0x807E0100, kStep = 0x807E0200;
constexpr uint32_t kCamera = 0x80308000, kGfx = 0x80308200, kDesc = 0x80308400, kImages = 0x80340000;
// Tests that touch particles or build lists use this block, while those that need a few plain
// fields stay with kWork. The constructor points the object at kWork, so a test that wants this
// one must set GameObject::work again.
constexpr uint32_t kBigWork = 0x80310000;  // room for the backdrop's whole work
// The end-of-list command, whose second word is 0.
constexpr uint32_t kListEnd = 0xB8000000;

// Loads the overlay at the parameter address and fills in just enough of its tables for one state,
// mode 1 with sub-state 2, to be entered. Its routine, motion descriptor and entry lead to fakes,
// so a test can tell that the state was entered by finding kRoutine in state_routine. Tests that
// enter another state must fill in that state's table slots first, as the init test does for
// sub-state 0.
class ScreenBackdropTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenBackdropTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 8, kRoutine);  // mode 1, sub-state 2
        // The motion and entry tables hold one pointer per sub-state, so offset 8 is the slot of
        // sub-state 2.
        mem().write<uint32_t>(base + Data::kMotions + 8, kDescriptors);
        mem().write<uint32_t>(base + Data::kEntries + 8, kEntries);
        mem().write<int32_t>(kDescriptors + 44, 1);  // descriptor 1: entry 1
        // Entries are 20 bytes apart, so this is entry 1, the one descriptor 1 names.
        mem().write<uint32_t>(kEntries + 20 + game::ObjStateEntry::start_routine.offset, kEntryStart);
        mem().write<uint32_t>(kEntries + 20 + game::ObjStateEntry::frame_ids.offset, kPoses);
        // The init test enters its state through descriptor 0, whose entry index stays 0, so entry
        // 0 needs a start routine and poses as well.
        mem().write<uint32_t>(kEntries + game::ObjStateEntry::start_routine.offset, kEntryStart);  // entry 0 too
        mem().write<uint32_t>(kEntries + game::ObjStateEntry::frame_ids.offset, kPoses);
        // Pose i has frame id 20 + i, so an expected frame_id of 22 means that step 2 was looked
        // up.
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(20 + i));
        // The kind word starts at 7 so that the setter's clearing of it to 0 can be seen.
        make<GameObject>(kObj).set(GameObject::work, kWork).set(GameObject::kind_word, 7);
        fake(kEntryStart, "entry start");
        fake(kRoutine, "state routine");
    }
    uint32_t base = 0;

    // The camera at `cx`, `cy` moving by `vx`, `vy` this frame.
    void place_camera(float cx, float cy, float vx = 0.0f, float vy = 0.0f) {
        // The overlay finds the camera through this global, so the pointer has to be set along
        // with the record itself.
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        make<CameraRecord>(kCamera);
        put(kCamera, CameraRecord::centre[0], cx);
        put(kCamera, CameraRecord::centre[1], cy);
        put(kCamera, CameraRecord::speed[0], vx);
        put(kCamera, CameraRecord::speed[1], vy);
    }
    uint32_t particle(uint32_t i) const { return ScreenBackdropWork::particle(kBigWork, i); }
    // Speeds are left as they are; a test that depends on them sets them itself.
    void place_particle(uint32_t i, float x, float y, uint8_t group = 0, uint16_t rotation = 0) {
        put(particle(i), ScreenParticle::x, x);
        put(particle(i), ScreenParticle::y, y);
        put(particle(i), ScreenParticle::group, group);
        put(particle(i), ScreenParticle::rotation, rotation);
    }
    // The random generator giving `values` in turn (0 after them).
    zadove::test::FakeFunction& random_values(std::vector<uint32_t> values) {
        // The queue is held by a shared pointer because the lambda may be copied into the fake:
        // all copies then take from one sequence, and it outlives this function. The value goes
        // back in r2, the MIPS return register.
        auto queue = std::make_shared<std::deque<uint32_t>>(values.begin(), values.end());
        return replace<random_next>("random").does([queue](uint8_t*, zadove_context* ctx) {
            ctx->r2 = queue->empty() ? 0 : queue->front();
            if (!queue->empty()) queue->pop_front();
        });
    }
    // A backdrop whose field is laid out for drawing: work at kBigWork,
    // texture images, group colours.
    void place_drawable_backdrop() {
        // Moves the object from kWork to kBigWork and gives it the kind descriptor through which
        // the texture images are found.
        make<GameObject>(kObj).set(GameObject::work, kBigWork).set(GameObject::kind_desc, kDesc);
        put(kDesc, game::ObjKindDesc::images, kImages);
        // The low digit of each colour is its group number, so a colour command in a list shows
        // which group it was written for.
        for (uint32_t g = 0; g < 8; g++) mem().write<uint32_t>(base + Data::kGroupColours + 4 * g, 0x10203000u + g);
        mem().write<uint32_t>(base + Data::kEnvColour, 0xA0B0C0D0u);
    }
};

TEST_P(ScreenBackdropTest, SetterTakesTheRoutineDescriptorAndEntryAndClearsTheStateCounter) {
    // Step 2 is set before the call because the setter picks the frame from the entry's poses by
    // the current step: pose 2 is frame id 22.
    put(GameObject::step_block.at(kObj), ObjStepBlock::step, 2);
    // The arguments after the object are mode, sub-state and motion index. Mode and sub-state
    // choose the routine and the tables; index 1 chooses descriptor 1, which names entry 1 at
    // kEntries + 20.
    caller.call(screen_backdrop_set_state, kObj, 1, 2, 1);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), get(kObj, GameObject::sub_state)),
              std::tuple(uint8_t{1}, uint8_t{2}));
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain), kEntries + 20);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 22);
}

TEST_P(ScreenBackdropTest, StepBlockRunsOnlyASetStepRoutine) {
    // With a routine of 0 the call must return without jumping anywhere.
    caller.call(screen_backdrop_run_step, kObj);  // none set: nothing
    // The fake moves the step on to 3 while it runs. The frame id expected below is 23, so the
    // frame has to be looked up after the routine returns, not before.
    auto& step = fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
        ObjStepBlock::step.set(rdram, block, 3);
    });
    const uint32_t block = GameObject::step_block.at(kObj);
    put(block, ObjStepBlock::routine, kStep);
    put(block, ObjStepBlock::chain, kEntries + 20);
    caller.call(screen_backdrop_run_step, kObj);
    EXPECT_EQ(step.call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 23);
}

// The counter runs through 0 to 49, a cycle of 50 calls: 48 gives 49, and 49 gives 0 and not 50.
TEST_P(ScreenBackdropTest, CounterWrapsFromFortyNineToZero) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {48, 49}, {49, 0}};
    for (const auto& [before, after] : cases) {
        put(kWork, ScreenBackdropWork::counter, before);
        caller.call(screen_backdrop_count_frames, kObj);
        EXPECT_EQ(get(kWork, ScreenBackdropWork::counter), after) << before;
    }
}

TEST_P(ScreenBackdropTest, ColourCommandsFollowAPipeSync) {
    put(kHolder, game::Field<uint32_t>{0}, kList);
    // The first argument is the address of the write pointer, not the pointer itself, so each call
    // carries on where the last stopped. Two calls write two commands of 8 bytes each, which moves
    // the pointer on by 32. The four components are packed from the top byte down, so 0x12, 0x34,
    // 0x56, 0x78 become 0x12345678.
    caller.call(screen_backdrop_prim_colour, kHolder, 0x12, 0x34, 0x56, 0x78);
    caller.call(screen_backdrop_env_colour, kHolder, 0xFF, 0, 0x80, 0xFF);
    EXPECT_EQ(get(kHolder, game::Field<uint32_t>{0}), kList + 32);
    EXPECT_EQ(display_list(kList, kList + 32),
              (List{{0xE7000000, 0}, {0xFA000000, 0x12345678}, {0xE7000000, 0}, {0xFB000000, 0xFF0080FF}}));
}

TEST_P(ScreenBackdropTest, LayersFadeInByTheirStepsAndStayAtTheirCeilings) {
    struct Row {
        float before[3], after[3];
    };
    // The steps are 0.25, 0.125 and 0.0625 and the ceilings twice that, so a layer starting at 0
    // is full after two calls. The last row would overshoot, 0.4 + 0.25 = 0.65, and is cut to 0.5.
    // A level already above its ceiling is not pulled down. The stepped values are exact in
    // binary, so plain equality works.
    const Row rows[] = {{{0.0f, 0.0f, 0.0f}, {0.25f, 0.125f, 0.0625f}},
                        {{0.25f, 0.125f, 0.0625f}, {0.5f, 0.25f, 0.125f}},
                        {{0.5f, 0.25f, 0.125f}, {0.5f, 0.25f, 0.125f}},
                        {{0.75f, 0.3f, 1.0f}, {0.75f, 0.3f, 1.0f}},  // above the ceiling: left alone
                        {{0.4f, 0.2f, 0.1f}, {0.5f, 0.25f, 0.125f}}};
    for (const Row& row : rows) {
        for (uint32_t i = 0; i < 3; i++) put(kWork, ScreenBackdropWork::layer_level[i], row.before[i]);
        caller.call(screen_backdrop_fade_in_layers, kObj);
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(get(kWork, ScreenBackdropWork::layer_level[i]), row.after[i]) << i << " from " << row.before[i];
        }
    }
}

TEST_P(ScreenBackdropTest, DisplayLinksTheBackListThenTheShownParticleList) {
    constexpr uint32_t kCursorRecord = 0x80307000, kOut = 0x80307100;
    for (int32_t shown : {0, 1}) {
        put(kWork, ScreenBackdropWork::shown_list, shown);
        // The cursor record keeps its write pointer at offset 8. It is reset for each case because
        // the draw moves it on by two commands, 16 bytes.
        mem().write<uint32_t>(kCursorRecord + 8, kOut);
        caller.call(screen_backdrop_draw, kCursorRecord, kObj);
        EXPECT_EQ(mem().read<uint32_t>(kCursorRecord + 8), kOut + 16);
        // The two lists lie back to back from the work's start, the shown
        // index just past the second.
        const uint32_t buffer = kWork + 1208 * static_cast<uint32_t>(shown);
        // The first link goes to a list inside the overlay, so its address must follow the load
        // address; the second goes to the shown list in the work.
        EXPECT_EQ(display_list(kOut, kOut + 16), (List{{0x06000000, base + 0x18C0}, {0x06000000, buffer}}));
    }
}

TEST_P(ScreenBackdropTest, EntryGivesTheInitOnlyForTheBackdropsKind) {
    constexpr uint32_t kCode = 0x80307000;
    // The codes just below and just above the backdrop's own also give 0, so the match must be
    // exact and not a range.
    const std::pair<uint16_t, uint32_t> cases[] = {
        {0x4099, game::address_of<screen_backdrop_init>()}, {0x4098, 0}, {0x409A, 0}, {0, 0}};
    for (const auto& [code, init] : cases) {
        mem().write<uint16_t>(kCode, code);
        EXPECT_EQ(call_u32(screen_backdrop_entry, kCode), init) << std::hex << code;
    }
}

TEST_P(ScreenBackdropTest, InitLaysTheFieldOutAboutTheCameraAndStartsTheMovingField) {
    constexpr uint32_t kMovingRoutine = 0x807E0300;
    // Init enters mode 1 with sub-state 0, which the fixture leaves unfilled, so its routine,
    // motion and entry slots are supplied here.
    mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow, kMovingRoutine);  // mode 1, sub-state 0
    mem().write<uint32_t>(base + Data::kMotions, kDescriptors);
    mem().write<uint32_t>(base + Data::kEntries, kEntries);
    fake(kMovingRoutine, "moving field");
    place_camera(1000.0f, 500.0f);
    make<GameObject>(kObj).set(GameObject::gfx, kGfx).set(GameObject::kind_code, uint16_t{0x4099});
    // The work is filled with 1.0 beforehand, so each zero expected below must have been written
    // by the init and cannot be left over from blank memory.
    for (uint32_t a = kBigWork; a < kBigWork + ScreenBackdropWork::kSize; a += 4) mem().write<float>(a, 1.0f);
    // Both allocators are replaced, so the init gets known addresses and its stores can be checked
    // without a heap.
    auto& resource = replace<resource_set_kind_desc>("resource data").returns(kDesc);
    replace<object_work_alloc>("work memory").returns(kBigWork);
    // x, y and group of the first two particles; the rest from 0.
    random_values({100, 300, 13, 353, 272, 7});
    caller.call(screen_backdrop_init, kObj);

    EXPECT_EQ(resource.last_call().arg(0), 0x4099u);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::local_pos[0]), get(kObj, GameObject::local_pos[1])),
              std::tuple(1000.0f, 500.0f));
    EXPECT_EQ(get(kObj, GameObject::kind_desc), kDesc);
    EXPECT_EQ(get(kObj, GameObject::work), kBigWork);
    // This address lies inside the overlay and so depends on where it was loaded.
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + 0x196C);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<screen_backdrop_draw>());
    EXPECT_EQ(std::tuple(get(kObj, GameObject::mode), get(kObj, GameObject::sub_state)),
              std::tuple(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(get(kObj, GameObject::state_routine), kMovingRoutine);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);

    // (random mod 384, less 384 past 352) - 160 + x; the same with 304,
    // 272 and 120 for y; the group from the low three bits.
    const std::tuple<float, float, uint8_t> laid[] = {{940.0f, 376.0f, 5}, {809.0f, 652.0f, 7}, {840.0f, 380.0f, 0}};
    // Traced for particle 0: x is 100 - 160 + 1000 = 940; for y, 300 is past 272, so 300 - 304 -
    // 120 + 500 = 376; the group is 13 & 7 = 5. Particle 1 tries the edges: 353 is just past 352
    // and becomes -31, giving 809, while 272 itself is kept and gives 652. Particle 2 gets zeros
    // and lands on the screen's top left corner.
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t p = particle(i);
        EXPECT_EQ(std::tuple(get(p, ScreenParticle::x), get(p, ScreenParticle::y), get(p, ScreenParticle::group)),
                  laid[i])
            << i;
    }
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
        EXPECT_EQ(std::tuple(get(particle(i), ScreenParticle::speed_x), get(particle(i), ScreenParticle::speed_y),
                             get(particle(i), ScreenParticle::rotation)),
                  std::tuple(0.0f, 0.0f, uint16_t{0}))
            << i;
    }
    // Both lists start out as a lone end command, so a draw that comes before the first build
    // links an empty list instead of whatever the memory held.
    EXPECT_EQ(mem().read<uint32_t>(kBigWork), kListEnd);
    EXPECT_EQ(mem().read<uint32_t>(kBigWork + 1208), kListEnd);
    // With list 1 marked as shown, the first build goes into list 0.
    EXPECT_EQ(get(kBigWork, ScreenBackdropWork::shown_list), 1);
    for (uint32_t i = 0; i < ScreenBackdropWork::runs.count; i++)
        EXPECT_EQ(ScreenBackdropWork::runs.get(rdram(), kBigWork, i), 0.0f);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(kBigWork, ScreenBackdropWork::layer_level[i]), 0.0f);
    EXPECT_EQ(get(kBigWork, ScreenBackdropWork::counter), 0);
    EXPECT_EQ(get(kBigWork, ScreenBackdropWork::phase), 2);
    // All 18 entries start with key -1, but just the first 15 are marked in use.
    for (uint32_t i = 0; i < 18; i++) {
        EXPECT_EQ(ScreenBackdropWork::entry_key.get(rdram(), kBigWork, i), -1) << i;
        EXPECT_EQ(ScreenBackdropWork::entry_in_use.get(rdram(), kBigWork, i), i < 15 ? 1 : 0) << i;
    }
}

TEST_P(ScreenBackdropTest, InitWithoutWorkDestroysTheBackdrop) {
    place_camera(0.0f, 0.0f);
    make<GameObject>(kObj).set(GameObject::gfx, kGfx).set(GameObject::state_routine, kStep);
    replace<resource_set_kind_desc>("resource data").returns(kDesc);
    // A work address of 0 stands for a failed allocation.
    replace<object_work_alloc>("work memory").returns(0);
    auto& destroy = replace<object_destroy>("destroy");
    caller.call(screen_backdrop_init, kObj);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::work), 0u);
    // The routine and the draw callback are unchanged, so the init must stop after the destroy:
    // going on would enter a state and lay particles out at address 0.
    EXPECT_EQ(get(kObj, GameObject::state_routine), kStep);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), 0u);
}

TEST_P(ScreenBackdropTest, FoldBringsParticlesPastTheWindowBackByTheSpan) {
    place_camera(1000.0f, 500.0f);  // the screen's top left at 840, 380
    make<GameObject>(kObj).set(GameObject::work, kBigWork);
    struct Row {
        float x, y, folded_x, folded_y;
    };
    // Positions are relative to the screen's top left. The window runs from -32 to 352 across and
    // -32 to 272 down, both ends included, so its spans are 384 and 304. Past an edge one span is
    // taken off or added: 352.5 - 384 = -31.5, 273 - 304 = -31, -33 + 384 = 351 and -33 + 304 =
    // 271.
    const Row rows[] = {{352.0f, 272.0f, 352.0f, 272.0f},
                        {352.5f, 273.0f, -31.5f, -31.0f},
                        {-32.0f, -32.0f, -32.0f, -32.0f},
                        {-33.0f, -33.0f, 351.0f, 271.0f},
                        {160.0f, 120.0f, 160.0f, 120.0f}};
    for (uint32_t i = 0; i < std::size(rows); i++) place_particle(i, 840.0f + rows[i].x, 380.0f + rows[i].y);
    caller.call(screen_backdrop_fold_into_window, kObj);
    for (uint32_t i = 0; i < std::size(rows); i++) {
        EXPECT_EQ(get(particle(i), ScreenParticle::x), 840.0f + rows[i].folded_x) << rows[i].x;
        EXPECT_EQ(get(particle(i), ScreenParticle::y), 380.0f + rows[i].folded_y) << rows[i].y;
    }
}

TEST_P(ScreenBackdropTest, FieldFollowsItsShareOfTheCameraAndDriftsOnlyWhenDrifting) {
    // The field moves by near / far of the camera's speed: 120 / 500 = 0.24, which makes 50 into
    // 12 and -25 into -6. That ratio is not exact in binary, hence the FLOAT_EQ checks below.
    mem().write<float>(base + Data::kNear, 120.0f);
    mem().write<float>(base + Data::kFar, 500.0f);
    place_camera(0.0f, 0.0f, 50.0f, -25.0f);  // a share of 12, -6
    make<GameObject>(kObj).set(GameObject::work, kBigWork);
    // From (100, 200), following alone gives (112, 194). Following with drift also adds the
    // particle's own speed of (1, 2), giving (113, 196).
    const std::tuple<zadove_func_ptr, float, float> cases[] = {{screen_backdrop_follow_camera, 112.0f, 194.0f},
                                                               {screen_backdrop_follow_and_drift, 113.0f, 196.0f}};
    for (const auto& [routine, x, y] : cases) {
        // The particles are laid out afresh for each routine, as the one before has moved them.
        for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
            place_particle(i, 100.0f, 200.0f);
            put(particle(i), ScreenParticle::speed_x, 1.0f);
            put(particle(i), ScreenParticle::speed_y, 2.0f);
        }
        caller.call(routine, kObj);
        for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
            EXPECT_FLOAT_EQ(get(particle(i), ScreenParticle::x), x) << i;
            EXPECT_FLOAT_EQ(get(particle(i), ScreenParticle::y), y) << i;
        }
    }
}

TEST_P(ScreenBackdropTest, DriftPushesARandomWayAndKeepsTheSpeedWithinItsLimits) {
    // With fixed sine and cosine the random angle has no effect on the result, so the expected
    // speeds can be worked out by hand.
    auto& cosine = replace<angle_cosine>("cosine").returns_f(0.5f);
    replace<angle_sine>("sine").returns_f(-0.75f);
    random_values({400, 400, 400});
    struct Row {
        float vx, vy, push, limit_x, limit_y, after_x, after_y;
    };
    // The speed gains push times cosine across and push times sine down, then each axis is held
    // within plus or minus its own limit. Row one: 2 * 0.5 = 1 and 2 * -0.75 = -1.5. Row two: 1.5
    // + 1 = 2.5 is cut to 2, and -3 - 1.5 = -4.5 is cut to -4. A negative push turns both signs
    // round.
    const Row rows[] = {{0.0f, 0.0f, 2.0f, 5.0f, 5.0f, 1.0f, -1.5f},
                        {1.5f, -3.0f, 2.0f, 2.0f, 4.0f, 2.0f, -4.0f},    // clamped at + and -
                        {-1.5f, 3.0f, -2.0f, 2.0f, 4.0f, -2.0f, 4.0f}};  // the other way
    const uint32_t p = particle(0);
    for (const Row& row : rows) {
        put(p, ScreenParticle::speed_x, row.vx);
        put(p, ScreenParticle::speed_y, row.vy);
        // The limits and the push travel as raw float bits in integer arguments; converting them
        // by value would hand over different numbers.
        caller.call(screen_backdrop_push_particle, p, std::bit_cast<uint32_t>(row.push),
                    std::bit_cast<uint32_t>(row.limit_x), std::bit_cast<uint32_t>(row.limit_y));
        EXPECT_EQ(std::tuple(get(p, ScreenParticle::speed_x), get(p, ScreenParticle::speed_y)),
                  std::tuple(row.after_x, row.after_y))
            << row.vx;
    }
    // One cosine for each push.
    EXPECT_EQ(cosine.calls().size(), 3u);
}

TEST_P(ScreenBackdropTest, DriftGivesEachGroupItsSetTakenRoundTheFive) {
    replace<angle_cosine>("cosine").returns_f(1.0f);
    replace<angle_sine>("sine").returns_f(1.0f);
    make<GameObject>(kObj).set(GameObject::work, kBigWork);
    for (uint32_t set = 0; set < 5; set++) {
        // A drift set is three floats, 12 bytes: the push, then the limits across and down. Limits
        // of 100 keep the clamp out of this test.
        const uint32_t at = base + Data::kDriftSets + 12 * set;
        mem().write<float>(at, static_cast<float>(set + 1));  // the push
        mem().write<float>(at + 4, 100.0f);
        mem().write<float>(at + 8, 100.0f);
    }
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++)
        place_particle(i, 0.0f, 0.0f, static_cast<uint8_t>(i % 8));
    caller.call(screen_backdrop_drift_groups, kObj);
    // There are eight groups but five sets, so the set is the group modulo 5: groups 5, 6 and 7
    // take sets 0, 1 and 2 again. With a cosine of 1 the speed across equals the push.
    const float push_of_group[8] = {1, 2, 3, 4, 5, 1, 2, 3};
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
        EXPECT_EQ(get(particle(i), ScreenParticle::speed_x), push_of_group[i % 8]) << i;
    }
}

TEST_P(ScreenBackdropTest, GroupColourAndTextureRowCommands) {
    place_drawable_backdrop();
    put(kHolder, game::Field<uint32_t>{0}, kList);
    caller.call(screen_backdrop_group_colours, kHolder, 3);
    // Row 2 reads its image at 2 * 2048 bytes into the images. The texture takes eight commands
    // and the colours four, twelve in all, which is the 96 bytes checked below.
    caller.call(screen_backdrop_load_row_texture, kHolder, kObj, 2);
    EXPECT_EQ(get(kHolder, game::Field<uint32_t>{0}), kList + 96);
    EXPECT_EQ(display_list(kList, kList + 96), (List{{0xE7000000, 0},
                                                     {0xFA000000, 0x10203003},
                                                     {0xE7000000, 0},
                                                     {0xFB000000, 0xA0B0C0D0},
                                                     {0xE7000000, 0},
                                                     {0xFD700000, kImages + 2 * 2048},
                                                     {0xF5700000, 0x07000000},
                                                     {0xE6000000, 0},
                                                     {0xF3000000, 0x073FF100},
                                                     {0xE7000000, 0},
                                                     {0xF5701000, 0},
                                                     {0xF2000000, 0x0007C07C}}));
}

// The three commands of a texture rectangle from its 10.2 corners and its
// texture start and steps.
List rectangle(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t s, uint32_t t, uint32_t ds, uint32_t dt) {
    // The far corner goes in the first word and the near corner in the second. The fields are
    // joined without masking, so each argument has to fit its own: a step of -1 must be passed as
    // 0xFC00, since a wider negative number would spill into ds.
    return {{0xE4000000 | x1 << 12 | y1, x0 << 12 | y0}, {0xB4000000, s << 16 | t}, {0xB3000000, ds << 16 | dt}};
}

TEST_P(ScreenBackdropTest, ParticleRectangleIsClippedToTheScreenAndMirroredByItsRotation) {
    place_camera(1000.0f, 500.0f);  // the screen's top left at 840, 380
    struct Row {
        float sx, sy;
        uint16_t rotation;
        List commands;
    };
    // A particle is a 32 pixel square about its position, with corners in quarter pixels: at 100
    // the edges are 84 and 116, written as 336 and 464. Clipping shifts the texture start by 32
    // per pixel cut: at (10, 5) the left edge is -6 and the top -11, so s is 192 and t is 352.
    // Rotation picks a mirroring by quarters of 4096: 1024 turns both axes, 2048 just t and 3072
    // just s, while 512 still draws as 0. A mirrored axis starts at texel 31, 31 * 32 = 992, and
    // steps backwards.
    const Row rows[] = {
        {100, 50, 0, rectangle(336, 136, 464, 264, 0, 0, 0x400, 0x400)},
        {10, 5, 0, rectangle(0, 0, 104, 84, 192, 352, 0x400, 0x400)},              // clipped at the top left
        {330, 250, 2048, rectangle(1256, 936, 1280, 960, 0, 992, 0x400, 0xFC00)},  // bottom right, t mirrored
        {100, 50, 1024, rectangle(336, 136, 464, 264, 992, 992, 0xFC00, 0xFC00)},
        {100, 50, 3072, rectangle(336, 136, 464, 264, 992, 0, 0xFC00, 0x400)},
        {100, 50, 512, rectangle(336, 136, 464, 264, 0, 0, 0x400, 0x400)},
        {-20, 50, 0, {}},   // wholly off the left
        {100, 260, 0, {}},  // wholly below
        {336, 50, 0, {}},   // its left edge on the screen's right
    };
    for (const Row& row : rows) {
        place_particle(0, 840.0f + row.sx, 380.0f + row.sy, 0, row.rotation);
        // The write pointer is put back for each row, so where it ends shows how much was written.
        // For a particle off the screen it must not move, which gives the empty list.
        put(kHolder, game::Field<uint32_t>{0}, kList);
        caller.call(screen_backdrop_particle_rectangle, kHolder, particle(0));
        const uint32_t end = get(kHolder, game::Field<uint32_t>{0});
        EXPECT_EQ(display_list(kList, end), row.commands) << row.sx << ", " << row.sy << " turned " << row.rotation;
    }
}

TEST_P(ScreenBackdropTest, DrawFillsTheHiddenListGroupByGroupAndAFullFieldFitsIt) {
    place_drawable_backdrop();
    place_camera(1000.0f, 500.0f);
    // Every particle on screen, in groups round the eight, so each list is
    // full to its last byte.
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
        // Particles stand one pixel apart, so each rectangle in the finished list can be traced to
        // its own particle.
        place_particle(i, 840.0f + 100.0f + static_cast<float>(i), 380.0f + 50.0f, static_cast<uint8_t>(i % 8));
    }
    constexpr float kSentinel = 7.5f;
    // A marker in the work outside the lists, which must still be there after both builds.
    ScreenBackdropWork::runs.set(rdram(), kBigWork, 0, kSentinel);
    List expected;
    for (uint32_t g = 0; g < 8; g++) {
        const List colour{{0xE7000000, 0}, {0xFA000000, 0x10203000u + g}, {0xE7000000, 0}, {0xFB000000, 0xA0B0C0D0}};
        const List texture{{0xE7000000, 0}, {0xFD700000, kImages + g * 2048}, {0xF5700000, 0x07000000},
                           {0xE6000000, 0}, {0xF3000000, 0x073FF100},         {0xE7000000, 0},
                           {0xF5701000, 0}, {0xF2000000, 0x0007C07C}};
        expected.insert(expected.end(), colour.begin(), colour.end());
        expected.insert(expected.end(), texture.begin(), texture.end());
        // Stepping by 8 from g visits the particles of group g in index order, the order in which
        // their rectangles are expected after the group's colours and texture.
        for (uint32_t i = g; i < ScreenBackdropWork::kParticles; i += 8) {
            const uint32_t x = 4 * (84 + i);
            const List rect = rectangle(x, 136, x + 128, 264, 0, 0, 0x400, 0x400);
            expected.insert(expected.end(), rect.begin(), rect.end());
        }
    }
    expected.emplace_back(kListEnd, 0);
    // Eight groups of 12 commands, 18 particles of 3 and the end command make 96 + 54 + 1 = 151
    // commands, or 1208 bytes. That is a whole list buffer, so a further particle or command would
    // run into what lies behind it.
    ASSERT_EQ(expected.size() * 8, 1208u);

    // Starting from each index in turn covers both buffers. The build fills the one not shown and
    // then flips the index, so the list the draw links to is not rewritten while it is the shown
    // one.
    for (int32_t shown : {1, 0}) {
        put(kBigWork, ScreenBackdropWork::shown_list, shown);
        const uint32_t hidden = kBigWork + 1208 * static_cast<uint32_t>(1 - shown);
        caller.call(screen_backdrop_build_list, kObj);
        EXPECT_EQ(display_list(hidden, hidden + 1208), expected) << shown;
        EXPECT_EQ(get(kBigWork, ScreenBackdropWork::shown_list), 1 - shown);
    }
    EXPECT_EQ(ScreenBackdropWork::runs.get(rdram(), kBigWork, 0), kSentinel);
}

TEST_P(ScreenBackdropTest, MovingFieldTurnsToDriftingWhenTheBoostTimerRuns) {
    place_drawable_backdrop();
    place_camera(1000.0f, 500.0f);
    for (int32_t timer : {0, 30}) {
        // The routine is put back to kStep each time, so finding kRoutine afterwards proves that
        // the setter ran during this call.
        put(kObj, GameObject::state_routine, kStep);
        put(kBigWork, ScreenBackdropWork::shown_list, 1);
        put(GameGlobals::kAddress, GameGlobals::boost_timer, timer);
        caller.call(screen_backdrop_state_move, kObj);
        // The list is built in both cases, including the frame on which the state changes.
        EXPECT_EQ(get(kBigWork, ScreenBackdropWork::shown_list), 0) << timer;  // a list was drawn
        EXPECT_EQ(get(kObj, GameObject::state_routine), timer != 0 ? kRoutine : kStep) << timer;
    }
}

TEST_P(ScreenBackdropTest, ShakingFieldTurnsToDriftingOnceTheShakeIsOver) {
    place_drawable_backdrop();
    place_camera(1000.0f, 500.0f);
    // With 3 left the state holds; at 0 it moves on to sub-state 2, the same one the moving field
    // turns to.
    for (uint8_t shake : {uint8_t{3}, uint8_t{0}}) {
        put(kObj, GameObject::state_routine, kStep);
        put(kCamera, CameraRecord::shake_left, shake);
        caller.call(screen_backdrop_state_shake, kObj);
        EXPECT_EQ(get(kObj, GameObject::state_routine), shake == 0 ? kRoutine : kStep) << int{shake};
    }
}

TEST_P(ScreenBackdropTest, DriftingFieldCountsFadesDriftsAndDraws) {
    place_drawable_backdrop();
    place_camera(1000.0f, 500.0f);
    replace<angle_cosine>("cosine").returns_f(1.0f);
    replace<angle_sine>("sine").returns_f(0.0f);
    // A near value of 0 makes the camera's share zero, so the particle moves by its own speed
    // alone. The far value stays nonzero because it is the divisor.
    mem().write<float>(base + Data::kNear, 0.0f);
    mem().write<float>(base + Data::kFar, 1.0f);
    for (uint32_t set = 0; set < 5; set++) {
        mem().write<float>(base + Data::kDriftSets + 12 * set, 0.5f);
        mem().write<float>(base + Data::kDriftSets + 12 * set + 4, 4.0f);
        mem().write<float>(base + Data::kDriftSets + 12 * set + 8, 4.0f);
    }
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) place_particle(i, 1000.0f, 500.0f);
    // Starting at 49 makes the wrap to 0 visible after a single call.
    put(kBigWork, ScreenBackdropWork::counter, 49);
    put(kBigWork, ScreenBackdropWork::shown_list, 0);
    caller.call(screen_backdrop_state_drift, kObj);
    EXPECT_EQ(get(kBigWork, ScreenBackdropWork::counter), 0);
    EXPECT_EQ(get(kBigWork, ScreenBackdropWork::layer_level[0]), 0.25f);
    EXPECT_EQ(get(particle(0), ScreenParticle::speed_x), 0.5f);
    // The order shows here: the push first raises the speed from 0 to 0.5 and the move then uses
    // it. Moving before pushing would leave x at 1000 for this frame.
    EXPECT_EQ(get(particle(0), ScreenParticle::x), 1000.5f);  // pushed, then moved by it
    EXPECT_EQ(get(kBigWork, ScreenBackdropWork::shown_list), 1);
}

// Each test runs once at the link address and once elsewhere, so an address inside the overlay
// that failed to follow the load would show up in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenBackdropTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
