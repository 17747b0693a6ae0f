// game/include/game/records/flexible_strip.h
// The flexible strips (up to two bands of 181 segments laid between two
// route points, bent by one sine period, pushed by what touches them and run
// over by three bumps) and their companion: the strip's work record, the
// record the strips share with the other kinds, and the overlay's data.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// The record the strips publish through GameGlobals::strip_record.
struct FlexibleStripShared {
    static constexpr uint32_t kSize = 0x44;
    static constexpr uint32_t kSlots = 2, kBumps = 3;
    static constexpr int32_t kUnsetBump = -100;
    static constexpr ArrayField<uint8_t, kSlots> reversed{0x00};  // the slot's strip runs the other way
    static constexpr Field<uint32_t> x_query{0x04}, surface_query{0x08};
    static constexpr ArrayField<int32_t, kSlots * kBumps> bumps{0x0C};  // [slot * 3 + bump]
    static constexpr Field<uint32_t> rider{0x24};                       // 0 = none
    static constexpr Field<float> rider_x{0x28}, rider_y{0x2C};
    static constexpr Field<int32_t> rider_bump{0x30}, rider_slot{0x34};
    static constexpr ArrayField<uint32_t, kSlots> strips{0x38};  // 0 = free
    static constexpr Field<uint8_t> fade_in{0x40}, fade_out{0x41}, fading{0x42};
};

// 0x52F8 bytes from the heap.
struct FlexibleStripWork {
    static constexpr uint32_t kSize = 0x52F8;
    static constexpr uint32_t kSegments = 181, kVertices = 2 * kSegments, kBuffers = 3;
    static constexpr uint32_t kBufferSize = 0x16A0;  // 362 vertices of 16 bytes
    // Segment flag bits: 1 << buffer once that buffer's vertices are written,
    // 0x10 << buffer while the segment rests in that buffer, 0x80 pushed.
    static constexpr uint8_t kWrittenBit = 0x01, kRestingBit = 0x10, kPushedBit = 0x80;
    static constexpr uint16_t kAxisX = 1, kReversed = 2;  // flags
    static constexpr Field<uint32_t> drawn_buffer{0x43E0}, written_buffer{0x43E4};
    static constexpr ArrayField<float, kSegments * 2> edges{0x43E8};  // [2k] first, [2k + 1] second
    static constexpr ArrayField<float, kSegments> centre{0x4990};
    static constexpr ArrayField<float, kSegments> bump{0x4C64};
    static constexpr ArrayField<float, kSegments> rest{0x4F38};
    static constexpr ArrayField<uint8_t, kSegments> segment_flags{0x520C};
    static constexpr Field<int16_t> lead{0x52C2}, lead_bump{0x52C4}, slot{0x52C6};
    static constexpr Field<float> spacing{0x52C8}, start{0x52CC}, amplitude{0x52D0};
    static constexpr Field<int32_t> sine_step{0x52D4};
    static constexpr Field<float> across_start{0x52D8}, slope{0x52DC};
    static constexpr Field<uint32_t> variant{0x52E0};
    static constexpr Field<uint32_t> points{0x52E4}, variant_types{0x52E8}, variant_ends{0x52EC};
    static constexpr Field<uint16_t> flags{0x52F0};
};

struct FlexibleStripOverlay {
    static constexpr uint32_t kCodeSize = 0x2E20;
    static constexpr uint32_t kSharedReady = 0x2E20;  // bss word: 1 once the shared record is set up
    static constexpr uint32_t kGraphics = 0x2E24;
    static constexpr uint32_t kEvenVertex = 0x2E30, kOddVertex = 0x2E40;  // 16-byte templates
    static constexpr uint32_t kPoints = 0x2E50;                           // s16 x, y each
    static constexpr uint32_t kVariantTypes = 0x2E68;                     // byte per variant
    static constexpr uint32_t kVariantEnds = 0x2E7C;                      // two point bytes per variant
    static constexpr uint32_t kStateTable = 0x2EA0;                       // mode * 2 + sub-state
    static constexpr uint32_t kTypeConstants = 0x2F04;                    // f32 scale, amplitude per type
    static constexpr uint32_t kBumpStride = 0x2F24, kBumpHeight = 0x2F28;
    static constexpr uint32_t kCentreSpring = 0x2F2C, kPushedSpring = 0x2F30;
    static constexpr uint32_t kFirstEdgeSpring = 0x2F34, kSecondEdgeSpring = 0x2F38;
    static constexpr uint32_t kHeadFirstEdge = 0x2F3C, kHeadSecondEdge = 0x2F40;
    static constexpr uint32_t kRiseFactor = 0x2F44, kFallFactor = 0x2F48;
    static constexpr uint32_t kSideSlowdown = 0x2F4C, kStandSlowdown = 0x2F50;
    static constexpr uint32_t kBehindPush = 0x2F54, kBehindCentre = 0x2F58;  // push response
    static constexpr uint32_t kNearPush = 0x2F5C, kNearCentre = 0x2F60, kFarPush = 0x2F64;
    static constexpr uint32_t kRestFirstEdge = 0x2F68, kRestSecondEdge = 0x2F6C;
    static constexpr uint32_t kInitialSpacing = 0x2F70;
    static constexpr uint32_t kShared = 0x3220;       // bss: FlexibleStripShared
    static constexpr uint32_t kBumpSpacing = 0x3264;  // bss word

    static constexpr uint16_t kStripKind = 0x4671, kCompanionKind = 0x46B0;
    static constexpr uint16_t kRiderKind = 0x4002, kLayeredKind = 0x4144;
    static constexpr uint8_t kMode = 1;
    // Sub-states: the first variant, and each one taken after a countdown.
    enum SubState : uint8_t { kFirstVariant = 0, kNextVariant = 1 };
    static constexpr int32_t kWideBumps = 280, kNarrowBumps = 140;
    static constexpr uint32_t kVariantsPerSlot = 9;
    static constexpr int16_t kSecondSlotLead = -140;
    static constexpr int16_t kLeadRestart = 271;  // where the leading bump starts over
    static constexpr int32_t kBumpLength = 80;
    static constexpr int32_t kBumpSound = 99;
    static constexpr float kRiderRest = -30.0f;
    static constexpr float kSoundSide = 150.0f;
    static constexpr int32_t kStripScale = 50;  // world units to vertex units
    static constexpr float kMaxPush = 4.0f;
};

}  // namespace game
