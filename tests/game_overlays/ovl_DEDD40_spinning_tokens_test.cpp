// The spinning tokens at their link address and elsewhere: the entry, the
// init of both groups and its failures, the spin and the hop, the course
// passes, fades and collection, the reward (an unset reward routine and an
// empty effect slot skipped), the row's fade-in, freeze, count-down, turns
// and drops.
#include <iterator>
#include <tuple>
#include <vector>

#include "game/records/camera.h"
#include "game/records/flyer.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/spinning_tokens.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::CountRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using zadove::test::FakeFunction;
using Data = game::SpinningTokensOverlay;
using Work = game::SpinningTokenWork;

constexpr uint32_t kRom = 0xDEDD40, kLink = 0x806D15C0;
constexpr uint32_t kToken = 0x80300000, kLayer = 0x80300400, kPlayer = 0x80300800;
constexpr uint32_t kWork = 0x80301000, kGfx = 0x80302000, kLayerGfx = 0x80302100, kPlayerWork = 0x80303000;
constexpr uint32_t kCamera = 0x80304000, kRun = 0x80304200, kHook = 0x80304300;
// The effect routine is found in two hops: the registry holds a pointer to the slots, and one slot
// holds the routine's address.
constexpr uint32_t kRegistry = 0x80350000, kSlots = 0x80350100;
constexpr uint32_t kEffect = 0x807E0000, kReward = 0x807E0100;
constexpr uint32_t kStates = 0x80001000;  // fake state routines, 0x10 per sub-state

uint32_t state(uint32_t sub) { return kStates + 0x10 * sub; }

// Holds one token, its layer and the player as bare records at fixed addresses, with the object
// core calls replaced by fakes. Tests call a state routine directly, so nothing moves, is released
// or changes state between calls unless the routine under test or the test itself does it.
class SpinningTokensTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // The overlay goes in first, because the state table and the tuning values below are
        // written over its loaded data.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kToken).set(GameObject::gfx, kGfx).set(GameObject::work, kWork);
        make<GameObject>(kLayer).set(GameObject::gfx, kLayerGfx);
        make<GameObject>(kPlayer).set(GameObject::work, kPlayerWork);
        // The link to the layer is set here so that the state routines can run without the init
        // having made one.
        make<Work>(kWork).set(Work::layer, kLayer);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(GameGlobals::kAddress, GameGlobals::count_record, kRun);
        put(GameGlobals::kAddress, GameGlobals::flyer_hook_block, kHook);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // The periodic effects come on multiples of 16, so a counter of 1 keeps them quiet until a
        // test asks for them.
        put(GameGlobals::kAddress, GameGlobals::frame_counter, 1);
        // The corner positions checked later come from this centre: x 300, and y 200 - 70 = 130.
        record<CameraRecord>(kCamera).set(CameraRecord::centre, {300.0f, 200.0f, 0.0f});
        // The 36 bytes skipped are nine pointers of four bytes, the row before the one the tokens
        // use. Each sub-state gets its own fake address, for example 0x80001050 for 5, so a wrong
        // pick is visible.
        for (uint32_t sub = 0; sub < 9; sub++)
            wr<uint32_t>(rdram(), data(Data::kStateTable + 36 + 4 * sub), state(sub));
        player = &replace<player_find>("player").returns(kPlayer);
        release = &replace<object_tree_release>("release");
        destroy = &replace<object_destroy>("destroy");
        sound = &replace<sound_request_effect>("sound");
        event = &replace<sound_request_event>("event");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        // The fake exists from the start but is reached only once effects_on() has put its address
        // in the slot; until then the slot is empty and the code has to skip it.
        effect = &fake(kEffect, "effect");
    }
    uint32_t data(uint32_t offset) const { return base + offset; }
    void put_f(uint32_t offset, float v) { wr<float>(rdram(), data(offset), v); }
    void effects_on() { wr<uint32_t>(rdram(), kSlots + 4 * Data::kEffectSlot, kEffect); }
    // Sets the number and the routine together, as a real state change would leave them, so that
    // sub() afterwards shows only what the call did.
    void at_state(uint32_t sub) {
        put(kToken, GameObject::sub_state, static_cast<uint8_t>(sub));
        put(kToken, GameObject::state_routine, state(sub));
    }
    uint8_t sub() const { return get(kToken, GameObject::sub_state); }

    uint32_t base = 0;
    // These point at fakes made in SetUp and are borrowed, not owned. Call counts run on through a
    // whole test, so loops compare against a count taken before the call.
    FakeFunction *player = nullptr, *release = nullptr, *destroy = nullptr, *sound = nullptr, *event = nullptr;
    FakeFunction* effect = nullptr;
};

// The entry takes the address of a kind code, not the code itself, and gives the same init even
// for codes outside both groups, such as 0 and 0xFFFF. Sorting the codes is left to the init.
TEST_P(SpinningTokensTest, EveryKindCodeGetsTheInit) {
    for (const uint16_t code : {0x0000, 0x45F6, 0x4664, 0x45A9, 0xFFFF}) {
        wr<uint16_t>(rdram(), 0x80310000, code);
        EXPECT_EQ(call_u32(spinning_token_entry, 0x80310000u), game::address_of<spinning_token_init>());
    }
}

// The group and index follow from the kind code alone (an index above 6 is
// 0), with the run time, the fade delay, the colour and the layer.
TEST_P(SpinningTokensTest, TheInitSetsUpEitherGroupWithItsLayer) {
    // The instance number ends up in the low bits of the first argument to the create call,
    // checked below as 0x45A92000 | 600.
    auto& instance = replace<kind_free_instance_number>("instance").returns(600);
    auto& create = replace<object_create>("create").returns(kLayer);
    auto& attach = replace<object_child_attach>("attach");
    put_f(Data::kRowScale, 0.75f);
    // Brightness and alpha start equal, so one field serves for both. A sub of 0 means the course
    // group and 5 the row group.
    struct Case {
        uint16_t code;
        int32_t index, time_left, fade_delay, brightness;
        uint8_t hidden;
        uint32_t sub;
    };
    // The index is the code less the first code of its group, and each index takes 100 off the
    // time: 0x45FC - 0x45F6 = 6 gives 2200 - 600 = 1600. 0x45FE would be 8, so it falls back to 0.
    // The fade delay uses the number before that fallback: 0x4667 - 0x465E = 9 gives 15 * 9 = 135
    // although the index is 0.
    const Case cases[] = {
        {0x45F6, 0, 2200, 0, 255, 0, 0}, {0x45FC, 6, 1600, 0, 255, 0, 0}, {0x45FE, 0, 2200, 0, 255, 0, 0},
        {0x4600, 0, 2200, 0, 255, 0, 0}, {0x4660, 2, 2000, 30, 0, 1, 5},  {0x4667, 0, 2200, 135, 0, 1, 5},
        {0x465E, 0, 2200, 0, 0, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The init changes the position it starts from, so it is set afresh for each case. Height
        // 50 gives a rest height of 50 - 20 = 30, and depth 3 becomes 3 - 5 = -2.
        record<GameObject>(kToken)
            .set(GameObject::kind_code, c.code)
            .set(GameObject::local_pos, {10.0f, 50.0f, 3.0f})
            .set(GameObject::local_scale, {1.5f, 1.0f, 1.0f});
        make<GameObject>(kLayer).set(GameObject::gfx, kLayerGfx);
        // Nonzero values left from an earlier use show that the init clears both fields instead of
        // relying on fresh memory.
        record<Work>(kWork).set(Work::timer, 9).set(Work::frozen, 1);
        caller.call(spinning_token_init, kToken);
        const auto w = record<Work>(kWork);
        EXPECT_EQ(w.get(Work::index), c.index);
        EXPECT_EQ(w.get(Work::time_left), c.time_left);
        EXPECT_EQ(w.get(Work::fade_delay), c.fade_delay);
        EXPECT_EQ(w.get(Work::brightness), c.brightness);
        EXPECT_EQ(w.get(Work::alpha), c.brightness);
        EXPECT_EQ(w.get(Work::rest_y), 30.0f);
        EXPECT_EQ(w.get(Work::width), 1.5f);
        EXPECT_EQ(w.get(Work::timer), 0);
        EXPECT_EQ(w.get(Work::frozen), 0);
        EXPECT_EQ(w.get(Work::layer), kLayer);
        EXPECT_EQ(get(kToken, GameObject::hidden), c.hidden);
        EXPECT_EQ(get(kToken, GameObject::local_pos[2]), -2.0f);
        EXPECT_EQ(get(kToken, GameObject::state_routine), state(c.sub));
        EXPECT_EQ(get(kToken, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), data(Data::kDisplay));
        EXPECT_EQ(get(kLayer, GameObject::attach_mode), GameObject::kAttachRotate);
        // The layer carries its token's index in this rotation field.
        EXPECT_EQ(get(kLayer, GameObject::local_rot[2]), static_cast<float>(c.index));
        EXPECT_EQ(get(kLayer, GameObject::hidden), 1u);
        // Only the row group takes its layer's height from kRowScale; a course layer starts at
        // zero height.
        const float scale = c.sub == 5 ? 0.75f : 0.0f;
        EXPECT_EQ(get(kLayer, GameObject::local_scale[1]), scale);
    }
    EXPECT_EQ(attach.last_call().arg(1), kLayer);
    const auto& made = create.last_call();
    EXPECT_EQ(made.arg(0), 0x45A92000u | 600u);
    EXPECT_EQ(made.arg(1), 0xC0000000u);
    EXPECT_EQ(made.arg(2), 0x40000000u);
    EXPECT_EQ(made.arg(3), 0xBC23D70Au);
    EXPECT_EQ(destroy->call_count(), 0u);

    // No work, no instance number for the layer, no layer: the token goes.
    auto& work = replace<object_work_alloc>("work").returns(0u);
    // The allocation is asked for only when the token has no work yet, so the pointer has to be
    // cleared to reach this failure.
    put(kToken, GameObject::work, 0u);
    caller.call(spinning_token_init, kToken);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(create.call_count(), std::size(cases)) << "nothing made";
    work.returns(kWork);
    // An instance number of 1023 counts as none free. The work allocation succeeds this time, so
    // the init gets past it and has to stop before the layer is created.
    instance.returns(1023);
    caller.call(spinning_token_init, kToken);
    EXPECT_EQ(destroy->call_count(), 2u);
    EXPECT_EQ(create.call_count(), std::size(cases)) << "no layer without an instance number";
    EXPECT_EQ(get(kWork, Work::layer), 0u);
    instance.returns(600);
    // The last failure comes after the instance number is found: the create call itself gives
    // nothing back.
    create.returns(0u);
    caller.call(spinning_token_init, kToken);
    EXPECT_EQ(destroy->call_count(), 3u);
    // One call failed and one succeeded; the third run found the work already in the token and did
    // not allocate again.
    EXPECT_EQ(work.call_count(), 2u) << "work kept once had";
}

// Passed in turn while the player keeps the run going (the last token is
// collected at once); let go, the tokens fade after a delay by how far
// behind they are, and the first one ends the run.
TEST_P(SpinningTokensTest, CourseTokensArePassedInTurnOrFadeWhenLetGo) {
    // Mode 5 is requested when a token is collected and mode 7 when the run ends without a reward,
    // so their counts tell the two endings apart.
    auto& mode5 = replace<shared_state_request_mode_5>("mode 5");
    auto& mode7 = replace<shared_state_request_mode_7>("mode 7");
    auto& pitch = replace<sound_args_pan_param>("pitch").returns(0x800F95B0);
    // held is the player's camera_flag, which keeps the run going, and layer_pose goes into the
    // layer's frame_id. released and ends say which calls the case must add.
    struct Case {
        int32_t finish, passes, k;
        uint8_t held;
        float player_x;
        uint16_t layer_pose;
        uint32_t sub_after;
        int32_t passes_after, delay_after;
        bool released, ends;
    };
    // In order: a finished run releases the token; no passes yet, nothing happens; the player is
    // one short of x 100; exactly at 100 counts as passed; index 6 is collected at once. Let go,
    // both delays fit 15 * (layer pose - index): 15 * (6 - 2) = 60 and 15 * (4 - 2) = 30. Index 0
    // is released and ends the run.
    const Case cases[] = {
        {777, 3, 2, 1, 500.0f, 0, 0, 3, 0, true, false}, {0, 0, 2, 1, 500.0f, 0, 0, 0, 0, false, false},
        {0, 3, 2, 1, 99.0f, 0, 0, 3, 0, false, false},   {0, 3, 2, 1, 100.0f, 0, 1, 4, 0, false, false},
        {0, 3, 6, 1, 100.0f, 0, 3, 4, 0, false, false},  {0, 3, 2, 0, 100.0f, 6, 2, 3, 60, false, false},
        {0, 3, 2, 0, 100.0f, 4, 2, 3, 30, false, false}, {0, 3, 0, 0, 100.0f, 0, 0, 3, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        record<CountRecord>(kRun).set(CountRecord::finish, c.finish).set(CountRecord::passes, c.passes);
        record<Work>(kWork).set(Work::index, c.k).set(Work::delay, 0).set(Work::timer, 0);
        put(kPlayerWork, game::ObjWork::camera_flag, c.held);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        put(kToken, GameObject::local_pos[0], 100.0f);
        put(kLayer, GameObject::frame_id, c.layer_pose);
        at_state(0);
        // Counts taken before the call, because release and mode 7 each happen in more than one
        // place across the loop.
        const size_t released = release->call_count(), ended = mode7.call_count();
        caller.call(spinning_token_course_wait, kToken);
        EXPECT_EQ(sub(), c.sub_after);
        EXPECT_EQ(get(kRun, CountRecord::passes), c.passes_after);
        EXPECT_EQ(get(kWork, Work::delay), c.delay_after);
        EXPECT_EQ(release->call_count() - released, c.released ? 1u : 0u);
        EXPECT_EQ(mode7.call_count() - ended, c.ends ? 1u : 0u);
        if (c.sub_after == Data::kCourseCollected) {
            EXPECT_EQ(get(kToken, GameObject::local_pos[0]), 300.0f) << "the last one goes to the corner";
        }
        if (c.passes_after != c.passes) {
            // The pass starts the 50-frame timer that the hop state runs down. The pitch gets the
            // count from before the pass, 3 when the passes become 4, so the chime changes with
            // each token.
            EXPECT_EQ(get(kWork, Work::timer), 50);
            EXPECT_EQ(pitch.last_call().arg(0), static_cast<uint32_t>(c.passes)) << "the pass just made, less one";
        }
    }
    // Only the index 6 case collects. The last case began with finish at 0, so the 777 below was
    // written when its token ended the run.
    EXPECT_EQ(mode5.call_count(), 1u);
    EXPECT_EQ(get(kRun, CountRecord::finish), 777);
    EXPECT_EQ(event->last_call().arg(0), Data::kRunEndEvent);
    // Without a player the routine has to leave before it reads any player field; the two releases
    // are those of the first and last cases.
    player->returns(0u);
    at_state(0);
    caller.call(spinning_token_course_wait, kToken);
    EXPECT_EQ(release->call_count(), 2u) << "nothing without a player";
}

// A passed token spins: its width narrows to nothing, both facings turn,
// it widens again; the timer's last frame starts the hop, and with the
// timer out its speed follows the target. The effect comes on every
// sixteenth frame while it is shown.
TEST_P(SpinningTokensTest, APassedTokenSpinsAndHops) {
    // With this replaced the velocity is not eased, so the values the hop sets can be read back
    // unchanged.
    auto& approach = replace<velocity_component_approach>("approach");
    put_f(Data::kCourseShrink, 0.25f);
    put_f(Data::kCourseGrow, 0.5f);
    // The flag has to stay set, or the hop state would collect or release the token at once.
    put(kPlayerWork, game::ObjWork::camera_flag, uint8_t{1});
    // The timer goes 3, 2, 1: the second call reaches 1 and starts the hop, and the third reaches
    // 0, from where the velocity is eased.
    record<Work>(kWork).set(Work::rest_y, -100.0f).set(Work::timer, 3);
    record<GameObject>(kToken).set(GameObject::local_scale, {0.5f, 1.0f, 1.0f}).set(GameObject::pose, 0);
    std::vector<float> widths;
    std::vector<int32_t> facings;
    for (int i = 0; i < 5; i++) {
        caller.call(spinning_token_course_hop, kToken);
        widths.push_back(get(kToken, GameObject::local_scale[0]));
        facings.push_back(get(kLayer, GameObject::pose));
        EXPECT_EQ(get(kLayer, GameObject::local_scale[0]), widths.back());
        if (i == 1) {
            EXPECT_EQ(get(kToken, GameObject::velocity[1]), -4.0f) << "the hop at the timer's last frame";
            EXPECT_EQ(get(kToken, GameObject::target_velocity[1]), 3.0f);
            EXPECT_EQ(get(kToken, GameObject::velocity_step[1]), 0.25f) << "the step the spin moved by";
        }
    }
    // From 0.5 the width loses 0.25 twice and reaches 0. The third call would go below 0, so it is
    // held at 0 and the facing turns; then it grows by 0.5 a call up to 1.
    EXPECT_EQ(widths, (std::vector<float>{0.25f, 0.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(facings, (std::vector<int32_t>{0, 0, 1, 1, 1})) << "turned when the width went below nothing";
    EXPECT_EQ(get(kToken, GameObject::pose), 1);
    EXPECT_EQ(approach.call_count(), 3u) << "from the frame the timer ran out";

    // Each row is frame, hidden, slot filled, effects expected. Frame 16 gives one only with the
    // slot filled, 17 is no multiple of 16, and at 32 the token is hidden. The empty slot has to
    // come first, since nothing empties it again.
    for (const auto& [frame, hidden, slot, effects] : {std::tuple{16, 0, false, 0u}, std::tuple{16, 0, true, 1u},
                                                       std::tuple{17, 0, true, 0u}, std::tuple{32, 1, true, 0u}}) {
        if (slot) effects_on();
        put(GameGlobals::kAddress, GameGlobals::frame_counter, frame);
        put(kToken, GameObject::hidden, static_cast<uint8_t>(hidden));
        const size_t before = effect->call_count();
        caller.call(spinning_token_course_hop, kToken);
        EXPECT_EQ(effect->call_count() - before, effects) << frame;
    }
    EXPECT_EQ(effect->last_call().arg(0), GameObject::local_pos.at(kToken));
    EXPECT_EQ(effect->last_call().arg(1), data(Data::kHopEffect));
    EXPECT_EQ(effect->last_call().arg(2), 0x400Eu);

    // Falling back through its rest height it lands there hidden, full width.
    effects_on();
    // Height grows downward, so -90 is 10 below the rest height of -100, and a velocity of 2 means
    // the token is falling. Both are needed for a landing.
    record<GameObject>(kToken)
        .set(GameObject::local_pos, {0.0f, -90.0f, 0.0f})
        .set(GameObject::velocity, {0.0f, 2.0f, 0.0f});
    // The loop above left the token hidden.
    put(kToken, GameObject::hidden, uint8_t{0});
    caller.call(spinning_token_course_hop, kToken);
    EXPECT_EQ(get(kToken, GameObject::local_pos[1]), -100.0f);
    EXPECT_EQ(get(kToken, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(get(kLayer, GameObject::hidden), 1u);
    EXPECT_EQ(get(kToken, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(effect->last_call().arg(1), data(Data::kLandEffect));
}

// Let go, the token the run stopped at (passes = k + 2) is collected unless
// the run is finished or the player is busy; the others go.
TEST_P(SpinningTokensTest, LetGoTheTokenWhereTheRunStoppedIsCollected) {
    auto& mode5 = replace<shared_state_request_mode_5>("mode 5");
    // The depth is added to the player's: 6 - 1 = 5, checked below.
    put_f(Data::kCollectDepth, -1.0f);
    put(kPlayer, GameObject::world_pos[2], 6.0f);
    struct Case {
        int32_t passes, finish;
        uint8_t player_sub;
        bool collected;
    };
    // Index 2 needs 2 + 2 = 4 passes, so 3 is refused, as is a finished run at 777. Player
    // sub-states 10 and 17 count as busy; 14 does not.
    const Case cases[] = {{4, 0, 0, true},   {3, 0, 0, false},  {4, 777, 0, false},
                          {4, 0, 10, false}, {4, 0, 17, false}, {4, 0, 14, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        record<CountRecord>(kRun).set(CountRecord::passes, c.passes).set(CountRecord::finish, c.finish);
        put(kWork, Work::index, 2);
        put(kPlayer, GameObject::sub_state, c.player_sub);
        // The velocity and both hidden flags are set so that the checks show collection clearing
        // them, not that they were clear before.
        record<GameObject>(kToken).set(GameObject::velocity, {1.0f, 1.0f, 0.0f}).set(GameObject::hidden, uint8_t{1});
        put(kLayer, GameObject::hidden, uint8_t{1});
        at_state(1);
        const size_t released = release->call_count(), collected = mode5.call_count();
        caller.call(spinning_token_course_hop, kToken);
        // Each case ends in exactly one of the two ways, so the two counts always move opposite to
        // each other.
        EXPECT_EQ(release->call_count() - released, c.collected ? 0u : 1u);
        EXPECT_EQ(mode5.call_count() - collected, c.collected ? 1u : 0u);
        if (c.collected) {
            EXPECT_EQ(sub(), Data::kCourseCollected);
            EXPECT_EQ(get(kToken, GameObject::velocity[0]), 0.0f);
            EXPECT_EQ(get(kToken, GameObject::local_pos[2]), 5.0f);
            EXPECT_EQ(get(kLayer, GameObject::hidden), 0u);
            EXPECT_EQ(get(kToken, GameObject::local_pos[1]), 130.0f);
            EXPECT_EQ(sound->last_call().arg(0), Data::kCollectSound);
        }
    }
}

// Two calls use up the delay and leave the colour alone. The third takes 4 off each value, alpha 5
// to 1 and brightness 9 to 5. The fourth takes alpha below 0, so the token is released and the
// colours shown stay as they were.
TEST_P(SpinningTokensTest, AFadingTokenWaitsSinksAndGoes) {
    auto& approach = replace<velocity_component_approach>("approach");
    put_f(Data::kFallStep, 0.125f);
    record<Work>(kWork).set(Work::delay, 2).set(Work::brightness, 9).set(Work::alpha, 5);
    std::vector<uint8_t> alphas;
    for (int i = 0; i < 4; i++) {
        caller.call(spinning_token_course_fade, kToken);
        alphas.push_back(get(kLayerGfx, ObjGfx::prim_colour[3]));
    }
    EXPECT_EQ(alphas, (std::vector<uint8_t>{0, 0, 1, 1}));
    EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[0]), 5u);
    EXPECT_EQ(get(kToken, GameObject::velocity_step[1]), 0.125f);
    EXPECT_EQ(get(kToken, GameObject::target_velocity[1]), 1.0f);
    // Only the third call sinks the token: the first two wait and the fourth releases it.
    EXPECT_EQ(approach.call_count(), 1u);
    EXPECT_EQ(release->call_count(), 1u) << "alpha below 0";
}

// A collected token widens its spin by the growth at each turn up to 2.0,
// and once that wide and facing forward it ends: after 50 frames it
// narrows away and hands out the reward (event 10 up to 6, 19 from 7).
TEST_P(SpinningTokensTest, ACollectedTokenSpinsWideThenGivesTheReward) {
    put_f(Data::kCourseWidthGrowth, 1.0f);
    // growing is set and the width on screen is 0, so the spin begins at its narrowest point and
    // opens first.
    record<Work>(kWork).set(Work::width, 1.0f).set(Work::growing, 1);
    record<GameObject>(kToken).set(GameObject::local_scale, {0.0f, 1.0f, 1.0f});
    put(kLayer, GameObject::local_scale[1], 1.0f);
    at_state(3);
    int frames = 0;
    // The limit of 40 keeps a token that never reaches its end state from hanging the test.
    while (sub() == 3 && frames < 40) {
        caller.call(spinning_token_course_collected, kToken);
        frames++;
    }
    EXPECT_EQ(sub(), Data::kCourseEnd);
    EXPECT_EQ(get(kWork, Work::width), 2.0f);
    // The height follows the spin width too, on the token and on its layer, so the whole token
    // gets larger.
    EXPECT_EQ(get(kToken, GameObject::local_scale[1]), 2.0f);
    EXPECT_EQ(get(kLayer, GameObject::local_scale[1]), 2.0f);
    EXPECT_EQ(get(kToken, GameObject::pose), 0);
    EXPECT_EQ(get(kWork, Work::timer), 50);

    effects_on();
    put(GameGlobals::kAddress, GameGlobals::frame_counter, 0);
    // The state is set back by hand to run one more collected frame, now with the slot filled and
    // the counter on a multiple of 16.
    at_state(3);
    caller.call(spinning_token_course_collected, kToken);
    EXPECT_EQ(rd<float>(rdram(), data(Data::kCourseSpinEffect)), 2.0f) << "the block takes the width";
    EXPECT_EQ(effect->last_call().arg(1), data(Data::kCourseSpinEffect));

    std::vector<std::pair<float, int32_t>> rewards;
    // The first argument points at a position and the second is the count. The position is the
    // camera centre moved by 50 each way: x 300 + 50 = 350 and y 200 - 50 = 150.
    fake(kReward, "reward").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t at = game::arg_u32(rdram, ctx, 0);
        EXPECT_EQ(rd<float>(rdram, at + 4), 150.0f);
        rewards.emplace_back(rd<float>(rdram, at), game::arg_s32(rdram, ctx, 1));
    });
    put(kPlayer, GameObject::world_pos[2], 4.0f);
    // The reward is the passes less one. 7 passes give 6, the highest count with the small event,
    // and here the hook is 0; 8 passes give 7, the lowest with the large one, and the routine is
    // set.
    for (const auto& [passes, hook, reward_event] :
         {std::tuple{7, 0u, Data::kSmallRewardEvent}, std::tuple{8, kReward, Data::kLargeRewardEvent}}) {
        record<CountRecord>(kRun).set(CountRecord::passes, passes).set(CountRecord::finish, 0);
        put(kHook, game::FlyerHook::routine, hook);
        // Two calls wait out the timer and the third narrows the token; the fourth closes it and
        // hands out the reward.
        record<Work>(kWork).set(Work::timer, 2);
        put(kToken, GameObject::local_scale[0], 1.5f);
        at_state(4);
        const size_t released = release->call_count();
        for (int i = 0; i < 3; i++) caller.call(spinning_token_course_end, kToken);
        EXPECT_EQ(release->call_count(), released) << "still waiting, then narrowing";
        caller.call(spinning_token_course_end, kToken);
        EXPECT_EQ(release->call_count() - released, 1u);
        EXPECT_EQ(get(kRun, CountRecord::finish), 777);
        EXPECT_EQ(event->last_call().arg(0), reward_event);
        EXPECT_EQ(effect->last_call().arg(1), data(Data::kCourseEndEffect));
    }
    EXPECT_EQ(rewards, (std::vector<std::pair<float, int32_t>>{{350.0f, 7}})) << "an unset routine is skipped";
}

// The row token stands still while the player is held in one of its
// states (and stays so while held); it fades in after its delay, counts
// down, waits for its turn once the run is over, and bursts away when the
// time is up, the first one ending the player's run.
TEST_P(SpinningTokensTest, RowTokensFadeInCountDownAndEnd) {
    auto& mode7 = replace<shared_state_request_mode_7>("mode 7");
    put_f(Data::kRowOffset, 36.0f);
    // The work's index is not set in this test: the column 2 in the x checked below comes from the
    // code, 0x4660 - 0x465E.
    put(kToken, GameObject::kind_code, uint16_t{0x4660});
    struct Freeze {
        uint8_t mode, sub;
        int32_t frozen;
        bool still;
    };
    // Mode 10 with sub-state 7 starts the freeze. Sub-state 8 does not start one but keeps one
    // that is on. In mode 3 the token counts even with the mark set, and the mark is left as it
    // was.
    for (const Freeze c :
         {Freeze{10, 7, 0, true}, Freeze{10, 8, 0, false}, Freeze{10, 8, 1, true}, Freeze{3, 7, 1, false}}) {
        record<GameObject>(kPlayer).set(GameObject::mode, c.mode).set(GameObject::sub_state, c.sub);
        record<Work>(kWork).set(Work::frozen, c.frozen).set(Work::time_left, 100).set(Work::fade_delay, 5);
        caller.call(spinning_token_row_count, kToken);
        EXPECT_EQ(get(kWork, Work::time_left), c.still ? 100 : 99);
        EXPECT_EQ(get(kWork, Work::frozen), c.still ? 1 : c.frozen);
    }
    // Takes the player out of the freezing mode, since the loop above leaves the frozen mark set.
    put(kPlayer, GameObject::mode, uint8_t{3});
    record<Work>(kWork)
        .set(Work::time_left, 100)
        .set(Work::fade_delay, 2)
        .set(Work::brightness, 248)
        .set(Work::alpha, 248);
    put(kToken, GameObject::hidden, uint8_t{1});
    std::vector<uint8_t> shown;
    for (int i = 0; i < 4; i++) {
        caller.call(spinning_token_row_count, kToken);
        shown.push_back(get(kLayerGfx, ObjGfx::prim_colour[1]));
    }
    // The first call only waits. The second ends the delay and already adds 4, 248 to 252; the
    // third would make 256 and is held at 255.
    EXPECT_EQ(shown, (std::vector<uint8_t>{0, 252, 255, 255}));
    EXPECT_EQ(get(kToken, GameObject::hidden), 0u);
    // Each column is 18 wide, so 36 + 300 - 36 puts this token right at the camera's x.
    EXPECT_EQ(get(kToken, GameObject::local_pos[0]), 2 * 18.0f + 300.0f - 36.0f);
    EXPECT_EQ(get(kToken, GameObject::local_pos[1]), 130.0f);

    // State 2 means the run is over: the token stops counting time, adds itself to the rows, here
    // 1 to 2, and waits 50 frames for its turn.
    record<CountRecord>(kRun).set(CountRecord::state, 2).set(CountRecord::rows, 1);
    caller.call(spinning_token_row_count, kToken);
    EXPECT_EQ(sub(), Data::kRowWait);
    EXPECT_EQ(get(kRun, CountRecord::rows), 2);
    EXPECT_EQ(get(kWork, Work::timer), 50);

    effects_on();
    std::vector<uint32_t> blocks;
    // The block is read during the call, because the token passes a copy made for the call, whose
    // contents need not last after it.
    effect->does([&](uint8_t* rdram, zadove_context* ctx) {
        blocks.push_back(rd<uint32_t>(rdram, game::arg_u32(rdram, ctx, 1)));
    });
    wr<uint32_t>(rdram(), data(Data::kTimeUpEffect), 0x11223344u);
    // Back to a running state, or the tokens would wait for their turn instead of counting down.
    put(kRun, CountRecord::state, 0);
    // Index 2 goes first because index 0 sets the state to 2, and the check after index 2 needs it
    // still at 0.
    for (const int32_t k : {2, 0}) {
        record<Work>(kWork).set(Work::time_left, 1).set(Work::index, k);
        caller.call(spinning_token_row_count, kToken);
        EXPECT_EQ(get(kRun, CountRecord::state), k == 0 ? 2 : 0);
    }
    EXPECT_EQ(blocks, (std::vector<uint32_t>{0x11223344u, 0x11223344u}));
    EXPECT_NE(effect->last_call().arg(1), data(Data::kTimeUpEffect)) << "a copy of the block";
    EXPECT_EQ(release->call_count(), 2u);
    EXPECT_EQ(mode7.call_count(), 1u);
    EXPECT_EQ(event->last_call().arg(0), Data::kRunEndEvent);
    EXPECT_EQ(sound->last_call().arg(0), Data::kTimeUpSound);
}

// Waiting, a row token takes its turn when the count reaches it; a token
// past the count drops away once it falls below the row; the others hop.
TEST_P(SpinningTokensTest, WaitingRowTokensTakeTheirTurnOrDrop) {
    auto& approach = replace<velocity_component_approach>("approach");
    put_f(Data::kTurnDepth, 0.5f);
    put_f(Data::kRowGrow, 0.5f);
    put_f(Data::kRowShrink, 0.25f);
    put(kToken, GameObject::kind_code, uint16_t{0x465E});
    // k is the token's index and rows the count it is compared with; y and vy decide between
    // dropping, easing and hopping.
    struct Case {
        int32_t k, rows;
        float y, vy;
        uint32_t sub_after;
        bool drops, approaches;
        std::vector<uint32_t> sounds;
    };
    // A turn comes when rows is k + 1: 3 for index 2, 1 for index 0, which plays no turn sound.
    // With rows at 4, index 2 is past its turn: falling at 131 it is below the row's 130 and
    // drops, but exactly at 130 it stays. In the last two cases the count has not come yet, and
    // only index 6 eases its velocity.
    const Case cases[] = {
        {2, 3, 130.0f, 0.0f, 7, false, false, {Data::kCollectSound, Data::kTurnSound}},
        {0, 1, 130.0f, 0.0f, 7, false, false, {Data::kCollectSound}},
        {2, 4, 131.0f, 1.0f, 6, true, false, {}},
        {2, 4, 130.0f, 1.0f, 6, false, true, {}},
        {3, 2, 120.0f, 0.0f, 6, false, false, {}},
        {6, 2, 120.0f, 0.0f, 6, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The timer is 0, so the wait set on leaving the count state is already over.
        record<Work>(kWork).set(Work::index, c.k).set(Work::timer, 0);
        put(kRun, CountRecord::rows, c.rows);
        record<GameObject>(kToken)
            .set(GameObject::local_pos, {0.0f, c.y, 1.0f})
            .set(GameObject::velocity, {0.0f, c.vy, 0.0f})
            .set(GameObject::target_velocity, {0.0f, 0.0f, 0.0f});
        at_state(6);
        const size_t sounds = sound->call_count(), released = release->call_count(), moved = approach.call_count();
        caller.call(spinning_token_row_wait, kToken);
        EXPECT_EQ(sub(), c.sub_after);
        EXPECT_EQ(release->call_count() - released, c.drops ? 1u : 0u);
        EXPECT_EQ(approach.call_count() - moved, c.approaches ? 1u : 0u);
        // Collects only the sounds of this case, in order, so an extra sound or a swapped pair
        // fails.
        std::vector<uint32_t> played;
        for (size_t i = sounds; i < sound->call_count(); i++) played.push_back(sound->calls()[i].arg(0));
        EXPECT_EQ(played, c.sounds);
        if (c.sub_after == 7) {
            // The turn adds kTurnDepth to the depth, 1 + 0.5.
            EXPECT_EQ(get(kToken, GameObject::local_pos[2]), 1.5f);
        }
        if (c.sub_after == 6 && !c.drops) {
            EXPECT_EQ(get(kToken, GameObject::velocity[1]), -2.0f) << "a hop";
        }
    }
}

// The row's last token hands out the reward for the row's count.
TEST_P(SpinningTokensTest, TheRowEndsWithTheRewardForItsCount) {
    std::vector<int32_t> counts;
    fake(kReward, "reward").does([&](uint8_t* rdram, zadove_context* ctx) {
        counts.push_back(game::arg_s32(rdram, ctx, 1));
    });
    put(kHook, game::FlyerHook::routine, kReward);
    // The row hands out its count as it stands, 4, while the course gives its passes less one.
    put(kRun, CountRecord::rows, 4);
    // The first call uses up the timer and only holds the token in place; the second narrows the
    // 0.5 away, pays and releases.
    record<Work>(kWork).set(Work::timer, 1);
    put(kToken, GameObject::local_scale[0], 0.5f);
    caller.call(spinning_token_row_end, kToken);
    EXPECT_EQ(get(kToken, GameObject::local_pos[0]), 300.0f) << "kept in the corner while it waits";
    EXPECT_TRUE(counts.empty());
    caller.call(spinning_token_row_end, kToken);
    EXPECT_EQ(counts, (std::vector<int32_t>{4}));
    EXPECT_EQ(release->call_count(), 1u);
}

// At the second address every data() offset and every pointer the overlay builds has to follow the
// new base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningTokensTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
