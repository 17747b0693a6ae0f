// The bending strips (curling, chain and swaying), the tip part they carry
// at the free end and the turning mount that turns its tip toward the
// player. Every kind group steps through its own state, motion and entry
// tables.
#define GAME_SECTION_ROM 0xB82CB0u
#define GAME_SECTION_RAM 0x80422A00u
#include <cstdint>

#include "game/function.h"
#include "game/records/bending_strip.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/mesh_panel.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using namespace game::kinds;
using Data = BendingStripOverlay;
using Work = StripWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr auto kAngle = GameObject::local_rot[2];
constexpr float kBendLimit = 270.0f;
constexpr float kHalfWidth = 16.0f, kSegment = 16.0f;
constexpr float kCurlStartY = -32.0f;
constexpr uint32_t kPauseRange = 120;

void put_point(const Frame& f, uint32_t at, float x, float y, int16_t z) {
    f.wr<int16_t>(at, static_cast<int16_t>(static_cast<int32_t>(x)));
    f.wr<int16_t>(at + 2, static_cast<int16_t>(static_cast<int32_t>(y)));
    f.wr<int16_t>(at + 4, z);
}

// A pair's two vertices across the centre at (x, y), turned by `mid`.
void put_pair(const Frame& f, uint32_t out, uint32_t pair, float x, float y, float mid, int16_t z_left,
              int16_t z_right) {
    const float c = f.call_f<angle_cosine>(mid), s = f.call_f<angle_sine>(mid);
    const uint32_t v = out + 2 * MeshPanelVertex::kPositionSize * pair;
    put_point(f, v, x - kHalfWidth * c, y - kHalfWidth * s, z_left);
    put_point(f, v + MeshPanelVertex::kPositionSize, x + kHalfWidth * c, y + kHalfWidth * s, z_right);
}

// The shape of a curling strip (out, rest, angle, count; centre line, end
// position, end angle), the two curling kinds differing in the end's z.
void curl_shape(const Frame& f, uint32_t end_z) {
    const uint32_t out = f.arg_u32(0), rest = f.arg_u32(1), n = f.arg_u32(3);
    const float a = f.arg_word_f(2);
    const uint32_t centre = f.arg_u32(4), end = f.arg_u32(5), end_angle = f.arg_u32(6);
    for (uint32_t i = 0; i < 12; i++) f.wr<int16_t>(out + 2 * i, f.rd<int16_t>(rest + 2 * i));
    put_point(f, centre, 0.0f, 0.0f, 0);
    put_point(f, centre + 6, 0.0f, kSegment, 0);
    const uint32_t pairs = n / 2;
    const float d = 2.0f * a / static_cast<float>(static_cast<int32_t>(pairs - 3));
    float x = 0.0f, y = kCurlStartY, prev = 0.0f, g = d;
    for (uint32_t p = 2; p + 1 < pairs; p++) {
        const float mid = prev + (g - prev) * 0.5f;
        const uint32_t r = rest + 2 * MeshPanelVertex::kPositionSize * p;
        put_pair(f, out, p, x, y, mid, f.rd<int16_t>(r + 4), f.rd<int16_t>(r + MeshPanelVertex::kPositionSize + 4));
        put_point(f, centre + 6 * p, x, y, 0);
        x += kSegment * f.call_f<angle_sine>(g);
        y -= kSegment * f.call_f<angle_cosine>(g);
        prev = g;
        g -= d;
    }
    f.wr<float>(end, x);
    f.wr<float>(end + 4, y);
    f.wr<float>(end + 8, overlay_f32(f, end_z));
    float k = g + d;
    if (k >= 360.0f) k -= 360.0f;
    if (k <= -360.0f) k += 360.0f;
    if (k > 90.0f && k < 270.0f) {
        k = 180.0f - k;
    } else if (k > -270.0f && k < -90.0f) {
        k = -180.0f - k;
    }
    f.wr<float>(end_angle, k);
}

// A curling kind's frame before its state's own step.
template <auto Shape>
void curl_core(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<tip_strip_fill_buffer>(o);
    f.call<Shape>(f.get(w, MeshPanelBlock::positions), overlay_base() + Data::kRestPositions,
                  zadove_float_to_bits(f.get(w, Work::bend)), f.get(w, MeshPanelBlock::position_count),
                  w + Work::kCentreLine, Work::end_pos.at(w), Work::end_angle.at(w));
    f.call<tip_strip_place_tip>(o);
}

// The chain's shape from its joint angles.
void chain_shape_of(const Frame& f, uint32_t w) {
    f.call<tip_strip_chain_shape>(f.get(w, MeshPanelBlock::positions), Work::joints.at(w),
                                  f.get(w, MeshPanelBlock::position_count), w + Work::kCentreLine, Work::end_pos.at(w),
                                  Work::end_angle.at(w));
}

// The joint angles between two poses at the work's blend.
void blend_joints(const Frame& f, uint32_t w, uint32_t pose_a, uint32_t pose_b) {
    f.call<tip_strip_blend_joints>(Work::joints.at(w), pose_a, pose_b, zadove_float_to_bits(f.get(w, Work::blend)),
                                   static_cast<uint32_t>(f.get(w, MeshPanelBlock::position_count)) / 2);
}

// Bend up by the speed; at the limit, held there and state `next`.
template <auto SetState>
void bend_up(const Frame& f, uint32_t o, uint32_t next) {
    const uint32_t w = work_of(f, o);
    const float a = f.get(w, Work::bend) + f.get(w, Work::bend_speed);
    f.set(w, Work::bend, a);
    if (a > kBendLimit) {
        f.set(w, Work::bend, kBendLimit);
        f.call<SetState>(o, 1, next, 0);
    }
}

template <auto SetState>
void bend_down(const Frame& f, uint32_t o, uint32_t next) {
    const uint32_t w = work_of(f, o);
    const float a = f.get(w, Work::bend) - f.get(w, Work::bend_speed);
    f.set(w, Work::bend, a);
    if (a < -kBendLimit) {
        f.set(w, Work::bend, -kBendLimit);
        f.call<SetState>(o, 1, next, 0);
    }
}

// Back toward straight by the speed; straight, it rests.
template <auto SetState>
void bend_back(const Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o);
    const float a = f.get(w, Work::bend), v = f.get(w, Work::bend_speed);
    bool straight = a == 0.0f;
    if (a > 0.0f) {
        f.set(w, Work::bend, a - v);
        straight = a - v <= 0.0f;
    } else if (a < 0.0f) {
        f.set(w, Work::bend, a + v);
        straight = a + v >= 0.0f;
    }
    if (!straight) return;
    f.set(w, Work::bend, 0.0f);
    f.call<SetState>(o, 1, 1, 0);
}

// The tip part at the free end of a strip: created, attached, set up and
// placed; a strip that cannot have one destroys itself.
void make_tip(const Frame& f, uint32_t o) {
    const uint32_t n = U32(f.call<kind_free_instance_number>(Data::kTipKind));
    if (n == Data::kNoInstance) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t tip = U32(f.call<object_create>(static_cast<uint32_t>(Data::kTipKind) << 16 | n, 0u, 0u, 0u));
    if (tip == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<object_child_attach>(o, tip);
    f.call<tip_strip_tip_init>(tip);
    f.call<tip_strip_place_tip>(o);
}

// What the strip inits begin with: the kind's resources and the work
// record; false (the object destroyed) when there is no work memory.
bool strip_set_up(const Frame& f, uint32_t o) {
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(f.get(o, GameObject::kind_code))));
    if (f.call<tip_strip_work_init>(o) == 0) {
        f.call<object_destroy>(o);
        return false;
    }
    return true;
}

void strip_display(const Frame& f, uint32_t o) {
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kStripGfx);
    f.set(o, GameObject::kind_word, 0);
}

// A curling kind's init: the bend speed 0.5 to 1.9 at random.
template <auto SetState>
void curl_init(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (!strip_set_up(f, o)) return;
    const uint32_t w = work_of(f, o);
    const auto r = static_cast<int32_t>(f.call<random_next>());
    f.set(w, Work::bend_speed, static_cast<float>(r % 15) / 10.0f + 0.5f);
    f.set(w, Work::pause, 0u);
    f.set(w, Work::pose_a, 0u);
    f.set(w, Work::pose_b, 0u);
    strip_display(f, o);
    f.call<SetState>(o, 1, 1, 0);
    make_tip(f, o);
}

// A chain blend: the core, the joints between the poses, the blend moved by
// its step and, at the end of its range, the next state.
void chain_blend(const Frame& f, uint32_t pose_a, uint32_t pose_b, uint32_t step, bool up, uint32_t next) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<tip_strip_chain_frame>(o);
    blend_joints(f, w, overlay_base() + pose_a, overlay_base() + pose_b);
    const float b = f.get(w, Work::blend) + (up ? overlay_f32(f, step) : -overlay_f32(f, step));
    f.set(w, Work::blend, b);
    if (up ? b > 1.0f : b < 0.0f) {
        f.set(w, Work::blend, up ? 1.0f : 0.0f);
        f.call<tip_strip_chain_set_state>(o, 1, next, 0);
    }
}

// A swaying blend between the work's two poses; at the end a pause of 0 to
// 119 frames.
void sway_blend(const Frame& f, uint32_t step, bool up, uint32_t next) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<tip_strip_sway_frame>(o);
    blend_joints(f, w, f.get(w, Work::pose_a), f.get(w, Work::pose_b));
    const float b = f.get(w, Work::blend) + (up ? overlay_f32(f, step) : -overlay_f32(f, step));
    f.set(w, Work::blend, b);
    if (up ? b > 1.0f : b < 0.0f) {
        f.set(w, Work::blend, up ? 1.0f : 0.0f);
        f.set(w, Work::pause, U32(f.call<random_next>()) % kPauseRange);
        f.call<tip_strip_sway_set_state>(o, 1, next, 0);
    }
}

void sway_pause(const Frame& f, uint32_t next) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<tip_strip_sway_frame>(o);
    const uint32_t left = f.get(w, Work::pause);
    if (left != 0) {
        f.set(w, Work::pause, left - 1);
        return;
    }
    f.call<tip_strip_sway_set_state>(o, 1, next, 0);
}

template <auto SetState>
void sway_init(const Frame& f, uint32_t which) {
    const uint32_t o = f.arg_u32(0);
    if (f.call<tip_strip_sway_set_up>(o) == 0) return;
    const uint32_t w = work_of(f, o);
    const uint32_t a = overlay_base() + Data::kSwayPoses[which][0], b = overlay_base() + Data::kSwayPoses[which][1];
    f.set(w, Work::pose_a, a);
    f.set(w, Work::pose_b, b);
    const uint32_t n = static_cast<uint32_t>(f.get(w, MeshPanelBlock::position_count)) / 2;
    for (uint32_t i = 0; i < n; i++) f.wr<float>(Work::joints.at(w) + 4 * i, f.rd<float>(a + 4 * i));
    f.set(w, Work::pause, 0u);
    f.set(w, Work::blend, 0.0f);
    f.call<SetState>(o, 1, 1, 0);
}

}  // namespace

// tip_strip_entry: entry (offset 0): the dispatcher for every kind code.
GAME_FUNC(0x80422A00, 0x10, tip_strip_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<tip_strip_init_by_kind>());
}

// tip_strip_init_by_kind(object): the init of the object's kind; other kinds none.
GAME_FUNC(0x80422A10, 0xF8, tip_strip_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kTipKind:
            f.call<tip_strip_tip_init>(o);
            break;
        case Data::kHungTipKind:
            f.call<tip_strip_hung_tip_init>(o);
            break;
        case Data::kMountKind:
            f.call<tip_strip_mount_init>(o);
            break;
        case Data::kCurlKind:
            f.call<tip_strip_curl_init>(o);
            break;
        case Data::kCurlTwinKind:
            f.call<tip_strip_twin_init>(o);
            break;
        case Data::kChainKind:
            f.call<tip_strip_chain_init>(o);
            break;
        case Data::kSwayKind:
            f.call<tip_strip_sway_init>(o);
            break;
        case Data::kSwayTwinKind:
            f.call<tip_strip_sway_twin_init>(o);
            break;
        default:
            break;
    }
}

// tip_strip_mount_set_motion(object, n): the mount's motion n.
GAME_FUNC(0x80422B08, 0x5C, tip_strip_mount_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kMount.motions);
}

// tip_strip_mount_start_entry(object): the mount's state entry.
GAME_FUNC(0x80422B64, 0x78, tip_strip_mount_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kMount.entries);
}

// tip_strip_mount_turn_timer(object): r2 = the turn timer, then counted down.
GAME_FUNC(0x80422BDC, 0x18, tip_strip_mount_turn_timer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t t = f.get(o, GameObject::kind_word);
    f.set(o, GameObject::kind_word, t - 1);
    f.ret(t);
}

// tip_strip_mount_turn_step(object, by): one turn step, at most one every 4 frames.
GAME_FUNC(0x80422BF4, 0x28, tip_strip_mount_turn_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_word) != 0) return;
    f.set(o, GameObject::kind_word, 4);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(f.get(o, GameObject::frame_id) + f.arg_u32(1)));
}

// tip_strip_mount_state_turn(mount): per frame, the turn toward the player's side and
// the tip placed by the turn step.
GAME_FUNC(0x80422C1C, 0x208, tip_strip_mount_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_word) != 0) f.call<tip_strip_mount_turn_timer>(o);
    const uint32_t player = U32(f.call<player_find>());
    if (player != 0) {
        ZadoveStackFrame locals(f.ctx, 16);
        const uint32_t pos = locals.addr(0);
        f.call<object_world_position>(pos, player);
        const float mx = f.get(o, GameObject::local_pos[0]), px = f.rd<float>(pos);
        const auto s = static_cast<int16_t>(f.get(o, GameObject::frame_id));
        int32_t by = 0;
        if (mx > px) {
            if (s != Data::kTurnSteps - 1) by = 1;
        } else if (mx < px) {
            if (s != 0) by = -1;
        } else if (s < Data::kTurnSteps / 2) {
            by = 1;
        } else if (s > Data::kTurnSteps / 2) {
            by = -1;
        }
        if (by != 0) f.call<tip_strip_mount_turn_step>(o, static_cast<uint32_t>(by));
    }
    const uint32_t s = 4u * static_cast<uint32_t>(static_cast<int16_t>(f.get(o, GameObject::frame_id)));
    const uint32_t c = f.get(o, GameObject::children[0]);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    f.set(c, GameObject::local_pos[0], sx * f.rd<float>(overlay_base() + Data::kTurnX + s));
    f.set(c, GameObject::local_pos[1], sy * f.rd<float>(overlay_base() + Data::kTurnY + s));
    f.set(c, GameObject::local_pos[2], overlay_f32(f, Data::kMountChildZ));
    f.set(c, GameObject::local_scale[0], sx);
    f.set(c, GameObject::local_scale[1], sy);
    f.set(c, kAngle, -f.rd<float>(overlay_base() + Data::kTurnAngle + s));
}

// tip_strip_mount_init(mount): init, with its tip of kind 0x4067; without one the
// mount destroys itself.
GAME_FUNC(0x80422E24, 0xE4, tip_strip_mount_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kMountGfx);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<tip_strip_mount_set_state>(o, 1, 1, 0);
    const uint32_t n = U32(f.call<kind_free_instance_number>(Data::kHungTipKind));
    if (n == Data::kNoInstance) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t id = static_cast<uint32_t>(Data::kHungTipKind) << 16 | Data::kMountChildClass | n;
    const uint32_t c = U32(f.call<object_create>(id, 0u, 0u, Data::kMountChildZBits));
    if (c == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(c, GameObject::id_low, static_cast<uint16_t>((f.get(c, GameObject::id_low) & 0xFC00) | (n & 0x3FF)));
    f.call<object_child_attach>(o, c);
    f.call<tip_strip_tip_init>(c);
}

// tip_strip_mount_set_state(mount, state, sub-state, motion): a mount with a draw type
// keeps the routine it has.
GAME_FUNC(0x80422F08, 0xA0, tip_strip_mount_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t state = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    const uint32_t motion = f.arg_u32(3);
    f.set(o, GameObject::mode, state);
    f.set(o, GameObject::sub_state, sub);
    const uint32_t at = Data::kMount.row * state + 4u * sub;
    if (f.get(o, GameObject::draw_type) == 0)
        f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kMount.routines + at));
    f.call<tip_strip_mount_set_motion>(o, motion);
    f.call<tip_strip_mount_start_entry>(o);
}

// tip_strip_mesh_set_up(block, work): the strip's mesh: the rest positions copied
// into the work, the vertex sources, the three buffers, buffer 0 next.
GAME_FUNC(0x80422FA8, 0x90, tip_strip_mesh_set_up) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0), w = f.arg_u32(1);
    f.set(block, MeshPanelBlock::position_count, Data::kVertices);
    f.set(block, MeshPanelBlock::positions, w + Work::kPositions);
    const uint32_t rest = overlay_base() + Data::kRestPositions;
    for (uint32_t i = 0; i < MeshPanelVertex::kPositionSize * Data::kVertices; i += 2)
        f.wr<int16_t>(w + Work::kPositions + i, f.rd<int16_t>(rest + i));
    f.set(block, MeshPanelBlock::sources, overlay_base() + Data::kVertexSources);
    f.set(block, MeshPanelBlock::vertex_count, Data::kVertices);
    for (uint32_t b = 0; b < MeshPanelBlock::kBuffers; b++)
        f.set(block, MeshPanelBlock::buffers[b], w + Work::kBuffers[b]);
    f.set(block, MeshPanelBlock::next_buffer, 0);
}

// tip_strip_step_none: a step that does nothing; r2 = 0.
GAME_FUNC(0x80423038, 0xC, tip_strip_step_none) {
    Frame f(rdram, ctx);
    f.ret(0);
}

// tip_strip_curl_set_motion(object, n): the curling strip's motion n.
GAME_FUNC(0x80423044, 0x5C, tip_strip_curl_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kCurl.motions);
}

// tip_strip_curl_start_entry(object): the curling strip's state entry.
GAME_FUNC(0x804230A0, 0x78, tip_strip_curl_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kCurl.entries);
}

// tip_strip_work_release(work): the strips' work needs nothing given back.
GAME_FUNC(0x80423118, 0x8, tip_strip_work_release) {}

// tip_strip_draw_commands(list holder, work, texture, palette, colours): the render
// state, the 32x64 colour-index texture and the strip in three vertex loads
// of the buffer filled last.
GAME_FUNC(0x80423120, 0x224, tip_strip_draw_commands) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), w = f.arg_u32(1), texture = f.arg_u32(2), palette = f.arg_u32(3);
    const uint32_t colours = f.arg_u32(4);
    f.call<render_state_entry_second_half>(holder, gfx::gbi::kTlutRgba16, 5u);
    f.call<palette_load_for_ci>(holder, gfx::gbi::kFmtCi, 1u, palette);
    gfx::DisplayList dl(rdram, holder);
    dl.put(0xFA000000u, static_cast<uint32_t>(f.rd<uint8_t>(colours)) << 24 |
                            static_cast<uint32_t>(f.rd<uint8_t>(colours + 1)) << 16 |
                            static_cast<uint32_t>(f.rd<uint8_t>(colours + 2)) << 8 | f.rd<uint8_t>(colours + 3));
    dl.put(0xFD500000u, texture);
    dl.put(0xF5500000u, 0x07018000u);
    dl.load_sync();
    dl.put(0xF3000000u, 0x073FF200u);
    dl.pipe_sync();
    dl.put(0xF5480800u, 0x00018000u);
    dl.put(0xF2000000u, 0x0007C0FCu);
    const uint32_t buffer = f.get(w, MeshPanelBlock::last_filled);
    dl.put(0x040040FFu, buffer);
    dl.call(overlay_base() + Data::kListFront);
    dl.put(0x040040FFu, buffer + 0xE0);
    dl.call(overlay_base() + Data::kListFront);
    dl.put(0x0400185Fu, buffer + 0x1C0);
    dl.call(overlay_base() + Data::kListBack);
    dl.store();
}

// tip_strip_draw(draw context, object): the strip's draw routine, with the
// texture of its pose and its display colours.
GAME_FUNC(0x80423344, 0xB0, tip_strip_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t texture = mesh_panel_texture(f, o);
    f.call<tip_strip_draw_commands>(GfxBuffer::cursor.at(dc), work_of(f, o), texture,
                                    f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data),
                                    ObjGfx::prim_colour.at(f.get(o, GameObject::gfx)));
}

// tip_strip_fill_buffer(object): the next vertex buffer from the positions, y
// upward on screen; it becomes the one drawn.
GAME_FUNC(0x804233F4, 0xCC, tip_strip_fill_buffer) {
    Frame f(rdram, ctx);
    const uint32_t block = work_of(f, f.arg_u32(0));
    const uint16_t index = f.get(block, MeshPanelBlock::next_buffer);
    const uint32_t buffer = f.get(block, MeshPanelBlock::buffers[index]);
    const uint32_t positions = f.get(block, MeshPanelBlock::positions);
    const uint32_t sources = f.get(block, MeshPanelBlock::sources);
    const int32_t count = f.get(block, MeshPanelBlock::vertex_count);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t src = sources + MeshVertexSource::kSize * static_cast<uint32_t>(i);
        const uint32_t v = buffer + MeshPanelVertex::kSize * static_cast<uint32_t>(i);
        const uint32_t p =
            positions + MeshPanelVertex::kPositionSize * static_cast<uint32_t>(f.get(src, MeshVertexSource::position));
        f.set(v, MeshPanelVertex::pos[0], f.rd<int16_t>(p));
        f.set(v, MeshPanelVertex::pos[1], static_cast<int16_t>(-f.rd<int16_t>(p + 2)));
        f.set(v, MeshPanelVertex::pos[2], f.rd<int16_t>(p + 4));
        f.set(v, MeshPanelVertex::flag, 0);
        f.set(v, MeshPanelVertex::s, f.get(src, MeshVertexSource::s));
        f.set(v, MeshPanelVertex::t, f.get(src, MeshVertexSource::t));
        for (uint32_t c = 0; c < 4; c++) f.set(v, MeshPanelVertex::colour[c], c == 2 ? MeshPanelVertex::kAlpha : 0);
    }
    f.set(block, MeshPanelBlock::last_filled, buffer);
    mesh_panel_advance(f, block);
}

// tip_strip_work_init(object): the work record, its mesh and first buffer and
// the draw routine; r2 = 1, or 0 without work memory.
GAME_FUNC(0x804234C0, 0xE8, tip_strip_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work_release, address_of<tip_strip_work_release>());
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    f.call<tip_strip_mesh_set_up>(w, w);
    f.set(w, Work::bend, 0.0f);
    for (uint32_t i = 0; i < Work::kJoints; i++) f.set(w, Work::joints[i], 0.0f);
    f.set(w, Work::one, 1);
    for (uint32_t i = 0; i < 3; i++) f.set(w, Work::end_pos[i], 0.0f);
    f.call<tip_strip_fill_buffer>(o);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<tip_strip_draw>());
    f.ret(1);
}

// tip_strip_place_tip(object): the tip at the free end, scaled with the strip.
GAME_FUNC(0x804235A8, 0x88, tip_strip_place_tip) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t c = f.get(o, GameObject::children[0]);
    for (uint32_t i = 0; i < 3; i++) f.set(c, GameObject::local_scale[i], f.get(o, GameObject::local_scale[i]));
    f.set(c, kAngle, -f.get(w, Work::end_angle));
    for (uint32_t i = 0; i < 3; i++)
        f.set(c, GameObject::local_pos[i], f.get(o, GameObject::local_scale[i]) * f.get(w, Work::end_pos[i]));
}

// tip_strip_curl_shape(out, rest, angle, count; centre line, end, end angle): the
// curling shape.
GAME_FUNC(0x80423630, 0x3DC, tip_strip_curl_shape) {
    Frame f(rdram, ctx);
    curl_shape(f, Data::kCurlEndZ);
}

// tip_strip_curl_frame(object): the curling strip's frame.
GAME_FUNC(0x80423A0C, 0x60, tip_strip_curl_frame) {
    Frame f(rdram, ctx);
    curl_core<tip_strip_curl_shape>(f);
}

// tip_strip_curl_state_begin(object): the core, then state 2.
GAME_FUNC(0x80423A6C, 0x34, tip_strip_curl_state_begin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_curl_frame>(o);
    f.call<tip_strip_curl_set_state>(o, 1, 2, 0);
}

// tip_strip_curl_state_bend_up(object): bends up.
GAME_FUNC(0x80423AA0, 0x6C, tip_strip_curl_state_bend_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_curl_frame>(o);
    bend_up<tip_strip_curl_set_state>(f, o, 3);
}

// tip_strip_curl_state_bend_down(object): bends down.
GAME_FUNC(0x80423B0C, 0x6C, tip_strip_curl_state_bend_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_curl_frame>(o);
    bend_down<tip_strip_curl_set_state>(f, o, 2);
}

// tip_strip_curl_state_straighten(object): back to straight.
GAME_FUNC(0x80423B78, 0xDC, tip_strip_curl_state_straighten) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_curl_frame>(o);
    bend_back<tip_strip_curl_set_state>(f, o);
}

// tip_strip_curl_init(object): init of the curling strip.
GAME_FUNC(0x80423C54, 0x164, tip_strip_curl_init) {
    Frame f(rdram, ctx);
    curl_init<tip_strip_curl_set_state>(f);
}

// tip_strip_curl_set_state: tip_strip_curl_set_state(object, state, sub-state, motion).
GAME_FUNC(0x80423DB8, 0x6C, tip_strip_curl_set_state) {
    Frame f(rdram, ctx);
    set_table_state<tip_strip_curl_set_motion, tip_strip_curl_start_entry>(f, overlay_base() + Data::kCurl.routines,
                                                                           Data::kCurl.row);
}

// tip_strip_twin_set_motion(object, n): the twin curling strip's motion n.
GAME_FUNC(0x80423E24, 0x5C, tip_strip_twin_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kCurlTwin.motions);
}

// tip_strip_twin_start_entry(object): its state entry.
GAME_FUNC(0x80423E80, 0x78, tip_strip_twin_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kCurlTwin.entries);
}

// tip_strip_twin_shape: the twin's curling shape.
GAME_FUNC(0x80423EF8, 0x2AC, tip_strip_twin_shape) {
    Frame f(rdram, ctx);
    curl_shape(f, Data::kCurlTwinEndZ);
}

// tip_strip_twin_frame(object): the twin's frame.
GAME_FUNC(0x804241A4, 0x60, tip_strip_twin_frame) {
    Frame f(rdram, ctx);
    curl_core<tip_strip_twin_shape>(f);
}

GAME_FUNC(0x80424204, 0x34, tip_strip_twin_state_begin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_twin_frame>(o);
    f.call<tip_strip_twin_set_state>(o, 1, 2, 0);
}

GAME_FUNC(0x80424238, 0x6C, tip_strip_twin_state_bend_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_twin_frame>(o);
    bend_up<tip_strip_twin_set_state>(f, o, 3);
}

GAME_FUNC(0x804242A4, 0x6C, tip_strip_twin_state_bend_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_twin_frame>(o);
    bend_down<tip_strip_twin_set_state>(f, o, 2);
}

GAME_FUNC(0x80424310, 0xDC, tip_strip_twin_state_straighten) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_twin_frame>(o);
    bend_back<tip_strip_twin_set_state>(f, o);
}

// tip_strip_twin_init(object): init of the twin curling strip.
GAME_FUNC(0x804243EC, 0x164, tip_strip_twin_init) {
    Frame f(rdram, ctx);
    curl_init<tip_strip_twin_set_state>(f);
}

GAME_FUNC(0x80424550, 0x6C, tip_strip_twin_set_state) {
    Frame f(rdram, ctx);
    set_table_state<tip_strip_twin_set_motion, tip_strip_twin_start_entry>(f, overlay_base() + Data::kCurlTwin.routines,
                                                                           Data::kCurlTwin.row);
}

// tip_strip_chain_set_motion(object, n): the chain's motion n.
GAME_FUNC(0x804245BC, 0x5C, tip_strip_chain_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kChain.motions);
}

GAME_FUNC(0x80424618, 0x78, tip_strip_chain_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kChain.entries);
}

// tip_strip_chain_shape(out, joints, count, centre line; end, end angle): the chain
// shape, each pair turned halfway between its joint and the one before.
GAME_FUNC(0x80424690, 0x194, tip_strip_chain_shape) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), joints = f.arg_u32(1), n = f.arg_u32(2), centre = f.arg_u32(3);
    const uint32_t end = f.arg_u32(4), end_angle = f.arg_u32(5);
    float x = 0.0f, y = 0.0f, g = 0.0f;
    for (uint32_t p = 0; p < n / 2; p++) {
        g = f.rd<float>(joints + 4 * p);
        const float prev = f.rd<float>(joints + 4 * (p == 0 ? 0 : p - 1));
        put_pair(f, out, p, x, y, prev + (g - prev) * 0.5f, 0, 0);
        put_point(f, centre + 6 * p, x, y, 0);
        x += kSegment * f.call_f<angle_sine>(g);
        y -= kSegment * f.call_f<angle_cosine>(g);
    }
    f.wr<float>(end, x);
    f.wr<float>(end + 4, y);
    f.wr<float>(end + 8, overlay_f32(f, Data::kChainEndZ));
    f.wr<float>(end_angle, g);
}

// tip_strip_blend_joints(out, pose a, pose b, blend, count): out = a + (b - a) blend.
GAME_FUNC(0x80424824, 0x17C, tip_strip_blend_joints) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), a = f.arg_u32(1), b = f.arg_u32(2), n = f.arg_u32(4);
    const float t = f.arg_word_f(3);
    for (uint32_t i = 0; i < n; i++) {
        const float from = f.rd<float>(a + 4 * i);
        f.wr<float>(out + 4 * i, from + (f.rd<float>(b + 4 * i) - from) * t);
    }
}

// tip_strip_chain_frame(object): the chain's frame.
GAME_FUNC(0x804249A0, 0x54, tip_strip_chain_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_fill_buffer>(o);
    chain_shape_of(f, work_of(f, o));
    f.call<tip_strip_place_tip>(o);
}

GAME_FUNC(0x804249F4, 0x28, tip_strip_chain_state_hold) {
    Frame f(rdram, ctx);
    f.call<tip_strip_chain_frame>(f.arg_u32(0));
}

// tip_strip_chain_state_hang_to_left: the chain's blends through its four poses.
GAME_FUNC(0x80424A1C, 0xA4, tip_strip_chain_state_hang_to_left) {
    Frame f(rdram, ctx);
    chain_blend(f, Data::kPoseHang, Data::kPoseLeft, Data::kChainSteps[0], true, 3);
}
GAME_FUNC(0x80424AC0, 0xA0, tip_strip_chain_state_left_to_mid) {
    Frame f(rdram, ctx);
    chain_blend(f, Data::kPoseMid, Data::kPoseLeft, Data::kChainSteps[1], false, 4);
}
GAME_FUNC(0x80424B60, 0xA4, tip_strip_chain_state_mid_to_right) {
    Frame f(rdram, ctx);
    chain_blend(f, Data::kPoseMid, Data::kPoseRight, Data::kChainSteps[2], true, 5);
}
GAME_FUNC(0x80424C04, 0xA0, tip_strip_chain_state_right_to_hang) {
    Frame f(rdram, ctx);
    chain_blend(f, Data::kPoseHang, Data::kPoseRight, Data::kChainSteps[3], false, 1);
}

// tip_strip_chain_init(object): init of the chain, hanging in its first pose.
GAME_FUNC(0x80424CA4, 0x1B0, tip_strip_chain_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!strip_set_up(f, o)) return;
    const uint32_t w = work_of(f, o);
    const uint32_t n = static_cast<uint32_t>(f.get(w, MeshPanelBlock::position_count)) / 2;
    const uint32_t pose = overlay_base() + Data::kPoseHang;
    for (uint32_t i = 0; i < n; i++) f.wr<float>(Work::joints.at(w) + 4 * i, f.rd<float>(pose + 4 * i));
    f.set(w, Work::blend, 0.0f);
    f.set(w, Work::pause, 0u);
    f.set(w, Work::pose_a, 0u);
    f.set(w, Work::pose_b, 0u);
    strip_display(f, o);
    f.call<tip_strip_chain_set_state>(o, 1, 1, 0);
    make_tip(f, o);
}

GAME_FUNC(0x80424E54, 0x6C, tip_strip_chain_set_state) {
    Frame f(rdram, ctx);
    set_table_state<tip_strip_chain_set_motion, tip_strip_chain_start_entry>(f, overlay_base() + Data::kChain.routines,
                                                                             Data::kChain.row);
}

// tip_strip_sway_set_motion(object, n): the swaying strips' motion n.
GAME_FUNC(0x80424EC0, 0x5C, tip_strip_sway_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kSway.motions);
}

GAME_FUNC(0x80424F1C, 0x78, tip_strip_sway_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kSway.entries);
}

// tip_strip_sway_frame(object): a swaying strip's frame; it has no tip.
GAME_FUNC(0x80424F94, 0x4C, tip_strip_sway_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_fill_buffer>(o);
    chain_shape_of(f, work_of(f, o));
}

GAME_FUNC(0x80424FE0, 0x54, tip_strip_sway_state_pause_1) {
    Frame f(rdram, ctx);
    sway_pause(f, 2);
}
GAME_FUNC(0x80425034, 0xA8, tip_strip_sway_state_sway_out) {
    Frame f(rdram, ctx);
    sway_blend(f, Data::kSwayUpStep, true, 3);
}
GAME_FUNC(0x804250DC, 0x54, tip_strip_sway_state_pause_2) {
    Frame f(rdram, ctx);
    sway_pause(f, 4);
}
GAME_FUNC(0x80425130, 0xA4, tip_strip_sway_state_sway_back) {
    Frame f(rdram, ctx);
    sway_blend(f, Data::kSwayDownStep, false, 1);
}

// tip_strip_sway_set_up(object): what both swaying inits begin with; r2 = 0 when
// the object had to go for want of work memory.
GAME_FUNC(0x804251D4, 0x6C, tip_strip_sway_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!strip_set_up(f, o)) return f.ret(0);
    strip_display(f, o);
    f.ret(1);
}

GAME_FUNC(0x80425240, 0xE4, tip_strip_sway_init) {
    Frame f(rdram, ctx);
    sway_init<tip_strip_sway_set_state>(f, 0);
}
GAME_FUNC(0x80425324, 0xE4, tip_strip_sway_twin_init) {
    Frame f(rdram, ctx);
    sway_init<tip_strip_sway_set_state>(f, 1);
}

GAME_FUNC(0x80425408, 0x6C, tip_strip_sway_set_state) {
    Frame f(rdram, ctx);
    set_table_state<tip_strip_sway_set_motion, tip_strip_sway_start_entry>(f, overlay_base() + Data::kSway.routines,
                                                                           Data::kSway.row);
}

// tip_strip_tip_set_motion(object, n): the tip part's motion n.
GAME_FUNC(0x80425474, 0x5C, tip_strip_tip_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kTip.motions);
}

GAME_FUNC(0x804254D0, 0x78, tip_strip_tip_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kTip.entries);
}

// tip_strip_tip_run_step(object): the tip part's step routine and its pose.
GAME_FUNC(0x80425548, 0x5C, tip_strip_tip_run_step) {
    Frame f(rdram, ctx);
    run_table_step(f);
}

// tip_strip_tip_state_sound(object): per frame; its sound on every frame of pose 1.
GAME_FUNC(0x804255A4, 0x4C, tip_strip_tip_state_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tip_strip_tip_run_step>(o);
    if (f.get(o, GameObject::frame_id) != Data::kTipSoundPose) return;
    f.call<sound_request_effect>(
        static_cast<uint32_t>(Data::kTipSound),
        U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// tip_strip_tip_init: tip_strip_tip_init(object), tip_strip_hung_tip_init(object): init of the tip part.
GAME_FUNC(0x804255F0, 0x48, tip_strip_tip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kTipGfx);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<tip_strip_tip_set_state>(o, 1, 1, 0);
}
GAME_FUNC_SAME(0x80425638, 0x48, tip_strip_hung_tip_init, tip_strip_tip_init);

GAME_FUNC(0x80425680, 0x6C, tip_strip_tip_set_state) {
    Frame f(rdram, ctx);
    set_table_state<tip_strip_tip_set_motion, tip_strip_tip_start_entry>(f, overlay_base() + Data::kTip.routines,
                                                                         Data::kTip.row);
}
