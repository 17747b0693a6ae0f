// The doors that swing open about a hinge and the sliding-level doors: the
// data of their overlay (offsets in its image, whose contents come with it)
// and the doors' work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SwingingDoorsOverlay {
    static constexpr uint32_t kCodeSize = 0x1900;
    static constexpr uint32_t kGraphics = 0x1900;       // the kinds' display data
    static constexpr uint32_t kPanelTemplate = 0x1908;  // 24 vertices, three rows of eight
    static constexpr uint32_t kRowTextures = 0x1B08;    // u8 texture by frame and row, 3 a frame
    static constexpr uint32_t kTextureBytes = 2048;
    static constexpr uint32_t kShading = 0x1B20;      // f32: how much the leaves' turn stretches their ends
    static constexpr uint32_t kStepThrough = 0x1B34;  // f32: z added to the player going through
    static constexpr uint32_t kLightRise = 0x1B24, kLightFall = 0x1B28;  // f32 a frame
    static constexpr uint32_t kPlacedScale = 0x1B2C;  // f32: times an object's base scale in the doorway
    static constexpr uint32_t kChildZ = 0x1B58;       // f32: the frame child's local z is this less the door's z
    static constexpr uint32_t kFrameQuad = 0x1A88, kSlideQuad = 0x1AC8;  // four vertices each
    static constexpr uint32_t kStartFrames = 0x1B14;   // s16 by (listed as opened) + (kind above kLastPlainDoor)
    static constexpr uint32_t kSwingPlacedZ = 0x1B30;  // f32: z of an object placed in a swinging doorway
    // f32: the z threshold and the door's two local z after an object was placed.
    static constexpr uint32_t kSwingPlacedEdge = 0x1B38, kSwingPlacedNear = 0x1B3C, kSwingPlacedFar = 0x1B40;
    // f32: the z threshold and the two z offsets of an object placed in a sliding-level door.
    static constexpr uint32_t kSlidePlacedEdge = 0x1B44, kSlidePlacedNear = 0x1B48, kSlidePlacedFar = 0x1B4C;
    static constexpr uint32_t kSlideReadyHigh = 0x1B50, kSlideReadyLow = 0x1B54;  // f32 light levels
    // f32 words of the probe headers that set a placed object's height: the
    // door's top and the object's foot.
    static constexpr uint32_t kDoorTopWord = 0x4, kPlacedFootWord = 0x10;

    static constexpr uint16_t kFirstDoor = 0x4299, kLastPlainDoor = 0x42EA, kLastDoor = 0x42FF;
    static constexpr uint16_t kFrameKind = 0x4300;
    static constexpr uint16_t kFirstSlideDoor = 0x43EB, kLastSlideDoor = 0x440A;
    static constexpr uint16_t kKeyKind = 0x4301;
    static constexpr uint32_t kChildIdLow = 0x2000;
    static constexpr float kChildY = 5.0f;
    static constexpr uint32_t kSwingWorkSize = 1528, kSlideWorkSize = 620;
    static constexpr uint32_t kRowBytes = 128, kRows = 3, kLeafVertices = 4;
    static constexpr float kHinge = 25.0f, kDepth = 7.0f;  // each leaf turns about x = -+25, 7 behind
    static constexpr int16_t kStickUp = 35;                // the stick's y above which the player pushes in
    static constexpr uint32_t kEntering = 0xF00;           // probe contact bits
    static constexpr uint16_t kLockedFrame = 1;            // the frame of a door that asks for the key
    static constexpr uint32_t kKeySound = 593, kKeySoundLevel = 16;
    static constexpr uint32_t kOpenSound = 535, kCloseSound = 536;
    static constexpr int32_t kTakeoverIndex = 2;
    // Door steps (GameObject::sub_state).
    static constexpr uint8_t kWaiting = 0, kOpening = 1, kClosingBehind = 2, kHandingOver = 3;
    static constexpr uint8_t kPlacedOpening = 4, kPlacedClosing = 5, kFrameStep = 6;
    static constexpr uint8_t kSlideTaking = 1, kSlideHandingOver = 2, kSlideSettling = 3;
    static constexpr float kOpenStep = 4.0f, kCloseStep = 12.0f, kOpenAngle = 180.0f, kPassReach = 5.0f;
    static constexpr int32_t kPassFrames = 64, kHandOverFrames = 3, kPlacedFrames = 128;
    static constexpr float kPlacedLift = 2.0f;    // a placed object stands this above the door's foot
    static constexpr float kSlideOffset = -8.0f;  // local x and y of a sliding-level door
    // The quads' render mode: textured, through the palette.
    static constexpr uint32_t kRenderMode = 0x00552078u;
};

struct SwingingDoorWork {
    static constexpr Field<int16_t> members{0x0};  // the stage's objects of this door: count, then addresses
    static constexpr Field<int16_t> instance{0x25C};
    static constexpr Field<uint32_t> hand_over{0x260};  // its byte +0x15 names the stage handler
    static constexpr Field<uint32_t> placed{0x264};     // handed in from outside, placed next frame
    static constexpr Field<float> light{0x268};
    static constexpr Field<uint32_t> buffer{0x26C};
    static constexpr uint32_t kBuffers = 0x2F0, kBufferBytes = 384;
    static constexpr Field<float> angle{0x5F0};
    static constexpr Field<int32_t> placed_flag{0x5F4};
    static constexpr uint32_t kHandlerByte = 0x15;  // of the hand-over record
};

}  // namespace game
