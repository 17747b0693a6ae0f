// Small helpers of the overlays around contacts and screen-fixed objects:
// the nearest side of a box, centring on the view with a depth scale, the
// screen-fixed object, a routine dispatcher and the frame's controller
// records.
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/pad.h"
#include "game/records/view.h"

using namespace game;

namespace {

// Side of the box a point is nearest to: 1 right, 2 left, 3 below, 4 above;
// equal margins choose the y sides.
uint32_t nearest_side(const Frame& f, uint32_t v, uint32_t h, uint32_t out) {
    const float vx = f.rd<float>(v), vy = f.rd<float>(v + 4);
    const float mx = f.rd<float>(h) - std::fabs(vx), my = f.rd<float>(h + 4) - std::fabs(vy);
    if (out != 0) {  // the plain form has no pair for the margins
        f.wr<float>(out, mx);
        f.wr<float>(out + 4, my);
    }
    if (mx < my) return vx >= 0.0f ? 1 : 2;
    return vy >= 0.0f ? 3 : 4;
}

}  // namespace

GAME_FUNC(0x80062AEC, 0xB4, box_nearest_side) {
    Frame f(rdram, ctx);
    f.ret(nearest_side(f, f.arg_u32(0), f.arg_u32(1), 0));
}

GAME_FUNC(0x80062BA0, 0xD0, box_nearest_side_margins) {
    Frame f(rdram, ctx);
    f.ret(nearest_side(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2)));
}

// object_centre_on_view_scaled: centres the object on the view and scales it by its depth.
GAME_FUNC(0x80062C70, 0xA4, object_centre_on_view_scaled) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_centre_on_view>(o);
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    const float z = f.call_f<Math_FFloorF>(f.get(o, GameObject::local_pos[2]));
    const float q = 120.0f / f.get(view, ViewRecord::tan_half_fov);
    const float factor = (z - f.get(view, ViewRecord::eye[2]) + q) / q;
    f.set(o, GameObject::local_scale[0], factor);
    f.set(o, GameObject::local_scale[1], factor);
    f.ret_f(factor);
}

// object_centre_on_view: centres the object on the view; the result is its y.
GAME_FUNC(0x80062D14, 0x3C, object_centre_on_view) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float x = (f.get(cam, CameraRecord::top_left[0]) + f.get(cam, CameraRecord::top_right[0])) * 0.5f;
    const float y = (f.get(cam, CameraRecord::top_left[1]) + f.get(cam, CameraRecord::bottom_right[1])) * 0.5f;
    f.set(o, GameObject::local_pos[0], x);
    f.set(o, GameObject::local_pos[1], y);
    f.ret_f(y);
}

// screen_fixed_object_create: creates the screen-fixed object, centred on the view, with the value in
// its kind word.
GAME_FUNC(0x80062D50, 0x84, screen_fixed_object_create) {
    Frame f(rdram, ctx);
    const uint8_t value = static_cast<uint8_t>(f.arg_u32(0));
    const uint16_t instance =
        static_cast<uint16_t>(f.call<kind_free_instance_number>(ViewHelperData::kScreenFixedKind));
    const uint32_t id =
        (static_cast<uint32_t>(ViewHelperData::kScreenFixedKind) << 16) | ViewHelperData::kScreenFixedClass;
    const uint32_t o = U32(f.call<object_create>(id, zadove_float_to_bits(160.0f), zadove_float_to_bits(88.0f),
                                                 zadove_float_to_bits(500.0f)));
    // No free record: there is no object to set up.
    if (o == 0) return;
    const uint16_t low = f.get(o, GameObject::id_low);
    f.set(o, GameObject::id_low,
          static_cast<uint16_t>((low & ~ObjId::kInstanceMask) | (instance & ObjId::kInstanceMask)));
    f.call<object_centre_on_view>(o);
    f.call<object_kept_set>(o, 1u);
    f.call<object_pending_add>(o);
    f.set(o, GameObject::kind_word, static_cast<int32_t>(value));
}

// view_routine_dispatch: calls routine `index` of the dispatcher's five.
GAME_FUNC(0x80062DD4, 0x5C, view_routine_dispatch) {
    Frame f(rdram, ctx);
    const uint8_t index = static_cast<uint8_t>(f.arg_u32(0));
    if (index >= ViewHelperData::dispatch_routines.count) return f.ret(0);
    f.call_addr(ViewHelperData::dispatch_routines.get(rdram, index));
    f.ret(1);
}

// pad_frame_records_take: the frame's controller records: a fresh read copied for the frame; while
// the input is frozen the first record is the fixed one and the frame is
// pointed at the copy.
GAME_FUNC(0x80064920, 0x88, pad_frame_records_take) {
    Frame f(rdram, ctx);
    const uint32_t target = f.arg_u32(0);
    f.call<pad_game_records_read>();
    const uint32_t copy = Pads::frame_records.addr;
    for (uint32_t i = 0; i < Pads::game_records.count * PadState::kSize; i += 4) {
        f.wr<uint32_t>(copy + i, f.rd<uint32_t>(Pads::game_records.addr + i));
    }
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_flag) != 1) return;
    for (uint32_t i = 0; i < PadState::kSize; i += 4) f.wr<uint32_t>(copy + i, f.rd<uint32_t>(Pads::kFrozenRecord + i));
    f.wr<uint32_t>(target, copy);
}
