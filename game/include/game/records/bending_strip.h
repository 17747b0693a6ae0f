// The bending strips, their tip part and the turning mount of ovl_B82CB0.
// Image offsets are from the start of the overlay, wherever the game loaded
// it; the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// Where a kind group's set-up reads its state, motion and entry tables.
struct StripGroupTables {
    uint32_t routines, row;  // rows of routine words, `row` bytes a state
    uint32_t motions;        // per sub-state
    uint32_t entries;        // per sub-state
};

struct BendingStripOverlay {
    static constexpr uint32_t kCodeSize = 0x2CEC;
    static constexpr uint16_t kTipKind = 0x4066, kHungTipKind = 0x4067, kMountKind = 0x4068;
    static constexpr uint16_t kCurlKind = 0x40A9, kCurlTwinKind = 0x40AA, kChainKind = 0x40AB;
    static constexpr uint16_t kSwayKind = 0x40AC, kSwayTwinKind = 0x40AD;

    static constexpr StripGroupTables kTip{0x3694, 8, 0x2D48, 0x2DA0};
    static constexpr StripGroupTables kMount{0x2EFC, 8, 0x2E00, 0x2E40};
    static constexpr StripGroupTables kCurl{0x31F8, 20, 0x31B4, 0x31E4};
    static constexpr StripGroupTables kCurlTwin{0x328C, 20, 0x324C, 0x3278};
    static constexpr StripGroupTables kChain{0x34C0, 24, 0x3478, 0x34A8};
    static constexpr StripGroupTables kSway{0x366C, 20, 0x362C, 0x3658};

    static constexpr uint32_t kTipGfx = 0x2D50, kMountGfx = 0x2E08, kStripGfx = 0x31C8;
    // Turn step 0..14 (7 straight): the child's x and y factors and angle.
    static constexpr uint32_t kTurnX = 0x2E48, kTurnY = 0x2E84, kTurnAngle = 0x2EC0;
    static constexpr int32_t kTurnSteps = 15;
    static constexpr uint32_t kMountChildZ = 0x36C4;  // f32

    static constexpr uint32_t kRestPositions = 0x2F0C;  // s16 x, y, z each
    static constexpr uint32_t kVertexSources = 0x2FD8;  // MeshVertexSource each
    static constexpr int32_t kVertices = 34;
    static constexpr uint32_t kListFront = 0x30E8, kListBack = 0x3160;
    static constexpr uint32_t kCurlEndZ = 0x36C8, kCurlTwinEndZ = 0x36CC, kChainEndZ = 0x36D0;  // f32
    // The four key poses of the chain kind (17 f32 each) and its blend steps.
    static constexpr uint32_t kPoseHang = 0x3408, kPoseLeft = 0x333C, kPoseMid = 0x3380, kPoseRight = 0x33C4;
    static constexpr uint32_t kChainSteps[4] = {0x36D4, 0x36D8, 0x36DC, 0x36E0};
    static constexpr uint32_t kSwayPoses[2][2] = {{0x34F0, 0x3534}, {0x3578, 0x35BC}};
    static constexpr uint32_t kSwayUpStep = 0x36E4, kSwayDownStep = 0x36E8;  // f32

    static constexpr uint16_t kTipSound = 603;
    static constexpr uint16_t kTipSoundPose = 1;
    static constexpr uint32_t kNoInstance = 1023;
    static constexpr uint32_t kMountChildClass = 0x2400;
    static constexpr uint32_t kMountChildZBits = 0xBC23D70A;  // -0.01
};

// Work record of a strip (GameObject::work, 2088 bytes). Its first 0x24
// bytes are laid out as a MeshPanelBlock.
struct StripWork {
    static constexpr uint32_t kSize = 2088;
    static constexpr uint32_t kJoints = 17;
    static constexpr Field<float> bend{0x24};      // degrees, -270 to 270
    static constexpr uint32_t kCentreLine = 0x28;  // 17 x 3 s16
    static constexpr ArrayField<float, 3> end_pos{0x90};
    static constexpr Field<float> end_angle{0x9C};
    static constexpr ArrayField<float, kJoints> joints{0xA0};
    static constexpr Field<float> blend{0xE4};
    static constexpr Field<int16_t> one{0xE8};
    static constexpr Field<float> bend_speed{0xEC};
    static constexpr Field<uint32_t> pause{0xF0};
    static constexpr Field<uint32_t> pose_a{0xF4}, pose_b{0xF8};
    static constexpr uint32_t kPositions = 0xFC;  // 34 x 3 s16
    static constexpr uint32_t kBuffers[3] = {0x1C8, 0x3E8, 0x608};
};

}  // namespace game
