// Collision probes: the probe set every colliding object carries, its
// header, one entry per probe, the walk record of the pixel push-outs, the
// per-kind probe data, and the game data that probing, push-outs, surface
// effects and contact reactions read.
#pragma once

#include "game/record.h"

namespace game {

// The world position of an object as object_world_position writes it into its
// caller's frame; the probes and the collision steps are given it.
struct WorldPosition {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> x{0x0}, y{0x4}, z{0x8};
};

// 32 bytes; GameObject::probe_set holds its address.
struct ObjProbeSet {
    static constexpr uint32_t kSize = 32;
    // Contact word: the nibble a resolver sets for its side.
    static constexpr uint32_t kCeilingContact = 0xF000;  // probe 0
    static constexpr uint32_t kFloorContact = 0x0F00;    // probe 1; also suppresses the splash, forbids riding
    static constexpr uint32_t kSideAContact = 0x00F0;
    static constexpr uint32_t kSideBContact = 0x000F;
    static constexpr uint32_t kFrontContact = 0xF0000000;  // copy of probe 2's nibble
    // Ground under the object, and walls on its +x and -x sides.
    static constexpr uint32_t kStandingContact = 0x00000700;
    static constexpr uint32_t kPlusXContact = 0x000F0000, kMinusXContact = 0x00F00000;
    // layer
    static constexpr uint8_t kEveryLayer = 0, kFirstLayer = 1, kSecondLayer = 2;

    static constexpr Field<uint32_t> header{0x00};        // ProbeHeader, 0 none
    static constexpr Field<uint32_t> carrier{0x04};       // the object this one stands on, 0 none
    static constexpr Field<uint32_t> contact{0x08};       // contact word of this frame
    static constexpr Field<uint32_t> prev_contact{0x0C};  // of the previous frame
    static constexpr Field<uint8_t> layer{0x10};
    static constexpr Field<uint8_t> landings{0x11};          // landing counter
    static constexpr Field<uint8_t> in_medium{0x12};         // reference probe in kind class 0x10
    static constexpr Field<uint8_t> in_medium_before{0x13};  // in_medium before its last update
    static constexpr Field<int32_t> contact_cooldown{0x14};
    static constexpr Field<int32_t> attach_cooldown{0x18};
    static constexpr Field<uint8_t> chain_counter{0x1C};   // defeats in a row; cleared on the ground
    static constexpr Field<uint8_t> effect_counter{0x1D};  // pending landing effects
};

// 124 bytes from the game heap.
struct ProbeHeader {
    static constexpr uint32_t kSize = 124;
    // flags
    static constexpr uint16_t kNoPrimary = 0x100;   // no primary handler
    static constexpr uint16_t kOwnPrimary = 0x200;  // the object installs its primary handler itself
    // kind_bits: bits 0-3 index the handler table; the others select the
    // reactions of the collision steps.
    static constexpr uint16_t kHandlerBits = 0xF;
    static constexpr uint16_t kCeilingBounce = 0x10;
    static constexpr uint16_t kFloorBounce = 0x40;
    static constexpr uint16_t kFloorStop = 0x80;
    static constexpr uint16_t kWallTurn = 0x100;
    static constexpr uint16_t kWallStop = 0x200;
    static constexpr uint16_t kLedgeTurn = 0x400;
    static constexpr uint16_t kLedgeStop = 0x800;

    static constexpr Field<uint32_t> contacts{0x00};  // contacts counted by the contact pass
    // Box (a copy of the kind's box record), scaled by `scale`.
    static constexpr ArrayField<int16_t, 3> box_centre{0x04};
    static constexpr ArrayField<int16_t, 3> box_half{0x0A};
    // Category lists the object belongs in: 0, 1 and 3.
    static constexpr Field<int16_t> want_list0{0x10}, want_list1{0x12}, want_list3{0x14};
    static constexpr Field<uint16_t> contact_flags{0x16};  // 0xC000: the contact pass's behaviour call
    static constexpr Field<int16_t> edge_a{0x18}, edge_b{0x1A};
    static constexpr Field<uint32_t> item_bits{0x18};  // the same word read whole: an item's pick-up fields by slot
    static constexpr Field<uint16_t> flags{0x1C};
    static constexpr Field<uint32_t> box_record{0x20};
    static constexpr Field<uint32_t> contact_routine_a{0x24};  // called as the touching object
    static constexpr Field<uint32_t> contact_routine{0x28};    // called with (object, other object)
    static constexpr Field<uint32_t> count{0x2C};
    // f32[count] each: x and y offsets of the probes, and their third value.
    static constexpr Field<uint32_t> x_offsets{0x30}, y_offsets{0x34}, thirds{0x38};
    static constexpr Field<uint32_t> kind_data{0x3C};  // ProbeKindPoint[count + 1]
    static constexpr Field<uint32_t> entries{0x40};    // ProbeEntry[count]
    static constexpr Field<uint32_t> primary{0x44};    // handler run before the state routine, 0 none
    static constexpr Field<uint32_t> secondary{0x48};
    static constexpr Field<uint16_t> kind_bits{0x4C};
    // Carrying surface (a copy of the kind's surface record), scaled.
    static constexpr ArrayField<int16_t, 3> surface_centre{0x50};
    static constexpr ArrayField<int16_t, 3> surface_half{0x56};  // [0] also places standing objects
    static constexpr Field<uint16_t> rider_bits{0x5C};           // low two bits: the sub-state of an object riding it
    static constexpr Field<uint32_t> surface_record{0x60};
    static constexpr Field<uint32_t> attach_routine{0x64}, keep_routine{0x68};
    static constexpr Field<uint32_t> carrier_word{0x6C};  // the object's word +0x98
    static constexpr Field<uint32_t> scale{0x70};         // the object's three scale floats
    static constexpr Field<uint8_t> honour_lists{0x74};   // want_list0/1/3 count at registration
    static constexpr Field<uint8_t> want_list2{0x75};
    static constexpr ArrayField<uint8_t, 4> in_list{0x76};  // 1 while in category list i
    // box_centre[0] and [1] as one word, which a layer gate sets from its
    // data.
    static constexpr Field<uint32_t> box_centre_word{0x04};
};

// The kind's box record that ProbeHeader::box_record points to: the
// category lists the kind belongs in by default.
struct ProbeBoxRecord {
    static constexpr Field<int16_t> want_list0{0x0C}, want_list1{0x0E}, want_list3{0x10};
};

// The three scale floats that ProbeHeader::scale points to.
struct ProbeScale {
    static constexpr Field<float> x{0x0}, y{0x4}, z{0x8};
};

// 24 bytes; entry i at ProbeHeader::entries + 24 i.
struct ProbeEntry {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint16_t> code{0x00};  // tile at the probe point; TileCode::kNone when off
    static constexpr Field<float> push_x{0x04}, push_y{0x08};
    static constexpr ArrayField<float, 2> scratch{0x0C};  // zeroed by every lookup
    static constexpr Field<uint8_t> valid{0x14};          // the push-out is to be applied
    static constexpr Field<uint8_t> valid_before{0x15};   // valid of the previous lookup
};

// One point of a kind's probe data (game data): record `count` holds the
// kind bits in its first halfword.
struct ProbeKindPoint {
    static constexpr uint32_t kSize = 6;
    static constexpr Field<int16_t> x{0x0}, y{0x2}, third{0x4};
};

// 24 bytes in a push-out driver's frame. The two forms share code, x, y
// and scratch.
struct ProbeWalk {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint16_t> code{0x00};  // tile being walked (class 0x28 as code & 0x7FF)
    static constexpr Field<float> x{0x08}, y{0x0C};
    static constexpr Field<uint32_t> scratch{0x14};  // ProbeEntry::scratch of the entry
    // Vertical walks.
    struct Vertical {
        static constexpr Field<uint16_t> mask{0x02};      // 0x8000 >> (x & 15)
        static constexpr Field<int16_t> rows_left{0x04};  // the current row included
        static constexpr Field<int16_t> row{0x10};
    };
    // Horizontal walks.
    struct Horizontal {
        static constexpr Field<uint16_t> row_bits{0x02};  // bitmap row of the tile at `row`
        static constexpr Field<int16_t> row{0x04};
        static constexpr Field<int16_t> columns_left{0x06};  // the current column included
        static constexpr Field<int16_t> bit_index{0x10};
    };
};

// Game data of probe sets, push-outs, tile angles and surface effects.
struct ProbeData {
    static constexpr GlobalArray<uint32_t, 16> handlers{0x800A05C4};        // by kind bits & 0xF
    static constexpr uint32_t kShapes = 0x800A0A24;                         // bitmap address per shape
    static constexpr GlobalArray<float, 64> angles{0x800A0C24};             // by code & 0x3F
    static constexpr GlobalArray<uint32_t, 16> angle_routines{0x800A0D24};  // [row][low byte >> 6]
    // Surface tables, by class c = kind byte >> 3 (17 classes).
    static constexpr uint32_t kClasses = 17;
    static constexpr uint32_t kSpeeds = 0x800A0D64;     // f32 [2 modes][2 media][17]
    static constexpr uint32_t kMovements = 0x800A0E74;  // f32 [2 modes][2 media][17]
    static constexpr uint32_t kDrifts = 0x800A0F84;     // f32 [2 rows][17]
    static constexpr Global<float> flat_high{0x800B08B0}, flat_low{0x800B08B4};
    // The value of a run longer than 8 pixels, per push-out direction.
    static constexpr Global<float> deep_up{0x800B08B8}, deep_down{0x800B08BC}, deep_right{0x800B08C0},
        deep_left{0x800B08C4}, deep_right_any{0x800B08C8}, deep_left_any{0x800B08CC};
    static constexpr Global<float> edge_right_high{0x800B08D0}, edge_right_low{0x800B08D4}, edge_left_high{0x800B08D8},
        edge_left_low{0x800B08DC};
    // Facing factors of the bulk lookup's x offsets.
    static constexpr Global<float> mirror_factor{0x800A60D4}, plain_factor{0x800A60D8};
    // The per-kind resource records are KindResources.
};

// Game data of the contact resolvers and collision steps.
struct ContactData {
    static constexpr GlobalArray<uint8_t, 4> winner_codes{0x800A100C};             // by winning probe, 3 = none
    static constexpr GlobalArray<float, 2> direction_signs{0x800A1010};            // by GameObject +0x12C
    static constexpr Global<float> upper_low{0x800B08E0}, upper_high{0x800B08E4};  // window of the first branch
    static constexpr Global<float> lower_low{0x800B08E8}, lower_high{0x800B08EC};  // of the second
    static constexpr Global<float> landing_depth{0x800B08F0};
    static constexpr Global<float> half_turn{0x800B08F4};
    static constexpr Global<float> flat_high{0x800B08F8}, flat_low{0x800B08FC};
    static constexpr uint32_t kSourceFile = 0x800B0900;
    // Work-record state flags that cancel the first branch's push-outs.
    static constexpr uint32_t kNoPushOut = 0x3000;
};

}  // namespace game
