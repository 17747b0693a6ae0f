// Object trees: attaching and detaching children, and the world position,
// angle and scale of an object from its local ones and its parent's.
#include "game/function.h"
#include "objects/objects.h"

namespace {

using namespace game::objects;
using namespace game::objects::obj;
namespace L = game::objects::list;

void ret(zadove_context* ctx, uint32_t v) { game::ret(ctx, static_cast<int32_t>(v)); }
float f32(uint8_t* rdram, uint32_t a) { return rd<float>(rdram, a); }
void set_f32(uint8_t* rdram, uint32_t a, float v) { wr<float>(rdram, a, v); }

struct Stop {
    uint32_t file;
    int line;
};
constexpr Stop kParentFull{0x800B07A0, 2406};
constexpr Stop kHasParent{0x800B07B0, 2416};
constexpr Stop kNoFreeChildSlot{0x800B07C0, 2432};
constexpr Stop kRemoveNoParent{0x800B07D0, 2453};
constexpr Stop kAdoptHasParent{0x800B07E0, 2498};
constexpr Stop kDetachNoParent{0x800B07F0, 2546};
constexpr Stop kNoRoutine{0x800B0820, 3006};
constexpr Stop kMirrorNull{0x800B0860, 3561};
void stop(uint8_t* rdram, zadove_context* ctx, Stop s) { game::hung_up(rdram, ctx, s.file, s.line); }

constexpr uint32_t kRemoveFromParent = 0x80048060;
constexpr uint32_t kDetachToList = 0x8004816C;
constexpr uint8_t kDrawNone = 7;

struct Vec3 {
    float x, y, z;
};

Vec3 vec_at(uint8_t* rdram, uint32_t a) { return {f32(rdram, a), f32(rdram, a + 4), f32(rdram, a + 8)}; }
void store_vec(uint8_t* rdram, uint32_t a, Vec3 v) {
    set_f32(rdram, a, v.x);
    set_f32(rdram, a + 4, v.y);
    set_f32(rdram, a + 8, v.z);
}
void copy_vec(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t i = 0; i < 12; i += 4) wr<uint32_t>(rdram, to + i, rd<uint32_t>(rdram, from + i));
}

bool mirrored(uint8_t* rdram, zadove_context* ctx, uint32_t o) { return game::call<func_80049018>(rdram, ctx, o) != 0; }

// R(a, g): turns (x, y) by -a * g degrees with the game's sine and cosine.
void rotate(uint8_t* rdram, zadove_context* ctx, float angle, float sign, float& x, float& y) {
    const float t = -angle * sign;
    const float c = zadove_call_f(rdram, ctx, LOOKUP_FUNC(neighbour::kCosDeg), t);
    const float s = zadove_call_f(rdram, ctx, LOOKUP_FUNC(neighbour::kSinDeg), t);
    const float rx = x * c - y * s;
    const float ry = x * s + y * c;
    x = rx;
    y = ry;
}

bool follows_rotation(uint8_t mode) { return mode == kAttachRotate || mode == kAttachRotateNoMirror; }

Vec3 pivot_position(uint8_t* rdram, zadove_context* ctx, uint32_t o);

// The parent's sign: mirrored parents turn mode-2 children the other way.
float parent_sign(uint8_t* rdram, zadove_context* ctx, uint32_t parent, uint8_t mode) {
    return mode == kAttachRotate && mirrored(rdram, ctx, parent) ? -1.0f : 1.0f;
}

// Position of a rotating child: the parent's pivot position plus the local
// offset turned by the parent's angle; depth is never turned.
Vec3 rotated_from_parent(uint8_t* rdram, zadove_context* ctx, uint32_t o, uint32_t parent, uint8_t mode) {
    const Vec3 q = pivot_position(rdram, ctx, parent);
    const Vec3 local = vec_at(rdram, o + kLocalPos);
    float x = local.x, y = local.y;
    rotate(rdram, ctx, f32(rdram, parent + kWorldAngle), parent_sign(rdram, ctx, parent, mode), x, y);
    return {q.x + x, q.y + y, q.z + local.z};
}

Vec3 pivot_position(uint8_t* rdram, zadove_context* ctx, uint32_t o) {
    const float g = mirrored(rdram, ctx, o) ? -1.0f : 1.0f;
    const float px = f32(rdram, o + kPivot), py = f32(rdram, o + kPivot + 4);
    float rx = px, ry = py;
    rotate(rdram, ctx, f32(rdram, o + kWorldAngle), g, rx, ry);
    const uint32_t parent = rd<uint32_t>(rdram, o + kParent);
    const uint8_t mode = rd<uint8_t>(rdram, o + kAttachMode);
    Vec3 base = vec_at(rdram, o + kLocalPos);
    if (parent != 0 && mode == kAttachOffset) {
        const Vec3 p = pivot_position(rdram, ctx, parent);
        base = {p.x + base.x, p.y + base.y, p.z + base.z};
    } else if (parent != 0 && follows_rotation(mode)) {
        base = rotated_from_parent(rdram, ctx, o, parent, mode);
    }
    return {base.x + (px - rx), base.y + (py - ry), base.z};
}

Vec3 world_position(uint8_t* rdram, zadove_context* ctx, uint32_t o) {
    const uint32_t parent = rd<uint32_t>(rdram, o + kParent);
    const uint8_t mode = rd<uint8_t>(rdram, o + kAttachMode);
    const Vec3 local = vec_at(rdram, o + kLocalPos);
    if (parent != 0 && mode == kAttachOffset) {
        const Vec3 w = world_position(rdram, ctx, parent);
        return {w.x + local.x, w.y + local.y, w.z + local.z};
    }
    if (parent != 0 && follows_rotation(mode)) return rotated_from_parent(rdram, ctx, o, parent, mode);
    return local;
}

}  // namespace

GAME_FUNC(0x80047E70, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    wr<int16_t>(rdram, o + kSlot, L::kNone);
    wr<uint8_t>(rdram, o + kAttachMode, kAttachFree);
    wr<uint32_t>(rdram, o + kParent, 0);
    wr<int16_t>(rdram, o + kChildCount, 0);
    call_at(rdram, ctx, neighbour::kFill16, o + kChildren, 4 * kMaxChildren, 0);
}

GAME_FUNC(0x80047F9C, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t c = f.arg_u32(1);
    const int16_t count = rd<int16_t>(rdram, p + kChildCount);
    if (count >= kMaxChildren) return stop(rdram, ctx, kParentFull);
    if (rd<uint32_t>(rdram, c + kParent) != 0) return stop(rdram, ctx, kHasParent);
    int slot = -1;
    for (int i = 0; i < kMaxChildren && slot < 0; i++) {
        if (rd<uint32_t>(rdram, p + kChildren + 4u * i) == 0) slot = i;
    }
    if (slot < 0) return stop(rdram, ctx, kNoFreeChildSlot);
    wr<uint32_t>(rdram, p + kChildren + 4u * slot, c);
    wr<uint8_t>(rdram, c + kAttachMode, kAttachOffset);
    wr<int16_t>(rdram, c + kSlot, static_cast<int16_t>(slot));
    wr<uint32_t>(rdram, c + kParent, p);
    wr<int16_t>(rdram, p + kChildCount, static_cast<int16_t>(count + 1));
}

// Off the parent, staying where it was in the world.
GAME_FUNC(0x80048060, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = rd<uint32_t>(rdram, o + kParent);
    if (p == 0) return stop(rdram, ctx, kRemoveNoParent);
    copy_vec(rdram, o + kLocalPos, o + kWorldPos);
    wr<uint8_t>(rdram, o + kAttachMode, kAttachFree);
    const int16_t slot = rd<int16_t>(rdram, o + kSlot);
    if (slot >= 0 && slot < kMaxChildren) wr<uint32_t>(rdram, p + kChildren + 4u * slot, 0);
    wr<int16_t>(rdram, o + kSlot, L::kNone);
    wr<int16_t>(rdram, p + kChildCount, static_cast<int16_t>(rd<int16_t>(rdram, p + kChildCount) - 1));
    wr<uint32_t>(rdram, o + kParent, 0);
}

GAME_FUNC(0x80048114, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t c = f.arg_u32(1);
    if (rd<uint32_t>(rdram, c + kParent) != 0) return stop(rdram, ctx, kAdoptHasParent);
    f.call<func_800444D0>(c);
    f.call<func_80047F9C>(p, c);
}

GAME_FUNC(0x8004816C, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (rd<uint32_t>(rdram, o + kParent) == 0) return stop(rdram, ctx, kDetachNoParent);
    f.call<func_80048060>(o);
    f.call<func_800443EC>(o);
}

GAME_FUNC(0x80047EB0, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t o = f.arg_u32(1);
    if (rd<int16_t>(rdram, p + kChildCount) == 0) return ret(ctx, 0);
    for (int i = 0; i < kMaxChildren; i++) {
        if (rd<uint32_t>(rdram, p + kChildren + 4u * i) == o) return ret(ctx, 1);
    }
    ret(ctx, 0);
}

GAME_FUNC(0x80047F34, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    const uint32_t routine = f.arg_u32(2);
    for (int i = 0; i < kMaxChildren; i++) {
        const uint32_t slot = slots + 4u * i;
        const uint32_t c = rd<uint32_t>(rdram, slot);
        if (c > L::kVacated && rd<uint32_t>(rdram, c + kId) == id) {
            return ret(ctx, U32(call_at(rdram, ctx, routine, c, slot)));
        }
    }
    ret(ctx, 0);
}

GAME_FUNC(0x800480E8, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80047F34>(f.arg_u32(0), f.arg_u32(1), kRemoveFromParent));
}

GAME_FUNC(0x800481B4, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80047F34>(f.arg_u32(0), f.arg_u32(1), kDetachToList));
}

GAME_FUNC(0x800481E0, 0x34) {
    Frame f(rdram, ctx);
    f.call<func_80057F74>(f.arg_u32(0), static_cast<int16_t>(f.arg_u32(1)), kDetachToList, 0);
}

// Mirror flag: bit 0 of the display record's per-pose word.
GAME_FUNC(0x80049018, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) return stop(rdram, ctx, kMirrorNull);
    if (rd<uint8_t>(rdram, o + kDrawType) == kDrawNone) return ret(ctx, 0);
    const uint32_t gfx = rd<uint32_t>(rdram, o + kGfx);
    if (gfx == 0) return ret(ctx, 0);
    const uint32_t table = rd<uint32_t>(rdram, gfx);
    if (table == 0) return ret(ctx, 0);
    ret(ctx, rd<uint32_t>(rdram, table + 4 * rd<uint32_t>(rdram, o + kPose)) & 1);
}

GAME_FUNC(0x80047648, 0x470) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    store_vec(rdram, out, pivot_position(rdram, ctx, f.arg_u32(1)));
}

GAME_FUNC(0x80047AB8, 0x180) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    store_vec(rdram, out, world_position(rdram, ctx, f.arg_u32(1)));
}

// Per-frame world transform; parents are updated before their children.
GAME_FUNC(0x80047C38, 0x238) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) return;
    copy_vec(rdram, o + kPrevWorldPos, o + kWorldPos);
    const uint32_t p = rd<uint32_t>(rdram, o + kParent);
    const uint8_t mode = rd<uint8_t>(rdram, o + kAttachMode);
    copy_vec(rdram, o + kWorldRot, o + kLocalRot);
    copy_vec(rdram, o + kWorldScale, o + kLocalScale);
    if (p != 0 && mode == kAttachOffset) {
        const Vec3 w = vec_at(rdram, p + kWorldPos);
        const Vec3 l = vec_at(rdram, o + kLocalPos);
        store_vec(rdram, o + kWorldPos, {w.x + l.x, w.y + l.y, w.z + l.z});
    } else if (p != 0 && follows_rotation(mode)) {
        store_vec(rdram, o + kWorldPos, rotated_from_parent(rdram, ctx, o, p, mode));
        float h = parent_sign(rdram, ctx, p, mode);
        if (mode == kAttachRotate && mirrored(rdram, ctx, o)) h = -h;
        set_f32(rdram, o + kWorldAngle, h * f32(rdram, p + kWorldAngle) + f32(rdram, o + kLocalAngle));
    } else {
        copy_vec(rdram, o + kWorldPos, o + kLocalPos);
    }
}

GAME_FUNC(0x80048968, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = rd<uint32_t>(rdram, o + kRoutine);
    if (routine == 0) return stop(rdram, ctx, kNoRoutine);
    call_at(rdram, ctx, routine, o);
    f.call<func_80047C38>(o);
    call_at(rdram, ctx, neighbour::kStoreScreenPos, o);
}

using game::objects::main_offset;
