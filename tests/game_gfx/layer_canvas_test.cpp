/*
 * Runs the map-layer drawing code against emulated game memory and reads the results back from the
 * records it leaves there. The fixture lays out a layer object, its kind descriptor, a map and a
 * slot pool at fixed addresses, then allocates the display record. Most tests first build a canvas
 * on that record, then place or step it, and check the redraw decision, the tile requests and the
 * buffers that follow. State carries over between calls inside a test, above all the forced flag,
 * the previous edges and masks, the request buffers and the step scales, so the order of the calls
 * matters.
 */
#include <memory>
#include <vector>

#include "drawing_fixture.h"
#include "game/records/bg_layer.h"
#include "game/records/draw_records.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_canvas.h"
#include "game/records/load_registry.h"
#include "game/records/object_list.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/tile_grid.h"
#include "game/records/view.h"

namespace drawing_test {
namespace {

using game::BgLayer;
using game::LayerCanvas;
using game::LayerCanvases;
using game::LayerGfx;
using game::TileRunQueue;
using game::TileRunRequest;

// Hand-placed addresses, spaced 0x1000 apart so the records do not overlap. The palette address is
// only stored and compared, so nothing is written behind it.
constexpr uint32_t kObject = 0x80100000;
constexpr uint32_t kDesc = 0x80101000;
constexpr uint32_t kMap = 0x80102000;
constexpr uint32_t kPalette = 0x80103000;

// The real heap, display records, cells, fills and sums; the scroll wrap
// and the tile copier are fakes.
class LayerTest : public DrawingTest {
protected:
    // Order matters here: the heap must exist before the display record is allocated from it, and
    // the object must point at that record before a test builds, because layer_build is given the
    // object alone.
    void SetUp() override {
        caller.call(heap_init);
        // A layer object with a slot of its draw type's pool.
        put(kObject, game::GameObject::draw_type, uint8_t{5});
        put(kPool, game::DrawTypePool::slots, 2);
        put(kPool, game::DrawTypePool::in_use, kInUse);
        wrap = &replace<picture_position_wrap>("wrap");
        copy = &replace<map_layer_rect_copy>("copy tiles");
        // Game data: dead zone, mask thresholds and bits, action tables.
        put(LayerCanvases::dead_high, 1.0f);
        // With these limits a step between -1 and 1 counts as standing still: 0.5 is recorded as
        // 0, while 20 gets through.
        put(LayerCanvases::dead_low_x, -1.0f);
        put(LayerCanvases::dead_low_y, -1.0f);
        // Zero thresholds let the sign of a step alone choose its mask bit, and a step of exactly
        // 0 sets none. A step of 20 in x gives mask 1, one of -30 in y gives mask 8.
        put(LayerCanvases::mask_high, 0.0f);
        put(LayerCanvases::mask_low, 0.0f);
        put(LayerCanvases::strip_threshold, 0.0f);
        mem().write_bytes(LayerCanvases::kMaskBits, {1, 2, 4, 8});
        // The routine and argument tables hold 32-bit words indexed by action number, hence the
        // factor 4. The action bytes written below pick the entry, so action 1 leads to the
        // entries at 4 * 1.
        mem().write<uint32_t>(LayerCanvases::kSetUpRoutines + 4 * 1, 0x8004F85C);  // whole image: cell of the top-left
        mem().write<uint32_t>(LayerCanvases::kSecondRoutines + 4 * 1, 0x8004FA64);
        mem().write<uint32_t>(LayerCanvases::kSetUpRoutines + 4 * 2, 0x8004F910);  // row strip: corner 1's row
        mem().write<uint32_t>(LayerCanvases::kSetUpArgs + 4 * 2, 1);
        mem().write<uint32_t>(LayerCanvases::kSecondRoutines + 4 * 2, 0x8004FB98);
        mem().write<uint8_t>(LayerCanvases::kActions + 0, 1);  // request 0, still: whole image
        mem().write<uint8_t>(LayerCanvases::kActions + 4, 2);  // request 0, moving down: row strip
        record<game::TileMapHeader>(kMap)
            .set(game::TileMapHeader::width_px, 320)
            .set(game::TileMapHeader::height_px, 240)
            .set(game::TileMapHeader::cell_columns, 20)
            .set(game::TileMapHeader::cell_rows, 15);
        record<game::MapLayer>(kHolder)
            .set(game::MapLayer::tile_images, 1u)      // map loaded
            .set(game::MapLayer::source_tiles, 0x77u)  // passed to the copier
            .set(game::MapLayer::tile_map, kMap);
        put(kObject, game::GameObject::kind_desc, kDesc);
        gfx = call_u32(layer_record_alloc);
        put(kObject, game::GameObject::gfx, gfx);
    }
    // Returns the canvas address, which can be 0: layer_build also reports 1 when the map is not
    // loaded, so a test that needs a canvas has to check for it.
    uint32_t build() {
        EXPECT_EQ(caller.call(layer_build, kObject), 1);
        return get(gfx, LayerGfx::canvas);
    }
    // Expects the call to halt at the given source file and line. It runs on a Caller of its own,
    // so the fixture's caller stays usable for the calls that follow in the same test.
    template <class... A>
    void expect_stop(uint32_t file, int line, zadove_func_ptr fn, A... a) {
        zadove::test::Caller local;
        EXPECT_HUNG_UP(local.call(fn, a...), file, line);
    }

    // The map layer lies inside the kind descriptor, so its address is derived from kDesc and
    // moves with it.
    static constexpr uint32_t kHolder = game::ObjKindDesc::map_layer.at(kDesc);
    // Entry 5 of the pool table, which has to match the draw type 5 that SetUp gives the object.
    static constexpr uint32_t kPool = game::DrawTypePool::kPools + game::DrawTypePool::kSize * 5;
    // One byte for each of the pool's two slots, nonzero while the slot is taken.
    static constexpr uint32_t kInUse = 0x80104000;
    FakeFunction *wrap = nullptr, *copy = nullptr;
    uint32_t gfx = 0;
};

TEST_F(LayerTest, BuildMakesTheCanvasAndImageRecord) {
    // 0xA5 goes in and 0x05 must come out: the build clears bits 5 and 7 but keeps bits 0 and 2,
    // so it may not simply overwrite the field.
    put(gfx, LayerGfx::depth_kind, 0xA5);
    put(kDesc, game::ObjKindDesc::image_data, kPalette);
    const uint32_t c = build();
    ASSERT_NE(c, 0u);
    EXPECT_EQ(get(gfx, LayerGfx::depth_kind), 0x05);
    EXPECT_EQ(get(gfx, LayerGfx::kind_desc), kDesc);
    EXPECT_EQ(get(gfx, LayerGfx::holder), kHolder);
    EXPECT_EQ(get(gfx, LayerGfx::holder_word), 0x77u);
    EXPECT_EQ(get(gfx, LayerGfx::draw_routine), 0x8005F690u);
    EXPECT_EQ(get(c, LayerCanvas::width), 320);
    // 336 is the 320 pixel width plus one 16-pixel tile. The size is width times height, so a
    // pixel takes one byte. The image record below shows 256 rows, two fewer than the 258
    // allocated.
    EXPECT_EQ(get(c, LayerCanvas::image_w), 336);
    EXPECT_EQ(get(c, LayerCanvas::image_h), 258);
    EXPECT_EQ(get(c, LayerCanvas::image_size), 336 * 258);
    const uint32_t block = get(c, LayerCanvas::block);
    // The pixels start at the next 64-byte boundary, so a block at 0x80200010 would give
    // 0x80200040. The unrounded heap address stays in its own field.
    EXPECT_EQ(get(c, LayerCanvas::pixels), (block + 63) & ~63u);
    EXPECT_EQ(get(c, LayerCanvas::forced), 1);
    EXPECT_EQ(get(c, LayerCanvas::mask), 9);
    EXPECT_EQ(get(c, LayerCanvas::step_scale_y), 1.0f);
    const uint32_t img = get(gfx, LayerGfx::image);
    EXPECT_EQ(get(img, BgLayer::image), get(c, LayerCanvas::pixels));
    EXPECT_EQ(get(img, BgLayer::palette), kPalette);
    EXPECT_EQ(get(img, BgLayer::format), 2);
    EXPECT_EQ(get(img, BgLayer::width), 336);
    EXPECT_EQ(get(img, BgLayer::height), 256);
    EXPECT_EQ(get(img, BgLayer::mode_h), 0x8000);
    EXPECT_EQ(get(img, BgLayer::scale_y), 1.0f);
    EXPECT_EQ(get(img, BgLayer::prim_colour), 0xFFFFFFFFu);
    // The wrap routine is handed the address of the scroll field inside the image record, not its
    // value.
    EXPECT_EQ(wrap->last_call().arg(1), BgLayer::scroll_x.at(img));

    caller.call(layer_record_release, gfx);  // everything goes back to the heap
}

TEST_F(LayerTest, UnloadedMapOrFailedRebuildMakesNoCanvas) {
    put(kHolder, game::MapLayer::tile_images, 0u);
    // An unloaded map is not a failure: the build still returns 1 and leaves the canvas at 0. The
    // frame step must then return 0, for a record without a canvas as well as for a null record.
    EXPECT_EQ(caller.call(layer_build, kObject), 1);
    EXPECT_EQ(get(gfx, LayerGfx::canvas), 0u);
    EXPECT_EQ(caller.call(layer_frame_step, gfx, 1.0f, 1.0f), 0);
    EXPECT_EQ(caller.call(layer_frame_step, 0, 1.0f, 1.0f), 0);
    // A record that gave its slot back finds its pool full.
    put(gfx, game::ObjGfx::slot, -1);
    // Both in-use bytes are set, so the record cannot get a slot again. This is the case where the
    // build returns 0.
    mem().write_bytes(kInUse, {1, 1});
    EXPECT_EQ(caller.call(layer_build, kObject), 0);
}

// A layer object's display record is made with its canvas and a slot of
// the layer pool, and goes with everything it holds.
TEST_F(LayerTest, ALayerObjectsRecordIsBuiltWhenMadeAndFreedWhole) {
    // The fixture's own record goes first, so that the heap count taken below is a baseline
    // without any layer record in it.
    caller.call(layer_record_release, gfx);
    put(kObject, game::GameObject::gfx, 0u);
    // Slot 0 is marked as taken, so the new record has to receive slot 1.
    mem().write_bytes(kInUse, {1, 0});
    const uint32_t used = call_u32(heap_used_bytes);
    ASSERT_EQ(caller.call(object_display_create, kObject), 1);
    const uint32_t made = get(kObject, game::GameObject::gfx);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(get(made, game::ObjGfx::slot), 1);
    EXPECT_EQ(mem().read<uint8_t>(kInUse + 1), 1);
    EXPECT_NE(get(made, LayerGfx::canvas), 0u);
    EXPECT_NE(get(made, LayerGfx::image), 0u);
    EXPECT_EQ(get(made, LayerGfx::draw_routine), LayerGfx::kShowOnly);
    caller.call(object_display_teardown, kObject);
    EXPECT_EQ(get(kObject, game::GameObject::gfx), 0u);
    EXPECT_EQ(mem().read<uint8_t>(kInUse + 1), 0);
    // Equal to the baseline only if the record, canvas, image record and pixel block were all
    // given back.
    EXPECT_EQ(call_u32(heap_used_bytes), used);
}

TEST_F(LayerTest, StepsAreClampedAndTheDeadZoneRecordsNothing) {
    const uint32_t c = build();
    // The edges lie half a 320 x 240 screen from the centre: left is 200 - 160 = 40, bottom is 150
    // + 120 = 270.
    caller.call(layer_canvas_place, c, 200.0f, 150.0f);
    EXPECT_EQ(get(c, LayerCanvas::left), 40);
    EXPECT_EQ(get(c, LayerCanvas::bottom), 270);
    // A step is limited to 15 pixels, so 20 moves the centre from 200 to 215. The mask from the
    // build, 9, and the old left edge, 40, move into the previous fields.
    caller.call(layer_canvas_step, c, 20.0f, 0.0f);
    EXPECT_EQ(get(c, LayerCanvas::centre_x), 215.0f);
    EXPECT_EQ(get(c, LayerCanvas::step_x), 15.0f);
    EXPECT_EQ(get(c, LayerCanvas::mask), 1);
    EXPECT_EQ(get(c, LayerCanvas::prev_mask), 9);
    EXPECT_EQ(get(c, LayerCanvas::prev_left), 40);
    // The axes are handled apart: 0.5 in x falls in the dead zone and leaves 215 alone, while -30
    // in y is cut to -15 and takes 150 to 135.
    caller.call(layer_canvas_step, c, 0.5f, -30.0f);
    EXPECT_EQ(get(c, LayerCanvas::centre_x), 215.0f);
    EXPECT_EQ(get(c, LayerCanvas::step_x), 0.0f);
    EXPECT_EQ(get(c, LayerCanvas::centre_y), 135.0f);
    EXPECT_EQ(get(c, LayerCanvas::mask), 8);
}

TEST_F(LayerTest, FirstRedrawTestIsForcedThenOnlyChangesCount) {
    const uint32_t c = build();
    caller.call(layer_canvas_place, c, 200.0f, 150.0f);
    // Equal masks and a second placing at the same spot remove every difference from the previous
    // state, so only the forced flag set by the build can ask for a redraw.
    put(c, LayerCanvas::prev_mask, get(c, LayerCanvas::mask));
    caller.call(layer_canvas_place, c, 200.0f, 150.0f);
    // The first call uses up the forced flag, so the same question asked again gets 0.
    EXPECT_EQ(caller.call(layer_redraw_test, gfx), 1);
    EXPECT_EQ(caller.call(layer_redraw_test, gfx), 0);
    // Positions are compared by 16-pixel cell: 40 and 45 both lie in cell 2, 30 lies in cell 1.
    caller.call(layer_canvas_place, c, 205.0f, 150.0f);  // left 45: same cell as 40
    EXPECT_EQ(caller.call(layer_redraw_test, gfx), 0);
    caller.call(layer_canvas_place, c, 190.0f, 150.0f);  // left 30: a new cell
    EXPECT_EQ(caller.call(layer_redraw_test, gfx), 1);
}

TEST_F(LayerTest, StripBuffersUseTheTenSlotsThenTheHeap) {
    const uint32_t q = LayerGfx::requests.at(gfx, 0);
    // Starting at 8 shows the wrap: the requests get slots 8 and 9, then 0 again.
    put(LayerCanvases::slot_index, 8);
    for (uint32_t k : {8u, 9u, 0u}) {
        EXPECT_EQ(static_cast<uint32_t>(caller.call(tile_request_buffer_get, q, 52)),
                  LayerCanvases::kSlots + LayerCanvases::kSlotSize * k);
        EXPECT_EQ(get(q, TileRunRequest::buffer_kind), 1u);
    }
    // 300 codes do not go into a slot, so this buffer comes from the heap and is marked as kind 2.
    const uint32_t block = static_cast<uint32_t>(caller.call(tile_request_buffer_get, q, 20 * 15));
    EXPECT_EQ(get(q, TileRunRequest::buffer_kind), 2u);
    EXPECT_NE(block, 0u);
    // The release is given only the request and finds the block through this field, so the address
    // must be stored first.
    put(q, TileRunRequest::buffer, block);
    caller.call(tile_request_buffer_release, q);
    EXPECT_EQ(get(q, TileRunRequest::buffer_kind), 0u);
    EXPECT_EQ(get(q, TileRunRequest::buffer), 0u);
    // The freed block is served again.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(tile_request_buffer_get, q, 20 * 15)), block);
}

TEST_F(LayerTest, FirstFrameRepaintsTheWholeImage) {
    const uint32_t c = build();
    // The edges at 16 give map cell 1, 1 and the 320 x 240 view covers 20 x 15 cells of 16 pixels,
    // which are the numbers expected in the request and in the copier's arguments.
    caller.call(layer_canvas_place, c, 176.0f, 136.0f);  // left 16, top 16
    EXPECT_EQ(caller.call(layer_frame_step, gfx, 0.0f, 0.0f), 1);
    const uint32_t q = LayerGfx::requests.at(gfx, 0);
    EXPECT_EQ(get(q, TileRunRequest::pending), 1);
    EXPECT_EQ(get(q, TileRunRequest::cell_x), 1);
    EXPECT_EQ(get(q, TileRunRequest::cell_y), 1);
    EXPECT_EQ(get(q, TileRunRequest::cols), 20);
    EXPECT_EQ(get(q, TileRunRequest::rows), 15);
    EXPECT_EQ(get(q, TileRunRequest::buffer_kind), 2u);
    EXPECT_EQ(get(gfx, LayerGfx::draw_routine), 0x8005F5D0u);
    EXPECT_EQ(get(c, LayerCanvas::changed), 1);
    EXPECT_EQ(get(kGlobals, game::GameGlobals::display_changed), 1);
    const auto& f = copy->last_call();
    EXPECT_EQ(f.arg(0), kHolder);
    EXPECT_EQ(f.arg(1), get(q, TileRunRequest::buffer));
    EXPECT_EQ(f.arg(2), 20u);
    EXPECT_EQ(f.arg(3), 0x77u);
    EXPECT_EQ(f.arg(4), 1u);
    EXPECT_EQ(f.arg(5), 1u);
    EXPECT_EQ(f.arg(6), 20u);
    EXPECT_EQ(f.arg(7), 15u);

    // After the paint the draw pass marks it unchanged; a still frame then
    // releases the request buffers and reports nothing.
    caller.call(layer_mark_unchanged, gfx);
    EXPECT_EQ(caller.call(layer_frame_step, gfx, 0.0f, 0.0f), 0);
    EXPECT_EQ(get(q, TileRunRequest::buffer_kind), 0u);
}

TEST_F(LayerTest, QueuedRunsAreHandedOverWithImagePositions) {
    const uint32_t c = build();
    caller.call(layer_canvas_place, c, 165.0f, 123.0f);  // left 5, top 3
    // Twenty runs fill the queue exactly, and the next one halts instead of overwriting anything.
    // The code addresses are only carried along, 4 bytes apart, so that each entry can be told
    // from the others.
    for (int i = 0; i < 20; i++) caller.call(layer_tile_run_queue, gfx, -5 - i, 250, 2, 3, 0x80104000 + 4 * i);
    expect_stop(LayerCanvases::kFile1220, 1220, layer_tile_run_queue, gfx, 0, 0, 1, 1, 0);
    const uint32_t queue = LayerGfx::queue.at(gfx);
    EXPECT_EQ(get(queue, TileRunQueue::count), 20);
    EXPECT_EQ(caller.call(layer_tile_runs_hand_over, gfx), 1);
    EXPECT_EQ(get(queue, TileRunQueue::count), 0);
    EXPECT_EQ(get(queue, TileRunQueue::handed), 20);
    const uint32_t e = TileRunQueue::runs.at(queue, 0);
    // The position is the remainder by 16 less the canvas edge. In x, -5 stays -5 and loses left
    // 5, giving -10; masking with 15 would have made it 11. In y, 250 leaves 10 and loses top 3,
    // giving 7.
    EXPECT_EQ(get(e, game::TileRun::image_x), -5 - 5);  // remainder keeps the sign
    EXPECT_EQ(get(e, game::TileRun::image_y), 10 - 3);
    EXPECT_EQ(get(TileRunQueue::runs.at(queue, 19), game::TileRun::codes), 0x80104000u + 76);
    EXPECT_EQ(caller.call(layer_tile_runs_hand_over, gfx), 0);
}

TEST_F(LayerTest, SingleTileStoresAreChecked) {
    build();
    // Column 22 and row 17 are the first values out of range. Cell 1, 1 is within range but still
    // halts, because the request has no buffer until the fill below.
    expect_stop(LayerCanvases::kFile1284, 1284, layer_tile_code_store, gfx, 22, 0, 7);
    expect_stop(LayerCanvases::kFile1291, 1291, layer_tile_code_store, gfx, 0, 17, 7);
    expect_stop(LayerCanvases::kFile1297, 1297, layer_tile_code_store, gfx, 1, 1, 7);
    const uint32_t q = LayerGfx::requests.at(gfx, 0);
    // The fill sizes its buffer from these two fields: 21 * 2 = 42 codes of two bytes, so index 41
    // checked below is the last one.
    put(q, TileRunRequest::cols, 21);
    put(q, TileRunRequest::rows, 2);
    caller.call(layer_fill_code, gfx, 0x1234);  // fresh buffer of one code
    const uint32_t buf = get(q, TileRunRequest::buffer);
    ASSERT_NE(buf, 0u);
    EXPECT_EQ(mem().read<uint16_t>(buf + 2 * 41), 0x1234);
    EXPECT_EQ(caller.call(layer_tile_code_store, gfx, 3, 1, 0xBEEF), 1);
    EXPECT_EQ(mem().read<uint16_t>(buf + 2 * 23), 0xBEEF);
    EXPECT_EQ(get(q, TileRunRequest::pending), 1);
    // Within the game's bounds but past this buffer's 42 codes: refused.
    zadove::test::MemoryWatch watch;
    // Changes are tolerated in this one megabyte only; a store past the buffer's end would show up
    // as a change elsewhere.
    watch.allow(0x80700000, 0x100000);
    EXPECT_EQ(caller.call(layer_tile_code_store, gfx, 10, 15, 0xBEEF), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(LayerTest, CentringSnapsToTilesAroundTheScreenCentre) {
    const uint32_t c = build();
    // x is scaled before it is snapped: 100.7 * 2 = 201.4 goes down to 192, then half the screen
    // width is added. Snapping rounds towards minus infinity, so -40 becomes -48 and not -32.
    caller.call(layer_recentre_repaint, gfx, 100.7f, -40.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_EQ(get(c, LayerCanvas::step_scale_x), 2.0f);
    EXPECT_EQ(get(c, LayerCanvas::centre_x), 192.0f + 160.0f);  // 201.4 -> 192
    EXPECT_EQ(get(c, LayerCanvas::centre_y), -48.0f + 120.0f);  // -40 >> 4 << 4 = -48
    EXPECT_EQ(get(LayerGfx::requests.at(gfx, 0), TileRunRequest::pending), 1);

    // A parallax record shifts the view by its offsets scaled with depth.
    constexpr uint32_t kPar = 0x80105000, kView = 0x80106000;
    record<game::ObjKindDesc>(kDesc).set(game::ObjKindDesc::kind_params, kPar);
    record<game::LayerParallax>(kPar).set(game::LayerParallax::offset_x, 32).set(game::LayerParallax::scroll_mode, 3);
    put(kGlobals, game::GameGlobals::view, kView);
    put(kView, game::ViewRecord::tan_half_fov, 1.0f);
    record<game::ViewRecord>(kView).set(game::ViewRecord::eye, 2, 0.0f);
    // The x scale of 2 is still the one left by the recentring above, and the result depends on
    // it. With f = 0.5 the offset 32 becomes 64.
    caller.call(layer_centre_on_view, gfx, 100.0f, 0.0f, 120.0f);  // f = 120 / 240: ox = 64
    EXPECT_EQ(get(c, LayerCanvas::scroll_mode), 3);
    EXPECT_EQ(get(c, LayerCanvas::centre_x), 64.0f + 160.0f);  // (100 - 64) * 2 = 72 -> 64
}

TEST_F(LayerTest, LoadRegistrySetUp) {
    using game::LoadRegistry;
    // Dirties the registry's last word first; otherwise a set-up that cleared too little could
    // pass on memory that was already zero.
    mem().write<uint32_t>(LoadRegistry::kAddress + LoadRegistry::kSize - 4, 0xFFFFFFFF);
    caller.call(load_registry_init);
    EXPECT_EQ(mem().read<uint32_t>(LoadRegistry::kAddress + LoadRegistry::kSize - 4), 0u);
    EXPECT_EQ(get(LoadRegistry::kList, game::ObjList::capacity), 150);
    EXPECT_EQ(get(LoadRegistry::kList, game::ObjList::slots), LoadRegistry::kSlots);
}

}  // namespace
}  // namespace drawing_test
