// The placeholder at its link address and elsewhere: it asks the
// replacement service for the chosen kind at its place and hands its
// back-reference on, or is destroyed when no replacement comes.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/placeholder.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using D = game::PlaceholderOverlay;
using R = game::ReplacementRequest;

// Calls the init directly on hand-built records, with the service, release and destroy faked so
// that each call can be counted and its arguments read. SetUp lays out the object, the registry
// and the kind table; each test then fills the service slot itself before calling. One test
// follows the path where a replacement comes back, the other the paths where none does.
constexpr uint32_t kRom = 0xEA6CA0, kLink = 0x807AF000, G = GameGlobals::kAddress;
constexpr uint32_t kObj = 0x80300000, kNew = 0x80300400, kReg = 0x80302000, kSlots = 0x80302100;
constexpr uint32_t kService = 0x807E0000;

class PlaceholderTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kObj)
            .set(GameObject::local_pos, {1.0f, 2.0f, 3.0f})
            .set(GameObject::holder, 0x80303000u)
            .set(GameObject::holder_value, 0x1234u);
        make<GameObject>(kNew);
        put(G, GameGlobals::service_registry, kReg);
        put(kReg, game::ObjList::slots, kSlots);
        // Index 3 of a halfword table is byte offset 6. The table address does not depend on base,
        // so the same write serves both load addresses.
        wr<uint16_t>(rdram(), D::kReplacementKinds + 2 * 3, 0x4567);
        put(G, GameGlobals::drop_kind, 3);
    }
};

TEST_P(PlaceholderTest, ReplacementTakesItsPlaceAndBackReference) {
    wr<uint16_t>(rdram(), 0x80304000, 0x4711);
    // Calling the start of the loaded overlay with a pointer to the halfword 0x4711 must return
    // the init's address, wherever the overlay was loaded.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80304000u)), game::address_of<placeholder_init>());
    wr<uint32_t>(rdram(), kSlots + 4 * D::kReplacementSlot, kService);
    std::vector<uint32_t> request;
    fake(kService, "replace").does([&](uint8_t* rdram, zadove_context* c) {
        // Copies the request word by word while the service is running, so the checks see it as it
        // was at the call.
        for (uint32_t i = 0; i < R::kSize; i += 4)
            request.push_back(rd<uint32_t>(rdram, static_cast<uint32_t>(c->r4) + i));
        c->r2 = kNew;
    });
    // With both functions faked, kObj stays intact and the test can tell which of the two endings
    // was taken.
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(placeholder_init, kObj);
    ASSERT_EQ(request.size(), 8u);
    EXPECT_EQ(request[0], kObj);
    // The kind is a halfword at the start of the second word, so it sits in the upper 16 bits:
    // 0x4567xxxx >> 16 gives 0x4567.
    EXPECT_EQ(request[1] >> 16, 0x4567u);
    EXPECT_EQ(zadove_bits_to_float(request[2]), 1.0f);
    EXPECT_EQ(zadove_bits_to_float(request[4]), 3.0f);
    EXPECT_EQ(request[5], 0u);
    EXPECT_EQ(request[6], 0u);
    EXPECT_EQ(request[7], 0u);
    // These are the values SetUp stored in kObj, now found in the object the service returned.
    EXPECT_EQ(get(kNew, GameObject::holder), 0x80303000u);
    EXPECT_EQ(get(kNew, GameObject::holder_value), 0x1234u);
    EXPECT_EQ(release.last_call().arg(0), kObj);
    EXPECT_EQ(destroy.call_count(), 0u);
}

TEST_P(PlaceholderTest, WithoutAReplacementItIsDestroyed) {
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& service = fake(kService, "replace").returns(0);
    // A service that gives nothing, an empty slot and a vacated one.
    for (const uint32_t slot : {kService, 0u, 1u}) {
        // Each pass overwrites the slot and reuses kObj, which works because the faked destroy
        // leaves it in place.
        wr<uint32_t>(rdram(), kSlots + 4 * D::kReplacementSlot, slot);
        caller.call(placeholder_init, kObj);
    }
    // Only the kService pass reaches the service: 0 and 1 are not called as addresses. All three
    // passes end in destroy, giving 1 and 3.
    EXPECT_EQ(service.call_count(), 1u);
    EXPECT_EQ(destroy.call_count(), 3u);
    EXPECT_EQ(release.call_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PlaceholderTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
