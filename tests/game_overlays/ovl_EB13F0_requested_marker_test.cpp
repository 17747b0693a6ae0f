// The requested marker at its link address and elsewhere: its entry sets up
// the pool of one and installs the hook, the hook makes the marker at the
// place given, scaled, facing as the given object, its draw selector by the
// current slot, and lists it; the init shows it in mode 1.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/requested_marker.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using zadove::test::FakeFunction;
using D = game::RequestedMarkerOverlay;

constexpr uint32_t kRom = 0xEB13F0, kLink = 0x807BA3F0;
constexpr uint32_t kMarker = 0x80300000, kGfx = 0x80300400, kFacingOf = 0x80300800, kDesc = 0x80300C00;
constexpr uint32_t kKindCode = 0x80301000, kImage = 0x80500000;

class RequestedMarkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *pool = nullptr, *create = nullptr, *select = nullptr, *pending = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The scale is read from the overlay's own data, so it is written at the load base. 0.75
        // is exact in binary, which lets the tests compare floats for equality.
        mem().write<float>(base + D::kScale, 0.75f);
        make<GameObject>(kMarker).set(GameObject::gfx, kGfx).set(GameObject::kind_desc, kDesc);
        // Only this object is given pose 1; the marker's pose is not set here, so a 1 found there
        // later was taken from the object it faces as.
        make<GameObject>(kFacingOf).set(GameObject::pose, 1);
        put(kDesc, ObjKindDesc::image_data, kImage);
        put(GameGlobals::kAddress, GameGlobals::current_slot, 3);
        pool = &replace<pool_init>("pool");
        // Creation hands back the object prepared above, so whatever the hook writes to its result
        // can be read at kMarker.
        create = &replace<pool_object_create>("create").returns(kMarker);
        select = &replace<object_palette_select>("draw selector");
        pending = &replace<object_pending_add>("pending");
    }
    uint32_t spawn() {
        // The first two coordinates go as floats, the third as its bit pattern in an integer
        // argument: 6.0f travels as 0x40C00000. A plain conversion would pass the integer 6, which
        // reads back as a tiny float.
        return static_cast<uint32_t>(
            caller.call(requested_marker_spawn, 30.0f, -12.5f, std::bit_cast<uint32_t>(6.0f), kFacingOf));
    }
};

TEST_P(RequestedMarkerTest, EntrySetsUpThePoolAndTheHookAndAnswersTheInit) {
    for (uint16_t code : {uint16_t{0x4006}, uint16_t{0x1234}}) {
        // Clearing the hook on each pass makes the entry install it again for the second code;
        // otherwise the value from the first pass would satisfy the check.
        put(GameGlobals::kAddress, GameGlobals::landing_hook, 0u);
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(requested_marker_entry, kKindCode), game::address_of<requested_marker_init>());
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::landing_hook), game::address_of<requested_marker_spawn>());
    }
    EXPECT_EQ(pool->last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool->last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool->last_call().arg(2), D::kPoolElements);
}

TEST_P(RequestedMarkerTest, InitShowsItInModeOne) {
    // Hidden starts at 1 and the change flag at 0, the opposite of what is expected below, so both
    // checks need a write by the init.
    put(kMarker, GameObject::hidden, uint8_t{1});
    put(game::ObjectRun::change_flag, 0);
    caller.call(requested_marker_init, kMarker);
    EXPECT_EQ(get(kMarker, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kMarker, GameObject::hidden), 0);
    EXPECT_EQ(get(kMarker, GameObject::mode), 1);
    EXPECT_EQ(get(kMarker, GameObject::sub_state), 0);
    EXPECT_EQ(get(kMarker, GameObject::state_routine), game::address_of<removal_routine_empty>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(RequestedMarkerTest, HookMakesTheMarkerAtThePlaceAndListsIt) {
    EXPECT_EQ(spawn(), kMarker);
    // The recorded arguments are 32-bit words, so the coordinates are turned back into floats by
    // their bits before they are compared.
    const auto& c = create->last_call();
    EXPECT_EQ(c.arg(0), base + D::kPool);
    EXPECT_EQ(c.arg(1), D::kId);
    EXPECT_EQ(std::bit_cast<float>(c.arg(2)), 30.0f);
    EXPECT_EQ(std::bit_cast<float>(c.arg(3)), -12.5f);
    EXPECT_EQ(std::bit_cast<float>(c.arg(4)), 6.0f);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(kMarker, GameObject::local_scale[i]), 0.75f);
    EXPECT_EQ(get(kMarker, GameObject::pose), 1);
    // The count is asserted first, so the test stops here if the selector was not called rather
    // than going on to read the arguments of a call that never happened.
    ASSERT_EQ(select->call_count(), 1u);
    EXPECT_EQ(select->last_call().arg(0), kMarker);
    // The image address comes from the marker's kind descriptor, and slot 3 set in SetUp moves it
    // on by three strides.
    EXPECT_EQ(select->last_call().arg(1), kImage + 3 * D::kSelectorStride);
    ASSERT_EQ(pending->call_count(), 1u);
    EXPECT_EQ(pending->last_call().arg(0), kMarker);
}

TEST_P(RequestedMarkerTest, HookMakesNothingWhileThePoolIsTaken) {
    // A zero from creation stands for a pool with no free element, and the hook must pass it on to
    // its caller.
    create->returns(0);
    EXPECT_EQ(spawn(), 0u);
    // Both counts are unsigned, so the sum is 0 only if neither routine was called.
    EXPECT_EQ(select->call_count() + pending->call_count(), 0u);
    // The prepared object still has its zero scale, so the hook stopped before setting up a
    // marker.
    EXPECT_EQ(get(kMarker, GameObject::local_scale[0]), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RequestedMarkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
