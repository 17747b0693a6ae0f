// The strolling figures at their link address and elsewhere: init, walking
// and turning at the edges, brightness, waiting while attached, and being
// chosen, leaving and fading out.
#include <array>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "game/records/strolling_figure.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::StrollerWork;
using Data = game::StrollerOverlay;
using zadove::test::FakeFunction;

// Drives the strolling figure's state machine one frame at a time on a hand-built record, with
// object creation, attachment, random numbers and pose playback replaced by fakes. A test usually
// runs init, jumps to a sub-state, changes an input such as the child count, the attached mark or
// the pose's end, and then calls whatever routine the figure's state_routine holds. Init has to
// come before the states that use work memory, because it allocates the block that holds the
// attached mark and the fader. The remaining checks read the figure's place, colour and sub-state,
// or the calls the fakes recorded.
constexpr uint32_t kRom = 0xC1A620, kLink = 0x804BAB60;
constexpr uint32_t kFigure = 0x80300000, kGfx = 0x80300400, kKind = 0x80300600, kWork = 0x80300800;
constexpr uint32_t kChild = 0x80301000, kFader = 0x80302000, kFaderGfx = 0x80302400, kPoses = 0x80303000;
constexpr uint32_t kEntryStart = 0x807E0000, kStepRoutine = 0x807E0100;

// A figure is stepped only by calls to frame(), so a test decides exactly how many frames pass
// between two checks.
class StrollerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    StrollerTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The order is the sub-state number: idle is 0, walk 1, new height 2, stop 3, wait 4,
        // resume 5, pace 6, turn right 7, leave 8 and fade 9. The tests use these numbers
        // directly.
        const std::array row1{game::address_of<strolling_figure_state_idle>(),
                              game::address_of<strolling_figure_state_walk>(),
                              game::address_of<strolling_figure_state_new_height>(),
                              game::address_of<strolling_figure_state_stop>(),
                              game::address_of<strolling_figure_state_wait>(),
                              game::address_of<strolling_figure_state_resume>(),
                              game::address_of<strolling_figure_state_pace>(),
                              game::address_of<strolling_figure_state_turn_right>(),
                              game::address_of<strolling_figure_state_leave>(),
                              game::address_of<strolling_figure_state_fade>()};
        for (uint32_t s = 0; s < 10; s++) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, row1[s]);
            // Sub-states alternate between two step entries. Both entries are filled alike below,
            // so each state starts the same faked pose whichever one it gets.
            mem().write<int32_t>(base + Data::kEntryIndices + 4 * s, static_cast<int32_t>(s % 2));
        }
        for (uint32_t e = 0; e < 2; e++) {
            const uint32_t entry = base + Data::kStepEntries + game::ObjStateEntry::kSize * e;
            mem().write<uint32_t>(entry + game::ObjStateEntry::start_routine.offset, kEntryStart);
            mem().write<uint32_t>(entry + game::ObjStateEntry::frame_ids.offset, kPoses);
        }
        // The frame codes start at 10, so the first step's code cannot be mistaken for a zeroed
        // frame_id.
        for (uint16_t i = 0; i < 8; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(10 + i));
        const std::array<std::pair<uint32_t, float>, 10> data{{{Data::kChildScaleX, 0.5f},
                                                               {Data::kChildScaleY, 0.75f},
                                                               {Data::kScalePerHeight, 0.01f},
                                                               {Data::kDepthFactor, 2.0f},
                                                               {Data::kDepthOffset, 7.0f},
                                                               {Data::kDimLeft, 0.01f},
                                                               {Data::kDimRight, 0.01f},
                                                               {Data::kDimTop, 0.02f},
                                                               {Data::kDimBottom, 0.02f},
                                                               {Data::kExitSpeed, 4.0f}}};
        for (const auto& [offset, v] : data) mem().write<float>(base + offset, v);
        make<GameObject>(kFigure)
            .set(GameObject::kind_code, uint16_t{0x41F3})
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kKind)
            .set(GameObject::local_pos, {160.0f, 140.0f, 0.0f})
            .set(GameObject::base_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        put(kKind, game::ObjKindDesc::image_data, 0x300u);
        make<GameObject>(kChild);
        make<GameObject>(kFader).set(GameObject::gfx, kFaderGfx);
        // Starting a pose installs the step routine and rewinds the step to 0 in the block inside
        // the object, which the pose playback then uses on later frames.
        fake(kEntryStart, "pose start").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
            ObjStepBlock::routine.set(rdram, block, kStepRoutine);
            ObjStepBlock::step.set(rdram, block, 0);
        });
        // The return value tells the state whether its pose has played out. It follows step_done,
        // so a pose runs on until the test ends it.
        step = &fake(kStepRoutine, "pose step").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
            ObjStepBlock::step.set(rdram, block, ObjStepBlock::step.get(rdram, block) + 1);
            ctx->r2 = step_done ? 1 : 0;
        });
        selector = &replace<object_palette_select>("selector");
        // This fake also stores the block in the object, so the figure's work field is filled in
        // by the allocation itself.
        alloc = &replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, static_cast<uint32_t>(ctx->r4), kWork);
            ctx->r2 = kWork;
        });
        // The kind is the upper half of the first argument. Kind 0x4014 gets the fader, or 0 once
        // records_left is false; any other kind gets the child, so the companion can still be made
        // then.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            const bool fader = (static_cast<uint32_t>(ctx->r4) >> 16) == 0x4014;
            ctx->r2 = fader ? (records_left ? kFader : 0u) : kChild;
        });
        attach = &replace<object_child_attach>("attach");
        replace<vector_zero_sign_clear>("velocity");
        random = &replace<random_next>("random").returns(0);
        request = &replace<game_state_change_request>("game state");
    }

    // Goes through the overlay's entry, which returns the address of the init routine, and then
    // runs that on the figure.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), kFigure); }
    // The routine is read again on every call, so a state change made in one frame decides what
    // the next one runs.
    void frame() { caller.call_addr(get(kFigure, GameObject::state_routine), kFigure); }
    // Enters a sub-state of mode 1 through the figure's own state change, which also sets
    // state_routine; writing sub_state alone would leave the old routine running.
    void enter(uint8_t sub) {
        caller.call_addr(game::address_of<strolling_figure_set_state>(), kFigure, 1u, uint32_t{sub});
    }
    uint8_t sub() const { return get(kFigure, GameObject::sub_state); }
    // Attachment is faked and does not count children, so tests set the number by hand. The
    // companion is one child, so 2 means that another object has joined.
    void children(int16_t n) { put(kFigure, GameObject::child_count, n); }
    float x() const { return get(kFigure, GameObject::local_pos[0]); }
    uint8_t red() const { return get(kGfx, ObjGfx::prim_colour[0]); }

    uint32_t base = 0;
    bool step_done = false, records_left = true;
    FakeFunction *step, *selector, *alloc, *create, *attach, *random, *request;
};

TEST_P(StrollerTest, InitIdlesWithItsCompanionChild) {
    init();
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kMirrors);
    // The palette handed over is 2048 bytes into the kind's image data, which setup placed at
    // 0x300.
    EXPECT_EQ(selector->last_call().arg(1), 0x300u + 2048);
    EXPECT_EQ(get(kWork, StrollerWork::attached), 0);
    EXPECT_EQ(std::tuple(get(kFigure, GameObject::mode), sub()), std::tuple(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(get(kFigure, GameObject::state_routine), game::address_of<strolling_figure_state_idle>());
    EXPECT_EQ(get(kFigure, GameObject::frame_id), 10);
    // Kind 0x41F3 is the family's third: instance 514.
    EXPECT_EQ(create->last_call().arg(0), 0x41FB0000u | 514u);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::base_scale[0]), 0.5f);
    EXPECT_FLOAT_EQ(get(kChild, GameObject::base_scale[1]), 0.75f);
    EXPECT_EQ(attach->last_call().arg(0), kFigure);
    EXPECT_EQ(attach->last_call().arg(1), kChild);
    // Height 140 - 4 x 1: scale 1.36, depth 2 x (180 - 136) + 7.
    EXPECT_FLOAT_EQ(get(kFigure, GameObject::local_scale[0]), 1.36f);
    EXPECT_FLOAT_EQ(get(kFigure, GameObject::local_pos[2]), 95.0f);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// The draw comes on the fifteenth frame and the count then starts again: an odd number keeps the
// figure idle for another fifteen, an even one sends it walking.
TEST_P(StrollerTest, IdleDrawsEveryFifteenFramesAndWalksOnAnEvenNumber) {
    init();
    random->returns(1);
    for (int i = 0; i < 15; i++) frame();
    EXPECT_EQ(random->call_count(), 1u);
    EXPECT_EQ(sub(), 0);
    random->returns(2);
    for (int i = 0; i < 15; i++) frame();
    EXPECT_EQ(sub(), 1);
}

// A step is 2 x the scale, added or taken away by the direction in pose, and the edge is tested
// after the move. From 339.5 at scale 0.5 the figure reaches 340.5 and turns; from 339 it reaches
// exactly 340 and walks on.
TEST_P(StrollerTest, WalkTurnsAtTheEdgesUsingTheNewX) {
    struct Case {
        float x;
        int32_t dir;
        float scale;
        float to;
        int32_t turned_to;
        uint8_t next;
    };
    const std::array<Case, 4> cases{{{339.5f, 1, 0.5f, 340.5f, 0, 2},
                                     {339.0f, 1, 0.5f, 340.0f, 1, 1},
                                     {-19.0f, 0, 1.0f, -21.0f, 1, 2},
                                     {100.0f, 0, 1.0f, 98.0f, 0, 1}}};
    init();
    for (const auto& c : cases) {
        put(kFigure, GameObject::pose, c.dir);
        enter(1);
        put(kFigure, GameObject::local_pos[0], c.x);
        // Init leaves the scale at 1.36, so each case has to set its own for the step length to
        // come out as listed.
        put(kFigure, GameObject::local_scale[0], c.scale);
        frame();
        EXPECT_FLOAT_EQ(x(), c.to) << c.x;
        EXPECT_EQ(get(kFigure, GameObject::pose), c.turned_to) << c.x;
        EXPECT_EQ(sub(), c.next) << c.x;
    }
}

TEST_P(StrollerTest, BrightnessIsFullInTheBoxAndDimsOutside) {
    struct Case {
        float x, y;
        uint8_t v;
    };
    // Dimming 0.01 per unit in x, 0.02 in y, the mean of the two.
    const std::array<Case, 5> cases{{{160, 140, 255}, {60, 140, 191}, {310, 140, 127}, {0, 50, 0}, {160, 185, 191}}};
    for (const auto& c : cases) {
        record<GameObject>(kFigure).set(GameObject::local_pos, {c.x, c.y, 0.0f});
        caller.call_addr(game::address_of<strolling_figure_dim_by_position>(), kFigure);
        EXPECT_EQ(red(), c.v) << c.x << "," << c.y;
        EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[2]), c.v);
    }
}

TEST_P(StrollerTest, NewHeightIsRandomThenIdle) {
    init();
    enter(2);
    random->returns(0xFF);
    frame();
    // The highest byte lands on 100 + 79 = 179. A plain remainder by 80 would not, since 255
    // leaves 15 and would give 115.
    EXPECT_FLOAT_EQ(get(kFigure, GameObject::local_pos[1]), 100.0f + 0x4F);
    EXPECT_EQ(sub(), 0);
}

// Follows a joined figure from walk to stop, wait, resume and pace, and back to walk once it is
// alone. Stop ends when its pose does, while wait ends by a frame count.
TEST_P(StrollerTest, AttachedFigureStopsWaitsAndResumesWhenLeftAlone) {
    init();
    enter(1);
    children(2);
    frame();
    EXPECT_EQ(get(kWork, StrollerWork::attached), 1);
    EXPECT_EQ(red(), 255);
    EXPECT_EQ(sub(), 3);
    frame();
    EXPECT_EQ(sub(), 3);  // the pose has not played out
    // This stays set for the rest of the test, so the resume state also ends after a single frame.
    step_done = true;
    frame();
    EXPECT_EQ(sub(), 4);
    for (int i = 0; i < 59; i++) frame();
    EXPECT_EQ(sub(), 4);
    frame();  // 60 frames in the middle band
    EXPECT_EQ(sub(), 5);
    frame();
    EXPECT_EQ(sub(), 6);  // still attached: pacing
    children(1);
    frame();
    EXPECT_EQ(get(kWork, StrollerWork::attached), 0);
    EXPECT_EQ(sub(), 1);
}

// At x = 260 the 60-frame count never releases the figure, even after 100 frames. Losing the
// second child does so at once, wherever it stands.
TEST_P(StrollerTest, WaitingOutsideTheMiddleBandHoldsOn) {
    init();
    children(2);
    put(kFigure, GameObject::local_pos[0], 260.0f);
    enter(4);
    for (int i = 0; i < 100; i++) frame();
    EXPECT_EQ(sub(), 4);
    children(1);
    frame();
    EXPECT_EQ(sub(), 5);
}

// Pacing has a limit of its own: on the tenth frame a figure that is still joined goes back to the
// stop state, without its pose having ended.
TEST_P(StrollerTest, PacingStopsAgainAfterTenFrames) {
    init();
    children(2);
    enter(6);
    for (int i = 0; i < 9; i++) frame();
    EXPECT_EQ(sub(), 6);
    frame();
    EXPECT_EQ(sub(), 3);
}

// An attached mark of -1 means that the figure was chosen. From waiting it makes the fader, turns
// right, walks out and then fades, each in a sub-state of its own.
TEST_P(StrollerTest, ChosenFigureLeavesRightAndRequestsTheGameStateEveryFrame) {
    init();
    children(2);
    put(kFigure, GameObject::pose, 0);
    enter(4);
    put(kWork, StrollerWork::attached, -1);
    frame();
    EXPECT_EQ(create->last_call().arg(0), 0x40140000u);
    // The fourth argument is the bit pattern of the largest finite float.
    EXPECT_EQ(create->last_call().arg(3), 0x7F7FFFFFu);
    EXPECT_EQ(get(kWork, StrollerWork::fader), kFader);
    EXPECT_EQ(attach->last_call().arg(1), kFader);
    EXPECT_EQ(get(kFader, GameObject::attach_mode), 1);
    EXPECT_EQ(get(kFigure, GameObject::pose), 1);
    EXPECT_EQ(sub(), 7);
    step_done = true;
    frame();
    EXPECT_EQ(sub(), 8);
    put(kFigure, GameObject::local_scale[0], 1.0f);
    put(kFigure, GameObject::local_pos[0], 336.0f);
    frame();
    // With the scale set to 1, the exit speed of 4 takes the figure from 336 to exactly 340. That
    // already ends the leaving here, whereas a strolling figure turns only beyond 340.
    EXPECT_FLOAT_EQ(x(), 340.0f);
    EXPECT_EQ(step->last_call().f12, 4.0f);
    EXPECT_EQ(sub(), 9);
    put(kFaderGfx, ObjGfx::prim_colour[3], uint8_t{240});
    frame();
    frame();
    // The fader's opacity rises by 5 a frame, so two frames take it from 240 to 250, still without
    // a request.
    EXPECT_EQ(get(kFaderGfx, ObjGfx::prim_colour[3]), 250);
    EXPECT_EQ(request->call_count(), 0u);
    frame();
    EXPECT_EQ(get(kFaderGfx, ObjGfx::prim_colour[3]), 255);
    frame();
    // The frame that reaches 255 makes the first request and the one after it makes the second, so
    // the request repeats for as long as the state runs.
    EXPECT_EQ(request->call_count(), 2u);
    EXPECT_EQ(request->last_call().arg(2), 75u);
}

// A figure that already faces right skips the turn and goes from pacing straight to leaving,
// sub-state 8.
TEST_P(StrollerTest, ChosenWhilePacingRightGoesStraightOff) {
    init();
    children(2);
    put(kFigure, GameObject::pose, 1);
    enter(6);
    put(kWork, StrollerWork::attached, -1);
    frame();
    EXPECT_EQ(sub(), 8);
}

// The mark has to outlast the stop state, which neither acts on it nor clears it. The fader is
// made only when the wait state runs.
TEST_P(StrollerTest, ChosenMarkWaitsUntilTheFigureWaits) {
    init();
    children(2);
    enter(3);
    put(kWork, StrollerWork::attached, -1);
    frame();
    EXPECT_EQ(create->call_count(), 1u);  // only the companion
    step_done = true;
    frame();
    EXPECT_EQ(sub(), 4);
    frame();
    EXPECT_EQ(sub(), 7);
}

// If no fader can be created, nothing is attached and the figure leaves as usual. The fade state
// then has no opacity to raise and makes its request in the first frame.
TEST_P(StrollerTest, WithoutAFaderTheFigureStillLeavesAndSkipsTheFade) {
    init();
    children(2);
    records_left = false;
    enter(4);
    put(kWork, StrollerWork::attached, -1);
    // Init has already attached the companion, so the check compares with this count and not with
    // zero.
    const size_t attaches = attach->call_count();
    frame();
    EXPECT_EQ(attach->call_count(), attaches);
    EXPECT_EQ(sub(), 7);
    enter(9);
    frame();
    EXPECT_EQ(request->call_count(), 1u);
}

// Each test runs at the link address and at a second one, where the state table and routine
// addresses hold only if the overlay was relocated.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StrollerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
