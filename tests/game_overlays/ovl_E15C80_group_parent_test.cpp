// The group parent at its link address and elsewhere: the entry's pool of
// one and its service slot, the service that makes the parent, and the init
// that makes four children through the children's service, skipping what
// it does not give and the service itself while its slot is empty.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/group_parent.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using zadove::test::FakeFunction;
using Data = game::GroupParentOverlay;

constexpr uint32_t kRom = 0xE15C80, kLink = 0x80708D20;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kChildren = 0x80301000;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100, kChildService = 0x807E2000;
constexpr uint32_t kRoutines = 0x807E1000;

// Each test runs once per load address. Here object_child_attach is replaced by a recording fake,
// so attaching leaves no links between records and the tests judge the init by the calls it makes.
class GroupParentTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* attach = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Two distinct words fill the state table, kRoutines and kRoutines + 0x10, so the routine
        // found in the object later shows which entry was picked. They are only compared, so
        // nothing has to exist at them.
        for (uint32_t m = 0; m < 2; m++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * m, kRoutines + 0x10 * m);
        // These fields start with nonzero values because the init must clear them; on a zeroed
        // record a missing write would go unnoticed.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 3)
            .set(GameObject::kind_timer, 4)
            .set(GameObject::fullness, 255)
            .set(GameObject::motion_routine, 0x80001234u);
        // Negative zero compares equal to 0.0f as a float, so only its bit pattern can show that
        // the init really stored a zero here.
        wr<uint32_t>(rdram(), GameObject::velocity[0].at(kObject), 0x80000000u);  // -0.0
        make<ObjList>(kRegistry).set(ObjList::capacity, int16_t{50}).set(ObjList::slots, kSlots);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        attach = &replace<object_child_attach>("attach");
        for (uint32_t i = 0; i < Data::kChildren; i++) make<GameObject>(kChildren + 0x400 * i);
    }
    uint32_t child(uint32_t i) { return kChildren + 0x400 * i; }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
};

TEST_P(GroupParentTest, EntryMakesThePoolOfOneAndOffersTheService) {
    FakeFunction& pool = replace<pool_init>("pool init");
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<group_parent_init>());
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + Data::kStorage);
    EXPECT_EQ(pool.last_call().arg(2), Data::kPoolRecords);
    EXPECT_EQ(rd<uint32_t>(rdram(), kSlots + 4 * Data::kServiceSlot), game::address_of<group_parent_make>());
}

TEST_P(GroupParentTest, ServiceMakesTheParentInThePool) {
    FakeFunction& create = replace<pool_object_create>("create").returns(kObject);
    EXPECT_EQ(call_u32(group_parent_make), kObject);
    ASSERT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(create.last_call().arg(1), 0x460C0200u);
    for (int i = 2; i < 5; i++) EXPECT_EQ(create.last_call().arg(i), 0u);
    // A full pool is played by a create that answers 0, which the service must hand on to its
    // caller unchanged.
    create.returns(0);
    EXPECT_EQ(call_u32(group_parent_make), 0u) << "the pool's one record taken";
}

TEST_P(GroupParentTest, InitMakesTheChildrenTheServiceGives) {
    const struct {
        bool service;
        std::vector<uint32_t> made;  // by index; 0 = none
    } rows[] = {{true, {1, 1, 1, 1}}, {true, {1, 0, 0, 1}}, {true, {0, 0, 0, 0}}, {false, {}}};
    // The fake below is installed once and reads the current row through this pointer, which the
    // loop moves before each call. In the last row the list is empty, so the fake must not run
    // there: it would index past the end.
    const std::vector<uint32_t>* made = nullptr;
    std::vector<uint32_t> asked;
    fake(kChildService, "children's service").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t i = game::arg_u32(rdram, ctx, 0);
        asked.push_back(i);
        game::ret(ctx, (*made)[i] != 0 ? child(i) : 0u);
    });
    for (const auto& row : rows) {
        made = &row.made;
        asked.clear();
        wr<uint32_t>(rdram(), kSlots + 4 * Data::kChildSlot, row.service ? kChildService : 0u);
        // The children are shared by all rows, so their draw group is reset to keep a value
        // written for an earlier row from passing for this one.
        for (uint32_t i = 0; i < Data::kChildren; i++) put(child(i), GameObject::draw_group, uint8_t{0});
        // The fake's call list grows over all rows; only the calls from this index on belong to
        // the current one.
        const size_t before = attach->call_count();
        put(game::ObjectRun::change_flag, 0);
        caller.call(group_parent_init, kObject);
        std::vector<uint32_t> attached;
        for (size_t c = before; c < attach->call_count(); c++) {
            EXPECT_EQ(attach->calls()[c].arg(0), kObject);
            attached.push_back(attach->calls()[c].arg(1));
        }
        // Children are expected in index order with the gaps left out: {1, 0, 0, 1} gives child(0)
        // and child(3), 0x80301000 and 0x80301C00.
        std::vector<uint32_t> expected;
        for (uint32_t i = 0; i < row.made.size(); i++)
            if (row.made[i] != 0) expected.push_back(child(i));
        EXPECT_EQ(attached, expected);
        for (const uint32_t c : expected) EXPECT_EQ(get(c, GameObject::draw_group), Data::kChildDrawGroup);
        // A child that was not given does not end the loop: the service is still asked for indices
        // 0 to 3.
        EXPECT_EQ(asked, row.service ? (std::vector<uint32_t>{0, 1, 2, 3}) : std::vector<uint32_t>{});
        EXPECT_EQ(object().get(GameObject::mode), Data::kMode);
        EXPECT_EQ(object().get(GameObject::state_routine), kRoutines + 0x10);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(object().get(GameObject::kind_timer), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 0);
    EXPECT_EQ(object().get(GameObject::motion_routine), 0u);
    // Read as raw bits, since the -0.0 put there by SetUp would pass a float comparison with zero.
    EXPECT_EQ(rd<uint32_t>(rdram(), GameObject::velocity[0].at(kObject)), 0u);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GroupParentTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
