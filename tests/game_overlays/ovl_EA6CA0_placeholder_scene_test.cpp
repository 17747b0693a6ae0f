// The placeholder in a scene on the real object core: placed, its init
// asks the replacement service (a stand-in: its provider is not here),
// which makes the object through the real creation; the replacement takes
// the placeholder's back-reference and the placeholder is gone.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/placeholder.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::PlaceholderOverlay;
using R = game::ReplacementRequest;

// Runs the overlay's init inside a stepped scene, with a test routine in the service slot that
// creates the replacement for real. The constructor prepares the overlay, both kinds and the kind
// table. The test then fills the slot, places the object and steps, and reads the result back from
// the new object's fields.
constexpr uint32_t kRom = 0xEA6CA0, kLink = 0x807AF000;
constexpr uint16_t kPlaceholderKind = 0x4711, kReplacementKind = 0x4712;

class PlaceholderScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PlaceholderScene() {
        start_scene();
        load_overlay(kRom, GetParam());
        add_overlay_kind(kPlaceholderKind, kRom);
        add_kind_with_init(kReplacementKind, game::address_of<removal_routine_empty>());
        // Entries are halfwords indexed by drop_kind, so index 2 lies at byte offset 4 and must
        // match the 2 written below.
        mem().write<uint16_t>(D::kReplacementKinds + 2 * 2, kReplacementKind);
        put(GameGlobals::kAddress, GameGlobals::drop_kind, 2);
    }
};

TEST_P(PlaceholderScene, ReplacementTakesItsPlaceAndItsBackReference) {
    uint32_t replacement = 0;
    // Captures by reference, so the id created here reaches the checks after the step; r2 carries
    // the same id back to the caller.
    auto& service = routine("replacement").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t request = game::arg_u32(rdram, ctx, 0);
        const uint16_t kind = R::kind.get(rdram, request);
        replacement = create(new_id(kind), R::position.get(rdram, request, 0), R::position.get(rdram, request, 1));
        ctx->r2 = replacement;
    });
    const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
    // Slots are 4-byte addresses, and this one must be filled before the step that runs the
    // request.
    mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * D::kReplacementSlot, service.addr());
    const uint32_t holder = scene_memory(4);
    const uint32_t placeholder = place(kPlaceholderKind, 120.0f, 80.0f);
    // Set after placing but before stepping, so both values are there to be handed on.
    put(placeholder, GameObject::holder, holder);
    put(placeholder, GameObject::holder_value, 0x77u);
    step();
    // Stops the test here if no request came, since the reads below need a real replacement
    // address.
    ASSERT_EQ(service.call_count(), 1u);
    ASSERT_NE(replacement, 0u);
    EXPECT_EQ(get(replacement, GameObject::kind_code), kReplacementKind);
    EXPECT_EQ(x(replacement), 120.0f);
    EXPECT_EQ(y(replacement), 80.0f);
    EXPECT_EQ(get(replacement, GameObject::holder), holder);
    EXPECT_EQ(get(replacement, GameObject::holder_value), 0x77u);
    // Removal is checked only after two further steps, not in the step that made the replacement.
    step(2);
    EXPECT_FALSE(live(placeholder));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PlaceholderScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
