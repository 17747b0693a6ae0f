// The background layer of a draw-type-5 object. The map is painted, 16 by
// 16 units a tile, into an 8-bit image that wraps both ways; each frame
// decides which strip came into view and fetches its tiles for the draw
// pass, which paints them.
#include "game/function.h"
#include <cmath>

#include "game/records/bg_layer.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_canvas.h"
#include "game/records/load_registry.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/tile_grid.h"
#include "game/records/view.h"
#include "gfx/display_list.h"

using namespace game;

namespace game::gfx {
namespace {

// One less than a 16-unit tile, so a single step crosses at most one tile edge on each axis and a
// strip one tile wide is enough to cover what came into view.
constexpr float kStepLimit = 15.0f;
// Added to a snapped top-left position to get the centre that layer_canvas_place expects.
constexpr float kScreenCentreX = 160.0f, kScreenCentreY = 120.0f;
// Requests: 0 fetches the rows that came into view, 1 the columns.
constexpr uint32_t kRowRequest = 0, kColumnRequest = 1;

uint32_t canvas_of(uint8_t* rdram, uint32_t r) { return LayerGfx::canvas.get(rdram, r); }
// The two requests lie inside the record itself, so this is plain address arithmetic on r with no
// load. They stop being valid once r is freed.
uint32_t request(uint32_t r, uint32_t j) { return LayerGfx::requests.at(r, j); }
uint32_t queue_of(uint32_t r) { return LayerGfx::queue.at(r); }
uint32_t map_of(uint8_t* rdram, uint32_t r) { return MapLayer::tile_map.get(rdram, LayerGfx::holder.get(rdram, r)); }

// The result is cut to 16 bits because cells are compared and stored as signed halves.
int16_t cell(uint8_t* rdram, zadove_context* ctx, int16_t v) {
    return static_cast<int16_t>(game::call<tile_cell_of>(rdram, ctx, v));
}

// Goes through layer_block_free, so a zero address is accepted and does nothing.
void free_block(uint8_t* rdram, zadove_context* ctx, uint32_t b) { game::call<layer_block_free>(rdram, ctx, b); }

void zero_fill(uint8_t* rdram, zadove_context* ctx, uint32_t at, uint32_t bytes) {
    game::call<memory_fill_halves>(rdram, ctx, at, bytes, 0);
}

// A remainder with the sign of the dividend; an empty size gives 0.
int32_t rem(int32_t v, int32_t size) { return size == 0 ? 0 : v % size; }

void set_request_cell(uint8_t* rdram, uint32_t q, int16_t col, int16_t row) {
    TileRunRequest::cell_x.set(rdram, q, col);
    TileRunRequest::cell_y.set(rdram, q, row);
}

// Corner k of the canvas: (left, top), (left, bottom), (right, top), (right, bottom).
int16_t corner(uint8_t* rdram, uint32_t c, uint32_t k, uint32_t axis) {
    // The corners are x, y pairs of halves: k = 2 with axis 1 reads entry 5, the y of (right,
    // top).
    return LayerCanvas::corners.get(rdram, c, 2 * k + axis);
}

}  // namespace
}  // namespace game::gfx

using namespace game::gfx;

// Zero is ignored, which lets the release routines run on a record whose image or canvas was never
// made.
GAME_FUNC(0x8004EDB4, 0x24, layer_block_free) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    if (b != 0) f.call<heap_release>(b);
}

// Takes a block and clears all of it. A size of zero or less is reported through hung_up before
// the heap is asked.
GAME_FUNC(0x8004EDD8, 0x58, layer_block_alloc_zeroed) {
    Frame f(rdram, ctx);
    const int32_t size = f.arg_s32(0);
    if (size <= 0) f.hung_up(LayerCanvases::kFile157, 157);
    const uint32_t b = static_cast<uint32_t>(f.call<heap_alloc_back>(size));
    zero_fill(rdram, ctx, b, static_cast<uint32_t>(size));
    f.ret(b);
}

// The fill must come before the stores, since it clears the whole canvas. Both masks start equal,
// so they do not count as a change of direction by themselves.
GAME_FUNC(0x8004EE30, 0x38, layer_canvas_init) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    zero_fill(rdram, ctx, c, f.arg_u32(1));
    f.set(c, LayerCanvas::mask, LayerCanvas::kMaskStart);
    f.set(c, LayerCanvas::prev_mask, LayerCanvas::kMaskStart);
    f.set(c, LayerCanvas::forced, 0);
}

GAME_FUNC(0x8004EE68, 0x50, layer_canvas_alloc) {
    Frame f(rdram, ctx);
    const uint32_t c = static_cast<uint32_t>(f.call<heap_alloc_back>(LayerCanvas::kSize));
    if (c == 0) f.hung_up(LayerCanvases::kFile189, 189);
    f.call<layer_canvas_init>(c, LayerCanvas::kSize);
    f.ret(c);
}

// Frees the pixel block before the canvas, because the block's address is kept in the canvas. A
// zero canvas is accepted.
GAME_FUNC(0x8004EEB8, 0x34, layer_canvas_free) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    if (c == 0) return;
    free_block(rdram, ctx, f.get(c, LayerCanvas::block));
    free_block(rdram, ctx, c);
}

// Makes a canvas for a view of w by h units, with an image larger than the view so that tiles cut
// by its edges can be painted whole. A 320 by 240 view gets a 336 by 258 image, 86688 bytes.
GAME_FUNC(0x8004EEEC, 0xF0, layer_canvas_create) {
    Frame f(rdram, ctx);
    const int16_t w = static_cast<int16_t>(f.arg_u32(0));
    const int16_t h = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t c = static_cast<uint32_t>(f.call<layer_canvas_alloc>());
    if (c == 0) f.hung_up(LayerCanvases::kFile222, 222);
    f.set(c, LayerCanvas::shown_w, w);
    f.set(c, LayerCanvas::shown_h, h);
    f.set(c, LayerCanvas::width, w);
    f.set(c, LayerCanvas::height, h);
    // The 16 extra columns hold one more tile, needed when the left edge falls inside a tile. Of
    // the 18 extra rows, 16 do the same for the top edge, and the last 2 are left out of the
    // height that layer_image_record_fill shows.
    const int16_t iw = static_cast<int16_t>(w + 16), ih = static_cast<int16_t>(h + 18);
    f.set(c, LayerCanvas::image_w, iw);
    f.set(c, LayerCanvas::image_h, ih);
    // Widened before multiplying, as the product does not fit the 16-bit sides: 336 * 258 is
    // 86688.
    const int32_t size = static_cast<int32_t>(iw) * ih;
    f.set(c, LayerCanvas::image_size, size);
    // Makes the first layer_redraw_test succeed even if neither the mask nor the top-left cell has
    // changed.
    f.set(c, LayerCanvas::forced, 1);
    // The 64 spare bytes pay for rounding the pixel address up, which can skip at most 63.
    const uint32_t block = static_cast<uint32_t>(f.call<layer_block_alloc_zeroed>(size + 64));
    if (block == 0) f.hung_up(LayerCanvases::kFile240, 240);
    f.set(c, LayerCanvas::block, block);
    // Rounds up to a multiple of 64: a block at 0x1004 gives pixels at 0x1040. Keep the unrounded
    // address in block, because that is the one to be freed.
    f.set(c, LayerCanvas::pixels, (block + 63) & ~63u);
    f.set(c, LayerCanvas::step_scale_x, 1.0f);
    f.set(c, LayerCanvas::step_scale_y, 1.0f);
    f.ret(c);
}

// Describes the canvas image to the background drawer at scale 1 and with no scroll. The object's
// record must already hold both its canvas and its image record, since both are read back from it
// here.
GAME_FUNC(0x8004EFDC, 0x290, layer_image_record_fill) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t r = f.get(object, GameObject::gfx);
    const uint32_t c = canvas_of(rdram, r);
    const uint32_t img = f.get(r, LayerGfx::image);
    const uint32_t palette = f.get(f.get(object, GameObject::kind_desc), ObjKindDesc::image_data);
    const uint16_t w = static_cast<uint16_t>(f.get(c, LayerCanvas::image_w));
    // Two rows fewer than were allocated: an image 258 high is shown as 256.
    const uint16_t h = static_cast<uint16_t>(f.get(c, LayerCanvas::image_h) - 2);
    f.set(img, BgLayer::image, f.get(c, LayerCanvas::pixels));
    f.set(img, BgLayer::palette, palette);
    // With a palette the 8-bit pixels are colour indices; without one they are drawn as
    // intensities, and the palette mode bits stay off.
    f.set(img, BgLayer::format, palette != 0 ? gfx::gbi::kFmtCi : gfx::gbi::kFmtI);
    f.set(img, BgLayer::size, gfx::gbi::kSiz8b);
    f.set(img, BgLayer::width, w);
    f.set(img, BgLayer::height, h);
    f.set(img, BgLayer::mode_h, palette != 0 ? BgLayer::kPaletteModeH : 0);
    f.set(img, BgLayer::scroll_x, 0);
    f.set(img, BgLayer::scroll_y, 0);
    // Gets the addresses of the two scroll fields, not their values, so it can rewrite them in
    // place.
    f.call<picture_position_wrap>(img, BgLayer::scroll_x.at(img), BgLayer::scroll_y.at(img));
    f.set(img, BgLayer::frame_w, w);
    f.set(img, BgLayer::frame_h, h);
    f.set(img, BgLayer::frame_x, 0);
    f.set(img, BgLayer::frame_y, 0);
    f.set(img, BgLayer::sub_x, 0);
    f.set(img, BgLayer::sub_y, 0);
    f.set(img, BgLayer::scale_x, 1.0f);
    f.set(img, BgLayer::scale_y, 1.0f);
    f.set(img, BgLayer::pre_list, 0u);
    f.set(img, BgLayer::mode, 0u);
    f.set(img, BgLayer::colour, 0);
    f.set(img, BgLayer::prim_colour, 0xFFFFFFFFu);
    f.set(img, BgLayer::env_colour, 0u);
}

// Asks for a paint on the next draw by setting the canvas flag, the draw routine and the global
// display flag together. A record without a canvas still gets the last two.
GAME_FUNC(0x8004F26C, 0x24, layer_mark_changed) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    if (c != 0) f.set(c, LayerCanvas::changed, 1);
    f.set(r, LayerGfx::draw_routine, LayerGfx::kPaintAndShow);
    f.set(GameGlobals::kAddress, GameGlobals::display_changed, 1);
    f.ret(1);
}

// The reverse of layer_mark_changed. The global flag is shared by all layers, so the last call
// made for whichever record decides its value.
GAME_FUNC(0x8004F290, 0x20, layer_mark_unchanged) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    if (c != 0) f.set(c, LayerCanvas::changed, 0);
    f.set(r, LayerGfx::draw_routine, LayerGfx::kShowOnly);
    f.set(GameGlobals::kAddress, GameGlobals::display_changed, 0);
}

// Ties the object's graphics record to its map, then makes the image record and canvas. Returns 0
// if the display rebuild or the canvas fails, 1 otherwise, including for a map without tile
// images.
GAME_FUNC(0x8004F2B0, 0xDC, layer_build) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    if (f.call<object_display_rebuild>(object) == 0) return f.ret(0);
    const uint32_t r = f.get(object, GameObject::gfx);
    // Keeps the low four bits and clears the upper four.
    f.set(r, LayerGfx::depth_kind, f.get(r, LayerGfx::depth_kind) & 0x0F);
    const uint32_t desc = f.get(object, GameObject::kind_desc);
    // The map layer is part of the kind description, so holder is an address inside desc and is
    // not freed with the record.
    const uint32_t holder = ObjKindDesc::map_layer.at(desc);
    f.set(r, LayerGfx::kind_desc, desc);
    f.set(r, LayerGfx::holder, holder);
    f.set(r, LayerGfx::holder_word, f.get(holder, MapLayer::source_tiles));
    // Without tile images there is nothing to paint, so the record stays without image and canvas.
    // This is why later routines test the canvas for zero before they use it.
    if (f.get(holder, MapLayer::tile_images) == 0) return f.ret(1);
    const uint32_t img = static_cast<uint32_t>(f.call<image_record_alloc>());
    if (img == 0) f.hung_up(LayerCanvases::kFile345, 345);
    f.set(r, LayerGfx::image, img);
    const uint32_t map = f.get(holder, MapLayer::tile_map);
    const uint32_t c = static_cast<uint32_t>(
        f.call<layer_canvas_create>(f.get(map, TileMapHeader::width_px), f.get(map, TileMapHeader::height_px)));
    f.set(r, LayerGfx::canvas, c);
    if (c == 0) return f.ret(0);
    // Runs after both pointers are stored in r, because it takes the object and finds them through
    // the record.
    f.call<layer_image_record_fill>(object);
    f.call<layer_mark_unchanged>(r);
    f.ret(1);
}

// The request buffers, canvas and image are all reached through r, so r itself has to go last.
GAME_FUNC(0x8004F38C, 0x4C, layer_record_release) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    f.call<tile_request_buffer_release>(request(r, 0));
    f.call<tile_request_buffer_release>(request(r, 1));
    f.call<layer_canvas_free>(canvas_of(rdram, r));
    free_block(rdram, ctx, f.get(r, LayerGfx::image));
    free_block(rdram, ctx, r);
}

GAME_FUNC(0x8004F3D8, 0x54, layer_record_alloc) {
    Frame f(rdram, ctx);
    const uint32_t r = static_cast<uint32_t>(f.call<heap_alloc_back>(LayerGfx::kSize));
    if (r == 0) f.hung_up(LayerCanvases::kFile414, 414);
    // The clear matters: zero canvas and image words mean "not made" to the routines that test or
    // free them.
    zero_fill(rdram, ctx, r, LayerGfx::kSize);
    f.ret(r);
}

// Gives the image position of the first tile, which starts at or before the view's edge, as a
// value from -15 to 0. An edge of 37 gives -5, as its tile starts at 32; an edge of -3 gives -13,
// as its tile starts at -16.
GAME_FUNC(0x8004F42C, 0x20, layer_canvas_edge_offset) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const int16_t edge = f.get(c, f.arg_u32(1) == 0 ? LayerCanvas::left : LayerCanvas::top);
    f.ret(static_cast<int16_t>(-(edge & 15)));
}

// Moves the canvas so that its centre is at x, y and derives the four edges. A 320 by 240 canvas
// centred on 200, 130 gets left 40, right 360, top 10 and bottom 250.
GAME_FUNC(0x8004F44C, 0x158, layer_canvas_place) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const float x = f.arg_word_f(1), y = f.arg_word_f(2);
    const int hw = f.get(c, LayerCanvas::width) >> 1, hh = f.get(c, LayerCanvas::height) >> 1;
    // The old edges must be saved before the new ones are written; layer_redraw_test compares the
    // two to see whether the top-left cell changed.
    f.set(c, LayerCanvas::prev_left, f.get(c, LayerCanvas::left));
    f.set(c, LayerCanvas::prev_top, f.get(c, LayerCanvas::top));
    f.set(c, LayerCanvas::prev_edge_left, f.get(c, LayerCanvas::edge_left));
    f.set(c, LayerCanvas::prev_edge_top, f.get(c, LayerCanvas::edge_top));
    f.set(c, LayerCanvas::centre_x, x);
    f.set(c, LayerCanvas::centre_y, y);
    const float left = x - static_cast<float>(hw), top = y - static_cast<float>(hh);
    f.set(c, LayerCanvas::edge_left, left);
    f.set(c, LayerCanvas::edge_top, top);
    // Rounds down and not towards zero, so positions left of or above the origin keep the same
    // spacing: -0.5 becomes -1.
    auto fl = [](float v) { return static_cast<int16_t>(std::floor(v)); };
    f.set(c, LayerCanvas::centre_ix, fl(x));
    f.set(c, LayerCanvas::centre_iy, fl(y));
    f.set(c, LayerCanvas::left, fl(left));
    // Each edge is stored twice because it belongs to two of the four corners.
    f.set(c, LayerCanvas::left2, fl(left));
    f.set(c, LayerCanvas::right, fl(x + static_cast<float>(hw)));
    f.set(c, LayerCanvas::right2, fl(x + static_cast<float>(hw)));
    f.set(c, LayerCanvas::top, fl(top));
    f.set(c, LayerCanvas::top2, fl(top));
    f.set(c, LayerCanvas::bottom, fl(y + static_cast<float>(hh)));
    f.set(c, LayerCanvas::bottom2, fl(y + static_cast<float>(hh)));
}

// Limits the float at the given address in place to -15..15. Returns 1 if it was within range and
// 0 if it was cut: 20 becomes 15 with result 0.
GAME_FUNC(0x8004F5A4, 0x58, layer_step_clamp) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0);
    const float v = f.rd<float>(a);
    if (v > kStepLimit) {
        f.wr<float>(a, kStepLimit);
        f.ret(0);
    } else if (v < -kStepLimit) {
        f.wr<float>(a, -kStepLimit);
        f.ret(0);
    } else {
        f.ret(1);
    }
}

// Advances the canvas by one frame's scroll: scale, clamp, drop tiny steps, move the centre, then
// turn the signs of the steps into the direction mask that picks the frame's repaint actions.
GAME_FUNC(0x8004F5FC, 0x1A0, layer_canvas_step) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    // The steps are put in game memory because layer_step_clamp works on an address.
    ZadoveStackFrame frame(ctx, 0x20);
    const uint32_t sx_at = frame.addr(0x10), sy_at = frame.addr(0x14);
    f.wr<float>(sx_at, f.arg_word_f(1) * f.get(c, LayerCanvas::step_scale_x));
    f.wr<float>(sy_at, f.arg_word_f(2) * f.get(c, LayerCanvas::step_scale_y));
    f.call<layer_step_clamp>(sx_at);
    f.call<layer_step_clamp>(sy_at);
    const float sx = f.rd<float>(sx_at), sy = f.rd<float>(sy_at);

    // Cleared first, so a step that falls within the dead zone counts as no movement on that axis.
    f.set(c, LayerCanvas::step_x, 0.0f);
    f.set(c, LayerCanvas::step_y, 0.0f);
    const float high = f.get(LayerCanvases::dead_high);
    // The low limit for y depends on x: it is dead_low_x while x stays in its dead zone, and
    // dead_low_y once x has moved.
    float low_y = f.get(LayerCanvases::dead_low_x);
    if (sx > high || sx < low_y) {
        f.set(c, LayerCanvas::step_x, sx);
        low_y = f.get(LayerCanvases::dead_low_y);
    }
    if (sy > high || sy < low_y) f.set(c, LayerCanvas::step_y, sy);

    const float cx = f.call_f<float_sum_thousandths>(f.get(c, LayerCanvas::centre_x), f.get(c, LayerCanvas::step_x));
    const float cy = f.call_f<float_sum_thousandths>(f.get(c, LayerCanvas::centre_y), f.get(c, LayerCanvas::step_y));
    f.call<layer_canvas_place>(c, cx, cy);

    // Saved before the new mask is built, so that a change of direction between two frames can be
    // seen.
    f.set(c, LayerCanvas::prev_mask, f.get(c, LayerCanvas::mask));
    uint8_t mask = 0;
    const Field<float> steps[2] = {LayerCanvas::step_x, LayerCanvas::step_y};
    // The table holds two bits per axis, the positive direction first: a negative y step takes
    // entry 3. Both axes can add a bit, which gives diagonal moves a mask of their own.
    for (uint32_t axis = 0; axis < 2; axis++) {
        const float v = f.get(c, steps[axis]);
        if (v > f.get(LayerCanvases::mask_high)) {
            mask |= f.rd<uint8_t>(LayerCanvases::kMaskBits + 2 * axis);
        } else if (v < f.get(LayerCanvases::mask_low)) {
            mask |= f.rd<uint8_t>(LayerCanvases::kMaskBits + 2 * axis + 1);
        } else {
            // The centre has already moved by this step. Zeroing it now affects just the later
            // readers, such as layer_canvas_strip_position, which then see no movement on the
            // axis.
            f.set(c, steps[axis], 0.0f);
        }
    }
    f.set(c, LayerCanvas::mask, mask);
}

// Looks up what request j has to do for the present direction mask. Each request has its own table
// row, and 0 means that nothing is to be fetched.
GAME_FUNC(0x8004F79C, 0x28, layer_canvas_action) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const uint32_t j = f.arg_u32(1);
    f.ret(f.rd<uint8_t>(LayerCanvases::kActions + LayerCanvases::kActionRowSize * j + f.get(c, LayerCanvas::mask)));
}

// Tells whether a repaint is due: it was forced, the direction changed, or the top-left corner
// entered another cell. The canvas must exist.
GAME_FUNC(0x8004F7C4, 0x98, layer_redraw_test) {
    Frame f(rdram, ctx);
    const uint32_t c = canvas_of(rdram, f.arg_u32(0));
    const bool redraw =
        f.get(c, LayerCanvas::forced) != 0 || f.get(c, LayerCanvas::mask) != f.get(c, LayerCanvas::prev_mask) ||
        cell(rdram, ctx, f.get(c, LayerCanvas::left)) != cell(rdram, ctx, f.get(c, LayerCanvas::prev_left)) ||
        cell(rdram, ctx, f.get(c, LayerCanvas::top)) != cell(rdram, ctx, f.get(c, LayerCanvas::prev_top));
    // Cleared whatever the outcome, so a forced redraw counts for one test.
    f.set(c, LayerCanvas::forced, 0);
    f.ret(redraw ? 1 : 0);
}

// Finds where a new strip starts in the image. axis picks the view size, comp picks the step and
// the edge that are looked at. With width 320, right edge 325 and a move to the right the result
// is 320 - 5 = 315; for a move to the left it is 0 - 5 = -5.
GAME_FUNC(0x8004F9B0, 0xB4, layer_canvas_strip_position) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const uint32_t axis = f.arg_u32(1) & 1, comp = f.arg_u32(2) & 1;
    const int32_t w = f.get(c, LayerCanvas::width), h = f.get(c, LayerCanvas::height);
    // {0, w, 0, h}: the strip starts at 0 or one view size ahead.
    const int32_t sizes[4] = {0, w, 0, h};
    // The table is in game memory shared by all canvases, so it is refilled on each call and never
    // holds another canvas's sizes.
    for (uint32_t i = 0; i < 4; i++) LayerCanvases::strip_sizes.set(rdram, i, sizes[i]);
    const Field<float> steps[2] = {LayerCanvas::step_x, LayerCanvas::step_y};
    const bool ahead = f.get(c, steps[comp]) > f.get(LayerCanvases::strip_threshold);
    const int32_t base = ahead ? LayerCanvases::strip_sizes.get(rdram, 2 * axis + 1) : 0;
    const int32_t size = axis == 0 ? w : h;
    const int32_t e = comp == 0 ? f.get(c, LayerCanvas::right) : f.get(c, LayerCanvas::top2);
    // The mask with 15 also gives 0..15 for a negative remainder: -3 gives 13. The strip therefore
    // starts on a tile edge at or before the view's edge.
    f.ret(static_cast<int16_t>(base - (rem(e, size) & 15)));
}

// Calls the routine listed for this code with the record and a word from a second table of the
// same order. The code is a direct index of 4-byte entries, so it needs an entry in both tables.
GAME_FUNC(0x8004F970, 0x40, layer_setup_routine_call) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFF;
    f.call_addr(f.rd<uint32_t>(LayerCanvases::kSetUpRoutines + 4 * code), r,
                f.rd<uint32_t>(LayerCanvases::kSetUpArgs + 4 * code));
}

// Like layer_setup_routine_call but with its own table, and the routine gets the code itself as
// second argument.
GAME_FUNC(0x8004FC28, 0x38, layer_second_routine_call) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFF;
    f.call_addr(f.rd<uint32_t>(LayerCanvases::kSecondRoutines + 4 * code), r, code);
}

// Points both requests at the cell under the view's top-left corner.
GAME_FUNC(0x8004F85C, 0x5C, layer_requests_cell_set) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    const int16_t col = cell(rdram, ctx, f.get(c, LayerCanvas::left));
    const int16_t row = cell(rdram, ctx, f.get(c, LayerCanvas::top));
    set_request_cell(rdram, request(r, kColumnRequest), col, row);
    set_request_cell(rdram, request(r, kRowRequest), col, row);
}

// Points the column request at the cell of corner k; k = 2 starts at the top of the right edge, k
// = 0 at the top of the left one.
GAME_FUNC(0x8004F8B8, 0x58, layer_column_request_corner_set) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t k = f.arg_u32(1) & 3;
    const uint32_t c = canvas_of(rdram, r);
    const int16_t col = cell(rdram, ctx, corner(rdram, c, k, 0));
    const int16_t row = cell(rdram, ctx, corner(rdram, c, k, 1));
    set_request_cell(rdram, request(r, kColumnRequest), col, row);
}

// Takes just the row from corner k. The column is that of the left edge for each k, because a row
// strip is fetched from left to right.
GAME_FUNC(0x8004F910, 0x60, layer_row_request_corner_set) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t k = f.arg_u32(1) & 3;
    const uint32_t c = canvas_of(rdram, r);
    const int16_t col = cell(rdram, ctx, f.get(c, LayerCanvas::left));
    const int16_t row = cell(rdram, ctx, corner(rdram, c, k, 1));
    set_request_cell(rdram, request(r, kRowRequest), col, row);
}

// Sizes both requests to cover the whole view, but places just the row request in the image.
GAME_FUNC(0x8004FA64, 0xA4, layer_requests_whole_image) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    const uint32_t q0 = request(r, kRowRequest);
    f.set(q0, TileRunRequest::image_x, static_cast<int16_t>(f.call<layer_canvas_strip_position>(c, 0, 0)));
    f.set(q0, TileRunRequest::image_y, static_cast<int16_t>(f.call<layer_canvas_strip_position>(c, 1, 1)));
    // Rounds up to whole tiles: 320 gives 20 columns, 321 gives 21.
    const int16_t cols = static_cast<int16_t>((f.get(c, LayerCanvas::width) + 15) >> 4);
    const int16_t rows = static_cast<int16_t>((f.get(c, LayerCanvas::height) + 15) >> 4);
    for (uint32_t j = 0; j < 2; j++) {
        f.set(request(r, j), TileRunRequest::cols, cols);
        f.set(request(r, j), TileRunRequest::rows, rows);
    }
}

// Sets up a strip one tile wide along the edge that came into view, running the full height of the
// view.
GAME_FUNC(0x8004FB08, 0x90, layer_request_column_strip) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    const uint32_t q1 = request(r, kColumnRequest);
    const uint32_t map = map_of(rdram, r);
    f.set(q1, TileRunRequest::image_x, static_cast<int16_t>(f.call<layer_canvas_strip_position>(c, 0, 0)));
    f.set(q1, TileRunRequest::image_y, static_cast<int16_t>(f.call<layer_canvas_edge_offset>(c, 1)));
    f.set(q1, TileRunRequest::cols, 1);
    // A top edge inside a tile needs one more row. With top 37 the strip starts at -5, so 15 rows
    // would end at 235 and leave the last 5 lines of a 240-high view unpainted; 16 rows reach 251.
    const int extra = (f.get(c, LayerCanvas::top) & 15) != 0 ? 1 : 0;
    f.set(q1, TileRunRequest::rows, static_cast<int16_t>(f.get(map, TileMapHeader::cell_rows) + extra));
}

// The same for a strip one tile high. Here the left edge decides on the extra column: with left
// 37, 20 columns would end at 315, while 21 reach 331 and cover a width of 320.
GAME_FUNC(0x8004FB98, 0x90, layer_request_row_strip) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t c = canvas_of(rdram, r);
    const uint32_t q0 = request(r, kRowRequest);
    const uint32_t map = map_of(rdram, r);
    f.set(q0, TileRunRequest::image_x, static_cast<int16_t>(f.call<layer_canvas_edge_offset>(c, 0)));
    f.set(q0, TileRunRequest::image_y, static_cast<int16_t>(f.call<layer_canvas_strip_position>(c, 1, 1)));
    f.set(q0, TileRunRequest::rows, 1);
    const int extra = (f.get(c, LayerCanvas::left) & 15) != 0 ? 1 : 0;
    f.set(q0, TileRunRequest::cols, static_cast<int16_t>(f.get(map, TileMapHeader::cell_columns) + extra));
}

// Gives back a heap buffer; a slot is shared memory and is merely let go. Resetting kind and
// address makes a second release harmless, which matters because layer_frame_step can finish the
// same request frame after frame.
GAME_FUNC(0x8004FC60, 0x50, tile_request_buffer_release) {
    Frame f(rdram, ctx);
    const uint32_t q = f.arg_u32(0);
    if (f.get(q, TileRunRequest::buffer_kind) == TileRunRequest::kBufferHeap) {
        free_block(rdram, ctx, f.get(q, TileRunRequest::buffer));
    }
    f.set(q, TileRunRequest::buffer_kind, TileRunRequest::kBufferNone);
    f.set(q, TileRunRequest::buffer, 0u);
}

// Finds room for n tile codes of 2 bytes each, from the heap when they do not fit a slot. It
// overwrites the buffer kind, so the old buffer must be released first, and the caller has to
// store the returned address in the request.
GAME_FUNC(0x8004FCB0, 0x8C, tile_request_buffer_get) {
    Frame f(rdram, ctx);
    const uint32_t q = f.arg_u32(0);
    const int32_t n = f.arg_s32(1);
    if (n > LayerCanvases::kSlotTiles) {
        f.set(q, TileRunRequest::buffer_kind, TileRunRequest::kBufferHeap);
        return f.ret(f.call<heap_alloc>(2 * n));
    }
    int32_t index = f.get(LayerCanvases::slot_index);
    // An index outside the slots starts again at 0, which keeps the address below within the slot
    // area.
    if (index < 0 || index >= LayerCanvases::kSlotCount) index = 0;
    // Slots are handed out in turn with no record of who holds them, so a slot's codes last until
    // kSlotCount more slot requests have been made.
    f.set(LayerCanvases::slot_index, index + 1 >= LayerCanvases::kSlotCount ? 0 : index + 1);
    f.set(q, TileRunRequest::buffer_kind, TileRunRequest::kBufferSlot);
    f.ret(LayerCanvases::kSlots + LayerCanvases::kSlotSize * static_cast<uint32_t>(index));
}

// Ends a request once nothing is left to paint: drops its buffer and goes back to showing the
// image as it is.
GAME_FUNC(0x8004FD3C, 0x3C, layer_request_finish) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    f.call<tile_request_buffer_release>(request(r, f.arg_u32(1)));
    f.call<layer_mark_unchanged>(r);
}

// Reads the request's rectangle of tile codes from the map into a new buffer. The cell and the
// size must be set beforehand.
GAME_FUNC(0x8004FD78, 0xCC, layer_request_fetch) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t q = request(r, f.arg_u32(1));
    const int16_t col = f.get(q, TileRunRequest::cell_x), row = f.get(q, TileRunRequest::cell_y);
    const int16_t cols = f.get(q, TileRunRequest::cols), rows = f.get(q, TileRunRequest::rows);
    f.call<tile_request_buffer_release>(q);
    const int32_t n = static_cast<int32_t>(cols) * rows;
    const uint32_t buf = static_cast<uint32_t>(f.call<tile_request_buffer_get>(q, n));
    f.set(q, TileRunRequest::buffer, buf);
    // Cells that the copy below does not write are left with code 0. A strip of 21 by 1 clears 42
    // bytes.
    zero_fill(rdram, ctx, buf, static_cast<uint32_t>(2 * n));
    // The first cols is the length of a row in the buffer, the second the width of the rectangle;
    // they are equal, so the rows are packed without gaps.
    f.call<map_layer_rect_copy>(f.get(r, LayerGfx::holder), buf, cols, f.get(r, LayerGfx::holder_word), col, row, cols,
                                rows);
}

// Runs one whole request: set up, fetch, mark as pending, ask for a paint. The fetch takes its
// cell and size from the request, so the two table routines have to run before it.
GAME_FUNC(0x8004FE44, 0x70, layer_request_repaint) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFF;
    const uint32_t j = f.arg_u32(2);
    f.call<layer_setup_routine_call>(r, code);
    f.call<layer_second_routine_call>(r, code);
    f.call<layer_request_fetch>(r, j);
    f.set(request(r, j), TileRunRequest::pending, 1);
    f.call<layer_mark_changed>(r);
}

// The scales apply to frame steps and to absolute positions alike, so both kinds of movement stay
// in the same units.
GAME_FUNC(0x8004FEB4, 0x14, layer_canvas_step_scale_set) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    f.set(c, LayerCanvas::step_scale_x, f.arg_word_f(1));
    f.set(c, LayerCanvas::step_scale_y, f.arg_word_f(2));
}

// Places the canvas from an absolute view position instead of a step, first taking off the layer's
// own offset as seen at depth z.
GAME_FUNC(0x8004FEC8, 0x180, layer_centre_on_view) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const float x = f.arg_word_f(1), y = f.arg_word_f(2), z = f.arg_word_f(3);
    const uint32_t c = canvas_of(rdram, r);
    if (c == 0) return;
    const uint32_t par = ObjKindDesc::kind_params.get(rdram, f.get(r, LayerGfx::kind_desc));
    float ox = 0.0f, oy = 0.0f;
    if (par != 0) {
        f.set(c, LayerCanvas::scroll_mode, f.get(par, LayerParallax::scroll_mode));
        const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
        const float s = f.get(view, ViewRecord::tan_half_fov), o = ViewRecord::eye.get(rdram, view, 2);
        // 120 / s is the distance at which half the screen height spans 120 units. With s = 0.5
        // that is 240, so a layer 240 beyond the eye's z has depth 240 / 480 = 0.5, and an offset
        // of 40 counts as 80. At the eye's z the depth is 1 and the offset is unchanged.
        const float depth = (120.0f / s) / (std::floor(z) - o + 120.0f / s);
        ox = static_cast<float>(f.get(par, LayerParallax::offset_x)) / depth;
        oy = static_cast<float>(f.get(par, LayerParallax::offset_y)) / depth;
    }
    const float dx = (x - ox) * f.get(c, LayerCanvas::step_scale_x);
    const float dy = (y - oy) * f.get(c, LayerCanvas::step_scale_y);
    // The centre snaps to whole tiles, so strips always start on a tile edge.
    auto snap = [](float v) { return static_cast<float>(static_cast<int16_t>((static_cast<int32_t>(v) >> 4) << 4)); };
    f.call<layer_canvas_place>(c, snap(dx) + kScreenCentreX, snap(dy) + kScreenCentreY);
}

GAME_FUNC(0x80050048, 0x64, layer_recentre_repaint) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    // These floats are passed on as raw words and read as floats by the routines called below;
    // converting them here would change their value.
    const uint32_t x = f.arg_u32(1), y = f.arg_u32(2), z = f.arg_u32(3);
    const uint32_t scale_x = f.arg_u32(4), scale_y = f.arg_u32(5);
    const uint32_t c = canvas_of(rdram, r);
    if (c == 0) return;
    // The scale has to be set before the centring, which multiplies by it; the repaint comes last
    // because it uses the edges that the centring stored.
    f.call<layer_canvas_step_scale_set>(c, scale_x, scale_y);
    f.call<layer_centre_on_view>(r, x, y, z);
    f.call<layer_request_repaint>(r, 1, kRowRequest);
}

// Repaints the layers in the first five slots of the current object list, passing over empty slots
// and records without a canvas.
GAME_FUNC(0x800500AC, 0x7C, layers_repaint_all) {
    Frame f(rdram, ctx);
    const uint32_t list = f.get(GameGlobals::play_lists.at(GameGlobals::kAddress), ObjListSet::current);
    if (list == 0) return;
    const uint32_t slots = f.get(list, ObjList::slots);
    if (slots == 0) return;
    for (uint32_t i = 0; i < 5; i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4 * i);
        if (o == 0) continue;
        const uint32_t r = f.get(o, GameObject::gfx);
        if (r != 0 && canvas_of(rdram, r) != 0) f.call<layer_request_repaint>(r, 1, kRowRequest);
    }
}

// Fills the row request's buffer with a single tile code in place of codes from the map. Columns
// and rows are used as they stand in the request.
GAME_FUNC(0x80050128, 0xE8, layer_request_fill_code) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint16_t code = static_cast<uint16_t>(f.arg_u32(1));
    const uint32_t q = request(r, kRowRequest);
    const int32_t n = static_cast<int32_t>(f.get(q, TileRunRequest::cols)) * f.get(q, TileRunRequest::rows);
    f.call<tile_request_buffer_release>(q);
    const uint32_t buf = static_cast<uint32_t>(f.call<tile_request_buffer_get>(q, n));
    f.set(q, TileRunRequest::buffer, buf);
    // The length is in bytes, the value a half: 20 by 15 tiles make 300 codes, 600 bytes.
    f.call<memory_fill_halves>(buf, static_cast<uint32_t>(2 * n), code);
}

GAME_FUNC(0x80050210, 0x48, layer_fill_code) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t code = f.arg_u32(1) & 0xFFFF;
    if (canvas_of(rdram, r) == 0) return;
    // Runs before the fill, which reads the request's size.
    f.call<layer_second_routine_call>(r, 1);
    f.call<layer_request_fill_code>(r, code);
    f.call<layer_mark_changed>(r);
}

// Adds a run of tiles to be painted on its own. Positions stay in map units here, because the
// image position depends on the edges at the time of the hand-over. A full queue is reported
// through hung_up.
GAME_FUNC(0x80050258, 0x90, layer_tile_run_queue) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t queue = queue_of(r);
    const uint8_t n = f.get(queue, TileRunQueue::count);
    if (n >= TileRunQueue::kMaxRuns) f.hung_up(LayerCanvases::kFile1220, 1220);
    const uint32_t e = TileRunQueue::runs.at(queue, n);
    f.set(e, TileRun::map_x, static_cast<int16_t>(f.arg_u32(1)));
    f.set(e, TileRun::map_y, static_cast<int16_t>(f.arg_u32(2)));
    f.set(e, TileRun::cols, static_cast<int16_t>(f.arg_u32(3)));
    f.set(e, TileRun::rows, static_cast<int16_t>(f.arg_u32(4)));
    f.set(e, TileRun::codes, f.arg_u32(5));
    f.set(queue, TileRunQueue::count, static_cast<uint8_t>(n + 1));
}

// Turns the queued runs' map positions into image positions and passes them to the draw pass
// through the handed count. Returns 1 if there were runs, 0 if not. The canvas must exist, and it
// must already have made this frame's step.
GAME_FUNC(0x800502E8, 0x11C, layer_tile_runs_hand_over) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t queue = queue_of(r);
    const uint8_t n = f.get(queue, TileRunQueue::count);
    if (n == 0) return f.ret(0);
    f.set(queue, TileRunQueue::handed, n);
    const uint32_t c = canvas_of(rdram, r);
    const int32_t w = f.get(c, LayerCanvas::width), h = f.get(c, LayerCanvas::height);
    for (uint32_t i = 0; i < n && i < static_cast<uint32_t>(TileRunQueue::kMaxRuns); i++) {
        const uint32_t e = TileRunQueue::runs.at(queue, i);
        const int32_t ix =
            rem(f.get(e, TileRun::map_x), w) + static_cast<int16_t>(f.call<layer_canvas_edge_offset>(c, 0));
        const int32_t iy =
            rem(f.get(e, TileRun::map_y), h) + static_cast<int16_t>(f.call<layer_canvas_edge_offset>(c, 1));
        f.set(e, TileRun::image_x, static_cast<int16_t>(ix));
        f.set(e, TileRun::image_y, static_cast<int16_t>(iy));
    }
    // The entries stay in place for the draw pass, but the next run queued is written over entry
    // 0.
    f.set(queue, TileRunQueue::count, 0);
    f.call<layer_mark_changed>(r);
    f.ret(1);
}

// layer_tile_code_store: the store is bounded by the request's own buffer as well as by the
// game's checks: a code outside columns x rows is refused (r2 = 0).
GAME_FUNC(0x80050404, 0xCC, layer_tile_code_store) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const int32_t x = f.arg_s32(1), y = f.arg_s32(2);
    const uint16_t code = static_cast<uint16_t>(f.arg_u32(3));
    if (x - 1 > 20) f.hung_up(LayerCanvases::kFile1284, 1284);
    if (y - 1 > 15) f.hung_up(LayerCanvases::kFile1291, 1291);
    const uint32_t q = request(r, kRowRequest);
    const uint32_t buf = f.get(q, TileRunRequest::buffer);
    if (buf == 0) f.hung_up(LayerCanvases::kFile1297, 1297);
    // A row is 20 codes long whatever cols holds: x = 3, y = 2 is index 43, at byte 86. In a
    // request of 20 by 15 the last index accepted is 299.
    const int32_t index = x + 20 * y;
    const int32_t count = static_cast<int32_t>(f.get(q, TileRunRequest::cols)) * f.get(q, TileRunRequest::rows);
    // Negative positions need their own test, as a negative index would pass the comparison with
    // count.
    if (x < 0 || y < 0 || index >= count) return f.ret(0);
    f.wr<uint16_t>(buf + 2 * static_cast<uint32_t>(index), code);
    f.set(q, TileRunRequest::pending, 1);
    f.call<layer_mark_changed>(r);
    f.ret(1);
}

// Does one frame of a layer: step, hand over queued runs, then decide for rows and columns in
// turn. The result is 1 if there is something new to paint, and 0 if there is not or the layer has
// no canvas.
GAME_FUNC(0x800504D0, 0x120, layer_frame_step) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t sx = f.arg_u32(1), sy = f.arg_u32(2);
    const uint32_t c = r != 0 ? canvas_of(rdram, r) : 0;
    if (c == 0) return f.ret(0);
    // Comes first because the hand-over, the actions and the redraw test all use the edges and the
    // mask that it sets.
    f.call<layer_canvas_step>(c, sx, sy);
    int32_t result = static_cast<int32_t>(f.call<layer_tile_runs_hand_over>(r));
    for (uint32_t j = 0; j < 2; j++) {
        const uint32_t action = static_cast<uint32_t>(f.call<layer_canvas_action>(c, j)) & 0xFF;
        // The order of the two tests matters: layer_redraw_test clears the forced flag, so it must
        // not run while the action is 0, or a forced redraw would be lost.
        if (action != 0 && f.call<layer_redraw_test>(r) != 0) {
            f.call<layer_request_repaint>(r, action, j);
            f.set(r, LayerGfx::draw_routine, LayerGfx::kPaintAndShow);
            result |= 1;
        } else if (result == 0 && f.get(c, LayerCanvas::changed) == 0) {
            f.call<layer_request_finish>(r, j);
        }
    }
    f.ret(result);
}

// Clears the registry, then sets up its empty pointer list over kSlots with kCapacity as its
// limit. The clear comes first, as it could otherwise undo the list's set-up.
GAME_FUNC(0x800505F0, 0x44, load_registry_init) {
    Frame f(rdram, ctx);
    fill_words(rdram, LoadRegistry::kAddress, 0, words_covering(LoadRegistry::kSize));
    f.call<pointer_list_init>(LoadRegistry::kList, LoadRegistry::kSlots, LoadRegistry::kCapacity);
}
