// game/include/game/records/diving_creature.h
// The diving mesh creature: the data of its overlay (offsets in its image,
// whose contents come with it), its work record (a SpriteMesh that the
// textured mesh drawer reads, with the kind's own fields after it) and its
// texture-offset tracks.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct DivingCreatureOverlay {
    static constexpr uint32_t kCodeSize = 0x1AA0;
    static constexpr uint32_t kTextureOffsets = 0x948C;  // nine u16, the mesh's first offsets
    static constexpr uint32_t kOffsetCount = 9;
    // Frame records (12 bytes each) of the five animations.
    static constexpr uint32_t kAnimRest = 0x94A0, kAnimRise = 0xDED0, kAnimHit = 0x14250, kAnimHover = 0x1BBD8,
                              kAnimSink = 0x205FC;
    static constexpr uint32_t kFrameSize = 12;
    static constexpr uint32_t kHitBoxes = 0x20764;  // three of six f32: offset x, y, z, half x, y, z
    static constexpr uint32_t kHitBoxSize = 24, kHitBoxCount = 3;
    // u16 texture offsets by track value, and the offset slot each writes.
    static constexpr uint32_t kTrackAOffsets = 0x207AC;   // slot 3
    static constexpr uint32_t kTrackBOffsets0 = 0x207B4;  // slot 0
    static constexpr uint32_t kTrackBOffsets6 = 0x207BC;  // slot 6
    static constexpr uint32_t kTrackCOffsets1 = 0x207C4;  // slot 1
    static constexpr uint32_t kTrackCOffsets4 = 0x207CC;  // slot 4
    // Track sequences (u32 values) and their lengths.
    static constexpr uint32_t kSeqANear = 0x207E8, kSeqANearLength = 2;
    static constexpr uint32_t kSeqAWatchEnd = 0x207F0, kSeqAWatchEndLength = 4;
    static constexpr uint32_t kSeqAEnd = 0x20800, kSeqA = 0x20818, kSeqALength = 6;
    static constexpr uint32_t kSeqBEnd = 0x20830, kSeqB = 0x20840, kSeqBLength = 4;
    static constexpr uint32_t kSeqC = 0x20850, kSeqCLength = 6;
    static constexpr uint32_t kGraphics = 0x20868;
    static constexpr uint32_t kSwimSpeeds = 0x20870;  // f32 by facing
    static constexpr uint32_t kStateTable = 0x20878;  // routine word at 36 x mode + 4 x state
    static constexpr uint32_t kStateRow = 36;
    static constexpr uint32_t kHitFactorStart = 0x208C0;
    static constexpr uint32_t kRiseChildStep = 0x208C4, kRiseFactorStep = 0x208C8, kRiseFactorBase = 0x208CC;
    static constexpr uint32_t kSinkChildStep = 0x208D0, kSinkFactorStep = 0x208D4;

    static constexpr uint16_t kRester = 0x41EC, kSwimmer = 0x4594;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kRest = 1, kHit = 2, kDive = 3, kRise = 4, kHover = 5, kSink = 6, kReturn = 7, kSwim = 8;
    static constexpr uint32_t kVertexBytes = 1152, kOffsetBytes = 18;
    static constexpr int32_t kTriangles = 24, kTextureWidth = 48, kTextureRows = 42;
    static constexpr int32_t kRestWait = 300, kHoverLoops = 3;
    static constexpr uint32_t kDiveSound = 509, kHitSound = 520;
    static constexpr uint32_t kRemoveSlot = 6, kRemovedKind = 0x400E;
    static constexpr uint8_t kThrownMode = 104;
    static constexpr float kNearY = 340.0f, kNearX = 248.0f, kDiveX = 224.0f;
    static constexpr float kSwimRange = 128.0f;
};

// A texture-offset track: a sequence of values, each held some frames.
struct OffsetTrack {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> sequence{0x00};
    static constexpr Field<uint32_t> value{0x04};
    static constexpr Field<int32_t> length{0x08};
    static constexpr Field<int32_t> next{0x0C};
    static constexpr Field<int32_t> hold{0x10};
    static constexpr Field<int32_t> repeat{0x14};
};

// Beyond the SpriteMesh fields (+0 frame record, +8 vertices, +0xC
// triangles, +0x18/+0x1C texture size, +0x24 offsets).
struct DivingCreatureWork {
    static constexpr uint32_t kSize = 176;
    static constexpr Field<uint32_t> first_frame{0x04};
    static constexpr Field<int32_t> counter{0x10};
    static constexpr Field<uint32_t> offset_count{0x20};
    static constexpr Field<int32_t> rest{0x34};
    static constexpr Field<float> home_y{0x3C}, upper{0x44}, lowest{0x4C}, effect_line{0x54};
    static constexpr Field<float> left{0x58}, right{0x5C};
    static constexpr Field<float> hit_factor{0x60};
    static constexpr Field<uint32_t> child{0x64};
    static constexpr uint32_t kTrackA = 0x68, kTrackB = 0x80, kTrackC = 0x98;
};

}  // namespace game
