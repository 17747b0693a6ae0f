// game/include/game/records/game_object.h
// The game object: the record every object of the game is, its id word,
// and the values its state bytes take.
#pragma once

#include "game/record.h"
#include "game/records/step_block.h"

namespace game {

// The object id word at GameObject +0xC, big-endian: the kind code is its
// high half (GameObject::kind_code), class and instance its low half
// (GameObject::id_low).
struct ObjId {
    static constexpr uint32_t kNone = 0xFFFFFFFF;  // "no object": searches give 0 at once
    static constexpr uint32_t kInstanceMask = 0x3FF;
    static constexpr uint16_t kClassMask = 0xFC00;  // of the low half
    static constexpr uint32_t kClassShift = 10;
    // Kind group, the id's top two bits: 1 = culled and swept against the
    // screen, 2 = always reprojected (and, from the pending list, placed
    // first in its fixed slot).
    static constexpr uint32_t kGroupShift = 30;
    static constexpr uint32_t kGroupScreenCulled = 1, kGroupFixedSlot = 2;
    // Instance numbers handed out for new objects; kNoInstance when all are
    // taken.
    static constexpr uint16_t kFirstInstance = 512, kLastInstance = 1022, kNoInstance = 1023;
    static constexpr uint16_t kPlayerKind = 0x4001;
    static constexpr uint16_t kPartnerKind = 0x4002;  // collects pick-up tiles as the player does
};

// 636 bytes. The 100 main records are a fixed array (ObjectRecords); pool
// elements hold a word, then the record.
struct GameObject {
    static constexpr uint32_t kSize = 636;
    static constexpr uint32_t kMagic = 0x19971110;
    static constexpr int16_t kNoSlot = 150;
    static constexpr int kMaxChildren = 20;
    static constexpr uint32_t kInlineWorkSize = 48;

    // record_state
    static constexpr uint8_t kRecordMainInUse = 0, kRecordPoolInUse = 2, kRecordFree = 3;
    // owner
    static constexpr uint8_t kOwnerMain = 0, kOwnerFreeElement = 255;
    // mode: set when the object enters the released list.
    static constexpr uint8_t kModeReleased = 255;
    // mode 103: hops, turns at walls, reads the map's layers and installs its
    // own probe handlers (message kMessageOwnHandlers); 104: reads the layers.
    static constexpr uint8_t kModeHop = 103, kModeLayered = 104;
    static constexpr uint32_t kMessageOwnHandlers = 0x67;
    // attach_mode; any value above 3 behaves as free.
    static constexpr uint8_t kAttachOffset = 0, kAttachFree = 1, kAttachRotate = 2, kAttachRotateNoMirror = 3;
    // list_state
    static constexpr uint8_t kListNone = 0, kListPending = 1, kListCurrent = 2, kListReleased = 3, kListDetached = 4;
    // draw_type 7 is drawn by the object's own routine: no display record,
    // no culling, never mirrored.
    static constexpr uint8_t kDrawOwnRoutine = 7;
    // draw_group 1 is drawn after all others.
    static constexpr uint8_t kDrawLast = 1;

    static constexpr Field<uint32_t> magic{0x000};  // tested before every use
    static constexpr Field<uint8_t> kept{0x004};    // 1: survives the emptying of its list, not released
    // 0 main record, 1-254 its pool's number, 255 a free pool element.
    static constexpr Field<uint8_t> owner{0x005};
    static constexpr Field<uint8_t> record_state{0x006};
    static constexpr Field<uint32_t> id{0x00C};            // ObjId
    static constexpr Field<uint16_t> kind_code{0x00C};     // high half of id
    static constexpr Field<uint16_t> id_low{0x00E};        // class << 10 | instance
    static constexpr Field<uint8_t> id_class_byte{0x00E};  // bits 2-7: the class
    // Objects whose run level is below the freeze level (GameGlobals +5)
    // do not move.
    static constexpr Field<uint8_t> run_level{0x010};
    // Called with (parent, child) for each child; non-zero skips the
    // child's state or motion routine.
    static constexpr Field<uint32_t> override_routine{0x014};
    static constexpr Field<uint8_t> mode{0x018};
    // Called with (object, code): 0x67 asks it to run its own handlers,
    // others say what happened to it (dropped, caught, removed, ...).
    static constexpr Field<uint32_t> message_routine{0x01C};
    static constexpr Field<uint32_t> state_routine{0x020};      // per-frame behaviour; must be set
    static constexpr Field<uint32_t> offscreen_routine{0x024};  // run when it has left the screen
    static constexpr Field<uint8_t> release_frames{0x028};      // frames left in the released list
    static constexpr Field<uint32_t> removal_routine{0x02C};    // run when finally released; must be set
    static constexpr Field<uint8_t> sub_state{0x030};
    static constexpr Field<uint8_t> draw_group{0x031};
    static constexpr Field<int32_t> screen_x{0x034}, screen_y{0x038};  // stored once a frame

    // Transform (f32; angles in degrees). Local values are relative to the
    // parent, absolute for a free object; [2] of a rotation is the angle in
    // the screen plane.
    static constexpr ArrayField<float, 3> local_pos{0x03C};
    static constexpr ArrayField<float, 3> local_rot{0x048};
    static constexpr ArrayField<float, 2> pivot{0x054};  // about which the object's own angle turns it
    static constexpr Field<float> pivot_z{0x05C};        // with pivot, where a pooled object's trail starts
    static constexpr ArrayField<float, 3> local_scale{0x06C};
    static constexpr ArrayField<float, 3> base_scale{0x078};  // the scale the kind returns to
    // [2] also orders the draw list (larger first).
    static constexpr ArrayField<float, 3> world_pos{0x084};
    static constexpr ArrayField<float, 3> world_rot{0x090};
    static constexpr ArrayField<float, 3> world_scale{0x09C};
    // World position of the previous update; [2] is also the depth the
    // projection cache was computed for.
    static constexpr ArrayField<float, 3> prev_world_pos{0x0A8};

    // Projection cache at depth world_pos[2].
    static constexpr Field<float> proj_scale{0x0B4};
    static constexpr ArrayField<float, 2> margin{0x0B8};                     // horizontal, vertical
    static constexpr Field<int16_t> view_half_w{0x0C0}, view_half_h{0x0C2};  // box of the on-screen test

    // Motion.
    static constexpr ArrayField<float, 3> velocity{0x0C4};
    static constexpr ArrayField<float, 3> saved_velocity{0x0D0};
    // Words 2-10 of the motion descriptor (words 0 and 1 go to
    // entry_variant and pose).
    static constexpr ArrayField<float, 3> target_velocity{0x0DC};
    static constexpr ArrayField<float, 3> velocity_step{0x0E8};
    static constexpr ArrayField<uint32_t, 3> motion_params{0x0F4};
    // Per-frame modifiers, reset after each motion step: velocity
    // multipliers (to 1.0) and an extra displacement x, y (to 0). The
    // draw-state copy writes three floats into each, so it also reaches
    // last_step_x.
    static constexpr ArrayField<float, 3> velocity_factor{0x100};
    static constexpr ArrayField<float, 2> displacement{0x10C};
    static constexpr Field<float> last_step_x{0x114};        // the x step the default motion applied
    static constexpr Field<float> ground_angle{0x120};       // slope under the object, degrees
    static constexpr Field<int32_t> fullness{0x124};         // 255 = full
    static constexpr Field<int32_t> outcode{0x128};          // which way the velocity left its band this frame
    static constexpr Field<int32_t> motion_index{0x12C};     // motion descriptor last set
    static constexpr Field<uint32_t> motion_routine{0x130};  // may be 0
    // Descriptor word 0: which of the current sub-state's state entries
    // the object takes; the facing setters put the side here (the entry
    // tables run by side), and kinds with tables of their own pick from
    // them by it (a path, a side, a form).
    static constexpr Field<int32_t> entry_variant{0x134};
    // Descriptor word 1; bit 0 of the display table entry it selects is the
    // mirror flag.
    static constexpr Field<int32_t> pose{0x138};
    static constexpr Field<int16_t> width{0x13C}, height{0x13E};  // pixels
    static constexpr Field<uint16_t> frame_id{0x144};             // pose number of the current step
    static constexpr Field<int32_t> pending_pose{0x148};          // a pose number a kind shows later
    static constexpr Embedded<ObjStepBlock> step_block{0x14C};
    // The low byte of frame_id read alone: the frame of textures a kind draws itself.
    static constexpr Field<uint8_t> texture_frame{0x145};

    // Display and collision.
    static constexpr Field<uint8_t> draw_type{0x164};
    static constexpr Field<uint8_t> hidden{0x165};      // 1: the renderers skip (park) it
    static constexpr Field<uint32_t> kind_desc{0x168};  // ObjKindDesc
    static constexpr Field<uint32_t> gfx{0x16C};        // ObjGfx
    static constexpr Field<uint32_t> probe_set{0x174};  // ObjProbeSet, 0 = none

    // Lists and hierarchy.
    static constexpr Field<uint8_t> attach_mode{0x17C};
    static constexpr Field<uint8_t> list_state{0x17D};
    // Slot in its list or in its parent's child slots; kNoSlot when in none.
    static constexpr Field<int16_t> slot{0x17E};
    static constexpr Field<uint32_t> parent{0x180};  // 0 = top-level
    static constexpr Field<int16_t> child_count{0x184};
    static constexpr ArrayField<uint32_t, 20> children{0x188};  // 0 when free

    // Back-reference: on destruction `holder_value` is written to the word
    // at `holder` (0 = none), so whoever spawned the object learns it is
    // gone.
    static constexpr Field<uint32_t> holder{0x1D8};
    static constexpr Field<uint32_t> holder_value{0x1DC};
    static constexpr Field<int32_t> kind_word{0x1E0};   // per-kind counter or flag
    static constexpr Field<int32_t> kind_timer{0x1E4};  // a second per-kind counter
    static constexpr Field<int32_t> hit_points{0x1E4};  // the same word, of the kinds that take several hits
    static constexpr Field<uint8_t> seen_on_screen{0x1E8};
    static constexpr Field<int32_t> variant{0x1EC};         // per-kind state word, carried to a replacement
    static constexpr Field<int16_t> sound_column{0x1F0};    // looping sound of the kind, 10 = none
    static constexpr Field<uint8_t> work_is_inline{0x1F2};  // 1: work points at inline_work
    static constexpr Field<uint32_t> work{0x1F4};           // ObjWork
    static constexpr Field<uint32_t> work_release{0x1F8};   // called with the work record before it is freed
    // Work memory of kInlineWorkSize bytes or less lives here.
    static constexpr ArrayField<uint8_t, kInlineWorkSize> inline_work{0x24C};
};

}  // namespace game
