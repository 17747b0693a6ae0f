// The pooled step effect at its link address and elsewhere: the pool and
// the service its entry sets up, the service's failures, the init's state
// and the per-frame release off screen or at the step's end.
#include <bit>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/pooled_step_effect.h"
#include "game/records/step_block.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::PooledStepEffectOverlay;
using game::GameGlobals;
using game::ObjList;
using game::ObjStepBlock;
// Drives the overlay's routines against recording fakes, so that each check reads either the
// arguments a fake was given or the fields left in guest memory. The fixture lays out a state
// table, one motion, a pose list and an empty service list, and its helpers then follow the
// overlay's own path: the entry returns the init, the init leaves a state routine in the object,
// and a frame calls that routine. A frame therefore needs an init before it. The fake step routine
// shares its answer with the tests through a member.
constexpr uint32_t kRom = 0xDF5E90, kLink = 0x806D9710;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kKindCode = 0x80333000;
constexpr uint32_t kPosition = 0x80333100, kScale = 0x80333200, kPoses = 0x80334000, kStep = 0x807E0100;

class PooledStepEffectTest : public TableKindOverlayTest {
protected:
    FakeFunction* start = nullptr;
    FakeFunction* on_screen = nullptr;
    FakeFunction* release = nullptr;
    FakeFunction* pool = nullptr;
    int32_t step_answer = 0;

    void SetUp() override {
        place(kRom, Data::kMotions, Data::kEntries, 2);
        // The offset is row 1 of the state table at eight bytes a row, then column 1 at four bytes
        // a routine. The init test expects this routine for mode 1 and sub-state 1.
        mem().write<uint32_t>(base() + Data::kStateTable + 8 + 4, game::address_of<pooled_step_effect_state_play>());
        motion(1, 1, 2, 1);  // facing 1 names entry 2
        put(entry(1, 2), ObjStateEntry::start_routine, kStartRoutine);
        put(entry(1, 2), ObjStateEntry::frame_ids, kPoses);
        // Pose ids start at 40 so that an id tells which step index was used: index 0 gives 40 and
        // index 1 gives 41.
        for (uint16_t i = 0; i < 8; i++) mem().write<uint16_t>(kPoses + 2u * i, static_cast<uint16_t>(40 + i));
        // The init reaches this through the motion's entry. Storing the step routine here is what
        // gives a frame something to step, so an init has to run before a test clears or relies on
        // that field.
        start = &fake(kStartRoutine, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        // Moves the step index on by one and answers with whatever the running test put in
        // step_answer. The index thus shows whether the step ran at all, apart from what it
        // answered.
        fake(kStep, "step").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
            game::ret(ctx, step_answer);
        });
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        release = &replace<object_tree_release>("release");
        pool = &replace<pool_init>("pool set-up");
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        // The capacity of 50 leaves room for slot 33, which the entry reads and may fill.
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The maker's facing. The init must pick the motion by it, and only facing 1 was given an
        // entry above.
        put(kObject, GameObject::pose, 1);
    }
    uint32_t enter() { return call_u32(pooled_step_effect_entry, kKindCode); }
    // Runs the entry again each time and calls the address it returned, so every init also counts
    // as one more pool set-up.
    void init() { caller.call_addr(enter(), kObject); }
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
};

TEST_P(PooledStepEffectTest, EveryEntrySetsThePoolUpAndOffersTheServiceOnlyInAnEmptySlot) {
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(1);
    // The slot is empty on the first pass and held on the second. The put is a fake that writes
    // nothing, so the slot holds just what the loop stores there.
    for (const uint32_t held : {0u, 0x807F0000u}) {
        mem().write<uint32_t>(kSlots + 4 * 33, held);
        mem().write<uint16_t>(kKindCode, 0x1234);
        EXPECT_EQ(enter(), game::address_of<pooled_step_effect_init>()) << "whatever the kind code";
        // The pool record lies at 0x4A0 from the load address, its elements start 16 bytes later
        // and there are ten of them. Taking the offsets from base() is what catches an address
        // left at the link position.
        EXPECT_EQ(std::tuple(pool->last_call().arg(0), pool->last_call().arg(1), pool->last_call().arg(2)),
                  std::tuple(base() + 0x4A0, base() + 0x4B0, 10u));
    }
    EXPECT_EQ(pool->call_count(), 2u);
    ASSERT_EQ(put_slot.call_count(), 1u) << "a slot already held keeps its routine";
    EXPECT_EQ(std::tuple(put_slot.last_call().arg(0), put_slot.last_call().arg(1), put_slot.last_call().arg(2)),
              std::tuple(kRegistry, 33u, game::address_of<pooled_step_effect_service_make>()));
}

TEST_P(PooledStepEffectTest, ServiceMakesAListedEffectOfTheScaleOrNothing) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObject);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& listed = replace<object_pending_add>("listed");
    // Fills the position with 1, 2, 3 and the scale with 0.5, 1.5, 2.5, so that no component can
    // be mistaken for another.
    for (uint32_t i = 0; i < 3; i++) {
        mem().write<float>(kPosition + 4 * i, 1.0f + static_cast<float>(i));
        mem().write<float>(kScale + 4 * i, 0.5f + static_cast<float>(i));
    }
    EXPECT_EQ(call_u32(pooled_step_effect_service_make, kPosition, kScale), kObject);
    EXPECT_EQ(instance.last_call().arg(0), 0x40B2u);
    // The object id is the kind in the upper half and the instance number in the lower: 0x40B2 and
    // 0x205 give 0x40B20205. Floats are compared by their bits because a recorded argument is a
    // raw word.
    EXPECT_EQ(std::tuple(create.last_call().arg(0), create.last_call().arg(1), create.last_call().arg(2),
                         create.last_call().arg(4)),
              std::tuple(base() + 0x4A0, 0x40B20205u, std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(3.0f)));
    EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::local_scale), (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(listed.last_call().arg(0), kObject);
    // No instance number, then a full pool: nothing made, nothing listed.
    instance.returns(1023);
    EXPECT_EQ(call_u32(pooled_step_effect_service_make, kPosition, kScale), 0u);
    // Still the one call from the successful make: the instance number is asked for first, and
    // without one the pool is left alone.
    EXPECT_EQ(create.call_count(), 1u);
    instance.returns(0x205);
    create.returns(0);
    EXPECT_EQ(call_u32(pooled_step_effect_service_make, kPosition, kScale), 0u);
    // The full pool is found after the instance number, and a failed creation must not put a null
    // object on the pending list.
    EXPECT_EQ(listed.call_count(), 1u);
}

TEST_P(PooledStepEffectTest, InitRunsWithTheFacingItsMakerLeft) {
    dirty_init_fields();
    init();
    expect_init(base() + Data::kGraphics, 1, 1, game::address_of<pooled_step_effect_state_play>(), 1, 2, 1, *start);
    // The first id in the pose list, for step index 0.
    EXPECT_EQ(get(kObject, GameObject::frame_id), 40);
}

TEST_P(PooledStepEffectTest, AFrameReleasesItOffScreenOrAtTheStepsEnd) {
    struct Case {
        bool on_screen;
        bool has_step;
        int32_t answer;
        bool released;
        int32_t step;  // the step index after the frame
    };
    // An answer of 1 ends the effect, while 0 and 2 let it go on. The off-screen case leaves the
    // index at 0, so the release comes before the step would run. In the last case the answer of 1
    // is never asked for, because there is no step routine, and the effect stays.
    const Case cases[] = {
        {true, true, 0, false, 1}, {true, true, 1, true, 1},   {true, true, 2, false, 1},
        {false, true, 0, true, 0}, {true, false, 1, false, 0},
    };
    for (const Case& c : cases) {
        // Must come before the writes below: the init's entry start stores the step routine that a
        // case without a step then clears.
        init();
        if (!c.has_step) put(GameObject::step_block.at(kObject), ObjStepBlock::routine, 0u);
        put(GameObject::step_block.at(kObject), ObjStepBlock::step, 0);
        on_screen->returns(c.on_screen ? 1 : 0);
        step_answer = c.answer;
        // The fake's count runs on over the cases, so each one is judged by the difference.
        const size_t before = release->call_count();
        frame();
        EXPECT_EQ(release->call_count() - before, c.released ? 1u : 0u) << c.on_screen << c.answer;
        EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::step), c.step);
        // This also covers the case that releases the effect: its pose is brought up to index 1 in
        // that same frame.
        if (c.step == 1) {
            EXPECT_EQ(get(kObject, GameObject::frame_id), 41) << "the pose follows the step";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PooledStepEffectTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
