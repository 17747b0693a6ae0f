// The pop-in spawner at its link address and elsewhere: its set-up and the
// budgets by sub-area (or, without work memory, its end), the 30-frame
// rhythm that tries slot 1 first, the object request, budgets spent by
// failed requests too, and the damped spring that ends on the target.
#include <bit>
#include <set>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pop_in_spawner.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using zadove::test::FakeFunction;
using D = game::PopInSpawnerOverlay;
using W = game::PopInSpawnerWork;

// Each test finds the overlay's data as base plus an offset, never from kLink, so the same body
// runs at both load addresses.
constexpr uint32_t kRom = 0xEAEC40, kLink = 0x807B7C40;
// The object, its display record, its work and the child lie 0x400 bytes apart, so writes within
// one record do not reach the next.
constexpr uint32_t kSpawner = 0x80300000, kGfx = 0x80300400, kWork = 0x80300800, kChild = 0x80300C00;
constexpr uint32_t kRegistry = 0x80301000, kServiceSlots = 0x80301100, kService = 0x807E0000;

class PopInSpawnerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Keyed by the child's address alone. A test puts kChild in to make it count as attached and
    // clears the set to detach it.
    std::set<uint32_t> hung;  // the children object_has_child finds
    // One entry of eight words per request, copied while the service runs, so the checks do not
    // depend on the request's memory afterwards.
    std::vector<std::vector<uint32_t>> requests;
    // Zero unless a test sets it, which makes each request fail.
    uint32_t answer = 0;  // what the service makes

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Init takes the run routine from this table, so the entry has to be in place before init
        // is called; frame() then goes through what init stored.
        wr<uint32_t>(rdram(), base + D::kStateTable, game::address_of<pop_in_spawner_run>());
        // Each slot gets values that name it: slot i has code 0x4500 + i and factors i and -i, so
        // a recorded request shows which slot made it.
        for (uint32_t i = 0; i < D::kSlots; i++) {
            wr<uint16_t>(rdram(), base + D::kChildCodes + 2 * i, uint16_t(0x4500 + i));
            wr<float>(rdram(), base + D::kFactorsX + 4 * i, float(i));
            wr<float>(rdram(), base + D::kFactorsY + 4 * i, -float(i));
        }
        // Values that binary floats hold exactly, so the tests can compare results for equality
        // without a tolerance.
        const std::pair<uint32_t, float> floats[] = {{D::kRequestZ, 0.25f},
                                                     {D::kStartScale, 0.5f},
                                                     {D::kDamping, 0.5f},
                                                     {D::kStiffness, 0.5f},
                                                     {D::kTargetScale, 1.0f}};
        for (const auto& [offset, value] : floats) wr<float>(rdram(), base + offset, value);
        // The two scales differ so that a mixed-up x and y would show. The velocity starts with
        // negative zeros, which compare equal to 0 and can only be told from a rewritten value by
        // their bits.
        make<GameObject>(kSpawner)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_scale, {2.0f, 3.0f, 1.0f})
            .set(GameObject::velocity, {-0.0f, 1.0f, -0.0f});
        make<GameObject>(kChild);
        // Fills the work record with ones before handing it over, so a field that init fails to
        // set is not mistaken for a zeroed one.
        replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
            for (uint32_t i = 0; i < W::kSize; i += 4) wr<uint32_t>(rdram, kWork + i, 0xFFFFFFFFu);
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            game::ret(ctx, kWork);
        });
        // The second argument, in r5, is the child; the parent in the first is not looked at.
        replace<object_has_child>("has child").does([this](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, hung.count(static_cast<uint32_t>(ctx->r5)) != 0 ? 1 : 0);
        });
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kServiceSlots).set(ObjList::capacity, int16_t{50});
        // The whole list is emptied before the service is entered, since the loop would otherwise
        // wipe the service's own slot.
        for (uint32_t i = 0; i < 50; i++) wr<uint32_t>(rdram(), kServiceSlots + 4 * i, 0u);
        wr<uint32_t>(rdram(), kServiceSlots + 4 * D::kObjectSlot, kService);
        fake(kService, "object service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            std::vector<uint32_t> words;
            for (uint32_t i = 0; i < 8; i++) words.push_back(rd<uint32_t>(rdram, r + 4 * i));
            requests.push_back(words);
            game::ret(ctx, answer);
        });
    }
    void init() { caller.call(pop_in_spawner_init, kSpawner); }
    // Reads the state routine from the object again on each call, so init must have run and
    // installed one.
    void frame() { caller.call_addr(get(kSpawner, GameObject::state_routine), kSpawner); }
};

TEST_P(PopInSpawnerTest, SetUpGivesBudgetsBySubArea) {
    // The overlay's first word of code is its entry, which answers with the address of init.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<pop_in_spawner_init>());
    // Slots 0 and 1 get 2 in each case, and the other four the number given here. Sub-area 3 thus
    // allows 2 + 2 + 4 * 1 = 8 requests, and sub-area 0 allows 2 + 2 + 4 * 5 = 24.
    const std::pair<uint8_t, int16_t> cases[] = {{0, 5}, {1, 3}, {2, 3}, {3, 1}, {4, 5}};
    for (const auto& [sub_area, budget] : cases) {
        SCOPED_TRACE(int{sub_area});
        // The results of the previous pass are cleared, so each sub-area's init has to write them
        // itself.
        put(kSpawner, GameObject::work, 0u);
        put(kSpawner, GameObject::offscreen_routine, 0x80001234u);
        put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, sub_area);
        put(game::ObjectRun::change_flag, 0);
        init();
        for (uint32_t i = 0; i < D::kSlots; i++) {
            EXPECT_EQ(get(kWork, W::budgets[i]), i < 2 ? 2 : budget);
            EXPECT_EQ(get(kWork, W::children[i]), 0u);
            EXPECT_EQ(get(kWork, W::timers[i]), 0);
        }
        EXPECT_EQ(get(kWork, W::cursor), 0);
        EXPECT_EQ(get(kWork, W::spare), 0);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    EXPECT_EQ(get(kSpawner, GameObject::mode), D::kMode);
    EXPECT_EQ(get(kSpawner, GameObject::sub_state), D::kSubState);
    EXPECT_EQ(get(kSpawner, GameObject::state_routine), game::address_of<pop_in_spawner_run>());
    EXPECT_EQ(get(kSpawner, GameObject::offscreen_routine), 0u);
    EXPECT_EQ(get(kSpawner, GameObject::hidden), 0);
    EXPECT_EQ(get(kSpawner, GameObject::fullness), 0xFF);
    // The expected value is an address inside the overlay, so it moves with the load address.
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    // As floats, -0.0 and 0.0 are equal; only the bit pattern shows that init replaced the
    // negative zero.
    EXPECT_EQ(std::bit_cast<uint32_t>(get(kSpawner, GameObject::velocity[0])), 0u) << "a positive zero";
}

// The console filled the budgets through a null work record.
TEST_P(PopInSpawnerTest, ASpawnerWithoutWorkMemoryGoes) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    init();
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kSpawner);
    // No run routine is installed on an object that is being destroyed.
    EXPECT_EQ(get(kSpawner, GameObject::state_routine), 0u);
}

TEST_P(PopInSpawnerTest, TriesSlotOneFirstOnTheThirtiethFrame) {
    FakeFunction& lists = replace<object_category_lists_register>("category lists");
    init();
    answer = kChild;
    // Frames 1 to 29 must pass without a request; the 30th, below, makes exactly one.
    for (int i = 0; i < 29; i++) frame();
    EXPECT_TRUE(requests.empty());
    frame();
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<uint32_t>& r = requests[0];
    EXPECT_EQ(r[0], kSpawner);
    // The kind code is the upper half of the word: 0x4500 + 1 for slot 1.
    EXPECT_EQ(r[1] >> 16, 0x4501u);
    // Slot 1's factors 1 and -1 times the spawner's scales 2 and 3 give 2 and -3.
    EXPECT_EQ(std::bit_cast<float>(r[2]), 2.0f);
    EXPECT_EQ(std::bit_cast<float>(r[3]), -3.0f);
    EXPECT_EQ(std::bit_cast<float>(r[4]), 0.25f);
    EXPECT_EQ(r[5], 0u);
    EXPECT_EQ(r[6], 0u);
    EXPECT_EQ(r[7], 2u);
    EXPECT_EQ(get(kWork, W::children[1]), kChild);
    // One of slot 1's two tries is gone.
    EXPECT_EQ(get(kWork, W::budgets[1]), 1);
    EXPECT_EQ(get(kWork, W::timers[1]), D::kGrowFrames);
    // The work memory began as ones, which read as a float is not a number, so a 0 here was
    // written on the way.
    EXPECT_EQ(get(kWork, W::scale_speeds[1]), 0.0f);
    EXPECT_EQ(get(kChild, GameObject::local_scale[0]), 0.5f);
    EXPECT_EQ(get(kChild, GameObject::local_scale[1]), 0.5f);
    EXPECT_EQ(get(kChild, GameObject::attach_mode), GameObject::kAttachOffset);
    ASSERT_EQ(lists.call_count(), 1u);
    EXPECT_EQ(lists.last_call().arg(0), kChild);
    EXPECT_EQ(get(kSpawner, GameObject::kind_word), 0);
}

TEST_P(PopInSpawnerTest, FailedRequestsSpendTheBudgetToEightInSubAreaThree) {
    put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, uint8_t{3});
    init();
    // The answer is still 0, so no child is made and no slot is ever held. Twenty steps are well
    // past the eight tries there are.
    for (int i = 0; i < 20; i++) caller.call(pop_in_spawner_spawn_step, kSpawner);
    std::vector<uint32_t> slots;
    for (const auto& r : requests) slots.push_back((r[1] >> 16) - 0x4500);
    // The first round goes 1 to 5 and then 0. In the second only slots 1 and 0 have a try left,
    // and after that no slot asks.
    EXPECT_EQ(slots, (std::vector<uint32_t>{1, 2, 3, 4, 5, 0, 1, 0}));
    for (uint32_t i = 0; i < D::kSlots; i++) EXPECT_EQ(get(kWork, W::children[i]), 0u);
}

TEST_P(PopInSpawnerTest, AHungChildKeepsItsSlotAndADetachedOneIsRefilled) {
    replace<object_category_lists_register>("category lists");
    init();
    answer = kChild;
    caller.call(pop_in_spawner_spawn_step, kSpawner);  // slot 1
    hung.insert(kChild);
    // The cursor moves on before it is used, so 0 makes the next step look at slot 1 again.
    put(kWork, W::cursor, 0);
    caller.call(pop_in_spawner_spawn_step, kSpawner);
    // The step looks at one slot only: finding slot 1 held, it does not go on to slot 2, which is
    // free and has budget.
    EXPECT_EQ(requests.size(), 1u) << "slot 1 still holds its child";
    // The child's address stays in the slot. What frees the slot is that the child no longer hangs
    // on the spawner.
    hung.clear();
    put(kWork, W::cursor, 0);
    caller.call(pop_in_spawner_spawn_step, kSpawner);
    EXPECT_EQ(requests.size(), 2u);
    // Two requests used up the budget of 2; the step that found the slot held cost nothing.
    EXPECT_EQ(get(kWork, W::budgets[1]), 0);
}

TEST_P(PopInSpawnerTest, ChildrenSpringToTheTargetAndTakeItOnTheLastFrame) {
    init();
    put(kWork, W::children[2], kChild);
    put(kWork, W::timers[2], int16_t{3});
    put(kWork, W::scale_speeds[2], 0.0f);
    put(kChild, GameObject::local_scale[0], 0.5f);
    std::vector<float> sizes;
    // Not hung: untouched.
    caller.call(pop_in_spawner_grow_step, kSpawner);
    // The timer stands still while the child is not attached, so its growth is not used up.
    EXPECT_EQ(get(kWork, W::timers[2]), 3);
    hung.insert(kChild);
    for (int i = 0; i < 4; i++) {
        caller.call(pop_in_spawner_grow_step, kSpawner);
        sizes.push_back(get(kChild, GameObject::local_scale[0]));
        EXPECT_EQ(get(kChild, GameObject::local_scale[1]), sizes.back());
    }
    // The speed becomes (speed + (target - size) * 0.5) * 0.5. First (0 + 0.25) * 0.5 = 0.125
    // gives 0.625; then (0.125 + 0.1875) * 0.5 = 0.15625 gives 0.78125. The third frame takes the
    // timer to 0 and sets the size to 1, and the fourth leaves it there.
    EXPECT_EQ(sizes, (std::vector<float>{0.625f, 0.78125f, 1.0f, 1.0f}));
    EXPECT_EQ(get(kWork, W::timers[2]), 0);
}

// The second address lies away from the link address, so an address that the load did not adjust
// would point to the wrong place.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PopInSpawnerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
