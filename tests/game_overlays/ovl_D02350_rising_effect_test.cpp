// The rising effect at its link address and elsewhere: the entry offers
// the spawn only into an empty slot; the spawn's refusals, its scale and
// its looks by variant; the init's rise; a picture each ten frames and the
// end on the 81st.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/rising_effect.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjList;
using zadove::test::FakeFunction;
using Data = game::RisingEffectOverlay;

// Calls the overlay's entry, spawn, init and state routine one at a time on records laid out by
// hand in emulated memory. SetUp loads the overlay, writes the table and descriptor words it
// reads, and puts fakes in place of the core routines for instance numbers, creation, listing and
// release. A spawn passes through them in that order up to listing, and a refusal on the way stops
// it. The fake release leaves the object in memory, so a test can still read its fields after the
// end.
constexpr uint32_t kRom = 0xD02350, kLink = 0x805CFF70;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300800;
constexpr uint32_t kRegistry = 0x80302000, kSlots = 0x80302100, kPosition = 0x80303000, kScale = 0x80303010;
constexpr uint32_t kLook = 0x1000;

class RisingEffectTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * Data::kMode, game::address_of<rising_effect_state_rise>());
        // Descriptor 0: rising to at most 3 by 0.5 a frame.
        const uint32_t d = base + Data::kMotions;
        // Past the descriptor's first eight bytes, float 1 is the vertical speed limit and float 4
        // the change per frame.
        wr<float>(rdram(), d + 8 + 4, -3.0f);
        wr<float>(rdram(), d + 8 + 4 * 4, 0.5f);
        for (uint32_t i = 0; i < 3; i++) {
            wr<float>(rdram(), kPosition + 4 * i, 10.0f * static_cast<float>(i + 1));
            wr<float>(rdram(), kScale + 4 * i, 0.25f * static_cast<float>(i + 1));
        }
        // Hidden and frame_id start non-zero so that the zeros expected after the init show that
        // it wrote them.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 5)
            .set(GameObject::frame_id, 3);
        put(kDesc, ObjKindDesc::image_data, kLook);
        // 77 marks a palette nobody has touched: a variant without a look of its own must leave it
        // there.
        put(kGfx, ObjGfx::palette, 77u);
        instance = &replace<kind_free_instance_number>("instance").returns(0x201);
        create = &replace<pool_object_create>("create").returns(kObject);
        listed = &replace<object_pending_add>("list");
        release = &replace<object_tree_release>("release");
    }
    uint32_t spawn(uint32_t scale, uint32_t variant) {
        return static_cast<uint32_t>(caller.call(rising_effect_spawn, kPosition, scale, variant));
    }

    uint32_t base = 0;
    FakeFunction *instance = nullptr, *create = nullptr, *listed = nullptr, *release = nullptr;
};

TEST_P(RisingEffectTest, TheEntryOffersTheSpawnOnlyIntoAnEmptySlot) {
    FakeFunction& pool = replace<pool_init>("pool init");
    put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
    make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
    const uint32_t slot = kSlots + 4 * Data::kServiceSlot;
    // Zero alone counts as empty. The vacated mark and another provider's address both stay as
    // they were, while the pool is still set up and the init's address still returned.
    for (const uint32_t held : {0u, ObjList::kVacated, 0x80012340u}) {
        wr<uint32_t>(rdram(), slot, held);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(rising_effect_entry, kPosition)),
                  game::address_of<rising_effect_init>());
        EXPECT_EQ(rd<uint32_t>(rdram(), slot), held == 0 ? game::address_of<rising_effect_spawn>() : held) << held;
    }
    EXPECT_EQ(pool.call_count(), 3u) << "at every load";
    EXPECT_EQ(pool.last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool.last_call().arg(2), Data::kPoolElements);
}

TEST_P(RisingEffectTest, ASpawnTakesItsScaleAndItsLookByVariant) {
    struct Case {
        uint32_t variant;
        uint32_t selector;
    };
    // Variants 1 and 2 select looks 512 bytes apart, counted from the descriptor's image data:
    // 0x1000 + 512 = 0x1200 and 0x1000 + 1024 = 0x1400. Variants 0 and 3 keep the 77, which is put
    // back before each case so that one case cannot colour the next.
    const Case cases[] = {{0, 77u}, {1, kLook + 512}, {2, kLook + 1024}, {3, 77u}};
    for (const Case& c : cases) {
        put(kGfx, ObjGfx::palette, 77u);
        ASSERT_EQ(spawn(kScale, c.variant), kObject);
        EXPECT_EQ(get(kGfx, ObjGfx::palette), c.selector) << c.variant;
    }
    EXPECT_EQ(create->last_call().arg(0), base + Data::kPool);
    // The kind 0x44FE fills the upper half and the instance number 0x201 the lower.
    EXPECT_EQ(create->last_call().arg(1), 0x44FE0201u) << "the kind and the instance, no class bits";
    // Float arguments are compared by their bits; 20 is the second value of the position block,
    // its y.
    EXPECT_EQ(create->last_call().arg(3), std::bit_cast<uint32_t>(20.0f));
    EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::local_scale), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(listed->call_count(), 4u);
    // The scale is reset first, because the spawns above left 0.25 there and would hide a wrong
    // write.
    record<GameObject>(kObject).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
    ASSERT_EQ(spawn(0, 0), kObject);
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 1.0f) << "no scale given";
}

TEST_P(RisingEffectTest, NoInstanceOrNoElementMakesNothing) {
    // 1023 is the answer for no free instance number, and the spawn gives up before it asks the
    // pool. When the pool itself returns 0, nothing is listed either.
    instance->returns(1023);
    EXPECT_EQ(spawn(kScale, 1), 0u);
    EXPECT_EQ(create->call_count(), 0u);
    instance->returns(0x201);
    create->returns(0);
    EXPECT_EQ(spawn(kScale, 1), 0u);
    EXPECT_EQ(listed->call_count(), 0u);
}

TEST_P(RisingEffectTest, ItRisesThroughEightPicturesAndEndsOnTheEightyFirstFrame) {
    caller.call(rising_effect_init, kObject);
    // This record reads emulated memory at each get, so the same object shows values before and
    // after a call.
    const auto o = record<GameObject>(kObject);
    EXPECT_EQ(o.get(GameObject::state_routine), game::address_of<rising_effect_state_rise>());
    EXPECT_EQ(o.get(GameObject::velocity[1]), -1.5f);
    EXPECT_EQ(o.get(GameObject::target_velocity[1]), -3.0f);
    EXPECT_EQ(o.get(GameObject::frame_id), 0);
    EXPECT_EQ(o.get(GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    std::vector<int> picture_starts;
    int end = 0;
    // The bound of 100 makes an effect that never ends fail the checks below instead of looping
    // for ever.
    for (int frame = 1; frame <= 100 && end == 0; frame++) {
        const uint16_t before = o.get(GameObject::frame_id);
        caller.call(rising_effect_state_rise, kObject);
        if (o.get(GameObject::frame_id) != before) picture_starts.push_back(frame);
        if (release->call_count() != 0) end = frame;
    }
    // Picture 0 holds for frames 1 to 10, so the first change falls on frame 11. Frame 81 is in
    // the list too, because the call that releases the object also moves frame_id on.
    EXPECT_EQ(picture_starts, (std::vector<int>{11, 21, 31, 41, 51, 61, 71, 81}));
    EXPECT_EQ(end, 81);
    // From -1.5 by 0.5 a frame the limit is reached after three steps: -2, -2.5, -3. It must then
    // hold for the rest of the run.
    EXPECT_EQ(o.get(GameObject::velocity[1]), -3.0f) << "the rise eased to its limit";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingEffectTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
