// Tile-map background layers: the per-frame fill of the layer record from
// its object, the scroll and placement of the layer image, incremental
// painting of requested tile runs, and the node routines that paint and show.
#include "game/function.h"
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

using namespace game;

namespace game::gfx {
namespace {

// Tile-map layers are drawn in two stages joined by one LayerDrawRecord per object.
// draw_type_5_fill copies the object's state into the record, moves pending tile work across, and
// returns the node embedded in the record. When that node runs, its routine finds the record
// through the node's argument, puts scroll and placement into the layer image, paints any tile
// work and draws the image. Work is consumed once: the fill clears its source and the painters
// clear the record's copy. The fill must therefore come before the node routine, and the image
// address must be stored before a mode routine runs.
uint16_t resolve(uint8_t* rdram, uint16_t code, uint32_t anim_addr) {
    if ((code & LayerDrawRecord::kAnimatedBit) == 0) return code;
    return static_cast<uint16_t>(code - LayerDrawRecord::kAnimatedBit + rd<uint16_t>(rdram, anim_addr));
}

// The code is used directly as an index into equal-sized tile images laid out from base, so an
// animated code has to go through resolve first. With code 3 the source is three tile images past
// base.
void paint(uint8_t* rdram, zadove_context* ctx, uint32_t img, uint32_t list, uint32_t base, uint16_t code, int32_t x,
           int32_t y) {
    game::call<layer_ring_tile_draw>(rdram, ctx, img, list, base + LayerDrawRecord::kTileBytes * code, x, y,
                                     LayerDrawRecord::kTileSize, LayerDrawRecord::kTileSize);
}

// Writes through the image address held in the layer record, so that address must already be set.
// draw_type_5_fill stores it just before it calls the mode routine.
void set_mode(uint8_t* rdram, uint32_t l, uint8_t value) {
    BgLayer::colour.set(rdram, LayerDrawRecord::image.get(rdram, l), value);
}

// The data stays in the layer record until layer_image_place copies it to the image's pre_list,
// where a nonzero value also selects the scaled mode.
void set_mode_data(uint8_t* rdram, uint32_t l, uint8_t value, uint32_t data) {
    set_mode(rdram, l, value);
    LayerDrawRecord::mode_data.set(rdram, l, data);
}

uint32_t current_view(uint8_t* rdram) { return GameGlobals::view.get(rdram, GameGlobals::kAddress); }

// The node routines' common frame: the graphics buffer's cursor kept in a
// console word the graphics services append through.
struct ListWord {
    // Copies the buffer's cursor into a word on the console stack, because the services take the
    // address of a cursor and move it on as they append. From here until store() the buffer's own
    // cursor is out of date.
    ListWord(uint8_t* rdram, zadove_context* ctx, uint32_t buffer)
        : frame(ctx, 8), rdram_(rdram), buffer_(buffer), addr(frame.addr(0)) {
        wr<uint32_t>(rdram, addr, GfxBuffer::cursor.get(rdram, buffer));
    }
    // Must run once the last command is appended. Without it the buffer keeps its old cursor, and
    // the next writer would overwrite the commands just added.
    void store() { GfxBuffer::cursor.set(rdram_, buffer_, rd<uint32_t>(rdram_, addr)); }
    // Declared ahead of addr, which is computed from it: members are initialised in declaration
    // order. The frame also has to live as long as addr is in use.
    ZadoveStackFrame frame;
    uint8_t* rdram_;
    uint32_t buffer_;
    uint32_t addr;
};

}  // namespace
}  // namespace game::gfx

using namespace game::gfx;

// Mode routines: the image's mode value and the layer's mode data.
GAME_FUNC(0x8005EBB8, 0x10, layer_mode_plain_1) {
    Frame f(rdram, ctx);
    // The mode data is left alone, so the default stored by draw_type_5_fill stays in force.
    set_mode(rdram, f.arg_u32(0), LayerDrawRecord::kMode10);
}
GAME_FUNC_SAME(0x8005EBC8, 0x10, layer_mode_plain_2, layer_mode_plain_1);
GAME_FUNC_SAME(0x8005EBD8, 0x10, layer_mode_plain_3, layer_mode_plain_1);
GAME_FUNC_SAME(0x8005EBE8, 0x10, layer_mode_plain_4, layer_mode_plain_1);
GAME_FUNC(0x8005EBF8, 0x1C, layer_mode_data_a) {
    Frame f(rdram, ctx);
    set_mode_data(rdram, f.arg_u32(0), LayerDrawRecord::kMode12, LayerDrawRecord::kModeData12A);
}
GAME_FUNC(0x8005EC14, 0x1C, layer_mode_data_b) {
    Frame f(rdram, ctx);
    set_mode_data(rdram, f.arg_u32(0), LayerDrawRecord::kMode12, LayerDrawRecord::kModeData12B);
}
GAME_FUNC(0x8005EC30, 0x20, layer_mode_plain_5) {
    Frame f(rdram, ctx);
    f.call<layer_mode_plain_4>(f.arg_u32(0));
}
GAME_FUNC(0x8005EC50, 0x10, layer_mode_none) {
    Frame f(rdram, ctx);
    // Zero data replaces the default set by the fill, so layer_image_place no longer picks the
    // scaled mode on account of mode data.
    set_mode_data(rdram, f.arg_u32(0), 0, 0);
}

// layer_mode_routine_call: layer_mode_routine_call(layer, mode index).
GAME_FUNC(0x8005EC60, 0x38, layer_mode_routine_call) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0), index = f.arg_u32(1);
    // The table holds one four-byte routine address per mode, so index 2 reads the word 8 bytes
    // in. The index is used as given and must name an existing entry.
    f.call_addr(f.rd<uint32_t>(LayerDrawRecord::kModeRoutines + 4 * index), l);
}

// draw_type_5_fill(object): fill routine of draw type 5.
GAME_FUNC(0x8005EC98, 0x348, draw_type_5_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    const uint32_t holder = f.get(g, LayerGfx::holder);
    const int32_t slot = f.get(g, ObjGfx::slot);
    const uint32_t records = GameGlobals::draw_arrays.get(rdram, GameGlobals::kAddress, 5);
    // A layer without tile images, a slot or a record array, or whose object is hidden, gives no
    // node. Nothing has been cleared at this point, so the changed flag and pending tile work wait
    // for a later fill that gets through.
    if (f.get(holder, MapLayer::tile_images) == 0 || slot == -1 || records == 0 || f.get(o, GameObject::hidden) == 1) {
        return f.ret(0);
    }
    const uint32_t l = records + LayerDrawRecord::kSize * static_cast<uint32_t>(slot);
    // The node lies inside the layer record, and its argument below points back to that record.
    // This is how the node routines get from the node they are given to the layer.
    const uint32_t n = LayerDrawRecord::node.at(l), cv = f.get(g, LayerGfx::canvas);
    f.set(n, DrawCallNode::kind, DrawCallNode::kKind);
    // Set again on every successful fill, which undoes the switch to kShowOnly that
    // layer_node_paint_and_show makes in the node after painting.
    f.set(n, DrawCallNode::routine, f.get(g, LayerGfx::draw_routine));
    f.set(n, DrawCallNode::arg, l);
    f.set(n, DrawCallNode::flags, LayerDrawRecord::kNodeFlags);
    f.set(l, LayerDrawRecord::width, f.get(cv, LayerCanvas::width));
    f.set(l, LayerDrawRecord::height, f.get(cv, LayerCanvas::height));
    f.set(l, LayerDrawRecord::scroll_mode, f.get(cv, LayerCanvas::scroll_mode));
    f.set(l, LayerDrawRecord::scroll_x, f.get(cv, LayerCanvas::left));
    f.set(l, LayerDrawRecord::scroll_y, f.get(cv, LayerCanvas::top));
    f.set(l, LayerDrawRecord::scroll_fx, f.get(cv, LayerCanvas::edge_left));
    f.set(l, LayerDrawRecord::scroll_fy, f.get(cv, LayerCanvas::edge_top));
    // The cast drops the fraction towards zero, so 10.7 becomes 10 and -3.7 becomes -3.
    f.set(l, LayerDrawRecord::pos_x, static_cast<int32_t>(GameObject::world_pos.get(rdram, o, 0)));
    f.set(l, LayerDrawRecord::pos_y, static_cast<int32_t>(GameObject::world_pos.get(rdram, o, 1)));
    // The default goes in before the mode routine is called, so that a routine with its own data
    // can replace it. Storing it afterwards would wipe out that choice.
    f.set(l, LayerDrawRecord::mode_data, LayerDrawRecord::kDefaultModeData);
    const uint32_t img = f.get(g, LayerGfx::image);
    f.set(l, LayerDrawRecord::image, img);
    // Needs the image address stored on the line above, since the mode routines write the mode
    // value through it.
    f.call<layer_mode_routine_call>(l, f.get(g, ObjGfx::mode));
    for (uint32_t i = 0; i < 4; i++) {
        BgLayer::prim_rgba.set(rdram, img, i, ObjGfx::prim_colour.get(rdram, g, i));
        BgLayer::env_rgba.set(rdram, img, i, ObjGfx::env_colour.get(rdram, g, i));
    }

    float sx = GameObject::local_scale.get(rdram, o, 0), sy = GameObject::local_scale.get(rdram, o, 1);
    // The upper bits of depth_kind choose scaling by distance. The factor is k / (depth + k), with
    // depth measured from the eye. For a tan_half_fov of 0.5, k is 240: a layer at the eye's depth
    // keeps its scale, and one 240 units further on is drawn at half of it.
    if ((f.get(g, LayerGfx::depth_kind) >> 4) == LayerGfx::kDepthScaled) {
        const uint32_t v = current_view(rdram);
        const float k = 120.0f / f.get(v, ViewRecord::tan_half_fov);
        const float floored = f.call_f<Math_FFloorF>(GameObject::world_pos.get(rdram, o, 2));
        const float fac = k / (floored - ViewRecord::eye.get(rdram, v, 2) + k);
        sx = sx * fac;
        sy = fac * sy;
    }
    f.set(l, LayerDrawRecord::scale_x, sx);
    f.set(l, LayerDrawRecord::scale_y, sy);
    f.set(l, LayerDrawRecord::shown_w, f.get(cv, LayerCanvas::shown_w));
    f.set(l, LayerDrawRecord::shown_h, f.get(cv, LayerCanvas::shown_h));

    // Tile images, animation offset and tile work are refreshed only when the canvas is marked
    // changed. Otherwise the record keeps what it had, while the position, scroll, scale and
    // colours above are written on every fill.
    if (f.get(cv, LayerCanvas::changed) == 1) {
        const uint32_t map = f.get(holder, MapLayer::tile_map);
        f.set(l, LayerDrawRecord::anim, f.get(map, TileMapHeader::anim));
        f.set(l, LayerDrawRecord::tiles, f.get(holder, MapLayer::tile_images));
        const uint32_t queue = LayerGfx::queue.at(g);
        // The whole queue is copied together with its count, and then the source count is cleared,
        // so a run is handed over once. The copied count tells layer_tile_runs_paint how many runs
        // to paint.
        if (f.get(queue, TileRunQueue::handed) != 0) {
            f.call<memory_copy_halves>(LayerDrawRecord::queue.at(l), queue, TileRunQueue::kSize);
            f.set(queue, TileRunQueue::handed, 0);
        }
        for (uint32_t j = 0; j < 2; j++) {
            const uint32_t from = LayerGfx::requests.at(g, j), to = LayerDrawRecord::requests.at(l, j);
            const uint8_t pending = f.get(from, TileRunRequest::pending);
            // Written even when nothing is pending, which switches off a request left in the
            // record from before. The other fields can then stay stale, as
            // layer_tile_requests_paint skips inactive requests.
            f.set(to, TilePaintRequest::active, pending);
            if (pending != 0) {
                f.set(to, TilePaintRequest::x, f.get(from, TileRunRequest::image_x));
                f.set(to, TilePaintRequest::y, f.get(from, TileRunRequest::image_y));
                f.set(to, TilePaintRequest::cols, f.get(from, TileRunRequest::cols));
                f.set(to, TilePaintRequest::rows, f.get(from, TileRunRequest::rows));
                // Only the address of the codes is handed over. The buffer must keep its contents
                // until the node routine has painted from it.
                f.set(to, TilePaintRequest::codes, f.get(from, TileRunRequest::buffer));
            }
            f.set(from, TileRunRequest::pending, 0);
        }
        f.set(cv, LayerCanvas::changed, 0);
    }
    // The caller gets the address of the embedded node, where the early exit gives 0.
    f.ret(n);
}

// layer_image_scroll(image, layer): the layer's scroll into the image.
GAME_FUNC(0x8005EFE8, 0x104, layer_image_scroll) {
    Frame f(rdram, ctx);
    const uint32_t img = f.arg_u32(0), l = f.arg_u32(1);
    // Mode 0 scrolls by whole pixels. The position is copied into the image first and then wrapped
    // there, as picture_position_wrap is given the addresses of the image's own fields. Other
    // modes go on to the fractional path.
    if (f.get(l, LayerDrawRecord::scroll_mode) == 0) {
        f.set(img, BgLayer::scroll_x, f.get(l, LayerDrawRecord::scroll_x));
        f.set(img, BgLayer::scroll_y, f.get(l, LayerDrawRecord::scroll_y));
        f.call<picture_position_wrap>(img, BgLayer::scroll_x.at(img), BgLayer::scroll_y.at(img));
        f.call<picture_scroll>(img, 0, 0);
        return;
    }
    const Field<float> scroll[2] = {LayerDrawRecord::scroll_fx, LayerDrawRecord::scroll_fy};
    const Field<int32_t> whole[2] = {BgLayer::scroll_x, BgLayer::scroll_y};
    const Field<int32_t> fraction[2] = {BgLayer::sub_x, BgLayer::sub_y};
    for (uint32_t axis = 0; axis < 2; axis++) {
        const float v = f.get(l, scroll[axis]);
        // Floor, not a plain cast, keeps the fraction from going negative to the left of zero. A
        // scroll of -1.25 becomes whole -2 and fraction 0.75, stored as 24 thirty-seconds; a cast
        // would give -1 and a negative remainder.
        const float fl = f.call_f<Math_FFloorF>(v);
        f.set(img, whole[axis], static_cast<int32_t>(fl));
        f.set(img, fraction[axis], static_cast<int32_t>((v - fl) * 32.0f));
    }
    f.call<picture_scroll_float>(img, 0, 0);
}

// layer_image_place(image, layer): screen position, scale and placement flag.
GAME_FUNC(0x8005F0EC, 0x170, layer_image_place) {
    Frame f(rdram, ctx);
    const uint32_t img = f.arg_u32(0), l = f.arg_u32(1);
    const int32_t w = f.get(l, LayerDrawRecord::width), h = f.get(l, LayerDrawRecord::height);
    const float sx = f.get(l, LayerDrawRecord::scale_x), sy = f.get(l, LayerDrawRecord::scale_y);
    const int32_t px = f.get(l, LayerDrawRecord::pos_x), py = f.get(l, LayerDrawRecord::pos_y);
    uint32_t flag;
    int32_t x, y;
    if (sx == 1.0f || sy == 1.0f) {
        flag = 0;
        // The layer's position is its centre, while the image is placed by its top-left corner. A
        // width of 320 at position 160 starts at 0.
        x = px - (w >> 1);
        y = py - (h >> 1);
    } else {
        flag = BgLayer::kModeScaled;
        // The same centring with the scaled size: a width of 320 at scale 0.5 covers 160 pixels,
        // so 80 are taken off.
        x = px - static_cast<int32_t>(sx * static_cast<float>(w) * 0.5f);
        y = py - static_cast<int32_t>(0.5f * (static_cast<float>(h) * sy));
    }
    const uint32_t v = current_view(rdram);
    const float ox = ViewRecord::last_eye.get(rdram, v, 0), oy = ViewRecord::last_eye.get(rdram, v, 1);
    // A nonzero eye offset on either axis shifts the image the opposite way, in proportion to its
    // scale, and needs the scaled mode even at full size. An offset of 10 at scale 0.5 moves the
    // image 5 pixels left.
    if (ox != 0.0f || oy != 0.0f) {
        flag = BgLayer::kModeScaled;
        x -= static_cast<int32_t>(ox * sx);
        y -= static_cast<int32_t>(oy * sy);
    }
    const uint32_t mode_data = f.get(l, LayerDrawRecord::mode_data);
    f.set(img, BgLayer::frame_x, static_cast<int16_t>(x));
    f.set(img, BgLayer::frame_y, static_cast<int16_t>(y));
    f.set(img, BgLayer::scale_x, sx);
    f.set(img, BgLayer::scale_y, sy);
    f.set(img, BgLayer::pre_list, mode_data);
    // Tested last so that it wins over a flag of 0 chosen above. Mode data or fractional scrolling
    // requires the scaled mode whatever the scale is.
    if (mode_data != 0 || f.get(l, LayerDrawRecord::scroll_mode) == 1) flag = BgLayer::kModeScaled;
    f.set(img, BgLayer::mode, flag);
}

// layer_tile_paint: layer_tile_paint(image, list, tiles, code address, anim address, x, y).
GAME_FUNC(0x8005F25C, 0x70, layer_tile_paint) {
    Frame f(rdram, ctx);
    const uint32_t img = f.arg_u32(0), list = f.arg_u32(1), base = f.arg_u32(2), code_addr = f.arg_u32(3);
    const uint32_t anim = f.arg_u32(4);
    // Coordinates are signed 16-bit values carried in 32-bit arguments. The cast restores the
    // sign, so 0xFFF0 means -16 and not 65520.
    const int32_t x = static_cast<int16_t>(f.arg_u32(5)), y = static_cast<int16_t>(f.arg_u32(6));
    paint(rdram, ctx, img, list, base, resolve(rdram, f.rd<uint16_t>(code_addr), anim), x, y);
}

// layer_tiles_paint_rect: layer_tiles_paint_rect(image, list, tiles, codes, anim address, x, y, columns, rows).
GAME_FUNC(0x8005F2CC, 0x128, layer_tiles_paint_rect) {
    Frame f(rdram, ctx);
    const uint32_t img = f.arg_u32(0), list = f.arg_u32(1), base = f.arg_u32(2);
    uint32_t codes = f.arg_u32(3);
    const uint32_t anim = f.arg_u32(4);
    const int32_t x = static_cast<int16_t>(f.arg_u32(5)), y = static_cast<int16_t>(f.arg_u32(6));
    const int32_t cols = static_cast<int16_t>(f.arg_u32(7)), rows = static_cast<int16_t>(f.arg_u32(8));
    const int32_t size = static_cast<int32_t>(LayerDrawRecord::kTileSize);
    // Codes are read row by row with no gap between rows: with 3 columns the second row starts 6
    // bytes in. If either count is zero or negative, nothing is painted.
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++, codes += 2)
            paint(rdram, ctx, img, list, base, resolve(rdram, f.rd<uint16_t>(codes), anim), x + size * c, y + size * r);
}

// layer_tile_runs_paint(list, layer): the queued tile runs.
GAME_FUNC(0x8005F3F4, 0x11C, layer_tile_runs_paint) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0), l = f.arg_u32(1);
    const uint32_t img = f.get(l, LayerDrawRecord::image), base = f.get(l, LayerDrawRecord::tiles);
    const uint32_t queue = LayerDrawRecord::queue.at(l), anim = LayerDrawRecord::anim.at(l);
    const uint8_t count = f.get(queue, TileRunQueue::handed);
    if (count == 0) return;
    for (uint32_t e = 0; e < count; e++) {
        const uint32_t run = TileRunQueue::runs.at(queue, e);
        const int16_t x = f.get(run, TileRun::image_x), y = f.get(run, TileRun::image_y);
        const int16_t cols = f.get(run, TileRun::cols), rows = f.get(run, TileRun::rows);
        const uint32_t codes = f.get(run, TileRun::codes);
        // Zero columns together with zero rows marks a single tile, which the rectangle painter
        // would skip because its loops would not run. If just one of them is zero, the run does go
        // there and paints nothing.
        if (cols == 0 && rows == 0) {
            f.call<layer_tile_paint>(img, list, base, codes, anim, x, y);
        } else {
            f.call<layer_tiles_paint_rect>(img, list, base, codes, anim, x, y, cols, rows);
        }
    }
    // Marks the runs as done, so that running the node again without a new fill does not paint
    // them twice.
    f.set(queue, TileRunQueue::handed, 0);
}

// layer_tile_requests_paint(list, layer): the two tile-run requests.
GAME_FUNC(0x8005F510, 0xC0, layer_tile_requests_paint) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0), l = f.arg_u32(1);
    const uint32_t img = f.get(l, LayerDrawRecord::image), base = f.get(l, LayerDrawRecord::tiles);
    for (uint32_t j = 0; j < 2; j++) {
        const uint32_t q = LayerDrawRecord::requests.at(l, j);
        if (f.get(q, TilePaintRequest::active) == 0) continue;
        // The animation offset is passed by address and read for each animated tile, so both
        // requests and the queued runs use the one value in the layer record.
        f.call<layer_tiles_paint_rect>(img, list, base, f.get(q, TilePaintRequest::codes), LayerDrawRecord::anim.at(l),
                                       f.get(q, TilePaintRequest::x), f.get(q, TilePaintRequest::y),
                                       f.get(q, TilePaintRequest::cols), f.get(q, TilePaintRequest::rows));
        // Cleared after painting for the same reason as the run queue's count; the fill sets it
        // again when a new request is pending.
        f.set(q, TilePaintRequest::active, 0);
    }
}

// layer_node_paint_and_show(node, graphics buffer): paints the pending tiles into the
// layer image, then shows it.
GAME_FUNC(0x8005F5D0, 0xC0, layer_node_paint_and_show) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0), l = f.get(n, DrawCallNode::arg);
    // Each service below appends through list.addr, so the commands end up in the buffer in the
    // order of the calls.
    ListWord list(rdram, ctx, f.arg_u32(1));
    const uint32_t img = f.get(l, LayerDrawRecord::image);
    f.call<layer_image_scroll>(img, l);
    // From here the layer image is the drawing target, which is what lets the tile painters change
    // it. Both painters must stay between this call and picture_target_restore.
    f.call<picture_color_image_set>(img, list.addr);
    f.call<layer_image_place>(img, l);
    f.call<picture_copy_mode_set>(img, list.addr, 0);
    f.call<layer_tile_runs_paint>(list.addr, l);
    f.call<layer_tile_requests_paint>(list.addr, l);
    // The normal target has to be back before bg_image_draw, or the layer would be drawn into its
    // own image and not on the frame.
    f.call<picture_target_restore>(img, list.addr);
    f.call<bg_image_draw>(img, list.addr);
    list.store();
    // With the tile work used up, another run of this node only has to show the image. The next
    // successful fill puts the object's own routine back.
    f.set(LayerDrawRecord::node.at(l), DrawCallNode::routine, LayerGfx::kShowOnly);
}

// layer_node_show(node, graphics buffer): scrolls, places and shows.
GAME_FUNC(0x8005F690, 0x70, layer_node_show) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0), l = f.get(n, DrawCallNode::arg);
    ListWord list(rdram, ctx, f.arg_u32(1));
    const uint32_t img = f.get(l, LayerDrawRecord::image);
    f.call<layer_image_scroll>(img, l);
    // The size of the visible part goes into the image before it is drawn.
    // layer_node_paint_and_show does not write these two fields.
    f.set(img, BgLayer::frame_w, f.get(l, LayerDrawRecord::shown_w));
    f.set(img, BgLayer::frame_h, f.get(l, LayerDrawRecord::shown_h));
    f.call<layer_image_place>(img, l);
    f.call<bg_image_draw>(img, list.addr);
    list.store();
}
