// The clear-area spawner at its link address and elsewhere: it waits while
// an object of the blocking classes is listed at any depth of attached
// objects, then has the hook make a new object at its world position, which
// is listed and takes over the holder's reference, and goes with an effect
// and a sound.
#include <vector>

#include "game/records/clear_area_spawner.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ColourParticleRequest;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjListSet;
using game::ServiceRegistry;
using zadove::test::FakeFunction;
using D = game::ClearAreaSpawnerOverlay;

// Data of the loaded overlay is addressed as base plus an offset, never from kLink, because the
// tests also run with the overlay loaded elsewhere.
constexpr uint32_t kRom = 0xE9B5E0, kLink = 0x8079D7A0;
// These ranges are placed by hand in one memory and must not overlap. The slot array has 0x300
// bytes before kRegistry, and the further objects have room for eight (0 to 7) before index 8
// would land on kHolder.
constexpr uint32_t kObject = 0x80300000, kMade = 0x80300400, kKindCode = 0x80300800;
constexpr uint32_t kList = 0x80301000, kSlots = 0x80301100, kRegistry = 0x80301400, kServices = 0x80301500;
constexpr uint32_t kOthers = 0x80302000;  // further objects, 0x200 apart
constexpr uint32_t kHook = 0x807E0000, kEffect = 0x807E0100, kHolder = 0x80303000, kLevelArgs = 0x80303100;

// The class sits from bit 10 upwards, below the kind in the high half, so id_of(0x4100, 9) is
// 0x41002600. A class of 64 or more would run into the kind bits.
uint32_t id_of(uint16_t kind, uint32_t cls) { return uint32_t{kind} << 16 | cls << 10 | 0x200; }

class ClearAreaSpawnerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *hook = nullptr, *effect = nullptr, *level = nullptr, *sound = nullptr, *release = nullptr,
                 *pending = nullptr;
    // The floats of the last effect request, copied out while the effect fake runs so that a test
    // can compare them after the frame has returned.
    std::vector<float> request;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The wait routine's address goes into the state table by hand, since setting the state
        // takes the routine from there. This must come after the overlay is loaded, as it writes
        // into the loaded image.
        mem().write<uint32_t>(base + D::kStateTable + 4 * D::kMode, game::address_of<clear_area_spawner_state_wait>());
        mem().write<float>(base + D::kEffectDepthLift, 2.0f);
        mem().write<uint16_t>(kKindCode, D::kKind);
        // Local and world positions differ so that a test can tell which one is used. The motion
        // routine and kind word start non-zero so that their clearing by init shows.
        make<GameObject>(kObject)
            .set(GameObject::id, id_of(D::kKind, 2))
            .set(GameObject::local_pos, {1.0f, 2.0f, 3.0f})
            .set(GameObject::world_pos, {10.0f, 20.0f, 30.0f})
            .set(GameObject::holder, kHolder)
            .set(GameObject::motion_routine, 0x80400000u)
            .set(GameObject::kind_word, 7);
        make<GameObject>(kMade).set(GameObject::id, id_of(0x4300, 0));
        // The search reaches the objects in steps: the list set names the current list, the list
        // names its slot array, and each slot holds an object address.
        put(ObjListSet::kAddress, ObjListSet::current, kList);
        put(kList, ObjList::slots, kSlots);
        list({});
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kServices);
        put(GameGlobals::kAddress, GameGlobals::key_spawn_hook, kHook);
        hook = &fake(kHook, "spawn hook").returns(kMade);
        mem().write<uint32_t>(kServices + 4 * ServiceRegistry::kEffectSlot, kEffect);
        effect = &fake(kEffect, "effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            request.clear();
            for (uint32_t i = 0; i < ColourParticleRequest::kSize; i += 4) request.push_back(rd<float>(rdram, r + i));
        });
        // These four stand in for the real routines and only record their calls. As release frees
        // nothing, kObject keeps its state routine and a test can run further frames on it after a
        // hand-over.
        level = &replace<sound_args_level_set>("level").returns(kLevelArgs);
        sound = &replace<sound_request_effect>("sound");
        release = &replace<object_tree_release>("release");
        pending = &replace<object_pending_add>("pending");
    }

    // A negative count means the number of slots given; an explicit one lets the count differ from
    // the array length. Slots beyond those given keep their old contents, so list({}) empties the
    // list through its count alone.
    void list(const std::vector<uint32_t>& slots, int16_t count = -1) {
        for (uint32_t i = 0; i < slots.size(); i++) mem().write<uint32_t>(kSlots + 4 * i, slots[i]);
        put(kList, ObjList::count, count < 0 ? static_cast<int16_t>(slots.size()) : count);
    }
    uint32_t other(uint32_t i, uint32_t id) {
        const uint32_t o = kOthers + 0x200 * i;
        make<GameObject>(o).set(GameObject::id, id);
        return o;
    }
    // A zero child leaves a gap: it takes up an index but is not counted. For {0, deep} the count
    // is 1 although deep sits at index 1.
    void hang(uint32_t parent, const std::vector<uint32_t>& children) {
        int16_t count = 0;
        for (uint32_t i = 0; i < children.size(); i++) {
            put(parent, GameObject::children[i], children[i]);
            if (children[i] != 0) count++;
        }
        put(parent, GameObject::child_count, count);
    }
    uint32_t find(int16_t count) { return call_u32(clear_area_spawner_find_blocker, kSlots, uint32_t(count)); }
    // The overlay's entry at base is asked for the routine serving the kind code, and the address
    // it returns is then called on the object. kKindCode must hold the served kind here, since for
    // others the entry returns 0.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kKindCode)), kObject); }
    // The routine is read from the object on every call, so init() has to run first and a change
    // of state takes effect on the next frame.
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
};

TEST_P(ClearAreaSpawnerTest, EntryServesItsKindOnly) {
    for (uint16_t code : {uint16_t{0x46B9}, uint16_t{0x46B8}, uint16_t{0x46BA}, uint16_t{0x4001}}) {
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(clear_area_spawner_entry, kKindCode),
                  code == D::kKind ? game::address_of<clear_area_spawner_init>() : 0u)
            << std::hex << code;
    }
}

TEST_P(ClearAreaSpawnerTest, InitParksItWaitingInModeOne) {
    put(kObject, GameObject::pose, 3);
    put(kObject, GameObject::frame_id, uint16_t{4});
    // Entry 0 gets a recognisable address so that the last check can tell it from the wait routine
    // in the mode's own entry.
    mem().write<uint32_t>(base + D::kStateTable, 0x80401111);
    init();
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<clear_area_spawner_state_wait>());
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::pose), 0);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 0);
    // Both values have a zero low byte. Kept as bytes they become mode 0 and sub-state 0 and
    // select entry 0; an uncut 0x100 would index 0x400 bytes into the table.
    caller.call(clear_area_spawner_set_state, kObject, 0x100u, 0x200u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80401111u) << "mode and sub-state as bytes";
}

TEST_P(ClearAreaSpawnerTest, SearchFindsTheFirstBlockerOfTheList) {
    struct Row {
        const char* what;
        std::vector<uint32_t> ids;  // 0 and 1 stand for themselves
        // The count handed to the search, which can be smaller than the number of slots in the
        // row.
        int16_t count;
        int found;  // index of the blocker found, -1 none
    };
    // The last three rows turn on details. The culled kinds carry class 0, which blocks under kind
    // 0x4100, so only their kind keeps them out. With a count of 1, two zero slots are passed over
    // and index 2 is found, whereas a slot holding 1 uses the count up and the blocker behind it
    // is not reached.
    const std::vector<Row> rows = {
        {"nothing counted", {id_of(0x4100, 0)}, 0, -1},
        {"the player of any class", {id_of(0x4001, 0), id_of(0x4001, 9), id_of(0x4001, 11)}, 3, -1},
        {"class 0", {id_of(0x4100, 1), id_of(0x4100, 0)}, 2, 1},
        {"class 9", {id_of(0x4100, 9)}, 1, 0},
        {"class 10", {id_of(0x4100, 10)}, 1, 0},
        {"class 11", {id_of(0x4100, 11), id_of(0x4100, 9)}, 2, 0},
        {"other classes", {id_of(0x4100, 1), id_of(0x4100, 8), id_of(0x4100, 12)}, 3, -1},
        {"not the culled group", {0x8100u << 16, 0xC100u << 16, 0x0100u << 16}, 3, -1},
        {"empty slots do not count", {0, 0, id_of(0x4100, 9)}, 1, 2},
        {"vacated slots count", {1, id_of(0x4100, 9)}, 1, -1},
    };
    for (const Row& row : rows) {
        std::vector<uint32_t> slots;
        // An object takes the index of its slot, so row.found can be used directly on the slots.
        for (uint32_t i = 0; i < row.ids.size(); i++)
            slots.push_back(row.ids[i] <= 1 ? row.ids[i] : other(i, row.ids[i]));
        list(slots, row.count);
        EXPECT_EQ(find(row.count), row.found < 0 ? 0u : slots[row.found]) << row.what;
    }
}

TEST_P(ClearAreaSpawnerTest, SearchGoesThroughEveryDepthChildrenFirst) {
    const uint32_t top = other(0, id_of(0x4100, 1)), middle = other(1, id_of(0x4100, 2));
    const uint32_t deep = other(2, id_of(0x4100, 3)), after = other(3, id_of(0x4100, 4));
    hang(top, {middle});
    // The gap before deep checks that a zero child is skipped without using up the child count of
    // 1.
    hang(middle, {0u, deep});
    list({top, after});
    EXPECT_EQ(find(2), 0u);
    put(deep, GameObject::id, id_of(0x4100, 10));
    EXPECT_EQ(find(2), deep) << "two levels below";
    // Class 0 makes top a blocker as well while deep still is one, so the result shows which of
    // the two is tested first.
    put(top, GameObject::id, id_of(0x4100, 0));
    EXPECT_EQ(find(2), deep) << "before its blocking parent";
    put(deep, GameObject::id, id_of(0x4100, 3));
    EXPECT_EQ(find(2), top);
    put(top, GameObject::id, id_of(0x4100, 1));
    put(after, GameObject::id, id_of(0x4100, 9));
    EXPECT_EQ(find(2), after) << "the rest of the list after the children";
}

TEST_P(ClearAreaSpawnerTest, HandsOverToTheNewObjectAndGoes) {
    // Neither the player nor a class 3 object blocks, so the very first frame hands over although
    // the list is not empty.
    list({other(0, id_of(0x4001, 0)), other(1, id_of(0x4100, 3))});
    init();
    frame();
    ASSERT_EQ(hook->call_count(), 1u);
    // The hook receives the address of the world position inside the object, not the coordinates
    // themselves.
    EXPECT_EQ(hook->last_call().arg(0), GameObject::world_pos.at(kObject));
    EXPECT_EQ(get(kMade, GameObject::holder), kHolder);
    EXPECT_EQ(get(kMade, GameObject::holder_value), id_of(0x4300, 0));
    ASSERT_EQ(pending->call_count(), 1u);
    EXPECT_EQ(pending->last_call().arg(0), kMade);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kObject);
    // The position is the world position with the depth lift taken off: 30 - 2 gives 28.
    EXPECT_EQ(request, (std::vector<float>{0.0f, 10.0f, 20.0f, 28.0f, 3.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(level->last_call().arg(0), uint32_t(D::kSoundLevel));
    EXPECT_EQ(sound->last_call().arg(0), uint32_t(D::kSound));
    EXPECT_EQ(sound->last_call().arg(1), kLevelArgs);
}

TEST_P(ClearAreaSpawnerTest, WaitsWhileBlockedOrWhileNothingIsMade) {
    init();
    const uint32_t parent = other(0, id_of(0x4100, 1));
    hang(parent, {other(1, id_of(0x4100, 11))});
    list({parent});
    frame();
    EXPECT_EQ(hook->call_count(), 0u) << "a blocker attached below another object";
    list({});
    // Now the area is clear but the hook makes nothing, so the spawner has to stay as it is and
    // ask again.
    hook->returns(0);
    frame();
    frame();
    EXPECT_EQ(hook->call_count(), 2u) << "tried again each frame";
    // The counts are unsigned, so a sum of zero means that none of the four was called.
    EXPECT_EQ(effect->call_count() + sound->call_count() + release->call_count() + pending->call_count(), 0u);
}

// Neither an uninstalled hook nor an empty effect slot is called.
TEST_P(ClearAreaSpawnerTest, EmptyHookAndEffectSlotAreSkipped) {
    init();
    put(GameGlobals::kAddress, GameGlobals::key_spawn_hook, 0u);
    frame();
    EXPECT_EQ(release->call_count(), 0u);
    put(GameGlobals::kAddress, GameGlobals::key_spawn_hook, kHook);
    // Both values that mark an unused slot are tried. The hand-over must still complete without
    // the effect, which the one further release per round shows.
    for (uint32_t empty : {ObjList::kEmpty, ObjList::kVacated}) {
        const size_t released = release->call_count();
        mem().write<uint32_t>(kServices + 4 * ServiceRegistry::kEffectSlot, empty);
        frame();
        EXPECT_EQ(release->call_count(), released + 1);
    }
    EXPECT_EQ(effect->call_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ClearAreaSpawnerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
