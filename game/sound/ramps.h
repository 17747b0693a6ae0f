// The ramps both sound engines keep for their parameters: one step of a
// RampTriple into the command record that carries it to the driver, and
// the changes too small to be worth a record.
#pragma once

#include <cstdint>

#include "game/function.h"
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
inline void ramp_into(const Frame& f, uint32_t record, uint32_t triple) {
    const float cur = f.get(triple, RampTriple::current);
    const float target = f.get(triple, RampTriple::target);
    const int16_t frames = f.get(triple, RampTriple::frames_left);
    float value = target;
    if (frames != 0) {
        value = cur + (target - cur) / static_cast<float>(frames);
        f.set(triple, RampTriple::frames_left, static_cast<int16_t>(frames - 1));
    }
    f.set(record, SoundCmdRecord::value, value);
    f.set(record, SoundCmdRecord::ramp_source, triple);
    f.set(triple, RampTriple::current, value);
}

// A new ramp towards `target` over `frames`.
inline void ramp_to(const Frame& f, uint32_t triple, float target, int16_t frames) {
    f.set(triple, RampTriple::target, target);
    f.set(triple, RampTriple::frames_left, frames);
}

}  // namespace game::sound
