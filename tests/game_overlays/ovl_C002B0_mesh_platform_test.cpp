// The mesh platform at its link address and elsewhere: init with and
// without a mesh, its state entry and the one state.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/mesh_platform.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MeshPlatformWork;
using game::ObjGfx;
using game::ObjStepBlock;
using zadove::test::FakeFunction;
using Data = game::MeshPlatformOverlay;

// Data inside the overlay is addressed as a base plus an offset, because each test runs at kLink
// and again at a second base. The object, stage and mesh records stay at fixed addresses in both
// runs.
constexpr uint32_t kRom = 0xC002B0, kLink = 0x804A0060;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kStage = 0x80300800, kMotions = 0x80300C00;
constexpr uint32_t kPoses = 0x80300E00, kMesh = 0x80310000;
constexpr uint32_t kStart = 0x80012340;

// The constructor sets up the conditions in which init takes its full path: overlay on, a stage
// flag that allows meshes, and an allocation that yields kMesh. A test then changes one condition,
// calls init() and frame(), and reads the result from the records and from the calls the fakes
// have logged.
class MeshPlatformTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MeshPlatformTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Entry 1 of the state table, 4 bytes in, is the one init reaches with mode 1 and sub
        // state 0.
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<mesh_platform_state_carry>());
        mem().write<uint32_t>(base + Data::kMotionLists, kMotions);
        // Descriptor 0 chooses state entry 1.
        for (uint32_t i = 0; i < game::MotionDescriptor::kSize; i += 4) mem().write<uint32_t>(kMotions + i, 0);
        mem().write<uint32_t>(kMotions, 1);
        // The descriptor's first word is 1, so the entry in use lies one kSize past the start of
        // the table. Entry 0 is not filled in here.
        const uint32_t entry = base + Data::kStepEntries + game::ObjStateEntry::kSize;
        mem().write<uint32_t>(entry + game::ObjStateEntry::start_routine.offset, kStart);
        mem().write<uint32_t>(entry + game::ObjStateEntry::frame_ids.offset, kPoses);
        // List values that start at 30 keep a raw step apart from a mapped frame: step 2 has to
        // come out as 32.
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(30 + i));
        make<GameObject>(kObj).set(GameObject::magic, 0x12345678u).set(GameObject::gfx, kGfx);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        // The carry state hands twice this y scale to the rider placement, so 12.5 here becomes
        // 25.0 there.
        GameObject::base_scale.set(rdram(), kObj, 1, 12.5f);
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        // This bit alone is enough for a mesh. The cases further down show that 0x10000000 also
        // gets as far as the allocation, while all the bits below 0x08000000 together do not.
        put(kStage, game::StageDesc::flags, 0x08000000u);
        // The start routine leaves step 2 in the shown frame.
        start = &fake(kStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::frame_id.set(rdram, static_cast<uint32_t>(ctx->r4), 2);
        });
        overlay_on = &replace<screen_overlay_query>("overlay on").returns(1);
        new_mesh = &replace<grid_mesh_alloc>("new mesh").returns(kMesh);
        mesh_setup = &replace<grid_mesh_setup>("mesh set-up");
        draw_type = &replace<object_draw_type_change>("draw type");
        riders = &replace<carrier_riders_place_on_surface>("place riders");
        flip = &replace<grid_mesh_update>("mesh flip");
        release = &replace<grid_mesh_free_held>("mesh release");
    }
    // The work pointer is cleared first, so the value read back is the one this init stored, even
    // when a test calls init() several times.
    void init() {
        put(kObj, GameObject::work, 0u);
        caller.call_addr(base + 0xA0, kObj);
        work = get(kObj, GameObject::work);
    }
    // Goes through the routine stored in the object, so it also proves that init left a callable
    // address there.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }

    uint32_t base = 0, work = 0;
    FakeFunction *start, *overlay_on, *new_mesh, *mesh_setup, *draw_type, *riders, *flip, *release;
};

TEST_P(MeshPlatformTest, InitMakesTheMeshAndEntersItsState) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), game::address_of<mesh_platform_init>());
    // The flag and the word start with values other than the expected ones, so the later checks
    // show that init really wrote both.
    put(game::ObjectRun::change_flag, 0);
    put(kObj, GameObject::kind_word, 9);
    init();
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kDisplayTable);
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<mesh_platform_state_carry>());
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 1);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain),
              base + Data::kStepEntries + game::ObjStateEntry::kSize);
    EXPECT_EQ(start->call_count(), 1u);
    // The order of steps shows here: the start routine writes 2 to frame_id, init keeps that as
    // the step, and only then replaces frame_id by list entry 2, which is 32. Mapping first would
    // lose the step.
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::step), 2) << "the frame the routine left";
    EXPECT_EQ(get(kObj, GameObject::frame_id), 32) << "then mapped through the list";
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    ASSERT_NE(work, 0u);
    EXPECT_EQ(get(kObj, GameObject::work_release), game::address_of<mesh_platform_work_release>());
    EXPECT_EQ(get(work, MeshPlatformWork::mesh), kMesh);
    ASSERT_EQ(draw_type->call_count(), 1u);
    EXPECT_EQ(draw_type->last_call().arg(1), 2u);
    ASSERT_EQ(mesh_setup->call_count(), 1u);
    const auto& c = mesh_setup->last_call();
    EXPECT_EQ(c.arg(0), kMesh);
    EXPECT_EQ(c.arg(1), 2u);
    EXPECT_EQ(c.arg(2), 2u);
    EXPECT_EQ(c.arg(3), 48u);
    EXPECT_EQ(c.arg(4), 41u);
    EXPECT_EQ(c.arg(5), 1u);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<grid_mesh_draw_hook>());
}

TEST_P(MeshPlatformTest, WithoutMeshesItStillCarriesButDrawsNothing) {
    struct Case {
        uint32_t overlay, flags, mesh;
    };
    // Each case breaks one condition: the overlay is off, the flags lack both mesh bits, or the
    // allocation gives 0 although overlay and flags allow a mesh.
    for (const Case c : {Case{0, 0x08000000u, kMesh}, Case{1, 0x07FFFFFFu, kMesh}, Case{1, 0x10000000u, 0}}) {
        overlay_on->returns(c.overlay);
        put(kStage, game::StageDesc::flags, c.flags);
        new_mesh->returns(c.mesh);
        // Cleared on each pass, so a draw hook found afterwards could only come from this init.
        put(kGfx, ObjGfx::draw_b, 0u);
        init();
        EXPECT_EQ(get(work, MeshPlatformWork::mesh), 0u);
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), 0u);
        const auto flips = flip->call_count();
        frame();
        EXPECT_EQ(flip->call_count(), flips);
    }
    EXPECT_EQ(mesh_setup->call_count(), 0u);
    // The first two cases stop before the allocation, so the single call belongs to the third. The
    // three rider calls are one per pass, each made with no mesh held.
    EXPECT_EQ(new_mesh->call_count(), 1u) << "asked only where meshes are drawn";
    EXPECT_EQ(riders->call_count(), 3u);
}

TEST_P(MeshPlatformTest, EachFramePlacesRidersAndFlipsTheMesh) {
    init();
    frame();
    ASSERT_EQ(riders->call_count(), 1u);
    EXPECT_EQ(riders->last_call().arg(0), kObj);
    // The height arrives as raw float bits in an integer argument and has to be converted before
    // comparing.
    EXPECT_EQ(zadove_bits_to_float(riders->last_call().arg(1)), 25.0f);
    ASSERT_EQ(flip->call_count(), 1u);
    EXPECT_EQ(flip->last_call().arg(0), kMesh);
    // The release routine takes the work, not the object, and passes that same pointer on. It does
    // not clear the mesh field itself.
    caller.call_addr(get(kObj, GameObject::work_release), work);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), work);
    EXPECT_EQ(get(work, MeshPlatformWork::mesh), kMesh) << "left as it was";
}

TEST_P(MeshPlatformTest, AnEntryWithoutStartRoutineLeavesTheFrame) {
    // Without a start routine the list mapping is skipped too: frame_id stays 5, an index that
    // would lie past the four poses written above.
    mem().write<uint32_t>(base + Data::kStepEntries + game::ObjStateEntry::kSize + 8, 0u);
    put(kObj, GameObject::frame_id, 5);
    init();
    EXPECT_EQ(get(kObj, GameObject::frame_id), 5);
    EXPECT_EQ(start->call_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MeshPlatformTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
