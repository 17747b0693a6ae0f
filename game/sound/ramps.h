// The ramps both sound engines keep for their parameters: one step of a
// RampTriple into the command record that carries it to the driver, and
// the changes too small to be worth a record.
#pragma once

#include <cstdint>

#include "game/record.h"
#include "game/records/ramp_triple.h"
#include "game/records/sound_commands.h"

namespace game::sound {

// The change tolerances belong to the game's read-only data; these are the
// values used until the data's addresses are known.
constexpr float kFreqTolerance = 0.001f;
constexpr float kVolumeTolerance = 0.001f;
constexpr float kFourthTolerance = 0.5f;

// One step of the ramp at `triple` into `record`'s value: a share of the
// distance left per remaining frame, the target itself on the last.
inline void ramp_into(uint8_t* rdram, uint32_t record, uint32_t triple) {
    const float cur = RampTriple::current.get(rdram, triple);
    const float target = RampTriple::target.get(rdram, triple);
    const int16_t frames = RampTriple::frames_left.get(rdram, triple);
    float value = target;
    if (frames != 0) {
        value = cur + (target - cur) / static_cast<float>(frames);
        RampTriple::frames_left.set(rdram, triple, static_cast<int16_t>(frames - 1));
    }
    SoundCmdRecord::value.set(rdram, record, value);
    SoundCmdRecord::ramp_source.set(rdram, record, triple);
    RampTriple::current.set(rdram, triple, value);
}

// A new ramp towards `target` over `frames`.
inline void ramp_to(uint8_t* rdram, uint32_t triple, float target, int16_t frames) {
    RampTriple::target.set(rdram, triple, target);
    RampTriple::frames_left.set(rdram, triple, frames);
}

}  // namespace game::sound
