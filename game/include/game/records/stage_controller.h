// The stage controller (the object of kind 0x40EB, code in ovl_BA4640):
// its 94,000-byte work record, the tables in its overlay's data (offsets
// from the image as loaded) and the globals it is started with.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// StageCtlWork, at GameObject +0x1F4 of the stage controller; zero-filled
// when allocated.
struct StageCtlWork {
    static constexpr uint32_t kSize = 94000;
    static constexpr int32_t kLanes = 12;
    static constexpr int32_t kFinalLane = 12;  // the final stretch, without an overlay
    static constexpr int32_t kNoLane = -100;   // next, previous or pending lane: none
    static constexpr int32_t kLayers = 3;
    static constexpr int32_t kPartsPerLayer = 4;
    static constexpr uint32_t kLaneRecordSize = 40;
    static constexpr uint32_t kAuxRecordSize = 40;
    // Scenery display lists and their matrices, one bank drawn while the
    // other is built.
    static constexpr uint32_t kListBankSize = 0x3250;  // 12,880 bytes: 1,610 commands
    static constexpr uint32_t kListBankCommands = kListBankSize / 8;
    static constexpr uint32_t kMatrixBankSize = 0x4B00;  // 19,200 bytes: 300 matrices
    static constexpr uint32_t kMatrixBankMatrices = kMatrixBankSize / 64;
    static constexpr int32_t kMatrixStackEntries = 31;
    static constexpr uint32_t kHeldOverlays = 18;

    // Lane states (lane_state).
    static constexpr int32_t kLaneOpen = 0, kLaneClosed = 1, kLaneAtHigh = 2, kLaneAtLow = 3, kLaneReset = 4;

    // The six layout arrays, one word per lane.
    static constexpr ArrayField<int32_t, 12> lane_value{0x000};
    static constexpr ArrayField<int32_t, 12> lane_low{0x030};
    static constexpr ArrayField<int32_t, 12> lane_high{0x060};
    static constexpr ArrayField<int32_t, 12> lane_lower2{0x090};
    static constexpr ArrayField<int32_t, 12> lane_upper2{0x0C0};
    static constexpr ArrayField<int32_t, 12> lane_top{0x0F0};
    // Part times: [layer][lane][part record], 16 bytes a lane, model time
    // then transform-track time for each layer.
    static constexpr uint32_t kPartModelTimes = 0x1E0;  // + 0x180 x layer + 16 x lane + 4 x part
    static constexpr uint32_t kPartTrackTimes = 0x2A0;  // + 0x180 x layer + 16 x lane + 4 x part
    static constexpr uint32_t kPartLayerStride = 0x180;
    static constexpr Field<int32_t> lane2_depth{0x200};  // a layer-0 model time of lane 2
    static constexpr Field<int32_t> camera_step{0xA50};
    static constexpr Field<int32_t> frame_value{0xA54};
    static constexpr Field<uint32_t> list_bank{0xA5C};
    static constexpr Field<int32_t> matrix_depth{0xA60};
    static constexpr ArrayField<uint32_t, 31> matrix_stack{0xA64};
    static constexpr uint32_t kListBanks = 0xAE0;     // bank n at + n x kListBankSize
    static constexpr uint32_t kMatrixBanks = 0x6F80;  // bank n at + n x kMatrixBankSize
    static constexpr Field<uint32_t> stage_data_tables{0x16980};
    static constexpr ArrayField<float, 3> stage_angles{0x16984};
    static constexpr ArrayField<float, 3> stage_translation{0x16990};
    static constexpr uint32_t kRootMatrix = 0x169A0;  // 64 bytes, fixed point
    static constexpr Field<int32_t> next_lane{0x16A20};
    static constexpr Field<int32_t> previous_lane{0x16A24};
    static constexpr Field<int32_t> current_lane{0x16A28};
    static constexpr ArrayField<int32_t, 3> slot_direction{0x16A2C};  // next, previous, current slot: 2 or 3
    // The values of the two stretches without an overlay of their own (0
    // to 960 each): the final stretch (lane 12) and the closing count, whose
    // end leaves the controller at lane -1.
    static constexpr Field<int32_t> final_value{0x16A38};
    static constexpr Field<int32_t> base_value{0x16A3C};
    static constexpr Field<int32_t> release_lane{0x16A40};
    static constexpr Field<int32_t> release_armed{0x16A44};
    static constexpr Field<int32_t> release_delay{0x16A48};
    // RAM bases of the held stage-data overlays: lanes 0-11, then the
    // companions of descriptors 6, 5, 7, 8, 16 and 17.
    static constexpr ArrayField<uint32_t, 18> overlay_bases{0x16A4C};
    static constexpr uint32_t kCompanionBase6 = 12, kCompanionBase5 = 13, kCompanionBase7 = 14, kCompanionBase8 = 15,
                              kCompanionBase16 = 16, kCompanionBase17 = 17;
    static constexpr Field<uint32_t> camera_tracks{0x16A94};
    static constexpr uint32_t kLaneAux = 0x16AA0;                        // 40 bytes a lane
    static constexpr Field<float> lane0_swing_angle{0x16AA0};            // degrees, swings lane 0's plateaus
    static constexpr Field<float> lane2_pulse_angle{0x16AF0};            // degrees, +2.0 a step
    static constexpr ArrayField<float, 2> lane8_wobble_angles{0x16BE0};  // degrees, +6.0 and +12.0 a step
    static constexpr Field<uint8_t> stick_latch{0x16C80};
    static constexpr Field<float> fade_counter{0x16C84};
    static constexpr Field<float> fade_length{0x16C88};
    static constexpr Field<int32_t> picture_frame{0x16C8C};
    static constexpr Field<int32_t> picture_pace{0x16C90};
    static constexpr ArrayField<int32_t, 12> lane_state{0x16C9C};
    static constexpr Field<float> frame_timer{0x16CE0};
    static constexpr Field<int32_t> sub_mode{0x16CE4};
    static constexpr Field<int32_t> stage_step{0x16CE8};
    static constexpr Field<uint8_t> menu_result{0x16CEC};
    static constexpr ArrayField<float, 3> view_position{0x16CF0};
    static constexpr ArrayField<float, 3> view_target{0x16CFC};
    static constexpr Field<uint32_t> view_value{0x16D08};
    static constexpr Field<uint32_t> view_word{0x16D0C};
    static constexpr Field<int32_t> menu_entry{0x16D10};
    static constexpr uint32_t kLaneRecords = 0x16D14;                      // ten words a lane
    static constexpr ArrayField<int32_t, 3> lane3_part_counters{0x16D94};  // also switch lane 3's parts
    static constexpr ArrayField<int32_t, 8> lane7_cue_flags{0x16E2C};      // also switch lane 7's parts
    static constexpr ArrayField<int32_t, 6> lane8_cue_flags{0x16E54};      // also switch lane 8's parts
    static constexpr Field<int32_t> lane8_wobble_mode{0x16E6C};            // lane 8's parts wobble while it is 1
    static constexpr Field<int32_t> lane9_grade{0x16E7C};                  // the grade lane 9 announced last
    static constexpr ArrayField<int32_t, 8> lane11_range_flags{0x16ED0};   // also switch lane 11's parts
    // Words of the lane records that the scenes use as cue phase words
    // (the stage runs and the scene chain take lane_record(g + 1) + 0 and
    // + 4 for stage g).
    static constexpr Field<int32_t> chain_phase_5{0x16E04};
    static constexpr Field<int32_t> opening_phase_a{0x16E48};
    static constexpr Field<int32_t> opening_phase_b{0x16E70};
    static constexpr Field<int32_t> opening_phase_c{0x16E80};
    static constexpr Field<int32_t> opening_phase_d{0x16EA4};
    static constexpr Field<int32_t> chain_phase_6{0x16ECC};
    static constexpr Field<int32_t> display_flag_a{0x16EF4};
    static constexpr Field<uint32_t> sub_slot_copy{0x16EF8};
    static constexpr Field<int32_t> display_flag_b{0x16EFC};
    static constexpr Field<float> delay_counter{0x16F00};
    static constexpr Field<int32_t> exit_lane_step{0x16F04};
    static constexpr Field<int32_t> results_entered{0x16F08};
    static constexpr Field<int32_t> intro_sound_played{0x16F0C};
    static constexpr Field<float> pan_counter{0x16F10};
    static constexpr Field<float> menu_delay{0x16F14};
    static constexpr Field<float> camera_idle{0x16F18};
    static constexpr Field<float> drift_angle{0x16F1C};
    static constexpr ArrayField<float, 3> drift_steps{0x16F20};  // yaw, pitch, distance

    static constexpr uint32_t list_bank_address(uint32_t work, uint32_t bank) {
        return work + kListBanks + bank * kListBankSize;
    }
    static constexpr uint32_t matrix_bank_address(uint32_t work, uint32_t bank) {
        return work + kMatrixBanks + bank * kMatrixBankSize;
    }
    static constexpr uint32_t part_model_time(uint32_t work, int32_t layer, int32_t lane, int32_t part) {
        return work + kPartModelTimes + kPartLayerStride * layer + 16 * lane + 4 * part;
    }
    static constexpr uint32_t part_track_time(uint32_t work, int32_t layer, int32_t lane, int32_t part) {
        return work + kPartTrackTimes + kPartLayerStride * layer + 16 * lane + 4 * part;
    }
    static constexpr uint32_t lane_aux(uint32_t work, int32_t lane) { return work + kLaneAux + kAuxRecordSize * lane; }
    static constexpr uint32_t lane_record(uint32_t work, int32_t lane) {
        return work + kLaneRecords + kLaneRecordSize * lane;
    }
};
static_assert(StageCtlWork::kMatrixBanks + 2 * StageCtlWork::kMatrixBankSize <= 0x16980);

// Scenery models of the stage-data overlays, as the part renderer reads
// them.
struct StagePartModel {
    static constexpr Field<int16_t> node_count{0x02};   // fixed-point matrices the model uses
    static constexpr Field<uint32_t> value_pool{0x04};  // s16 values of the keyframe channels
    static constexpr Field<uint32_t> tracks{0x08};      // one NodeTrack per node
    static constexpr Field<uint32_t> nodes{0x0C};       // u32 PartNode address per node
    static constexpr Field<uint32_t> draw_hooks{0x10};  // routine per display-list index
    static constexpr Field<uint32_t> display_lists{0x14};
    static constexpr Field<uint32_t> scale_hooks{0x18};  // routine or 0 per node
};
struct PartNode {
    static constexpr Field<int16_t> list_index{0x0};                 // negative: draws nothing
    static constexpr Field<int16_t> sibling{0x2}, first_child{0x4};  // negative: none
};
// Channel descriptor: a mode below 2 is constant (one pool value), else
// one pool value per key.
struct KeyChannel {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint16_t> mode{0x0};
    static constexpr Field<uint16_t> pool_offset{0x2};  // in s16 elements
    static constexpr uint16_t kFirstKeyedMode = 2;
};
// A node's track: a translation channel triple, then a rotation triple.
struct NodeTrack {
    static constexpr uint32_t kSize = 24;
    static constexpr uint32_t translation = 0x0, rotation = 0xC;
};
// A transform track of a part record: +4 its value pool, +8 its NodeTrack.
struct TransformTrack {
    static constexpr Field<uint32_t> value_pool{0x4};
    static constexpr Field<uint32_t> track{0x8};
};
struct StagePartRecord {
    static constexpr Field<uint32_t> model{0x0};
    static constexpr Field<uint32_t> transform_track{0x4};  // 0 = none
};
// A lane's StageDataTable: three layers of a main model and up to four
// part records (0 ends them).
struct StageSetTable {
    static constexpr uint32_t kLayerSize = 0x14;
    static constexpr uint32_t main_model = 0x0, records = 0x4;
    static constexpr uint32_t kRecords = 4;
};

// A menu page's record (the caller's): the page routine writes its entry
// positions and open entries every call.
struct StageMenuRecord {
    static constexpr uint32_t kSize = 0x6C;
    static constexpr int32_t kEntries = 4;
    static constexpr ArrayField<uint8_t, 4> entry_closed{0x10};
    static constexpr ArrayField<float, 12> entry_positions{0x2C};  // four vectors of three
    static constexpr Field<int32_t> cursor{0x5C};
    static constexpr Field<int32_t> chosen{0x68};
};

// The work record of the controller's kind-0x4505 companion (the box-group
// controller), as far as the stage controller reads and writes it.
struct StageCompanionWork {
    static constexpr Field<uint32_t> selected_box{0x5C};
    // Its active flag: 1 while a lane routine of lanes 1-6 runs for it.
    static constexpr Field<int32_t> active{0x60};
};

// The stage-controller overlay's image: code, then the data tables at
// these offsets (routine words relocated to the load base; values from the
// game's ROM except the stage-data table array, written at run time).
struct StageCtlOverlay {
    static constexpr uint32_t kRom = 0xBA4640;
    static constexpr uint32_t kLink = 0x804443E0;
    static constexpr uint32_t kImageSize = 0x160B0;
    static constexpr uint32_t kCodeSize = 0x12DD0;
    static constexpr uint16_t kKindCode = 0x40EB;

    static constexpr uint32_t state_table = 0x13E18;  // [mode][sub-state], rows of 14 words
    static constexpr uint32_t kStateRowWords = 14;
    static constexpr uint32_t init_list = 0x13674;  // 14 routines
    static constexpr uint32_t kInitListEntries = 14;
    static constexpr uint32_t step_table = 0x13D44;        // 18 routines by stage step
    static constexpr uint32_t continue_table = 0x13D8C;    // 6 routines by saved stage
    static constexpr uint32_t step_frame_table = 0x13DD0;  // per-frame routines by stage step
    static constexpr uint32_t kStageSteps = 18;
    static constexpr uint32_t slot_hook_table = 0x1313C;    // 14 routines
    static constexpr uint32_t lane_hook_table = 0x131D4;    // 12 routines by lane
    static constexpr uint32_t lane_state_tables = 0x132F4;  // five handlers by state, 20 bytes a lane (lanes 0-10)
    static constexpr uint32_t lane11_state_table = 0x13430;
    static constexpr uint32_t lane3_step_hook = 0x13240, lane5_step_hook = 0x13248;
    static constexpr uint32_t lane11_range_flags = 0x133D0;  // eight s32 flag numbers
    static constexpr uint32_t lane11_range_lows = 0x133F0, lane11_range_highs = 0x13410;
    static constexpr uint32_t lane_loaders = 0x135AC;           // 12 routines by lane
    static constexpr uint32_t lane_set_ups = 0x135DC;           // 12 set-up dispatchers by lane
    static constexpr uint32_t lane_post_load = 0x13174;         // 12 hooks by lane
    static constexpr uint32_t lane_releases = 0x1360C;          // 12 release routines by lane
    static constexpr uint32_t lane_leave_hooks = 0x13204;       // 12 hooks by lane
    static constexpr uint32_t lane_release_hooks = 0x131A4;     // 12 routines by lane, run when a release is scheduled
    static constexpr uint32_t lane_routines = 0x13294;          // 12 routines by lane (flag 0)
    static constexpr uint32_t lane_routines_flagged = 0x132C4;  // 12 routines by lane (flag set)
    static constexpr uint32_t spawn_codes = 0x13118;            // rows of 4 bytes
    static constexpr uint32_t spawn_kinds = 0x13134;            // 4 halfwords
    static constexpr uint32_t spawn_variants = 0x130B8;         // rows of 4 words
    static constexpr uint32_t spawn_floats = 0x13FD8;           // to 0x14040
    static constexpr uint32_t music_cue_marks = 0x14054;        // nine f32 marks of the lane 7 and 8 cue ladders
    // Depths (added to the camera's z) and argument floats of the spawners.
    static constexpr uint32_t fade_depth = 0x13FD8, cue_holder_depth = 0x13FDC, cue_depth = 0x13FE0,
                              panel_depth = 0x13FE4, group_holder_depth = 0x13FE8, group_depth = 0x13FEC;
    static constexpr uint32_t mark_floats = 0x13FF8, mark_floats_alt = 0x14000, mark_depth = 0x14004;
    static constexpr uint32_t tally_floats = 0x14008, tally_depth = 0x1400C, tally_floats_b = 0x14010,
                              tally_floats_b_alt = 0x14014, tally_depth_b = 0x1401C, tally_floats_c = 0x14020,
                              tally_depth_c = 0x14024;
    static constexpr uint32_t badge_floats = 0x14028, badge_floats_alt = 0x14030, badge_depth = 0x14034;
    static constexpr uint32_t cue_floats = 0x14038, cue_floats_alt = 0x14040;
    // Argument floats of the mode-1 stage routines: 12 per stage g from
    // +0x14128 + 0x30 g, four pairs then four singles (one of each per
    // StageSubSlot value).
    static constexpr uint32_t stage_routine_floats = 0x14128;
    static constexpr uint32_t kStageRoutineFloatsSize = 0x30;
    static constexpr uint32_t display_record = 0x139E8;
    static constexpr uint32_t stage_data_descs = 0x13444;  // 18 OvlDesc records of 16 bytes
    static constexpr uint32_t kStageDataDescSize = 16;
    static constexpr uint32_t stage_data_tables = 0x13564;  // 18 words, one per stage-data descriptor
    static constexpr uint32_t kStageDataTables = 18;
    static constexpr uint32_t menu_page_codes = 0x1377C;      // four s16 per page, negative = no choice
    static constexpr uint32_t menu_page_positions = 0x137B4;  // four vectors of three f32 per page
    static constexpr uint32_t menu_page_steps = 0x13904;      // also the lane steps of the scenes and stages, by number
    static constexpr uint32_t cursor_positions = 0x13C9C;     // three f32 per menu entry
    static constexpr uint32_t sub_mode_table = 0x13CCC;       // 30 routines by sub-mode
    static constexpr uint32_t lane_state_table = 0x1363C;     // routines by lane + 1
    // Scenery layer drawing.
    static constexpr uint32_t render_state_lists = 0x12DE8;  // 72 bytes (nine commands) each
    static constexpr uint32_t kRenderStateListSize = 72;
    static constexpr uint32_t layer0_render_states = 0x136B4;  // twelve s16 by lane
    static constexpr uint32_t layer1_render_states = 0x136F0;
    static constexpr uint32_t layer2_render_states = 0x136D4;
    static constexpr uint32_t lane_extra_lists = 0x13980;  // twelve words by lane, 0 = none
    static constexpr uint32_t opening_list = 0x13088;
    static constexpr uint32_t fixed_model_list = 0x12E78;  // called before each companion model
    static constexpr uint32_t root_scale = 0x13C90;        // three f32
    // Views and the free camera.
    static constexpr uint32_t lane_colours = 0x1370C;  // 6 bytes (two RGB) by lane + 1
    static constexpr uint32_t kLaneColourSize = 6;
    static constexpr uint32_t change_lengths = 0x13760;      // s16 frames by previous lane + 1
    static constexpr uint32_t lane_step_routines = 0x13920;  // six routines of the kind-0x4505 object, lanes 1-6
    static constexpr uint32_t lane_views = 0x139F0;          // view pairs (24 bytes) by lane + 1
    static constexpr uint32_t kViewPairSize = 24;
    static constexpr uint32_t camera_distance_min = 0x13B40;  // six f32 each, by lane - 1
    static constexpr uint32_t camera_distance_max = 0x13B58;
    static constexpr uint32_t camera_pitch_max = 0x13B70;
    static constexpr uint32_t camera_pitch_min = 0x13B88;
    static constexpr uint32_t camera_yaw_limit = 0x13BA0;
    static constexpr uint32_t drift_yaw_amplitude = 0x13BB8;
    static constexpr uint32_t drift_pitch_amplitude = 0x13BD0;
    static constexpr uint32_t drift_yaw_centre = 0x13BE8;
    static constexpr uint32_t drift_pitch_centre = 0x13C00;
    static constexpr uint32_t drift_distance_centre = 0x13C18;
    static constexpr uint32_t drift_distance_amplitude = 0x13C30;
    static constexpr uint32_t title_view = 0x13C48;         // position, then target at +0x13C54
    static constexpr uint32_t pan_start = 0x13C60;          // view pair
    static constexpr uint32_t pan_end = 0x13C78;            // view pair
    static constexpr uint32_t lane7_first_marks = 0x14044;  // four f32 marks of lane 7's first cue ladder
    static constexpr uint32_t lane9_grades_from = 0x14078;  // f32 progress from which lane 9 grades
    static constexpr uint32_t opening_marks = 0x140BC;      // fifteen f32 marks of the opening scenes' timelines
    static constexpr uint32_t run_marks = 0x14114;          // five f32 marks of the run's cue ladder, latest first
    static constexpr uint32_t drift_angle_step = 0x1407C;   // f32 constants of the free camera
    static constexpr uint32_t drift_easing = 0x14080;
    static constexpr uint32_t yaw_step_limits = 0x14084;  // largest positive, then negative step
    static constexpr uint32_t pitch_step_limits = 0x1408C;
    static constexpr uint32_t distance_step_limits = 0x14094;
    static constexpr uint32_t pitch_degrees = 0x1409C;  // radians to degrees of pitch and yaw
    static constexpr uint32_t yaw_degrees = 0x140A0;
    // Position floats of the kind-0x40F3 companion: the first set's two at
    // +4 and +0, the second set's one at +8.
    static constexpr uint32_t companion_floats = 0x140A4;
    // Arguments of the intro's figure: the first set's two floats at +4 and
    // +0, the second set's one at +8.
    static constexpr uint32_t intro_figure_floats = 0x140B0;
};

// A keyframe track of the stage controller's views: keys of eight values
// and the frames until the next key.
struct StageTrack {
    static constexpr Field<uint32_t> keys{0x0};
    static constexpr Field<int16_t> key_count{0x4};
};
struct StageTrackKey {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint16_t> length{0x00};         // frames of the key's span
    static constexpr Field<int16_t> angle{0x02};           // degrees
    static constexpr ArrayField<int16_t, 7> values{0x04};  // samples [0]-[5], then [7]
    static constexpr Field<uint8_t> hold{0x12};            // non-zero: no blending into the next key
};

// What the camera path sampler writes for one frame of a path.
struct CameraPathSample {
    static constexpr uint32_t kSize = 32;
    static constexpr ArrayField<float, 3> eye{0x00};
    static constexpr ArrayField<float, 3> target{0x0C};
    static constexpr Field<uint32_t> roll{0x18};
    static constexpr Field<uint32_t> field_of_view{0x1C};
};

}  // namespace game
