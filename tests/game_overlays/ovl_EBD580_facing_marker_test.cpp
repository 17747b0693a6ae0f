// The facing markers at their link address and elsewhere: the entry fills
// the hook, each marker kind takes its facing and its raised place (other
// kinds neither), and the hook hangs a new object on a parent, or gives 0.
#include "game/records/facing_marker.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using D = game::FacingMarkerOverlay;

// Runs the overlay's own code in emulated memory, once per load address, on records laid at the
// fixed addresses below. The setup plants the idle routine in the overlay's state table, because
// init takes an object's state routine from there. Init is then checked on a bare object record,
// while the hook runs with its numbering, creation and attaching replaced by fakes, so that their
// arguments and the paths that end in 0 can be observed.
constexpr uint32_t kRom = 0xEBD580, kLink = 0x807C6810;
constexpr uint32_t kMarker = 0x80300000, kGfx = 0x80300400, kParent = 0x80300800, kChild = 0x80300C00;

class FacingMarkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    void SetUp() override {
        base = GetParam();
        // A failed load ends the setup here, and GoogleTest then skips the test body, so no
        // routine is called where no image lies.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // A mode's row is 8 bytes with 4 bytes per sub-state, and the slot moves with the base.
        // The write has to follow the load that lays the image down.
        wr<uint32_t>(rdram(), base + D::kStateTable + 8 * D::kMode + 4 * D::kSubState,
                     game::address_of<facing_marker_idle>());
    }
};

TEST_P(FacingMarkerTest, EntryFillsTheHookAndAnswersTheInit) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0u)), game::address_of<facing_marker_init>());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::gate_hook), game::address_of<facing_marker_hang_child>());
}

TEST_P(FacingMarkerTest, EachMarkerKindTakesItsFacingAndSitsHigher) {
    struct Case {
        uint16_t kind;
        int32_t facing;
        float y;
    };
    // 0x4734 and 0x4739 lie just outside the four marker kinds: they keep pose 7 and height 50,
    // while the four between them go to 50 - 8 = 42.
    const Case cases[] = {{0x4734, 7, 50.0f}, {0x4735, 2, 42.0f}, {0x4736, 0, 42.0f},
                          {0x4737, 3, 42.0f}, {0x4738, 1, 42.0f}, {0x4739, 7, 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The fields start with values that init must visibly change: 7 is none of the facings 0
        // to 3, and the nonzero hidden, kind word and motion routine prove the clearing, which the
        // two outer kinds get as well.
        make<GameObject>(kMarker)
            .set(GameObject::kind_code, c.kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::pose, 7)
            .set(GameObject::local_pos, {10.0f, 50.0f, 0.0f})
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 5)
            .set(GameObject::motion_routine, 0x80001234u);
        caller.call(facing_marker_init, kMarker);
        EXPECT_EQ(get(kMarker, GameObject::pose), c.facing);
        EXPECT_EQ(get(kMarker, GameObject::local_pos[1]), c.y);
        EXPECT_EQ(get(kMarker, GameObject::hidden), 0);
        EXPECT_EQ(get(kMarker, GameObject::kind_word), 0);
        EXPECT_EQ(get(kMarker, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
        EXPECT_EQ(get(kMarker, GameObject::mode), D::kMode);
        EXPECT_EQ(get(kMarker, GameObject::sub_state), D::kSubState);
        EXPECT_EQ(get(kMarker, GameObject::state_routine), game::address_of<facing_marker_idle>());
    }
}

TEST_P(FacingMarkerTest, HookHangsANewObjectOnTheParent) {
    struct Case {
        uint32_t instance, made;
        uint32_t creations, result;
    };
    // In order: a free number and a good creation, the same number with a creation that gives 0,
    // and 1023, for which creation must not even be tried.
    const Case cases[] = {{0x201, kChild, 1, kChild}, {0x201, 0, 1, 0}, {1023, kChild, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        FakeFunction& number = replace<kind_free_instance_number>("instance").returns(c.instance);
        FakeFunction& create = replace<object_create>("create").returns(c.made);
        FakeFunction& attach = replace<object_child_attach>("attach");
        // The upper half 0xABCD is noise: only the low 16 bits, 0x4736, may reach the number
        // search and the new id.
        const auto r = static_cast<uint32_t>(caller.call(facing_marker_hang_child, kParent, 0xABCD4736u));
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(number.last_call().arg(0), 0x4736u);
        ASSERT_EQ(create.call_count(), c.creations);
        if (c.creations != 0) {
            // The kind fills the upper half, the class bit and instance the lower: 0x201 gives
            // 0x47362201.
            EXPECT_EQ(create.last_call().arg(0), 0x47360000u | 0x2000u | c.instance);
            for (int a = 1; a <= 3; a++) EXPECT_EQ(create.last_call().arg(a), 0u);
        }
        // A creation that gave 0 leaves no child, so attach must stay uncalled then too.
        ASSERT_EQ(attach.call_count(), c.result != 0 ? 1u : 0u);
        if (c.result != 0) {
            EXPECT_EQ(attach.last_call().arg(0), kParent);
            EXPECT_EQ(attach.last_call().arg(1), kChild);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FacingMarkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
