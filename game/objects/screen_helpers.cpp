// Small helpers the overlays call around contacts and screen-fixed objects:
// the side of a box a point is nearest to, centring an object on the view,
// the screen-fixed object, a five-entry dispatcher and the frame's copy of
// the controller records.
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/pad.h"
#include "game/records/screen_helpers.h"
#include "game/records/view.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// 1/2 for the x sides (by the sign of x), 3/4 for the y sides; equal
// margins choose y.
uint32_t nearest_side(const Frame& f, uint32_t v, uint32_t h, float& mx, float& my) {
    const float vx = f.rd<float>(v), vy = f.rd<float>(v + 4);
    mx = f.rd<float>(h) - std::fabs(vx);
    my = f.rd<float>(h + 4) - std::fabs(vy);
    if (mx < my) return vx >= 0.0f ? 1 : 2;
    return vy >= 0.0f ? 3 : 4;
}

float centre_on_view(const Frame& f, uint32_t o) {
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float x = (f.get(cam, CameraRecord::top_left[0]) + f.get(cam, CameraRecord::top_right[0])) * 0.5f;
    const float y = (f.get(cam, CameraRecord::top_left[1]) + f.get(cam, CameraRecord::bottom_right[1])) * 0.5f;
    f.set(o, GameObject::local_pos[0], x);
    f.set(o, GameObject::local_pos[1], y);
    return y;
}

}  // namespace
}  // namespace game::objects

GAME_FUNC(0x80062AEC, 0xB4) {
    Frame f(rdram, ctx);
    float mx = 0.0f, my = 0.0f;
    f.ret(nearest_side(f, f.arg_u32(0), f.arg_u32(1), mx, my));
}

GAME_FUNC(0x80062BA0, 0xD0) {
    Frame f(rdram, ctx);
    float mx = 0.0f, my = 0.0f;
    const uint32_t side = nearest_side(f, f.arg_u32(0), f.arg_u32(1), mx, my);
    const uint32_t out = f.arg_u32(2);
    f.wr<float>(out, mx);
    f.wr<float>(out + 4, my);
    f.ret(side);
}

// Centred on the view and scaled so that its depth shows it at its size.
GAME_FUNC(0x80062C70, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    centre_on_view(f, o);
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    const float z = f.call_f<Math_FFloorF>(f.get(o, GameObject::local_pos[2]));
    const float q = 120.0f / f.get(view, ViewRecord::tan_half_fov);
    const float factor = (z - f.get(view, ViewRecord::eye[2]) + q) / q;
    f.set(o, GameObject::local_scale[0], factor);
    f.set(o, GameObject::local_scale[1], factor);
    f.ret_f(factor);
}

GAME_FUNC(0x80062D14, 0x3C) {
    Frame f(rdram, ctx);
    f.ret_f(centre_on_view(f, f.arg_u32(0)));
}

GAME_FUNC(0x80062D50, 0x84) {
    Frame f(rdram, ctx);
    const uint8_t value = static_cast<uint8_t>(f.arg_u32(0));
    const uint32_t instance = U32(f.call<func_80047090>(static_cast<uint32_t>(ScreenHelpers::kScreenFixedKind)));
    const uint32_t o = U32(f.call<func_8004613C>(
        (static_cast<uint32_t>(ScreenHelpers::kScreenFixedKind) << 16) | ScreenHelpers::kScreenFixedClassBits,
        zadove_float_to_bits(160.0f), zadove_float_to_bits(88.0f), zadove_float_to_bits(500.0f)));
    // The creator refuses only when no record is left; the console wrote
    // through the null object then.
    if (o == 0) return;
    const uint16_t low = f.get(o, GameObject::id_low);
    f.set(o, GameObject::id_low, static_cast<uint16_t>((low & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    f.call<func_80062D14>(o);
    f.call<func_800461F4>(o, 1u);
    f.call<func_80044194>(o);
    f.set(o, GameObject::kind_word, static_cast<int32_t>(value));
}

GAME_FUNC(0x80062DD4, 0x54) {
    Frame f(rdram, ctx);
    const uint8_t index = static_cast<uint8_t>(f.arg_u32(0));
    if (index >= ScreenHelpers::dispatch.count) return f.ret(0);
    f.call_addr(f.get(ScreenHelpers::dispatch[index]));
    f.ret(1);
}

// The frame's controller records; while the freeze flag is 1 the first one
// is the fixed record.
GAME_FUNC(0x80064920, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    f.call<func_8007C5EC>();
    copy_words(rdram, ScreenHelpers::kPadCopy, Pads::game_records.addr, ScreenHelpers::kPadCopySize / 4);
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_flag) == 1) {
        copy_words(rdram, ScreenHelpers::kPadCopy, ScreenHelpers::kFixedPad, ScreenHelpers::kPadRecordSize / 4);
        f.wr<uint32_t>(holder, ScreenHelpers::kPadCopy);
    }
}
