// Stage descriptors (the resident set, the descriptor with its view set-up,
// start position and placements, the entry that names where to enter a
// stage) and the GameGlobals words of the stage-start bookkeeping.
#pragma once

#include "game/record.h"
#include "game/records/object_list.h"

namespace game {

// Offsets of the head as the ROM (and a head freed from the heap) holds it,
// from the head's own start (StageDesc + 4).
struct StageDescHead {
    static constexpr Field<uint8_t> grid_width{0x58}, grid_height{0x59};
    static constexpr Field<uint32_t> lists{0x5C};
    static constexpr Field<uint32_t> kind_ids{0x60};  // u16 kind ids the stage loads, ended by 0xFFFF
};

// 8-byte list header of placements.
struct StagePlacementList {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int16_t> count{0x0};
    static constexpr Field<uint32_t> placements{0x4};
};

// The first 12 bytes come from the ROM; `data` is filled by resolution.
struct StagePlacement {
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kRomSize = 12;
    static constexpr uint16_t kNone = 0xFFFF;           // kind code of no placement
    static constexpr uint32_t kIdIgnoredBits = 0xFC00;  // ignored when ids are matched
    static constexpr Field<uint32_t> id{0x0};           // ObjId form: kind code in the high half
    static constexpr Field<uint16_t> kind{0x0};         // the kind code, kNone for no placement
    static constexpr Field<float> x{0x4}, y{0x8};
    static constexpr Field<uint32_t> data{0xC};  // the kind's data
};

// The head read from the ROM (280 bytes at +4) and the object placements.
struct StageDesc {
    static constexpr uint32_t kSize = 2708;
    static constexpr uint8_t kFree = 0xFF;  // code of a free record
    static constexpr uint32_t kHeadSize = 280;
    static constexpr uint32_t kMaxPlacements = 150;
    static constexpr uint32_t kFadeColourBits = 0x18000000;  // of flags: fade the display colours

    static constexpr Field<uint8_t> kept{0x000};  // 1 keeps the record when the others are released
    static constexpr Field<uint8_t> code{0x001};
    static constexpr Embedded<StageDescHead> head{0x004};  // the kHeadSize bytes read from the ROM
    // View set-up of the stage.
    static constexpr ArrayField<float, 3> eye{0x004}, rotation{0x010}, target{0x01C};
    static constexpr Field<uint32_t> view_routine{0x028};
    static constexpr ArrayField<float, 2> default_start{0x02C};
    static constexpr Field<float> start_value{0x034};  // copied to start_copy
    // What motion routines multiply their per-frame steps by.
    static constexpr Field<float> step_factor_x{0x03C}, step_factor_y{0x040};
    // Scroll bounds of the camera.
    static constexpr Field<float> x_min{0x044}, x_max{0x048}, z_min{0x04C}, z_max{0x050}, y_min{0x054}, y_max{0x058};
    static constexpr Field<uint8_t> grid_width{0x05C}, grid_height{0x05D};  // lists: width x height
    static constexpr Field<uint32_t> lists{0x060};            // address of the address of the first list header
    static constexpr Field<uint32_t> sound_scene{0x104};      // 70 keeps the scene playing, 36 calls the scene hook
    static constexpr Field<uint32_t> table_sound_row{0x108};  // row of the stage's table sound, 0 none
    static constexpr Field<uint32_t> flags{0x10C};
    static constexpr Field<int16_t> stage_number{0x114};
    static constexpr Field<uint32_t> sound_event{0x118};  // sound event at the stage start, 0 none
    static constexpr ArrayField<float, 2> start{0x11C};   // chosen for this entry into the stage
    static constexpr Field<float> start_copy{0x124};
    static constexpr Field<uint32_t> list_header{0x128};  // -> own `header`
    static constexpr Embedded<StagePlacementList> header{0x12C};
    static constexpr ArrayField<StagePlacement, kMaxPlacements, StagePlacement::kSize> placements{0x134};
};

// An entry of the descriptor table (indexed by descriptor code).
struct StageDescTableEntry {
    static constexpr uint32_t kSize = 8;
    static constexpr uint8_t kResident = 1;
    static constexpr Field<uint8_t> kind{0x0};
    static constexpr Field<uint32_t> head{0x4};  // segment-relative ROM address
};

// Where to enter a stage (24 bytes).
struct StageEntry {
    static constexpr uint32_t kSize = 24;
    static constexpr uint32_t kNoPlacement = 0xFFFFFFFF;
    static constexpr Field<uint32_t> placement{0x0};
    static constexpr Field<uint8_t> code{0x4};
    static constexpr Field<float> x{0x8}, y{0xC};
};

// GameGlobals::stage_descs (+0x57C).
struct StageDescSet {
    static constexpr uint32_t kSize = 0x38;
    static constexpr uint32_t kSlotCount = 11;
    static constexpr uint32_t kDefaultTable = 0x800A78A0;
    static constexpr GlobalArray<uint32_t, kSlotCount> slots{0x80101188};  // the registry's slot array
    static constexpr GlobalArray<StageDesc, kSlotCount, StageDesc::kSize> records{0x801011B8};
    static constexpr uint32_t kSpare = 0x801006F0;  // StageDesc
    static constexpr uint32_t kSourceFile = 0x800B1090;
    // Indexes of request_values that codes 6 and 19-22 use in place of
    // their own; codes past the array run on into the fields after it, as
    // the game's do.
    static constexpr uint32_t kRequestValueOf6 = 22, kRequestValueOf19 = 18, kRequestValueOf20 = 19,
                              kRequestValueOf21 = 21, kRequestValueOf22 = 20;

    // The value of the last state request, by request code.
    static constexpr ArrayField<uint8_t, 23> request_values{0x01};
    static constexpr Field<uint32_t> table{0x18};
    static constexpr ArrayField<uint8_t, 4> codes{0x1C};  // descriptor code per play index
    static constexpr Field<uint32_t> current{0x20};       // the current StageDesc
    static constexpr Embedded<ObjList> registry{0x24};
};

// The stage-start bookkeeping; its words are GameGlobals fields
// (last_stage_number, stage_words, per_stage_records, pending_entry,
// repeat_count, requested_mode) and the request bytes StageDescSet's.
struct StageStart {
    static constexpr int32_t kReplayStage = 25;  // never becomes the last stage
    static constexpr int32_t kMaxRepeat = 255;
    static constexpr uint8_t kKeepStateCode = 0x4F;
    static constexpr uint32_t kStageRecordSize = 24;
    static constexpr uint32_t kStageRecordByte = 4;  // the byte the stage's row fills
};

// A stage's row of the stage table: byte k goes to per-stage record k.
struct StageRow {
    static constexpr uint32_t kSize = 4;
    static constexpr ArrayField<uint8_t, 4> record_bytes{0x0};
};

// Game data by stage number (0-25: the rows fill the table up to the camera
// words).
struct StageData {
    static constexpr uint32_t kStageCount = 26;
    static constexpr uint32_t kRecordTemplate = 0x800A7770;  // 0x60 bytes copied to per_stage_records
    static constexpr uint32_t kRecordTemplateSize = 0x60;
    static constexpr GlobalArray<StageRow, kStageCount, StageRow::kSize> rows{0x800A77D0};
    static constexpr GlobalArray<int32_t, kStageCount> camera_words{0x800A7838};  // its CameraRecord::stage_camera_word
};

}  // namespace game
