// The wobbling pieces. A hidden controller follows the request number that
// other code writes into its sub-state: it streams plain pieces (rising,
// spinning and growing) or pooled pieces (drifting down toward a home x)
// from its place, puts down one piece that grows in, wobbles and settles,
// counts down, and at the end fades every piece it holds and goes with
// them. Pieces go once they leave the play area, a band between two
// slanted lines.
#define GAME_SECTION_ROM 0xE9FF30u
#define GAME_SECTION_RAM 0x807A5D00u
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/wobbling_pieces.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = WobblingPiecesOverlay;
using ControllerWork = WobblingPiecesControllerWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

float spread(const Frame& f, float centre, float half) { return f.call_f<wobbling_pieces_random_spread>(centre, half); }
float wrap(const Frame& f, float a) { return f.call_f<angle_wrap>(a); }

// The three angles, each drawn anywhere in a turn.
void random_angles(const Frame& f, uint32_t o) {
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_rot[i], spread(f, 0.0f, 180.0f));
}

void set_motion(const Frame& f, uint32_t o, float limit_y, float step_y) {
    for (uint32_t i = 0; i < 3; i++) {
        f.set(o, GameObject::target_velocity[i], i == 1 ? limit_y : 0.0f);
        f.set(o, GameObject::velocity_step[i], i == 1 ? step_y : 0.0f);
    }
}

void set_scale(const Frame& f, uint32_t o, float scale) {
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
}

// The instance number written again into the id's low ten bits, and the
// new object hung on its parent, moving freely.
void hang_on(const Frame& f, uint32_t parent, uint32_t o, uint16_t instance) {
    f.set(
        o, GameObject::id_low,
        static_cast<uint16_t>((f.get(o, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    f.call<object_child_attach>(parent, o);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
}

// A piece of the kind in the pool at the parent's place, hung on it; 0 when
// the parent holds more than `limit` children, no instance number is free
// (the console went on with number 1023) or the pool is full.
uint32_t make_pooled_piece(const Frame& f, uint32_t parent, uint16_t kind, int16_t limit) {
    if (f.get(parent, GameObject::child_count) > limit) return 0;
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t o = U32(f.call<pool_object_create>(
        overlay_base() + D::kPool, uint32_t{kind} << 16 | D::kIdClass | instance,
        f.rd<uint32_t>(GameObject::world_pos.at(parent, 0)), f.rd<uint32_t>(GameObject::world_pos.at(parent, 1)),
        f.rd<uint32_t>(GameObject::world_pos.at(parent, 2))));
    if (o == 0) return 0;
    hang_on(f, parent, o, instance);
    return o;
}

// (parent, position of three words): a wobbling piece of the kind there,
// hung on the parent and at the creators' scale; r2 = it, or 0.
template <uint16_t Kind>
void make_wobbler(const Frame& f) {
    const uint32_t parent = f.arg_u32(0), at = f.arg_u32(1);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Kind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t o = U32(f.call<object_create>(uint32_t{Kind} << 16 | D::kIdClass | instance, f.rd<uint32_t>(at),
                                                 f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return f.ret(0);
    hang_on(f, parent, o, instance);
    f.call<wobbling_pieces_wobbler_init>(o);
    f.call<wobbling_pieces_wobbler_set_made_scale>(o);
    f.ret(o);
}

// The controller's switch: a request other than the routine's own takes
// that request's routine from the next frame.
void follow_request(const Frame& f, uint32_t o, uint8_t own) {
    const uint8_t request = f.get(o, GameObject::sub_state);
    if (request != own) f.call<wobbling_pieces_controller_set_state>(o, uint32_t{D::kMode}, uint32_t{request});
}

// A stream's frame: when the counter has run out it starts again at
// `every` and the toggle flips for the next piece; otherwise it counts.
// Returns the toggle to make a piece with, or -1 on a frame without one.
int32_t stream_tick(const Frame& f, uint32_t o, Field<int32_t> toggle, int32_t every) {
    const int32_t counter = f.get(o, GameObject::kind_word);
    if (counter > 0) {
        f.set(o, GameObject::kind_word, counter - 1);
        return -1;
    }
    f.set(o, GameObject::kind_word, every);
    const uint32_t w = work_of(f, o);
    int32_t t = f.get(w, toggle) + 1;
    if (t > 1) t = 0;
    f.set(w, toggle, t);
    return t;
}

}  // namespace

// Entry: this copy's pool once, then the init by kind; the wobbling kinds
// also offer their creator through the hook word. r2 = 0 for a kind not
// served here.
GAME_FUNC(0x807A5D00, 0xC8, wobbling_pieces_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (f.rd<uint8_t>(overlay_base() + D::kPoolReady) == 0) {
        f.call<pool_init>(overlay_base() + D::kPool, overlay_base() + D::kPoolStorage, D::kPoolElements);
        f.wr<uint8_t>(overlay_base() + D::kPoolReady, 1);
    }
    uint32_t init = 0;
    if (kind == D::kControllerKind) {
        init = address_of<wobbling_pieces_controller_init>();
    } else if (kind == D::kWobblerKind || kind == D::kNumberedKind) {
        f.set(GameGlobals::kAddress, GameGlobals::scene_end_spawn_hook, address_of<wobbling_pieces_numbered_create>());
        init = address_of<wobbling_pieces_wobbler_init>();
    } else if (kind == D::kPooledKind) {
        init = address_of<wobbling_pieces_pooled_init>();
    } else if (kind == D::kPlainKind) {
        init = address_of<wobbling_pieces_plain_init>();
    }
    f.ret(init);
}

// wobbling_pieces_random_spread(f32 centre, f32 half-width): a value drawn within the
// half-width of the centre; the centre itself, with no draw, for none.
GAME_FUNC(0x807A5DC8, 0x5C, wobbling_pieces_random_spread) {
    Frame f(rdram, ctx);
    kinds::random_around(f);
}

// wobbling_pieces_line_x(key 0, key 1, height as f32 bits): the line's x at the height.
GAME_FUNC(0x807A5E24, 0x2C, wobbling_pieces_line_x) {
    Frame f(rdram, ctx);
    const uint32_t k0 = f.arg_u32(0), k1 = f.arg_u32(1);
    const float h = f.arg_word_f(2);
    const float x0 = f.rd<float>(k0), y0 = f.rd<float>(k0 + 4), x1 = f.rd<float>(k1), y1 = f.rd<float>(k1 + 4);
    f.ret_f(x0 + (x1 - x0) * h / (y1 - y0));
}

// wobbling_pieces_outside_area(object): r2 = 1 once it is above or below the band or
// beyond either line at its height.
GAME_FUNC(0x807A5E50, 0xD8, wobbling_pieces_outside_area) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float x = f.get(o, GameObject::world_pos[0]), y = f.get(o, GameObject::world_pos[1]);
    if (y < D::kAreaTop || y > D::kAreaBottom) return f.ret(1);
    const uint32_t left = overlay_base() + D::kLeftLine, right = overlay_base() + D::kRightLine;
    const uint32_t h = zadove_float_to_bits(y);
    if (x < f.call_f<wobbling_pieces_line_x>(left, left + D::kKeySize, h)) return f.ret(1);
    if (x > f.call_f<wobbling_pieces_line_x>(right, right + D::kKeySize, h)) return f.ret(1);
    f.ret(0);
}

// Plain piece, rising: never slower upward than 1, spinning on all three
// angles, growing to its limit; gone once out of the area.
GAME_FUNC(0x807A5F28, 0xF8, wobbling_pieces_plain_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float vy = f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                          zadove_float_to_bits(f.get(o, GameObject::target_velocity[1])));
    if (vy > D::kPlainRiseMax) vy = D::kPlainRiseMax;
    f.set(o, GameObject::velocity[1], vy);
    for (uint32_t i = 0; i < 3; i++)
        f.set(o, GameObject::local_rot[i],
              wrap(f, f.get(o, GameObject::local_rot[i]) + overlay_f32(f, D::kPlainSpin + 4 * i)));
    const float scale =
        f.call_f<float_sum_capped>(f.get(o, GameObject::local_scale[0]), overlay_f32(f, D::kPlainScaleStep),
                                   f.rd<uint32_t>(overlay_base() + D::kPlainScaleLimit));
    set_scale(f, o, scale);
    if (f.call<wobbling_pieces_outside_area>(o) != 0) f.call<object_tree_release>(o);
}

// Plain piece init: the default motion, shown, its display data, rising.
GAME_FUNC(0x807A6020, 0x50, wobbling_pieces_plain_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::init_table_kind(f, o, overlay_base() + D::kPlainGraphics);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<wobbling_pieces_plain_set_state>(o, uint32_t{D::kMode}, 0u);
}

// (object, mode, sub-state): entry mode + sub-state.
GAME_FUNC(0x807A6070, 0x38, wobbling_pieces_plain_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kPlainStates);
}

// wobbling_pieces_plain_launch(piece, direction): turned anyhow, sent off at a
// random speed near the direction's heading, falling back at most 8.
GAME_FUNC(0x807A60A8, 0x148, wobbling_pieces_plain_launch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), d = f.arg_u32(1);
    random_angles(f, o);
    const float s = spread(f, overlay_f32(f, D::kPlainSpeed), overlay_f32(f, D::kPlainSpeedSpread));
    const float a = spread(f, overlay_f32(f, D::kPlainAngles + 4 * d), D::kHeadingSpread) + 90.0f;
    f.set(o, GameObject::velocity[0], s * f.call_f<angle_cosine>(a));
    f.set(o, GameObject::velocity[1], -(s * f.call_f<angle_sine>(a)));
    f.set(o, GameObject::velocity[2], 0.0f);
    set_motion(f, o, D::kPlainFallLimit, overlay_f32(f, D::kPlainFallStep));
    set_scale(f, o, overlay_f32(f, D::kPlainScale));
}

// wobbling_pieces_plain_create(controller, direction): one plain piece of the pool,
// hung on the controller and launched; none while it holds 19 or more.
GAME_FUNC(0x807A61F0, 0xB4, wobbling_pieces_plain_create) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), d = f.arg_u32(1);
    const uint32_t o = make_pooled_piece(f, parent, D::kPlainKind, D::kPlainChildLimit);
    if (o != 0) {
        f.call<wobbling_pieces_plain_init>(o);
        f.call<wobbling_pieces_plain_launch>(o, d);
    }
    f.ret(o);
}

// Wobbler, growing in (sub-state 0): once grown, the swing starts at full level.
GAME_FUNC(0x807A62A4, 0x88, wobbling_pieces_wobbler_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float growth = overlay_f32(f, D::kGrowth);
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::local_scale[0]) + growth);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::local_scale[1]) + growth);
    if (f.get(o, GameObject::local_scale[0]) < overlay_f32(f, D::kGrowthEnd)) return;
    f.call<wobbling_pieces_wobbler_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kDecay});
    const uint32_t w = work_of(f, o);
    f.set(w, WobblerWork::swing_speed, D::kSwingStart);
    f.set(w, WobblerWork::level, 1.0f);
}

// Wobbler, decaying (sub-state 1): squashed and stretched about its rest
// scale and swinging, less each frame; at rest its settled scale and the
// build-up.
GAME_FUNC(0x807A632C, 0x124, wobbling_pieces_wobbler_decay) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float level = f.get(w, WobblerWork::level) - overlay_f32(f, D::kDecayStep);
    f.set(w, WobblerWork::level, level);
    if (level > 0.0f) {
        const float phase = wrap(f, f.get(w, WobblerWork::phase) + D::kPhaseStep);
        f.set(w, WobblerWork::phase, phase);
        const float b = overlay_f32(f, D::kSquash) * f.call_f<angle_sine>(phase) * level;
        const float rest = overlay_f32(f, D::kRestScale);
        f.set(o, GameObject::local_scale[0], rest - b);
        f.set(o, GameObject::local_scale[1], rest + b);
        const float speed =
            f.get(w, WobblerWork::swing_speed) + f.get(w, WobblerWork::swing) * overlay_f32(f, D::kDecaySwing);
        f.set(w, WobblerWork::swing_speed, speed);
        f.set(w, WobblerWork::swing, f.get(w, WobblerWork::swing) + speed);
        f.set(o, GameObject::local_rot[2], f.get(w, WobblerWork::swing) * level);
        return;
    }
    f.set(o, GameObject::local_rot[2], 0.0f);
    set_scale(f, o, overlay_f32(f, D::kSettledScale));
    if (f.get(o, GameObject::kind_code) != D::kWobblerKind)
        f.set(w, WobblerWork::swing_speed, f.get(w, WobblerWork::swing_speed) * overlay_f32(f, D::kSettleDamping));
    f.call<wobbling_pieces_wobbler_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kBuildUp});
}

// Wobbler, building up (sub-state 2): the level rises to a quarter and the
// swing goes on with the kind's factor.
GAME_FUNC(0x807A6450, 0xA0, wobbling_pieces_wobbler_build_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float level = std::min(f.get(w, WobblerWork::level) + overlay_f32(f, D::kBuildStep), D::kBuildLimit);
    f.set(w, WobblerWork::level, level);
    const float k = overlay_f32(
        f, f.get(o, GameObject::kind_code) == D::kWobblerKind ? D::kBuildSwingPlain : D::kBuildSwingNumbered);
    const float speed = f.get(w, WobblerWork::swing_speed) + f.get(w, WobblerWork::swing) * k;
    f.set(w, WobblerWork::swing_speed, speed);
    f.set(w, WobblerWork::swing, f.get(w, WobblerWork::swing) + speed);
    f.set(o, GameObject::local_rot[2], f.get(w, WobblerWork::swing) * level);
}

// wobbling_pieces_wobbler_work_values(object): full level, the swing at rest.
GAME_FUNC(0x807A64F0, 0x24, wobbling_pieces_wobbler_work_values) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, WobblerWork::level, 1.0f);
    f.set(w, WobblerWork::phase, 0.0f);
    f.set(w, WobblerWork::swing_speed, 0.0f);
    f.set(w, WobblerWork::swing, 0.0f);
}

// wobbling_pieces_wobbler_make_work(object): its work record with its values; r2 = 1, or 0
// without one.
GAME_FUNC(0x807A6514, 0x44, wobbling_pieces_wobbler_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::make_work<wobbling_pieces_wobbler_work_values>(f, o, WobblerWork::kSize) != 0 ? 1 : 0);
}

// wobbling_pieces_shared_look(): r2 = the value every entry of the pick-up history
// holds when they all agree, else -1.
GAME_FUNC(0x807A6558, 0x94, wobbling_pieces_shared_look) {
    Frame f(rdram, ctx);
    const uint32_t g = GameGlobals::kAddress;
    const int32_t first = f.get(g, GameGlobals::pickup_types[0]);
    for (uint32_t i = 1; i < GameGlobals::kPickupHistoryEntries; i++)
        if (f.get(g, GameGlobals::pickup_types[i]) != first) return f.ret(-1);
    f.ret(first);
}

// wobbling_pieces_wobbler_set_colours(object, set): the set's two colours into the display record.
GAME_FUNC(0x807A65EC, 0x54, wobbling_pieces_wobbler_set_colours) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1);
    kinds::set_gfx_colours(f, f.get(o, GameObject::gfx), overlay_base() + D::kColourSets + D::kColourSetSize * set);
}

// wobbling_pieces_wobbler_choose_look(object): a numbered piece takes the pose and colours
// of the value the history agrees on; any other value, pose 0 and its own
// colours.
GAME_FUNC(0x807A6640, 0xD0, wobbling_pieces_wobbler_choose_look) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_code) != D::kNumberedKind) return;
    const int32_t n = static_cast<int32_t>(f.call<wobbling_pieces_shared_look>());
    if (n < 0 || n >= D::kLooks) {
        f.set(o, GameObject::frame_id, uint16_t{0});
        return;
    }
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(n + 1));
    f.call<wobbling_pieces_wobbler_set_colours>(o, static_cast<uint32_t>(n + 1));
}

// Wobbler init: with its work, the default motion, its display data and
// look, growing in.
GAME_FUNC(0x807A6710, 0x68, wobbling_pieces_wobbler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<wobbling_pieces_wobbler_make_work>(o) == 0) return;
    kinds::init_table_kind(f, o, overlay_base() + D::kWobblerGraphics);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<wobbling_pieces_wobbler_choose_look>(o);
    f.call<wobbling_pieces_wobbler_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kGrow});
}

// (object, mode, sub-state): three words a mode.
GAME_FUNC(0x807A6778, 0x40, wobbling_pieces_wobbler_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kWobblerStates, D::kWobblerRow);
}

// wobbling_pieces_wobbler_set_made_scale(object): the size the creators start it at.
GAME_FUNC(0x807A67B8, 0x14, wobbling_pieces_wobbler_set_made_scale) {
    Frame f(rdram, ctx);
    set_scale(f, f.arg_u32(0), overlay_f32(f, D::kMadeScale));
}

// wobbling_pieces_wobbler_create(parent, position): a wobbling piece there; r2 = it, or 0.
GAME_FUNC(0x807A67CC, 0xB4, wobbling_pieces_wobbler_create) {
    Frame f(rdram, ctx);
    make_wobbler<D::kWobblerKind>(f);
}

// wobbling_pieces_numbered_create(parent, position): the same for a numbered piece;
// other overlays reach it through the hook word.
GAME_FUNC(0x807A6880, 0xB4, wobbling_pieces_numbered_create) {
    Frame f(rdram, ctx);
    make_wobbler<D::kNumberedKind>(f);
}

// Pooled piece, drifting: falling to its limit, pulled about its home x,
// spinning; gone with its subtree once out of the area.
GAME_FUNC(0x807A6934, 0xC8, wobbling_pieces_pooled_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     zadove_float_to_bits(f.get(o, GameObject::target_velocity[1]))));
    const float home = f.get(work_of(f, o), PooledPieceWork::home_x);
    f.set(o, GameObject::velocity[0],
          f.get(o, GameObject::velocity[0]) +
              (f.get(o, GameObject::local_pos[0]) - home) * overlay_f32(f, D::kPooledSpring));
    const float steps[3] = {D::kPooledFirstSpin, overlay_f32(f, D::kPooledSpin), overlay_f32(f, D::kPooledSpin + 4)};
    for (uint32_t i = 0; i < 3; i++)
        f.set(o, GameObject::local_rot[i], wrap(f, f.get(o, GameObject::local_rot[i]) + steps[i]));
    if (f.call<wobbling_pieces_outside_area>(o) != 0) f.call<object_tree_release>(o);
}

// wobbling_pieces_pooled_work_values(piece): no home yet.
GAME_FUNC(0x807A69FC, 0x10, wobbling_pieces_pooled_work_values) {
    Frame f(rdram, ctx);
    f.set(work_of(f, f.arg_u32(0)), PooledPieceWork::home_x, 0.0f);
}

// wobbling_pieces_pooled_make_work(piece): its work record, kept when it has one;
// r2 = 1, or 0 without one.
GAME_FUNC(0x807A6A0C, 0x58, wobbling_pieces_pooled_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::kept_or_made_work(f, o, PooledPieceWork::kSize) == 0) return f.ret(0);
    f.call<wobbling_pieces_pooled_work_values>(o);
    f.ret(1);
}

// Pooled piece init: with its work, the default motion, shown, its display
// data, drifting; without work it goes alone.
GAME_FUNC(0x807A6A64, 0x70, wobbling_pieces_pooled_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<wobbling_pieces_pooled_make_work>(o) == 0) {
        f.call<object_release>(o);
        return;
    }
    kinds::init_table_kind(f, o, overlay_base() + D::kPooledGraphics);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<wobbling_pieces_pooled_set_state>(o, uint32_t{D::kMode}, 0u);
}

// (object, mode, sub-state): entry mode + sub-state.
GAME_FUNC(0x807A6AD4, 0x38, wobbling_pieces_pooled_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kPooledStates);
}

// wobbling_pieces_pooled_launch(piece, side): a home x in the right half of the
// area's top (side 0) or its left half, the piece just right of it near
// the top, turned anyhow and at rest, to fall.
GAME_FUNC(0x807A6B0C, 0x134, wobbling_pieces_pooled_launch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), side = f.arg_u32(1);
    const float left = overlay_f32(f, D::kLeftLine), right = overlay_f32(f, D::kRightLine);
    const float mid = (left + right) * 0.5f, quarter = (right - left) * 0.25f;
    const float home = spread(f, side == 0 ? mid + quarter : mid - quarter, quarter);
    f.set(work_of(f, o), PooledPieceWork::home_x, home);
    f.set(o, GameObject::local_pos[0], home + D::kPooledHomeOffset);
    f.set(o, GameObject::local_pos[1], D::kPooledStartY);
    random_angles(f, o);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity[i], 0.0f);
    set_motion(f, o, overlay_f32(f, D::kPooledFallLimit), overlay_f32(f, D::kPooledFallStep));
    set_scale(f, o, overlay_f32(f, D::kPooledScale));
}

// wobbling_pieces_pooled_create(controller, side): one pooled piece, hung on the
// controller and launched; none while it holds all twenty.
GAME_FUNC(0x807A6C40, 0xB4, wobbling_pieces_pooled_create) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), side = f.arg_u32(1);
    const uint32_t o = make_pooled_piece(f, parent, D::kPooledKind, D::kPooledChildLimit);
    if (o != 0) {
        f.call<wobbling_pieces_pooled_init>(o);
        f.call<wobbling_pieces_pooled_launch>(o, side);
    }
    f.ret(o);
}

// wobbling_pieces_controller_take_fade_rate(controller).
GAME_FUNC(0x807A6CF4, 0x14, wobbling_pieces_controller_take_fade_rate) {
    Frame f(rdram, ctx);
    f.set(work_of(f, f.arg_u32(0)), ControllerWork::fade_rate, overlay_f32(f, D::kFadeRate));
}

// Request 0: nothing until another comes.
GAME_FUNC(0x807A6D08, 0x2C, wobbling_pieces_controller_idle) {
    Frame f(rdram, ctx);
    follow_request(f, f.arg_u32(0), D::kIdle);
}

// Request 1: a plain piece every second frame, its direction turn about.
GAME_FUNC(0x807A6D34, 0x78, wobbling_pieces_controller_plain_stream) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t d = stream_tick(f, o, ControllerWork::direction, D::kPlainEvery);
    if (d >= 0) f.call<wobbling_pieces_plain_create>(o, static_cast<uint32_t>(d));
    follow_request(f, o, D::kPlainStream);
}

// Request 2: waits; when left, the wobbling piece below the controller and
// the count for request 3.
GAME_FUNC(0x807A6DAC, 0x70, wobbling_pieces_controller_place_wobbler) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::sub_state) == D::kPlaceWobbler) return;
    follow_request(f, o, D::kPlaceWobbler);
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.get(o, GameObject::world_pos[0]));
    f.wr<float>(at + 4, f.get(o, GameObject::world_pos[1]) - D::kWobblerDrop);
    f.wr<float>(at + 8, f.get(o, GameObject::world_pos[2]));
    f.call<wobbling_pieces_wobbler_create>(o, at);
    f.set(o, GameObject::kind_word, D::kWobblerCountDown);
}

// Request 3: counts down, then the pooled stream, starting at once.
GAME_FUNC(0x807A6E1C, 0x44, wobbling_pieces_controller_count_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t counter = f.get(o, GameObject::kind_word);
    if (counter > 0) {
        f.set(o, GameObject::kind_word, counter - 1);
        return;
    }
    f.call<wobbling_pieces_controller_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kPooledStream});
    f.set(o, GameObject::kind_word, 0);
}

// Request 4: a pooled piece every fifteenth frame, side about; when left,
// the fade rate is taken and the counter starts from 0.
GAME_FUNC(0x807A6E60, 0x90, wobbling_pieces_controller_pooled_stream) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t side = stream_tick(f, o, ControllerWork::side, D::kPooledEvery);
    if (side >= 0) f.call<wobbling_pieces_pooled_create>(o, static_cast<uint32_t>(side));
    if (f.get(o, GameObject::sub_state) == D::kPooledStream) return;
    follow_request(f, o, D::kPooledStream);
    f.call<wobbling_pieces_controller_take_fade_rate>(o);
    f.set(o, GameObject::kind_word, 0);
}

// Request 5: every held piece's alpha from 223 by the fade rate a frame,
// for 44 frames; then the controller goes with all it holds.
GAME_FUNC(0x807A6EF0, 0x190, wobbling_pieces_controller_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = f.get(o, GameObject::kind_word);
    const float v = static_cast<float>(c) * f.get(work_of(f, o), ControllerWork::fade_rate) + D::kFadeStart;
    uint8_t alpha = 0;
    if (v >= 0.5f) alpha = v >= 2147483648.0f ? 255 : static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF);
    if (c >= D::kFadeFrames) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(o, GameObject::kind_word, c + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren); i++) {
        const uint32_t child = f.get(o, GameObject::children[i]);
        if (child == ObjList::kEmpty || child == ObjList::kVacated) continue;
        const uint32_t gfx = f.get(child, GameObject::gfx);
        if (gfx != 0) f.set(gfx, ObjGfx::prim_colour[3], alpha);
    }
}

// wobbling_pieces_controller_work_values(controller): both toggles and the rate at 0.
GAME_FUNC(0x807A7080, 0x18, wobbling_pieces_controller_work_values) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, ControllerWork::direction, 0);
    f.set(w, ControllerWork::side, 0);
    f.set(w, ControllerWork::fade_rate, 0.0f);
}

// wobbling_pieces_controller_make_work(controller): r2 = 1, or 0 without a record.
GAME_FUNC(0x807A7098, 0x44, wobbling_pieces_controller_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::make_work<wobbling_pieces_controller_work_values>(f, o, ControllerWork::kSize) != 0 ? 1 : 0);
}

// Controller init: hidden and still, waiting for a request; without work it goes.
GAME_FUNC(0x807A70DC, 0x5C, wobbling_pieces_controller_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<wobbling_pieces_controller_make_work>(o) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<wobbling_pieces_controller_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kIdle});
}

// (controller, mode, request): six words a mode.
GAME_FUNC(0x807A7138, 0x48, wobbling_pieces_controller_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kControllerStates, D::kControllerRow);
}
