// The bar platforms: a strip of textured tiles that keeps a looping sound
// going, carries the player standing on it (the long bar the other way) and,
// for the tilting bar, swings about its centre. Each bar writes its own
// display list every frame into the spare one of two buffers.
#define GAME_SECTION_ROM 0xC178E0u
#define GAME_SECTION_RAM 0x804B7E20u
#include <cmath>

#include "game/function.h"
#include "game/records/bar_platform.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using namespace game;
using Bar = BarPlatformOverlay;

// After the entry and the shared sound routines, each kind has its own run of functions: short
// from 0x804B7FDC, long from 0x804B8C58, tilt from 0x804B98E8.
GAME_OVERLAY_SECTION(Bar::kCodeSize);

namespace {

constexpr float kPlacementOffset = 2.0f;
// Compared with >, so an angle of exactly 40 still counts as inside. It is no clamp: a larger
// angle is stored as it is, and just the handling of the speed changes.
constexpr float kSwingLimit = 40.0f;
constexpr uint32_t kLoadVertices = 32;
// Used both as s at a tile's right edge and as t at its top edge: 46 * 32 = 1472.
constexpr uint32_t kTextureTop = 1472;  // 46.0 in 10.5
constexpr uint32_t kRenderStateNoLut = 0x8000, kPaletteCi = 2;

uint32_t current_stage(const Frame& f) {
    return f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
}

// Texture number i of the object's 24x24 tile pictures.
uint32_t texture(const Frame& f, uint32_t o, uint32_t i) {
    // Width and height are cut to a byte each, and a picture takes w * h bytes, one per texel.
    // With 24x24 pictures number 16 starts 16 * 576 = 9216 bytes into the images.
    const uint32_t w = U32(f.call<object_kind_value>(o, 0u)) & 0xFF, h = U32(f.call<object_kind_value>(o, 1u)) & 0xFF;
    return f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) + i * w * h;
}

// The two arguments are addresses of words that hold the list pointers, not the lists themselves,
// hence the extra read. Each list gets the same end command build_list writes, so a list drawn
// before its first build is empty.
void end_lists(const Frame& f) {
    for (int i = 0; i < 2; i++) {
        const uint32_t list = f.rd<uint32_t>(f.arg_u32(i));
        f.wr<uint32_t>(list, 0xB8000000u);
        f.wr<uint32_t>(list + 4, 0u);
    }
}

// Lays out four vertices per tile, 4 * tiles in all. Neighbouring tiles do not share vertices,
// because the same x needs s = 1472 for the tile on its left and s = 0 for the one on its right.
void build_vertices(const Frame& f, const BarPlatformKind& k) {
    const uint32_t o = f.arg_u32(0), base = work_of(f, o) + k.vertices;
    const auto w = static_cast<int32_t>(U32(f.call<object_kind_value>(o, 0u)));
    const auto h = static_cast<int32_t>(U32(f.call<object_kind_value>(o, 0u)));
    // Half the strip's length, so the strip is centred on the object's origin: width 24 with 8
    // tiles gives x from -96 to 96. The tilting bar's rotation relies on this to swing about its
    // middle.
    const float half = static_cast<float>(w) * static_cast<float>(k.tiles) * 0.5f;
    const float y = static_cast<float>(h) * 0.5f;
    const auto bottom = static_cast<int16_t>(-y), top = static_cast<int16_t>(y);
    auto put = [&](uint32_t n, int16_t x, int16_t vy, uint32_t s, uint32_t t) {
        const uint32_t v = base + BarPlatformWork::kVertexSize * n;
        f.wr<int16_t>(v, x);
        f.wr<int16_t>(v + 2, vy);
        f.wr<int16_t>(v + 4, 0);
        f.wr<uint16_t>(v + 6, 0);
        f.wr<int16_t>(v + 8, static_cast<int16_t>(s));
        f.wr<int16_t>(v + 10, static_cast<int16_t>(t));
        f.wr<uint32_t>(v + 12, 0x000088FFu);
    };
    // Writes the bottom vertex first and the top one second; the triangle indices in build_list
    // depend on this order.
    auto edge = [&](uint32_t first, int16_t x, uint32_t s) {
        put(first, x, bottom, s, 0);
        put(first + 1, x, top, s, kTextureTop);
    };
    edge(0, static_cast<int16_t>(-half), 0);
    float x = -half;
    // Each inner seam writes two edges at one x. For three tiles q = 1 fills vertices 2 to 5 and q
    // = 2 fills 6 to 9; the closing edge after the loop takes 10 and 11.
    for (uint32_t q = 1; q < k.tiles; q++) {
        x += static_cast<float>(w);
        const auto e = static_cast<int16_t>(x);
        edge(4 * q - 2, e, kTextureTop);
        edge(4 * q, e, 0);
    }
    edge(4 * k.tiles - 2, static_cast<int16_t>(half), kTextureTop);
}

// Writes 23 + tiles commands of 8 bytes, one more above 8 tiles, so 8 tiles take 31 * 8 = 248
// bytes; list_stride must hold that. The strip needs at least two tiles, since the first and last
// are drawn apart from the middle.
void build_list(const Frame& f, const BarPlatformKind& k) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The frame code picks the middle picture, and the end caps lie 16 and 32 pictures further on,
    // wrapped to a byte. Code 3 gives left 19, middle 3 and right 35.
    const uint16_t code = f.get(o, GameObject::frame_id);
    const uint32_t left = texture(f, o, (code + 16u) & 0xFF);
    const uint32_t middle = texture(f, o, code & 0xFF);
    const uint32_t right = texture(f, o, (code + 32u) & 0xFF);
    // Takes the buffer the selector does not name: 1 gives 0 and 0 gives 1. The list draw() last
    // pointed at is thus left untouched while the new one is written.
    const uint32_t n = ~f.rd<uint32_t>(w + k.selector) & 1u;
    uint32_t p = w + k.list_stride * n;
    auto put = [&](uint32_t w0, uint32_t w1) {
        f.wr<uint32_t>(p, w0);
        f.wr<uint32_t>(p + 4, w1);
        p += 8;
    };
    auto vertices = [&](uint32_t first) { put(0x040081FFu, w + k.vertices + BarPlatformWork::kVertexSize * first); };
    // Just the image address varies between loads; the other words are the same for the three
    // pictures.
    auto load = [&](uint32_t image) {
        put(0xFD500000u, image);
        put(0xF5500000u, 0x07000000u);
        put(0xE6000000u, 0u);
        put(0xF3000000u, 0x0711F2ABu);
        put(0xE7000000u, 0u);
        put(0xF5480600u, 0u);
        put(0xF2000000u, 0x0005C05Cu);
    };
    // Two triangles over the tile's four vertices, with indices doubled as the command packs them.
    // Tile 1 gives k2 = 8, so the triangles are vertices 4, 5, 6 and 5, 7, 6. The remainder by 8
    // makes indices start again at 0 after each block of 32 vertices.
    auto tile = [&](uint32_t q) {
        const uint32_t k2 = 2 * 4 * (q % 8);
        put(0xB1000000u | (k2 << 16) | ((k2 + 2) << 8) | (k2 + 4), ((k2 + 2) << 16) | ((k2 + 6) << 8) | (k2 + 4));
    };
    vertices(0);
    load(left);
    tile(0);
    // Loaded once for all the middle tiles, which is why the two caps are drawn outside the loop.
    load(middle);
    for (uint32_t q = 1; q + 1 < k.tiles; q++) {
        tile(q);
        // Tiles 0 to 7 use up the first 32 vertices, so the next block must be loaded before tile
        // 8, which again uses index 0. This is the one reload, so the strip can have at most 16
        // tiles. With 8 tiles the loop ends at q = 6 and no reload is written.
        if (q == 7) vertices(kLoadVertices);
    }
    load(right);
    tile(k.tiles - 1);
    put(0xB8000000u, 0u);
    // The selector moves once the end command is in place, so draw() gets a complete list.
    f.wr<uint32_t>(w + k.selector, n);
}

void draw(const Frame& f, const BarPlatformKind& k) {
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    // The helpers called below take the address of a cursor word in emulated memory, so the cursor
    // is copied into a stack slot, advanced there and stored back at the end. Without that last
    // store the commands written here would not be part of the frame's list.
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, kRenderStateNoLut, 0u);
    // The tint commands need both conditions: an overlay query that isn't zero and a fade colour
    // bit in the current stage's flags.
    if (f.call<screen_overlay_query>() != 0 &&
        (f.get(current_stage(f), StageDesc::flags) & StageDesc::kFadeColourBits) != 0) {
        gfx::DisplayList l(f.rdram, holder);
        l.put(0xFC11FE23u, 0xFFFFF3F9u);
        l.put(0xFA000000u, 0x7A847AFFu);
        // The DisplayList object keeps its own position, so it has to be put back in the slot
        // before palette_load_for_ci continues from there.
        f.wr<uint32_t>(holder, l.here());
    }
    f.call<palette_load_for_ci>(holder, kPaletteCi, 1u,
                                f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    // The bar's list is referred to by address, not copied, so its buffer has to stay unchanged
    // until the frame has been drawn; build_list's switch to the other buffer provides for that.
    const uint32_t list = w + k.list_stride * f.rd<uint32_t>(w + k.selector);
    gfx::DisplayList l(f.rdram, holder);
    l.put(0x06000000u, list);
    f.set(context, GfxBuffer::cursor, l.here());
}

// Both lists empty, the strip built, buffer 1 "finished".
template <auto EndLists, auto Vertices>
void set_up_work(const Frame& f, const BarPlatformKind& k) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    ZadoveStackFrame locals(f.ctx, 8);
    // end_lists wants addresses of pointers, so the starts of both buffers are first put into two
    // stack words.
    f.wr<uint32_t>(locals.addr(0), w);
    f.wr<uint32_t>(locals.addr(4), w + k.list_stride);
    f.call<EndLists>(locals.addr(0), locals.addr(4));
    f.call<Vertices>(o);
    // Selector 1 sends the first build into buffer 0. A draw before that build takes buffer 1,
    // which was just ended and shows nothing.
    f.wr<uint32_t>(w + k.selector, 1u);
}

template <auto SetUp>
void allocate(const Frame& f, const BarPlatformKind& k) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, k.work_size));
    // Stored before SetUp runs, because SetUp finds the record through the object. A failed
    // allocation stores 0 and returns 0, on which init destroys the object.
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<SetUp>(o);
    f.ret(1);
}

template <auto Allocate, auto Draw, auto EnterState, auto StartEntry>
void init(const Frame& f, const BarPlatformKind& k) {
    const uint32_t o = f.arg_u32(0);
    // Without a work record the object is destroyed before any draw, state or removal routine is
    // set, so none of them can run on a missing record.
    if (f.call<Allocate>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::draw_b, address_of<Draw>());
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + k.mirror);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<EnterState>(o, 1u, 0u, 0u);
    f.call<StartEntry>(o);
    // With no column yet, the restart call below returns at once. The first sound is started by
    // bar_platform_keep_sound, from the state routine.
    f.set(o, GameObject::sound_column, Bar::kNoSound);
    f.call<bar_platform_restart_sound>(o);
    f.set(o, GameObject::removal_routine, address_of<bar_platform_removal>());
}

template <auto Motion>
void enter_state(const Frame& f, const BarPlatformKind& k) {
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    // The table has one row of kStateRow bytes per mode with a 4-byte routine address per
    // sub-state. Mode 1 with sub-state 0 gives the free routine and with 1 the carry routine, so
    // both numbers must name a filled entry.
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + k.states + Bar::kStateRow * mode + 4u * sub));
    f.call<Motion>(o, f.arg_u32(3));
}

float carry_value(const Frame& f, uint32_t o, const BarPlatformKind& k) {
    // For scale 1, step factor 1 and sign +1 this is 24 / 32 = 0.75, and -0.75 with the sign
    // reversed. A larger step factor lowers the value; it must not be zero.
    return k.carry_sign * (f.get(o, GameObject::base_scale[0]) * 24.0f) /
           (f.get(current_stage(f), StageDesc::step_factor_x) * 32.0f);
}

// Writes into the player's work record, not the bar's, and replaces the value instead of adding to
// it, so repeated frames don't build up speed.
void store_carry(const Frame& f, uint32_t o, uint32_t player, const BarPlatformKind& k) {
    f.set(work_of(f, player), ObjWork::extra_velocity[0], carry_value(f, o, k));
}

// Free: the sound, the animation and the list; carrying from the frame the
// player lands on it.
template <auto Step, auto List, auto EnterState, auto Swing>
void free_routine(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    // Without a player the whole frame is skipped, sound and list included; the last finished list
    // stays selected.
    if (player == 0) return;
    f.call<bar_platform_keep_sound>(o);
    f.call<Step>(o);
    if constexpr (Swing != nullptr) f.call<Swing>(o);
    // Built after the step, which may have changed the frame code the list takes its pictures
    // from.
    f.call<List>(o);
    // The player's parent is the bar while it stands on it. Entering sub-state 1 passes the
    // current pose as motion index; this routine writes no carry value itself, the carry routine
    // does when it next runs.
    if (f.get(player, GameObject::parent) == o) f.call<EnterState>(o, 1u, 1u, U32(f.get(o, GameObject::pose)));
}

// Carry of the flat bars: the standing objects placed, the player carried
// while it stands on the bar, free again once it has left.
template <auto Step, auto List, auto EnterState, const BarPlatformKind& Kind>
void carry_routine(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    f.call<bar_platform_keep_sound>(o);
    // The offset travels as the bit pattern of the float, since the call passes it as an integer
    // word.
    f.call<carrier_riders_place_on_surface>(o, zadove_float_to_bits(kPlacementOffset));
    f.call<Step>(o);
    f.call<List>(o);
    // In the frame the player has left, the flat bars write no carry value and just go back to the
    // free state.
    if (f.get(player, GameObject::parent) == o)
        store_carry(f, o, player, Kind);
    else
        f.call<EnterState>(o, 1u, 0u, U32(f.get(o, GameObject::pose)));
}

}  // namespace

// Entry: the init of the kind code at r4, 0 for another.
GAME_FUNC(0x804B7E20, 0x54, bar_platform_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Bar::kShortKind:
            return f.ret(address_of<bar_platform_short_init>());
        case Bar::kLongKind:
            return f.ret(address_of<bar_platform_long_init>());
        case Bar::kTiltKind:
            return f.ret(address_of<bar_platform_tilt_init>());
        default:
            return f.ret(0);
    }
}

// bar_platform_keep_sound(object): keeps the looping sound going, panned by its x.
GAME_FUNC(0x804B7E74, 0xA0, bar_platform_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args = U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x)));
    const int16_t column = f.get(o, GameObject::sound_column);
    // A bar without a column takes a free one and remembers it; later calls keep to that column.
    // If the sound there has ended, state 0, it is started again, and state 1 gets the new
    // panning. Other states are left alone.
    if (column == Bar::kNoSound) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Bar::kSoundRow, args)));
        return;
    }
    const auto col = static_cast<uint32_t>(column);
    const uint32_t state = U32(f.call<sound_request_table_busy>(Bar::kSoundRow, col));
    if (state == 0)
        f.call<sound_request_table_start>(Bar::kSoundRow, col, args);
    else if (state == 1)
        f.call<sound_request_table_update>(Bar::kSoundRow, col, args);
}

// bar_platform_restart_sound(object): restarts the looping sound once it has ended.
GAME_FUNC(0x804B7F14, 0x58, bar_platform_restart_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    // Unlike bar_platform_keep_sound this takes no new column and leaves a busy sound's panning as
    // it is.
    if (column == Bar::kNoSound) return;
    const auto col = static_cast<uint32_t>(column);
    if (f.call<sound_request_table_busy>(Bar::kSoundRow, col) != 0) return;
    f.call<sound_request_table_start>(Bar::kSoundRow, col,
                                      U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x))));
}

// bar_platform_stop_sound(object): stops the looping sound; the column stays.
GAME_FUNC(0x804B7F6C, 0x48, bar_platform_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    // Because the column is kept, a later bar_platform_keep_sound starts the sound in the same one
    // instead of looking for a free one.
    if (column == Bar::kNoSound) return;
    const auto col = static_cast<uint32_t>(column);
    if (f.call<sound_request_table_busy>(Bar::kSoundRow, col) != 0)
        f.call<sound_request_table_stop>(Bar::kSoundRow, col);
}

// bar_platform_removal(object): removal.
GAME_FUNC(0x804B7FB4, 0x28, bar_platform_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Stopping comes first because it reads the column from the object, which the default hook
    // then releases.
    f.call<bar_platform_stop_sound>(o);
    f.call<object_release_hook_default>(o);
}

// Step runners: the step routine, then the frame code it reached.
GAME_FUNC(0x804B7FDC, 0x5C, bar_platform_short_run_step) {
    Frame f(rdram, ctx);
    kinds::run_table_step(f);
}
// Step running needs nothing from the kind's layout record, so one body serves the three kinds;
// the list builds differ in that record and have their own.
GAME_FUNC_SAME(0x804B8C58, 0x5C, bar_platform_long_run_step, bar_platform_short_run_step);
GAME_FUNC_SAME(0x804B98E8, 0x5C, bar_platform_tilt_run_step, bar_platform_short_run_step);

// bar_platform_short_build_list: list builds.
GAME_FUNC(0x804B8038, 0x520, bar_platform_short_build_list) {
    Frame f(rdram, ctx);
    build_list(f, Bar::kShort);
}
GAME_FUNC(0x804B8CB4, 0x528, bar_platform_long_build_list) {
    Frame f(rdram, ctx);
    build_list(f, Bar::kLong);
}
GAME_FUNC(0x804B9944, 0x530, bar_platform_tilt_build_list) {
    Frame f(rdram, ctx);
    build_list(f, Bar::kTilt);
}

// bar_platform_short_state_free: free routines.
GAME_FUNC(0x804B8558, 0x6C, bar_platform_short_state_free) {
    Frame f(rdram, ctx);
    free_routine<bar_platform_short_run_step, bar_platform_short_build_list, bar_platform_short_set_state, nullptr>(f);
}
GAME_FUNC(0x804B91DC, 0x6C, bar_platform_long_state_free) {
    Frame f(rdram, ctx);
    free_routine<bar_platform_long_run_step, bar_platform_long_build_list, bar_platform_long_set_state, nullptr>(f);
}
GAME_FUNC(0x804B9F30, 0x74, bar_platform_tilt_state_free) {
    Frame f(rdram, ctx);
    // This kind alone passes a swing routine; the flat bars pass nullptr and the call is compiled
    // out.
    free_routine<bar_platform_tilt_run_step, bar_platform_tilt_build_list, bar_platform_tilt_set_state,
                 bar_platform_tilt_swing_free>(f);
}

// Carry routines: the standing objects placed, the player carried while it
// stands on the bar, free again once it has left.
GAME_FUNC(0x804B85C4, 0xB0, bar_platform_short_state_carry) {
    carry_routine<bar_platform_short_run_step, bar_platform_short_build_list, bar_platform_short_set_state,
                  Bar::kShort>(Frame(rdram, ctx));
}
GAME_FUNC(0x804B9248, 0xB4, bar_platform_long_state_carry) {
    carry_routine<bar_platform_long_run_step, bar_platform_long_build_list, bar_platform_long_set_state, Bar::kLong>(
        Frame(rdram, ctx));
}
// bar_platform_tilt_state_carry: the tilting bar writes the carry value also in the frame the player leaves.
GAME_FUNC(0x804BA0C8, 0xB8, bar_platform_tilt_state_carry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    f.call<bar_platform_keep_sound>(o);
    f.call<carrier_riders_place_note_angle>(o, zadove_float_to_bits(kPlacementOffset));
    f.call<bar_platform_tilt_run_step>(o);
    // When the player has just left, this still advances the angle by the last speed but leaves
    // the speed as it was, and bar_platform_tilt_swing_free goes on from both values next frame.
    f.call<bar_platform_tilt_swing_pushed>(o);
    f.call<bar_platform_tilt_build_list>(o);
    if (f.get(player, GameObject::parent) != o)
        f.call<bar_platform_tilt_set_state>(o, 1u, 0u, U32(f.get(o, GameObject::pose)));
    store_carry(f, o, player, Bar::kTilt);
}

// bar_platform_short_draw: draw routines (context, object): render state, tint, palette, the list.
GAME_FUNC(0x804B8674, 0xFC, bar_platform_short_draw) {
    Frame f(rdram, ctx);
    draw(f, Bar::kShort);
}
GAME_FUNC(0x804B92FC, 0x104, bar_platform_long_draw) {
    Frame f(rdram, ctx);
    draw(f, Bar::kLong);
}
GAME_FUNC(0x804BA180, 0x10C, bar_platform_tilt_draw) {
    Frame f(rdram, ctx);
    draw(f, Bar::kTilt);
}

// bar_platform_short_set_motion: apply a motion descriptor.
GAME_FUNC(0x804B8770, 0x5C, bar_platform_short_set_motion) {
    Frame f(rdram, ctx);
    // Each kind has its own motion table, given as an offset from the image's base; the pose
    // tables below work the same way.
    kinds::set_table_motion(f, overlay_base() + Bar::kShort.motions);
}
GAME_FUNC(0x804B9400, 0x5C, bar_platform_long_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, overlay_base() + Bar::kLong.motions);
}
GAME_FUNC(0x804BA28C, 0x5C, bar_platform_tilt_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, overlay_base() + Bar::kTilt.motions);
}

// bar_platform_short_start_entry: start the pose entry.
GAME_FUNC(0x804B87CC, 0x78, bar_platform_short_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_and_show_table_entry(f, overlay_base() + Bar::kShort.poses);
}
GAME_FUNC(0x804B945C, 0x78, bar_platform_long_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_and_show_table_entry(f, overlay_base() + Bar::kLong.poses);
}
GAME_FUNC(0x804BA2E8, 0x78, bar_platform_tilt_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_and_show_table_entry(f, overlay_base() + Bar::kTilt.poses);
}

// bar_platform_short_end_lists: end both lists (list pointer addresses in r4 and r5).
GAME_FUNC(0x804B8844, 0x20, bar_platform_short_end_lists) {
    Frame f(rdram, ctx);
    end_lists(f);
}
GAME_FUNC_SAME(0x804B94D4, 0x20, bar_platform_long_end_lists, bar_platform_short_end_lists);
GAME_FUNC_SAME(0x804BA360, 0x20, bar_platform_tilt_end_lists, bar_platform_short_end_lists);

// bar_platform_short_build_vertices: strip vertices.
GAME_FUNC(0x804B8864, 0x25C, bar_platform_short_build_vertices) {
    Frame f(rdram, ctx);
    build_vertices(f, Bar::kShort);
}
GAME_FUNC(0x804B94F4, 0x25C, bar_platform_long_build_vertices) {
    Frame f(rdram, ctx);
    build_vertices(f, Bar::kLong);
}
GAME_FUNC(0x804BA380, 0x25C, bar_platform_tilt_build_vertices) {
    Frame f(rdram, ctx);
    build_vertices(f, Bar::kTilt);
}

// bar_platform_short_work_set_up: work set-ups.
GAME_FUNC(0x804B8AC0, 0x50, bar_platform_short_work_set_up) {
    Frame f(rdram, ctx);
    set_up_work<bar_platform_short_end_lists, bar_platform_short_build_vertices>(f, Bar::kShort);
}
GAME_FUNC(0x804B9750, 0x50, bar_platform_long_work_set_up) {
    Frame f(rdram, ctx);
    set_up_work<bar_platform_long_end_lists, bar_platform_long_build_vertices>(f, Bar::kLong);
}
GAME_FUNC(0x804BA5DC, 0x5C, bar_platform_tilt_work_set_up) {
    Frame f(rdram, ctx);
    // Taken before the calls below, which leave nothing of a0.
    const uint32_t o = f.arg_u32(0);
    set_up_work<bar_platform_tilt_end_lists, bar_platform_tilt_build_vertices>(f, Bar::kTilt);
    const uint32_t w = work_of(f, o);
    // The swing routines read both values before they write them, so they need a start. Zero for
    // both leaves the bar level until the player pushes it.
    f.set(w, BarPlatformWork::tilt_angle, 0.0f);
    f.set(w, BarPlatformWork::tilt_speed, 0.0f);
}

// Work allocations: r2 = 1, or 0 without memory.
GAME_FUNC(0x804B8B10, 0x44, bar_platform_short_work_alloc) {
    Frame f(rdram, ctx);
    allocate<bar_platform_short_work_set_up>(f, Bar::kShort);
}
GAME_FUNC(0x804B97A0, 0x44, bar_platform_long_work_alloc) {
    Frame f(rdram, ctx);
    allocate<bar_platform_long_work_set_up>(f, Bar::kLong);
}
GAME_FUNC(0x804BA638, 0x44, bar_platform_tilt_work_alloc) {
    Frame f(rdram, ctx);
    allocate<bar_platform_tilt_work_set_up>(f, Bar::kTilt);
}

// bar_platform_short_init: Inits.
GAME_FUNC(0x804B8B54, 0xAC, bar_platform_short_init) {
    Frame f(rdram, ctx);
    init<bar_platform_short_work_alloc, bar_platform_short_draw, bar_platform_short_set_state,
         bar_platform_short_start_entry>(f, Bar::kShort);
}
GAME_FUNC(0x804B97E4, 0xAC, bar_platform_long_init) {
    Frame f(rdram, ctx);
    init<bar_platform_long_work_alloc, bar_platform_long_draw, bar_platform_long_set_state,
         bar_platform_long_start_entry>(f, Bar::kLong);
}
GAME_FUNC(0x804BA67C, 0xAC, bar_platform_tilt_init) {
    Frame f(rdram, ctx);
    init<bar_platform_tilt_work_alloc, bar_platform_tilt_draw, bar_platform_tilt_set_state,
         bar_platform_tilt_start_entry>(f, Bar::kTilt);
}

// bar_platform_short_set_state: enter a state (object, mode, sub-state, motion index).
GAME_FUNC(0x804B8C00, 0x58, bar_platform_short_set_state) {
    Frame f(rdram, ctx);
    // The setter must be the same kind's, since it looks the index up in that kind's own motion
    // table.
    enter_state<bar_platform_short_set_motion>(f, Bar::kShort);
}
GAME_FUNC(0x804B9890, 0x58, bar_platform_long_set_state) {
    Frame f(rdram, ctx);
    enter_state<bar_platform_long_set_motion>(f, Bar::kLong);
}
GAME_FUNC(0x804BA728, 0x58, bar_platform_tilt_set_state) {
    Frame f(rdram, ctx);
    enter_state<bar_platform_tilt_set_motion>(f, Bar::kTilt);
}

// bar_platform_tilt_swing_free: the tilting bar left alone: a damped pendulum, slowed past its limit
// while it still moves outward.
GAME_FUNC(0x804B9E74, 0xBC, bar_platform_tilt_swing_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float s = f.get(w, BarPlatformWork::tilt_speed);
    // The angle moves by the speed of the frame before, and the damping factor applies to the
    // angle, not to the speed.
    const float a = (f.get(w, BarPlatformWork::tilt_angle) + s) * overlay_f32(f, Bar::kDamping);
    f.set(w, BarPlatformWork::tilt_angle, a);
    // The rotation is a copy for display; the angle in the work record is the one the next frame
    // reads, in this routine and the pushed one alike.
    f.set(o, GameObject::local_rot[2], a);
    if (std::fabs(a) > kSwingLimit) {
        // A product above 0 means angle and speed have the same sign, so the bar is moving
        // outward. Angle 42 with speed 1.5 is slowed, while 42 with -1.5 is already returning and
        // keeps its speed. Past the limit the sine term is not added.
        if (a * s > 0.0f) s *= overlay_f32(f, Bar::kFreeOvershoot);
    } else {
        s += f.call_f<angle_sine>(a) * overlay_f32(f, Bar::kGravity);
    }
    f.set(w, BarPlatformWork::tilt_speed, s);
}

// bar_platform_tilt_swing_pushed: the tilting bar under the player: pushed by where the player stands along it.
GAME_FUNC(0x804B9FA4, 0x124, bar_platform_tilt_swing_pushed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    // Half the length of eight tiles: width 24 gives 24 * 8 * 0.5 = 96. The 8 is written out here,
    // so it has to agree with the tilting kind's tile count.
    const float half = static_cast<float>(static_cast<int32_t>(U32(f.call<object_kind_value>(o, 0u))) * 8) * 0.5f;
    float s = f.get(w, BarPlatformWork::tilt_speed);
    const float a = f.get(w, BarPlatformWork::tilt_angle) + s;
    f.set(w, BarPlatformWork::tilt_angle, a);
    f.set(o, GameObject::local_rot[2], a);
    // half is the divisor of the push below, so the speed is changed just when half lies outside
    // the band between the two constants. The angle has already been advanced by then.
    if (!(half > overlay_f32(f, Bar::kHalfUpper) || half < overlay_f32(f, Bar::kHalfLower))) return;
    // The player's local position is measured along this bar only while the bar is its parent.
    if (f.get(player, GameObject::parent) != o) return;
    if (std::fabs(a) > kSwingLimit) {
        if (a * s > 0.0f) s *= overlay_f32(f, Bar::kCarryOvershoot);
    } else {
        // The push grows with the distance from the centre: 0 in the middle, half of kPush at 48
        // of 96 and all of it at the end, with the sign reversed on the other side. Past the limit
        // no push is added, so a player at the end can't drive the bar further.
        s += overlay_f32(f, Bar::kPush) * f.get(player, GameObject::local_pos[0]) / half;
    }
    f.set(w, BarPlatformWork::tilt_speed, s);
}
