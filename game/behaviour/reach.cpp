// The player's set-up and its reach: an extension (segment) object with an
// end (tip) object on it, both drawn as stretched grid meshes. The reach
// shoots out, stops on solid tiles, hooks or grabs what it touches and
// comes back; hooked, the player hangs from it and swings.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "behaviour/follow_ring.h"
#include "game/records/camera.h"
#include "game/records/handled_objects.h"
#include "game/records/obj_gfx.h"

using namespace game;
using namespace game::behaviour;

namespace {

uint32_t player(const Frame& f) { return U32(f.call<func_8004700C>()); }

float sin_deg(const Frame& f, float a) { return f.call_f<func_80066DE4>(a); }
float cos_deg(const Frame& f, float a) { return f.call_f<func_80066E88>(a); }

void reach_sound(const Frame& f, uint32_t o, uint32_t effect) {
    f.call<func_80067818>(effect, U32(f.call<func_80067E98>(current_slot_sound(f), f.get(o, GameObject::screen_x))));
}

// A work record for the object, or the object destroyed without one.
uint32_t work_or_destroy(const Frame& f, uint32_t o, uint32_t size) {
    const uint32_t w = U32(f.call<func_80045A34>(o, size));
    f.set(o, GameObject::work, w);
    if (w == 0) f.call<func_800445A4>(o);
    return w;
}

void rest_routine(const Frame& f, uint32_t o) {
    f.set(work_of(f, o), ReachWork::at_rest, 1);
    f.set(o, GameObject::state_routine, function_address<func_8003C9B0>);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

// func_8003C974(work): frees the mesh block the work record holds.
GAME_FUNC(0x8003C974, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    if (p == 0 || f.rd<uint32_t>(p) == 0) return;
    f.call<func_800568E0>(f.rd<uint32_t>(p));
    f.wr<uint32_t>(p, 0);
}

// func_8003C9B0(object): at rest: not drawn, at its parent.
GAME_FUNC(0x8003C9B0, 0x18) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 1);
    f.set(o, GameObject::local_pos[0], 0.0f);
    f.set(o, GameObject::local_pos[1], 0.0f);
}

// func_8003C8F0(index): an object of the reach's kind; the end needs a
// probe set.
GAME_FUNC(0x8003C8F0, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t i = f.arg_u32(0);
    const uint32_t o = U32(f.call<func_8004613C>(f.rd<uint32_t>(ReachData::kKinds + 4 * i), 0u, 0u, 0u));
    if (o == 0 || (i == 1 && probes_of(f, o) == 0)) return f.ret(0);
    f.ret(o);
}

// func_8003C9C8(index): a reach object with its 20-byte work record, or 0.
GAME_FUNC(0x8003C9C8, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t a = U32(f.call<func_8003C8F0>(f.arg_u32(0)));
    if (a == 0) return f.ret(0);
    const uint32_t w = work_or_destroy(f, a, ReachWork::kSize);
    if (w == 0) return f.ret(0);
    f.set(a, GameObject::hidden, 1);
    f.set(a, GameObject::work_release, function_address<func_8003C974>);
    f.set(w, ReachWork::mesh, 0u);
    f.set(f.get(a, GameObject::gfx), ObjGfx::frame_flags, ReachData::kAttachmentDraw);
    f.set(w, ReachWork::at_rest, 1);
    f.set(a, GameObject::state_routine, function_address<func_8003C9B0>);
    f.ret(a);
}

namespace {

void instance_number(const Frame& f, uint32_t o, uint16_t kind) {
    const uint32_t n = U32(f.call<func_80047090>(static_cast<uint32_t>(kind))) & 0x3FF;
    f.set(o, GameObject::id_low, (f.get(o, GameObject::id_low) & 0xFC00) | n);
}

void mesh_setup(const Frame& f, uint32_t o) {
    f.call<func_800457A0>(o, 2u);
    f.call<func_80056584>(f.get(work_of(f, o), ReachWork::mesh), 2, 2, 16, 15, 1);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, function_address<func_8005784C>);
}

}  // namespace

// func_8003CA5C(player): the extension and its end, attached and meshed; 1
// when both exist. A missing mesh block only leaves the pair without meshes.
GAME_FUNC(0x8003CA5C, 0x1B4) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t x = U32(f.call<func_8003C9C8>(0u));
    if (x == 0) return f.ret(0);
    instance_number(f, x, ReachData::kExtensionInstanceKind);
    const uint32_t e = U32(f.call<func_8003C9C8>(1u));
    if (e == 0) {
        f.call<func_800445A4>(x);
        return f.ret(0);
    }
    instance_number(f, e, ReachData::kEndInstanceKind);
    f.call<func_80047F9C>(p, x);
    f.call<func_80047F9C>(x, e);
    const uint32_t w = work_of(f, p);
    f.set(w, ObjWork::extension_end, e);
    f.set(w, ObjWork::extension_object, x);
    const uint32_t xw = work_of(f, x), ew = work_of(f, e);
    f.set(xw, ReachWork::mesh, U32(f.call<func_80056564>()));
    f.set(ew, ReachWork::mesh, U32(f.call<func_80056564>()));
    if (f.get(xw, ReachWork::mesh) != 0 && f.get(ew, ReachWork::mesh) != 0) {
        mesh_setup(f, x);
        f.call<func_8005FDC4>(x);
        mesh_setup(f, e);
    } else {
        f.call<func_800568E0>(f.get(xw, ReachWork::mesh));
        f.call<func_800568E0>(f.get(ew, ReachWork::mesh));
        f.set(xw, ReachWork::mesh, 0u);
        f.set(ew, ReachWork::mesh, 0u);
    }
    f.ret(1);
}

// func_80043610(object): the player's 0x1550-byte work record with its
// creation values; the object is destroyed without one.
GAME_FUNC(0x80043610, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_or_destroy(f, o, ReachData::kWorkSize);
    if (w == 0) return f.ret(0);
    f.call<func_80065728>(w, ReachData::kWorkSize, 0u);
    f.set(w, ObjWork::loop_bank, 2);
    f.set(w, ObjWork::depth_setting, 1);
    f.set(w, ObjWork::surface_class, 255);
    f.set(w, ObjWork::surface_override, 255);
    f.set(w, ObjWork::created, 1);
    f.set(w, ObjWork::unit_factor, 1.0f);
    f.set(w, ObjWork::form_factor, 1.0f);
    f.ret(w);
}

// func_800436E0(player): the player's initialiser.
GAME_FUNC(0x800436E0, 0x170) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    constexpr uint32_t G = GameGlobals::kAddress;
    if (f.call<func_80043610>(p) == 0) return;
    if (f.call<func_8003CA5C>(p) == 0) return static_cast<void>(f.call<func_800445A4>(p));
    const uint32_t w = work_of(f, p);
    f.set(p, GameObject::fullness, 255);
    f.set(f.get(p, GameObject::gfx), ObjGfx::frame_flags, ReachData::kPlayerDraw);
    f.set(p, GameObject::hidden, 0);
    f.set(p, GameObject::kind_word, 0);
    f.set(G, GameGlobals::form_variant, 0);
    f.call<func_8001DC5C>(p, w, 0u, 1u);
    f.call<func_800436A0>(p);
    f.call<func_80057978>(p);
    f.set(p, kFacing, 1);
    f.call<func_8002DB14>(p);
    f.set(GameGlobals::stick.at(G), StickInput::side, 1);
    f.set(camera_record(f), CameraRecord::second, function_address<func_8006920C>);
    f.set(G, slot_counter(f), 1);
    f.call<func_800679F0>(0u);
    f.set(G, GameGlobals::reaction_pending, 0);
    f.set(p, GameObject::motion_routine, function_address<func_800233B4>);
    f.set(p, GameObject::state_routine, function_address<func_80043450>);
    set_changed(f);
    const int32_t play = f.get(G, GameGlobals::play_index);
    if (f.rd<uint8_t>(ReachData::kStageBytes + static_cast<uint32_t>(play)) == 81 && f.call<func_8006D2E0>() == 2)
        f.set(probes_of(f, p), ObjProbeSet::layer, 1);
    const uint32_t found = player(f);
    if (found != 0) f.set(work_of(f, found), ObjWork::init_cleared, 0);
}

// ---------------------------------------------------------------------------
// The reach in use
// ---------------------------------------------------------------------------

// func_8003D090(object): the next frame of its mesh.
GAME_FUNC(0x8003D090, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8005780C>(work_of(f, f.arg_u32(0)));
}

// func_8003D884 and func_8003D894 (the not-drawn flag of a subtree) are
// with the catches.

// func_8003D4E4(object, player): drawn again, sized to the player.
GAME_FUNC(0x8003D4E4, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1);
    f.set(o, GameObject::hidden, 0);
    f.set(work_of(f, o), ReachWork::at_rest, 0);
    f.set(o, GameObject::local_scale[0], f.get(p, GameObject::local_scale[0]) * f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::local_scale[1], f.get(p, GameObject::local_scale[1]) * f.get(o, GameObject::base_scale[1]));
    f.set(o, GameObject::fullness, 255);
    f.call<func_8003D090>(o);
    f.set(o, GameObject::local_pos[0], 0.0f);
    f.set(o, GameObject::local_pos[1], 0.0f);
}

// func_8003CDF0(object): the pose value of a reach object by the player's
// state: 0, 10, 20 or 30.
GAME_FUNC(0x8003CDF0, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    if (p == 0) return f.ret(f.get(o, GameObject::sub_state));
    const uint32_t w = work_of(f, p);
    if (f.get(w, ObjWork::sub_state_flag) != 0) return f.ret(30);
    if (f.get(w, ObjWork::camera_flag) == 0) return f.ret(0);
    if (f.get(p, GameObject::sub_state) == 0x22) return f.ret(10);
    f.ret(f.get(p, GameObject::velocity[1]) < 0.0f ? 20 : 10);
}

// func_8003CC14(out x, out y, pose value, angle): the offsets of the
// segment's end for the pose and the reach angle.
GAME_FUNC(0x8003CC14, 0x1DC) {
    Frame f(rdram, ctx);
    const uint32_t ox = f.arg_u32(0), oy = f.arg_u32(1), base = f.arg_u32(2) & 0xFF;
    const float a = f.arg_word_f(3);
    int32_t n;
    if (a >= 0.0f) {
        const float v = (a + 0.5f) * f.get(ReachData::pose_gain_up);
        n = v < 0.0f ? -1 : static_cast<int32_t>(v);
    } else {
        const float v = (a - 0.5f) * f.get(ReachData::pose_gain_down);
        n = 40 + (v < 0.0f ? -1 : static_cast<int32_t>(v));
    }
    const uint32_t i = (base + static_cast<uint32_t>(n)) & 0xFF;
    const uint32_t p = player(f);
    f.wr<float>(ox, f.get(p, GameObject::local_scale[0]) * f.get(ReachData::offset_x[i]));
    f.wr<float>(oy, f.get(p, GameObject::local_scale[1]) * f.get(ReachData::offset_y[i]));
}

namespace {

struct Offsets {
    float x, y;
};
Offsets end_offsets(const Frame& f, uint32_t pose, float a) {
    ZadoveStackFrame frame(f.ctx, 8);
    const uint32_t at = frame.addr();
    f.call<func_8003CC14>(at, at + 4, pose, a);
    return {f.rd<float>(at), f.rd<float>(at + 4)};
}

}  // namespace

// func_8003CE84(segment, W): the segment along the reach angle from the
// player's hand, the tip at its far end.
GAME_FUNC(0x8003CE84, 0xEC) {
    Frame f(rdram, ctx);
    const uint32_t seg = f.arg_u32(0), w = f.arg_u32(1);
    float a = f.get(w, ObjWork::hold_angle);
    const float l = f.get(seg, GameObject::local_scale[0]) * 16.0f * 0.5f;
    const float s = sin_deg(f, a);
    float c = cos_deg(f, a);
    const uint32_t v = U32(f.call<func_8003CDF0>(seg)) & 0xFF;
    f.set(seg, GameObject::sub_state, v);
    Offsets o = end_offsets(f, v, a);
    const bool flipped = f.get(seg, kFacing) != 0;
    if (flipped) {
        a = -a;
        c = -c;
        o.x = -o.x;
    }
    f.set(seg, kTurnAngle, a);
    f.set(seg, GameObject::local_pos[0], l * c + o.x);
    f.set(seg, GameObject::local_pos[1], o.y - s * l);
    f.set(f.get(w, ObjWork::extension_end), GameObject::local_pos[0], flipped ? -l : l);
}

// func_8003CF70(extension, player): the hanging player moved along the
// extension; its speed is the move of this frame.
GAME_FUNC(0x8003CF70, 0x120) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), p = f.arg_u32(1);
    const bool flipped = f.get(x, kFacing) != 0;
    const float a = f.get(ReachData::swing_factor[flipped ? 1 : 0]) * f.get(x, kTurnAngle);
    const float l = 0.5f * 16.0f * f.get(x, GameObject::local_scale[0]);
    const float s = sin_deg(f, a);
    float c = cos_deg(f, a);
    if (flipped) c = -c;
    const uint32_t v = U32(f.call<func_8003CDF0>(x)) & 0xFF;
    f.set(x, GameObject::sub_state, v);
    Offsets o = end_offsets(f, v, a);
    if (flipped) o.x = -o.x;
    const float old_x = f.get(p, GameObject::local_pos[0]), old_y = f.get(p, GameObject::local_pos[1]);
    const float nx = -(l * c + o.x), ny = l * s - o.y;
    f.set(p, GameObject::local_pos[0], nx);
    f.set(p, GameObject::local_pos[1], ny);
    f.set(p, GameObject::velocity[0], nx - old_x);
    f.set(p, GameObject::velocity[1], ny - old_y);
}

// func_8003D54C(extension): shoots the extension out.
GAME_FUNC(0x8003D54C, 0xD0) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), p = player(f);
    f.call<func_8003D4E4>(x, p);
    const float s = f.get(p, GameObject::local_scale[0]);
    const float v = f.get(ReachData::shoot_speed) * s;
    f.set(x, GameObject::velocity[0], v);
    f.set(x, GameObject::local_pos[2], f.get(ReachData::shot_depth));
    f.set(x, GameObject::target_velocity[0], -v);
    const bool supplied = f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0;
    f.set(x, GameObject::velocity_step[0], s * f.get(ReachData::shoot_step[supplied ? 1 : 0]));
    f.set(x, GameObject::frame_id, 0);
    f.set(x, GameObject::state_routine, function_address<func_8003D0B0>);
    set_changed(f);
    reach_sound(f, x, 19);
    f.set(work_of(f, x), ReachWork::sound_latch, 0u);
}

// func_8003D0B0(extension): grows and shrinks the shot extension and
// brings it back; a hooked one keeps its length.
GAME_FUNC(0x8003D0B0, 0x1D4) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), p = player(f), w = work_of(f, p);
    const uint8_t c = f.get(w, ObjWork::extension_state);
    f.call<func_8003D090>(x);
    uint32_t flag = 3;
    if (c != 3) {
        const float g = f.get(x, GameObject::velocity[0]), h = f.get(x, GameObject::target_velocity[0]);
        if (c == 1) {
            if (g * h < 0.0f) f.set(x, GameObject::velocity[0], -g);
            flag = 1;
        } else {
            if (g * h > 0.0f) f.set(w, ObjWork::extension_state, 1);
            flag = c;
        }
        f.call<func_80048F84>(GameObject::velocity.at(x), 0u);
        const float l = 0.5f * f.get(x, GameObject::velocity[0]) + f.get(x, GameObject::local_scale[0]);
        if (f.get(x, GameObject::base_scale[0]) > l) {
            f.set(w, ObjWork::extension_state, 0);
            f.set(x, GameObject::local_scale[0], f.get(x, GameObject::base_scale[0]));
        } else {
            f.set(x, GameObject::local_scale[0], l);
        }
        f.set(x, GameObject::local_scale[1],
              f.get(p, GameObject::local_scale[1]) * f.get(x, GameObject::base_scale[1]) -
                  f.get(ReachData::thickness) * f.get(x, GameObject::local_scale[0]));
    }
    if (f.get(x, GameObject::parent) == p) f.call<func_8003CE84>(x, w);
    else f.call<func_8003CF70>(x, p);
    const uint32_t xw = work_of(f, x);
    if (flag == 1 && f.get(xw, ReachWork::sound_latch) == 0) {
        f.set(xw, ReachWork::sound_latch, 1u);
        reach_sound(f, x, 20);
    }
}

// func_8003D254(object, reference, W): squash and stretch by the
// extension's speed.
GAME_FUNC(0x8003D254, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), y = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t v = f.get(w, ObjWork::extension_object);
    float e = std::fabs(f.get(v, GameObject::velocity[0])) - f.get(ReachData::squash_from);
    if (e < 0.0f) e = 0.0f;
    const float r = std::fabs(e / (f.get(y, GameObject::local_scale[0]) * f.get(ReachData::squash_scale)));
    const float k = std::max(1.0f, 1.0f + 1.5f * sin_deg(f, 90.0f * r));
    f.set(o, GameObject::local_scale[0], k * f.get(y, GameObject::local_scale[0]) * f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::local_scale[1], f.get(y, GameObject::local_scale[1]) * f.get(o, GameObject::base_scale[1]) / k);
}

// func_8003D33C(tip, player): the tip's size springs back to the player's.
GAME_FUNC(0x8003D33C, 0x108) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), p = f.arg_u32(1);
    const float tx = f.get(p, GameObject::local_scale[0]) * f.get(t, GameObject::base_scale[0]);
    const float ty = f.get(p, GameObject::local_scale[1]) * f.get(t, GameObject::base_scale[1]);
    float r = f.get(t, GameObject::local_scale[0]) / tx;
    const float d = r - 1.0f;
    if (!(f.get(ReachData::size_low) <= d && d <= f.get(ReachData::size_high))) {
        if (std::fabs(d) < f.get(ReachData::size_snap)) r = 1.0f;
        if (d > 0.0f) r -= d / 4.0f;
        else r += d / 4.0f;
    }
    f.set(t, GameObject::local_scale[0], r * tx);
    f.set(t, GameObject::local_scale[1], ty / r);
}

// func_8003C7C4(tip, player, W): a solid tile under the tip blocks the reach.
GAME_FUNC(0x8003C7C4, 0x194) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = f.arg_u32(2), set = probes_of(f, t);
    ZadoveStackFrame frame(ctx, 16);
    const uint32_t pos = frame.addr();
    f.call<func_80047AB8>(pos, t);
    f.call<func_80049E7C>(t, set, pos);
    const uint16_t tile = tile_of(f, set, 0);
    const float px = f.call_f<func_80049864>(set, 0u, t, f.rd<float>(pos));
    const uint32_t header = f.get(set, ObjProbeSet::header);
    const float py = f.rd<float>(pos + 4) + f.rd<float>(f.get(header, ProbeHeader::y_offsets));
    const int32_t x = static_cast<int32_t>(px), y = static_cast<int32_t>(py);
    const uint32_t kind_class = (tile >> 8) & 0xF8;
    if (tile == 0 || tile == 0xFFFF || kind_class == 0x38 || kind_class == 0x40) return;
    if (f.call<func_8003C710>(tile, x, y) == 0 && f.call<func_8003C764>(tile, x, y) == 0) return;
    f.set(w, ObjWork::extension_state, 3);
    f.set(w, ObjWork::extension_hooked_frames, 8);
    impact_feedback(f, 50, 10, 9);
}

// func_8003D444(tip): the tip's frame: out it tests tiles, blocked or
// carrying it springs back to size.
GAME_FUNC(0x8003D444, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), p = player(f), w = work_of(f, p);
    const uint8_t state = f.get(w, ObjWork::extension_state);
    if (state == 2) {
        f.call<func_8003C7C4>(t, p, w);
        f.call<func_8003D254>(t, p, w);
    } else if (state == 3 || f.get(t, GameObject::child_count) != 0) {
        f.call<func_8003D33C>(t, p);
    } else {
        f.call<func_8003D254>(t, p, w);
    }
    f.call<func_8003D090>(t);
}

// func_8003D61C(tip): the tip's first frame after a send-out.
GAME_FUNC(0x8003D61C, 0xC8) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    f.call<func_8003D4E4>(t, player(f));
    f.set(t, GameObject::state_routine, function_address<func_8003D444>);
    f.set(t, GameObject::frame_id, 1);
    f.set(t, GameObject::sub_state, 0);
    f.set(t, GameObject::local_pos[2], f.get(ReachData::tip_depth));
    f.set(t, GameObject::sub_state, U32(f.call<func_8003CDF0>(t)) & 0xFF);
    if (f.get(GameGlobals::kAddress, GameGlobals::form_variant) == 0) {
        const uint32_t header = probe_header_of(f, t);
        f.set(header, ProbeHeader::want_list0, 1);
        f.set(header, ProbeHeader::want_list1, 1);
        f.call<func_8005FCA8>(t);
        f.set(header, ProbeHeader::contact_routine_a, function_address<func_8003C510>);
        f.set(header, ProbeHeader::contact_routine, function_address<func_80065284>);
    }
    set_changed(f);
}

// func_8003C190, func_8003C1A0: the kind entries of the segment and tip.
GAME_FUNC(0x8003C190, 0x10) {
    Frame f(rdram, ctx);
    f.ret(address_of<func_8003D54C>());
}
GAME_FUNC(0x8003C1A0, 0x10) {
    Frame f(rdram, ctx);
    f.ret(address_of<func_8003D61C>());
}

// func_8003D6E4(player, W): sends the reach out along the facing.
GAME_FUNC(0x8003D6E4, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), w = f.arg_u32(1);
    f.set(w, ObjWork::extension_state, 2);
    const uint32_t tip = f.get(w, ObjWork::extension_end), seg = f.get(w, ObjWork::extension_object);
    const int32_t facing = f.get(p, kFacing) == 0 ? 1 : 0;
    for (uint32_t o : {tip, seg}) {
        f.set(o, GameObject::attach_mode, 2);
        f.set(o, kTurnAngle, 0.0f);
        f.set(o, kFacing, facing);
        f.set(o, GameObject::hidden, 1);
        f.set(work_of(f, o), ReachWork::at_rest, 1);
    }
    f.set(tip, GameObject::state_routine, function_address<func_8003D61C>);
    f.set(seg, GameObject::state_routine, function_address<func_8003D54C>);
    f.set(probes_of(f, tip), ObjProbeSet::layer, f.get(probes_of(f, p), ObjProbeSet::layer));
}

// func_8003D76C(player, W): the pair back at rest under the player.
GAME_FUNC(0x8003D76C, 0x128) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t e = f.get(w, ObjWork::extension_end), x = f.get(w, ObjWork::extension_object);
    for (uint32_t o : {x, e}) {
        f.set(o, GameObject::hidden, 1);
        rest_routine(f, o);
    }
    f.set(x, GameObject::motion_routine, 0u);
    const uint32_t eh = probe_header_of(f, e);
    f.set(eh, ProbeHeader::want_list0, 0);
    f.set(eh, ProbeHeader::want_list1, 0);
    f.call<func_8005FD1C>(e);
    if (f.get(x, GameObject::parent) != p) {
        f.set(probe_header_of(f, p), ProbeHeader::want_list3, 1);
        f.call<func_8004816C>(p);
        f.call<func_80048060>(x);
        f.call<func_80047F9C>(p, x);
        f.call<func_80048060>(e);
        f.call<func_80047F9C>(x, e);
    }
    set_changed(f);
}

// func_8003D840(player, W): ends the reach when the tip was touched or the
// state asks.
GAME_FUNC(0x8003D840, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(probe_header_of(f, f.get(w, ObjWork::extension_end)), ProbeHeader::want_list0) != 0 ||
        f.get(w, ObjWork::return_timer) != 0)
        f.call<func_8003D76C>(p, w);
}

// func_8003C1B0(hook, owner): re-roots the chain so that the player hangs
// from the extension, which hangs from the hook.
GAME_FUNC(0x8003C1B0, 0x1A8) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0), q = f.arg_u32(1), p = player(f);
    const uint32_t x = f.get(work_of(f, p), ObjWork::extension_object);
    f.call<func_80048060>(s);
    f.call<func_80048060>(x);
    f.call<func_80047F9C>(q, s);
    f.call<func_80047F9C>(s, x);
    f.set(x, kTurnAngle, f.get(x, GameObject::world_rot[2]));
    f.set(s, kTurnAngle, f.get(s, GameObject::world_rot[2]));
    const uint32_t parent = f.get(p, GameObject::parent);
    if (parent != 0) {
        const uint32_t set = probes_of(f, p);
        if (f.get(set, ObjProbeSet::carrier) == parent) {
            f.set(set, ObjProbeSet::carrier, 0u);
            f.set(work_of(f, p), ObjWork::rides_parent, 0);
        }
        f.call<func_80048060>(p);
        f.call<func_80047F9C>(x, p);
    } else {
        f.call<func_80048114>(x, p);
    }
    for (uint32_t i = 0; i < 3; i++) {
        f.set(p, GameObject::local_pos[i], f.get(p, GameObject::world_pos[i]) - f.get(x, GameObject::world_pos[i]));
        f.set(s, GameObject::local_pos[i], f.get(s, GameObject::world_pos[i]) - f.get(q, GameObject::world_pos[i]));
        f.set(x, GameObject::local_pos[i], f.get(x, GameObject::world_pos[i]) - f.get(s, GameObject::world_pos[i]));
    }
    const uint32_t ph = probe_header_of(f, p);
    if (f.get(ph, ProbeHeader::in_list[3]) != 0) f.call<func_8005FBC0>(p);
    f.set(ph, ProbeHeader::want_list3, 0);
    f.call<func_8002FB50>(p);
    f.call<func_8005FE48>(s);
}

// func_8003C3C0(A, B, R): 1 when B lies within 100 degrees of R's looking
// direction from A, or closer than 6.0. The fourth argument is not read.
GAME_FUNC(0x8003C3C0, 0x150) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0), b = f.arg_u32(1), r = f.arg_u32(2);
    const float dx = f.get(b, GameObject::world_pos[0]) - f.get(a, GameObject::world_pos[0]);
    const float dy = f.get(b, GameObject::world_pos[1]) - f.get(a, GameObject::world_pos[1]);
    const float ang = f.call_f<fatan2>(dy, -dx) * 180.0f / f.get(ReachData::half_turn);
    const float d = std::sqrt(dx * dx + dy * dy);
    float ref = f.get(r, GameObject::world_rot[2]);
    if (f.get(b, kFacing) == 0) ref += 180.0f;
    float e = ang - ref;
    while (e > 180.0f) e -= 360.0f;
    while (e <= -180.0f) e += 360.0f;
    f.ret(std::fabs(e) < 100.0f || d < 6.0f ? 1 : 0);
}

// func_8003C358(tip, object): grabbed: it is pulled in on the tip.
GAME_FUNC(0x8003C358, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), o = f.arg_u32(1), p = player(f);
    if (p == 0) return;
    f.call<func_8003DF38>(t, o);
    f.set(work_of(f, p), ObjWork::extension_state, 1);
    const uint32_t tw = work_of(f, t);
    f.set(tw, ReachWork::stretch_x, 1.0f);
    f.set(tw, ReachWork::stretch_y, 1.0f);
}

// func_8003C510(tip, other, vector, a3): what the tip does with an object
// it touches: hooks, grabs, or hands on the touch.
GAME_FUNC(0x8003C510, 0x1F4) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), o = f.arg_u32(1), v = f.arg_u32(2), a3 = f.arg_u32(3);
    const uint32_t p = player(f), w = work_of(f, p);
    if (kind_of(f, o) == FollowKind::kCarrier || o == f.get(t, GameObject::parent) ||
        f.get(w, ObjWork::shared_state_priority) == 2)
        return;
    const float lx = f.get(t, GameObject::local_pos[0]), ly = f.get(t, GameObject::local_pos[1]);
    const float lo = f.get(ReachData::ignore_low), hi = f.get(ReachData::ignore_high);
    if (lx >= lo && lx <= hi && ly >= lo && ly <= hi) return;
    if (f.get(probes_of(f, p), ObjProbeSet::in_medium) == 0 && f.call<func_8003C3C0>(o, p, t, w) == 0) return;
    const uint16_t kind = kind_of(f, o);
    if (kind == ReachData::kHookKindA || kind == ReachData::kHookKindB) {
        f.call<func_8003C1B0>(t, o);
        f.set(w, ObjWork::extension_state, 3);
        f.set(w, ObjWork::extension_hooked_frames, 4);
        impact_feedback(f, 50, 10, 9);
        return;
    }
    const uint32_t header = probe_header_of(f, o);
    const uint32_t cls = f.get(header, ProbeHeader::flags) & 0xC0;
    if (cls == 0x00) return;
    if (cls == 0xC0) return static_cast<void>(f.call<func_8003C358>(t, o));
    if (cls == 0x40 && f.get(w, ObjWork::extension_state) != 0) f.set(w, ObjWork::extension_state, 1);
    const uint32_t touched = f.get(header, ProbeHeader::contact_routine);
    if (touched == 0) return;
    ZadoveStackFrame frame(ctx, 16);
    const uint32_t back = frame.addr();
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(back + 4 * i, -f.rd<float>(v + 4 * i));
    f.call_addr(touched, o, t, back, a3);
}
