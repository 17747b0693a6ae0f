// The coloured effects at the player's depth, at their link address and
// elsewhere: the pool set up once, the service placing an effect at the
// player's depth in the caller's or the stage's colours, and each effect
// playing its entry until the entry ends or it leaves the screen.
#include <bit>
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/depth_effect.h"
#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::DepthEffectOverlay;
using game::GameGlobals;
using game::ObjGfx;
using game::ObjList;
using game::ObjStepBlock;
// Tests the entry, the init, the service and the play state one by one against faked neighbours,
// on an object and tables that come from the shared fixture. The service path ends in the faked
// create, which hands out the same object that the init and frame tests use. The frame path starts
// with init(), which binds the entry and stores the state routine; frame() then calls that
// routine, which asks about the screen first and runs the step after it. The tests steer the
// outcome by changing what the fakes answer between calls.
constexpr uint32_t kRom = 0xC2E050, kLink = 0x804D6300;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kStage = 0x80331000, kPlayer = 0x80332000;
constexpr uint32_t kPosition = 0x80333000, kColours = 0x80333100, kPoses = 0x80334000, kStep = 0x807E0100;

class DepthEffectTest : public TableKindOverlayTest {
protected:
    FakeFunction* start = nullptr;
    FakeFunction* on_screen = nullptr;
    FakeFunction* release = nullptr;
    FakeFunction* player = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* instance = nullptr;
    FakeFunction* listed = nullptr;
    // What the faked step answers, read at each call, so a test may change it between frames. 1
    // ends the effect; 0, 2 and 7 let it go on.
    int32_t step_answer = 0;

    void SetUp() override {
        place(kRom, Data::kMotions, Data::kEntries, 3);
        for (uint32_t sub : {1u, 2u}) {
            // A row of the state table is three pointers, so the 12 skips the row of mode 0;
            // sub-kinds 1 and 2 land at offsets 16 and 20.
            mem().write<uint32_t>(base() + Data::kStateTable + 12 + 4 * sub,
                                  game::address_of<depth_effect_state_play>());
            // Descriptor 0 of each sub-kind names the entry with the sub-kind's own number, and
            // pose 7. As the two entries differ, the init test can tell which one was bound.
            motion(sub, 0, static_cast<int32_t>(sub), 7);
            put(entry(sub, sub), ObjStateEntry::start_routine, kStartRoutine);
            put(entry(sub, sub), ObjStateEntry::frame_ids, kPoses);
        }
        // Step index 0 shows frame value 40, index 1 shows 41, and so on up to 43.
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2u * i, static_cast<uint16_t>(40 + i));
        // Puts the step routine in the object's step block, the pointer through which the play
        // state runs the step. The index stays at 0, so a fresh effect shows 40.
        start = &fake(kStartRoutine, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        fake(kStep, "step").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
            game::ret(ctx, step_answer);
        });
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        release = &replace<object_tree_release>("release");
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        put(kStage, game::StageDesc::flags, 0u);
        player = &replace<player_find>("player").returns(kPlayer);
        // Writes 100, 200 and 300 through its first argument, which is the output. Just the 300
        // should reach the effect, as the player's depth.
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = game::arg_u32(rdram, ctx, 0);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, 100.0f * static_cast<float>(i + 1));
        });
        create = &replace<pool_object_create>("pool create").returns(kObject);
        instance = &replace<kind_free_instance_number>("instance").returns(0x203);
        listed = &replace<object_pending_add>("listed");
        mem().write<float>(base() + Data::kDepthOffset, 2.5f);
        // The third float, 12, is one the service must not use: a depth taken from it would not
        // come out as 297.5.
        for (uint32_t i = 0; i < 3; i++) mem().write<float>(kPosition + 4 * i, 10.0f + static_cast<float>(i));
        for (uint32_t i = 0; i < 4; i++) {
            // A mark for colour bytes that were not written, checked when the service makes
            // nothing.
            put(kGfx, ObjGfx::prim_colour[i], 0xEE);
            put(kGfx, ObjGfx::env_colour[i], 0xEE);
        }
    }
    uint32_t serve(uint32_t kind, uint32_t colours) {
        // The upper half of the kind argument holds 0xABCD to show that the low 16 bits alone
        // count.
        return static_cast<uint32_t>(caller.call(depth_effect_service_make, 0xABCD0000u | kind, kPosition, colours));
    }
    void init(uint16_t kind) {
        put(kObject, GameObject::kind_code, kind);
        // The init is stored as the routine before it runs, so a kind it turns away is recognised
        // by this field not having changed.
        put(kObject, GameObject::state_routine, game::address_of<depth_effect_init>());
        caller.call(depth_effect_init, kObject);
    }
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    std::vector<int> colours() {
        std::vector<int> c;
        for (uint32_t i = 0; i < 4; i++) c.push_back(get(kGfx, ObjGfx::prim_colour[i]));
        for (uint32_t i = 0; i < 4; i++) c.push_back(get(kGfx, ObjGfx::env_colour[i]));
        return c;
    }
};

TEST_P(DepthEffectTest, EntrySetsUpThePoolOnceAndOffersTheServiceOnce) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(1);
    EXPECT_EQ(call_u32(depth_effect_entry, 0u), game::address_of<depth_effect_init>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(std::tuple(pool.last_call().arg(0), pool.last_call().arg(1), pool.last_call().arg(2)),
              std::tuple(base() + 0x720, base() + 0x730, 10u));
    // This word makes the pool set-up happen once: the second entry call finds it at 1 and leaves
    // the pool, with the effects living in it, alone.
    EXPECT_EQ(mem().read<uint32_t>(base() + Data::kPoolReady), 1u);
    ASSERT_EQ(put_slot.call_count(), 1u);
    EXPECT_EQ(std::tuple(put_slot.last_call().arg(0), put_slot.last_call().arg(1), put_slot.last_call().arg(2)),
              std::tuple(kRegistry, 5u, game::address_of<depth_effect_service_make>()));
    // The other kind's load: the pool and the slot stay as they are.
    mem().write<uint32_t>(kSlots + 20, game::address_of<depth_effect_service_make>());
    // The replaced put stored nothing, so slot 5, the word at kSlots + 20, had to be filled by
    // hand above. Finding the service already there, the entry answers the init's address without
    // a second put.
    EXPECT_EQ(call_u32(depth_effect_entry, 0u), game::address_of<depth_effect_init>());
    EXPECT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(put_slot.call_count(), 1u);
}

TEST_P(DepthEffectTest, InitSetsUpEachKindWithItsSubKindAndNoOther) {
    for (auto [kind, sub] : {std::pair<uint16_t, uint32_t>{0x4008, 1}, {0x400F, 2}}) {
        put(kObject, GameObject::fullness, 0);
        // Stale values go in first, so a field that the init misses would show. The kind word, for
        // one, stands at 99 until the init clears it.
        dirty_init_fields();
        // The fake's count runs on through both rounds, so the check is made against the count
        // before this init.
        const size_t starts = start->call_count();
        init(kind);
        EXPECT_EQ(get(kObject, GameObject::fullness), 255);
        EXPECT_EQ(get(kObject, GameObject::mode), 1u);
        EXPECT_EQ(get(kObject, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<depth_effect_state_play>());
        EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + Data::kGraphics);
        EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
        EXPECT_EQ(get(kObject, GameObject::motion_index), 0);
        EXPECT_EQ(get(kObject, GameObject::pose), 7);
        EXPECT_EQ(chain(), entry(sub, sub));
        EXPECT_EQ(start->call_count(), starts + 1);
        EXPECT_EQ(get(kObject, GameObject::frame_id), 40);
        EXPECT_EQ(velocity_x_bits(), 0u);
    }
    // Another kind code: nothing, and the init stays its routine.
    dirty_init_fields();
    // The rounds above left the mode at 1; it is cleared so that the last check can show that kind
    // 0x4009 sets no mode.
    put(kObject, GameObject::mode, 0);
    init(0x4009);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<depth_effect_init>());
    EXPECT_EQ(get(kObject, GameObject::kind_word), 99);
    EXPECT_EQ(get(kObject, GameObject::mode), 0u);
}

TEST_P(DepthEffectTest, AnEntryWithoutAStartRoutineLeavesThePose) {
    // A null start routine has to be skipped, not called. The entry is still bound to the step
    // block, but no frame value is taken from its list, so the 3 stays where 40 would otherwise
    // appear.
    put(entry(1, 1), ObjStateEntry::start_routine, 0u);
    put(kObject, GameObject::frame_id, 3);
    init(0x4008);
    EXPECT_EQ(chain(), entry(1, 1));
    EXPECT_EQ(get(kObject, GameObject::frame_id), 3);
    EXPECT_EQ(start->call_count(), 0u);
}

TEST_P(DepthEffectTest, ServicePlacesItAtThePlayersDepth) {
    EXPECT_EQ(serve(0x4008, 0), kObject);
    EXPECT_EQ(instance->last_call().arg(0), 0x4008u);
    EXPECT_EQ(create->last_call().arg(0), base() + 0x720);
    // The kind code 0x4008 is the upper half; the lower half is the instance number 0x203 with the
    // bit 0x2000 added.
    EXPECT_EQ(create->last_call().arg(1), 0x40082203u);
    // The depth is 300 - 2.5 = 297.5. The floats are compared by their bits because the arguments
    // are kept as raw words.
    EXPECT_EQ(
        std::tuple(create->last_call().arg(2), create->last_call().arg(3), create->last_call().arg(4)),
        std::tuple(std::bit_cast<uint32_t>(10.0f), std::bit_cast<uint32_t>(11.0f), std::bit_cast<uint32_t>(297.5f)))
        << "x and y from the caller, z the player's less the offset";
    EXPECT_EQ(listed->call_count(), 1u);
    EXPECT_EQ(listed->last_call().arg(0), kObject);
}

TEST_P(DepthEffectTest, ServiceMakesNothingWithoutAPlayerAnInstanceOrAnElement) {
    // Each case takes away one need and gives back the one before it, so a single thing is missing
    // at a time. The one create call counted at the end belongs to the last case: without a player
    // or an instance number the service stops before it takes an element from the pool.
    player->returns(0);
    EXPECT_EQ(serve(0x4008, 0), 0u);
    player->returns(kPlayer);
    // 1023 is the answer for no free instance number, not a number to be used.
    instance->returns(1023);
    EXPECT_EQ(serve(0x400F, 0), 0u);
    instance->returns(0x200);
    create->returns(0);
    EXPECT_EQ(serve(0x400F, 0), 0u);
    EXPECT_EQ(create->call_count(), 1u);
    EXPECT_EQ(listed->call_count(), 0u);
    EXPECT_EQ(colours(), std::vector<int>(8, 0xEE));
}

TEST_P(DepthEffectTest, ColoursFromTheCallerWholeOrFromTheStageWithoutTheFourthBytes) {
    for (uint32_t i = 0; i < 8; i++) mem().write<uint8_t>(kColours + i, static_cast<uint8_t>(i + 1));
    ASSERT_EQ(serve(0x4008, kColours), kObject);
    EXPECT_EQ(colours(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (uint32_t e = 0; e < 4; e++) {
        for (uint32_t i = 0; i < 8; i++)
            mem().write<uint8_t>(base() + Data::kColourTable + 8 * e + i, static_cast<uint8_t>(16 * e + i));
    }
    for (uint32_t selector = 0; selector < 4; selector++) {
        put(kStage, game::StageDesc::flags, selector << 30 | 0x00FFFFFFu);
        // The caller's colours left 4 and 8 in these two bytes. Two different marks show that each
        // keeps its own old value when the colours come from the stage.
        put(kGfx, ObjGfx::prim_colour[3], 0xA0);
        put(kGfx, ObjGfx::env_colour[3], 0xB0);
        ASSERT_EQ(serve(0x4008, 0), kObject);
        const int e = 16 * static_cast<int>(selector);
        // Selector 3 has an entry of its own here: 48, 49, 50 and the kept 0xA0, then 52, 53, 54
        // and the kept 0xB0.
        EXPECT_EQ(colours(), (std::vector<int>{e, e + 1, e + 2, 0xA0, e + 4, e + 5, e + 6, 0xB0})) << selector;
    }
}

TEST_P(DepthEffectTest, PlaysUntilItsEntryEndsOrItLeavesTheScreen) {
    init(0x4008);
    frame();
    EXPECT_EQ(get(kObject, GameObject::frame_id), 41);
    EXPECT_EQ(release->call_count(), 0u);
    // The end is an answer of exactly 1; other non-zero answers such as 2 and 7 must not release
    // the effect.
    for (int32_t answer : {0, 2, 7}) {
        step_answer = answer;
        frame();
    }
    EXPECT_EQ(release->call_count(), 0u);
    step_answer = 1;
    frame();
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kObject);
    EXPECT_EQ(call_u32(depth_effect_run_step, kObject), 1u) << "the step runner answers the step's r2";
    // With no step routine nothing is called and the answer is 0, which the play state takes as
    // not yet ended.
    put(GameObject::step_block.at(kObject), ObjStepBlock::routine, 0u);
    EXPECT_EQ(call_u32(depth_effect_run_step, kObject), 0u);
}

TEST_P(DepthEffectTest, OffScreenAtItsFirstFrameItGoesBeforeItsStep) {
    init(0x400F);
    // The screen check comes before the step, so a released effect is not stepped any more and its
    // index stays at 0.
    on_screen->returns(0);
    frame();
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::step), 0) << "no step ran";
    // The check itself releases the object when it answers 0, so its caller must leave the object
    // alone after that. The counts bear this out: one release from the frame, a second from this
    // call, and none from the later call that answers 1.
    EXPECT_EQ(call_u32(depth_effect_keep_on_screen, kObject), 0u);
    on_screen->returns(1);
    EXPECT_EQ(call_u32(depth_effect_keep_on_screen, kObject), 1u);
    EXPECT_EQ(release->call_count(), 2u);
}

// Pool, tables and graphics are expected at offsets from base(), so the same checks hold at both
// addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, DepthEffectTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
