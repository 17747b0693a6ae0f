// game/include/game/records/beam_backdrop.h
// The beam backdrop: a controller band over the picture, the light beams
// swaying around it, a screen wave and a framebuffer-tinted band mesh. The
// data of its overlay (offsets in its image, whose contents come with it)
// and the work records of its kinds.
#pragma once

#include "game/record.h"
#include "game/records/meshes.h"

namespace game {

struct BeamBackdropOverlay {
    static constexpr uint32_t kCodeSize = 0x1D40;
    static constexpr uint32_t kDrawFlags = 0x1D40;       // per-facing draw flags of all four kinds
    static constexpr uint32_t kSwayAmplitudes = 0x1D48;  // 4 f32: start of a beam's sway, by a random index
    // Routine words, one row of four (a sub-state each) per mode.
    static constexpr uint32_t kStateTable = 0x1D58;
    static constexpr uint32_t kStateRow = 16;
    static constexpr uint32_t kWaveFalloff = 0x1D80;  // f32: a wave line's amplitude factor on the next line
    static constexpr uint32_t kWavePeriod = 0x1D84;   // f32: the wave phase stays below it
    static constexpr uint32_t kDepthOffset = 0x1D88;  // f32: beams this far behind; the tint band's local z
    static constexpr uint32_t kWaveDepth = 0x1D8C;    // f32: the wave child's local z
    static constexpr uint32_t kWaveSpeed = 0x1D90;    // f32: wave phase step per frame
    static constexpr uint32_t kWidthStart = 0x1D94;   // f32: a beam's half-width / 100 at its start
    // Two f32 each: a gain is (random 0..3) x the first + the second.
    static constexpr uint32_t kWidthGain = 0x1D98, kAlphaGain = 0x1DA0, kSwayGain = 0x1DA8;

    static constexpr uint16_t kControllerKind = 0x41CF, kWaveKind = 0x44E3, kBeamKind = 0x4506, kTintKind = 0x450B,
                              kWaveChildKind = 0x450D;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kSubController = 0, kSubBeam = 1, kSubTint = 2, kSubWave = 3;
    static constexpr uint32_t kBeams = 6;
};

// The controller's work: its band quad and colours, and its beams.
struct BeamBackdropWork {
    static constexpr uint32_t kSize = 136;
    static constexpr ArrayField<uint8_t, 4 * Vtx::kSize> quad{0x08};  // four Vtx
    static constexpr ArrayField<int32_t, 4> top_colour{0x48};         // r, g, b, a
    static constexpr ArrayField<int32_t, 4> bottom_colour{0x58};
    static constexpr Field<int32_t> height{0x68};
    static constexpr ArrayField<uint32_t, 6> beams{0x6C};  // written only for beams that were made
};

// A spring that swings round its target without damping.
struct BeamOscillator {
    static constexpr Field<float> gain{0x0}, velocity{0x4}, target{0x8}, value{0xC};
};

// One light beam's work.
struct LightBeamWork {
    static constexpr uint32_t kSize = 152;
    static constexpr ArrayField<uint8_t, 4 * Vtx::kSize> quad{0x00};  // refilled before every draw
    static constexpr ArrayField<int32_t, 4> top_colour{0x40};         // alpha follows the alpha spring
    static constexpr ArrayField<int32_t, 4> bottom_colour{0x50};
    static constexpr Embedded<BeamOscillator> width{0x60};  // half-width / 100
    static constexpr Embedded<BeamOscillator> alpha{0x70};  // top alpha
    static constexpr Embedded<BeamOscillator> sway{0x80};   // sideways / 10
    static constexpr Field<float> slant{0x90};              // of the lower end, / 10
};

// The screen wave's work (inline).
struct ScreenWaveWork {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<float> phase{0x00}, line_step{0x04}, amplitude{0x08}, speed{0x0C};
    // The screen rectangle of the last draw, inclusive.
    static constexpr Field<int32_t> left{0x10}, top{0x14}, right{0x18}, bottom{0x1C};
    static constexpr Field<uint16_t> flag{0x20};  // set at init, read by nobody
};

// The tint band's work: only its mesh (0 when it could not be made).
struct TintBandWork {
    static constexpr uint32_t kSize = 136;
    static constexpr Field<uint32_t> mesh{0x00};
};

// The tint band's mesh, a heap block: cells of four Vtx, upper edge first.
struct BandMesh {
    static constexpr uint32_t kSize = 8;
    static constexpr uint32_t kCellSize = 4 * Vtx::kSize;
    static constexpr Field<int32_t> cells{0x0};
    static constexpr Field<uint32_t> vertices{0x4};  // a heap block
};

}  // namespace game
