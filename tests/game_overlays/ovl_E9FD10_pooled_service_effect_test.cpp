// The pooled service effect at its link address and elsewhere: its entry
// sets up the pool and service 41 once a load, the service makes an effect
// of the requested kind at the requested place from the pool and lists it,
// and the init parks it in mode 1.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pooled_service_effect.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::PooledServiceEffectRequest;
using zadove::test::FakeFunction;
using D = game::PooledServiceEffectOverlay;

// Runs the entry, the service routine and the init one at a time, with pool setup, slot storage,
// creation and listing replaced by fakes that record their arguments. Creation answers with a
// prepared object at a fixed address, so results can be compared exactly. The expected addresses
// are all formed from the load address, which shows that the code finds its own data wherever the
// overlay was placed.
constexpr uint32_t kRom = 0xE9FD10, kLink = 0x807A1ED0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kRequest = 0x80300800, kKindCode = 0x80300810;
constexpr uint32_t kRegistry = 0x80301000;

// The fakes are put in place for every test, and each test looks only at those its routine
// reaches. Creation can be switched to failure within a test by changing what its fake returns.
class PooledServiceEffectTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *pool = nullptr, *put_slot = nullptr, *create = nullptr, *pending = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        // A counter other than 0, so that its clearing by the init can be seen.
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::kind_word, 5);
        // The depth is the overlay's own value, not part of the request; it comes back as the
        // fifth argument of the creation.
        mem().write<uint32_t>(base + D::kDepth, std::bit_cast<uint32_t>(-3.0f));
        put(kRequest, PooledServiceEffectRequest::kind, uint16_t{0x4712});
        put(kRequest, PooledServiceEffectRequest::x, std::bit_cast<uint32_t>(12.0f));
        put(kRequest, PooledServiceEffectRequest::y, std::bit_cast<uint32_t>(-4.5f));
        pool = &replace<pool_init>("pool");
        put_slot = &replace<pointer_list_put>("service");
        create = &replace<pool_object_create>("create").returns(kObject);
        pending = &replace<object_pending_add>("pending");
    }
};

TEST_P(PooledServiceEffectTest, EntrySetsUpThePoolAndTheServiceOnceALoad) {
    for (int call = 0; call < 3; call++) {
        // A different kind on each call, 0x4700 to 0x4702: the answer is the same init for all of
        // them.
        mem().write<uint16_t>(kKindCode, uint16_t(0x4700 + call));
        EXPECT_EQ(call_u32(pooled_service_effect_entry, kKindCode), game::address_of<pooled_service_effect_init>());
    }
    ASSERT_EQ(pool->call_count(), 1u);
    EXPECT_EQ(pool->last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool->last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool->last_call().arg(2), D::kPoolElements);
    ASSERT_EQ(put_slot->call_count(), 1u);
    EXPECT_EQ(put_slot->last_call().arg(0), kRegistry);
    EXPECT_EQ(put_slot->last_call().arg(1), D::kServiceSlot);
    EXPECT_EQ(put_slot->last_call().arg(2), game::address_of<pooled_service_effect_spawn>());
    // The flag lies at an offset from the load address, so it belongs to this copy of the overlay
    // and holds the later calls back from setting up again.
    EXPECT_EQ(mem().read<uint32_t>(base + D::kSetUpDone), 1u);
}

TEST_P(PooledServiceEffectTest, ServiceMakesTheKindAtThePlaceAndListsIt) {
    EXPECT_EQ(call_u32(pooled_service_effect_spawn, kRequest), kObject);
    const auto& c = create->last_call();
    EXPECT_EQ(c.arg(0), base + D::kPool);
    // The requested kind, 0x4712, fills the upper half of the id word; the lower half is the same
    // for every request.
    EXPECT_EQ(c.arg(1), 0x47121A00u);
    EXPECT_EQ(c.arg(2), std::bit_cast<uint32_t>(12.0f));
    EXPECT_EQ(c.arg(3), std::bit_cast<uint32_t>(-4.5f));
    EXPECT_EQ(c.arg(4), std::bit_cast<uint32_t>(-3.0f));
    ASSERT_EQ(pending->call_count(), 1u);
    EXPECT_EQ(pending->last_call().arg(0), kObject);

    // With no record to be had the service must hand back 0 and leave the pending list alone, so
    // the count stays at the one call made above.
    create->returns(0);
    EXPECT_EQ(call_u32(pooled_service_effect_spawn, kRequest), 0u);
    EXPECT_EQ(pending->call_count(), 1u) << "nothing listed for a pool used up";
}

TEST_P(PooledServiceEffectTest, InitParksItInModeOne) {
    mem().write<uint32_t>(base + D::kStateTable + D::kStateModeStride, 0x80401111);
    // Two different addresses in the row of mode 1, so the routine stored in the object tells
    // which sub-state was looked up.
    mem().write<uint32_t>(base + D::kStateTable + D::kStateModeStride + 4, 0x80402222);
    // Cleared first, so the 1 read below must come from the state change.
    put(game::ObjectRun::change_flag, 0);
    caller.call(pooled_service_effect_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80401111u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    // Set again to show that a state change by itself clears the counter, not just the init.
    put(kObject, GameObject::kind_word, 9);
    // Mode and sub-state are cut to their low bytes before use: 0x101 and 0x301 both become 1,
    // which picks the second entry of the row. Used whole, they would index far past the table.
    caller.call(pooled_service_effect_set_state, kObject, 0x101u, 0x301u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1) << "as bytes";
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80402222u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
}

// A data address left at its link value would pass in the first run and fail in the second.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PooledServiceEffectTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
