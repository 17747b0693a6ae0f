// Object draw records: per-object dispatch by draw type with culling, the
// frame's draw-entry array, the fill routines of draw types 0, 1, 2, 3, 4
// and 6 with the matrix callback of type 2 and the object transform of
// types 1 and 3, and the matrix-slot and pool helpers.
#include "game/function.h"
#include <algorithm>
#include <initializer_list>

#include "camera/view_depth.h"

#include "game/records/draw_records.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/os.h"
#include "game/records/tile_layer.h"
#include "gfx/display_list.h"

using namespace game;

namespace game::gfx {
namespace {

constexpr uint32_t kRdramBase = ConsoleMemory::kCached, kUncachedBase = ConsoleMemory::kUncached;
constexpr uint32_t kPhysicalMask = ConsoleMemory::kPhysicalMask;
// Flags of the call nodes of draw types 4 and 6.
constexpr uint16_t kType4NodeFlags = 0x88, kType6NodeFlags = 0x02;
constexpr float kHalfScreenW = 160.0f, kHalfScreenH = 120.0f;
constexpr float kMinExtent = 10.0f;  // the least half height of the view a sprite is scaled by
constexpr float kPi = 3.14159265358979f;

uint32_t current_array(uint8_t* rdram, uint32_t type) {
    return GameGlobals::draw_arrays.get(rdram, GameGlobals::kAddress, type);
}
uint32_t pool_field(uint32_t type, Field<uint32_t> field) {
    return field.at(DrawTypePool::kPools + DrawTypePool::kSize * type);
}

// The fill routines' common start: the record of the object's slot, or 0.
uint32_t record_of(uint8_t* rdram, uint32_t o, uint32_t type) {
    const uint32_t g = GameObject::gfx.get(rdram, o);
    const int32_t slot = ObjGfx::slot.get(rdram, g);
    if (slot == -1) return 0;
    const uint32_t r = current_array(rdram, type) + DrawTypePool::kRecordSize[type] * static_cast<uint32_t>(slot);
    if (GameObject::hidden.get(rdram, o) == 1) return 0;
    return r;
}

uint32_t frame_flags(uint8_t* rdram, uint32_t o) {
    const uint32_t g = GameObject::gfx.get(rdram, o);
    return rd<uint32_t>(rdram,
                        ObjGfx::frame_flags.get(rdram, g) + 4 * static_cast<uint32_t>(GameObject::pose.get(rdram, o)));
}

uint32_t bits(float f) { return zadove_float_to_bits(f); }
// Word i of a float vector, as the matrix routines take it.
uint32_t word(uint8_t* rdram, uint32_t vector, uint32_t i) { return rd<uint32_t>(rdram, vector + 4 * i); }

// The three turns of an object's angles (degrees): x mixes rows 1 and 2, y
// rows 2 and 0, z rows 0 and 1.
void rotate_by(uint8_t* rdram, zadove_context* ctx, uint32_t m, uint32_t angles) {
    static constexpr uint32_t kRows[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    for (uint32_t i = 0; i < 3; i++)
        game::call<matrix_rows_rotate>(rdram, ctx, m, word(rdram, angles, i), kRows[i][0], kRows[i][1]);
}

// The mirror bits as row factors.
void mirror_rows(uint8_t* rdram, zadove_context* ctx, uint32_t m, bool x, bool y) {
    game::call<matrix_scale_2d_pre>(rdram, ctx, m, bits(x ? -1.0f : 1.0f), bits(y ? -1.0f : 1.0f));
}

// Both colours of a display record into a draw record; the second is black
// when the blend mode has none.
void copy_colours(uint8_t* rdram, uint32_t g, uint32_t prim, uint32_t env) {
    const uint8_t mode = ObjGfx::mode.get(rdram, g);
    for (uint32_t i = 0; i < 4; i++) {
        wr<uint8_t>(rdram, prim + i, ObjGfx::prim_colour.get(rdram, g, i));
        wr<uint8_t>(rdram, env + i, mode == 0 ? 0 : ObjGfx::env_colour.get(rdram, g, i));
    }
}

// The blend fields of a mode (a1) in a record (a0): no list of its own yet,
// and the render entry the mode table gives.
void mode_fields(uint8_t* rdram, zadove_context* ctx, Field<uint32_t> list, Field<uint8_t> entry) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0), mode = f.arg_u32(1);
    f.set(r, list, 0u);
    f.set(r, entry, static_cast<uint8_t>(f.rd<uint32_t>(ObjectDraw::kModeTable + 4 * mode)));
}

// A word of the object's (a1) display record into the record a0.
void copy_word(uint8_t* rdram, zadove_context* ctx, Field<uint32_t> from, Field<uint32_t> to) {
    Frame f(rdram, ctx);
    to.set(rdram, f.arg_u32(0), from.get(rdram, GameObject::gfx.get(rdram, f.arg_u32(1))));
}

// M = translation to the camera-relative position of the object.
void translate_to_object(uint8_t* rdram, zadove_context* ctx, uint32_t m, uint32_t p, uint32_t o) {
    game::call<camera_relative_centred>(rdram, ctx, p, GameObject::world_pos.at(o));
    game::call<matrix_translation_make>(rdram, ctx, m, word(rdram, p, 0), word(rdram, p, 1),
                                        bits(-zadove_bits_to_float(word(rdram, p, 2))));
}

// The matrix of draw types 1 and 3, converted into the slot `dest`.
void sprite_matrix(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t dest, uint32_t pair_init) {
    ZadoveStackFrame frame(ctx, 64 + 16 + 8);
    const uint32_t m = frame.addr(0), p = frame.addr(64), pair = frame.addr(80);
    const uint32_t g = GameObject::gfx.get(rdram, o);
    translate_to_object(rdram, ctx, m, p, o);
    const uint32_t ff = frame_flags(rdram, o);
    game::call<draw_object_transform>(rdram, ctx, m, ff & 1, (ff >> 1) & 1, GameObject::world_rot.at(o),
                                      GameObject::local_rot.at(o), GameObject::pivot.at(o));
    float sx = GameObject::world_scale.get(rdram, o, 0), sy = GameObject::world_scale.get(rdram, o, 1);
    const uint32_t adjust = ObjGfx::adjust.get(rdram, g);
    if (adjust != 0) {
        for (uint32_t i = 0; i < 2; i++) wr<uint32_t>(rdram, pair + 4 * i, word(rdram, pair_init, i));
        game::call_addr(rdram, ctx, adjust, pair, GameObject::width.at(o), ObjGfx::adjust_factors.at(g));
        game::call<matrix_translate_2d_pre>(rdram, ctx, m, word(rdram, pair, 0), word(rdram, pair, 1));
        sx *= ObjGfx::adjust_factors.get(rdram, g, 0);
        sy *= ObjGfx::adjust_factors.get(rdram, g, 1);
        ObjGfx::adjust.set(rdram, g, 0u);
    }
    if (sx != 1.0f || sy != 1.0f) game::call<matrix_scale_2d_pre>(rdram, ctx, m, bits(sx), bits(sy));
    game::call<MtxConv_F2L>(rdram, ctx, dest, m);
}

void fill_node(uint8_t* rdram, uint32_t r, uint32_t g, uint16_t flags) {
    DrawCallNode::kind.set(rdram, r, DrawCallNode::kKind);
    DrawCallNode::routine.set(rdram, r, ObjGfx::draw_a.get(rdram, g));
    DrawCallNode::arg.set(rdram, r, ObjGfx::draw_b.get(rdram, g));
    DrawCallNode::flags.set(rdram, r, flags);
}

}  // namespace
}  // namespace game::gfx

using namespace game::gfx;

// matrix_slot_next: the next 64-byte matrix slot.
GAME_FUNC(0x8005D8C0, 0x5C, matrix_slot_next) {
    Frame f(rdram, ctx);
    const int32_t i = f.get(ObjectDraw::slot_index);
    if (i > ObjectDraw::kLastSlot) f.hung_up(ObjectDraw::kSlotFile, ObjectDraw::kSlotLine);
    f.set(ObjectDraw::slot_index, i + 1);
    f.ret(ObjectDraw::kSlotPool + ObjectDraw::kSlotSize * static_cast<uint32_t>(i));
}

// draw_arrays_select(globals): the record arrays of the current parity.
GAME_FUNC(0x8005DAE4, 0x50, draw_arrays_select) {
    Frame f(rdram, ctx);
    const uint32_t gg = f.arg_u32(0);
    const Field<uint32_t> which =
        f.get(gg, GameGlobals::draw_parity) != 0 ? DrawTypePool::records_odd : DrawTypePool::records_even;
    for (uint32_t t = 0; t < DrawTypePool::kTypes; t++)
        GameGlobals::draw_arrays.set(rdram, gg, t, f.rd<uint32_t>(pool_field(t, which)));
}

// draw_parity_flip(globals): the parity from the frame counter's byte.
GAME_FUNC(0x8005DB34, 0x44, draw_parity_flip) {
    Frame f(rdram, ctx);
    const uint32_t gg = f.arg_u32(0);
    const uint8_t p = f.get(GameGlobals::kAddress, GameGlobals::draw_parity);
    f.set(gg, GameGlobals::draw_parity, (p & ~1u) != 0 ? 0 : p);
    f.call<draw_arrays_select>(gg);
}

// draw_pool_slot_release: draw_pool_slot_release / draw_pool_slot_give_back(object): gives the object's pool slot back.
GAME_FUNC(0x8005DA78, 0x2C, draw_pool_slot_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), g = f.get(o, GameObject::gfx);
    const uint32_t in_use = f.rd<uint32_t>(pool_field(f.get(o, GameObject::draw_type), DrawTypePool::in_use));
    f.wr<uint8_t>(in_use + static_cast<uint32_t>(f.get(g, ObjGfx::slot)), 0);
    f.set(g, ObjGfx::slot, -1);
}
GAME_FUNC(0x8005DAA4, 0x40, draw_pool_slot_give_back) {
    Frame f(rdram, ctx);
    f.call<draw_pool_slot_release>(f.arg_u32(0));
}

// matrix_record_mode_set(record, mode): the blend value of the mode.
GAME_FUNC(0x8005E2E8, 0x24, matrix_record_mode_set) {
    mode_fields(rdram, ctx, MatrixImageRecord::list, MatrixImageRecord::render_entry);
}

// sprite_record_mode_set(record, mode): the same for the sprite record of draw type 0.
GAME_FUNC(0x8005DBCC, 0x24, sprite_record_mode_set) {
    mode_fields(rdram, ctx, SpriteImageRecord::list, SpriteImageRecord::render_entry);
}

// sprite_record_image_take(record, object): the sprite image.
GAME_FUNC(0x8005DBF0, 0x44, sprite_record_image_take) {
    copy_word(rdram, ctx, ObjGfx::draw_a, SpriteImageRecord::image);
}

// sprite_record_pixels_take(record, object): the pixels of an object that draws its own
// (0: the image's).
GAME_FUNC(0x8005DC34, 0x3C, sprite_record_pixels_take) {
    copy_word(rdram, ctx, ObjGfx::draw_c, SpriteImageRecord::pixel_base);
}

// object_sprite_strips_follow(object): the sprite image's strips follow the object's
// screen position.
GAME_FUNC(0x8005DC70, 0x44, object_sprite_strips_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), g = f.get(o, GameObject::gfx);
    f.call<sprite_image_centre_set>(f.get(g, ObjGfx::draw_a), f.get(o, GameObject::screen_x),
                                    f.get(o, GameObject::screen_y));
}

// draw_type_0_fill(object): draw type 0, a sprite placed on screen by its
// depth, facing as its frame says and turned by its screen-plane angle.
GAME_FUNC(0x8005DCB4, 0x2B8, draw_type_0_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 0);
    if (r == 0) return f.ret(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    f.call<sprite_record_image_take>(r, o);
    f.call<sprite_record_pixels_take>(r, o);
    f.call<sprite_record_mode_set>(r, f.get(g, ObjGfx::mode));
    copy_colours(rdram, g, SpriteImageRecord::prim.at(r), SpriteImageRecord::env.at(r));

    ZadoveStackFrame frame(ctx, 16);
    const uint32_t p = frame.addr(0);
    f.call<camera_relative_centred>(p, GameObject::world_pos.at(o));
    // A sprite right at the eye would blow up without bound.
    const float k = kHalfScreenH / std::max(camera::extent(f, f.get(o, GameObject::world_pos[2])), kMinExtent);
    f.set(r, SpriteImageRecord::x, kHalfScreenW + f.rd<float>(p) * k);
    f.set(r, SpriteImageRecord::y, kHalfScreenH - f.rd<float>(p + 4) * k);
    const uint32_t ff = frame_flags(rdram, o);
    const float mx = (ff & ObjGfx::kMirrorX) ? -1.0f : 1.0f, my = (ff & ObjGfx::kMirrorY) ? -1.0f : 1.0f;
    f.set(r, SpriteImageRecord::scale_x, f.get(o, GameObject::world_scale[0]) * k * mx);
    f.set(r, SpriteImageRecord::scale_y, f.get(o, GameObject::world_scale[1]) * k * my);
    f.set(r, SpriteImageRecord::angle, f.get(o, GameObject::world_rot[2]) * kPi / 180.0f);
    f.ret(r);
}

// draw_object_transform(matrix, mirror x, mirror y, angles, local angles, pivot):
// the object's own transform inside the matrix of draw types 1 and 3. The
// sprite is mirrored about its origin and turned about its pivot, so that
// the point the pivot names stays where the object's position puts it.
GAME_FUNC(0x8005DF6C, 0x30C, draw_object_transform) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), angles = f.arg_u32(3), pivot = f.arg_u32(5);
    mirror_rows(rdram, ctx, m, f.arg_u32(1) != 0, f.arg_u32(2) != 0);
    const float px = f.rd<float>(pivot), py = f.rd<float>(pivot + 4);
    f.call<matrix_translate_pre>(m, bits(px), bits(py), bits(0.0f));
    rotate_by(rdram, ctx, m, angles);
    f.call<matrix_translate_pre>(m, bits(-px), bits(-py), bits(0.0f));
}

// draw_type_1_fill(object): draw type 1, a sprite with its own matrix.
GAME_FUNC(0x8005E30C, 0x28C, draw_type_1_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 1);
    if (r == 0) return f.ret(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    f.set(r, MatrixImageRecord::frame, static_cast<uint8_t>(static_cast<int16_t>(f.get(o, GameObject::frame_id))));
    f.set(r, MatrixImageRecord::image, f.get(g, ObjGfx::draw_a));
    f.call<matrix_record_mode_set>(r, f.get(g, ObjGfx::mode));
    copy_colours(rdram, g, MatrixImageRecord::prim.at(r), MatrixImageRecord::env.at(r));
    sprite_matrix(rdram, ctx, o, f.get(r, MatrixImageRecord::mtx), ObjectDraw::kAdjustPair1);
    const uint32_t extra = f.get(g, ObjGfx::extra);
    if (extra != 0) {
        f.set(r, MatrixImageRecord::list, extra);
        if (extra == ObjectDraw::kWorkBufferRoutine && f.get(GameGlobals::kAddress, GameGlobals::image_buffer) == 0)
            f.hung_up(ObjectDraw::kWorkFile, ObjectDraw::kWorkLine);
    }
    f.ret(r);
}

// draw_type_2_matrix_call(node, graphics buffer): loads the object's matrix and
// calls its drawing routine.
GAME_FUNC(0x8005E598, 0x88, draw_type_2_matrix_call) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0), buffer = f.arg_u32(1);
    const uint32_t o = f.get(n, DrawCallNode::arg), g = f.get(o, GameObject::gfx);
    const uint32_t m =
        (current_array(rdram, 2) + DrawTypePool::kRecordSize[2] * static_cast<uint32_t>(f.get(g, ObjGfx::slot))) &
        kPhysicalMask;
    gfx::append(rdram, GfxBuffer::cursor.at(buffer), gbi::mtx(gbi::kMtxModelviewLoad, m));
    f.call_addr(f.get(g, ObjGfx::draw_b), buffer, o);
}

// draw_type_2_fill(object): draw type 2, a full 3D transform and a call node.
GAME_FUNC(0x8005E620, 0x200, draw_type_2_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 2);
    if (r == 0) return f.ret(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    ZadoveStackFrame frame(ctx, 64 + 16);
    const uint32_t m = frame.addr(0), p = frame.addr(64);
    translate_to_object(rdram, ctx, m, p, o);
    const uint32_t ff = frame_flags(rdram, o);
    mirror_rows(rdram, ctx, m, (ff & ObjGfx::kMirrorX) != 0, (ff & ObjGfx::kMirrorY) != 0);
    rotate_by(rdram, ctx, m, GameObject::world_rot.at(o));
    // The pivot and the word after it, as a vector.
    const uint32_t pivot = GameObject::pivot.at(o), scale = GameObject::world_scale.at(o);
    f.call<matrix_translate_pre>(m, word(rdram, pivot, 0), word(rdram, pivot, 1), word(rdram, pivot, 2));
    f.call<matrix_scale_pre>(m, word(rdram, scale, 0), word(rdram, scale, 1), word(rdram, scale, 2));
    f.call<MtxConv_F2L>(r, m);
    const uint32_t n = r + MatrixCallRecord::kNode;
    f.set(n, DrawCallNode::kind, DrawCallNode::kKind);
    f.set(n, DrawCallNode::routine, game::function_address<draw_type_2_matrix_call>);
    f.set(n, DrawCallNode::arg, o);
    f.set(n, DrawCallNode::flags, f.get(g, ObjGfx::node_flags));
    f.ret(n);
}

// draw_type_3_fill(object): draw type 3.
GAME_FUNC(0x8005E884, 0x1C8, draw_type_3_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 3);
    if (r == 0) return f.ret(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    f.set(r, ModelRecord::built_at, f.get(g, ObjGfx::draw_b));
    f.set(r, ModelRecord::list, f.get(g, ObjGfx::draw_c));
    sprite_matrix(rdram, ctx, o, f.get(r, ModelRecord::mtx), ObjectDraw::kAdjustPair3);
    f.ret(r);
}

// draw_type_4_fill(object): draw type 4, a call node whose address must lie in
// RDRAM.
GAME_FUNC(0x8005EA4C, 0xEC, draw_type_4_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 4);
    if (r == 0) return f.ret(0);
    if (r < kRdramBase || r >= kUncachedBase || r >= kRdramBase + f.get(OsGlobals::mem_size))
        f.hung_up(ObjectDraw::kRangeFile, ObjectDraw::kRangeLine);
    fill_node(rdram, r, f.get(o, GameObject::gfx), kType4NodeFlags);
    f.ret(r);
}

// draw_type_6_fill(object): draw type 6.
GAME_FUNC(0x8005EB38, 0x80, draw_type_6_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), r = record_of(rdram, o, 6);
    if (r == 0) return f.ret(0);
    fill_node(rdram, r, f.get(o, GameObject::gfx), kType6NodeFlags);
    f.ret(r);
}

// layer_draw_record_init(layer): no mode data yet.
GAME_FUNC(0x8005EFE0, 0x8, layer_draw_record_init) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), LayerDrawRecord::mode_data, 0u);
}

// object_draw_record_get(object): the object's draw record, or 0.
GAME_FUNC(0x8005F700, 0xD8, object_draw_record_get) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::magic) != GameObject::kMagic) f.hung_up(ObjectDraw::kMagicFile, ObjectDraw::kMagicLine);
    const uint8_t type = f.get(o, GameObject::draw_type);
    if (type == ObjectDraw::kDrawType7) {
        f.call_addr(f.rd<uint32_t>(ObjectDraw::kType7Routine), o);
        return;
    }
    const uint32_t g = f.get(o, GameObject::gfx);
    if (g == 0) return f.ret(0);
    uint8_t culled = 0;
    if ((f.get(o, GameObject::id) >> ObjId::kGroupShift) == ObjectDraw::kCullClass) {
        const bool on = f.call<screen_rect_visible>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y),
                                                    f.get(g, ObjGfx::cull_w), f.get(g, ObjGfx::cull_h)) != 0;
        culled = on ? 0 : 1;
    }
    f.set(g, ObjGfx::culled, culled);
    if (culled) return f.ret(0);
    f.call_addr(f.rd<uint32_t>(ObjectDraw::kRoutineTable + 4 * type), o);
}

// draw_entries_build(draw list): the frame's draw entries, one per live slot.
GAME_FUNC(0x8005F7D8, 0xCC, draw_entries_build) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0);
    const int16_t n = f.get(list, ObjList::count);
    const uint32_t slots = f.get(list, ObjList::slots);
    for (int32_t i = 0; i < n; i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4 * static_cast<uint32_t>(i));
        const uint32_t r = static_cast<uint32_t>(f.call<object_draw_record_get>(o));
        const uint32_t e = DrawEntry::kArray + DrawEntry::kSize * static_cast<uint32_t>(i);
        f.set(e, DrawEntry::kind, r == 0 ? 0 : f.rd<uint8_t>(ObjectDraw::kKindTable + f.get(o, GameObject::draw_type)));
        f.set(e, DrawEntry::record, r);
    }
    f.set(FrameBuild::draw_entries, DrawEntry::kArray);
    f.set(FrameBuild::draw_entry_count, n);
}

// draw_type_0_records_init(record array): the 2D draw records of draw type 0.
GAME_FUNC(0x8005DB78, 0x54, draw_type_0_records_init) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0);
    // No image yet: each object's draw helper stores its image before the
    // record is drawn.
    for (uint32_t i = 0; i < DrawTypePool::kType0Records; i++)
        f.call<sprite_image_record_init>(a + DrawTypePool::kRecordSize[0] * i, 0u);
}

// draw_pools_free_all: frees every slot of every pool; each pool's slot count
// and in-use array are the word pair at its start.
GAME_FUNC(0x8005D91C, 0x50, draw_pools_free_all) {
    Frame f(rdram, ctx);
    for (uint32_t t = 0; t < DrawTypePool::kTypes; t++) {
        const uint32_t in_use = f.rd<uint32_t>(pool_field(t, DrawTypePool::in_use));
        const int32_t slots = f.get(DrawTypePool::kPools + DrawTypePool::kSize * t, DrawTypePool::slots);
        // A pool without slots has no array to clear.
        if (in_use == 0 || slots <= 0) continue;
        f.call<memory_fill_bytes>(in_use, static_cast<uint32_t>(slots), 0u);
    }
}

// draw_pool_mark_all_used(pool): marks every slot of the pool in use; a pool
// without slots is a fatal stop.
GAME_FUNC(0x8005D96C, 0x10C, draw_pool_mark_all_used) {
    Frame f(rdram, ctx);
    const uint32_t pool = f.arg_u32(0);
    const int32_t slots = f.get(pool, DrawTypePool::slots);
    if (slots <= 0) f.hung_up(ObjectDraw::kMarkFile, ObjectDraw::kMarkLine);
    // The console marks four bytes a pass; the count bounds the last pass
    // here so the bytes behind the array stay as they are.
    const uint32_t in_use = f.get(pool, DrawTypePool::in_use);
    for (int32_t i = 0; i < slots; i++) {
        if (f.rd<uint8_t>(in_use + i) == 0) f.wr<uint8_t>(in_use + i, 1);
    }
}

// draw_type_1_records_init(record array): the 2D records of draw type 1, each with a
// matrix slot of its own holding the identity.
GAME_FUNC(0x8005E278, 0x70, draw_type_1_records_init) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0);
    for (uint32_t i = 0; i < DrawTypePool::kType1Records; i++) {
        const uint32_t r = a + DrawTypePool::kRecordSize[1] * i;
        const uint32_t slot = static_cast<uint32_t>(f.call<matrix_slot_next>());
        f.call<matrix_image_record_init>(r, 0u, slot, 0u, 0u);
        f.call<matrix_load_constant_a>(f.get(r, MatrixImageRecord::mtx));
    }
}

// draw_type_3_record_init(record array): the one record of draw type 3 with its slot.
GAME_FUNC(0x8005E820, 0x64, draw_type_3_record_init) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t slot = static_cast<uint32_t>(f.call<matrix_slot_next>());
    f.call<model_record_init>(r, slot, 0);
    f.call<matrix_load_constant_a>(f.get(r, ModelRecord::mtx));
}

// draw_record_arrays_init: sets up the record arrays of both parities.
GAME_FUNC(0x8005F8A4, 0x60, draw_record_arrays_init) {
    Frame f(rdram, ctx);
    for (Field<uint32_t> which : {DrawTypePool::records_even, DrawTypePool::records_odd}) {
        auto array = [&](uint32_t t) { return f.rd<uint32_t>(pool_field(t, which)); };
        f.call<draw_type_0_records_init>(array(0));
        f.call<draw_type_1_records_init>(array(1));
        f.call<draw_type_3_record_init>(array(3));
        f.call<layer_draw_record_init>(array(5));
    }
}

// draw_pools_reset(globals): reset of the pools.
GAME_FUNC(0x8005F904, 0x2C, draw_pools_reset) {
    Frame f(rdram, ctx);
    const uint32_t gg = f.arg_u32(0);
    f.set(gg, GameGlobals::draw_parity, 0);
    f.call<draw_pools_free_all>();
    f.call<draw_arrays_select>(gg);
}

// draw_pools_build(globals): build of the pools.
GAME_FUNC(0x8005F930, 0x30, draw_pools_build) {
    Frame f(rdram, ctx);
    const uint32_t gg = f.arg_u32(0);
    f.set(gg, GameGlobals::draw_parity, 0);
    f.call<draw_arrays_select>(gg);
    f.call<draw_record_arrays_init>();
    f.set(ObjectRun::change_flag, 1);
}
