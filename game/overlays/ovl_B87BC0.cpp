// The spoked wheel: ten thin spokes from the hub to the rim, drawn from two
// display lists that take turns, and twelve platforms riding it (ten on
// the rim, two beside the hub).
#define GAME_SECTION_ROM 0xB87BC0u
#define GAME_SECTION_RAM 0x80427940u
#include <cmath>

#include "game/function.h"
#include "gfx/display_list.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/spoked_wheel.h"
#include "overlays/kind_routines.h"

using namespace game;
using namespace game::kinds;
using Data = SpokedWheelOverlay;
using Work = SpokedWheelWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kRadius = 250.0f, kHubOffset = 40.0f, kHalfSpoke = 3.0f;

uint32_t list_of(uint32_t w, uint32_t buffer) { return w + Work::kLists + Work::kListSize * buffer; }
uint32_t vertices_of(uint32_t w, uint32_t buffer, uint32_t spoke) {
    return w + Work::kVertices + Work::kVertexBufferSize * buffer + 3 * Vtx::kSize * spoke;
}

void end_list(const Frame& f, uint32_t at) {
    f.wr<uint32_t>(at, gfx::gbi::kEndDl);
    f.wr<uint32_t>(at + 4, 0);
}

void put_vertex(const Frame& f, uint32_t v, int16_t x, int16_t y) {
    f.set(v, Vtx::x, x);
    f.set(v, Vtx::y, y);
    f.set(v, Vtx::z, int16_t{0});
    f.set(v, Vtx::flag, uint16_t{0});
    f.set(v, Vtx::s, int16_t{0});
    f.set(v, Vtx::t, int16_t{0});
    // A faint white.
    f.set(v, Vtx::colour[0], uint8_t{255});
    f.set(v, Vtx::colour[1], uint8_t{255});
    f.set(v, Vtx::colour[2], uint8_t{255});
    f.set(v, Vtx::colour[3], uint8_t{31});
}

int16_t on_rim(float c) { return static_cast<int16_t>(static_cast<int32_t>(c * kRadius)); }

}  // namespace

// func_80428904(object, direction): the sub-state's motion descriptor.
GAME_FUNC(0x80428904, 0x5C) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kMotions);
}

// func_80428A34(draw context, wheel): the static list, then the spokes of
// the buffer built this frame.
GAME_FUNC(0x80428A34, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = f.get(o, GameObject::work);
    const uint32_t cursor = f.rd<uint32_t>(dc + 8);
    f.wr<uint32_t>(cursor, gfx::gbi::kDl);
    f.wr<uint32_t>(cursor + 4, overlay_base() + Data::kStaticList);
    f.wr<uint32_t>(cursor + 8, gfx::gbi::kDl);
    f.wr<uint32_t>(cursor + 12, list_of(w, static_cast<uint32_t>(f.get(w, Work::current))));
    f.wr<uint32_t>(dc + 8, cursor + 16);
}

// func_80428A88(wheel): builds the list of the buffer not drawn now and
// makes it the current one, so a list is never rewritten while drawn.
GAME_FUNC(0x80428A88, 0x17C) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    const uint32_t b = 1u - static_cast<uint32_t>(f.get(w, Work::current));
    uint32_t at = list_of(w, b);
    for (uint32_t i = 0; i < Work::kSpokes; i++, at += 16) {
        f.wr<uint32_t>(at, gfx::gbi::kVtx | 0x0C2Fu);
        f.wr<uint32_t>(at + 4, vertices_of(w, b, i));
        f.wr<uint32_t>(at + 8, gfx::gbi::kTri1);
        f.wr<uint32_t>(at + 12, 0x00000204u);
    }
    end_list(f, at);
    f.set(w, Work::current, static_cast<int32_t>(b));
}

// func_80428CC8(wheel): state routine; turns, moves spokes and platforms,
// then builds the next list.
GAME_FUNC(0x80428CC8, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = f.get(o, GameObject::local_rot[2]) + f.rd<float>(overlay_base() + Data::kTurnStep);
    if (a >= 360.0f) {
        a -= 360.0f;
    } else if (a < 0.0f) {
        a += 360.0f;
    }
    f.set(o, GameObject::local_rot[2], a);
    f.call_addr(overlay_base() + Data::kSpokeUpdate, o);
    f.call_addr(overlay_base() + Data::kPlatformUpdate, o);
    f.call<func_80428A88>(o);
}

// func_80428D54(wheel): the work record, the platforms and both vertex
// buffers; an object without its work record goes.
GAME_FUNC(0x80428D54, 0x2EC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<func_80045A34>(Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    for (uint32_t i = 0; i < Work::kSpokes; i++) f.set(w, Work::angles[i], 36.0f * static_cast<float>(i));
    f.call<func_8042946C>(o, Work::platforms.at(w), Work::kSpokes, w, zadove_float_to_bits(kRadius));
    end_list(f, list_of(w, 0));
    end_list(f, list_of(w, 1));
    f.set(w, Work::current, 0);
    for (uint32_t i = 0; i < Work::kSpokes; i++) {
        const float a = f.get(w, Work::angles[i]);
        const float c0 = f.call_f<func_80066E88>(a + kHalfSpoke), s0 = f.call_f<func_80066DE4>(a + kHalfSpoke);
        const float c1 = f.call_f<func_80066E88>(a - kHalfSpoke), s1 = f.call_f<func_80066DE4>(a - kHalfSpoke);
        for (uint32_t b = 0; b < 2; b++) {
            const uint32_t v = vertices_of(w, b, i);
            put_vertex(f, v, on_rim(c0), on_rim(s0));
            put_vertex(f, v + Vtx::kSize, on_rim(c1), on_rim(s1));
            put_vertex(f, v + 2 * Vtx::kSize, 0, 0);
        }
    }
}

// func_80429040(object, mode, sub-state, direction): state setter.
GAME_FUNC(0x80429040, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint32_t sub = f.arg_u32(2), direction = f.arg_u32(3);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kRoutines + 4u * mode + 4u * sub));
    f.call<func_80428904>(o, direction);
    f.call_addr(overlay_base() + Data::kStepEntry, o);
}

// func_804290A4(object): init of the wheel.
GAME_FUNC(0x804290A4, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<func_80429040>(o, 1u, 0u, 0u);
    f.call<func_80428D54>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// func_804293FC(wheel, x, y): one platform as the wheel's child; 0 when
// none could be made.
GAME_FUNC(0x804293FC, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), x = f.arg_u32(1), y = f.arg_u32(2);
    const uint32_t n = U32(f.call<func_80047090>(Data::kPlatformKind));
    if (n == Data::kNoInstance) return f.ret(0u);
    const uint32_t p = U32(f.call<func_8004613C>(static_cast<uint32_t>(Data::kPlatformKind) << 16 | 0x0400u | n, x, y, 0u));
    if (p != 0) {
        f.call<func_80047F9C>(o, p);
        f.call<func_8005FDC4>(p);
    }
    f.ret(p);
}

// func_8042946C(wheel, slots, count, angles, radius): a platform on the rim
// at each angle, from the last to the first, then two beside the hub.
GAME_FUNC(0x8042946C, 0xE4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), slots = f.arg_u32(1), angles = f.arg_u32(3);
    const int32_t count = f.arg_s32(2);
    const float r = f.arg_word_f(4);
    for (int32_t i = count - 1; i >= 0; i--) {
        const float a = f.rd<float>(angles + 4u * static_cast<uint32_t>(i));
        const float x = f.call_f<func_80066E88>(a) * r, y = f.call_f<func_80066DE4>(a) * r;
        const uint32_t p = U32(f.call<func_804293FC>(o, zadove_float_to_bits(x), zadove_float_to_bits(y)));
        f.wr<uint32_t>(slots + 4u * static_cast<uint32_t>(i), p);
    }
    f.call<func_804293FC>(o, zadove_float_to_bits(kHubOffset), zadove_float_to_bits(0.0f));
    f.call<func_804293FC>(o, zadove_float_to_bits(-kHubOffset), zadove_float_to_bits(0.0f));
}
