// The group spawner in a scene on the real object core, at its link address
// and elsewhere: placed, it brings its listed group into the object list at
// its offsets and angles, each member with a free instance of its kind, and
// then only stays; removed, it and its group give back what they held.
#include "game/records/game_object.h"
#include "game/records/group_spawner.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::GroupSpawnEntry;
using game::GroupSpawnList;

constexpr uint32_t kRom = 0xB9BCA0, kLink = 0x8043BA40;
constexpr uint16_t kSpawnerKind = 0x4150, kMemberA = 0x4151, kMemberB = 0x4152;

class GroupSpawnerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GroupSpawnerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + game::GroupSpawnerOverlay::kStateRoutines + 4,
                              game::address_of<group_spawner_state_idle>());
        const uint32_t desc = add_overlay_kind(kSpawnerKind, kRom);
        // The group: two of one kind and one of another, whose code the
        // scene does not have.
        const uint32_t list = scene_memory(GroupSpawnList::kEntries + 3 * GroupSpawnList::kEntrySize);
        put(list, GroupSpawnList::count, 3);
        const struct {
            uint16_t kind;
            int32_t x, y, angle;
        } group[] = {{kMemberA, 30, -4, 90}, {kMemberA, -7, 12, -45}, {kMemberB, 0, 20, 180}};
        for (uint32_t i = 0; i < 3; i++) {
            const uint32_t e = list + GroupSpawnList::kEntries + GroupSpawnList::kEntrySize * i;
            put(e, GroupSpawnEntry::kind, group[i].kind);
            put(e, GroupSpawnEntry::x, group[i].x);
            put(e, GroupSpawnEntry::y, group[i].y);
            put(e, GroupSpawnEntry::angle, group[i].angle);
        }
        put(desc, game::ObjKindDesc::kind_params, list);
        member_init = &routine("member");
        add_kind_with_init(kMemberA, member_init->addr());
        add_kind_with_init(kMemberB, member_init->addr());
    }

    uint32_t base = 0;
    zadove::test::FakeFunction* member_init = nullptr;
};

TEST_P(GroupSpawnerScene, BringsItsGroupInAtItsOffsetsAndAngles) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t spawner = place(kSpawnerKind, 100.0f, 80.0f, 5.0f);
    step(2);
    ASSERT_TRUE(live(spawner));
    EXPECT_EQ(get(spawner, GameObject::state_routine), game::address_of<group_spawner_state_idle>());
    const std::vector<uint32_t> a = objects_of_kind(kMemberA), b = objects_of_kind(kMemberB);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 1u);
    const struct {
        uint32_t o;
        float x, y, angle;
    } want[] = {{a[0], 130.0f, 76.0f, 90.0f}, {a[1], 93.0f, 92.0f, -45.0f}, {b[0], 100.0f, 100.0f, 180.0f}};
    for (const auto& w : want) {
        EXPECT_TRUE(live(w.o));
        EXPECT_EQ(x(w.o), w.x);
        EXPECT_EQ(y(w.o), w.y);
        EXPECT_EQ(get(w.o, GameObject::local_pos[2]), 5.0f);
        EXPECT_EQ(get(w.o, GameObject::local_rot[2]), w.angle);
    }
    EXPECT_EQ(records_in_use(), records_before + 4);
    step(10);
    EXPECT_EQ(objects_of_kind(kMemberA).size(), 2u) << "made once only";

    for (uint32_t o : {spawner, a[0], a[1], b[0]}) caller.call(object_destroy, o);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GroupSpawnerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
