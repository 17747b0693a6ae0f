// The clear-area transformers at their link address and elsewhere: they wait
// while the current list holds an object of the blocking classes, then make
// their partner kind through the spawn hook, hand it the holder's reference,
// request the effect and the sound, and go.
#include <vector>

#include "game/records/clear_area_transformer.h"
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
using game::ParticleRequest;
using game::ServiceRegistry;
using zadove::test::FakeFunction;
using D = game::ClearAreaTransformerOverlay;

// kLink is the address the overlay is built for; the parameter at the end of the file loads it
// there and at a second address.
constexpr uint32_t kRom = 0xE97840, kLink = 0x807985F0;
// The objects stand 0x400 apart. kKindCode is a halfword of its own that only the entry is given,
// so a test can change it without touching the object's id.
constexpr uint32_t kObject = 0x80300000, kMade = 0x80300400, kKindCode = 0x80300800;
constexpr uint32_t kList = 0x80301000, kSlots = 0x80301100, kRegistry = 0x80301400, kServices = 0x80301500;
constexpr uint32_t kOthers = 0x80302000;  // further objects, 0x200 apart
// kHook and kEffect are addresses at which fakes are installed. kHolder is never dereferenced by
// the tests themselves; they only compare it as a value.
constexpr uint32_t kHook = 0x807E0000, kEffect = 0x807E0100, kHolder = 0x80303000, kLevelArgs = 0x80303100;

// Packs an object id: the kind in the top 16 bits, the class from bit 10 and instance number 0x200
// below it. For example id_of(0x4100, 9) is 0x41000000 | 0x2400 | 0x200 = 0x41002600. A class
// above 63 would spill into the kind.
uint32_t id_of(uint16_t kind, uint32_t cls) { return uint32_t{kind} << 16 | cls << 10 | 0x200; }

class ClearAreaTransformerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *hook = nullptr, *effect = nullptr, *level = nullptr, *sound = nullptr, *release = nullptr;
    // The words of the latest effect request read as floats. The effect fake clears it first, so
    // earlier requests do not pile up.
    std::vector<float> request;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Init takes its state routine from this table, so the entry for the waiting mode must be
        // there before init() runs. The address is relative to base and therefore needs the
        // overlay loaded first.
        mem().write<uint32_t>(base + D::kStateTable + D::kStateModeStride * D::kMode,
                              game::address_of<clear_area_transformer_state_wait>());
        // The lift is taken off the object's depth for the effect: 30 - 2 gives the 28 that the
        // request test expects.
        mem().write<float>(base + D::kEffectDepthLift, 2.0f);
        // The motion routine and the kind word start out nonzero so that the init test can see
        // them cleared.
        make<GameObject>(kObject)
            .set(GameObject::id, id_of(0x471F, 0))
            .set(GameObject::local_pos, {10.0f, 20.0f, 30.0f})
            .set(GameObject::holder, kHolder)
            .set(GameObject::motion_routine, 0x80400000u)
            .set(GameObject::kind_word, 7);
        // The made object's id differs from that of the object it replaces, so a holder value
        // taken from the wrong one of the two would show.
        make<GameObject>(kMade).set(GameObject::id, id_of(0x4508, 0));
        // The current list is reached in two steps, from the list set to kList and from there to
        // kSlots. Both links must be in place before list() has any effect.
        put(ObjListSet::kAddress, ObjListSet::current, kList);
        put(kList, ObjList::slots, kSlots);
        list({});
        mem().write<uint16_t>(kKindCode, 0x471F);
        // The service registry is laid out like an object list, so its slots field leads to an
        // array of 4-byte words, and the effect service is the word at kEffectSlot.
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kServices);
        put(GameGlobals::kAddress, GameGlobals::activator_spawn_hook, kHook);
        hook = &fake(kHook, "spawn hook").returns(kMade);
        mem().write<uint32_t>(kServices + 4 * ServiceRegistry::kEffectSlot, kEffect);
        // Copies the request while the call is still running, one float for each 4 bytes, so the
        // test compares what the service was given at that moment.
        effect = &fake(kEffect, "effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram, ctx, 0);
            request.clear();
            for (uint32_t i = 0; i < ColourParticleRequest::kSize; i += 4) request.push_back(rd<float>(rdram, r + i));
        });
        // The level call answers an address that the sound request must then receive as its second
        // argument, which ties the two calls together.
        level = &replace<sound_args_level_set>("level").returns(kLevelArgs);
        sound = &replace<sound_request_effect>("sound");
        // With the release replaced, kObject stays as it is after it has transformed, so one test
        // can send it through several rounds.
        release = &replace<object_tree_release>("release");
    }

    // The current list: its slot words and its live count.
    void list(const std::vector<uint32_t>& slots, int16_t count = -1) {
        // Words beyond the given slots keep what an earlier call wrote; the count is what limits
        // the walk. A negative count means as many as there are slots, while a row may pass a
        // smaller one to leave slots beyond it.
        for (uint32_t i = 0; i < slots.size(); i++) mem().write<uint32_t>(kSlots + 4 * i, slots[i]);
        put(kList, ObjList::count, count < 0 ? static_cast<int16_t>(slots.size()) : count);
    }
    // Places object i at 0x200 * i past kOthers, so i = 2 lands at 0x80302400. i must stay below
    // 8, since object 8 would start at kHolder.
    uint32_t other(uint32_t i, uint32_t id) {
        const uint32_t o = kOthers + 0x200 * i;
        make<GameObject>(o).set(GameObject::id, id);
        return o;
    }
    // Goes the way a real creation does: the entry at the start of the overlay is given the kind
    // code and answers the init's address, which is then called on the object. The kind code must
    // be one the entry serves, or the second call would go to address 0.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kKindCode)), kObject); }
    // Calls whatever routine the object holds at that moment, so init() must have run before the
    // first frame, and a change of state would be followed in the next one.
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    // Release is the last trace of a transformation, so its count stands for the whole. It counts
    // from set-up on, and loops have to compare against an earlier count instead.
    bool transformed() const { return release->call_count() != 0; }
};

TEST_P(ClearAreaTransformerTest, EntryServesItsFourKindsOnly) {
    // 0x4694 and 0x4722 lie directly outside the served values, so a range check that is off by
    // one at either of these ends fails.
    for (uint16_t code : {0x4695, 0x471F, 0x4720, 0x4721, 0x4507, 0x4001, 0x4694, 0x4722}) {
        mem().write<uint16_t>(kKindCode, code);
        // Spelled out here rather than taken from the overlay's own kind table, so a changed table
        // cannot change the expectation with it.
        const bool served = code == 0x4695 || (code >= 0x471F && code <= 0x4721);
        EXPECT_EQ(call_u32(clear_area_transformer_entry, kKindCode),
                  served ? game::address_of<clear_area_transformer_init>() : 0u)
            << std::hex << code;
    }
}

TEST_P(ClearAreaTransformerTest, InitParksItWaitingInModeOne) {
    mem().write<uint16_t>(kKindCode, 0x4720);
    // Pose and frame are set to nonzero values first, otherwise the zeros expected below would
    // prove nothing.
    put(kObject, GameObject::pose, 3);
    put(kObject, GameObject::frame_id, uint16_t{4});
    init();
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<clear_area_transformer_state_wait>());
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::pose), 0);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 0);
}

TEST_P(ClearAreaTransformerTest, SetStateTakesModeAndSubStateAsBytes) {
    // A mode's row is 8 bytes and a sub-state's entry 4, so offset 4 is mode 0, sub-state 1 and
    // offset 12 is mode 1, sub-state 1.
    mem().write<uint32_t>(base + D::kStateTable + 4, 0x80401111);
    mem().write<uint32_t>(base + D::kStateTable + 12, 0x80402222);
    // Only the low bytes count: 0x301 becomes mode 1 and 0x101 becomes sub-state 1, which selects
    // 8 + 4 = 12. Used whole, the values would index far outside the table.
    caller.call(clear_area_transformer_set_state, kObject, 0x301u, 0x101u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80402222u);
    caller.call(clear_area_transformer_set_state, kObject, 0u, 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80401111u);
}

TEST_P(ClearAreaTransformerTest, AreaTestFindsTheBlockingClassesOutsideThePlayer) {
    struct Row {
        const char* what;
        std::vector<uint32_t> ids;  // 0 and 1 stand for themselves
        int16_t count;
        uint32_t clear;
    };
    // Classes 0, 9, 10 and 11 block; 1, 8 and 12 are their neighbours that do not. The ids with
    // top bits 10, 11 and 00 carry class 0 and still leave the area clear, as only top bits 01 are
    // looked at. A 0 slot is passed over without using up the count, so {0, 0, blocker} with count
    // 1 reaches the blocker, while a 1 uses it up, so {1, blocker} with count 1 does not.
    const std::vector<Row> rows = {
        {"nothing counted", {id_of(0x4100, 0)}, 0, 1},
        {"the player alone", {id_of(0x4001, 0)}, 1, 1},
        {"class 0", {id_of(0x4100, 0)}, 1, 0},
        {"class 9", {id_of(0x4100, 9)}, 1, 0},
        {"class 10", {id_of(0x4100, 10)}, 1, 0},
        {"class 11", {id_of(0x4100, 11)}, 1, 0},
        {"other classes", {id_of(0x4100, 1), id_of(0x4100, 8), id_of(0x4100, 12)}, 3, 1},
        {"not the culled group", {0x8100u << 16, 0xC100u << 16, 0x0100u << 16}, 3, 1},
        {"empty slots do not count", {0, 0, id_of(0x4100, 9)}, 1, 0},
        {"vacated slots count", {1, id_of(0x4100, 9)}, 1, 1},
        {"the count ends the walk", {id_of(0x4100, 1), id_of(0x4100, 9)}, 1, 1},
    };
    for (const Row& row : rows) {
        std::vector<uint32_t> slots;
        for (uint32_t i = 0; i < row.ids.size(); i++)
            slots.push_back(row.ids[i] <= 1 ? row.ids[i] : other(i, row.ids[i]));
        // The walk is called with the slot array and count directly, so the row's count must be
        // passed here as well as stored in the list.
        list(slots, row.count);
        EXPECT_EQ(call_u32(clear_area_transformer_area_clear, kSlots, uint32_t(row.count)), row.clear) << row.what;
    }
}

TEST_P(ClearAreaTransformerTest, AreaTestWalksIntoTheFirstParentInsteadOfTheRest) {
    // None but the second slot's object blocks at first: the parent is of class 1 and its child of
    // class 2.
    const uint32_t parent = other(0, id_of(0x4100, 1)), blocker = other(1, id_of(0x4100, 0));
    const uint32_t child = other(2, id_of(0x4100, 2));
    put(parent, GameObject::child_count, int16_t{1});
    put(parent, GameObject::children[1], child);
    list({parent, blocker});
    // The walk enters the parent's children after finding the parent itself not blocking, and does
    // not come back to slot 1. The answer is therefore 1 although a class 0 object is listed.
    EXPECT_EQ(call_u32(clear_area_transformer_area_clear, kSlots, 2u), 1u) << "the blocker after it is hidden";
    put(child, GameObject::id, id_of(0x4100, 10));
    EXPECT_EQ(call_u32(clear_area_transformer_area_clear, kSlots, 2u), 0u) << "a blocking child";
    // A child count its slots do not hold ends with the child array.
    put(parent, GameObject::child_count, int16_t{3});
    put(parent, GameObject::children[1], 0u);
    EXPECT_EQ(call_u32(clear_area_transformer_area_clear, kSlots, 2u), 1u);
}

TEST_P(ClearAreaTransformerTest, EachKindBecomesItsPartnerAndHandsOnTheReference) {
    for (uint32_t k = 0; k < 4; k++) {
        // The fakes count on through all four rounds, so each round checks for one more call than
        // before it.
        const size_t hooked = hook->call_count(), released = release->call_count();
        // The partner follows from the kind in the object's id. The kind code given to the entry
        // stays 0x471F throughout.
        put(kObject, GameObject::id, id_of(D::kKinds[k], 0));
        // The list is not empty but still clear: the player is left out although of class 0, and
        // class 3 does not block.
        list({other(0, id_of(0x4001, 0)), other(1, id_of(0x4100, 3))});
        init();
        frame();
        ASSERT_EQ(hook->call_count(), hooked + 1);
        EXPECT_EQ(hook->last_call().arg(0), GameObject::local_pos.at(kObject));
        EXPECT_EQ(hook->last_call().arg(1), D::kPartners[k]);
        ASSERT_EQ(release->call_count(), released + 1);
        EXPECT_EQ(release->last_call().arg(0), kObject);
    }
    // The hook is a fake that answers kMade each time, so the id noted for the holder is kMade's
    // own 0x4508 id whichever partner was asked for.
    EXPECT_EQ(get(kMade, GameObject::holder), kHolder);
    EXPECT_EQ(get(kMade, GameObject::holder_value), id_of(0x4508, 0));
    // After the leading zero come x and y unchanged and the depth less the lift, 30 - 2 = 28.
    EXPECT_EQ(request, (std::vector<float>{0.0f, 10.0f, 20.0f, 28.0f, 3.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(level->last_call().arg(0), uint32_t(D::kSoundLevel));
    EXPECT_EQ(sound->last_call().arg(0), uint32_t(D::kSound));
    EXPECT_EQ(sound->last_call().arg(1), kLevelArgs);
}

TEST_P(ClearAreaTransformerTest, WaitsWhileBlockedOrWhileThePartnerIsNotMade) {
    init();
    const uint32_t blocker = other(0, id_of(0x4100, 11));
    list({blocker});
    frame();
    EXPECT_EQ(hook->call_count(), 0u);
    list({});
    // The area is clear now but the hook answers 0, so no partner exists. The object must then
    // keep waiting and leave effect, sound and release alone, or it would vanish with nothing in
    // its place.
    hook->returns(0);
    frame();
    frame();
    EXPECT_EQ(hook->call_count(), 2u) << "tried again each frame";
    EXPECT_EQ(effect->call_count() + sound->call_count() + release->call_count(), 0u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<clear_area_transformer_state_wait>());
}

// Neither an uninstalled spawn hook nor an empty effect slot is called.
TEST_P(ClearAreaTransformerTest, EmptyHookAndEffectSlotAreSkipped) {
    init();
    // Without a hook no partner can be made, so the object goes on waiting. This check needs a
    // release count of zero and so comes before the loop.
    put(GameGlobals::kAddress, GameGlobals::activator_spawn_hook, 0u);
    frame();
    EXPECT_FALSE(transformed());
    put(GameGlobals::kAddress, GameGlobals::activator_spawn_hook, kHook);
    // Both 0 and the vacated mark mean that no service is there. The effect is optional: the
    // transformation still runs to its release. The second round needs no init(), because the
    // object still holds its waiting routine.
    for (uint32_t empty : {ObjList::kEmpty, ObjList::kVacated}) {
        const size_t released = release->call_count();
        mem().write<uint32_t>(kServices + 4 * ServiceRegistry::kEffectSlot, empty);
        frame();
        EXPECT_EQ(release->call_count(), released + 1);
    }
    EXPECT_EQ(effect->call_count(), 0u);
}

// At the second address a table or constant looked up at the link address instead of relative to
// the load address would miss the values SetUp wrote.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ClearAreaTransformerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
