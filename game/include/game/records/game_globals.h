// The game's global block at 0x800F7EA0 (cleared for its first 0x14F0
// bytes at start) and the main loop's words beside it. Records that live
// inside the block are declared in their own headers; here they appear at
// their place.
#pragma once

#include "game/record.h"
#include "game/records/os.h"
#include "game/records/save_data.h"

namespace game {

struct GfxContext;
struct ViewRecord;
struct CameraRecord;
struct StageDescSet;
struct ResourceSet;
struct StageRoomSet;
struct ObjListSet;
struct ObjList;
struct ScreenDrawState;

// A call the main loop makes once at the next frame.
struct DeferredCall {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> argument{0x0}, routine{0x4};
};

// The processed stick of one frame.
struct StickInput {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint8_t> side{0x00};  // 1 toward positive x, 0 toward negative x
    static constexpr Field<int16_t> x{0x02}, y{0x04}, x_plain{0x06}, y_plain{0x08};
    static constexpr Field<float> magnitude{0x0C}, magnitude_plain{0x10}, angle{0x14};
};

struct GameGlobals {
    static constexpr uint32_t kAddress = 0x800F7EA0;
    static constexpr uint32_t kClearSize = 0x14F0;
    static constexpr uint32_t kMaxDeferred = 20;
    static constexpr uint32_t kSyncSlots = 10, kSyncMessages = 10;
    static constexpr uint32_t kSyncSlotsStride = 40;  // ten message slots per sync queue
    // Strides of the per-play-index records (only index 0 is ever set up).
    static constexpr uint32_t kViewRecordStride = 128, kCameraRecordStride = 256, kResourceSetStride = 664,
                              kStageRoomSetStride = 132, kServiceListStride = 20, kScreenDrawStateStride = 300;
    // The per-play record that the stage start resets (1304 bytes from
    // kPlayState); its words are the fields from drop_kind on.
    static constexpr uint32_t kPlayState = 0xAA0, kPlayStateSize = 1304;
    // Indexes of `tallies` and `saved_tallies`.
    static constexpr uint32_t kTallyPoints = 0, kTallyCategory5Points = 1, kTallyPickups = 3,
                              kTallyCategory4Pickups = 4;

    // Game state and the main loop.
    static constexpr Field<uint8_t> first_start{0x000};
    static constexpr Field<uint8_t> requested_mode{0x001};  // last requested game-state code
    static constexpr Field<uint8_t> game_mode{0x002};       // code of the state being played
    static constexpr Field<uint8_t> stage_set_up{0x003};    // 1 during stage set-up
    static constexpr Field<uint8_t> quit_block{0x004};
    static constexpr Field<uint8_t> freeze_level{0x005};  // also masks input; 2 halts rumble and timed sound
    static constexpr Field<uint8_t> transition_end{0x006}, view_hold{0x007};
    static constexpr Field<uint32_t> pad_state{0x008};  // the PadState the frame reads
    static constexpr Field<uint32_t> input_routine{0x010};
    static constexpr Field<uint8_t> freeze_flag{0x014};  // set and cleared with freeze_level
    static constexpr Field<uint32_t> after_input{0x018}, state_routine{0x01C};
    static constexpr Field<uint8_t> start_flag{0x020};
    static constexpr Field<uint32_t> handshake{0x024};
    static constexpr Field<int16_t> deferred_count{0x028};
    static constexpr ArrayField<DeferredCall, kMaxDeferred, DeferredCall::kSize> deferred{0x02C};
    static constexpr Field<uint32_t> teardown{0x0CC}, set_up{0x0D0}, finish{0x0D4};
    static constexpr Field<int32_t> frame_counter{0x0D8};
    static constexpr Embedded<GfxContext> gfx_context{0x0E0};
    static constexpr Field<uint32_t> image_copy{0x0F0};    // image_buffer, taken before each frame request
    static constexpr Field<uint32_t> image_buffer{0x158};  // 64-byte-aligned, 0 = none
    static constexpr Field<uint8_t> sync_index{0x15C};
    static constexpr ArrayField<uint8_t, kSyncSlots> sync_counts{0x15D};
    static constexpr ArrayField<OSMesgQueue, kSyncSlots, OSMesgQueue::kSize> sync_queues{0x168};
    static constexpr ArrayField<uint32_t, kSyncSlots, kSyncSlotsStride> sync_slots{0x258};
    static constexpr Field<int32_t> exit_selector{
        0x3B4};  // picks an exit object's destination (a word among sync_slots)
    static constexpr Field<uint8_t> pop_blocked{0x3E8};
    static constexpr Field<uint8_t> display_changed{0x3EA};

    // The play index and the records it selects.
    static constexpr Field<int32_t> play_index{0x3EC}, next_play_index{0x3F0};
    static constexpr Field<uint32_t> view{0x3F4};
    static constexpr ArrayField<ViewRecord, 1, kViewRecordStride> view_records{0x3F8};
    static constexpr Field<uint32_t> camera{0x478};
    static constexpr ArrayField<CameraRecord, 1, kCameraRecordStride> camera_records{0x47C};
    static constexpr Embedded<StageDescSet> stage_descs{0x57C};
    static constexpr Field<int32_t> last_stage_number{0x5B4};
    static constexpr ArrayField<int32_t, 5> stage_words{0x5B8};
    static constexpr ArrayField<uint8_t, 4, 24> per_stage_records{0x5CC};  // four 24-byte records
    static constexpr Field<uint32_t> pending_entry{0x62C};                 // a StageEntry, 0 none
    static constexpr Field<int32_t> repeat_count{0x630};
    static constexpr Field<uint32_t> resource_set{0x634};
    static constexpr ArrayField<ResourceSet, 1, kResourceSetStride> resource_sets{0x638};
    static constexpr Field<uint32_t> stage_room_set{0x8D0};
    static constexpr ArrayField<StageRoomSet, 1, kStageRoomSetStride> stage_room_sets{0x8D4};
    static constexpr Embedded<ObjListSet> play_lists{0x958};
    static constexpr Field<uint32_t> service_registry{0xA68};  // the current ObjList of service slots
    static constexpr ArrayField<ObjList, 1, kServiceListStride> service_lists{0xA6C};
    static constexpr Field<uint8_t> draw_parity{0xA80};
    static constexpr ArrayField<uint32_t, 7> draw_arrays{0xA84};  // record array of each draw type

    // The per-play record.
    static constexpr Field<int32_t> drop_kind{0xAA0};
    static constexpr Field<int32_t> boost_timer{0xAA4};
    static constexpr Field<int32_t> last_pickup_category{0xAA8}, pickup_streak{0xAAC};
    static constexpr ArrayField<int32_t, 5> tallies{0xAB0}, saved_tallies{0xAC4};
    static constexpr Field<uint32_t> input_hook{0xAD8};
    static constexpr Embedded<StickInput> stick{0xADC};
    static constexpr ArrayField<uint8_t, 4> button_flags{0xAF5};  // held A, pressed A, held B, pressed B
    static constexpr Embedded<StickInput> stick_previous{0xAFC};
    static constexpr Field<uint8_t> form_variant{0xB14};
    static constexpr Field<uint32_t> phase_hook{0xB24};
    static constexpr Field<float> play_scale{0xB28};
    static constexpr Field<uint8_t> history_hidden{0xB2C};  // 1 hides the pick-up history strip
    static constexpr Field<int32_t> stage_counter{0xB30}, saved_stage_counter{0xBAC};
    // The pick-up history beside stage_counter and its saved copy.
    static constexpr ArrayField<uint8_t, 120> pickup_history{0xB34}, saved_pickup_history{0xBB0};
    // Words of the per-play record that every stage reset clears (the
    // hooks hold routines that kinds of the stage install).
    static constexpr Field<int32_t> reaction_pending{0xB1C}, reaction_done{0xB20};
    // The doors opened with a key: their count, and from stage_marks their
    // ObjIds; the list outlives the objects.
    static constexpr Field<int32_t> opened_door_count{0xC78};
    static constexpr ArrayField<int32_t, 10> stage_marks{0xC7C};  // -1 after a reset
    static constexpr Field<uint32_t> value_hook{0xE6C};           // (bubble, value) for an event worth more than 1
    // Spawn routines that an overlay's entry installs for kinds of other
    // overlays: the gate's platform, the key (kind 0x4301), the one-object
    // pool's kind 0x401F, the breakable block (kind 0x40B8).
    static constexpr Field<uint32_t> platform_spawn_hook{0xE74}, key_spawn_hook{0xE8C}, pooled_spawn_hook{0xEA4},
        block_spawn_hook{0xEB4};
    static constexpr Field<uint32_t> flyer_hook_block{0xE70};  // the hook block of the flyer entering to a home point
    // Called with (object, its work word +0x10) when a carried object's
    // flight arrives; 0 = none (the arriving object is released silently).
    static constexpr Field<uint32_t> arrival_hook{0xE78};
    // Raised to 1 by a block's flag contents, cleared by the stage-words
    // reset beside creation_hook; [2] also has kind 0x469A's object released.
    static constexpr ArrayField<uint32_t, 3> content_flags{0xE7C};
    static constexpr uint32_t kInputBlockSize = 64;      // input_hook and the stick records, cleared at a stage start
    static constexpr uint32_t kStageResetFlags = 0xE00;  // bits 9-11 of stage_flags, cleared by a stage reset
    static constexpr Field<int32_t> streak_bonus_off{0xC28};
    static constexpr Field<int32_t> size_variant{0xCA4};
    // One per round 0-5: a stage copies its five from its parameters; the
    // rising panel clears all six.
    static constexpr ArrayField<uint32_t, 6> stage_counts{0xCD0};
    // Record mode: 1 (set by the item grid, cleared by the rising panel)
    // plays a stage for its best scores and the ranking, with the prizes
    // and what follows them left out; 0 in ordinary play.
    static constexpr Field<uint32_t> record_mode{0xCE8};
    static constexpr Field<int32_t> score{0xCEC};  // the total of stage_counts; the results grade it
    static constexpr Field<uint8_t> framing_mode{0xD5C};
    static constexpr Field<uint32_t> count_record{0xE88}, bonus_spawn{0xE94}, effect_hook{0xE9C};
    // The drop spawners' stop record: two words, set once the player has
    // passed the stop marker of either line.
    static constexpr Field<uint32_t> spawn_stops{0xE90};
    static constexpr Field<uint32_t> trail_effect_hook{0xEA8};  // (offset vector, object); 0 = none
    static constexpr Field<uint32_t> restore_position{0xEAC};
    static constexpr Field<uint32_t> creation_hook{0xED4};
    // Called at the scene end with (object, the address of a position of
    // three floats) to make something there; the wobbling pieces' overlay
    // puts its numbered piece's creator here. 0 = none.
    static constexpr Field<uint32_t> scene_end_spawn_hook{0xEDC};
    // The flexible strips' shared record (FlexibleStripShared); 0 until their overlay set it up.
    static constexpr Field<uint32_t> strip_record{0xED0};
    // Starts the camera-pan event at (object, pan index); bosses call it at
    // their defeat. 0 = none.
    static constexpr Field<uint32_t> pan_event_hook{0xED8};
    static constexpr Field<int32_t> sequence_level{0xEE0};
    static constexpr Field<uint32_t> landing_hook{0xEE4};
    static constexpr Field<uint32_t> meter_suppress{0xF08};
    static constexpr Field<int32_t> current_slot{0xF10};
    static constexpr ArrayField<int32_t, 8> slot_counters{0xF14};
    static constexpr ArrayField<int32_t, 8> saved_slot_counters{0xF34};
    // StageFlags: bits 0-7 the prizes held (the stage options they come
    // from), 12-13 their availability, 14-16 a three-bit count; the other
    // bits the kinds of a stage raise while they are in a state.
    static constexpr Field<uint32_t> stage_flags{0xF54};
    static constexpr Field<uint8_t> kind_flags{0xF56};  // bits 8-15 of stage_flags, set alone
    static constexpr Field<uint32_t> scene_hook{0xF58};
    // StageSlot: the menu page chosen last (0..5), the stage a run begins
    // with and the row of the per-stage records; StageSubSlot: the entry
    // 0..3 chosen on that page, the variant of the stage.
    static constexpr Field<uint8_t> stage_slot{0xF5C}, stage_sub_slot{0xF5D};
    // The switch blocks: 1 spends them, 2 makes them solid.
    static constexpr Field<int32_t> switch_block_mode{0xF70};
    static constexpr Field<int32_t> stage_mode{0xF60};             // how the stage controller starts
    static constexpr ArrayField<uint8_t, 6> stage_results{0xF64};  // one per stage
    static constexpr Field<uint8_t> results_grade{0xF6A};          // 0..3, from the score
    static constexpr Field<uint8_t> last_menu_entry{0xF6B};
    static constexpr Field<uint8_t> open_menu_entries{0xF6C};  // highest open menu entry
    static constexpr ArrayField<uint8_t, 3> one_shot_flags{0xF6D};
    // A word the loaded overlays share: the switch blocks keep standing while
    // it is non-zero (a burst clears it); the collectible pieces' overlay
    // puts the address of its counter there.
    static constexpr Field<uint32_t> overlay_shared_word{0xF74};
    static constexpr Field<uint32_t> burst_spawn_hook{0xF78};  // kind 0x4070's: scatters burst pieces
    // The prize just won, as its number + 1 (0 = none; 9 = the choice
    // when nothing was left to win): its figure drops in at the hub, which
    // clears it on landing; the rising panel clears it with stage_counts.
    static constexpr Field<int32_t> won_prize{0xF80};

    // 1 once StageFlags is derived; the exit fade's game state follows it. A
    // finished panel clears it before its request.
    static constexpr Field<uint32_t> stage_flags_ready{0xFB4};
    static constexpr Embedded<SaveArea> save_area{0xFB8};
    static constexpr Field<uint32_t> screen_draw_state{0x13B8};
    static constexpr ArrayField<ScreenDrawState, 1, kScreenDrawStateStride> screen_draw_states{0x13BC};
    // The timed sound; the level lies in the countdown's low half.
    static constexpr Field<int32_t> timed_countdown{0x14E8};
    static constexpr Field<int16_t> timed_level{0x14EA};
    static constexpr Field<int32_t> timed_active{0x14EC};

    // The rank the new score takes in the ranking, 1..5; 0 = none.
    static constexpr Field<uint32_t> new_rank{0xCF0};
    // The activators' creation service (position words, kind) and the
    // stage hook their idle state calls with a three-float position; 0 =
    // none.
    static constexpr Field<uint32_t> activator_spawn_hook{0xEC4}, position_hook{0xF0C};
    // Spawn routines of the contents a burst container makes, each called
    // with the address of a position (the activators' spawn, activator_spawn_hook,
    // with their kind after it); and the routine that creates and lists an
    // object of a kind code at a position (kind, position). 0 = none.
    static constexpr Field<uint32_t> content_spawn_hook_a{0xEBC}, content_spawn_hook_b{0xE98},
        content_spawn_hook_c{0xEB8}, kind_create_hook{0xEC8};
    // The address of the chain anchors' release flag, a word that becomes
    // non-zero once an anchor has broken apart; 0 while no anchor's code
    // has published it.
    static constexpr Field<uint32_t> chain_release_flag{0xECC};
    // The same word as switch_block_mode read as the address of a record
    // (SignalRecord) whose word +0, once non-zero, starts the objects that
    // wait for it; 0 while no kind of the stage provides one.
    static constexpr Field<uint32_t> signal_record{0xF70};
    // Called with (gate, code) as a layer gate is set up; 0 = none.
    static constexpr Field<uint32_t> gate_hook{0xF7C};
    // The pick-up history as its recorders and its strip read it: the count
    // is stage_counter, each entry a word over pickup_history and a halfword
    // in pickup_type_halves; the reveal count and target of the hidden
    // rewards beside it (the flag-driven display group clears the
    // target at every init).
    static constexpr uint32_t kPickupHistoryEntries = 30;
    static constexpr ArrayField<int32_t, kPickupHistoryEntries> pickup_types{0xB34};
    static constexpr Field<int32_t> reveal_count{0xC2C}, reveal_target{0xC30};
    static constexpr ArrayField<uint16_t, kPickupHistoryEntries> pickup_type_halves{0xC34};
    // The best score the results tally shows beside CompanionData::results
    // (its six lines), where the tally leaves the total.
    static constexpr Field<int32_t> best_score{0xCCC};
    // The address of the shared step clock (a word counting 0-27 in its
    // overlay's storage), which the kinds that move in step read; 0 while
    // no clock's code has published it.
    static constexpr Field<uint32_t> step_clock{0xEC0};

    // A 2-bit value the round results pack into the progress record beside
    // drop_kind's.
    static constexpr Field<int32_t> packed_choice{0xCC0};

    // The rising particles' creation routine (called with the address of a
    // three-float position), put there by their overlay's entry; 0 while
    // that overlay is not loaded.
    static constexpr Field<uint32_t> rising_particle_hook{0xEA0};
    // The address of the walking pair's shared state word (held, free,
    // stopped) in its overlay's storage, published by the overlay's entry.
    static constexpr Field<uint32_t> pair_state{0xEB0};
};

// The record GameGlobals::signal_record points to, the bouncing triggers'
// (in their overlay's storage while they are loaded).
struct SignalRecord {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> signal{0x0};  // a trigger fired; the kinds that wait for it start
    // From a trigger until the end hands the player on; the pop-up that
    // collects clears it.
    static constexpr Field<int32_t> active{0x4};
};

// Words of the main segment that the main loop keeps.
struct MainLoop {
    static constexpr uint32_t kImageAlloc = 153664;    // a 320 x 240 16-bit image and its alignment
    static constexpr uint32_t kCameraClearSize = 260;  // GameGlobals::camera and the first record
    static constexpr Global<uint32_t> image_block{0x800A6EB0};
    static constexpr Global<uint32_t> last_sound_scene{0x800A6EBC};
    static constexpr Global<int32_t> phase_step{0x800A6EC0};
    static constexpr GlobalArray<uint32_t, 2> phase_list{0x800A6EC4};
    static constexpr Global<uint32_t> phase_routine{0x800A6ECC};
    // The frame handshake's state and the retraces per frame are the
    // graphics framework's: FrameBuild::graphics_state, retraces_per_frame;
    // so is the black flag a state start raises (ViThread::black).
    static constexpr Global<uint8_t> loop_started{0x800F9409};
    // Source-file names of its fatal stops (text in game data).
    static constexpr uint32_t kDeferredFile = 0x800B0E18, kImageFile = 0x800B0E0C;
};

// The record GameGlobals::count_record points to, as the kinds that finish
// a stage's count write it.
struct CountRecord {
    static constexpr Field<int32_t> state{0x8};  // 2: the bouncing triggers' end
    // The timed run of the spinning tokens: tokens passed, row tokens whose
    // turn has come, and the mark of a finished run.
    static constexpr Field<int32_t> passes{0x0}, rows{0x4}, finish{0xC};
    static constexpr int32_t kFinished = 777;
};

}  // namespace game
