// Two feedback effects: the controller rumble, pulsed per frame from a
// strength and a decay per controller, and the camera shake, which adds a
// row of the game's offset table to the camera height frame by frame.
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"

using game::CameraRecord;
using game::Rumble;

// rumble_step: the strength feeds an accumulator that switches the motor on each time it
// passes 100, so strength s gives a duty cycle of s percent.
GAME_FUNC(0x80069030, 0x12C, rumble_step) {
    Frame f(rdram, ctx);
    const bool stop = f.arg_u32(0) != 0;
    for (uint32_t i = 0; i < game::PadMgr::kPorts; i++) {
        uint8_t strength = Rumble::strength.get(rdram, i);
        if (stop) {
            Rumble::motor.set(rdram, i, 0);
        } else {
            if (strength > Rumble::kFull) strength = Rumble::kFull;
            if (Rumble::decay.get(rdram, i) > Rumble::kFull) Rumble::decay.set(rdram, i, Rumble::kFull);
            auto acc = static_cast<uint8_t>(Rumble::accumulator.get(rdram, i) + strength);
            if (acc < Rumble::kFull) {
                Rumble::motor.set(rdram, i, 0);
            } else {
                acc = static_cast<uint8_t>(acc - Rumble::kFull);
                Rumble::motor.set(rdram, i, 1);
            }
            Rumble::accumulator.set(rdram, i, acc);
        }
        const uint8_t hold = Rumble::hold.get(rdram, i);
        if (hold != 0) {
            Rumble::hold.set(rdram, i, hold - 1u);
        } else {
            const uint8_t decay = Rumble::decay.get(rdram, i);
            strength = decay >= strength ? 0 : static_cast<uint8_t>(strength - decay);
        }
        Rumble::strength.set(rdram, i, strength);
    }
    f.call<pad_rumble_requests_set>(game::PadMgr::kAddress, Rumble::motor.addr);
}

GAME_FUNC(0x8006915C, 0x40, rumble_reset) {
    Frame f(rdram, ctx);
    Rumble::strength.set(rdram, 0, 0);
    Rumble::hold.set(rdram, 0, 0);
    Rumble::decay.set(rdram, 0, 1);
    f.call<pad_motors_stop_soon>(game::PadMgr::kAddress);
}

// camera_shake_offset_apply: (out, camera, frames left): the table row's offset for this frame, added
// to the camera height and to the shake's share of the speed.
GAME_FUNC(0x8006919C, 0x70, camera_shake_offset_apply) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), cam = f.arg_u32(1), n = f.arg_u32(2);
    const uint32_t row = f.get(cam, CameraRecord::shake_row);
    const float v = f.rd<float>(game::CameraShake::kTable + game::CameraShake::kRowSize * row + 4 * (n & 7));
    f.wr<float>(out, v);
    const game::Field<float> height = CameraRecord::top_left[1], shake = CameraRecord::speed[1];
    f.set(cam, height, f.call_f<float_sum_thousandths>(f.get(cam, height), v));
    f.set(cam, shake, f.get(cam, shake) + v);
}

GAME_FUNC(0x8006920C, 0xC8, camera_shake_handler) {
    Frame f(rdram, ctx);
    const uint32_t cam = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t out = frame.addr(0);
    f.wr<float>(out, 0.0f);

    f.set(cam, CameraRecord::landed, f.get(cam, CameraRecord::landed_next));
    f.set(cam, CameraRecord::landed_next, 0);
    // An idle camera starts each frame from its start position.
    if (f.get(cam, CameraRecord::follow) == game::function_address<removal_routine_empty>) {
        for (uint32_t k = 0; k < 3; k++) {
            f.wr<uint32_t>(CameraRecord::top_left.at(cam, k), f.rd<uint32_t>(CameraRecord::start.at(cam, k)));
        }
        f.set(cam, CameraRecord::speed[0], 0.0f);
        f.set(cam, CameraRecord::speed[1], 0.0f);
    }
    const uint8_t left = f.get(cam, CameraRecord::shake_left);
    if (left != 0) {
        f.call<camera_shake_offset_apply>(out, cam, left);
        const auto now = static_cast<uint8_t>(left - 1);
        f.set(cam, CameraRecord::shake_left, now);
        f.set(cam, CameraRecord::tail_left, now & 7u);
    } else if (const uint8_t tail = f.get(cam, CameraRecord::tail_left); tail != 0) {
        f.call<camera_shake_offset_apply>(out, cam, tail);
        f.set(cam, CameraRecord::tail_left, tail - 1u);
    }
    f.call<camera_derive>(cam);
    f.ret_f(f.rd<float>(out));
}
