// The flex stalk (kind 0x4127): a stalk bent in the middle that grows to
// full size, then, while the player rides the platform at its tip (kind
// 0x4128), bends to the stick and swings back to rest when left alone. The
// stalk carrier (kind 0x45EA) holds a stalk and drifts sideways once the
// player has boarded, until it meets a wall.
#define GAME_SECTION_ROM 0xBD1720u
#define GAME_SECTION_RAM 0x804714C0u
#include "game/function.h"
#include "game/records/flex_stalk.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"

#include <algorithm>
#include <cmath>

using game::CarrierWork;
using game::GameObject;
using game::ObjGfx;
using game::StalkWork;
using Data = game::FlexStalkOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint16_t kStalkKind = 0x4127, kPlatformKind = 0x4128, kCarrierKind = 0x45EA;
constexpr uint32_t kPlatformClassBits = 0x4800, kStalkClassBits = 0x2000;
constexpr uint32_t kGrowSound = 51, kReturnSound = 52, kBoardSound = 125;
constexpr int16_t kNoColumn = 10;
constexpr float kRestY = 32.0f, kReach = 60.0f;
constexpr int32_t kDeadZone = 7, kStickRange = 60;
constexpr int32_t kIdleFrames = 240;
constexpr uint8_t kMode = 1;
constexpr uint32_t kVertexBytes = 8 * game::Vtx::kSize;

// A looping table sound of `row` whose column is kept in `column`.
template <class T>
void sound_start(const Frame& f, uint32_t row, uint32_t holder, game::Field<T> column, uint32_t pan_from) {
    const uint32_t args = static_cast<uint32_t>(
        f.call<sound_args_pan>(f.get(pan_from, GameObject::screen_x), f.get(pan_from, GameObject::screen_y)));
    const int16_t c = f.get(holder, column);
    if (c == kNoColumn)
        f.set(holder, column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, args)));
    else
        f.call<sound_request_table_update>(row, c, args);
}
template <class T>
void sound_stop(const Frame& f, uint32_t row, uint32_t holder, game::Field<T> column) {
    const int16_t c = f.get(holder, column);
    if (c == kNoColumn) return;
    f.call<sound_request_table_stop>(row, c);
    f.set(holder, column, kNoColumn);
}

// `value` moved toward `goal` by `step`, never past it.
float approach(float value, float goal, float step) {
    if (value < goal) return std::min(value + step, goal);
    if (value > goal) return std::max(value - step, goal);
    return value;
}

// The step along each axis for a move of (dx, dy) at speed `speed`.
std::pair<float, float> axis_steps(const Frame& f, float dx, float dy, float speed) {
    const float a = f.call_f<vector_angle_degrees>(dx, dy);
    return {speed * std::fabs(f.call_f<angle_cosine>(a)), speed * std::fabs(f.call_f<angle_sine>(a))};
}

// The riding player's wall contact on the side a tip move goes to.
uint32_t wall_on_side(const Frame& f, bool toward_plus_x) {
    const uint32_t w = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0 || f.get(p, GameObject::parent) != f.get(w, StalkWork::platform)) return 0;
    const uint32_t contact = f.get(f.get(p, GameObject::probe_set), game::ObjProbeSet::contact);
    const bool facing = f.get(p, GameObject::pose) != 0;
    return contact & (toward_plus_x == facing ? 0xF0000000u : 0x0F000000u);
}

void put_vertex(const Frame& f, uint32_t v, int32_t x, int32_t y, int16_t s, int16_t t) {
    f.set(v, game::Vtx::x, static_cast<int16_t>(x));
    f.set(v, game::Vtx::y, static_cast<int16_t>(y));
    f.set(v, game::Vtx::z, 0);
    f.set(v, game::Vtx::flag, 0);
    f.set(v, game::Vtx::s, s);
    f.set(v, game::Vtx::t, t);
    f.set(v, game::Vtx::rgba, 0xFFFFFFFFu);
}

// One texture half as a block into tile 7, rendered from tile 0.
void load_half(game::gfx::DisplayList& l, uint32_t texture, uint32_t block, uint32_t tile, uint32_t size) {
    l.put(0xFD700000u, texture);
    l.put(0xF5700000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, block);
    l.pipe_sync();
    l.put(tile, 0u);
    l.put(0xF2000000u, size);
}

}  // namespace

// flex_stalk_entry: entry (offset 0): the dispatcher, whatever the kind.
GAME_FUNC(0x804714C0, 0x10, flex_stalk_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<flex_stalk_init_by_kind>());
}

// flex_stalk_init_by_kind: init by kind code: stalk, platform or carrier.
GAME_FUNC(0x804714D0, 0x60, flex_stalk_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case kStalkKind:
            f.call<flex_stalk_init>(o);
            break;
        case kPlatformKind:
            f.call<flex_stalk_platform_init>(o);
            break;
        case kCarrierKind:
            f.call<flex_stalk_carrier_init>(o);
            break;
        default:
            break;
    }
}

// flex_stalk_play_grow_sound: the growing and bending sound, panned at a1.
GAME_FUNC(0x80471530, 0x74, flex_stalk_play_grow_sound) {
    Frame f(rdram, ctx);
    sound_start(f, kGrowSound, f.arg_u32(0), GameObject::sound_column, f.arg_u32(1));
}

GAME_FUNC(0x804715A4, 0x40, flex_stalk_stop_grow_sound) {
    Frame f(rdram, ctx);
    sound_stop(f, kGrowSound, f.arg_u32(0), GameObject::sound_column);
}

// flex_stalk_play_return_sound: the swing-back sound, its column in the work record.
GAME_FUNC(0x804715E4, 0x7C, flex_stalk_play_return_sound) {
    Frame f(rdram, ctx);
    sound_start(f, kReturnSound, work_of(f, f.arg_u32(0)), StalkWork::return_column, f.arg_u32(1));
}

GAME_FUNC(0x80471660, 0x44, flex_stalk_stop_return_sound) {
    Frame f(rdram, ctx);
    sound_stop(f, kReturnSound, work_of(f, f.arg_u32(0)), StalkWork::return_column);
}

// The stalk's removal: both sounds stopped first.
GAME_FUNC(0x804716A4, 0x30, flex_stalk_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<flex_stalk_stop_grow_sound>(o);
    f.call<flex_stalk_stop_return_sound>(o);
    f.call<object_release_hook_default>(o);
}

// The stalk's init: a stalk on its own falls and grows; one already held
// steers at once. Without its platform it takes its holder (or itself) away.
GAME_FUNC(0x804716D4, 0x144, flex_stalk_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_desc,
          static_cast<uint32_t>(f.call<resource_set_kind_desc>(f.get(o, GameObject::kind_code))));
    if (f.call<flex_stalk_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<flex_stalk_work_init>(o);
    f.set(o, GameObject::sound_column, kNoColumn);
    f.set(work_of(f, o), StalkWork::return_column, kNoColumn);
    f.set(o, GameObject::hidden, 0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kStalkGfx);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) {
        f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
        GameObject::target_velocity.set(rdram, o, 1, 4.0f);
        GameObject::velocity_step.set(rdram, o, 1, overlay_f32(f, Data::kFallStep));
    } else {
        f.set(o, GameObject::motion_routine, 0);
    }
    f.call<flex_stalk_set_state>(o, kMode, parent != 0 ? 2u : 1u, f.get(o, GameObject::pose));
    f.set(o, GameObject::removal_routine, game::address_of<flex_stalk_remove>());
    f.set(gfx, ObjGfx::draw_b, game::address_of<flex_stalk_draw>());
    if (f.call<flex_stalk_make_platform>(o) == 0) {
        const uint32_t holder = f.get(o, GameObject::parent);
        f.call<object_destroy>(holder != 0 ? holder : o);
    }
}

// Platform init: its one state.
GAME_FUNC(0x80471818, 0x48, flex_stalk_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kPlatformGfx);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<flex_stalk_platform_set_state>(o, kMode, 1u, 0u);
}

// Platform: the motion descriptor of the sub-state for the facing.
GAME_FUNC(0x80471860, 0x5C, flex_stalk_platform_set_motion) {
    game::kinds::set_table_motion(Frame(rdram, ctx), overlay_base() + Data::kPlatformMotions);
}

// Platform: the step entry, its routine once, then its pose.
GAME_FUNC(0x804718BC, 0x78, flex_stalk_platform_start_entry) {
    game::kinds::start_and_show_table_entry(Frame(rdram, ctx), overlay_base() + Data::kPlatformEntries);
}

// flex_stalk_player_on: r2 = 1 when the player stands on a0.
GAME_FUNC(0x80471934, 0x3C, flex_stalk_player_on) {
    Frame f(rdram, ctx);
    const uint32_t p = player(f);
    f.ret(p != 0 && f.get(p, GameObject::parent) == f.arg_u32(0) ? 1 : 0);
}

// Platform per frame: carries its riders and tells the stalk who rides; a
// chime when the player boards.
GAME_FUNC(0x80471970, 0x88, flex_stalk_platform_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_note_angle>(o, 2.0f);
    const uint32_t stalk = f.get(o, GameObject::parent);
    if (stalk == 0) return;
    const uint32_t w = work_of(f, stalk);
    f.set(w, StalkWork::was_riding, f.get(w, StalkWork::riding));
    f.set(w, StalkWork::riding, static_cast<int32_t>(f.call<flex_stalk_player_on>(o)));
    if (f.get(w, StalkWork::was_riding) == 0 && f.get(w, StalkWork::riding) != 0)
        f.call<sound_request_effect>(
            kBoardSound, f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

// Platform: enter a state.
GAME_FUNC(0x804719F8, 0x64, flex_stalk_platform_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kPlatformStates + Data::kPlatformStateRow * mode + 4u * sub));
    f.call<flex_stalk_platform_set_motion>(o, f.arg_u32(3));
    f.call<flex_stalk_platform_start_entry>(o);
}

// Carrier init: raised a little, waiting, holding a new stalk above it.
GAME_FUNC(0x80471A5C, 0x110, flex_stalk_carrier_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    GameObject::local_pos.set(rdram, o, 1, GameObject::local_pos.get(rdram, o, 1) + 8.0f);
    if (f.call<flex_stalk_carrier_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<flex_stalk_carrier_work_clear>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kCarrierGfx);
    f.set(o, GameObject::frame_id, 0);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<flex_stalk_carrier_set_state>(o, kMode, 1u, 0u);
    for (uint32_t i = 0; i < 2; i++) {
        GameObject::velocity.set(rdram, o, i, 0.0f);
        GameObject::target_velocity.set(rdram, o, i, 0.0f);
        GameObject::velocity_step.set(rdram, o, i, 0.0f);
    }
    ZadoveStackFrame locals(ctx, 16);
    f.wr<float>(locals.addr(0), 0.0f);
    f.wr<float>(locals.addr(4), -16.0f);
    f.wr<float>(locals.addr(8), overlay_f32(f, Data::kCarriedZ));
    const uint32_t s = static_cast<uint32_t>(f.call<flex_stalk_spawn>(locals.addr(0), GameObject::local_scale.at(o)));
    const uint32_t w = work_of(f, o);
    f.set(w, CarrierWork::stalk, s);
    if (s != 0)
        f.call<object_child_attach>(o, s);
    else
        f.call<object_destroy>(o);
}

// flex_stalk_carrier_work_alloc: r2 = 1 with the carrier's work record made.
GAME_FUNC(0x80471B6C, 0x38, flex_stalk_carrier_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, CarrierWork::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

GAME_FUNC(0x80471BA4, 0x28, flex_stalk_carrier_work_clear) {
    Frame f(rdram, ctx);
    f.call<memory_fill_halves>(work_of(f, f.arg_u32(0)), CarrierWork::kSize, 0u);
}

// flex_stalk_carrier_cycle_pose: three poses of four frames each.
GAME_FUNC(0x80471BCC, 0x44, flex_stalk_carrier_cycle_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = f.get(o, GameObject::kind_word);
    if (c != 0) {
        f.set(o, GameObject::kind_word, c - 1);
        return;
    }
    f.set(o, GameObject::kind_word, 3);
    const uint16_t pose = f.get(o, GameObject::frame_id) + 1;
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(pose >= 3 ? 0 : pose));
}

// flex_stalk_carrier_hold_stalk: holds the stalk at its place above the carrier.
GAME_FUNC(0x80471C10, 0x1C, flex_stalk_carrier_hold_stalk) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s != 0) GameObject::local_pos.set(rdram, s, 1, -16.0f);
}

// flex_stalk_carrier_state_waiting: carrier waiting until the player rides its stalk.
GAME_FUNC(0x80471C2C, 0x94, flex_stalk_carrier_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t s = f.get(work_of(f, o), CarrierWork::stalk);
    f.call<flex_stalk_carrier_cycle_pose>(o);
    f.call<flex_stalk_carrier_hold_stalk>(s);
    if (s == 0 || f.get(s, GameObject::mode) == 0 || f.get(work_of(f, s), StalkWork::riding) == 0) return;
    GameObject::target_velocity.set(rdram, o, 0, 0.5f);
    GameObject::velocity_step.set(rdram, o, 0, overlay_f32(f, Data::kDriftStep));
    f.call<flex_stalk_carrier_set_state>(o, kMode, 2u, f.get(o, GameObject::pose));
}

// flex_stalk_carrier_state_drifting: carrier drifting until a wall stops it.
GAME_FUNC(0x80471CC0, 0x78, flex_stalk_carrier_state_drifting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t s = f.get(work_of(f, o), CarrierWork::stalk);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<flex_stalk_carrier_cycle_pose>(o);
    f.call<flex_stalk_carrier_hold_stalk>(s);
    const uint32_t contact = f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::contact);
    if ((contact & game::ObjProbeSet::kSideAContact) != 0 || (contact & game::ObjProbeSet::kSideBContact) != 0) {
        GameObject::target_velocity.set(rdram, o, 0, 0.0f);
        GameObject::velocity.set(rdram, o, 0, 0.0f);
    }
}

// Carrier: enter a state.
GAME_FUNC(0x80471D38, 0x44, flex_stalk_carrier_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kCarrierStates + Data::kCarrierStateRow * mode + 4u * sub));
}

// flex_stalk_work_alloc: r2 = 1 with the stalk's work record made.
GAME_FUNC(0x80471D7C, 0x38, flex_stalk_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, StalkWork::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

// flex_stalk_work_init: the stalk's work record: straight up at rest.
GAME_FUNC(0x80471DB4, 0x6C, flex_stalk_work_init) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.call<memory_fill_halves>(w, StalkWork::kSize, 0u);
    f.set(w, StalkWork::tip_x, 0.0f);
    f.set(w, StalkWork::tip_y, kRestY);
    f.set(w, StalkWork::spare, 0.0f);
    f.set(w, StalkWork::eased_a, 90.0f);
    f.set(w, StalkWork::eased_b, kRestY);
    f.set(w, StalkWork::eased_goal_a, 90.0f);
    f.set(w, StalkWork::eased_goal_b, kRestY);
    f.set(w, StalkWork::goal_x, 0.0f);
    f.set(w, StalkWork::goal_y, kRestY);
    f.set(w, StalkWork::riding, 0);
    f.set(w, StalkWork::was_riding, 0);
    f.set(w, StalkWork::return_column, kNoColumn);
}

// The two quads: base to the middle of the tip, middle to the tip.
GAME_FUNC(0x80471E20, 0x198, flex_stalk_build_quads) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), v = f.arg_u32(1);
    const auto x = static_cast<int32_t>(f.get(w, StalkWork::tip_x)),
               y = static_cast<int32_t>(f.get(w, StalkWork::tip_y));
    const int32_t mx = x >> 1, my = y >> 1;
    const int32_t corners[8][4] = {
        {-64, 0, 0, 0},      {64, 0, 4096, 0},       {mx - 64, my, 0, 2048}, {mx + 64, my, 4096, 2048},
        {mx - 64, my, 0, 0}, {mx + 64, my, 4096, 0}, {x - 64, y, 0, 2048},   {x + 64, y, 4096, 2048}};
    for (uint32_t i = 0; i < 8; i++)
        put_vertex(f, v + game::Vtx::kSize * i, corners[i][0], corners[i][1], static_cast<int16_t>(corners[i][2]),
                   static_cast<int16_t>(corners[i][3]));
}

// flex_stalk_draw: the stalk's draw routine: render state, palette, then each quad with its
// half of the texture.
GAME_FUNC(0x80471FB8, 0x40C, flex_stalk_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    const auto tw = static_cast<int16_t>(f.call<object_kind_value>(o, 0u));
    const auto th = static_cast<int16_t>(static_cast<int32_t>(f.call<object_kind_value>(o, 1u)) >> 1);
    const uint32_t holder = game::GfxBuffer::cursor.at(context);
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(f.get(o, GameObject::gfx), ObjGfx::palette));
    // A vertex area too full would be written over the list below it: the
    // quads are left out for the frame.
    const uint32_t v = game::gfx::take_scratch_checked(rdram, kVertexBytes);
    if (v == 0) return;
    f.call<flex_stalk_build_quads>(work_of(f, o), v);
    const int32_t l = std::min(((tw * th + 1) >> 1) - 1, 2047);
    const int32_t q = tw / 8;
    const int32_t d = q < 1 ? 2048 : (2047 + q) / q;
    const uint32_t line = static_cast<uint32_t>((tw + 7) >> 3) & 0x1FF;
    const uint32_t block = 0x07000000u | (static_cast<uint32_t>(l) & 0xFFF) << 12 | (static_cast<uint32_t>(d) & 0xFFF);
    const uint32_t tile = 0xF5680000u | line << 9;
    const uint32_t size =
        (static_cast<uint32_t>((tw - 1) * 4) & 0xFFF) << 12 | (static_cast<uint32_t>((th - 1) * 4) & 0xFFF);
    const uint32_t texture = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::images);
    game::gfx::DisplayList list(rdram, holder);
    list.put(0x0400207Fu, v);
    load_half(list, texture, block, tile, size);
    list.call(overlay_base() + Data::kLowerQuad);
    load_half(list, texture + 0x800, block, tile, size);
    list.call(overlay_base() + Data::kUpperQuad);
    list.store();
}

// flex_stalk_shape_stick_axis: dead zone and range of one stick axis, in place.
GAME_FUNC(0x804723C4, 0x7C, flex_stalk_shape_stick_axis) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const int32_t v = f.rd<int32_t>(p), zone = f.arg_s32(1), range = f.arg_s32(2);
    int32_t m = static_cast<int32_t>(f.call<int_absolute>(v)) - zone;
    m = m < 0 ? 0 : std::min(m, range);
    f.wr<int32_t>(p, v < 0 ? -m : m);
}

// flex_stalk_read_stick: the stick sets the tip's goal while the player rides; the sounds follow
// the stick and the tip. r2 = 0.
GAME_FUNC(0x80472440, 0x21C, flex_stalk_read_stick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.ret(0);
    if (f.get(w, StalkWork::riding) == 0) {
        f.call<flex_stalk_stop_grow_sound>(o);
        f.call<flex_stalk_stop_return_sound>(o);
        return f.ret(0);
    }
    const uint32_t pad = f.get(game::GameGlobals::kAddress, game::GameGlobals::pad_state);
    ZadoveStackFrame locals(ctx, 8);
    f.wr<int32_t>(locals.addr(0), static_cast<int32_t>(f.get(pad, game::PadState::stick_x)));
    f.wr<int32_t>(locals.addr(4), static_cast<int32_t>(f.get(pad, game::PadState::stick_y)));
    f.call<flex_stalk_shape_stick_axis>(locals.addr(0), kDeadZone, kStickRange);
    f.call<flex_stalk_shape_stick_axis>(locals.addr(4), kDeadZone, kStickRange);
    const int32_t x = f.rd<int32_t>(locals.addr(0)), y = f.rd<int32_t>(locals.addr(4));
    const uint32_t platform = f.get(w, StalkWork::platform);
    if (x != 0 || y != 0) {
        f.call<flex_stalk_stop_return_sound>(o);
        f.call<flex_stalk_play_grow_sound>(o, platform);
    } else {
        f.call<flex_stalk_stop_grow_sound>(o);
        if (f.get(w, StalkWork::tip_x) != f.get(w, StalkWork::goal_x) ||
            f.get(w, StalkWork::tip_y) != f.get(w, StalkWork::goal_y))
            f.call<flex_stalk_play_return_sound>(o, platform);
        else
            f.call<flex_stalk_stop_return_sound>(o);
    }
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float a = f.call_f<float_absolute>(f.call_f<vector_angle_degrees>(fx, fy));
    const float c = f.call_f<angle_cosine>(a), s = f.call_f<angle_sine>(a);
    const float u = kReach * c;
    const float up = y >= 0 ? kReach * s : -6.0f * s;
    const float k = std::min(std::sqrt(fx * fx + fy * fy), kReach) / kReach * overlay_f32(f, Data::kReach);
    f.set(w, StalkWork::goal_x, u * k);
    f.set(w, StalkWork::goal_y, k * up + kRestY);
    f.ret(0);
}

// flex_stalk_ease_spares: easing of the two spare values toward their goals.
GAME_FUNC(0x8047265C, 0x98, flex_stalk_ease_spares) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float g = overlay_f32(f, Data::kEaseFraction), high = overlay_f32(f, Data::kEaseHigh);
    float e = (f.get(w, StalkWork::eased_goal_a) - f.get(w, StalkWork::eased_a)) * g;
    if (e > high || e < overlay_f32(f, Data::kEaseLowA)) f.set(w, StalkWork::eased_a, f.get(w, StalkWork::eased_a) + e);
    e = (f.get(w, StalkWork::eased_goal_b) - f.get(w, StalkWork::eased_b)) * g;
    if (e > high || e < overlay_f32(f, Data::kEaseLowB)) f.set(w, StalkWork::eased_b, f.get(w, StalkWork::eased_b) + e);
}

// flex_stalk_place_platform: the platform to the tip, three times as wide as the stalk.
GAME_FUNC(0x804726F4, 0x44, flex_stalk_place_platform) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t p = f.get(w, StalkWork::platform);
    const float sx = GameObject::local_scale.get(rdram, o, 0), sy = GameObject::local_scale.get(rdram, o, 1);
    GameObject::local_pos.set(rdram, p, 0, f.get(w, StalkWork::tip_x) * sx);
    GameObject::local_scale.set(rdram, p, 1, sy);
    GameObject::local_pos.set(rdram, p, 1, -f.get(w, StalkWork::tip_y) * sy);
    GameObject::local_scale.set(rdram, p, 0, 3.0f * sx);
}

// flex_stalk_wall_toward_left: wall tests of the riding player for a tip move toward -x and +x.
GAME_FUNC(0x80472738, 0x74, flex_stalk_wall_toward_left) {
    Frame f(rdram, ctx);
    f.ret(wall_on_side(f, false));
}
GAME_FUNC(0x804727AC, 0x74, flex_stalk_wall_toward_right) {
    Frame f(rdram, ctx);
    f.ret(wall_on_side(f, true));
}

// Steering: while ridden the tip travels toward the stick's goal (not into
// a wall the rider touches); 240 frames after the rider left it travels
// back to rest.
GAME_FUNC(0x80472820, 0x3DC, flex_stalk_state_steer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (f.call<flex_stalk_read_stick>(o, w) != 0) f.call<flex_stalk_ease_spares>(w);
    float x = f.get(w, StalkWork::tip_x), y = f.get(w, StalkWork::tip_y);
    if (f.get(w, StalkWork::riding) != 0) {
        const float gx = f.get(w, StalkWork::goal_x), gy = f.get(w, StalkWork::goal_y);
        const float dx = x - gx, dy = y - gy;
        const float speed = std::clamp(0.5f * std::sqrt(dx * dx + dy * dy), 0.5f, 2.0f);
        const auto [sx, sy] = axis_steps(f, dx, dy, speed);
        if ((x < gx && f.call<flex_stalk_wall_toward_right>(w) == 0) ||
            (x > gx && f.call<flex_stalk_wall_toward_left>(w) == 0))
            x = approach(x, gx, sx);
        y = approach(y, gy, sy);
        f.set(o, GameObject::kind_word, kIdleFrames);
    } else if (const int32_t idle = f.get(o, GameObject::kind_word); idle != 0) {
        f.set(o, GameObject::kind_word, idle - 1);
    } else {
        const float dy = y - kRestY;
        const float speed = std::clamp(0.25f * std::sqrt(x * x + dy * dy), 0.25f, 0.5f);
        const auto [sx, sy] = axis_steps(f, x, dy, speed);
        x = approach(x, 0.0f, sx);
        y = approach(y, kRestY, sy);
    }
    f.set(w, StalkWork::tip_x, x);
    f.set(w, StalkWork::tip_y, y);
    f.call<flex_stalk_place_platform>(o);
}

// Growth: the stalk swells to full size with its sound, then steers.
GAME_FUNC(0x80472BFC, 0x98, flex_stalk_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<flex_stalk_play_grow_sound>(o, f.get(work_of(f, o), StalkWork::platform));
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    float s = GameObject::local_scale.get(rdram, o, 0) + overlay_f32(f, Data::kGrowth);
    if (s > 1.0f) {
        s = 1.0f;
        f.call<flex_stalk_stop_grow_sound>(o);
        f.call<flex_stalk_set_state>(o, kMode, 2u, f.get(o, GameObject::pose));
    }
    GameObject::local_scale.set(rdram, o, 0, s);
    GameObject::local_scale.set(rdram, o, 1, s);
    f.call<flex_stalk_place_platform>(o);
}

// Stalk: enter a state.
GAME_FUNC(0x80472C94, 0x44, flex_stalk_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStalkStates + Data::kStalkStateRow * mode + 4u * sub));
}

// flex_stalk_make_platform: the platform made, started, attached and placed; r2 = 0 when none could
// be had.
GAME_FUNC(0x80472CD8, 0xC8, flex_stalk_make_platform) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(kPlatformKind));
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t p = static_cast<uint32_t>(f.call<object_create>(
        static_cast<uint32_t>(kPlatformKind) << 16 | kPlatformClassBits | n, 0.0f, 0.0f, -0.001f));
    if (p == 0) return f.ret(0);
    f.set(p, GameObject::id_low, static_cast<uint16_t>((n & 0x3FF) | (f.get(p, GameObject::id_low) & 0xFC00)));
    f.call<flex_stalk_platform_init>(p);
    f.call<object_child_attach>(o, p);
    f.set(work_of(f, o), StalkWork::platform, p);
    f.call<flex_stalk_place_platform>(o);
    f.call<object_category_lists_register>(p);
    f.ret(1);
}

// flex_stalk_spawn: A new stalk at the position, with the scale when one is given.
GAME_FUNC(0x80472DA0, 0x90, flex_stalk_spawn) {
    Frame f(rdram, ctx);
    const uint32_t pos = f.arg_u32(0), scale = f.arg_u32(1);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(kStalkKind));
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t o = static_cast<uint32_t>(
        f.call<object_create>(static_cast<uint32_t>(kStalkKind) << 16 | kStalkClassBits | n, f.rd<uint32_t>(pos),
                              f.rd<uint32_t>(pos + 4), f.rd<uint32_t>(pos + 8)));
    if (o != 0 && scale != 0)
        for (uint32_t i = 0; i < 3; i++) GameObject::local_scale.set(rdram, o, i, f.rd<float>(scale + 4 * i));
    f.ret(o);
}
