// What the catalogue and the table sounds do alike to an effect they have
// started: scale its frequency by the pitch-shift flag and the requesting
// object's class, and give it the reverb of the reverb zone. Each routine
// reads its own copies of the scale constants (Scales).
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/sound_args.h"
#include "game/records/sound_globals.h"

namespace game::sound {

// The scene in which the reverb zone ends at the next effect.
constexpr int16_t kSceneNoReverb = 54;

// Each step rounds to the console's single precision.
template <class Scales>
float class_scaled(uint8_t* rdram, uint32_t args, float freq) {
    if (SoundLayer::pitch_shift.get(rdram) != 0) freq = static_cast<float>(freq * Scales::pitch_shift.get(rdram));
    if (args == 0) return freq;
    switch (SoundArgs::object_class.get(rdram, args)) {
        case 2: case 128: return static_cast<float>(freq * Scales::class_2.get(rdram));
        case 4: case 16: return static_cast<float>(freq * Scales::class_4.get(rdram));
        case 32: return static_cast<float>(freq * Scales::class_32.get(rdram));
        case 64: return static_cast<float>(freq * Scales::class_64.get(rdram));
        default: return freq;
    }
}

// Inside the reverb zone an effect gets reverb 80, except in the scene that
// ends the zone.
inline void zone_reverb(uint8_t* rdram, zadove_context* ctx, uint32_t slot) {
    if (SoundLayer::reverb_zone.get(rdram) == 0) return;
    if (SoundLayer::scene_code.get(rdram) == kSceneNoReverb)
        SoundLayer::reverb_zone.set(rdram, 0);
    else
        call<func_8001BCF4>(rdram, ctx, slot, 80, 0);
}

}  // namespace game::sound
