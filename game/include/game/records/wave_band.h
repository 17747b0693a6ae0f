// game/include/game/records/wave_band.h
// The wave band: the data of its overlay (offsets in its image, whose
// contents come with it) and its work record, a band of shaded colour under
// the camera whose edge is a row of height samples.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WaveBandOverlay {
    static constexpr uint32_t kCodeSize = 0x26D0;
    static constexpr uint32_t kGraphics = 0x2380;    // the display record's word
    static constexpr uint32_t kStateTable = 0x2388;  // routine at 8 x state + 4 x sub-state
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kSnapLower = 0x23D4;     // f32: a rest offset above this and below the gain snaps to 0
    static constexpr uint32_t kRelaxGain = 0x23D8;     // f32: share of the offset taken back a frame
    static constexpr uint32_t kNegativeBias = 0x23DC;  // f32: taken from a window coordinate below 0
    static constexpr uint32_t kLeftSpread = 0x2414;    // f32: share of a too steep step passed on leftward
    static constexpr uint32_t kRightSpread = 0x2418;   // and rightward
    static constexpr uint32_t kKindTuning = 0x2460;    // f32 pairs (damping, second) by kind, 8 bytes each

    // Kinds: the downward bands reach toward -y from their edge, the upward
    // ones toward +y.
    static constexpr uint16_t kUpwardBlue = 0x419F, kUpwardRed = 0x41A1;
    static constexpr uint16_t kDownwardBlue = 0x41A8, kDownwardRed = 0x41A9, kDownwardOpaque = 0x41AA,
                              kDownwardShallow = 0x41AB;
    // Kinds its contact callbacks tell apart besides the player.
    static constexpr uint16_t kReachKind = 0x400C, kTiedKind = 0x41C0;
    static constexpr uint8_t kAttackMode = 0x68;
    static constexpr uint8_t kState = 1, kSubState = 1;
};

// The work record (0x11A0 bytes): three buffers of the band's vertices,
// one drawn while another is rebuilt, and the edge heights.
struct WaveBandWork {
    static constexpr uint32_t kSize = 0x11A0;
    static constexpr uint32_t kBuffers = 3;
    static constexpr uint32_t kBufferSize = 0x520;  // kColumns pairs of (edge, far) vertices
    static constexpr int32_t kSamples = 60, kColumns = 41;
    // flags
    static constexpr uint16_t kOpaque = 0x10, kContact = 0x2, kContactBefore = 0x4;

    static constexpr Field<int32_t> drawn{0xF60};    // buffer drawn this frame
    static constexpr Field<int32_t> rebuilt{0xF64};  // buffer rebuilt this frame
    static constexpr Field<float> contact_scale{0xF68};
    static constexpr ArrayField<float, kSamples> heights{0xF6C};
    static constexpr ArrayField<float, kSamples> rest{0x105C};
    static constexpr Field<float> home_x{0x114C};
    static constexpr Field<float> next_x{0x1150};  // computed this frame, applied the next
    static constexpr Field<float> damping{0x1158};
    static constexpr Field<float> second_tuning{0x115C};
    static constexpr Field<int32_t> samples{0x1160}, columns{0x1164};
    static constexpr Field<int32_t> first{0x1168};         // first sample shown
    static constexpr Field<int32_t> first_before{0x116C};  // of the previous frame
    // Bit b of column j: the column is drawn from buffer b.
    static constexpr ArrayField<uint8_t, kColumns> masks{0x1174};
    static constexpr Field<uint16_t> flags{0x119E};
};

}  // namespace game
