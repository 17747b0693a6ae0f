// The group spawner at its link address and elsewhere: the listed group at
// its offsets and angles, a failed creation passed over.
#include "game/records/game_object.h"
#include "game/records/group_spawner.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include <set>

#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::GroupSpawnEntry;
using game::GroupSpawnList;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xB9BCA0, kLink = 0x8043BA40;

// Drives the spawner against fakes for instance lookup, object creation and list insertion. The
// spawner reaches its list through two pointers, object to descriptor to list, so SetUp links the
// three blocks before any test calls into the overlay.
class GroupSpawnerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObject = 0x80300000, kDesc = 0x80310000, kList = 0x80320000, kMade = 0x80330000;
    static constexpr uint32_t kMadeSize = 0x400;

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject);
        put(kObject, GameObject::kind_desc, kDesc);
        put(kDesc, game::ObjKindDesc::kind_params, kList);
        put(kObject, GameObject::local_pos[0], 10.0f);
        put(kObject, GameObject::local_pos[1], -20.0f);
        put(kObject, GameObject::local_pos[2], 5.0f);
        // Init reads this slot for mode 1, sub-state 0. It has to be written after the overlay is
        // loaded, and the value is a marker that init stores without calling.
        mem().write<uint32_t>(base() + game::GroupSpawnerOverlay::kStateRoutines + 4, 0x80405001);
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        // Each creation answers the next object, or 0 for the calls listed in `fail`.
        create = &replace<object_create>("create").does([this](uint8_t* rdram, zadove_context* ctx) {
            // The count already includes the running call, so subtracting one gives a zero-based
            // index that matches the numbers in `fail`.
            const uint32_t n = static_cast<uint32_t>(create->call_count()) - 1;
            if (fail.count(n) != 0) {
                ctx->r2 = 0;
                return;
            }
            // The index counts failed calls too, so a failure leaves its block unused instead of
            // moving later objects down.
            const uint32_t c = kMade + kMadeSize * n;
            // Storing the low half of the requested id gives the spawner something to merge the
            // instance number into, for example 0x0800 from 0x41500800.
            GameObject::id_low.set(rdram, c, static_cast<uint16_t>(game::arg_u32(rdram, ctx, 0)));
            ctx->r2 = c;
        });
        list_add = &replace<object_pending_add>("main list");
        for (uint32_t i = 0; i < 4; i++) make<GameObject>(kMade + kMadeSize * i);
    }
    uint32_t base() const { return GetParam(); }
    // Fills one list slot with whole-number offsets and angle. The count is separate, and a test
    // must set it for the slot to be read.
    void entry(int i, uint16_t kind, int32_t x, int32_t y, int32_t angle) {
        const uint32_t e = kList + GroupSpawnList::kEntries + GroupSpawnList::kEntrySize * static_cast<uint32_t>(i);
        put(e, GroupSpawnEntry::kind, kind);
        put(e, GroupSpawnEntry::x, x);
        put(e, GroupSpawnEntry::y, y);
        put(e, GroupSpawnEntry::angle, angle);
    }

    FakeFunction* instance = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* list_add = nullptr;
    std::set<uint32_t> fail;
};

TEST_P(GroupSpawnerTest, EntryAnswersTheInitForEveryKindCode) {
    for (uint16_t kind : {0x0000, 0x4123, 0xFFFF}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(group_spawner_entry, 0x80170000), game::address_of<group_spawner_init>()) << kind;
    }
    EXPECT_EQ(game::address_of<group_spawner_init>(), base() + 0x120);
}

TEST_P(GroupSpawnerTest, InitSetsTheIdleStateAndCreatesTheGroup) {
    // These four fields start nonzero so that the zeros expected below can come only from init.
    put(kObject, GameObject::fullness, 255);
    put(kObject, GameObject::hidden, uint8_t{1});
    put(kObject, GameObject::kind_word, 7);
    put(kObject, GameObject::motion_routine, 0x80400000u);
    put(kList, GroupSpawnList::count, 2);
    entry(0, 0x4150, 30, -4, 90);
    entry(1, 0x4151, -7, 12, -45);
    put(kMade, GameObject::id_low, uint16_t{0});
    caller.call(group_spawner_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::fullness), 0);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405001u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);

    ASSERT_EQ(create->call_count(), 2u);
    ASSERT_EQ(instance->call_count(), 2u);
    EXPECT_EQ(instance->calls()[1].arg(0), 0x4151u);
    // The id holds the kind in its upper half and 0x0800 in its lower. Positions add the entry to
    // the spawner's own: 10 + 30 = 40 and -20 - 4 = -24, then 10 - 7 = 3 and -20 + 12 = -8.
    const struct {
        uint32_t id;
        float x, y, angle;
    } want[] = {{0x41500800, 40.0f, -24.0f, 90.0f}, {0x41510800, 3.0f, -8.0f, -45.0f}};
    for (uint32_t i = 0; i < 2; i++) {
        const auto& call = create->calls()[i];
        EXPECT_EQ(call.arg(0), want[i].id) << i;
        // Coordinates arrive as raw register words, so their bits are reinterpreted as floats
        // before comparing.
        EXPECT_EQ(zadove_bits_to_float(call.arg(1)), want[i].x) << i;
        EXPECT_EQ(zadove_bits_to_float(call.arg(2)), want[i].y) << i;
        EXPECT_EQ(zadove_bits_to_float(call.arg(3)), 5.0f) << i;
        const uint32_t c = kMade + kMadeSize * i;
        EXPECT_EQ(get(c, GameObject::local_rot[2]), want[i].angle) << i;
        // 0x0800 from the requested id combined with the instance 0x205 gives 0x0A05.
        EXPECT_EQ(get(c, GameObject::id_low), 0x0A05u) << "class 2, the free instance";
        EXPECT_EQ(list_add->calls()[i].arg(0), c) << i;
    }
}

TEST_P(GroupSpawnerTest, NoFreeInstanceLeavesAllInstanceBitsSet) {
    // The member is still created when no instance is free. Its ten instance bits are all set:
    // 0x0800 with 0x3FF gives 0x0BFF.
    instance->returns(game::ObjId::kNoInstance);
    put(kList, GroupSpawnList::count, 1);
    entry(0, 0x4150, 0, 0, 0);
    caller.call(group_spawner_spawn_group, kObject);
    EXPECT_EQ(get(kMade, GameObject::id_low), 0x0BFFu);
}

TEST_P(GroupSpawnerTest, AnEmptyOrNegativeCountCreatesNothing) {
    // The negative values require a signed comparison; read as unsigned, -1 would ask for over
    // four billion entries.
    for (int32_t n : {0, -1, INT32_MIN}) {
        put(kList, GroupSpawnList::count, n);
        caller.call(group_spawner_spawn_group, kObject);
        EXPECT_EQ(create->call_count(), 0u) << n;
    }
}

TEST_P(GroupSpawnerTest, AFailedCreationSkipsOnlyItsEntry) {
    put(kList, GroupSpawnList::count, 3);
    // Different kinds and angles (10, 20, 30) tie each created object to the entry it came from.
    for (int i = 0; i < 3; i++) entry(i, static_cast<uint16_t>(0x4150 + i), 0, 0, 10 * (i + 1));
    fail = {1};
    caller.call(group_spawner_spawn_group, kObject);
    ASSERT_EQ(create->call_count(), 3u);
    ASSERT_EQ(list_add->call_count(), 2u);
    EXPECT_EQ(list_add->calls()[0].arg(0), kMade);
    // The third entry lands in the third block because the failed second call used up index 1. Its
    // angle of 30 shows that the entry index also moved on.
    EXPECT_EQ(list_add->calls()[1].arg(0), kMade + 2 * kMadeSize);
    EXPECT_EQ(get(kMade + 2 * kMadeSize, GameObject::local_rot[2]), 30.0f);
    EXPECT_EQ(get(kMade + kMadeSize, GameObject::local_rot[2]), 0.0f);
}

TEST_P(GroupSpawnerTest, StateRoutineDoesNothing) {
    // Making the object again clears the fields SetUp filled, so a write of any nonzero word by
    // the routine shows up in the scan.
    make<GameObject>(kObject);
    caller.call(group_spawner_state_idle, kObject);
    for (uint32_t k = 0; k < GameObject::kSize; k += 4) ASSERT_EQ(mem().read<uint32_t>(kObject + k), 0u) << k;
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GroupSpawnerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
