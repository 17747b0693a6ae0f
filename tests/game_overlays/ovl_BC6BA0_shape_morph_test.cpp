// The shape morph at its link address and elsewhere: init and its draw
// paths, the outline blend and plot, a whole pose change and a kind change,
// and the two layers it draws.
#include "game/records/cell_scans.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/shape_morph.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

#include <algorithm>
#include <array>

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::MorphWork;
using game::ObjGfx;
using game::ObjKindDesc;
using game::Vtx;
using Data = game::ShapeMorphOverlay;
using zadove::test::FakeFunction;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

// The suites run with kLink and with a second load address, so expected pointers into the overlay
// are written as base plus an offset, never as kLink plus one.
constexpr uint32_t kRom = 0xBC6BA0, kLink = 0x80466940;
// Hand-placed records in emulated memory, spaced so that none runs into the next. A form's 8 x 8
// picture takes 64 bytes, so pose 3 of the old form starts at kOldPictures + 192.
constexpr uint32_t kMorph = 0x80300000, kMorphGfx = 0x80300400, kOld = 0x80301000, kNew = 0x80302000;
constexpr uint32_t kOldDesc = 0x80303000, kNewDesc = 0x80303200, kStage = 0x80303400, kBuffer = 0x80310000;
constexpr uint32_t kWork = 0x80320000, kMesh = 0x80330000;
constexpr uint32_t kOldPictures = 0x80400000, kNewPictures = 0x80410000, kOldPalette = 0x80420000,
                   kNewPalette = 0x80421000;
// Two distinct state routines, so a test can tell whose routine was saved when a form was parked
// and whose was put back at the end.
constexpr uint32_t kOldRoutine = 0x80012000, kNewRoutine = 0x80012100;

// Sets up a morph object as the child of an old form, with a new form beside it, and drives it
// through its real routines. A test adjusts the forms, calls init() and then calls frame() once
// per game frame: one frame traces, one counts row widths, and then passes of four frames build
// blended pictures until sub-state 7 hands over. Results are read straight from the work block at
// kWork.
class ShapeMorphTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ShapeMorphTest() : ShapeMorphTest(false) {}
    // With `real_scans` the game's own cell-map scans trace, count, fill and
    // paint; otherwise fakes stand in for them.
    explicit ShapeMorphTest(bool real_scans) {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Mode 1's row of the state table: sub-states 0-7 in order.
        const uint32_t routines[] = {
            game::address_of<shape_morph_state_trace>(),     game::address_of<shape_morph_state_row_widths>(),
            game::address_of<shape_morph_state_fill>(),      game::address_of<shape_morph_state_clear_outside>(),
            game::address_of<shape_morph_state_paint_old>(), game::address_of<shape_morph_state_paint_new>(),
            game::address_of<shape_morph_state_hold>(),      game::address_of<shape_morph_state_hand_over>()};
        // A row of the table is eight four-byte entries, so mode 1 starts 32 bytes in and its
        // sub-state 7 lies at 32 + 28 = 60.
        for (uint32_t i = 0; i < 8; i++) mem().write<uint32_t>(base + Data::kStateTable + 32 + 4 * i, routines[i]);
        // The parent link is how the morph knows its old form; the new one reaches it through the
        // work field, which init() below fills.
        make<GameObject>(kMorph).set(GameObject::gfx, kMorphGfx).set(GameObject::parent, kOld);
        form(kOld, kOldDesc, kOldPictures, kOldPalette, kOldRoutine, 8, 8, 3);
        form(kNew, kNewDesc, kNewPictures, kNewPalette, kNewRoutine, 8, 8, 5);
        // A fixed block in place of a heap allocation lets the tests name every buffer as kWork
        // plus an offset. A second init in the same test gets the same block again.
        work = &replace<object_work_alloc>("work memory").returns(kWork);
        screen = &replace<screen_overlay_query>("screen mesh flag").returns(0);
        release = &replace<object_tree_release>("release tree");
        lists = &replace<object_join_contact_lists>("category lists");
        // Only kNew reports as mirrored. A kind change therefore sees two different flags and
        // turns the rotation round, while a pose change compares kOld with itself and leaves it
        // alone.
        mirror = &replace<object_mirror_flag>("mirror flag").does([](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<uint32_t>(ctx->r4) == kNew ? 1 : 0;
        });
        replace<object_kind_value>("kind value").returns(8);
        if (!real_scans) {
            paint = &replace<object_picture_paint_into_shape>("paint");
            rows = &replace<cell_map_row_counts>("row widths");
            // Stands in for the outside fill: the corner cleared is enough to
            // see the copy follow it.
            fill = &replace<image_corner_region_fill>("outside fill").does([this](uint8_t*, zadove_context* ctx) {
                // The third argument is the image, so this clears its top left byte. Zero is also
                // the value of kOutside, which the pose change test looks for in the copy.
                mem().write<uint8_t>(static_cast<uint32_t>(ctx->r6), 0);
            });
            // A square outline of side 4 at (2, 2), in order round it, for both
            // forms unless a test sets others.
            trace = &replace<object_cell_map_trace>("trace").does([this](uint8_t*, zadove_context* ctx) {
                // The form is the first argument and picks the list; the second and third are
                // where the x and y bytes go, and the return value is the point count. A pose
                // change traces kOld both times, so both outlines then come from old_points.
                const auto& pts = static_cast<uint32_t>(ctx->r4) == kOld ? old_points : new_points;
                for (size_t i = 0; i < pts.size(); i++) {
                    mem().write<uint8_t>(static_cast<uint32_t>(ctx->r5) + static_cast<uint32_t>(i), pts[i].first);
                    mem().write<uint8_t>(static_cast<uint32_t>(ctx->r6) + static_cast<uint32_t>(i), pts[i].second);
                }
                ctx->r2 = pts.size();
            });
        }
        // The mesh path looks at the flags of the current stage, so there has to be a stage record
        // to point to. Tests that want meshes set flags in it.
        put(game::GameGlobals::stage_descs.at(game::GameGlobals::kAddress), game::StageDescSet::current, kStage);
    }
    // Writes a form with everything the morph reads from it: picture and palette through its kind
    // record, size, current pose, and the two routines that are parked while the morph runs.
    void form(uint32_t o, uint32_t desc, uint32_t pictures, uint32_t palette, uint32_t routine, int16_t w, int16_t h,
              uint16_t pose) {
        make<GameObject>(o)
            .set(GameObject::kind_desc, desc)
            .set(GameObject::width, w)
            .set(GameObject::height, h)
            .set(GameObject::frame_id, pose)
            .set(GameObject::state_routine, routine)
            .set(GameObject::motion_routine, 0x80012200u);
        put(desc, ObjKindDesc::images, pictures);
        put(desc, ObjKindDesc::image_data, palette);
        // Palettes: entry 0 clear, every other entry opaque.
        for (uint32_t i = 0; i < 256; i++) mem().write<uint16_t>(palette + 2 * i, i == 0 ? 0 : 1);
    }
    // A kind change to kNew, or a pose change of kOld to `pose`.
    void init(bool pose_change = false, int32_t pose = 0) {
        // The work field has two uses: on entry it names the target form, and init then overwrites
        // it with the work memory. Naming the parent itself is what makes the request a pose
        // change, and the pose then comes from kind_word.
        put(kMorph, GameObject::work, pose_change ? kOld : kNew);
        put(kMorph, GameObject::kind_word, pose);
        caller.call_addr(base + 0x1974, kMorph);
    }
    // Reads the routine afresh on each call, so it follows whatever init or an earlier frame
    // installed.
    void frame() { caller.call_addr(get(kMorph, GameObject::state_routine), kMorph); }
    uint8_t sub() const { return get(kMorph, GameObject::sub_state); }
    // Reads one byte of a built picture in either bank. The 64 and 8 hold only for forms of 8 x 8;
    // a test with other sizes has to work out its own offsets.
    uint8_t frame_byte(uint32_t bank, int32_t index, uint32_t x, uint32_t y) {
        return mem().read<uint8_t>(kWork + bank + 64 * static_cast<uint32_t>(index) + 8 * y + x);
    }

    uint32_t base = 0;
    // The border of a 4 x 4 square, 4 * 4 - 4 = 12 points, with rows 2 to 5. The expected top,
    // bottom and point count in the tests follow from this list.
    std::vector<std::pair<uint8_t, uint8_t>> old_points{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {5, 4},
                                                        {5, 5}, {4, 5}, {3, 5}, {2, 5}, {2, 4}, {2, 3}};
    std::vector<std::pair<uint8_t, uint8_t>> new_points = old_points;
    FakeFunction *work, *screen, *release, *lists, *mirror;
    FakeFunction *paint = nullptr, *trace = nullptr, *rows = nullptr, *fill = nullptr;
};

// Each size is the larger of the two forms' own: width max(33, 8) = 33 from the old one, height
// max(12, 20) = 20 from the new one. The odd width also shows that halving truncates, since the
// corners are at 16 and not 16.5.
TEST_P(ShapeMorphTest, InitTakesTheLargerSizesAndBuildsTheHalfQuads) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), game::address_of<shape_morph_init>());
    put(kOld, GameObject::width, 33);
    put(kOld, GameObject::height, 12);
    put(kNew, GameObject::height, 20);
    init();
    EXPECT_EQ(work->last_call().arg(1), MorphWork::kSize);
    EXPECT_EQ(get(kMorph, GameObject::work), kWork);
    EXPECT_EQ(get(kMorph, GameObject::work_release), base + 0x1948);
    EXPECT_EQ(get(kMorph, GameObject::hidden), 1);
    EXPECT_EQ(get(kMorph, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kMorph, GameObject::mode), 1);
    EXPECT_EQ(get(kMorph, GameObject::state_routine), game::address_of<shape_morph_state_trace>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kMorphGfx, ObjGfx::frame_flags), base + Data::kGfxTable);
    EXPECT_EQ(get(kMorphGfx, ObjGfx::draw_b), base + 0xB5C) << "the plain path";
    EXPECT_EQ(get(kWork, MorphWork::old_form), kOld);
    EXPECT_EQ(get(kWork, MorphWork::new_form), kNew);
    EXPECT_EQ(get(kWork, MorphWork::old_pose), 3);
    EXPECT_EQ(get(kWork, MorphWork::new_pose), 5) << "a kind change: the new form's own pose";
    EXPECT_EQ(get(kWork, MorphWork::width), 33);
    EXPECT_EQ(get(kWork, MorphWork::height), 20);
    // Texture coordinates go up by 128 per texel: 33 * 128 = 4224 across and 10 * 128 = 1280 down.
    // The second quad starts one row further into its own image, at 128, and so ends at 1408.
    const int16_t expected[8][4] = {{-16, -10, 0, 0}, {16, -10, 4224, 0}, {16, 0, 4224, 1280},  {-16, 1, 0, 1280},
                                    {-16, 1, 0, 128}, {16, 0, 4224, 128}, {16, 10, 4224, 1408}, {-16, 10, 0, 1408}};
    for (uint32_t i = 0; i < 8; i++) {
        const uint32_t v = kWork + MorphWork::kVertices + 16 * i;
        EXPECT_EQ(get(v, Vtx::x), expected[i][0]) << i;
        EXPECT_EQ(get(v, Vtx::y), expected[i][1]) << i;
        EXPECT_EQ(get(v, Vtx::s), expected[i][2]) << i;
        EXPECT_EQ(get(v, Vtx::t), expected[i][3]) << i;
        EXPECT_EQ(get(v, Vtx::rgba), 0xFFFFFFFFu) << i;
    }
    // A pose change: the new pose from the spawner, which init clears.
    put(kMorph, GameObject::work, 0u);
    init(true, 9);
    EXPECT_EQ(get(kWork, MorphWork::new_pose), 9);
    EXPECT_EQ(get(kMorph, GameObject::kind_word), 0);
}

// If the allocation fails there is no morph to run, so init applies the final result itself: the
// pose is set, the form is shown, and the morph is detached and released. The form is hidden
// beforehand so that showing it can be observed.
TEST_P(ShapeMorphTest, WithoutWorkMemoryTheChangeHappensAtOnce) {
    work->returns(0);
    FakeFunction& detach = replace<object_unparent>("detach");
    put(kOld, GameObject::hidden, 1);
    init(true, 7);
    EXPECT_EQ(get(kOld, GameObject::frame_id), 7);
    EXPECT_EQ(get(kOld, GameObject::hidden), 0);
    EXPECT_EQ(get(kMorph, GameObject::work), 0u);
    EXPECT_EQ(detach.last_call().arg(0), kMorph);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kMorph);
}

TEST_P(ShapeMorphTest, TheMeshPathNeedsTheFlagTheStageAndAMeshRecord) {
    FakeFunction& make_mesh = replace<grid_mesh_alloc>("new mesh").returns(kMesh);
    FakeFunction& grid = replace<grid_mesh_setup>("grid set-up");
    screen->returns(1);
    put(kStage, game::StageDesc::flags, 0u);
    init();
    EXPECT_EQ(make_mesh.call_count(), 0u) << "the stage does not ask for meshes";
    EXPECT_EQ(get(kMorphGfx, ObjGfx::draw_b), base + 0xB5C);
    // The fading test sets 0x10000000 instead and gets a mesh there too, so either bit is enough.
    // The height of 21 gives the grid a size different from the width.
    put(kStage, game::StageDesc::flags, 0x08000000u);
    put(kNew, GameObject::height, 21);
    // Cleared before each further init, because the field still holds the routine of the run
    // before and a stale value could pass for a fresh one.
    put(kMorphGfx, ObjGfx::draw_b, 0u);
    init();
    EXPECT_EQ(get(kWork, MorphWork::mesh), kMesh);
    const auto& g = grid.last_call();
    EXPECT_EQ((std::array{g.arg(0), g.arg(1), g.arg(2), g.arg(3), g.arg(4), g.arg(5)}),
              (std::array<uint32_t, 6>{kMesh, 3, 2, 8, 9, 2}));
    EXPECT_EQ(get(kMorphGfx, ObjGfx::draw_b), base + 0xBBC);
    EXPECT_EQ(lists->last_call().arg(0), kMorph);
    // No mesh record: no draw routine, but the lists all the same.
    make_mesh.returns(0);
    put(kMorphGfx, ObjGfx::draw_b, 0u);
    init();
    EXPECT_EQ(get(kMorphGfx, ObjGfx::draw_b), 0u);
    // Three inits but two joins: the first took the plain path and did not enter the morph in the
    // contact lists. The failed mesh allocation still did.
    EXPECT_EQ(lists->call_count(), 2u);
    // The work release frees the mesh record only when there is one.
    FakeFunction& free_mesh = replace<grid_mesh_free_if_set>("free mesh");
    // The last init got no mesh, so the work block holds zero there and the release must skip the
    // free. Writing kMesh by hand then gives it one to free.
    caller.call_addr(get(kMorph, GameObject::work_release), kWork);
    EXPECT_EQ(free_mesh.call_count(), 0u);
    put(kWork, MorphWork::mesh, kMesh);
    caller.call_addr(get(kMorph, GameObject::work_release), kWork);
    EXPECT_EQ(free_mesh.last_call().arg(0), kMesh);
}

// Calls the blend directly on hand-filled lists. The result has as many points as the longer
// outline, and point i of it pairs with point i * short / long of the shorter one, so no point of
// the longer outline is dropped.
TEST_P(ShapeMorphTest, TheBlendResamplesTheShorterOutline) {
    init();
    struct Case {
        std::vector<uint8_t> old_x, new_x;
        float t;
        std::vector<uint8_t> blended;
    };
    const Case cases[] = {
        {{10, 20, 30}, {40, 50, 60}, 0.0f, {10, 20, 30}},  // equal counts: point with point
        {{10, 20, 30}, {40, 50, 60}, 0.5f, {25, 35, 45}},
        {{0, 10, 20, 30}, {100, 200}, 0.25f, {25, 33, 65, 73}},   // new resampled: j = 0, 0, 1, 1
        {{100, 200}, {0, 10, 20, 30}, 0.5f, {50, 55, 110, 115}},  // old resampled
        {{3}, {4}, 1.0f, {4}},
    };
    for (const Case& c : cases) {
        put(kWork, MorphWork::old_count, static_cast<int32_t>(c.old_x.size()));
        put(kWork, MorphWork::new_count, static_cast<int32_t>(c.new_x.size()));
        for (size_t i = 0; i < c.old_x.size(); i++) {
            mem().write<uint8_t>(kWork + MorphWork::kOldX + i, c.old_x[i]);
            mem().write<uint8_t>(kWork + MorphWork::kOldY + i, static_cast<uint8_t>(c.old_x[i] / 2));
        }
        for (size_t i = 0; i < c.new_x.size(); i++) {
            mem().write<uint8_t>(kWork + MorphWork::kNewX + i, c.new_x[i]);
            mem().write<uint8_t>(kWork + MorphWork::kNewY + i, static_cast<uint8_t>(c.new_x[i] / 2));
        }
        put(kWork, MorphWork::blend, c.t);
        caller.call_addr(game::address_of<shape_morph_blend_outlines>(), kMorph);
        ASSERT_EQ(get(kWork, MorphWork::blend_count), static_cast<int32_t>(c.blended.size()));
        for (size_t i = 0; i < c.blended.size(); i++)
            EXPECT_EQ(mem().read<uint8_t>(kWork + MorphWork::kBlendX + i), c.blended[i]) << c.t << " point " << i;
    }
    // y alike: halves of the x lists, blended with the same pairs.
    EXPECT_EQ(mem().read<uint8_t>(kWork + MorphWork::kBlendY), 2);
}

// Follows the whole schedule: 2 frames of preparation, 17 passes of 4 frames, then 1 frame for the
// hand-over, 71 in all. Seventeen passes are needed because t runs from 0/16 to 16/16 with both
// ends drawn.
TEST_P(ShapeMorphTest, APoseChangeRunsSeventeenPassesAndHandsOver) {
    GameObject::world_pos.set(rdram(), kMorph, 0, 12.5f);
    GameObject::world_pos.set(rdram(), kMorph, 1, -3.0f);
    GameObject::local_rot.set(rdram(), kOld, 2, 30.0f);
    init(true, 6);
    frame();  // freeze and trace
    // The form is frozen by swapping its state routine for an idle one and clearing its motion
    // routine. The state routine is kept in the work block, from where it is restored later.
    EXPECT_EQ(get(kOld, GameObject::state_routine), game::address_of<parked_links_idle>());
    EXPECT_EQ(get(kOld, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kWork, MorphWork::new_routine), kOldRoutine);
    EXPECT_EQ(get(kWork, MorphWork::old_count), 12);
    EXPECT_EQ(get(kWork, MorphWork::old_top), 2);
    EXPECT_EQ(get(kWork, MorphWork::old_bottom), 5);
    EXPECT_EQ(trace->last_call().arg(4), 6u) << "the new pose";
    EXPECT_EQ(sub(), 1);
    frame();  // row widths
    // The source is the form's picture for its pose, 64 * 3 bytes in, and the width is passed as
    // the address of the form's field, not as a value.
    EXPECT_EQ(rows->calls()[0].arg(0), kOldPictures + 64 * 3);
    EXPECT_EQ(rows->calls()[0].arg(1), kOldPalette);
    EXPECT_EQ(rows->calls()[0].arg(2), GameObject::width.at(kOld));
    EXPECT_EQ(rows->calls()[1].arg(0), kOldPictures + 64 * 6) << "the new pose of the same form";
    EXPECT_EQ(rows->calls()[1].arg(3), kWork + MorphWork::kNewRows);
    // Pass 1: clear, plot, fill, paint both.
    frame();
    // The frame is first filled with kInside and the outline plotted over it, so even the corner
    // (0, 0) counts as inside until the next frame clears what lies outside.
    EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, 2, 2), MorphWork::kOutline);
    EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, 5, 3), MorphWork::kOutline);
    EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, 0, 0), MorphWork::kInside);
    EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, 3, 3), MorphWork::kInside);
    frame();
    const auto& f = fill->last_call();
    EXPECT_EQ((std::array{f.arg(0), f.arg(1), f.arg(2), f.arg(3), f.arg(4)}),
              (std::array<uint32_t, 5>{8, 8, kWork + MorphWork::kBank1, 0, MorphWork::kInside}));
    for (uint32_t i = 0; i < 64; i++)
        EXPECT_EQ(frame_byte(MorphWork::kBank2, 0, i % 8, i / 8), frame_byte(MorphWork::kBank1, 0, i % 8, i / 8)) << i;
    EXPECT_EQ(frame_byte(MorphWork::kBank2, 0, 0, 0), MorphWork::kOutside) << "copied after the fill";
    frame();
    EXPECT_EQ(get(kWork, MorphWork::shape_top), 2);
    EXPECT_EQ(get(kWork, MorphWork::shape_bottom), 5);
    // The mask itself is measured here as if it were a picture, through the old palette. This has
    // to come before the old picture is painted into bank 1, as that overwrites the mask; bank 2
    // keeps the copy for the new picture.
    EXPECT_EQ(rows->last_call().arg(0), kWork + MorphWork::kBank1);
    EXPECT_EQ(rows->last_call().arg(1), kOldPalette);
    EXPECT_EQ(rows->last_call().arg(3), kWork + MorphWork::kShapeRows);
    EXPECT_EQ(paint->last_call().arg(1), kWork + MorphWork::kBank1);
    EXPECT_EQ(get(kMorph, GameObject::hidden), 1);
    frame();
    EXPECT_EQ(paint->last_call().arg(1), kWork + MorphWork::kBank2);
    EXPECT_EQ(paint->last_call().arg(7), 6u);
    EXPECT_EQ(get(kMorph, GameObject::hidden), 0) << "shown from step 1";
    EXPECT_EQ(get(kOld, GameObject::hidden), 1);
    // Two frames take turns: the one just finished is shown while the other is built, so a
    // half-painted picture is never on display. An even number of finished passes leaves frame 1
    // shown, as after pass 16.
    EXPECT_EQ(get(kWork, MorphWork::shown), 0);
    EXPECT_EQ(get(kWork, MorphWork::building), 1);
    EXPECT_EQ(get(kWork, MorphWork::blend), 0.0625f);
    for (int pass = 2; pass <= 16; pass++)
        for (int i = 0; i < 4; i++) frame();
    EXPECT_EQ(get(kWork, MorphWork::steps), 16);
    EXPECT_EQ(get(kWork, MorphWork::shown), 1);
    EXPECT_EQ(sub(), 2);
    // Pass 17 draws the outline at t = 1. The stored blend stays at 1.0 although the step count
    // has gone on to 17, but the scale is blended with 17 / 16 = 1.0625.
    for (int i = 0; i < 4; i++) frame();
    EXPECT_EQ(sub(), 7);
    EXPECT_EQ(get(kWork, MorphWork::blend), 1.0f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kMorph, 0), 0.0f) << "forms of scale 0 blended with t = 1.0625";
    // The state routine is back one frame before the hand-over, which sets pose, position and
    // visibility. Nothing is released until that last frame.
    EXPECT_EQ(get(kOld, GameObject::state_routine), kOldRoutine);
    EXPECT_EQ(release->call_count(), 0u);
    frame();
    EXPECT_EQ(get(kOld, GameObject::frame_id), 6);
    EXPECT_EQ(get(kOld, GameObject::hidden), 0);
    // The motion routine is not restored to the one the form had before: the hand-over installs
    // the default one. The position comes from the world position of the morph.
    EXPECT_EQ(get(kOld, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kOld, 0), 12.5f);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kOld, 1), -3.0f);
    EXPECT_EQ(GameObject::local_rot.get(rdram(), kOld, 2), 30.0f) << "its mirror flag equals itself";
    EXPECT_EQ(get(kMorph, GameObject::hidden), 1);
    ASSERT_EQ(release->call_count(), 1u);
    // In a pose change the old form lives on, so only the morph is released.
    EXPECT_EQ(release->last_call().arg(0), kMorph);
}

// Neighbouring outline points more than one apart get a single extra point halfway, not a full
// line. From x = 1 to x = 4 that fills 2 and leaves 3 untouched. With both outlines equal,
// blending does not move the points.
TEST_P(ShapeMorphTest, APlottedGapGetsOneMidpoint) {
    init();
    // Setting the points after init is early enough, since they are first read by the trace in the
    // first frame.
    new_points = {{1, 1}, {4, 1}, {4, 2}, {4, 6}};
    old_points = new_points;
    frame();
    frame();
    frame();
    EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, 2, 1), MorphWork::kOutline) << "(1 + 4) / 2";
    EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, 3, 1), MorphWork::kInside);
    EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, 4, 4), MorphWork::kOutline) << "(2 + 6) / 2";
    EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, 4, 3), MorphWork::kInside);
}

// With a count of zero, nothing may be read from the blended lists. The stale point (3, 3) would
// show up as an outline byte if the plot took its first point before looking at the count.
TEST_P(ShapeMorphTest, TwoOutlinesOfNoPointsPlotNothing) {
    init();
    old_points.clear();
    new_points.clear();
    // What the lists held before: no point of this morph's.
    mem().write<uint8_t>(kWork + MorphWork::kBlendX, 3);
    mem().write<uint8_t>(kWork + MorphWork::kBlendY, 3);
    frame();
    frame();
    frame();
    EXPECT_EQ(get(kWork, MorphWork::blend_count), 0);
    EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, 3, 3), MorphWork::kInside);
}

TEST_P(ShapeMorphTest, APictureBeyondTheMorphsArraysChangesAtOnce) {
    replace<object_unparent>("detach");
    struct Row {
        int16_t width, height;
        bool morphs;
    };
    // A frame holds 2016 bytes in whole words, a picture at most 101 rows.
    for (const Row& row :
         {Row{48, 42, true}, Row{4, 101, true}, Row{48, 43, false}, Row{16, 102, false}, Row{33, 13, false}}) {
        for (uint32_t form : {kOld, kNew}) {
            put(form, GameObject::width, row.width);
            put(form, GameObject::height, row.height);
        }
        // The fakes keep counting over all rows of the table, so each case is judged by the
        // difference it makes.
        const size_t allocations = work->call_count(), releases = release->call_count();
        init();
        EXPECT_EQ(work->call_count() - allocations, row.morphs ? 1u : 0u) << row.width << " x " << row.height;
        EXPECT_EQ(release->call_count() - releases, row.morphs ? 0u : 1u) << row.width << " x " << row.height;
    }
}

// The new form waits hidden and out of the contact lists while the morph runs, then takes over
// with its own pose. Its rotation is the old one negated, because the two mirror flags differ.
TEST_P(ShapeMorphTest, AKindChangeTurnsTheNewFormAndReleasesTheOldOne) {
    GameObject::local_rot.set(rdram(), kOld, 2, 30.0f);
    put(kNew, GameObject::probe_set, 0x80500000u);
    GameObject::local_scale.set(rdram(), kOld, 0, 1.0f);
    GameObject::local_scale.set(rdram(), kNew, 0, 3.0f);
    GameObject::local_rot.set(rdram(), kOld, 2, 30.0f);
    FakeFunction& leave = replace<object_leave_contact_lists>("leave lists");
    init();
    frame();
    EXPECT_EQ(get(kNew, GameObject::hidden), 1);
    EXPECT_EQ(leave.last_call().arg(0), kNew);
    EXPECT_EQ(GameObject::local_rot.get(rdram(), kMorph, 2), 30.0f) << "the parent is not mirrored";
    // Sub-state 7 is due after 70 frames. The limit of 100 lets a stuck state machine fail the
    // check below instead of looping for ever.
    for (int i = 0; i < 100 && sub() != 7; i++) frame();
    ASSERT_EQ(sub(), 7);
    EXPECT_EQ(lists->last_call().arg(0), kNew) << "back in the lists at step 17";
    EXPECT_EQ(get(kNew, GameObject::state_routine), kNewRoutine);
    // At step 17, t is 1.0625 and the scale overshoots the new form's 3: -0.0625 * 1 + 1.0625 * 3
    // = 3.125.
    EXPECT_FLOAT_EQ(GameObject::local_scale.get(rdram(), kMorph, 0), (1 - 1.0625f) * 1.0f + 1.0625f * 3.0f);
    frame();
    EXPECT_EQ(get(kNew, GameObject::hidden), 0);
    EXPECT_EQ(GameObject::local_rot.get(rdram(), kNew, 2), -30.0f) << "the mirror flags differ";
    EXPECT_EQ(get(kNew, GameObject::frame_id), 5) << "keeps its own pose";
    // Here the old form's tree is released, and the morph is a child of that form. A pose change
    // releases the morph alone.
    EXPECT_EQ(release->last_call().arg(0), kOld);
}

// The morph on the game's own outline tracer, row counter, outside fill and
// painter: only the kinds' size table and the facing stand in.
class ShapeMorphScene : public ShapeMorphTest {
protected:
    ShapeMorphScene() : ShapeMorphTest(true) {
        // The tracer's eight steps (game data), clockwise from east.
        const int32_t dx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, dy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
        for (uint32_t i = 0; i < 9; i++) {
            put(game::CellScanData::direction_x[i], dx[i]);
            put(game::CellScanData::direction_y[i], dy[i]);
        }
        // The old form's pose 3: a 4 x 4 square at (2, 2); the new form's
        // pose 5: a 2 x 6 bar at (3, 1). Every texel its own value.
        for (uint32_t y = 0; y < 8; y++) {
            for (uint32_t x = 0; x < 8; x++) {
                const bool in_square = x >= 2 && x <= 5 && y >= 2 && y <= 5,
                           in_bar = x >= 3 && x <= 4 && y >= 1 && y <= 6;
                // Old texels run from 0x10 to at most 0x4F and new ones start at 0x80, so a
                // painted byte tells which picture and which texel it came from. Zero stays free
                // for the clear background.
                mem().write<uint8_t>(kOldPictures + 64 * 3 + 8 * y + x, in_square ? old_texel(x, y) : 0);
                mem().write<uint8_t>(kNewPictures + 64 * 5 + 8 * y + x, in_bar ? new_texel(x, y) : 0);
            }
        }
    }
    static uint8_t old_texel(uint32_t x, uint32_t y) { return static_cast<uint8_t>(0x10 + 8 * y + x); }
    static uint8_t new_texel(uint32_t x, uint32_t y) { return static_cast<uint8_t>(0x80 + 8 * y + x); }
    std::vector<uint8_t> bytes(uint32_t at, size_t n) { return mem().read_bytes(at, n); }
};

// Checks each stage of the first pass byte by byte on the real scans. Since t is 0, both pictures
// have to be fitted to the old form's square, whatever the shape of the new one.
TEST_P(ShapeMorphScene, TheFirstPassPaintsBothPicturesIntoTheOldOutline) {
    init();
    frame();  // both outlines: 12 points each
    EXPECT_EQ(get(kWork, MorphWork::old_count), 12);
    EXPECT_EQ(get(kWork, MorphWork::new_count), 12);
    EXPECT_EQ((std::array{get(kWork, MorphWork::old_top), get(kWork, MorphWork::old_bottom)}),
              (std::array<uint8_t, 2>{2, 5}));
    EXPECT_EQ((std::array{get(kWork, MorphWork::new_top), get(kWork, MorphWork::new_bottom)}),
              (std::array<uint8_t, 2>{1, 6}));
    // Mirroring an 8 wide picture takes x to 7 - x, so 3 becomes 4.
    EXPECT_EQ(mem().read<uint8_t>(kWork + MorphWork::kNewX), 4)
        << "the new form is mirrored: its first point is (3, 1)";
    frame();  // row widths of both pictures
    // The widths are stored from the shape's top row on, not from row 0: four entries for rows 2
    // to 5, six for the bar's rows 1 to 6.
    EXPECT_EQ(bytes(kWork + MorphWork::kOldRows, 4), (std::vector<uint8_t>{4, 4, 4, 4}));
    EXPECT_EQ(bytes(kWork + MorphWork::kNewRows, 6), (std::vector<uint8_t>{2, 2, 2, 2, 2, 2}));
    frame();  // at t = 0 the blended outline is the old one
    frame();  // the outside cleared, the frame copied to bank 2
    for (uint32_t y = 0; y < 8; y++) {
        for (uint32_t x = 0; x < 8; x++) {
            // Only the middle 2 x 2 of the square is inside; its other twelve bytes are the
            // plotted outline.
            const bool square = x >= 2 && x <= 5 && y >= 2 && y <= 5, inside = x >= 3 && x <= 4 && y >= 3 && y <= 4;
            const uint8_t want = inside ? MorphWork::kInside : square ? MorphWork::kOutline : MorphWork::kOutside;
            EXPECT_EQ(frame_byte(MorphWork::kBank2, 0, x, y), want) << x << ", " << y;
        }
    }
    frame();  // the old picture into bank 1
    frame();  // the new one into bank 2, then the step
    EXPECT_EQ(get(kWork, MorphWork::steps), 1);
    EXPECT_EQ(bytes(kWork + MorphWork::kShapeRows, 4), (std::vector<uint8_t>{4, 4, 4, 4}));
    EXPECT_EQ((std::array{get(kWork, MorphWork::shape_top), get(kWork, MorphWork::shape_bottom)}),
              (std::array<uint8_t, 2>{2, 5}));
    // The bar's rows 1 to 6 over the shape's rows 2 to 5, each of its two
    // texels over two bytes, from the right: it is mirrored.
    for (uint32_t y = 0; y < 8; y++) {
        for (uint32_t x = 0; x < 8; x++) {
            const bool in_shape = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            const uint8_t old_want = in_shape ? old_texel(x, y) : 0;
            // Six source rows go onto four by truncation: shape rows 2, 3, 4 and 5 take bar rows
            // 1, 2, 4 and 5. Across, x = 2 and 3 take texel 4, and x = 4 and 5 take texel 3.
            const uint8_t new_want = in_shape ? new_texel(x < 4 ? 4 : 3, 1 + (y - 2) * 6 / 4) : 0;
            EXPECT_EQ(frame_byte(MorphWork::kBank1, 0, x, y), old_want) << x << ", " << y;
            EXPECT_EQ(frame_byte(MorphWork::kBank2, 0, x, y), new_want) << x << ", " << y;
        }
    }
    // The other passes run on to the hand-over.
    for (int i = 0; i < 100 && sub() != 7; i++) frame();
    EXPECT_EQ(sub(), 7);
    EXPECT_EQ(get(kNew, GameObject::state_routine), kNewRoutine);
}

// Runs the draw routine that init chose against a graphics buffer in emulated memory, and compares
// the display list commands it appends.
class ShapeMorphDrawTest : public ShapeMorphTest {
protected:
    ShapeMorphDrawTest() {
        put(game::FrameBuild::current_buffer, kBuffer);
        put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
        // No palette counts as loaded, so the first layer has to emit its own palette load.
        put(game::FrameBuild::cached_palette, 0u);
    }
    List draw() {
        // Rewinding the cursor first means the returned list holds the commands of this draw
        // alone, even when a test draws several times.
        put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
        caller.call_addr(get(kMorphGfx, ObjGfx::draw_b), kBuffer, kMorph);
        return display_list(kBuffer + 0x100, get(kBuffer, GfxBuffer::cursor));
    }
};

// The commands for one half of a 32 x 40 picture. The load is 0x14F + 1 = 336 units of 16 bits, or
// 21 rows of 32 bytes; 0x200 is 2048 / 4 for four 64-bit words per row; and the tile size 0x7C,
// 0x50 is 31 and 20 in quarter texels.
List half(uint32_t image, uint32_t tri_a, uint32_t tri_b) {
    return {{0xE6000000, 0},          {0xFD500000, image}, {0xF5500000, 0x07000000}, {0xE6000000, 0},
            {0xF3000000, 0x0714F200}, {0xE7000000, 0},     {0xF5480800, 0},          {0xF2000000, 0x0007C050},
            {0xBF000000, tri_a},      {0xBF000000, tri_b}};
}

// Both layers use the same eight vertices. With shown = 1 their images lie one frame of 32 * 40 =
// 1280 bytes into the banks, and at step 3 the old picture on top has an alpha of 256 - 3 * 16 =
// 208.
TEST_P(ShapeMorphDrawTest, TheNewPictureUnderTheFadingOldOne) {
    put(kOld, GameObject::width, 32);
    put(kOld, GameObject::height, 40);
    init();
    put(kWork, MorphWork::shown, 1);
    put(kWork, MorphWork::steps, 3);
    const List list = draw();
    const List setup{{0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x0000AC80},
                     {0xB9000003, 0x00504340}, {0xB900031D, 0x00504340}, {0xFA000000, 0xFFFFFFFF},
                     {0xFC119623, 0xFF2FFFFF}, {0xB7000000, 0x00000204}, {0xBB000001, 0x80008000}};
    ASSERT_GT(list.size(), setup.size());
    EXPECT_EQ(List(list.begin(), list.begin() + 9), setup);
    // Layer by layer: colour, palette load, vertices, the two halves.
    List expected;
    const struct {
        uint32_t image, palette, alpha;
    } layers[] = {{kWork + MorphWork::kBank2 + 1280, kNewPalette, 255},
                  {kWork + MorphWork::kBank1 + 1280, kOldPalette, 208}};
    List rest(list.begin() + 9, list.end());
    for (const auto& l : layers) {
        expected.emplace_back(0xFA000000, 0xFFFFFF00 | l.alpha);
        expected.emplace_back(0x0400207F, kWork + MorphWork::kVertices);
        // The second half starts 19 rows in, 19 * 32 = 608, so its 21 rows overlap the first
        // half's by two. Vertex indices are doubled in the triangle commands: 0x080A0C means
        // vertices 4, 5 and 6.
        for (const List& h : {half(l.image, 0x00000204, 0x00000406), half(l.image + 608, 0x00080A0C, 0x00080C0E)})
            expected.insert(expected.end(), h.begin(), h.end());
    }
    expected.emplace_back(0xE7000000, 0);
    // Each palette load (six commands, both palettes differ) follows its colour.
    for (size_t at = 0, layer = 0; layer < 2; layer++) {
        at = static_cast<size_t>(std::find(rest.begin() + static_cast<long>(at), rest.end(),
                                           std::make_pair(0xFA000000u, 0xFFFFFF00u | layers[layer].alpha)) -
                                 rest.begin());
        // Also catches a colour that was not found, as the search then returns the end of the
        // list.
        ASSERT_LT(at + 7, rest.size());
        EXPECT_EQ(rest[at + 1].first >> 24, 0xFDu);
        EXPECT_EQ(rest[at + 1].second, layers[layer].palette);
        // Takes the palette load out once its address is checked, so that what remains can be
        // compared with the expected list in one go.
        rest.erase(rest.begin() + static_cast<long>(at) + 1, rest.begin() + static_cast<long>(at) + 7);
        at++;
    }
    EXPECT_EQ(rest, expected);
}

TEST_P(ShapeMorphDrawTest, APictureNarrowerThanEightLoadsOneLinePerRow) {
    // Both forms have to be narrowed, because the larger width wins and one form left at 8 would
    // keep the picture at 8.
    put(kOld, GameObject::width, 4);
    put(kNew, GameObject::width, 4);
    init();
    const List list = draw();
    const auto block = std::find_if(list.begin(), list.end(), [](const auto& c) { return c.first == 0xF3000000u; });
    ASSERT_NE(block, list.end());
    // Five rows of 4 bytes are 10 units of 16 bits, encoded as 9. A row is less than one 64-bit
    // word, so the count is raised to one: 2048 / 1, and a line of 1 in the tile command that
    // follows.
    EXPECT_EQ(block->second, 0x07009800u) << "five rows of 4, dxt 2048";
    EXPECT_EQ((block + 2)->first, 0xF5480200u);
}

TEST_P(ShapeMorphDrawTest, TheFadingAlphaAndTheMeshPath) {
    FakeFunction& make_mesh = replace<grid_mesh_alloc>("new mesh").returns(kMesh);
    replace<grid_mesh_setup>("grid set-up");
    FakeFunction& mesh_draw = replace<grid_mesh_draw_image>("mesh draw");
    screen->returns(1);
    put(kStage, game::StageDesc::flags, 0x10000000u);
    init();
    ASSERT_EQ(make_mesh.call_count(), 1u);
    // The alpha is 256 - 16 * steps held within 0 to 255: step 0 gives 256, cut to 255; step 15
    // gives 16; step 40 would be negative and gives 0.
    const std::pair<int32_t, uint32_t> alphas[] = {{0, 255}, {1, 240}, {15, 16}, {16, 0}, {40, 0}};
    for (const auto& [steps, alpha] : alphas) {
        put(kWork, MorphWork::steps, steps);
        const List list = draw();
        ASSERT_EQ(mesh_draw.call_count() % 2, 0u);
        const auto& calls = mesh_draw.calls();
        const auto& under = calls[calls.size() - 2];
        const auto& over = calls.back();
        EXPECT_EQ(under.arg(2), kWork + MorphWork::kBank2);
        EXPECT_EQ(under.arg(3), kNewPalette);
        EXPECT_EQ(under.arg(4), 255u);
        EXPECT_EQ(over.arg(0), kMesh);
        EXPECT_EQ(over.arg(2), kWork + MorphWork::kBank1);
        EXPECT_EQ(over.arg(3), kOldPalette);
        EXPECT_EQ(over.arg(4), alpha) << steps;
        // The mesh draw is a fake that appends nothing, so these two pipe syncs are all that the
        // routine itself emits on this path.
        EXPECT_EQ(list, (List{{0xE7000000, 0}, {0xE7000000, 0}}));
    }
}

// Googletest ties an instantiation to one fixture, so the derived fixtures need their own lines to
// run at both addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ShapeMorphTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ShapeMorphScene, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ShapeMorphDrawTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
