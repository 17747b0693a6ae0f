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
float class_scaled(const Frame& f, uint32_t args, float freq) {
    if (f.get(SoundLayer::pitch_shift) != 0) freq = static_cast<float>(freq * f.get(Scales::pitch_shift));
    if (args == 0) return freq;
    switch (f.get(args, SoundArgs::object_class)) {
        case 2:
        case 128:
            return static_cast<float>(freq * f.get(Scales::class_2));
        case 4:
        case 16:
            return static_cast<float>(freq * f.get(Scales::class_4));
        case 32:
            return static_cast<float>(freq * f.get(Scales::class_32));
        case 64:
            return static_cast<float>(freq * f.get(Scales::class_64));
        default:
            return freq;
    }
}

// Inside the reverb zone an effect gets reverb 80, except in the scene that
// ends the zone.
inline void zone_reverb(const Frame& f, uint32_t slot) {
    if (f.get(SoundLayer::reverb_zone) == 0) return;
    if (f.get(SoundLayer::scene_code) == kSceneNoReverb)
        f.set(SoundLayer::reverb_zone, 0);
    else
        f.call<effect_set_fourth>(slot, 80, 0);
}

}  // namespace game::sound
