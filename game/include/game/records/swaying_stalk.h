// ovl_C6CDB0: the swaying stalk, a textured mesh that bends through its pose
// loops and the transitions between them, with the platform at its tip.
// Image offsets are from the start of the overlay, wherever the game loaded
// it; the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"
#include "game/records/meshes.h"

namespace game {

struct SwayingStalkOverlay {
    static constexpr uint32_t kCodeSize = 0x1FE0;
    static constexpr uint32_t kTextureWords = 0x5148;  // 6 s16: the mesh's texture words at set-up
    static constexpr uint32_t kTrackValuesA = 0x60E4, kTrackValuesB = 0x60EC;  // 4 s16 each
    static constexpr uint32_t kTrackSteps = 0x60F4;                            // 4 s32: the value index of each step
    static constexpr uint32_t kTrackRoutines = 0x6104;                         // 2 words: the track routine by mode
    static constexpr uint32_t kGfx = 0x610C;
    // Two routine words a state (by sub-state): the platform's, the stalk's.
    static constexpr uint32_t kPlatformStates = 0x6114, kStalkStates = 0x6124;
    static constexpr uint32_t kFirstBend = 0x6140;  // f32: the bend factor at set-up

    static constexpr uint16_t kPlainKind = 0x41ED, kSwingKind = 0x41EF, kFlickKind = 0x41F0, kRideKind = 0x4583;
    static constexpr uint16_t kPlatformKind = 0x41EE;
    static constexpr uint32_t kPlatformIdLow = 0x0400;
    static constexpr uint32_t kWorkSize = 148;
    static constexpr uint32_t kVertexBytes = 576;
    static constexpr int32_t kTriangles = 12, kBandW = 48, kBandH = 42, kTextureCount = 6;
    static constexpr uint32_t kWorkPairBytes = 12;  // the mesh generator's bytes per triangle
    static constexpr uint32_t kTipVertex = 5;
    static constexpr float kRaise = 8.0f;
    static constexpr float kTipBase = 40.0f;  // the tip's y in the mesh where the stalk stands
    static constexpr float kLineHalf = 24.0f;
    static constexpr int16_t kNoColumn = 10;
    static constexpr float kRiderLift = 2.0f;
    static constexpr uint32_t kPlayerSound = 41, kPartnerSound = 36;
    static constexpr uint8_t kPartnerMode = 104;
    static constexpr float kPushX = 4.0f, kPushY = -2.0f, kPartnerPush = 2.0f;
    static constexpr int32_t kTrackHold = 4, kLoopFrames = 3, kLoopRepeats = 3;
    static constexpr uint32_t kRestMask = 0x7F;
};

// A frame track (32 bytes): four values written in turn into one of the
// mesh's texture words.
struct StalkTrack {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<int32_t> hold{0x00}, step{0x04}, value_index{0x08};
    static constexpr Field<int32_t> side{0x0C};  // the player stands on its side of the platform
    static constexpr Field<uint32_t> values{0x10}, target{0x14};
    static constexpr Field<int32_t> mode{0x18};
    static constexpr Field<uint32_t> routine{0x1C};
};

// The stalk's work record (148 bytes): a SpriteMesh up to +0x34, then the
// stalk's own.
struct StalkWork {
    static constexpr Field<uint32_t> table{0x04};  // the running frame table; SpriteMesh::key is its current entry
    static constexpr Field<int32_t> texture_count{0x20};  // the texture words at SpriteMesh::band_offsets
    static constexpr Field<int32_t> rest{0x34};           // frames until the tracks move again
    static constexpr Embedded<StalkTrack> track_a{0x38}, track_b{0x58};
    static constexpr Field<int32_t> repeats{0x78};
    static constexpr Field<uint32_t> sequence{0x7C};  // the running sequence's routine, (stalk)
    static constexpr Field<int16_t> tip_x{0x80}, tip_y{0x82};
    static constexpr Field<uint32_t> platform{0x84};
    static constexpr Field<int32_t> on_platform{0x88};  // 0, 1, or 2 while the camera's hold is on
    static constexpr Field<int32_t> was_on_platform{0x8C};
    static constexpr Field<int32_t> ridden{0x90};  // the player stood on it, held, during the ride loop
};

}  // namespace game
