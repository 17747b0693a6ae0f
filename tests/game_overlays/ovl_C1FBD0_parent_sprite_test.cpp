// The parent-following sprite at its link address and elsewhere: its look
// and place come from the parent, and it lets go of itself once the parent
// is gone.
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/parent_sprite.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjWork;
using game::ParentSpriteOverlay;

constexpr uint32_t kRom = 0xC1FBD0;
constexpr uint32_t kLink = 0x804C0110;
// The records sit at fixed addresses below both load addresses, so an overlay loaded upward from
// either one doesn't overlap them.
constexpr uint32_t kSprite = 0x80300000, kSpriteGfx = 0x80300400;
constexpr uint32_t kParent = 0x80301000, kParentGfx = 0x80301400, kParentWork = 0x80301800;

// Runs the sprite's routines directly on hand-built records, without the object core; the
// parameter is the address the overlay is loaded at.
class ParentSpriteTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    void SetUp() override {
        base = GetParam();
        // The load comes before the table and factor writes, which go to addresses relative to
        // base. A failure here is fatal, so the test body doesn't run.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Mode 1: variant 0 runs the facing routine, variant 1 the height routine.
        wr<uint32_t>(rdram(), base + ParentSpriteOverlay::kStateTable + 8,
                     game::address_of<parent_sprite_state_by_facing>());
        // Entries are 4 bytes and a mode holds two, so mode 1, variant 1 lies at 1 * 8 + 1 * 4 =
        // 12.
        wr<uint32_t>(rdram(), base + ParentSpriteOverlay::kStateTable + 12,
                     game::address_of<parent_sprite_state_by_height>());
        // Each facing gets a different factor, so reading the wrong entry shows up in the x
        // position.
        for (uint32_t i = 0; i < 8; i++)
            wr<float>(rdram(), base + ParentSpriteOverlay::kFacingFactors + 4 * i, 0.5f * i);
        wr<float>(rdram(), base + ParentSpriteOverlay::kOpacityFactor, 2.0f);
        wr<float>(rdram(), base + ParentSpriteOverlay::kHeightFactor, 0.25f);
        // The sprite starts hidden so that init's clearing of the flag can be seen.
        make<GameObject>(kSprite)
            .set(GameObject::gfx, kSpriteGfx)
            .set(GameObject::parent, kParent)
            .set(GameObject::hidden, 1)
            .set(GameObject::base_scale, {2.0f, 3.0f});
        record<ObjGfx>(kSpriteGfx);
        // This kind makes init choose variant 0; a test that wants the height routine changes it
        // before init.
        make<GameObject>(kParent)
            .set(GameObject::gfx, kParentGfx)
            .set(GameObject::work, kParentWork)
            .set(GameObject::kind_code, 0x4100)
            .set(GameObject::local_scale, {1.5f, 0.5f});
        record<ObjGfx>(kParentGfx).set(ObjGfx::prim_colour, 0, 100);
        record<ObjWork>(kParentWork);
    }

    // Calling the overlay's first address returns a routine's address, and that routine is then
    // called with the sprite.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kSprite); }
    // Goes through the routine stored in the record, so init() must have run first.
    void frame() { caller.call_addr(record<GameObject>(kSprite).get(GameObject::state_routine), kSprite); }
    zadove::test::Record<GameObject> sprite() { return record<GameObject>(kSprite); }
    uint8_t opacity() { return record<ObjGfx>(kSpriteGfx).get(ObjGfx::prim_colour, 3); }
};

TEST_P(ParentSpriteTest, InitPicksTheVariantByTheParentsKind) {
    for (const auto& [kind, variant, routine] :
         {std::tuple{0x4100u, 0u, game::address_of<parent_sprite_state_by_facing>()},
          std::tuple{0x41F9u, 1u, game::address_of<parent_sprite_state_by_height>()}}) {
        record<GameObject>(kParent).set(GameObject::kind_code, kind);
        // Cleared on each pass, so the 1 checked below comes from this init and not the one
        // before.
        game::ObjectRun::change_flag.set(rdram(), 0);
        init();
        EXPECT_EQ(sprite().get(GameObject::mode), 1);
        EXPECT_EQ(sprite().get(GameObject::sub_state), variant);
        EXPECT_EQ(sprite().get(GameObject::state_routine), routine);
        EXPECT_EQ(sprite().get(GameObject::hidden), 0);
        // The expected address is relative to base and moves with the load address.
        EXPECT_EQ(record<ObjGfx>(kSpriteGfx).get(ObjGfx::frame_flags), base + ParentSpriteOverlay::kGraphics);
        EXPECT_EQ(game::ObjectRun::change_flag.get(rdram()), 1);
    }
}

TEST_P(ParentSpriteTest, FacingRoutineScalesFadesAndPlaces) {
    init();
    record<GameObject>(kParent).set(GameObject::pose, 1);
    frame();
    // Base scale times the parent's scale: 2 * 1.5 = 3 across and 3 * 0.5 = 1.5 up.
    EXPECT_FLOAT_EQ(sprite().get(GameObject::local_scale, 0), 3.0f);
    EXPECT_FLOAT_EQ(sprite().get(GameObject::local_scale, 1), 1.5f);
    // The parent's first colour byte times the opacity factor: 100 * 2.
    EXPECT_EQ(opacity(), 200);
    // 16 times the parent's y scale of 0.5.
    EXPECT_FLOAT_EQ(sprite().get(GameObject::local_pos, 1), 8.0f);
    EXPECT_FLOAT_EQ(sprite().get(GameObject::local_pos, 0), 3.0f * 0.5f);
    // Facings 2 and 3 sit one unit higher; a bright parent saturates the opacity.
    record<ObjGfx>(kParentGfx).set(ObjGfx::prim_colour, 0, 200);
    for (int32_t facing : {2, 3}) {
        record<GameObject>(kParent).set(GameObject::pose, facing);
        frame();
        EXPECT_FLOAT_EQ(sprite().get(GameObject::local_pos, 1), 7.0f);
        EXPECT_FLOAT_EQ(sprite().get(GameObject::local_pos, 0), 3.0f * 0.5f * facing);
    }
    // 200 * 2 = 400 doesn't fit a byte, so the result is held at 255 rather than wrapping.
    EXPECT_EQ(opacity(), 255);
}

// For these parent sub-states the sprite's y also takes in the parent's own y, and both scales
// come out at half the usual 3.0 and 1.5.
TEST_P(ParentSpriteTest, ShrunkenParentKeepsTheSpriteAtItsHeight) {
    init();
    record<ObjWork>(kParentWork).set(ObjWork::scale_copy, 0, 10.0f);
    for (uint8_t sub_kind : {20, 22}) {
        record<GameObject>(kParent).set(GameObject::sub_state, sub_kind).set(GameObject::local_pos, {0.0f, 5.0f});
        frame();
        EXPECT_FLOAT_EQ(sprite().get(GameObject::local_pos, 1), 8.0f + 5.0f);
        EXPECT_FLOAT_EQ(sprite().get(GameObject::local_scale, 0), 1.5f);
        EXPECT_FLOAT_EQ(sprite().get(GameObject::local_scale, 1), 0.75f);
    }
}

TEST_P(ParentSpriteTest, HeightRoutineFollowsTheParentsHeightField) {
    // The kind is set before init, which picks the variant from it. The negative width checks that
    // the field is read as signed.
    record<GameObject>(kParent)
        .set(GameObject::kind_code, ParentSpriteOverlay::kCompensatedParentKind)
        .set(GameObject::width, -40);
    init();
    // A marker value: the height routine must leave x alone.
    sprite().set(GameObject::local_pos, {7.0f});
    frame();
    // Width times height factor times the parent's y scale, here -5.
    EXPECT_FLOAT_EQ(sprite().get(GameObject::local_pos, 1), -40.0f * 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(sprite().get(GameObject::local_pos, 0), 7.0f);
    EXPECT_EQ(opacity(), 200);
}

TEST_P(ParentSpriteTest, WithoutAParentTheSpriteReleasesItself) {
    auto& release = replace<object_tree_release>("release");
    init();
    // Cleared only after init, since init without a parent releases the sprite too, as the loop's
    // last entry checks.
    sprite().set(GameObject::parent, 0u);
    for (uint32_t routine :
         {game::address_of<parent_sprite_state_by_facing>(), game::address_of<parent_sprite_state_by_height>(),
          game::address_of<parent_sprite_init>()}) {
        // Marker position, which must survive because a routine that finds no parent doesn't place
        // the sprite.
        sprite().set(GameObject::local_pos, {7.0f, 9.0f});
        caller.call_addr(routine, kSprite);
        EXPECT_FLOAT_EQ(sprite().get(GameObject::local_pos, 1), 9.0f);
    }
    // One release per routine; this must hold before the last call is read.
    ASSERT_EQ(release.call_count(), 3u);
    EXPECT_EQ(release.last_call().arg(0), kSprite);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ParentSpriteTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
