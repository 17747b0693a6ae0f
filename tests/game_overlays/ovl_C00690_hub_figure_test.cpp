// The hub figures at their link address and elsewhere: set-up, neighbour
// tests, floor and dimming, the state setter, the everyday states, the run
// off the screen with its fade-out and the drop-in, over tables the test
// places in the overlay's image.
#include <array>
#include <bit>
#include <deque>
#include <tuple>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hub_figures.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::FigureWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using Data = game::FigureOverlay;
using zadove::test::FakeFunction;

// Tables are written relative to the load base, while the figure, its group, the fade and the fake
// routines keep fixed addresses. That way a table address wrongly tied to kLink shows up in the
// second run.
constexpr uint32_t kRom = 0xC00690, kLink = 0x804A0440;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kGroup = 0x80301000, kFade = 0x80302000, kFadeGfx = 0x80302400;
constexpr uint32_t kOthers = 0x80310000;  // neighbours, 0x400 apart
constexpr uint32_t kFrames = 0x80320000, kCompanion = 0x80330000;
constexpr uint32_t kEntryStart = 0x807E0000, kStepRoutine = 0x807E0100;
constexpr uint32_t kSoundArgs = 0x800F95B0;
constexpr uint16_t kKind = 0x41F3;  // figure 3

// The constructor fills the overlay's tables with values that tell which entry was read, and
// replaces the game calls with fakes. Tests drive a single figure with init(), state() and
// frame(). Two members steer the fakes: `ends` decides whether a pose finishes on its next step,
// and `draws` supplies the random numbers in order.
class HubFigureTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HubFigureTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The index is the state number that the tests use. Some states share a routine (3 with 7,
        // 11 with 12, and 5 with 8, 9 and 10) and are told apart only by their number, which also
        // selects the pose.
        const std::array<uint32_t, 23> row1{game::address_of<hub_figure_state_start_up>(),
                                            game::address_of<hub_figure_state_idle>(),
                                            game::address_of<hub_figure_state_pose_then_action>(),
                                            game::address_of<hub_figure_state_pose_then_next>(),
                                            game::address_of<hub_figure_state_hold>(),
                                            game::address_of<hub_figure_state_pose_then_idle>(),
                                            game::address_of<hub_figure_state_pose_then_bump>(),
                                            game::address_of<hub_figure_state_pose_then_next>(),
                                            game::address_of<hub_figure_state_pose_then_idle>(),
                                            game::address_of<hub_figure_state_pose_then_idle>(),
                                            game::address_of<hub_figure_state_pose_then_idle>(),
                                            game::address_of<hub_figure_state_walk>(),
                                            game::address_of<hub_figure_state_walk>(),
                                            game::address_of<hub_figure_state_turn>(),
                                            game::address_of<hub_figure_state_cursor_turn>(),
                                            game::address_of<hub_figure_state_cursor_wait>(),
                                            game::address_of<hub_figure_state_run_start>(),
                                            game::address_of<hub_figure_state_run_left>(),
                                            game::address_of<hub_figure_state_run_turn>(),
                                            game::address_of<hub_figure_state_run_right>(),
                                            game::address_of<hub_figure_state_hop>(),
                                            game::address_of<hub_figure_state_landing_wait>(),
                                            game::address_of<hub_figure_state_drop_in>()};
        for (uint32_t s = 0; s < Data::kStates; s++) {
            // The table is indexed by mode and then by state, so the row for mode 1 begins kStates
            // entries in.
            mem().write<uint32_t>(base + Data::kStateTable + 4 * (Data::kStates + s), row1[s]);
            // Pose numbers are 2 x state + (direction & 1): state 15 facing direction 5 gives 31.
            // A check on the pose therefore covers both state and direction.
            for (uint32_t d = 0; d < 8; d++)
                mem().write<uint32_t>(base + Data::kPoses + Data::kPoseRow * s + 4 * d, 2 * s + (d & 1));
        }
        // Sixty entries cover the highest pose the table above can name, 2 x 22 + 1 = 45.
        for (uint32_t i = 0; i < 60; i++) {
            const uint32_t e = base + Data::kStepEntries + game::ObjStateEntry::kSize * i;
            mem().write<uint32_t>(e + game::ObjStateEntry::start_routine.offset, kEntryStart);
            mem().write<uint32_t>(e + game::ObjStateEntry::frame_ids.offset, kFrames);
        }
        // Frames from the ordinary list start at 100 and those from the start-frame table at 200,
        // so a frame number shows which of the two it was taken from.
        for (uint16_t i = 0; i < 32; i++) mem().write<uint16_t>(kFrames + 2 * i, static_cast<uint16_t>(100 + i));
        for (uint16_t i = 0; i < 16; i++)
            mem().write<uint16_t>(base + Data::kStartFrames + 2 * i, static_cast<uint16_t>(200 + i));
        // Directions 0-3 and again 4-7: right, left, down, up.
        const std::array tests{
            game::address_of<hub_figure_neighbour_test_right>(), game::address_of<hub_figure_neighbour_test_left>(),
            game::address_of<hub_figure_neighbour_test_down>(), game::address_of<hub_figure_neighbour_test_up>()};
        // Same order as the neighbour tests. The two tables must agree, since a figure has to
        // probe on the side it walks toward.
        const std::array moves{game::address_of<hub_figure_walk_right>(), game::address_of<hub_figure_walk_left>(),
                               game::address_of<hub_figure_walk_down>(), game::address_of<hub_figure_walk_up>()};
        const float look_x[4] = {20.0f, -20.0f, 0.0f, 0.0f}, look_y[4] = {0.0f, 0.0f, 10.0f, -10.0f};
        // Directions 4 to 7 repeat the entries of 0 to 3 through d & 3, but the turn and sound
        // tables below differ for all eight.
        for (uint32_t d = 0; d < 8; d++) {
            mem().write<uint32_t>(base + Data::kNeighbourTests + 4 * d, tests[d & 3]);
            mem().write<uint32_t>(base + Data::kMoves + 4 * d, moves[d & 3]);
            mem().write<float>(base + Data::kLookX + 4 * d, look_x[d & 3]);
            mem().write<float>(base + Data::kLookY + 4 * d, look_y[d & 3]);
            // Turning adds 3 and wraps at 8, so 1 leads to 4 and 5 leads to 0. The turn tests rely
            // on these two pairs.
            mem().write<uint32_t>(base + Data::kTurnedTo + 4 * d, (d + 3) & 7);
            // The word gives away its index: 0x52 means that entry 2 was read.
            mem().write<uint32_t>(base + Data::kSoundWords + 4 * d, 0x50 + d);
        }
        for (uint32_t i = 0; i < 24; i++)
            mem().write<uint8_t>(base + Data::kDestinations + i, static_cast<uint8_t>(0x60 + i));
        // Most of these are exact in binary, so positions and speeds can be compared for equality.
        // The scale gain 0.01 and the dim rate 0.025 are not. The fall speed is a running value
        // kept in the overlay's data and has to start at 0.
        const std::pair<uint32_t, float> floats[] = {
            {Data::kScaleGain, 0.01f},   {Data::kDepthGain, 0.5f},    {Data::kDepthOffset, 10.0f},
            {Data::kArrivalScale, 1.5f}, {Data::kLookYFactor, 2.0f},  {Data::kDownStep, 2.0f},
            {Data::kUpStep, 4.0f},       {Data::kDimLeft, 0.025f},    {Data::kDimRight, 0.025f},
            {Data::kDimTop, 0.0625f},    {Data::kDimBottom, 0.0625f}, {Data::kRunStep, 0.5f},
            {Data::kTurnSpeed, 1.0f},    {Data::kTurnStep, 0.25f},    {Data::kSecondLegStep, 0.75f},
            {Data::kHopStep, 0.5f},      {Data::kFallGain, 0.5f},     {Data::kFallSpeed, 0.0f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        // With y at 150 and a gain of 0.01 the figure starts at scale 1.5, which later look-ahead
        // distances and box sizes depend on.
        make<GameObject>(kObj)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_code, kKind)
            .set(GameObject::parent, kGroup)
            .set(GameObject::local_pos, {160.0f, 150.0f, 0.0f});
        make<GameObject>(kGroup).set(GameObject::kind_code, game::HubFigure::kGroupKind);
        make<GameObject>(kFade).set(GameObject::gfx, kFadeGfx);
        // Entering any pose installs the step routine again and sets the step to 0. A test that
        // wants another step routine must therefore put it in after the state change.
        fake(kEntryStart, "pose start").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t block = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
            ObjStepBlock::routine.set(rdram, block, kStepRoutine);
            ObjStepBlock::step.set(rdram, block, 0);
        });
        // Returning 1 tells the state that its pose has finished. The flag is read at call time,
        // so a test can change it between frames.
        fake(kStepRoutine, "pose step").does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = ends ? 1 : 0; });
        // An empty queue gives 0 rather than failing, so tests that care about the exact number of
        // draws also check that the queue ended up empty.
        random = &replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = draws.empty() ? 0 : draws.front();
            if (!draws.empty()) draws.pop_front();
        });
        // Setting `created` to 0 plays a failed creation; the callers must then skip the attach.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = created; });
        attach = &replace<object_child_attach>("attach");
        sound = &replace<sound_request_effect>("sound");
        footstep_args = &replace<sound_args_pan_x_class_variant>("footstep args").returns(kSoundArgs);
        run_args = &replace<sound_args_pan_x_class>("run args").returns(kSoundArgs);
        // 0 means the figure has not passed the screen edge, so a hop goes on until a test changes
        // this.
        edge = &replace<object_right_edge_test>("screen edge").returns(0);
        request = &replace<game_state_change_request>("state change");
        mask = &replace<sound_request_music_mask>("music mask");
    }

    // The overlay's first address is an entry that returns the init routine, so two calls are
    // needed. Clearing the work pointer first makes each init store a fresh one.
    void init() {
        put(kObj, GameObject::work, 0u);
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), kObj);
        work = get(kObj, GameObject::work);
    }
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    // Mode is fixed at 1, the only row of the state table filled in above.
    void state(uint8_t s) { caller.call(hub_figure_set_state, kObj, 1, s); }
    uint8_t sub() const { return get(kObj, GameObject::sub_state); }
    uint32_t dir() const { return static_cast<uint32_t>(get(kObj, GameObject::pose)); }
    void set_dir(uint32_t d) { put(kObj, GameObject::pose, static_cast<int32_t>(d)); }
    float x() const { return GameObject::local_pos.get(rdram(), kObj, 0); }
    float y() const { return GameObject::local_pos.get(rdram(), kObj, 1); }
    // Moves the figure without touching its scale, which stays as init or the last walking frame
    // left it.
    void at(float px, float py) {
        GameObject::local_pos.set(rdram(), kObj, 0, px);
        GameObject::local_pos.set(rdram(), kObj, 1, py);
    }
    // Slots are 0x400 apart, so the same index used twice overwrites the earlier record.
    uint32_t other(uint32_t i, uint16_t kind, float px, float py) {
        const uint32_t o = kOthers + 0x400 * i;
        make<GameObject>(o).set(GameObject::kind_code, kind).set(GameObject::local_pos, {px, py, 0.0f});
        return o;
    }
    // Sets the list and its count together. Entries left from a longer earlier list stay in memory
    // but lie beyond the count.
    void children(std::initializer_list<uint32_t> list) {
        uint32_t i = 0;
        for (uint32_t c : list) put(kGroup, GameObject::children[i++], c);
        put(kGroup, GameObject::child_count, static_cast<int16_t>(list.size()));
    }
    // Passes the neighbour table, half sizes of 18 across and 5 down, and the probed point. The
    // depth comes back in the float register f0, not in the integer result.
    float test_at(uint32_t fn, float px, float py) {
        caller.call_addr(fn, FigureWork::neighbours.at(work), 18.0f, 5.0f, px, py);
        return ctx_f0();
    }
    float ctx_f0() { return caller.ctx()->f0.fl; }
    // Matches on the first argument, the effect number, and counts since the fixture was built, so
    // the expected totals add up over a test.
    size_t sounds(uint32_t n) const {
        size_t c = 0;
        for (const auto& call : sound->calls()) c += call.arg(0) == n;
        return c;
    }
    // The same field names the arriving figure and, once it is 0, tells waiting figures that the
    // landing is over.
    void arriving(uint32_t n) { put(GameGlobals::kAddress, GameGlobals::won_prize, static_cast<int32_t>(n)); }

    uint32_t base = 0, work = 0, created = kCompanion;
    bool ends = false;
    std::deque<uint32_t> draws;
    FakeFunction *random, *create, *attach, *sound, *footstep_args, *run_args, *edge, *request, *mask;
};

TEST_P(HubFigureTest, EntryHooksTheMusicMaskWhichRearrangesTheGamesFlags) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80000000u)), game::address_of<hub_figure_init>());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::scene_hook), game::address_of<hub_figure_music_mask_hook>());
    // Bit 0 stays put and bits 1 to 3 rotate upward among themselves, 2 to 4 to 8 to 2. Bits 4 to
    // 7 rotate downward, with 0x10 wrapping to 0x80. Anything above the low byte is dropped, and
    // 0x0F maps to itself because its bits only trade places.
    const std::pair<uint32_t, uint32_t> cases[] = {{0x01, 0x01},    {0x02, 0x04}, {0x04, 0x08}, {0x08, 0x02},
                                                   {0x10, 0x80},    {0x20, 0x10}, {0x40, 0x20}, {0x80, 0x40},
                                                   {0xFFFFFF00, 0}, {0x0F, 0x0F}};
    for (const auto& [flags, expected] : cases) {
        put(GameGlobals::kAddress, GameGlobals::stage_flags, flags);
        caller.call(hub_figure_music_mask_hook);
        EXPECT_EQ(mask->last_call().arg(0), expected) << std::hex << flags;
    }
}

TEST_P(HubFigureTest, InitScalesByYStartsUpMakesTheCompanionAndPlacesTheArrivingFigure) {
    // A value other than 0, so the check below shows that init resets the field.
    put(kObj, GameObject::fullness, 9);
    init();
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kDisplay);
    // 150 x 0.01 is 1.5 only to within rounding, hence the tolerance.
    EXPECT_NEAR(GameObject::local_scale.get(rdram(), kObj, 0), 1.5f, 1e-6);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kObj, 2), 25.0f);
    EXPECT_EQ(std::tuple(get(kObj, GameObject::fullness), get(kObj, GameObject::motion_routine)), std::tuple(0, 0u));
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<hub_figure_state_start_up>());
    ASSERT_EQ(create->call_count(), 1u);
    const auto& c = create->last_call();
    // Float arguments are compared as raw register bits, so a difference in the last bit would
    // fail.
    EXPECT_EQ(std::tuple(c.arg(0), c.arg(1), c.arg(2), c.arg(3)),
              std::tuple(0x41FB0202u, 0u, 0x41000000u, 0x3C23D70Au));
    EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(kObj, kCompanion));
    EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[0]), 255);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(x(), 160.0f);
    // Another figure arriving: stays; this one: above the screen, no companion made.
    created = 0;
    arriving(2);
    init();
    EXPECT_EQ(y(), 150.0f);
    arriving(3);
    init();
    // The figure keeps its x and is put at y -20. Its scale must then come from the arrival value
    // of 1.5, as the usual gain would give -20 x 0.01 = -0.2.
    EXPECT_EQ(std::tuple(x(), y()), std::tuple(160.0f, -20.0f));
    EXPECT_NEAR(GameObject::local_scale.get(rdram(), kObj, 0), 1.5f, 1e-6);
    // Still the one attach from the first init: the two later ones got 0 from the creation and
    // attached nothing.
    EXPECT_EQ(attach->call_count(), 1u);
}

// The group's list mixes eight eligible figures with a marker, a figure of the same kind and the
// figure itself. Those three must leave no gap, so the seven table slots hold the first seven
// others in list order.
TEST_P(HubFigureTest, StartUpListsTheOtherFiguresUpToSeven) {
    init();
    std::vector<uint32_t> others;
    for (uint32_t i = 0; i < 8; i++) others.push_back(other(i, static_cast<uint16_t>(0x41F1 + (i % 2)), 0.0f, 0.0f));
    const uint32_t marker = other(9, game::HubFigure::kMarkerKind, 0.0f, 0.0f);
    const uint32_t same = other(10, kKind, 0.0f, 0.0f);
    children(
        {others[0], marker, others[1], same, kObj, others[2], others[3], others[4], others[5], others[6], others[7]});
    // Set beforehand to show that start-up clears it.
    put(GameGlobals::kAddress, GameGlobals::transition_end, 1);
    frame();
    for (uint32_t i = 0; i < 7; i++) EXPECT_EQ(get(work, FigureWork::neighbours[i]), others[i]) << i;
    EXPECT_EQ(get(work, FigureWork::fade), 0u);  // the eighth is left out, not written past the table
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::transition_end), 0);
    EXPECT_EQ(sub(), 1);
    // The cursor already on it: its wait.
    put(kObj, GameObject::child_count, int16_t{2});
    // Going back to state 0 runs start-up again. Two children now mean the companion plus the
    // cursor, which sends the figure to state 15 instead of idle.
    state(0);
    frame();
    EXPECT_EQ(sub(), 15);
}

TEST_P(HubFigureTest, StartUpOfADropInStartsThePosesOutOfStep) {
    init();
    // The figure under test is number 3, so arrival 3 is its own drop-in, state 22, while arrival
    // 5 makes it wait for another's landing in state 21.
    for (const auto& [n, expected] : {std::pair{3u, 22}, {5u, 21}}) {
        arriving(n);
        state(0);
        draws = {0x0D};  // r & 7 = 5
        frame();
        EXPECT_EQ(sub(), expected);
        // The draw's low three bits give 5, doubled to step 10. Its frame comes from the
        // start-frame table, 200 + 10, and replaces the one the pose start had set.
        EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::step), 10);
        EXPECT_EQ(get(kObj, GameObject::frame_id), 210);
    }
    // The landing height is fixed at 140 and not taken from the figure's current y, which is 150
    // here.
    EXPECT_EQ(get(work, FigureWork::ground_y), 140.0f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kObj, 1), 1.5f);
}

TEST_P(HubFigureTest, NeighbourTestsTakeTheFirstOverlapAndTouchingIsFree) {
    init();
    const uint32_t below = game::address_of<hub_figure_neighbour_test_down>(),
                   above = game::address_of<hub_figure_neighbour_test_up>();
    const uint32_t right = game::address_of<hub_figure_neighbour_test_right>(),
                   left = game::address_of<hub_figure_neighbour_test_left>();
    // (test, neighbour x, y, depth) probing at (100, 100) with half sizes 18 and 5.
    const std::tuple<uint32_t, float, float, float> cases[] = {
        {below, 100.0f, 108.0f, 2.0f}, {below, 118.0f, 106.0f, 4.0f}, {below, 119.0f, 106.0f, 0.0f},
        {below, 100.0f, 104.0f, 0.0f}, {below, 100.0f, 110.0f, 0.0f}, {above, 100.0f, 92.0f, 2.0f},
        {above, 100.0f, 96.0f, 0.0f},  {right, 130.0f, 100.0f, 6.0f}, {right, 130.0f, 106.0f, 0.0f},
        {right, 136.0f, 95.0f, 0.0f},  {left, 70.0f, 100.0f, 6.0f},   {left, 110.0f, 100.0f, 0.0f}};
    const uint32_t n = other(0, 0x41F1, 0.0f, 0.0f);
    // Slots 0 and 1 are still empty, so a hit on this one shows that empty entries are skipped and
    // do not end the search.
    put(work, FigureWork::neighbours[2], n);
    for (const auto& [fn, ex, ey, depth] : cases) {
        GameObject::local_pos.set(rdram(), n, 0, ex);
        GameObject::local_pos.set(rdram(), n, 1, ey);
        EXPECT_EQ(test_at(fn, 100.0f, 100.0f), depth) << ex << " " << ey;
    }
    // Two overlaps: the earlier entry decides; the seventh is never tested.
    put(work, FigureWork::neighbours[0], other(1, 0x41F2, 100.0f, 109.0f));
    GameObject::local_pos.set(rdram(), n, 1, 106.0f);
    // Slot 0 gives 105 - 104 = 1, while slot 2 would give 105 - 101 = 4. The answer is the first
    // overlap, not the deepest.
    EXPECT_EQ(test_at(below, 100.0f, 100.0f), 1.0f);
    for (uint32_t i = 0; i < 6; i++) put(work, FigureWork::neighbours[i], 0u);
    put(work, FigureWork::neighbours[6], n);
    EXPECT_EQ(test_at(below, 100.0f, 100.0f), 0.0f);
    // The probe: the test of the direction, the box from the scale.
    put(work, FigureWork::neighbours[0], n);
    // Scale 2 doubles the half sizes to 36 and 10, so the depth is 100 + 10 - (115 - 10) = 5.
    // Direction 6 also checks that the upper four directions reach the same tests.
    GameObject::local_scale.set(rdram(), kObj, 0, 2.0f);
    GameObject::local_scale.set(rdram(), kObj, 1, 2.0f);
    GameObject::local_pos.set(rdram(), n, 0, 100.0f);
    GameObject::local_pos.set(rdram(), n, 1, 115.0f);
    set_dir(6);  // down
    caller.call(hub_figure_probe_neighbours, kObj, 100.0f, 100.0f);
    EXPECT_EQ(ctx_f0(), 5.0f);
}

TEST_P(HubFigureTest, TheFloorAreaAndTheDimmingByPosition) {
    // The floor runs from 70 to 250 across and 110 to 170 down, limits included. A result of 1
    // means off the floor.
    const std::tuple<float, float, int> area[] = {{70.0f, 110.0f, 0},  {250.0f, 170.0f, 0}, {69.9f, 140.0f, 1},
                                                  {250.1f, 140.0f, 1}, {160.0f, 109.0f, 1}, {160.0f, 171.0f, 1}};
    for (const auto& [px, py, out] : area) EXPECT_EQ(caller.call(hub_figure_off_floor, px, py), out) << px << " " << py;
    init();
    // (x, y, level): 0.025 a unit sideways, 0.0625 a unit up or down.
    const std::tuple<float, float, uint8_t> dim[] = {{110.0f, 125.0f, 255}, {210.0f, 160.0f, 255}, {90.0f, 140.0f, 191},
                                                     {230.0f, 168.0f, 127}, {0.0f, 0.0f, 0},       {300.0f, 200.0f, 0}};
    for (const auto& [px, py, level] : dim) {
        at(px, py);
        caller.call(hub_figure_dim_at_edges, kObj);
        for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[i]), level) << px << " " << py;
    }
}

TEST_P(HubFigureTest, StatesBelowTheRunStopTheMotionAndEveryStateStartsItsPose) {
    init();
    // State 16 is the first that keeps its motion. The run and drop states need this, since they
    // carry speed from one state into the next.
    for (const auto& [s, kept] : {std::pair{15, false}, {16, true}, {22, true}}) {
        GameObject::target_velocity.set(rdram(), kObj, 0, 3.0f);
        GameObject::velocity_step.set(rdram(), kObj, 2, 3.0f);
        GameObject::motion_params.set(rdram(), kObj, 2, 3u);
        // Negative zero equals zero in a comparison but keeps its sign bit, so the check below can
        // tell a velocity that was overwritten with 0 from one left alone.
        GameObject::velocity.set(rdram(), kObj, 0, -0.0f);
        set_dir(5);
        put(kObj, GameObject::kind_word, 9);
        state(static_cast<uint8_t>(s));
        EXPECT_EQ(GameObject::target_velocity.get(rdram(), kObj, 0), kept ? 3.0f : 0.0f) << s;
        EXPECT_EQ(GameObject::motion_params.get(rdram(), kObj, 2), kept ? 3u : 0u) << s;
        EXPECT_EQ(std::signbit(GameObject::velocity.get(rdram(), kObj, 0)), kept) << s;
        // Direction 5 is odd, so the pose is 2 x s + 1, and the step block must point at the entry
        // with that same number.
        EXPECT_EQ(get(kObj, GameObject::entry_variant), 2 * s + 1);
        EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain),
                  base + Data::kStepEntries + game::ObjStateEntry::kSize * (2 * s + 1));
        EXPECT_EQ(get(kObj, GameObject::frame_id), 100);
        EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    }
}

TEST_P(HubFigureTest, TheCursorStopsAWalkBeforeItMovesAndTurnsItToWait) {
    init();
    // (direction, state, direction after).
    const std::tuple<uint32_t, uint8_t, uint32_t> cases[] = {{0, 15, 0}, {1, 15, 1}, {7, 14, 6}, {4, 14, 5},
                                                             {2, 14, 2}, {3, 14, 3}, {5, 14, 5}, {6, 14, 6}};
    for (const auto& [d, expected, after] : cases) {
        // The direction has to be set before the state, because the state setter reads it to pick
        // the pose.
        set_dir(d);
        state(11);
        at(160.0f, 140.0f);
        put(work, FigureWork::cursor, 1);
        frame();
        EXPECT_EQ(sub(), expected) << d;
        EXPECT_EQ(dir(), after) << d;
        // The position is unchanged, so the cursor is looked at before the step is taken. The
        // cursor mark stays set for the states that follow.
        EXPECT_EQ(std::tuple(x(), y()), std::tuple(160.0f, 140.0f)) << d;
        EXPECT_EQ(get(work, FigureWork::cursor), 1);
    }
}

TEST_P(HubFigureTest, TheChooserWalksOnlyTowardFreeFloor) {
    init();
    at(160.0f, 140.0f);
    // The scale is still 1.5 from init, so the look-ahead is 30 units: 160 leads to 190, on the
    // floor, and 240 leads to 270, past the limit of 250.
    set_dir(0);  // right: looks 20 x scale ahead
    // (draws, x, phase before, state, phase after).
    const std::tuple<std::deque<uint32_t>, float, int32_t, uint8_t, int32_t> cases[] = {
        {{4}, 160.0f, 0, 1, 0},            // & 3 = 0: idle
        {{1, 1}, 160.0f, 1, 12, 0},        // look ahead, free: walk 11 + phase
        {{1, 1, 1}, 240.0f, 0, 6, 1},      // off the floor: 6 for phase 0
        {{1, 1, 1}, 240.0f, 1, 3, 0},      // 3 for phase 1
        {{1, 1, 0, 1}, 240.0f, 0, 10, 1},  // & 3 = 0: 9 + draw & 1
        {{1, 0, 1, 1}, 160.0f, 0, 13, 0},  // the turn, direction flipped
        {{1, 0, 0, 1}, 160.0f, 0, 2, 0},
        {{1, 0, 0, 0, 0}, 160.0f, 0, 5, 0},  // the current state again
        {{1, 0, 0, 0, 1, 0, 1}, 160.0f, 0, 10, 0},
        {{1, 0, 0, 0, 1, 1, 0}, 160.0f, 0, 6, 0}};
    for (const auto& [d, px, before, expected, after] : cases) {
        // Each case starts from state 5, so the row that expects the current state again has a
        // known answer.
        state(5);
        set_dir(0);
        at(px, 140.0f);
        put(work, FigureWork::phase, before);
        draws = d;
        caller.call(hub_figure_next_action, kObj);
        EXPECT_EQ(sub(), expected) << px << " " << d.size();
        EXPECT_EQ(get(work, FigureWork::phase), after) << px << " " << d.size();
        // An empty queue shows that the chooser drew as many numbers as the row lists. One draw
        // more or less would shift the numbers used by later choices.
        EXPECT_TRUE(draws.empty());
    }
    EXPECT_EQ(dir(), 0u);
    state(5);
    draws = {1, 0, 1, 1};
    caller.call(hub_figure_next_action, kObj);
    EXPECT_EQ(dir(), 1u);
    // A neighbour on the look-ahead point: no walk.
    put(work, FigureWork::neighbours[0], other(0, 0x41F1, 230.0f, 140.0f));
    set_dir(0);
    draws = {1, 1, 1};
    caller.call(hub_figure_next_action, kObj);
    EXPECT_EQ(sub(), 6);
}

TEST_P(HubFigureTest, TimedAndOneShotStatesLeadOn) {
    init();
    // State 4 lasts 40 frames whatever its pose does. States 3 and 5 leave on the frame their pose
    // ends, and the last row shows 3 staying when it does not.
    const std::tuple<uint8_t, int, bool, uint8_t> cases[] = {
        {4, 39, false, 4}, {4, 40, false, 5}, {3, 1, true, 4}, {5, 1, true, 1}, {3, 1, false, 3}};
    for (const auto& [s, frames, end, expected] : cases) {
        state(s);
        ends = end;
        for (int i = 0; i < frames; i++) frame();
        EXPECT_EQ(sub(), expected) << int{s} << " " << frames;
    }
    // After its pose, mostly idle, else a bump by the second draw.
    ends = true;
    // A first draw of 1 goes to idle without a second. A first draw of 8 asks for another, where 4
    // gives state 10 and 3 gives state 9.
    for (const auto& [d, expected] : {std::pair{std::deque<uint32_t>{1}, 1}, {{8, 4}, 10}, {{8, 3}, 9}}) {
        state(6);
        draws = d;
        frame();
        EXPECT_EQ(sub(), expected);
    }
    // Idle 20 frames, then the chooser.
    ends = false;
    state(1);
    const size_t before = random->call_count();
    for (int i = 0; i < 19; i++) frame();
    // No random number may be drawn before the twentieth frame. That frame draws exactly one, and
    // 4 & 3 = 0 chooses idle again.
    EXPECT_EQ(random->call_count(), before);
    draws = {4};
    frame();
    EXPECT_EQ(random->call_count(), before + 1);
    EXPECT_EQ(sub(), 1);
}

TEST_P(HubFigureTest, WalkingStopsOnTheFloorsEdgeOrANeighbourAndAlternatesItsStates) {
    init();
    // (direction, x, y, x after, y after, state): scale 1 (y 100 by the gain).
    const std::tuple<uint32_t, float, float, float, float, uint8_t> cases[] = {{0, 249.5f, 140.0f, 250.0f, 140.0f, 9},
                                                                               {1, 70.5f, 140.0f, 70.0f, 140.0f, 9},
                                                                               {0, 160.0f, 140.0f, 160.75f, 140.0f, 11},
                                                                               {2, 160.0f, 169.0f, 160.0f, 170.0f, 9},
                                                                               {3, 160.0f, 111.0f, 160.0f, 110.0f, 9}};
    for (const auto& [d, px, py, ax, ay, expected] : cases) {
        set_dir(d);
        state(11);
        at(px, py);
        // Scale 1 is set by hand because each frame recomputes it from y, and the expected steps
        // hold for scale 1 only.
        GameObject::local_scale.set(rdram(), kObj, 0, 1.0f);
        GameObject::local_scale.set(rdram(), kObj, 1, 1.0f);
        put(work, FigureWork::phase, 0);
        frame();
        EXPECT_EQ(std::tuple(x(), y()), std::tuple(ax, ay)) << d << " " << px;
        EXPECT_EQ(sub(), expected) << d << " " << px;
        EXPECT_EQ(get(work, FigureWork::phase), expected == 9 ? 1 : 0);
        // The scale follows the corrected y, not the one before the limit was applied: stopped at
        // 170 the figure has scale 1.7.
        EXPECT_NEAR(GameObject::local_scale.get(rdram(), kObj, 0), 0.01f * ay, 1e-6);
    }
    // A neighbour ahead pushes it back by the depth.
    put(work, FigureWork::neighbours[0], other(0, 0x41F1, 190.0f, 140.0f));
    set_dir(0);
    state(12);
    at(155.0f, 140.0f);
    GameObject::local_scale.set(rdram(), kObj, 0, 1.0f);
    GameObject::local_scale.set(rdram(), kObj, 1, 1.0f);
    put(work, FigureWork::phase, 1);
    frame();
    EXPECT_EQ(x(), 154.0f);  // 155.75 - (155.75 + 18 - (190 - 18))
    // Phase 1 gives 9 + 1 = 10, the same pair of states that a stop at the floor's edge uses.
    EXPECT_EQ(sub(), 10);
    // The end of a stretch: the footstep, then idle or the other walk state.
    ends = true;
    // A draw of 1 ends the walk in idle. A draw of 0 goes on in state 11 + phase, which is 11
    // here, and flips the phase to 1.
    for (const auto& [d, expected] : {std::pair{1u, 1}, {0u, 11}}) {
        state(12);
        put(work, FigureWork::phase, 0);
        draws = {d};
        frame();
        EXPECT_EQ(sub(), expected);
    }
    EXPECT_EQ(get(work, FigureWork::phase), 1);
    // One footstep for each of the two stretches, whichever state came next.
    EXPECT_EQ(sounds(1), 2u);
    EXPECT_EQ(std::tuple(footstep_args->last_call().arg(0), footstep_args->last_call().arg(1)), std::tuple(0x52u, 1u));
}

TEST_P(HubFigureTest, TurnsTakeTheTablesDirection) {
    init();
    ends = true;
    set_dir(1);
    state(13);
    frame();
    EXPECT_EQ(std::tuple(dir(), sub()), std::tuple(4u, uint8_t{1}));
    // Direction 1 turns to 4, which cannot wait yet, so state 14 starts over. Direction 5 turns to
    // 0, one of the two directions that can wait, so it goes on to 15.
    for (const auto& [d, expected] : {std::pair{1u, 14}, {5u, 15}}) {  // to 4 and to 0
        set_dir(d);
        state(14);
        frame();
        EXPECT_EQ(sub(), expected);
    }
}

TEST_P(HubFigureTest, WaitingUnderTheCursorEndsAtThePosesEnd) {
    init();
    // The child count tells whether the cursor is there: 2 is the companion and the cursor, 1 is
    // the companion alone.
    put(kObj, GameObject::child_count, int16_t{2});
    put(work, FigureWork::cursor, 1);
    state(15);
    ends = true;
    frame();
    EXPECT_EQ(sub(), 15);
    // The cursor has left, during the pose: nothing until it ends.
    put(kObj, GameObject::child_count, int16_t{1});
    ends = false;
    frame();
    EXPECT_EQ(sub(), 15);
    ends = true;
    draws = {3};
    frame();
    // Leaving clears the cursor mark and takes the new direction from the draw's low bit: 3 & 1 =
    // 1.
    EXPECT_EQ(std::tuple(sub(), dir(), get(work, FigureWork::cursor)), std::tuple(uint8_t{1}, 1u, 0));
    // Chosen: the run, facing by the side of the centre.
    for (const auto& [px, d] : {std::pair{160.0f, 1u}, {159.0f, 0u}}) {
        put(kObj, GameObject::child_count, int16_t{2});
        put(work, FigureWork::cursor, -1);
        state(15);
        at(px, 140.0f);
        frame();
        EXPECT_EQ(std::tuple(sub(), dir(), get(work, FigureWork::cursor)), std::tuple(uint8_t{16}, d, 0));
    }
}

TEST_P(HubFigureTest, TheRunGoesByTheCentreWithFootstepsEverySeventhFrame) {
    init();
    ends = true;
    state(16);
    at(150.0f, 140.0f);
    // From the left of the centre the figure goes straight to the run right. From the right it
    // first runs left, and turns once it reaches the centre.
    frame();
    EXPECT_EQ(std::tuple(sub(), dir()), std::tuple(uint8_t{19}, 4u));
    state(16);
    at(170.0f, 140.0f);
    frame();
    EXPECT_EQ(std::tuple(sub(), dir()), std::tuple(uint8_t{17}, 6u));
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kObj, 0), -4.0f);
    EXPECT_EQ(GameObject::velocity_step.get(rdram(), kObj, 0), 0.5f);
    ends = false;
    // With no acceleration the figure stays at 170, so it cannot reach the centre and change state
    // while the footsteps are counted.
    GameObject::velocity_step.set(rdram(), kObj, 0, 0.0f);  // keep the speed at 0 while counting
    for (int i = 0; i < 6; i++) frame();
    EXPECT_EQ(sounds(1), 0u);
    frame();
    EXPECT_EQ(sounds(1), 1u);
    for (int i = 0; i < 7; i++) frame();
    EXPECT_EQ(sounds(1), 2u);
    // At the centre: the turn with its sound, ended by the second step.
    GameObject::velocity.set(rdram(), kObj, 0, -20.0f);
    GameObject::target_velocity.set(rdram(), kObj, 0, -20.0f);
    frame();
    EXPECT_EQ(std::tuple(sub(), dir(), x()), std::tuple(uint8_t{18}, 4u, 150.0f));
    // The turn replaces the run's speed of -20 with the table's slow 1.0, now heading right.
    EXPECT_EQ(GameObject::velocity.get(rdram(), kObj, 0), 1.0f);
    EXPECT_EQ(sounds(27), 1u);
    EXPECT_EQ(run_args->last_call().arg(0), 0x52u);
    int calls = 0;
    // This routine reports the end on its second call, yet a single frame is enough to leave the
    // state, so the turn steps its pose twice a frame. It is put in after the turn began, since
    // entering the state installs the usual routine.
    fake(kStepRoutine + 0x10, "second step").does([&](uint8_t*, zadove_context* c) { c->r2 = ++calls % 2 == 0; });
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, kStepRoutine + 0x10);
    frame();
    EXPECT_EQ(sub(), 19);
    EXPECT_EQ(GameObject::velocity_step.get(rdram(), kObj, 0), 0.75f);
}

TEST_P(HubFigureTest, TheHopStartsAtTwoHundredTenWithTheFadeOutAttached) {
    init();
    state(19);
    // 205 + 5 lands exactly on 210, which already counts as reached.
    at(205.0f, 140.0f);
    GameObject::velocity.set(rdram(), kObj, 0, 5.0f);
    GameObject::target_velocity.set(rdram(), kObj, 0, 5.0f);
    created = kFade;
    frame();
    EXPECT_EQ(sub(), 20);
    // The hop starts upward at -4 and eases toward +4 downward, while the work keeps the y it left
    // from.
    EXPECT_EQ(GameObject::velocity.get(rdram(), kObj, 1), -4.0f);
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kObj, 1), 4.0f);
    EXPECT_EQ(get(work, FigureWork::ground_y), 140.0f);
    const auto& c = create->last_call();
    // The fade is created at the middle of the screen, 160 by 120, with the largest finite float
    // as its last coordinate.
    EXPECT_EQ(std::tuple(c.arg(0), c.arg(1), c.arg(2), c.arg(3)),
              std::tuple(0x40140000u, std::bit_cast<uint32_t>(160.0f), std::bit_cast<uint32_t>(120.0f), 0x7F7FFFFFu));
    EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(kObj, kFade));
    EXPECT_EQ(get(kFade, GameObject::attach_mode), 1);
    EXPECT_EQ(get(work, FigureWork::fade), kFade);
    EXPECT_EQ(sounds(4), 1u);
    // The hop fades every frame; off the edge only the fade runs.
    put(kObj, GameObject::width, int16_t{10});
    frame();
    // Alpha grows by 5 a frame, starting with the first frame of the hop.
    EXPECT_EQ(get(kFadeGfx, ObjGfx::prim_colour[3]), 5);
    EXPECT_EQ(edge->last_call().arg(2), std::bit_cast<uint32_t>(320.0f));
    edge->returns(1);
    frame();
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<hub_figure_state_fade_out>());
    const float x_off = x();
    // Alpha is 10 when the fade-out state takes over, and 48 more frames of 5 bring it to 250. The
    // state change is asked for only at 255, so nothing has been requested yet.
    for (int i = 0; i < 48; i++) frame();
    EXPECT_EQ(x(), x_off);
    EXPECT_EQ(get(kFadeGfx, ObjGfx::prim_colour[3]), 250);
    EXPECT_EQ(request->call_count(), 0u);
    put(GameGlobals::kAddress, GameGlobals::stage_slot, uint8_t{2});
    put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, uint8_t{3});
    frame();
    frame();
    // The first frame reaches 255 and asks. The second asks again and keeps alpha at 255, since
    // the state has no memory of having asked.
    EXPECT_EQ(request->call_count(), 2u);
    EXPECT_EQ(std::tuple(request->last_call().arg(0), request->last_call().arg(1), request->last_call().arg(2)),
              std::tuple(0u, 7u, 0x60u + 11u));
    EXPECT_EQ(get(kFadeGfx, ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::transition_end), 1);
}

// If the fade cannot be created, there is no alpha to wait for. The request then goes out on the
// next frame, so the scene still changes.
TEST_P(HubFigureTest, WithoutAFadeOutTheHopAttachesNothingAndAsksAtOnce) {
    init();
    state(19);
    at(215.0f, 140.0f);
    created = 0;
    frame();
    EXPECT_EQ(sub(), 20);
    EXPECT_EQ(attach->call_count(), 1u);  // the companion's only
    EXPECT_EQ(get(work, FigureWork::fade), 0u);
    frame();
    EXPECT_EQ(request->call_count(), 1u);
}

TEST_P(HubFigureTest, TheDropInFallsFasterLandsAtOneFortyAndReleasesTheOthers) {
    init();
    arriving(3);
    state(22);
    at(160.0f, 130.0f);
    // The first frame only plays the sound. The fall itself begins on the second.
    frame();
    EXPECT_EQ(sounds(630), 1u);
    EXPECT_EQ(y(), 130.0f);
    // 0.5, 1.0 ... capped at 3.0.
    for (float expected : {130.5f, 131.5f, 133.0f, 135.0f, 137.5f, 140.0f}) {
        frame();
        EXPECT_EQ(y(), expected);
    }
    EXPECT_EQ(sounds(630), 1u);
    // The speed is read from the overlay's data, so it belongs to no single figure and keeps its
    // last value after the landing.
    EXPECT_EQ(mem().read<float>(base + Data::kFallSpeed), 3.0f);
    // Cleared at the landing and not at the end of the pose, so the other figures are let go while
    // this one is still finishing.
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::won_prize), 0);
    EXPECT_EQ(sub(), 22);  // waits for the end of its pose
    ends = true;
    frame();
    EXPECT_EQ(sub(), 1);
    // Another figure's landing wait: the cursor's wait when it rests on it.
    arriving(5);
    // This figure waits as long as the field names another one. Only after it becomes 0 does the
    // child count decide between idle and the wait under the cursor.
    state(21);
    put(kObj, GameObject::child_count, int16_t{2});
    frame();
    EXPECT_EQ(sub(), 21);
    arriving(0);
    frame();
    EXPECT_EQ(sub(), 15);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HubFigureTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
