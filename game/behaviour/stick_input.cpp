// The analog input record: once a frame the controller's raw stick becomes
// StickInput, with a dead zone, smoothing against the previous value, a
// limit of 54 units and the horizontal rim snap; four button flags beside it.
#include <cmath>

#include "behaviour/behaviour.h"
#include "game/records/pad.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr int32_t kDeadZone = 14, kLimit = 54;

uint32_t stick_record() { return GameGlobals::stick.at(GameGlobals::kAddress); }

int16_t map(const Frame& f, int32_t a, int32_t b) { return static_cast<int16_t>(f.call<stick_dead_zone_map>(a, b)); }

float length(int32_t x, int32_t y) { return std::sqrt(static_cast<float>(x * x) + static_cast<float>(y * y)); }

float degrees(const Frame& f, int32_t y, int32_t x, Global<float> divisor) {
    return 180.0f * f.call_f<fatan2>(static_cast<float>(y), static_cast<float>(x)) / f.get(divisor);
}

}  // namespace

// stick_input_install(): installs the input update as the input hook and runs it.
GAME_FUNC(0x80022E4C, 0x30, stick_input_install) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::input_hook, function_address<stick_input_update>);
    f.call<stick_input_update>();
}

// stick_input_update(): the per-frame input update.
GAME_FUNC(0x80022E0C, 0x40, stick_input_update) {
    Frame f(rdram, ctx);
    f.call<memory_copy_bytes>(GameGlobals::stick_previous.at(GameGlobals::kAddress), stick_record(), StickInput::kSize);
    f.call<stick_analog_process>();
    f.call<stick_button_flags>();
}

// stick_dead_zone_map: stick_dead_zone_map(a, b) -> v0: the dead-zone map of the average.
GAME_FUNC(0x80022A58, 0x68, stick_dead_zone_map) {
    Frame f(rdram, ctx);
    const int32_t avg = (f.arg_s32(0) + f.arg_s32(1)) >> 1;
    int32_t v = 0;
    if (avg > kDeadZone)
        v = avg - kDeadZone > kLimit ? kLimit : avg - kDeadZone;
    else if (avg < -kDeadZone)
        v = avg + kDeadZone < -kLimit ? -kLimit : avg + kDeadZone;
    f.ret(static_cast<int16_t>(v));
}

// stick_analog_process(): the analog processing.
GAME_FUNC(0x80022B20, 0x24C, stick_analog_process) {
    Frame f(rdram, ctx);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state), s = stick_record();
    const int32_t rx = f.get(pad, PadState::stick_x), ry = f.get(pad, PadState::stick_y);
    const int32_t tx = map(f, rx, rx), ty = map(f, ry, ry);
    const float m = length(tx, ty);
    const float d = f.call_f<float_absolute>(degrees(f, ty, tx, StickData::test_degrees));
    const float c = f.call_f<float_absolute>(f.call_f<angle_cosine>(d));
    const float sn = f.call_f<float_absolute>(f.call_f<angle_sine>(d));
    int16_t x;
    if (m >= 53.0f / c - 20.0f * sn && d <= 50.0f)
        x = kLimit;
    else if (m >= 53.0f / c - 20.0f * sn && d >= 130.0f)
        x = -kLimit;
    else
        x = map(f, rx, f.get(s, StickInput::x));
    f.set(s, StickInput::x, x);
    const int16_t y = map(f, ry, f.get(s, StickInput::y));
    f.set(s, StickInput::y, y);
    const int16_t xp = map(f, rx, f.get(s, StickInput::x_plain));
    f.set(s, StickInput::x_plain, xp);
    const int16_t yp = map(f, ry, f.get(s, StickInput::y_plain));
    f.set(s, StickInput::y_plain, yp);
    f.set(s, StickInput::magnitude, length(x, y));
    f.set(s, StickInput::magnitude_plain, length(xp, yp));
    f.set(s, StickInput::angle, degrees(f, y, x, StickData::angle_degrees));
    f.call<stick_side_update>();
}

// stick_side_update(): the side the stick points to; at rest the player's
// facing.
GAME_FUNC(0x80022AC0, 0x60, stick_side_update) {
    Frame f(rdram, ctx);
    const uint32_t s = stick_record();
    const int16_t x = f.get(s, StickInput::x);
    if (x > 0) return f.set(s, StickInput::side, 1u);
    if (x < 0) return f.set(s, StickInput::side, 0u);
    const uint32_t player = U32(f.call<player_find>());
    if (player != 0) f.set(s, StickInput::side, static_cast<uint8_t>(f.get(player, GameObject::pose)));
}

// stick_button_flags(): held and newly pressed flags of buttons 0x8000 and 0x4000.
GAME_FUNC(0x80022D6C, 0xA0, stick_button_flags) {
    Frame f(rdram, ctx);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    const uint16_t held = f.get(pad, PadState::buttons), pressed = f.get(pad, PadState::pressed);
    const uint32_t flags = GameGlobals::button_flags.at(GameGlobals::kAddress);
    f.wr<uint8_t>(flags + 0, (held & 0x8000) ? 1 : 0);
    f.wr<uint8_t>(flags + 1, (pressed & 0x8000) ? 1 : 0);
    f.wr<uint8_t>(flags + 2, (held & 0x4000) ? 1 : 0);
    f.wr<uint8_t>(flags + 3, (pressed & 0x4000) ? 1 : 0);
}
