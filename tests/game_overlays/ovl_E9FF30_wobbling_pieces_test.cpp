// The wobbling pieces at their link address and elsewhere: the entry's pool
// and hook, the spread and the play area, the plain piece's launch and
// rise, the creators and their limits, the wobbling piece's look, growth,
// decay and build-up, the pooled piece's launch and drift, and the
// controller's requests and fade.
#include <bit>
#include <cmath>
#include <deque>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_math.h"
#include "game/records/wobbling_pieces.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::WobblingPiecesOverlay;
using ControllerWork = game::WobblingPiecesControllerWork;
using WobblerWork = game::WobblerWork;
using PooledPieceWork = game::PooledPieceWork;

// Calls the overlay's routines singly on two hand-made objects, a controller and a piece, with
// random draws, trigonometry and creation faked wherever a result has to be exact. The state
// tables are filled with made-up addresses, so a state change is checked by the entry it picked
// out, and a small dispatcher in the fixture turns the controller's entries back into real
// routines. Tuning values are written into the loaded overlay by each test, and expected results
// are worked out from them by hand. Several tests repeat the setup inside a loop to give each case
// its own start.
constexpr uint32_t kRom = 0xE9FF30, kLink = 0x807A5D00;
constexpr uint32_t kController = 0x80300000, kPiece = 0x80300400, kGfx = 0x80300800, kKindCode = 0x80300C00;
constexpr uint32_t kRoutines = 0x807E0000;
// The work records are read at their place inside the object itself, which holds as long as the
// allocation uses the inline space; the controller's start test checks that it does.
constexpr uint32_t kWork = GameObject::inline_work.at(kController), kPieceWork = GameObject::inline_work.at(kPiece);

// Helpers write overlay data by offset, call the entry, answer the random spread from a list, and
// run the controller frame by frame. The stored state routine is what links one controller frame
// to the next, so a test must choose a state before it runs a frame.
class WobblingPiecesTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // State tables: routine kRoutines + 0x100 * table + 4 * index.
        for (uint32_t i = 0; i < 2; i++) word(D::kPlainStates + 4 * i, kRoutines + 4 * i);
        // Two rows of three, by mode and then sub-state. Mode 1 growing is entry 3, at kRoutines +
        // 0x10C, and decay follows at 0x110.
        for (uint32_t i = 0; i < 6; i++) word(D::kWobblerStates + 4 * i, kRoutines + 0x100 + 4 * i);
        for (uint32_t i = 0; i < 2; i++) word(D::kPooledStates + 4 * i, kRoutines + 0x200 + 4 * i);
        // Two rows of six, by mode and then request. Mode 1 with request 0 is entry 6, at
        // kRoutines + 0x318, and the fade is entry 11, at 0x32C.
        for (uint32_t i = 0; i < 12; i++) word(D::kControllerStates + 4 * i, kRoutines + 0x300 + 4 * i);
        // The area: the left line from (0, 0) to (40, 200), the right one
        // from (300, 0) to (260, 200).
        const float keys[8] = {0.0f, 0.0f, 40.0f, 200.0f, 300.0f, 0.0f, 260.0f, 200.0f};
        // The four points lie one after another as x and y, so the right line starts 16 bytes
        // after the left one.
        for (uint32_t i = 0; i < 8; i++) f32(D::kLeftLine + 4 * i, keys[i]);
        // Every byte differs, so a colour read from the wrong set or the wrong place in a set
        // shows up. Set 4 starts at 0x10 + 32 = 0x30.
        for (uint32_t i = 0; i < 6 * D::kColourSetSize; i++)
            wr<uint8_t>(rdram(), base + D::kColourSets + i, static_cast<uint8_t>(0x10 + i));
        make<GameObject>(kController).set(GameObject::kind_code, D::kControllerKind);
        // The piece has a display record from the start; the fade test relies on this to tell it
        // from a child without one.
        make<GameObject>(kPiece).set(GameObject::gfx, kGfx);
    }
    void word(uint32_t offset, uint32_t value) { wr<uint32_t>(rdram(), base + offset, value); }
    void f32(uint32_t offset, float value) { wr<float>(rdram(), base + offset, value); }
    // The entry is the first routine of the image and takes the address of the kind code, not the
    // code itself.
    uint32_t entry(uint16_t kind) {
        wr<uint16_t>(rdram(), kKindCode, kind);
        return static_cast<uint32_t>(caller.call_addr(base, kKindCode));
    }
    // The spread's draws, answered in turn from `values` (centre + value).
    FakeFunction& spreads(std::deque<float> values) {
        FakeFunction& fake = replace<wobbling_pieces_random_spread>("spread");
        // The list is the fake's own copy and is used up one value a call; once it is empty each
        // draw gives the centre. The centre arrives in f12, the half width in f14, and the result
        // goes back in f0.
        fake.does([this, values](uint8_t*, zadove_context* ctx) mutable {
            const float v = values.empty() ? 0.0f : values.front();
            if (!values.empty()) values.pop_front();
            ctx->f0.fl = ctx->f12.fl + v;
        });
        return fake;
    }
    // Goes straight to mode 1 without the init, so only the work record and the state are
    // prepared. What a change of request made by the controller itself would set, such as the fade
    // rate, is left for the test to supply.
    void controller_in(uint8_t request) {
        caller.call(object_work_alloc, kController, ControllerWork::kSize);
        caller.call(wobbling_pieces_controller_set_state, kController, 1u, uint32_t{request});
    }
    void controller_frame() {
        const uint32_t routines[6] = {game::address_of<wobbling_pieces_controller_idle>(),
                                      game::address_of<wobbling_pieces_controller_plain_stream>(),
                                      game::address_of<wobbling_pieces_controller_place_wobbler>(),
                                      game::address_of<wobbling_pieces_controller_count_down>(),
                                      game::address_of<wobbling_pieces_controller_pooled_stream>(),
                                      game::address_of<wobbling_pieces_controller_fade_out>()};
        // The routine the table names for the controller's state stands in
        // for the one the game data would place there.
        const uint32_t state = get(kController, GameObject::state_routine);
        // Turns the table address back into an index and drops the six entries of mode 0: 0x318
        // gives 6 - 6 = 0, idle, and 0x32C gives 11 - 6 = 5, the fade. The controller must be in
        // mode 1, or the index falls outside the array.
        caller.call_addr(routines[(state - (kRoutines + 0x300)) / 4 - 6], kController);
    }
    uint32_t base = 0;
};

TEST_P(WobblingPiecesTest, EntrySetsThePoolUpOnceAndAnswersByKind) {
    FakeFunction& pool = replace<pool_init>("pool");
    struct Case {
        uint16_t kind;
        uint32_t init;
        // Whether the entry puts the numbered piece's creator into the scene end hook for this
        // kind.
        bool hook;
    };
    // All six kinds go through the same loaded copy, so the pool may be set up by the first of
    // them only. The unknown kind 0x4000 gets 0 for an init and leaves the hook alone.
    const Case cases[] = {{D::kControllerKind, game::address_of<wobbling_pieces_controller_init>(), false},
                          {D::kPlainKind, game::address_of<wobbling_pieces_plain_init>(), false},
                          {D::kPooledKind, game::address_of<wobbling_pieces_pooled_init>(), false},
                          {0x4000, 0u, false},
                          {D::kWobblerKind, game::address_of<wobbling_pieces_wobbler_init>(), true},
                          {D::kNumberedKind, game::address_of<wobbling_pieces_wobbler_init>(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A marker put back before each call, so a hook left over from the case before can't pass
        // for a new one.
        put(GameGlobals::kAddress, GameGlobals::scene_end_spawn_hook, 0x12345678u);
        EXPECT_EQ(entry(c.kind), c.init);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::scene_end_spawn_hook),
                  c.hook ? game::address_of<wobbling_pieces_numbered_create>() : 0x12345678u);
    }
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 15u);
    EXPECT_EQ(rd<uint8_t>(rdram(), base + D::kPoolReady), 1);
}

TEST_P(WobblingPiecesTest, SpreadGivesTheCentreWithoutADrawForNoWidth) {
    // Both a zero and a negative half width count as no width.
    for (float half : {0.0f, -1.0f}) {
        put(game::RandomState::second, 77u);
        EXPECT_EQ(caller.call_f(wobbling_pieces_random_spread, 5.0f, half), 5.0f);
        // An unchanged random state shows that no draw was taken; a draw here would shift every
        // later random number in the game.
        EXPECT_EQ(get(game::RandomState::second), 77u);
    }
    put(game::RandomState::second, 0u);  // the next draw is 1 / 2^32
    // A draw next to 0 lands at the low end of the range: 5 - 2 = 3.
    EXPECT_NEAR(caller.call_f(wobbling_pieces_random_spread, 5.0f, 2.0f), 3.0f, 1e-5f);
    EXPECT_NE(get(game::RandomState::second), 0u);
}

TEST_P(WobblingPiecesTest, TheAreaIsTheBandBetweenTheLines) {
    struct Case {
        float x, y;
        int outside;
    };
    // At height 100 the lines stand at x 20 and 280.
    const Case cases[] = {{100.0f, 6.0f, 0},  {100.0f, 5.9f, 1},  {100.0f, 180.0f, 0}, {100.0f, 180.5f, 1},
                          {20.0f, 100.0f, 0}, {19.5f, 100.0f, 1}, {280.0f, 100.0f, 0}, {280.5f, 100.0f, 1},
                          {2.5f, 10.0f, 0},   {1.5f, 10.0f, 1},   {297.5f, 10.0f, 0},  {298.5f, 10.0f, 1}};
    // All four limits belong to the area: 6 at the top, 180 at the bottom and the lines at the
    // sides. At height 10 the left line stands at 40 * 10 / 200 = 2 and the right one at 298, so
    // 2.5 and 297.5 are inside while 1.5 and 298.5 are out.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        put(kPiece, GameObject::world_pos[0], c.x);
        put(kPiece, GameObject::world_pos[1], c.y);
        EXPECT_EQ(caller.call(wobbling_pieces_outside_area, kPiece), static_cast<gpr>(c.outside));
    }
    // The line is given as the addresses of its two end points, 8 bytes apart. Height 50 is a
    // quarter of 200, which gives a quarter of 40.
    const uint32_t k = base + D::kLeftLine;
    EXPECT_EQ(caller.call_f(wobbling_pieces_line_x, k, k + 8, std::bit_cast<uint32_t>(50.0f)), 10.0f)
        << "h itself, not h - y0";
}

TEST_P(WobblingPiecesTest, APlainPieceIsLaunchedFromItsHeadingAndRisesSpinningAndGrowing) {
    f32(D::kPlainSpeed, 4.0f);
    f32(D::kPlainSpeedSpread, 1.0f);
    // The second heading in the table, the one that the launch's argument of 1 picks.
    f32(D::kPlainAngles + 4, 30.0f);
    f32(D::kPlainScale, 0.5f);
    f32(D::kPlainFallStep, 0.25f);
    // The order of the draws matters: three rotations, then the speed, then the heading. The last
    // two are 0 here, so speed and heading come out at their centres.
    FakeFunction& spread = spreads({10.0f, -20.0f, 170.0f, 0.0f, 0.0f});
    FakeFunction& cosine = replace<angle_cosine>("cosine").returns_f(-0.5f);
    FakeFunction& sine = replace<angle_sine>("sine").returns_f(0.75f);
    caller.call(wobbling_pieces_plain_launch, kPiece, 1u);
    // The heading of 30 is turned by 90 before it goes to the cosine and sine.
    EXPECT_EQ(cosine.last_call().f12, 120.0f);
    EXPECT_EQ(sine.last_call().f12, 120.0f);
    ASSERT_EQ(spread.call_count(), 5u);
    EXPECT_EQ(spread.calls()[3].f12, 4.0f);
    EXPECT_EQ(spread.calls()[3].f14, 1.0f);
    EXPECT_EQ(spread.calls()[4].f12, 30.0f);
    EXPECT_EQ(spread.calls()[4].f14, 18.0f);
    EXPECT_EQ(get(kPiece, GameObject::local_rot[0]), 10.0f);
    EXPECT_EQ(get(kPiece, GameObject::local_rot[2]), 170.0f);
    // Heading 30 degrees past straight up, at speed 4.
    EXPECT_EQ(get(kPiece, GameObject::velocity[0]), -2.0f);
    // The sine part is taken with its sign turned, 0.75 * 4 = 3 giving -3, because y grows
    // downward and the piece has to go up.
    EXPECT_EQ(get(kPiece, GameObject::velocity[1]), -3.0f);
    EXPECT_EQ(get(kPiece, GameObject::target_velocity[1]), 8.0f);
    EXPECT_EQ(get(kPiece, GameObject::velocity_step[1]), 0.25f);
    EXPECT_EQ(get(kPiece, GameObject::local_scale[1]), 0.5f);

    // The rise: never slower upward than 1, the angles wrapped, the scale to its limit.
    for (uint32_t i = 0; i < 3; i++) f32(D::kPlainSpin + 4 * i, 20.0f);
    f32(D::kPlainScaleStep, 0.25f);
    f32(D::kPlainScaleLimit, 0.9f);
    FakeFunction& release = replace<object_tree_release>("release");
    put(kPiece, GameObject::world_pos[0], 100.0f);
    put(kPiece, GameObject::world_pos[1], 100.0f);
    // The fall step of 0.25 would bring this to -0.85, so the result shows the hold at -1. Without
    // the hold a piece could stop or sink and never reach the top, where it gives its pool element
    // back.
    put(kPiece, GameObject::velocity[1], -1.1f);
    caller.call(wobbling_pieces_plain_rise, kPiece);
    EXPECT_FLOAT_EQ(get(kPiece, GameObject::velocity[1]), -1.0f);
    EXPECT_EQ(get(kPiece, GameObject::local_rot[0]), 30.0f);
    // 170 + 20 = 190 passes the half turn and is wrapped to 190 - 360.
    EXPECT_EQ(get(kPiece, GameObject::local_rot[2]), -170.0f);
    EXPECT_EQ(get(kPiece, GameObject::local_scale[0]), 0.75f);
    caller.call(wobbling_pieces_plain_rise, kPiece);
    // 0.75 + 0.25 would be 1, past the limit, so the scale is set to the limit itself.
    EXPECT_FLOAT_EQ(get(kPiece, GameObject::local_scale[0]), 0.9f);
    EXPECT_FLOAT_EQ(get(kPiece, GameObject::local_scale[1]), 0.9f);
    EXPECT_EQ(release.call_count(), 0u);
    // Just above the top limit of 6, so the piece is outside the area and must be released in this
    // frame.
    put(kPiece, GameObject::world_pos[1], 5.0f);
    caller.call(wobbling_pieces_plain_rise, kPiece);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kPiece);
}

// The pooled creators took an instance number without looking at it and
// made a piece under number 1023: they make none then.
TEST_P(WobblingPiecesTest, PooledCreatorsKeepTheirChildLimitsAndNeedAnInstanceNumber) {
    struct Case {
        bool plain;
        // The children the controller already has when the creator is called.
        int16_t children;
        uint32_t instance;
        uint32_t pooled;  // what the pool gives
        bool made;
    };
    // The plain creator still makes a piece at 18 children and stops at 19; the pooled one goes
    // one further and stops at 20. An instance number of 1023 means that none was free, and a 0
    // from the pool means that it is used up.
    const Case cases[] = {{true, 18, 0x205, kPiece, true},  {true, 19, 0x205, kPiece, false},
                          {false, 19, 0x205, kPiece, true}, {false, 20, 0x205, kPiece, false},
                          {true, 0, 1023, kPiece, false},   {false, 0, 1023, kPiece, false},
                          {true, 0, 0x205, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plain << " " << c.children << " " << c.instance);
        SetUp();
        put(kController, GameObject::child_count, c.children);
        put(kController, GameObject::world_pos[0], 64.0f);
        put(kController, GameObject::world_pos[1], 32.0f);
        // The low ten bits are all set and the class bits above them too, so it shows whether the
        // creator clears the old number before it puts in the new one and leaves the rest as it
        // was.
        put(kPiece, GameObject::id, 0x46E20000u | 0xFC00u | 0x3FF);
        FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(c.instance);
        FakeFunction& create = replace<pool_object_create>("create").returns(c.pooled);
        FakeFunction& attach = replace<object_child_attach>("attach");
        // The launch is faked because its random draws have their own tests; here only the call
        // and the side passed on to it count.
        FakeFunction& launch = c.plain ? replace<wobbling_pieces_plain_launch>("launch")
                                       : replace<wobbling_pieces_pooled_launch>("launch");
        const gpr made = c.plain ? caller.call(wobbling_pieces_plain_create, kController, 1u)
                                 : caller.call(wobbling_pieces_pooled_create, kController, 1u);
        const uint16_t kind = c.plain ? D::kPlainKind : D::kPooledKind;
        EXPECT_EQ(static_cast<uint32_t>(made), c.made ? kPiece : 0u);
        EXPECT_EQ(launch.call_count(), c.made ? 1u : 0u);
        EXPECT_EQ(attach.call_count(), c.made ? 1u : 0u);
        // The child limit is tested first: at the limit no instance number is even asked for.
        if (c.children < 19 || (!c.plain && c.children < 20)) {
            ASSERT_EQ(instance.call_count(), 1u);
            EXPECT_EQ(instance.last_call().arg(0), kind);
        }
        // The pool is reached only after both checks, so a refused piece never takes an element
        // that would have to be given back.
        EXPECT_EQ(create.call_count(), c.instance != 1023 && instance.call_count() == 1 ? 1u : 0u);
        if (!c.made) continue;
        EXPECT_EQ(create.last_call().arg(0), base + D::kPool);
        // The number 0x205 is joined with 0x2000 in the lower half, and the kind fills the upper
        // one.
        EXPECT_EQ(create.last_call().arg(1), static_cast<uint32_t>(kind) << 16 | 0x2205u);
        EXPECT_EQ(std::bit_cast<float>(create.last_call().arg(2)), 64.0f);
        EXPECT_EQ(std::bit_cast<float>(create.last_call().arg(3)), 32.0f);
        EXPECT_EQ(get(kPiece, GameObject::id_low), 0xFC00 | 0x205) << "the class bits kept";
        EXPECT_EQ(attach.last_call().arg(0), kController);
        EXPECT_EQ(attach.last_call().arg(1), kPiece);
        EXPECT_EQ(get(kPiece, GameObject::attach_mode), 1);
        // Entry 1 of either table, mode 1: the piece is already in its working state when the
        // creator returns.
        EXPECT_EQ(get(kPiece, GameObject::state_routine), kRoutines + (c.plain ? 4u : 0x204u));
        EXPECT_EQ(launch.last_call().arg(1), 1u);
    }
}

TEST_P(WobblingPiecesTest, WobblerCreatorsMakeTheirKindHungAndAtTheMadeScale) {
    struct Case {
        uint16_t kind;
        uint32_t instance, created;
    };
    const Case cases[] = {{D::kWobblerKind, 0x206, kPiece},
                          {D::kNumberedKind, 0x206, kPiece},
                          {D::kWobblerKind, 1023, kPiece},
                          {D::kNumberedKind, 0x206, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.instance);
        SetUp();
        f32(D::kMadeScale, 0.125f);
        // Creation is faked and stores no kind, yet the routines that set the piece up read it
        // from the object.
        put(kPiece, GameObject::kind_code, c.kind);
        // The place is handed over as the address of three floats in game memory, x, y and z.
        const uint32_t at = 0x80301000;
        wr<float>(rdram(), at, 1.0f);
        wr<float>(rdram(), at + 4, 2.0f);
        wr<float>(rdram(), at + 8, 3.0f);
        replace<kind_free_instance_number>("instance").returns(c.instance);
        FakeFunction& create = replace<object_create>("create").returns(c.created);
        FakeFunction& attach = replace<object_child_attach>("attach");
        const gpr made =
            caller.call(c.kind == D::kWobblerKind ? wobbling_pieces_wobbler_create : wobbling_pieces_numbered_create,
                        kController, at);
        // Either failure must end in 0 with nothing attached. Without a free number the creation
        // isn't tried at all.
        const bool ok = c.instance != 1023 && c.created != 0;
        EXPECT_EQ(static_cast<uint32_t>(made), ok ? kPiece : 0u);
        EXPECT_EQ(create.call_count(), c.instance != 1023 ? 1u : 0u);
        EXPECT_EQ(attach.call_count(), ok ? 1u : 0u);
        if (!ok) continue;
        // Made up as for the pooled pieces, 0x2000 with the number 0x206, but through the general
        // creation and not the pool.
        EXPECT_EQ(create.last_call().arg(0), static_cast<uint32_t>(c.kind) << 16 | 0x2206u);
        EXPECT_EQ(std::bit_cast<float>(create.last_call().arg(3)), 3.0f);
        EXPECT_EQ(get(kPiece, GameObject::attach_mode), 1);
        // The made scale is where the growth starts from, so it has to be in place before the
        // first growing frame.
        EXPECT_EQ(get(kPiece, GameObject::local_scale[0]), 0.125f);
        EXPECT_EQ(get(kPiece, GameObject::local_scale[1]), 0.125f);
        EXPECT_EQ(get(kPiece, GameObject::state_routine), kRoutines + 0x10C) << "mode 1, growing";
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kWobblerGraphics);
        // The level starts full, since the decay that follows the growth runs it down to 0.
        EXPECT_EQ(get(kPieceWork, WobblerWork::level), 1.0f);
    }
}

TEST_P(WobblingPiecesTest, ANumberedPieceLooksAsTheHistoryAgrees) {
    struct Case {
        uint16_t kind;
        int32_t all, odd;  // the history's entries, one of them `odd`
        // Starts at 9 for each case, so a 9 here means that the pose wasn't touched.
        uint16_t pose;
        int colour_set;  // -1: its own colours
    };
    // Agreement on 0 to 4 gives pose and colour set one higher, so 3 gives 4. Agreement on 5, or
    // no agreement, gives pose 0 and leaves the colours. The wobbler keeps its pose and colours
    // even when the history agrees.
    const Case cases[] = {{D::kNumberedKind, 3, 3, 4, 4},  {D::kNumberedKind, 0, 0, 1, 1},
                          {D::kNumberedKind, 4, 4, 5, 5},  {D::kNumberedKind, 5, 5, 0, -1},
                          {D::kNumberedKind, 2, 1, 0, -1}, {D::kWobblerKind, 3, 3, 9, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.all << "/" << c.odd);
        SetUp();
        // The differing entry is the last of the thirty, so a check that stops early would wrongly
        // find agreement.
        for (uint32_t i = 0; i < 30; i++)
            put(GameGlobals::kAddress, GameGlobals::pickup_types[i], i == 29 ? c.odd : c.all);
        for (uint32_t i = 0; i < 4; i++) {
            // A marker outside the range of the sets used here, so untouched colours can be told
            // from copied ones.
            put(kGfx, ObjGfx::prim_colour[i], uint8_t{0xEE});
            put(kGfx, ObjGfx::env_colour[i], uint8_t{0xEE});
        }
        put(kPiece, GameObject::kind_code, c.kind);
        put(kPiece, GameObject::frame_id, uint16_t{9});
        // The shared look itself is still 5 when all entries are 5; turning that into the plain
        // pose is left to the routine that chooses the look.
        EXPECT_EQ(static_cast<int32_t>(caller.call(wobbling_pieces_shared_look)), c.all == c.odd ? c.all : -1);
        caller.call(wobbling_pieces_wobbler_choose_look, kPiece);
        EXPECT_EQ(get(kPiece, GameObject::frame_id), c.pose);
        for (uint32_t i = 0; i < 4; i++) {
            const uint8_t first = c.colour_set < 0 ? 0xEE : static_cast<uint8_t>(0x10 + 8 * c.colour_set + i);
            EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[i]), first);
            // Each set holds the four bytes of the first colour and then the four of the second,
            // hence 4 more.
            EXPECT_EQ(get(kGfx, ObjGfx::env_colour[i]), c.colour_set < 0 ? 0xEE : first + 4);
        }
    }
}

TEST_P(WobblingPiecesTest, AWobblerGrowsInDecaysAndBuildsUpAgain) {
    f32(D::kGrowth, 0.25f);
    f32(D::kGrowthEnd, 1.0f);
    f32(D::kDecayStep, 0.5f);
    f32(D::kRestScale, 1.0f);
    f32(D::kSquash, 0.5f);
    f32(D::kDecaySwing, -0.5f);
    f32(D::kSettledScale, 1.5f);
    f32(D::kSettleDamping, 0.5f);
    f32(D::kBuildStep, 0.125f);
    f32(D::kBuildSwingPlain, -1.0f);
    f32(D::kBuildSwingNumbered, -2.0f);
    // Both kinds share these three routines and differ only where the decay ends and in the
    // strength of the build-up swing.
    for (uint16_t kind : {D::kWobblerKind, D::kNumberedKind}) {
        SCOPED_TRACE(kind);
        SetUp();
        put(kPiece, GameObject::kind_code, kind);
        caller.call(wobbling_pieces_wobbler_init, kPiece);
        // Set by hand over whatever the init left: 0.5 takes two steps of 0.25 to reach the end at
        // 1, so one frame still grows and the next one changes state.
        put(kPiece, GameObject::local_scale[0], 0.5f);
        put(kPiece, GameObject::local_scale[1], 0.5f);
        caller.call(wobbling_pieces_wobbler_grow, kPiece);
        EXPECT_EQ(get(kPiece, GameObject::sub_state), D::kGrow);
        caller.call(wobbling_pieces_wobbler_grow, kPiece);
        EXPECT_EQ(get(kPiece, GameObject::local_scale[1]), 1.0f);
        ASSERT_EQ(get(kPiece, GameObject::sub_state), D::kDecay);
        EXPECT_EQ(get(kPiece, GameObject::state_routine), kRoutines + 0x110);
        // Reaching full size gives the piece its first push; without a starting speed the swing
        // would stay at 0, as the pull is proportional to the swing.
        EXPECT_EQ(get(kPieceWork, WobblerWork::swing_speed), 8.0f);

        // Decay: level 1 - 0.5; phase 36; swing speed 8 + 0 * -0.5, swing 8.
        replace<angle_sine>("sine").returns_f(0.5f);
        caller.call(wobbling_pieces_wobbler_decay, kPiece);
        EXPECT_EQ(get(kPieceWork, WobblerWork::level), 0.5f);
        EXPECT_EQ(get(kPieceWork, WobblerWork::phase), 36.0f);
        // Level 0.5 * sine 0.5 * squash 0.5 = 0.125, taken from the width and added to the height,
        // so the piece gets thinner as it gets taller.
        EXPECT_EQ(get(kPiece, GameObject::local_scale[0]), 0.875f);
        EXPECT_EQ(get(kPiece, GameObject::local_scale[1]), 1.125f);
        EXPECT_EQ(get(kPieceWork, WobblerWork::swing), 8.0f);
        // The angle shown is the swing times the level, 8 * 0.5, so the swing dies away with the
        // level.
        EXPECT_EQ(get(kPiece, GameObject::local_rot[2]), 4.0f);
        // Speed 8 + 8 * -0.5 = 4, then the level runs out.
        caller.call(wobbling_pieces_wobbler_decay, kPiece);
        // The level has reached 0 and takes the angle with it, whatever the swing still is.
        EXPECT_EQ(get(kPiece, GameObject::local_rot[2]), 0.0f);
        // On leaving the decay both scales go to the settled one, not to the rest scale that the
        // squash worked around.
        EXPECT_EQ(get(kPiece, GameObject::local_scale[0]), 1.5f);
        EXPECT_EQ(get(kPiece, GameObject::local_scale[1]), 1.5f);
        // The kinds part here: the wobbler goes into the build-up with a speed of 8, the numbered
        // piece with 4.
        EXPECT_EQ(get(kPieceWork, WobblerWork::swing_speed), kind == D::kWobblerKind ? 8.0f : 4.0f);
        ASSERT_EQ(get(kPiece, GameObject::sub_state), D::kBuildUp);

        // Build-up: the level climbs by 0.125 to 0.25 and stays.
        put(kPieceWork, WobblerWork::swing_speed, 0.0f);
        // Known values in place of those left by the decay, so that the small model below can
        // start from the same point.
        put(kPieceWork, WobblerWork::swing, 1.0f);
        std::vector<float> levels;
        for (int i = 0; i < 3; i++) {
            caller.call(wobbling_pieces_wobbler_build_up, kPiece);
            levels.push_back(get(kPieceWork, WobblerWork::level));
        }
        // The third frame shows the ceiling: without it the level would go on to 0.375.
        EXPECT_EQ(levels, (std::vector<float>{0.125f, 0.25f, 0.25f}));
        const float k = kind == D::kWobblerKind ? -1.0f : -2.0f;
        // speed k, swing 1 + k; speed k + (1 + k) k, ...
        float speed = 0.0f, swing = 1.0f;
        // The speed is changed first and the swing then moves by the new speed; the other order
        // gives different numbers. With k = -1 the swing goes 0, -1, -1, and with k = -2 it goes
        // -1, -1, 1.
        for (int i = 0; i < 3; i++) {
            speed += swing * k;
            swing += speed;
        }
        EXPECT_EQ(get(kPieceWork, WobblerWork::swing), swing);
        // The level stands at its ceiling of 0.25 after three frames and scales the angle as in
        // the decay.
        EXPECT_EQ(get(kPiece, GameObject::local_rot[2]), swing * 0.25f);
    }
}

TEST_P(WobblingPiecesTest, APooledPieceStartsInItsHalfAndDriftsTowardItsHome) {
    f32(D::kPooledScale, 0.75f);
    f32(D::kPooledFallStep, 0.5f);
    f32(D::kPooledFallLimit, 2.0f);
    f32(D::kPooledSpring, -0.25f);
    f32(D::kPooledSpin, 10.0f);
    f32(D::kPooledSpin + 4, -10.0f);
    // The top keys stand at 0 and 300: halves centred on 225 and 75, 75 wide.
    for (uint32_t side : {0u, 1u}) {
        SCOPED_TRACE(side);
        SetUp();
        // The init has to come before the launch, because it provides the work record in which the
        // launch stores the home position.
        caller.call(wobbling_pieces_pooled_init, kPiece);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kPooledGraphics);
        EXPECT_EQ(get(kPiece, GameObject::state_routine), kRoutines + 0x204);
        // The first draw places the home, the other three are the rotations.
        FakeFunction& spread = spreads({5.0f, 1.0f, 2.0f, 178.0f});
        caller.call(wobbling_pieces_pooled_launch, kPiece, side);
        // Side 0 is the right half and side 1 the left one; a half width of 75 lets the home fall
        // anywhere in its half and not in the other.
        EXPECT_EQ(spread.calls()[0].f12, side == 0 ? 225.0f : 75.0f);
        EXPECT_EQ(spread.calls()[0].f14, 75.0f);
        const float home = side == 0 ? 230.0f : 80.0f;
        EXPECT_EQ(get(kPieceWork, PooledPieceWork::home_x), home);
        // The piece starts 10 to the right of its home, which gives the spring something to pull
        // on from the first frame.
        EXPECT_EQ(get(kPiece, GameObject::local_pos[0]), home + 10.0f);
        // One below the top limit of 6, so a new piece is inside the area and isn't released at
        // once.
        EXPECT_EQ(get(kPiece, GameObject::local_pos[1]), 7.0f);
        EXPECT_EQ(get(kPiece, GameObject::local_rot[2]), 178.0f);
        EXPECT_EQ(get(kPiece, GameObject::target_velocity[1]), 2.0f);
        EXPECT_EQ(get(kPiece, GameObject::local_scale[0]), 0.75f);

        put(kPiece, GameObject::world_pos[0], 150.0f);
        put(kPiece, GameObject::world_pos[1], 50.0f);
        FakeFunction& release = replace<object_tree_release>("release");
        // Nothing here moves the piece by its velocity, so its distance from home stays 10 and the
        // pull is the same each frame: five times -2.5 is -12.5. Falling, five steps of 0.5 would
        // make 2.5, which the limit cuts to 2.
        for (int i = 0; i < 5; i++) caller.call(wobbling_pieces_pooled_drift, kPiece);
        EXPECT_EQ(get(kPiece, GameObject::velocity[1]), 2.0f) << "capped";
        EXPECT_EQ(get(kPiece, GameObject::velocity[0]), -12.5f) << "pulled back 10 * 0.25 a frame";
        EXPECT_EQ(get(kPiece, GameObject::local_rot[0]), 1.0f + 22.5f);
        EXPECT_EQ(get(kPiece, GameObject::local_rot[2]), 128.0f);
        EXPECT_EQ(release.call_count(), 0u);
        // One past the bottom limit of 180, where the piece goes and its pool element becomes
        // free.
        put(kPiece, GameObject::world_pos[1], 181.0f);
        caller.call(wobbling_pieces_pooled_drift, kPiece);
        EXPECT_EQ(release.call_count(), 1u);
    }
}

TEST_P(WobblingPiecesTest, PiecesAndTheControllerWithoutWorkGo) {
    // Makes every request for a work record fail, whichever init asks for it.
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& release = replace<object_release>("release alone");
    FakeFunction& tree = replace<object_tree_release>("release tree");
    caller.call(wobbling_pieces_pooled_init, kPiece);
    // The pooled piece is released by itself while the controller goes with its whole tree, so the
    // two releases have separate fakes.
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kPiece);
    // No state may be set after the failure, since the state routines use the work record that was
    // never given.
    EXPECT_EQ(get(kPiece, GameObject::state_routine), 0u);
    caller.call(wobbling_pieces_controller_init, kController);
    ASSERT_EQ(tree.call_count(), 1u);
    EXPECT_EQ(tree.last_call().arg(0), kController);
    EXPECT_EQ(get(kController, GameObject::state_routine), 0u);
    caller.call(wobbling_pieces_wobbler_init, kPiece);
    EXPECT_EQ(get(kPiece, GameObject::state_routine), 0u) << "it does nothing more";
}

TEST_P(WobblingPiecesTest, TheControllerStartsHiddenAndFollowsItsRequests) {
    // Something to clear, so the 0 read after the init is its doing.
    put(kController, GameObject::motion_routine, 0x80001234u);
    caller.call(wobbling_pieces_controller_init, kController);
    EXPECT_EQ(get(kController, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kController, GameObject::hidden), 1);
    EXPECT_EQ(get(kController, GameObject::state_routine), kRoutines + 0x318) << "mode 1, request 0";
    EXPECT_EQ(get(kController, GameObject::work), kWork);
    controller_frame();
    EXPECT_EQ(get(kController, GameObject::state_routine), kRoutines + 0x318);
    // A request is made by writing the sub-state alone. The routine stays the old one until the
    // controller's next frame sees the difference and sets the state properly, here entry 6 + 3 =
    // 9, at 0x324.
    put(kController, GameObject::sub_state, uint8_t{3});
    controller_frame();
    EXPECT_EQ(get(kController, GameObject::state_routine), kRoutines + 0x324);
}

TEST_P(WobblingPiecesTest, StreamsMakePiecesOnTheirBeatWithTheirToggles) {
    FakeFunction& plain = replace<wobbling_pieces_plain_create>("plain");
    FakeFunction& pooled = replace<wobbling_pieces_pooled_create>("pooled");
    controller_in(D::kPlainStream);
    for (int i = 0; i < 6; i++) controller_frame();
    // One piece every second frame, the first with the toggle at 1 and each later one with it
    // turned over, so pieces leave by the two headings in turn.
    ASSERT_EQ(plain.call_count(), 3u);
    EXPECT_EQ(plain.calls()[0].arg(1), 1u);
    EXPECT_EQ(plain.calls()[1].arg(1), 0u);
    EXPECT_EQ(plain.calls()[2].arg(1), 1u);

    // Request 4 from a counter of 0: a piece at once, then every fifteenth frame.
    caller.call(wobbling_pieces_controller_set_state, kController, 1u, uint32_t{D::kPooledStream});
    // The counter decides the beat, and a 0 makes the first frame give a piece.
    put(kController, GameObject::kind_word, 0);
    for (int i = 0; i < 31; i++) controller_frame();
    // Frames 1, 16 and 31 of the 31 give a piece; one frame fewer would give two.
    ASSERT_EQ(pooled.call_count(), 3u);
    EXPECT_EQ(pooled.calls()[0].arg(1), 1u);
    EXPECT_EQ(pooled.calls()[1].arg(1), 0u);
    EXPECT_EQ(pooled.calls()[2].arg(1), 1u);
    // The earlier stream has really stopped: its count is still that of the first part.
    EXPECT_EQ(plain.call_count(), 3u);
    // Leaving it: the fade rate, the counter from 0.
    f32(D::kFadeRate, -5.0f);
    put(kController, GameObject::sub_state, uint8_t{D::kFadeOut});
    controller_frame();
    // The rate is copied into the work record when the fade is requested, so it is fixed for the
    // whole fade.
    EXPECT_EQ(get(kWork, ControllerWork::fade_rate), -5.0f);
    // The fade counts its frames from 0; a count left over from the stream would end it early.
    EXPECT_EQ(get(kController, GameObject::kind_word), 0);
    EXPECT_EQ(get(kController, GameObject::state_routine), kRoutines + 0x32C);
}

TEST_P(WobblingPiecesTest, PlacingTheWobblerCountsDownToThePooledStream) {
    FakeFunction& create = replace<wobbling_pieces_wobbler_create>("wobbler");
    std::vector<float> at;
    // The fake records only the address it is given, so the three floats are copied out while the
    // call is running.
    create.does([&](uint8_t* r, zadove_context* ctx) {
        const uint32_t p = game::arg_u32(r, ctx, 1);
        for (uint32_t i = 0; i < 3; i++) at.push_back(rd<float>(r, p + 4 * i));
    });
    put(kController, GameObject::world_pos[0], 10.0f);
    put(kController, GameObject::world_pos[1], 100.0f);
    put(kController, GameObject::world_pos[2], 0.5f);
    controller_in(D::kPlaceWobbler);
    // Asking for the placement makes nothing by itself; the wobbler comes when the request moves
    // on to the countdown.
    for (int i = 0; i < 3; i++) controller_frame();
    EXPECT_EQ(create.call_count(), 0u) << "it waits";
    put(kController, GameObject::sub_state, uint8_t{D::kCountDown});
    controller_frame();
    ASSERT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(0), kController);
    // The place is the controller's own with 30 taken from y, 100 - 30 = 70, which is higher up on
    // the screen.
    EXPECT_EQ(at, (std::vector<float>{10.0f, 70.0f, 0.5f}));
    EXPECT_EQ(get(kController, GameObject::kind_word), 36);
    // These frames run the counter from 36 down to 0 without a change of request; the one after
    // them finds it at 0 and moves on.
    for (int i = 0; i < 36; i++) controller_frame();
    EXPECT_EQ(get(kController, GameObject::sub_state), D::kCountDown);
    controller_frame();
    EXPECT_EQ(get(kController, GameObject::sub_state), D::kPooledStream);
    // The stream is entered with its counter at 0, so its first piece comes without a further
    // wait.
    EXPECT_EQ(get(kController, GameObject::kind_word), 0);
}

TEST_P(WobblingPiecesTest, TheFadeWritesFortyFourFramesThenReleasesTheGroup) {
    struct Case {
        float rate;
        std::vector<std::pair<int, int>> alphas;  // (frame, alpha)
    };
    // The first frame writes 223 and each later one adds the rate: 223 - 5 * 43 = 8. At -6, frame
    // 37 gives 1 and the next is held at 0. At +2, frame 16 reaches 255 and frame 17 makes 257,
    // which is stored as the byte 1.
    const Case cases[] = {
        {-5.0f, {{0, 223}, {1, 218}, {43, 8}}}, {-6.0f, {{37, 1}, {38, 0}, {43, 0}}}, {2.0f, {{16, 255}, {17, 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SetUp();
        const uint32_t children[2] = {kPiece, 0x80301000};
        make<GameObject>(children[1]);  // no display record: left alone
        // The children sit in slots 3 and 7 with gaps around them, so the fade has to go through
        // the slots and can't stop at the first empty one or take the child count as the last
        // index.
        put(kController, GameObject::children[3], children[0]);
        put(kController, GameObject::children[7], children[1]);
        // A slot value that is no object's address; the fade has to pass over it without reading
        // through it.
        put(kController, GameObject::children[9], 1u);
        put(kController, GameObject::child_count, int16_t{3});
        FakeFunction& release = replace<object_tree_release>("release");
        controller_in(D::kFadeOut);
        // Written by hand, since the state was set directly and the copy made on a change of
        // request didn't happen.
        put(kWork, ControllerWork::fade_rate, c.rate);
        std::vector<int> seen(44);
        for (int frame = 0; frame < 44; frame++) {
            controller_frame();
            seen[frame] = get(kGfx, ObjGfx::prim_colour[3]);
        }
        for (const auto& [frame, alpha] : c.alphas) EXPECT_EQ(seen[frame], alpha) << "frame " << frame;
        // The 44th frame still only writes the alpha.
        EXPECT_EQ(release.call_count(), 0u);
        // The 45th frame releases the controller with everything hung on it, and the counter stays
        // at 44.
        controller_frame();
        ASSERT_EQ(release.call_count(), 1u);
        EXPECT_EQ(release.last_call().arg(0), kController);
        EXPECT_EQ(get(kController, GameObject::kind_word), 44);
    }
}

// The second address shows that tables, pool and line data are all reached relative to where the
// overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WobblingPiecesTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
