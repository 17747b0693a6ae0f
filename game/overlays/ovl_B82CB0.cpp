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

float data_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
uint32_t work_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::work); }

void put_point(const Frame& f, uint32_t at, float x, float y, int16_t z) {
    f.wr<int16_t>(at, static_cast<int16_t>(static_cast<int32_t>(x)));
    f.wr<int16_t>(at + 2, static_cast<int16_t>(static_cast<int32_t>(y)));
    f.wr<int16_t>(at + 4, z);
}

// A pair's two vertices across the centre at (x, y), turned by `mid`.
void put_pair(const Frame& f, uint32_t out, uint32_t pair, float x, float y, float mid, int16_t z_left, int16_t z_right) {
    const float c = f.call_f<func_80066E88>(mid), s = f.call_f<func_80066DE4>(mid);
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
        x += kSegment * f.call_f<func_80066DE4>(g);
        y -= kSegment * f.call_f<func_80066E88>(g);
        prev = g;
        g -= d;
    }
    f.wr<float>(end, x);
    f.wr<float>(end + 4, y);
    f.wr<float>(end + 8, data_f(f, end_z));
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
    f.call<func_804233F4>(o);
    f.call<Shape>(f.get(w, MeshPanelBlock::positions), overlay_base() + Data::kRestPositions,
                  zadove_float_to_bits(f.get(w, Work::bend)), f.get(w, MeshPanelBlock::position_count),
                  w + Work::kCentreLine, Work::end_pos.at(w), Work::end_angle.at(w));
    f.call<func_804235A8>(o);
}

// The chain's shape from its joint angles.
void chain_shape_of(const Frame& f, uint32_t w) {
    f.call<func_80424690>(f.get(w, MeshPanelBlock::positions), Work::joints.at(w), f.get(w, MeshPanelBlock::position_count),
                          w + Work::kCentreLine, Work::end_pos.at(w), Work::end_angle.at(w));
}

// The joint angles between two poses at the work's blend.
void blend_joints(const Frame& f, uint32_t w, uint32_t pose_a, uint32_t pose_b) {
    f.call<func_80424824>(Work::joints.at(w), pose_a, pose_b, zadove_float_to_bits(f.get(w, Work::blend)),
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
    const uint32_t n = U32(f.call<func_80047090>(Data::kTipKind));
    if (n == Data::kNoInstance) {
        f.call<func_800445A4>(o);
        return;
    }
    const uint32_t tip = U32(f.call<func_8004613C>(static_cast<uint32_t>(Data::kTipKind) << 16 | n, 0u, 0u, 0u));
    if (tip == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    f.call<func_80047F9C>(o, tip);
    f.call<func_804255F0>(tip);
    f.call<func_804235A8>(o);
}

// What the strip inits begin with: the kind's resources and the work
// record; false (the object destroyed) when there is no work memory.
bool strip_set_up(const Frame& f, uint32_t o) {
    f.set(o, GameObject::kind_desc, U32(f.call<func_80051194>(f.get(o, GameObject::kind_code))));
    if (f.call<func_804234C0>(o) == 0) {
        f.call<func_800445A4>(o);
        return false;
    }
    return true;
}

void strip_display(const Frame& f, uint32_t o) {
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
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
    const auto r = static_cast<int32_t>(f.call<func_800653D8>());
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
    f.call<func_804249A0>(o);
    blend_joints(f, w, overlay_base() + pose_a, overlay_base() + pose_b);
    const float b = f.get(w, Work::blend) + (up ? data_f(f, step) : -data_f(f, step));
    f.set(w, Work::blend, b);
    if (up ? b > 1.0f : b < 0.0f) {
        f.set(w, Work::blend, up ? 1.0f : 0.0f);
        f.call<func_80424E54>(o, 1, next, 0);
    }
}

// A swaying blend between the work's two poses; at the end a pause of 0 to
// 119 frames.
void sway_blend(const Frame& f, uint32_t step, bool up, uint32_t next) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_80424F94>(o);
    blend_joints(f, w, f.get(w, Work::pose_a), f.get(w, Work::pose_b));
    const float b = f.get(w, Work::blend) + (up ? data_f(f, step) : -data_f(f, step));
    f.set(w, Work::blend, b);
    if (up ? b > 1.0f : b < 0.0f) {
        f.set(w, Work::blend, up ? 1.0f : 0.0f);
        f.set(w, Work::pause, U32(f.call<func_800653D8>()) % kPauseRange);
        f.call<func_80425408>(o, 1, next, 0);
    }
}

void sway_pause(const Frame& f, uint32_t next) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_80424F94>(o);
    const uint32_t left = f.get(w, Work::pause);
    if (left != 0) {
        f.set(w, Work::pause, left - 1);
        return;
    }
    f.call<func_80425408>(o, 1, next, 0);
}

template <auto SetState>
void sway_init(const Frame& f, uint32_t which) {
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_804251D4>(o) == 0) return;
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

// Entry (offset 0): the dispatcher for every kind code.
GAME_FUNC(0x80422A00, 0x10) {
    Frame f(rdram, ctx);
    f.ret(address_of<func_80422A10>());
}

// func_80422A10(object): the init of the object's kind; other kinds none.
GAME_FUNC(0x80422A10, 0xF8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kTipKind: f.call<func_804255F0>(o); break;
        case Data::kHungTipKind: f.call<func_80425638>(o); break;
        case Data::kMountKind: f.call<func_80422E24>(o); break;
        case Data::kCurlKind: f.call<func_80423C54>(o); break;
        case Data::kCurlTwinKind: f.call<func_804243EC>(o); break;
        case Data::kChainKind: f.call<func_80424CA4>(o); break;
        case Data::kSwayKind: f.call<func_80425240>(o); break;
        case Data::kSwayTwinKind: f.call<func_80425324>(o); break;
        default: break;
    }
}

// func_80422B08(object, n): the mount's motion n.
GAME_FUNC(0x80422B08, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kMount.motions);
}

// func_80422B64(object): the mount's state entry.
GAME_FUNC(0x80422B64, 0x78) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kMount.entries);
}

// func_80422BDC(object): r2 = the turn timer, then counted down.
GAME_FUNC(0x80422BDC, 0x18) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t t = f.get(o, GameObject::kind_word);
    f.set(o, GameObject::kind_word, t - 1);
    f.ret(t);
}

// func_80422BF4(object, by): one turn step, at most one every 4 frames.
GAME_FUNC(0x80422BF4, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_word) != 0) return;
    f.set(o, GameObject::kind_word, 4);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(f.get(o, GameObject::frame_id) + f.arg_u32(1)));
}

// func_80422C1C(mount): per frame, the turn toward the player's side and
// the tip placed by the turn step.
GAME_FUNC(0x80422C1C, 0x208) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_word) != 0) f.call<func_80422BDC>(o);
    const uint32_t player = U32(f.call<func_8004700C>());
    if (player != 0) {
        ZadoveStackFrame locals(f.ctx, 16);
        const uint32_t pos = locals.addr(0);
        f.call<func_80047AB8>(pos, player);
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
        if (by != 0) f.call<func_80422BF4>(o, static_cast<uint32_t>(by));
    }
    const uint32_t s = 4u * static_cast<uint32_t>(static_cast<int16_t>(f.get(o, GameObject::frame_id)));
    const uint32_t c = f.get(o, GameObject::children[0]);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    f.set(c, GameObject::local_pos[0], sx * f.rd<float>(overlay_base() + Data::kTurnX + s));
    f.set(c, GameObject::local_pos[1], sy * f.rd<float>(overlay_base() + Data::kTurnY + s));
    f.set(c, GameObject::local_pos[2], data_f(f, Data::kMountChildZ));
    f.set(c, GameObject::local_scale[0], sx);
    f.set(c, GameObject::local_scale[1], sy);
    f.set(c, kAngle, -f.rd<float>(overlay_base() + Data::kTurnAngle + s));
}

// func_80422E24(mount): init, with its tip of kind 0x4067; without one the
// mount destroys itself.
GAME_FUNC(0x80422E24, 0xE4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kMountGfx);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<func_80422F08>(o, 1, 1, 0);
    const uint32_t n = U32(f.call<func_80047090>(Data::kHungTipKind));
    if (n == Data::kNoInstance) {
        f.call<func_800445A4>(o);
        return;
    }
    const uint32_t id = static_cast<uint32_t>(Data::kHungTipKind) << 16 | Data::kMountChildClass | n;
    const uint32_t c = U32(f.call<func_8004613C>(id, 0u, 0u, Data::kMountChildZBits));
    if (c == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    f.set(c, GameObject::id_low, static_cast<uint16_t>((f.get(c, GameObject::id_low) & 0xFC00) | (n & 0x3FF)));
    f.call<func_80047F9C>(o, c);
    f.call<func_804255F0>(c);
}

// func_80422F08(mount, state, sub-state, motion): a mount with a draw type
// keeps the routine it has.
GAME_FUNC(0x80422F08, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t state = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    const uint32_t motion = f.arg_u32(3);
    f.set(o, GameObject::mode, state);
    f.set(o, GameObject::sub_state, sub);
    const uint32_t at = Data::kMount.row * state + 4u * sub;
    if (f.get(o, GameObject::draw_type) == 0)
        f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kMount.routines + at));
    f.call<func_80422B08>(o, motion);
    f.call<func_80422B64>(o);
}

// func_80422FA8(block, work): the strip's mesh: the rest positions copied
// into the work, the vertex sources, the three buffers, buffer 0 next.
GAME_FUNC(0x80422FA8, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0), w = f.arg_u32(1);
    f.set(block, MeshPanelBlock::position_count, Data::kVertices);
    f.set(block, MeshPanelBlock::positions, w + Work::kPositions);
    const uint32_t rest = overlay_base() + Data::kRestPositions;
    for (uint32_t i = 0; i < MeshPanelVertex::kPositionSize * Data::kVertices; i += 2)
        f.wr<int16_t>(w + Work::kPositions + i, f.rd<int16_t>(rest + i));
    f.set(block, MeshPanelBlock::sources, overlay_base() + Data::kVertexSources);
    f.set(block, MeshPanelBlock::vertex_count, Data::kVertices);
    for (uint32_t b = 0; b < MeshPanelBlock::kBuffers; b++) f.set(block, MeshPanelBlock::buffers[b], w + Work::kBuffers[b]);
    f.set(block, MeshPanelBlock::next_buffer, 0);
}

// func_80423038: a step that does nothing; r2 = 0.
GAME_FUNC(0x80423038, 0xC) {
    Frame f(rdram, ctx);
    f.ret(0);
}

// func_80423044(object, n): the curling strip's motion n.
GAME_FUNC(0x80423044, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kCurl.motions);
}

// func_804230A0(object): the curling strip's state entry.
GAME_FUNC(0x804230A0, 0x78) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kCurl.entries);
}

// func_80423118(work): the strips' work needs nothing given back.
GAME_FUNC(0x80423118, 0x8) {}

// func_80423120(list holder, work, texture, palette, colours): the render
// state, the 32x64 colour-index texture and the strip in three vertex loads
// of the buffer filled last.
GAME_FUNC(0x80423120, 0x224) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), w = f.arg_u32(1), texture = f.arg_u32(2), palette = f.arg_u32(3);
    const uint32_t colours = f.arg_u32(4);
    f.call<func_80077338>(holder, gfx::gbi::kTlutRgba16, 5u);
    f.call<func_8007711C>(holder, gfx::gbi::kFmtCi, 1u, palette);
    gfx::DisplayList dl(rdram, holder);
    dl.put(0xFA000000u, static_cast<uint32_t>(f.rd<uint8_t>(colours)) << 24 | static_cast<uint32_t>(f.rd<uint8_t>(colours + 1)) << 16 |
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

// func_80423344(draw context, object): the strip's draw routine, with the
// texture of its pose and its display colours.
GAME_FUNC(0x80423344, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t texture = mesh_panel_texture(f, o);
    f.call<func_80423120>(GfxBuffer::cursor.at(dc), work_of(f, o), texture,
                          f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data),
                          ObjGfx::prim_colour.at(f.get(o, GameObject::gfx)));
}

// func_804233F4(object): the next vertex buffer from the positions, y
// upward on screen; it becomes the one drawn.
GAME_FUNC(0x804233F4, 0xCC) {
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

// func_804234C0(object): the work record, its mesh and first buffer and
// the draw routine; r2 = 1, or 0 without work memory.
GAME_FUNC(0x804234C0, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<func_80045A34>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work_release, address_of<func_80423118>());
    f.call<func_80065728>(w, Work::kSize, 0u);
    f.call<func_80422FA8>(w, w);
    f.set(w, Work::bend, 0.0f);
    for (uint32_t i = 0; i < Work::kJoints; i++) f.set(w, Work::joints[i], 0.0f);
    f.set(w, Work::one, 1);
    for (uint32_t i = 0; i < 3; i++) f.set(w, Work::end_pos[i], 0.0f);
    f.call<func_804233F4>(o);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<func_80423344>());
    f.ret(1);
}

// func_804235A8(object): the tip at the free end, scaled with the strip.
GAME_FUNC(0x804235A8, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t c = f.get(o, GameObject::children[0]);
    for (uint32_t i = 0; i < 3; i++) f.set(c, GameObject::local_scale[i], f.get(o, GameObject::local_scale[i]));
    f.set(c, kAngle, -f.get(w, Work::end_angle));
    for (uint32_t i = 0; i < 3; i++)
        f.set(c, GameObject::local_pos[i], f.get(o, GameObject::local_scale[i]) * f.get(w, Work::end_pos[i]));
}

// func_80423630(out, rest, angle, count; centre line, end, end angle): the
// curling shape.
GAME_FUNC(0x80423630, 0x3DC) {
    Frame f(rdram, ctx);
    curl_shape(f, Data::kCurlEndZ);
}

// func_80423A0C(object): the curling strip's frame.
GAME_FUNC(0x80423A0C, 0x60) {
    Frame f(rdram, ctx);
    curl_core<func_80423630>(f);
}

// func_80423A6C(object): the core, then state 2.
GAME_FUNC(0x80423A6C, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80423A0C>(o);
    f.call<func_80423DB8>(o, 1, 2, 0);
}

// func_80423AA0(object): bends up.
GAME_FUNC(0x80423AA0, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80423A0C>(o);
    bend_up<func_80423DB8>(f, o, 3);
}

// func_80423B0C(object): bends down.
GAME_FUNC(0x80423B0C, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80423A0C>(o);
    bend_down<func_80423DB8>(f, o, 2);
}

// func_80423B78(object): back to straight.
GAME_FUNC(0x80423B78, 0xDC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80423A0C>(o);
    bend_back<func_80423DB8>(f, o);
}

// func_80423C54(object): init of the curling strip.
GAME_FUNC(0x80423C54, 0x164) {
    Frame f(rdram, ctx);
    curl_init<func_80423DB8>(f);
}

// func_80423DB8(object, state, sub-state, motion).
GAME_FUNC(0x80423DB8, 0x6C) {
    Frame f(rdram, ctx);
    set_table_state<func_80423044, func_804230A0>(f, overlay_base() + Data::kCurl.routines, Data::kCurl.row);
}

// func_80423E24(object, n): the twin curling strip's motion n.
GAME_FUNC(0x80423E24, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kCurlTwin.motions);
}

// func_80423E80(object): its state entry.
GAME_FUNC(0x80423E80, 0x78) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kCurlTwin.entries);
}

// func_80423EF8: the twin's curling shape.
GAME_FUNC(0x80423EF8, 0x2AC) {
    Frame f(rdram, ctx);
    curl_shape(f, Data::kCurlTwinEndZ);
}

// func_804241A4(object): the twin's frame.
GAME_FUNC(0x804241A4, 0x60) {
    Frame f(rdram, ctx);
    curl_core<func_80423EF8>(f);
}

GAME_FUNC(0x80424204, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804241A4>(o);
    f.call<func_80424550>(o, 1, 2, 0);
}

GAME_FUNC(0x80424238, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804241A4>(o);
    bend_up<func_80424550>(f, o, 3);
}

GAME_FUNC(0x804242A4, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804241A4>(o);
    bend_down<func_80424550>(f, o, 2);
}

GAME_FUNC(0x80424310, 0xDC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804241A4>(o);
    bend_back<func_80424550>(f, o);
}

// func_804243EC(object): init of the twin curling strip.
GAME_FUNC(0x804243EC, 0x164) {
    Frame f(rdram, ctx);
    curl_init<func_80424550>(f);
}

GAME_FUNC(0x80424550, 0x6C) {
    Frame f(rdram, ctx);
    set_table_state<func_80423E24, func_80423E80>(f, overlay_base() + Data::kCurlTwin.routines, Data::kCurlTwin.row);
}

// func_804245BC(object, n): the chain's motion n.
GAME_FUNC(0x804245BC, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kChain.motions);
}

GAME_FUNC(0x80424618, 0x78) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kChain.entries);
}

// func_80424690(out, joints, count, centre line; end, end angle): the chain
// shape, each pair turned halfway between its joint and the one before.
GAME_FUNC(0x80424690, 0x194) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), joints = f.arg_u32(1), n = f.arg_u32(2), centre = f.arg_u32(3);
    const uint32_t end = f.arg_u32(4), end_angle = f.arg_u32(5);
    float x = 0.0f, y = 0.0f, g = 0.0f;
    for (uint32_t p = 0; p < n / 2; p++) {
        g = f.rd<float>(joints + 4 * p);
        const float prev = f.rd<float>(joints + 4 * (p == 0 ? 0 : p - 1));
        put_pair(f, out, p, x, y, prev + (g - prev) * 0.5f, 0, 0);
        put_point(f, centre + 6 * p, x, y, 0);
        x += kSegment * f.call_f<func_80066DE4>(g);
        y -= kSegment * f.call_f<func_80066E88>(g);
    }
    f.wr<float>(end, x);
    f.wr<float>(end + 4, y);
    f.wr<float>(end + 8, data_f(f, Data::kChainEndZ));
    f.wr<float>(end_angle, g);
}

// func_80424824(out, pose a, pose b, blend, count): out = a + (b - a) blend.
GAME_FUNC(0x80424824, 0x17C) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), a = f.arg_u32(1), b = f.arg_u32(2), n = f.arg_u32(4);
    const float t = f.arg_word_f(3);
    for (uint32_t i = 0; i < n; i++) {
        const float from = f.rd<float>(a + 4 * i);
        f.wr<float>(out + 4 * i, from + (f.rd<float>(b + 4 * i) - from) * t);
    }
}

// func_804249A0(object): the chain's frame.
GAME_FUNC(0x804249A0, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804233F4>(o);
    chain_shape_of(f, work_of(f, o));
    f.call<func_804235A8>(o);
}

GAME_FUNC(0x804249F4, 0x28) {
    Frame f(rdram, ctx);
    f.call<func_804249A0>(f.arg_u32(0));
}

// The chain's blends through its four poses.
GAME_FUNC(0x80424A1C, 0xA4) {
    Frame f(rdram, ctx);
    chain_blend(f, Data::kPoseHang, Data::kPoseLeft, Data::kChainSteps[0], true, 3);
}
GAME_FUNC(0x80424AC0, 0xA0) {
    Frame f(rdram, ctx);
    chain_blend(f, Data::kPoseMid, Data::kPoseLeft, Data::kChainSteps[1], false, 4);
}
GAME_FUNC(0x80424B60, 0xA4) {
    Frame f(rdram, ctx);
    chain_blend(f, Data::kPoseMid, Data::kPoseRight, Data::kChainSteps[2], true, 5);
}
GAME_FUNC(0x80424C04, 0xA0) {
    Frame f(rdram, ctx);
    chain_blend(f, Data::kPoseHang, Data::kPoseRight, Data::kChainSteps[3], false, 1);
}

// func_80424CA4(object): init of the chain, hanging in its first pose.
GAME_FUNC(0x80424CA4, 0x1B0) {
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
    f.call<func_80424E54>(o, 1, 1, 0);
    make_tip(f, o);
}

GAME_FUNC(0x80424E54, 0x6C) {
    Frame f(rdram, ctx);
    set_table_state<func_804245BC, func_80424618>(f, overlay_base() + Data::kChain.routines, Data::kChain.row);
}

// func_80424EC0(object, n): the swaying strips' motion n.
GAME_FUNC(0x80424EC0, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kSway.motions);
}

GAME_FUNC(0x80424F1C, 0x78) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kSway.entries);
}

// func_80424F94(object): a swaying strip's frame; it has no tip.
GAME_FUNC(0x80424F94, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804233F4>(o);
    chain_shape_of(f, work_of(f, o));
}

GAME_FUNC(0x80424FE0, 0x54) {
    Frame f(rdram, ctx);
    sway_pause(f, 2);
}
GAME_FUNC(0x80425034, 0xA8) {
    Frame f(rdram, ctx);
    sway_blend(f, Data::kSwayUpStep, true, 3);
}
GAME_FUNC(0x804250DC, 0x54) {
    Frame f(rdram, ctx);
    sway_pause(f, 4);
}
GAME_FUNC(0x80425130, 0xA4) {
    Frame f(rdram, ctx);
    sway_blend(f, Data::kSwayDownStep, false, 1);
}

// func_804251D4(object): what both swaying inits begin with; r2 = 0 when
// the object had to go for want of work memory.
GAME_FUNC(0x804251D4, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!strip_set_up(f, o)) return f.ret(0);
    strip_display(f, o);
    f.ret(1);
}

GAME_FUNC(0x80425240, 0xE4) {
    Frame f(rdram, ctx);
    sway_init<func_80425408>(f, 0);
}
GAME_FUNC(0x80425324, 0xE4) {
    Frame f(rdram, ctx);
    sway_init<func_80425408>(f, 1);
}

GAME_FUNC(0x80425408, 0x6C) {
    Frame f(rdram, ctx);
    set_table_state<func_80424EC0, func_80424F1C>(f, overlay_base() + Data::kSway.routines, Data::kSway.row);
}

// func_80425474(object, n): the tip part's motion n.
GAME_FUNC(0x80425474, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kTip.motions);
}

GAME_FUNC(0x804254D0, 0x78) {
    Frame f(rdram, ctx);
    start_table_entry_and_pose(f, overlay_base() + Data::kTip.entries);
}

// func_80425548(object): the tip part's step routine and its pose.
GAME_FUNC(0x80425548, 0x5C) {
    Frame f(rdram, ctx);
    run_table_step(f);
}

// func_804255A4(object): per frame; its sound on every frame of pose 1.
GAME_FUNC(0x804255A4, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80425548>(o);
    if (f.get(o, GameObject::frame_id) != Data::kTipSoundPose) return;
    f.call<func_80067818>(static_cast<uint32_t>(Data::kTipSound),
                          U32(f.call<func_80067BBC>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// func_804255F0(object), func_80425638(object): init of the tip part.
GAME_FUNC(0x804255F0, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kTipGfx);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<func_80425680>(o, 1, 1, 0);
}
GAME_FUNC_SAME(0x80425638, 0x48, func_804255F0);

GAME_FUNC(0x80425680, 0x6C) {
    Frame f(rdram, ctx);
    set_table_state<func_80425474, func_804254D0>(f, overlay_base() + Data::kTip.routines, Data::kTip.row);
}
