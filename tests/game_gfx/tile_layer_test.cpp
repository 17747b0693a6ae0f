// Tile-map background layers: fill from the object, scroll, placement,
// tile painting and the two node routines.
#include <string>

#include "drawing_fixture.h"
#include "game/records/bg_layer.h"
#include "game/records/draw_records.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/layer_canvas.h"
#include "game/records/obj_gfx.h"
#include "game/records/tile_grid.h"
#include "game/records/tile_layer.h"
#include "game/records/view.h"

namespace drawing_test {
namespace {

using game::BgLayer;
using game::DrawCallNode;
using game::GameObject;
using game::LayerCanvas;
using game::LayerDrawRecord;
using game::LayerGfx;
using game::TileRunQueue;

// Fixture with one background layer laid out at fixed addresses. The object points to its graphics
// block, which points to the holder, the canvas and the image; the holder in turn gives the tile
// images and the tile map header. The fill tests start from kObj and check what arrives in kLayer.
// The scroll, placement, painting and node tests skip the object and write kLayer directly.
class TileLayerTest : public ViewTest {
protected:
    static constexpr uint32_t kObj = 0x80220000, kGfx = 0x80221000, kHolder = 0x80222000, kTileLayer = 0x80222100;
    static constexpr uint32_t kCanvas = 0x80223000, kImage = 0x80224000, kLayers = 0x80225000;
    static constexpr uint32_t kTiles = 0x80300000, kCodes = 0x80226000, kListPtr = 0x80227000, kGctx = 0x80227100;
    // This 2 has to agree with the slot number SetUp stores in the graphics block. Otherwise the
    // fill would write one record while the tests read another.
    static constexpr uint32_t kLayer = kLayers + 2 * LayerDrawRecord::kSize;  // slot 2

    void SetUp() override {
        // Entry 5 of the draw arrays gives the base of the layer records for draw_type_5_fill. The
        // slot number then selects the record within that array.
        game::GameGlobals::draw_arrays.set(rdram(), kGlobals, 5, kLayers);
        put(kObj, GameObject::gfx, kGfx);
        mem().write<uint32_t>(LayerGfx::holder.at(kGfx), kHolder);
        mem().write<uint32_t>(LayerGfx::canvas.at(kGfx), kCanvas);
        mem().write<uint32_t>(LayerGfx::image.at(kGfx), kImage);
        mem().write<uint32_t>(LayerGfx::draw_routine.at(kGfx), 0x8005F5D0);
        mem().write<int32_t>(game::ObjGfx::slot.at(kGfx), 2);
        put(kHolder, game::MapLayer::tile_images, kTiles);
        put(kHolder, game::MapLayer::tile_map, kTileLayer);
        // The fill copies this 5 into the record only when the canvas is marked as changed, so one
        // test expects 0 there and the repaint test expects 5.
        put(kTileLayer, game::TileMapHeader::anim, 5);
        // Entries are four bytes wide, so this is entry 1, the one picked by the mode byte written
        // on the next line. Changing one without the other would select an entry that SetUp has
        // not filled.
        mem().write<uint32_t>(LayerDrawRecord::kModeRoutines + 4, 0x8005EBF8);
        mem().write<uint8_t>(game::ObjGfx::mode.at(kGfx), 1);
        record<GameObject>(kObj).set(GameObject::local_scale, {1.0f, 1.0f});
    }
    // Paint calls as "image x,y".
    FakeFunction& fake_paint() {
        // Replaces the tile painter with a recorder, so the tests see which tiles are asked for
        // without any image data. A tile image takes 256 bytes, so the address less kTiles,
        // divided by 256, gives the tile number: kTiles + 0x700 is recorded as tile 7. The x value
        // comes from the fourth argument register, and y, the fifth argument, is fetched through
        // caller_arg.
        auto& p = replace(0x80073D58, "paint");
        p.does([this](uint8_t*, zadove_context* ctx) {
            painted.push_back(std::to_string((U32(ctx->r6) - kTiles) / 256) + " " + std::to_string(S32(ctx->r7)) + "," +
                              std::to_string(caller_arg(ctx, 4)));
        });
        return p;
    }
    // Arguments count from zero, so 4 means the fifth, which the calling convention passes on the
    // stack rather than in a register. The signed cast keeps a negative position negative in the
    // recorded text.
    int32_t caller_arg(zadove_context* ctx, int n) { return static_cast<int32_t>(zadove_arg(rdram(), ctx, n)); }
    std::vector<std::string> painted;
};

// The canvas is not marked as changed here, so size, scroll, position, colours and mode are
// expected in the record, but no tile data.
TEST_F(TileLayerTest, FillCopiesTheObjectIntoItsLayerRecord) {
    mem().write<int16_t>(LayerCanvas::width.at(kCanvas), 320);
    mem().write<int16_t>(LayerCanvas::height.at(kCanvas), 200);
    mem().write<int16_t>(LayerCanvas::left.at(kCanvas), -7);
    mem().write<int16_t>(LayerCanvas::shown_h.at(kCanvas), 9);
    setf(LayerCanvas::edge_top.at(kCanvas), 2.5f);
    // Both fractions are .9 and the signs differ, which tells truncation from rounding and from
    // flooring. 100.9 must become 100 and -20.9 must become -20, where flooring would give -21.
    record<GameObject>(kObj).set(GameObject::world_pos, 0, 100.9f);
    record<GameObject>(kObj).set(GameObject::world_pos, 1, -20.9f);
    // Eight bytes run from the primary colour into the four that follow it. The last byte, 8, is
    // later expected as the fourth component of the image's environment colour.
    mem().write_bytes(game::ObjGfx::prim_colour.at(kGfx), {1, 2, 3, 4, 5, 6, 7, 8});
    // The result is the address of the draw node inside the layer record, not of the record
    // itself. That node's argument leads back to the record, which is how the node routines find
    // their layer.
    EXPECT_EQ(run(draw_type_5_fill, kObj), LayerDrawRecord::node.at(kLayer));
    const uint32_t n = LayerDrawRecord::node.at(kLayer);
    EXPECT_EQ(get(n, DrawCallNode::kind), DrawCallNode::kKind);
    EXPECT_EQ(get(n, DrawCallNode::routine), LayerGfx::kPaintAndShow);
    EXPECT_EQ(get(n, DrawCallNode::arg), kLayer);
    EXPECT_EQ(get(n, DrawCallNode::flags), 0x20);
    EXPECT_EQ(word(kLayer), kImage);
    EXPECT_EQ(mem().read<int16_t>(LayerDrawRecord::width.at(kLayer)), 320);
    EXPECT_EQ(mem().read<int32_t>(LayerDrawRecord::scroll_x.at(kLayer)), -7);
    EXPECT_FLOAT_EQ(getf(LayerDrawRecord::scroll_fy.at(kLayer)), 2.5f);
    EXPECT_EQ(mem().read<int32_t>(LayerDrawRecord::pos_x.at(kLayer)), 100);
    EXPECT_EQ(mem().read<int32_t>(LayerDrawRecord::pos_y.at(kLayer)), -20);
    EXPECT_EQ(mem().read<int16_t>(LayerDrawRecord::shown_h.at(kLayer)), 9);
    // Mode 1 of the table: value 0x12 and its own mode data.
    EXPECT_EQ(mem().read<uint8_t>(BgLayer::colour.at(kImage)), 0x12);
    EXPECT_EQ(word(LayerDrawRecord::mode_data.at(kLayer)), LayerDrawRecord::kModeData12A);
    EXPECT_EQ(mem().read<uint8_t>(BgLayer::env_rgba.at(kImage, 3)), 8);
    EXPECT_EQ(mem().read<uint16_t>(LayerDrawRecord::anim.at(kLayer)), 0) << "unchanged canvas: nothing handed over";
}

// A hidden object, a negative slot and a missing tile image pointer must each make the fill return
// 0. Each condition is undone before the next is set, so every call has a single reason to stop.
TEST_F(TileLayerTest, FillOfNothingToShow) {
    put(kObj, GameObject::hidden, 1);
    EXPECT_EQ(run(draw_type_5_fill, kObj), 0u);
    put(kObj, GameObject::hidden, 0);
    mem().write<int32_t>(game::ObjGfx::slot.at(kGfx), -1);
    EXPECT_EQ(run(draw_type_5_fill, kObj), 0u);
    mem().write<int32_t>(game::ObjGfx::slot.at(kGfx), 2);
    put(kHolder, game::MapLayer::tile_images, 0u);
    EXPECT_EQ(run(draw_type_5_fill, kObj), 0u);
    // A completed fill stores the image address in this first word, so a zero shows that none of
    // the three calls got that far.
    EXPECT_EQ(word(kLayer), 0u);
}

TEST_F(TileLayerTest, ARepaintRequestHandsThePendingRunsOver) {
    // This flag is what makes the fill hand over the tile pointer, the animation value, the queued
    // runs and the paint requests.
    put(kCanvas, LayerCanvas::changed, 1);
    mem().write<uint8_t>(TileRunQueue::handed.at(LayerGfx::queue.at(kGfx)), 3);
    // Writes the word at offset 0xC of the first run, so the test can see that run contents travel
    // along with the count.
    mem().write<uint32_t>(TileRunQueue::runs.at(LayerGfx::queue.at(kGfx), 0) + 0xC, 0xABCD0123);
    const uint32_t req1 = LayerGfx::requests.at(kGfx, 1);
    mem().write<uint8_t>(req1, 1);
    // The words are packed fields: the first ends in x = 0x10, the second holds y = 0x20 above
    // cols = 3, and the upper half of the third is rows = 4. The last one is the address of the
    // tile codes.
    mem().write_words(req1 + 4, {0x00000010, 0x00200003, 0x00040000, 0, kCodes});
    // The depth-scaled kind: scale 1, origin 0, z 120 halves the scale.
    mem().write<uint32_t>(LayerGfx::depth_kind.at(kGfx), 0x10000000);
    record<GameObject>(kObj).set(GameObject::world_pos, 2, 120.0f);
    // Only x changes, so y keeps the 1.0 from SetUp. Halving by depth then gives 3.0 * 0.5 = 1.5
    // across and 1.0 * 0.5 = 0.5 down, which shows that each axis keeps its own scale.
    record<GameObject>(kObj).set(GameObject::local_scale, 0, 3.0f);
    run(draw_type_5_fill, kObj);
    EXPECT_FLOAT_EQ(getf(LayerDrawRecord::scale_x.at(kLayer)), 1.5f);
    EXPECT_FLOAT_EQ(getf(LayerDrawRecord::scale_y.at(kLayer)), 0.5f);
    EXPECT_EQ(mem().read<uint16_t>(LayerDrawRecord::anim.at(kLayer)), 5);
    EXPECT_EQ(word(LayerDrawRecord::tiles.at(kLayer)), kTiles);
    EXPECT_EQ(mem().read<uint8_t>(TileRunQueue::handed.at(LayerDrawRecord::queue.at(kLayer))), 3);
    EXPECT_EQ(word(TileRunQueue::runs.at(LayerDrawRecord::queue.at(kLayer), 0) + 0xC), 0xABCD0123u);
    // Handing over moves the work instead of sharing it. The source count, the request's active
    // byte and the canvas flag all go back to zero, so a later fill does not pass on the same
    // painting again.
    EXPECT_EQ(mem().read<uint8_t>(TileRunQueue::handed.at(LayerGfx::queue.at(kGfx))), 0);
    const uint32_t to = LayerDrawRecord::requests.at(kLayer, 1);
    EXPECT_EQ(get(to, game::TilePaintRequest::active), 1);
    EXPECT_EQ(get(to, game::TilePaintRequest::x), 0x10);
    EXPECT_EQ(get(to, game::TilePaintRequest::y), 0x20);
    EXPECT_EQ(get(to, game::TilePaintRequest::cols), 3);
    EXPECT_EQ(get(to, game::TilePaintRequest::rows), 4);
    EXPECT_EQ(get(to, game::TilePaintRequest::codes), kCodes);
    EXPECT_EQ(mem().read<uint8_t>(req1), 0);
    EXPECT_EQ(get(kCanvas, LayerCanvas::changed), 0);
}

// The whole part is rounded down and the rest is counted in thirty-seconds, so the remainder is
// never negative. 3.75 gives 3 and 0.75 * 32 = 24, while -0.5 gives -1 and 0.5 * 32 = 16.
TEST_F(TileLayerTest, FloatScrollSplitsIntoPixelsAndThirtySeconds) {
    auto& by = replace(0x800735EC, "scroll by f");
    mem().write<uint8_t>(LayerDrawRecord::scroll_mode.at(kLayer), 1);
    setf(LayerDrawRecord::scroll_fx.at(kLayer), 3.75f);
    setf(LayerDrawRecord::scroll_fy.at(kLayer), -0.5f);
    run(layer_image_scroll, kImage, kLayer);
    EXPECT_EQ(mem().read<int32_t>(BgLayer::scroll_x.at(kImage)), 3);
    EXPECT_EQ(mem().read<int32_t>(BgLayer::sub_x.at(kImage)), 24);
    EXPECT_EQ(mem().read<int32_t>(BgLayer::scroll_y.at(kImage)), -1);
    EXPECT_EQ(mem().read<int32_t>(BgLayer::sub_y.at(kImage)), 16);
    EXPECT_EQ(by.call_count(), 1u);

    auto& wrap = replace(0x800734F0, "wrap");
    auto& by_int = replace(0x800735A4, "scroll by");
    // Mode 0 takes the integer scroll fields and goes through the wrap and integer scroll routines
    // instead of the float one. The wrap is a fake that changes nothing, so the 17 must come
    // through as written.
    mem().write<uint8_t>(LayerDrawRecord::scroll_mode.at(kLayer), 0);
    mem().write<int32_t>(LayerDrawRecord::scroll_x.at(kLayer), 17);
    run(layer_image_scroll, kImage, kLayer);
    EXPECT_EQ(mem().read<int32_t>(BgLayer::scroll_x.at(kImage)), 17);
    ASSERT_EQ(wrap.call_count(), 1u);
    // Wrap receives the address of the image's scroll field rather than its value, so the scroll
    // has to be stored there before the call.
    EXPECT_EQ(wrap.last_call().arg(1), BgLayer::scroll_x.at(kImage));
    EXPECT_EQ(by_int.call_count(), 1u);
}

// The position is the centre, so half the size is taken off. With width 101 and height 60 around
// (200, 100), the unscaled result is 200 - 50 = 150 and 100 - 30 = 70, with the odd pixel dropped.
// At scale 2 on both axes it is 200 - 101 = 99 and 100 - 60 = 40.
TEST_F(TileLayerTest, PlacementCentresAndFlagsScaledImages) {
    mem().write<int16_t>(LayerDrawRecord::width.at(kLayer), 101);
    mem().write<int16_t>(LayerDrawRecord::height.at(kLayer), 60);
    mem().write<int32_t>(LayerDrawRecord::pos_x.at(kLayer), 200);
    mem().write<int32_t>(LayerDrawRecord::pos_y.at(kLayer), 100);
    struct Case {
        float sx, sy, ox;
        uint32_t mode_data;
        int16_t x, y;
        uint32_t flag;
    };
    // A horizontal scale of 2 alone leaves the flag at 0 and the unscaled placement in force. A
    // vertical scale of 2, nonzero mode data or a nonzero eye offset each gives flag 2. The eye
    // offset of 3 also moves x six pixels left, from 150 to 144.
    for (Case c : {Case{2.0f, 1.0f, 0, 0, 150, 70, 0}, Case{2.0f, 2.0f, 0, 0, 99, 40, 2},
                   Case{1.0f, 1.0f, 0, 0x800A6498, 150, 70, 2}, Case{2.0f, 1.0f, 3.0f, 0, 144, 70, 2}}) {
        setf(LayerDrawRecord::scale_x.at(kLayer), c.sx);
        setf(LayerDrawRecord::scale_y.at(kLayer), c.sy);
        record<game::ViewRecord>(kView).set(game::ViewRecord::last_eye, 0, c.ox);
        mem().write<uint32_t>(LayerDrawRecord::mode_data.at(kLayer), c.mode_data);
        run(layer_image_place, kImage, kLayer);
        EXPECT_EQ(mem().read<int16_t>(BgLayer::frame_x.at(kImage)), c.x) << c.sx << "," << c.sy << " " << c.ox;
        EXPECT_EQ(mem().read<int16_t>(BgLayer::frame_y.at(kImage)), c.y) << c.sx << "," << c.sy;
        EXPECT_EQ(word(BgLayer::mode.at(kImage)), c.flag) << c.sx << "," << c.sy << " " << c.mode_data;
        EXPECT_EQ(word(BgLayer::pre_list.at(kImage)), c.mode_data);
        // The scale reaches the image in every case, including the first one, where the flag stays
        // 0.
        EXPECT_FLOAT_EQ(getf(BgLayer::scale_x.at(kImage)), c.sx);
    }
}

// A code with its top bit set is animated: the low 15 bits plus the layer's animation value give
// the tile number. With the value at 2, 0xFFFF becomes 0x7FFF + 2 = 32769, so it is painted like
// any other code and is no empty marker. A plain code such as 7 is used as it stands.
TEST_F(TileLayerTest, PaintingResolvesAnimatedCodesAndSkipsEmptyRuns) {
    fake_paint();
    mem().write<uint32_t>(kLayer, kImage);
    mem().write<uint32_t>(LayerDrawRecord::tiles.at(kLayer), kTiles);
    mem().write<uint16_t>(LayerDrawRecord::anim.at(kLayer), 2);
    mem().write_bytes(kCodes, {0x00, 0x07, 0xFF, 0xFF, 0x80, 0x03});  // 7, 0xFFFF, 0x8003
    mem().write<uint8_t>(TileRunQueue::handed.at(LayerDrawRecord::queue.at(kLayer)), 3);
    auto entry = [&](uint32_t e, int16_t x, int16_t y, int16_t cols, int16_t rows, uint32_t codes) {
        uint32_t r = TileRunQueue::runs.at(LayerDrawRecord::queue.at(kLayer), e);
        record<game::TileRun>(r)
            .set(game::TileRun::image_x, x)
            .set(game::TileRun::image_y, y)
            .set(game::TileRun::cols, cols)
            .set(game::TileRun::rows, rows)
            .set(game::TileRun::codes, codes);
    };
    // Zero columns together with zero rows means one tile, whereas zero columns with three rows,
    // as in the next entry, paints nothing.
    entry(0, 32, 48, 0, 0, kCodes + 2);  // a single tile
    entry(1, 0, 0, 0, 3, kCodes);        // zero columns: nothing
    entry(2, -16, 0, 1, 2, kCodes);      // a column of two
    run(layer_tile_runs_paint, kListPtr, kLayer);
    // The column steps down by 16 pixels per tile, from y 0 to y 16, and its x of -16 is passed on
    // without clipping.
    EXPECT_EQ(painted, (std::vector<std::string>{"32769 32,48", "7 -16,0", "32769 -16,16"}));
    EXPECT_EQ(mem().read<uint8_t>(TileRunQueue::handed.at(LayerDrawRecord::queue.at(kLayer))), 0);

    painted.clear();
    // With the animation value now 5, code 0x8003 resolves to 3 + 5 = 8. The request's y was not
    // set, hence the 0 in the expected text.
    mem().write<uint16_t>(LayerDrawRecord::anim.at(kLayer), 5);
    const uint32_t q = LayerDrawRecord::requests.at(kLayer, 1);
    record<game::TilePaintRequest>(q)
        .set(game::TilePaintRequest::active, 1)
        .set(game::TilePaintRequest::x, 64)
        .set(game::TilePaintRequest::cols, 1)
        .set(game::TilePaintRequest::rows, 1)
        .set(game::TilePaintRequest::codes, kCodes + 4);
    run(layer_tile_requests_paint, kListPtr, kLayer);
    EXPECT_EQ(painted, (std::vector<std::string>{"8 64,0"}));
    // Painting clears the active byte, as it cleared the run count above, so one request is
    // painted once.
    EXPECT_EQ(mem().read<uint8_t>(q), 0);
}

TEST_F(TileLayerTest, PaintingFrameRunsInOrderAndHandsOverToShowing) {
    std::vector<std::string> order;
    const uint32_t list0 = 0x80280000;
    mem().write<uint32_t>(game::GfxBuffer::cursor.at(kGctx), list0);
    for (auto [addr, name] : std::vector<std::pair<uint32_t, const char*>>{
             {game::function_address<picture_position_wrap>, "wrap"},
             {game::function_address<picture_scroll>, "scroll"},
             {game::function_address<picture_color_image_set>, "colour image"},
             {game::function_address<picture_copy_mode_set>, "copy mode"},
             {game::function_address<picture_target_restore>, "restore"},
             {game::function_address<bg_image_draw>, "background"}}) {
        std::string n = name;
        // The other four fakes get the address of the list cursor as their second argument. Wrap
        // and scroll do not, so adding 8 through that register would alter unrelated data.
        bool takes_list =
            addr != game::function_address<picture_position_wrap> && addr != game::function_address<picture_scroll>;
        // The name and the flag are captured by value because the fake runs after this loop
        // iteration has ended, while order is captured by reference so that all fakes append to
        // one list.
        replace(addr, name).does([&order, n, takes_list](uint8_t* rdram, zadove_context* ctx) {
            order.push_back(n);
            // Stands for one eight-byte command, so the final cursor shows whether each routine's
            // advance was carried on to the next and stored back.
            if (takes_list) wr<uint32_t>(rdram, U32(ctx->r5), rd<uint32_t>(rdram, U32(ctx->r5)) + 8);
        });
    }
    mem().write<uint32_t>(kLayer, kImage);
    const uint32_t node = LayerDrawRecord::node.at(kLayer);
    put(node, DrawCallNode::arg, kLayer);
    put(node, DrawCallNode::routine, LayerGfx::kPaintAndShow);
    mem().write<int16_t>(LayerDrawRecord::shown_w.at(kLayer), 33);
    run(layer_node_paint_and_show, node, kGctx);
    EXPECT_EQ(order,
              (std::vector<std::string>{"wrap", "scroll", "colour image", "copy mode", "restore", "background"}));
    // Colour image, copy mode, restore and background each add 8 bytes, which makes 32.
    EXPECT_EQ(word(game::GfxBuffer::cursor.at(kGctx)), list0 + 32);
    // The node rewrites its own routine after painting, so running the same node again shows the
    // layer without repainting it.
    EXPECT_EQ(get(node, DrawCallNode::routine), LayerGfx::kShowOnly);
    EXPECT_EQ(mem().read<int16_t>(BgLayer::frame_w.at(kImage)), 0) << "the painting frame leaves the shown size";

    order.clear();
    run(layer_node_show, node, kGctx);
    EXPECT_EQ(order, (std::vector<std::string>{"wrap", "scroll", "background"}));
    // Showing adds just the background command, taking the cursor from 32 to 40, and it is this
    // pass that copies the shown width of 33 to the image.
    EXPECT_EQ(word(game::GfxBuffer::cursor.at(kGctx)), list0 + 40);
    EXPECT_EQ(mem().read<int16_t>(BgLayer::frame_w.at(kImage)), 33);
}

}  // namespace
}  // namespace drawing_test
