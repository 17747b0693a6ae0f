// ovl_D9FA60: platforms that ride the track tiles drawn into the stage's
// tile map, and the bumper, rotor and wheel kinds that ride them the same
// way. Offsets are from the start of the overlay, wherever the game loaded
// it; the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TrackPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0x2650;
    static constexpr uint32_t kGfx = 0x2650;               // display data of every kind
    static constexpr uint32_t kSoundParams = 0x2658;       // s32 [row]: the looping sound's parameter
    static constexpr uint32_t kRidingSpeeds = 0x2664;      // f32 [row]: the speed while the player rides
    static constexpr uint32_t kBounceSpeeds = 0x2670;      // f32 [2]: bounce velocity y for normal y <= 0 / > 0
    static constexpr uint32_t kDirectionRows = 0x2678;     // s32 [type]
    static constexpr uint32_t kMarkerDirections = 0x26A8;  // f32 [direction row][4] for marker codes 5-8
    // Turn tiles, codes 1-4, four entries each.
    static constexpr uint32_t kTurnSigns = 0x26C8;       // s32
    static constexpr uint32_t kTurnDirections = 0x26D8;  // f32
    static constexpr uint32_t kTurnTestAxes = 0x26E8;    // s32: 0 x, 1 y
    static constexpr uint32_t kTurnCentreAxes = 0x26F8;  // s32
    // Junction tiles 9-12 (halves of the cell by y) and 13-16 (by x): for
    // the first half, then the second, a routine, an entry direction and
    // the exit direction it turns into.
    static constexpr uint32_t kJunctionYRoutines[2] = {0x2708, 0x2718};
    static constexpr uint32_t kJunctionYEntries[2] = {0x2728, 0x2748};
    static constexpr uint32_t kJunctionYExits[2] = {0x2738, 0x2758};
    static constexpr uint32_t kJunctionXRoutines[2] = {0x2768, 0x2778};
    static constexpr uint32_t kJunctionXEntries[2] = {0x2788, 0x27A8};
    static constexpr uint32_t kJunctionXExits[2] = {0x2798, 0x27B8};
    // Crossing tiles 17-20: word [16 x code + 4 x entry direction + 2 x
    // right half + lower quarter row].
    static constexpr uint32_t kCrossingRoutines = 0x27C8;
    static constexpr uint32_t kCrossingDirections = 0x28C8;
    static constexpr uint32_t kCodeRoutines = 0x29C8;  // word [code], 1-20 routines
    static constexpr uint32_t kCodeFlags = 0x2A48;     // s32 [code]
    // Arc numbers 0-3: f32 reference angle and the bounds of the start angle.
    static constexpr uint32_t kArcReference = 0x2AC8, kArcLower = 0x2AD8, kArcUpper = 0x2AE8;
    static constexpr uint32_t kArcProfiles = 0x2AF8;  // s32 [arc index]
    static constexpr uint32_t kArcCentreX = 0x2D38;   // f32 [arc index], from the cell's corner
    static constexpr uint32_t kArcCentreY = 0x2E88;
    static constexpr uint32_t kArcRadius = 0x2FD8;        // f32 [profile]
    static constexpr uint32_t kArcStep = 0x2FE4;          // f32 [profile]: degrees per unit of speed
    static constexpr uint32_t kArcNumbers = 0x2FF0;       // s32 [arc index]
    static constexpr uint32_t kArcIndexes = 84;           // entries of the arc index tables
    static constexpr uint32_t kPartQuad = 0x3140;         // Vtx[8] of a wheel part
    static constexpr uint32_t kPartRecords = 0x3180;      // WheelPartRecord [record][part]
    static constexpr uint32_t kPartImages = 0x3A08;       // u8 [part]: image number
    static constexpr uint32_t kBumperPaths = 0x3C08;      // word [path]: f32 (x, y) pairs
    static constexpr uint32_t kBumperPathSteps = 0x3C10;  // s32 [path]
    static constexpr uint32_t kWheelRecords = 0x3C18;     // s32 [step]: animation record
    static constexpr uint32_t kWheelHolds = 0x3C78;       // u8 [step]: frames the step is held
    static constexpr uint32_t kRows = 0x3C90;             // s32 [type]
    static constexpr uint32_t kSpeeds = 0x3CC0;           // f32 [type]
    static constexpr uint32_t kGroupTypes = 0x3CF0;       // s32 [variant] of the bumper, rotor and wheel
    static constexpr uint32_t kRotorSteps = 0x3D00;       // f32 [type >> 1]
    static constexpr uint32_t kChildPlaces = 0x3D18;      // f32 (x, y) [animation record]
    static constexpr uint32_t kPi = 0x3D80;
    static constexpr uint32_t kSoundAbove = 0x3D84, kSoundBelow = 0x3D88;  // speeds outside which it sounds
    static constexpr uint32_t kBumperScale = 0x3D8C;
    static constexpr uint32_t kGravity = 0x3D90;
    static constexpr uint32_t kChildDepth = 0x3D94;
    static constexpr uint32_t kFallGravity = 0x3D98;

    static constexpr uint16_t kFirstTrackKind = 0x40D7;
    static constexpr uint32_t kTypes = 12;
    static constexpr uint16_t kFirstBumperKind = 0x46A0, kFirstRotorKind = 0x46A4, kFirstWheelKind = 0x46D4;
    static constexpr uint16_t kVariants = 4;
    static constexpr uint16_t kChildKind = 0x4034;
    static constexpr uint32_t kChildSlot = 21;
    static constexpr int32_t kGroupTrack = 0, kGroupBumper = 1, kGroupRotor = 2, kGroupWheel = 3;
    static constexpr uint32_t kTrackWorkSize = 44, kBumperWorkSize = 52, kRotorWorkSize = 48, kWheelWorkSize = 952;
    static constexpr uint32_t kTrackSoundRow = 80, kBumperSoundRow = 75, kRotorSoundRow = 18;
    static constexpr uint32_t kBumpSound = 0x73, kKnockSound = 0x90;
    static constexpr uint8_t kThrownMode = 0x68, kKnockableMode = 0x67, kBouncingPlayerMode = 0x08;
    static constexpr uint8_t kFallingMode = 0x6B;
    static constexpr uint32_t kWheelSteps = 24, kWheelParts = 7;
    static constexpr uint32_t kAnimationFrames = 6;
    static constexpr int32_t kFrameTicks = 6;  // a frame lasts until the counter passes this
};

// The work record of every kind of the overlay; the bumper's, the rotor's
// and the wheel's go on past +0x2C.
struct TrackWork {
    static constexpr int32_t kLatchNone = 0, kLatchCode = 1, kLatchArc = 2;
    static constexpr Field<int32_t> latch{0x00};        // velocity re-derived on leaving the track while set
    static constexpr Field<float> speed{0x04};          // pixels a frame
    static constexpr Field<float> direction{0x08};      // degrees; on arcs the angle about the centre
    static constexpr Field<int32_t> arc{0x0C};          // arc number being ridden
    static constexpr Field<int32_t> arc_profile{0x10};  // radius and angular step
    static constexpr Field<int32_t> armed{0x14};        // 1 once a direction marker was met
    static constexpr Field<int32_t> row{0x18};
    static constexpr Field<uint32_t> kind_routine{0x1C};
    static constexpr Field<int32_t> code_flag{0x20};  // of the last track-code tile
    static constexpr Field<int32_t> group{0x24};
    static constexpr Field<int32_t> type{0x28};
    // Bumper.
    static constexpr Field<int32_t> path_step{0x2C};
    static constexpr Field<int32_t> path{0x30};  // 0 the idle loop, 1 the bounce
    // Rotor.
    static constexpr Field<float> spin_step{0x2C};
    // Wheel.
    static constexpr Field<uint32_t> child{0x2C};
    static constexpr Field<int32_t> buffer{0x30};  // matrices drawn this frame
    static constexpr uint32_t kMatrices = 0x38, kBufferSize = 0x1C0, kMatrixSize = 0x40;
};

// One wheel part in one animation record.
struct WheelPartRecord {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C};
    static constexpr Field<uint32_t> angle{0x10};  // f32 degrees, handed on as bits
};

}  // namespace game
