// game/include/game/records/behaviour_data.h
// Game data that the behaviour code indexes: routine tables, probe-number
// tables and float constants of the object step, the facing and form
// helpers and the step routines. Their contents come from the ROM.
#pragma once

#include "game/record.h"

namespace game {

// The current slot's sound parameter, the facing factors and the forms.
struct FacingData {
    static constexpr GlobalArray<uint32_t, 8> slot_sound{0x80099700};   // by GameGlobals::current_slot
    static constexpr GlobalArray<float, 2> facing_factors{0x80099720};  // by side
    static constexpr GlobalArray<float, 2> form_scale{0x80099728};      // uniform scale by form
    static constexpr uint32_t kColumnBlocks = 0x80099754;               // word per column: 12-byte probe block
    static constexpr uint32_t kColumnBlockSize = 12;
    static constexpr uint32_t kFormShapes = 0x80099880;              // [form][column] word: probe-offset list
    static constexpr uint32_t kFixedShape = 0x80099898;              // a probe-offset list
    static constexpr GlobalArray<float, 2> form_factor{0x800998E0};  // by form
    static constexpr GlobalArray<float, 2> form_lift{0x800998E8};    // local y shift on a form change
    static constexpr uint32_t kShapeColumns = 3;
    static constexpr uint32_t kOffsetEntrySize = 6;  // s16 x, y, third per probe
    // Analog x that stands for full deflection, and the scale it maps to.
    static constexpr float kStickFull = 54.0f, kStickScale = 127.0f;
};

// The object step and its phases.
struct ObjectStepData {
    static constexpr uint32_t kSurfaceRoutines = 0x80099998;            // 32 routines
    static constexpr uint32_t kSurfaceRoutinesHeld = 0x80099A18;        // 32 routines, sub-state 3
    static constexpr uint32_t kTriggerNumbers = 0x80099950;             // u16 [2 rows][12 probes]
    static constexpr uint32_t kLetGoMasks = 0x80099980;                 // u32 [2 facings][3 sectors]
    static constexpr GlobalArray<uint32_t, 8> slope_probe{0x80099A98};  // by ground contact kind
    static constexpr GlobalArray<uint32_t, 3> front_probes{0x80099AC0};
    static constexpr GlobalArray<uint32_t, 3> back_probes{0x80099ACC};
    static constexpr Global<float> held_fall_speed{0x800AFBE8};
    static constexpr Global<float> bounce_high{0x800AFBEC}, bounce_low{0x800AFBF0};
    static constexpr Global<float> bounce_held_high{0x800AFBF4}, bounce_held_low{0x800AFBF8};
    static constexpr Global<float> probe1_high{0x800AFBFC}, probe1_low{0x800AFC00};
    static constexpr Global<float> probe2_high{0x800AFC04}, probe2_low{0x800AFC08};
};

// The position trail.
struct TrailData {
    static constexpr uint32_t kDelayRoutines = 0x80099930;  // 8 routines
    static constexpr Global<float> level_low{0x800AFBC8}, level_factor{0x800AFBCC};
    static constexpr Global<float> standing_high{0x800AFBD0}, standing_low{0x800AFBD4};
    static constexpr Global<float> record_rise{0x800AFBD8};
    static constexpr Global<float> bob_min_step{0x800AFBDC};
    static constexpr Global<float> still_high{0x800AFBE0}, still_low{0x800AFBE4};
};

// Speed approach, presets and the analog-driven targets.
struct MotionData {
    static constexpr uint32_t kSubStatePresets = 0x80099C40;          // routine per sub-state
    static constexpr GlobalArray<float, 5> swing_factor{0x80099D88};  // by speed class
    static constexpr GlobalArray<float, 3> step_base_x{0x80099D9C};   // by magnitude level
    static constexpr GlobalArray<float, 3> step_base_y{0x80099DA8};
    static constexpr GlobalArray<float, 5> step_factor{0x80099DB4};  // by speed class
    // The presets' constants: target speeds and steps per axis.
    static constexpr Global<float> stand_step_y{0x800AFCA0};
    static constexpr Global<float> walk_step_x{0x800AFCA4}, walk_target_x{0x800AFCA8}, walk_step_y{0x800AFCAC};
    static constexpr Global<float> stroll_step_x{0x800AFCB0}, stroll_step_y{0x800AFCB4};
    static constexpr Global<float> run_step_x{0x800AFCB8}, run_step_y{0x800AFCBC};
    static constexpr Global<float> dash_step_x{0x800AFCC0}, dash_target_x{0x800AFCC4}, dash_step_y{0x800AFCC8};
    static constexpr Global<float> brake_step_y{0x800AFCCC}, analog_run_step_y{0x800AFCD0};
    static constexpr Global<float> hop_step_x{0x800AFCD4}, hop_step_y{0x800AFCD8}, hop_target_y{0x800AFCDC};
    static constexpr Global<float> rise_step_x{0x800AFCE0}, rise_step_y{0x800AFCE4}, drop_step_y{0x800AFCE8};
    static constexpr Global<float> settle_step_x{0x800AFCEC}, settle_step_y{0x800AFCF0}, fall_step_y{0x800AFCF4};
    static constexpr Global<float> float_target_y{0x800AFD00}, float_step_y{0x800AFD04};
    static constexpr Global<float> knock_back_factor{0x800AFCF8}, knock_back_rise{0x800AFCFC};
    static constexpr Global<float> run_fast_step{0x800AFD24}, run_span{0x800AFD28}, run_base{0x800AFD2C},
        run_step{0x800AFD30}, creep_span{0x800AFD34}, creep_step{0x800AFD38};
    static constexpr Global<float> held_stop_step{0x800AFD3C}, full_step_plus{0x800AFD40}, full_step_minus{0x800AFD44};
    static constexpr Global<float> quad_stop_step{0x800AFD48}, quad_scale{0x800AFD4C}, quad_step{0x800AFD50},
        quad_brake_step{0x800AFD54};
    static constexpr Global<float> climb_limit{0x800AFD58}, climb_step{0x800AFD5C}, rest_target{0x800AFD60},
        rest_step{0x800AFD64}, rising_step{0x800AFD68};
    static constexpr Global<float> fixed_fall_target{0x800AFD6C};
    static constexpr Global<float> swing_rise{0x800AFD70}, swing_fall{0x800AFD74}, swing_scale{0x800AFD78};
    static constexpr Global<float> strong_magnitude{0x800AFD7C};
};

// The step routines of the chains.
struct StepData {
    static constexpr GlobalArray<int32_t, 80> aim_start{0x8009C2F0};         // by previous sub-state
    static constexpr GlobalArray<int32_t, 80> marker_aim_start{0x8009C430};  // by previous sub-state
    static constexpr uint32_t kLoopChains = 0x8009C570;                      // 2 words, by the alternate flag
    static constexpr GlobalArray<int32_t, 8> tilt_offsets{0x8009C578};
    static constexpr GlobalArray<int32_t, 8> lean_offsets{0x8009C598};
    static constexpr uint32_t kTableStarts = 0x8009C5B8;    // s32 by ObjWork::start_index
    static constexpr uint32_t kTableRoutines = 0x8009C5C0;  // routine by ObjWork::start_index
    static constexpr uint32_t kBankLoopNormal = 0x8009CC20, kBankLoopAlternate = 0x8009CC30;  // StepChains
    static constexpr uint32_t kLevelThresholds = 0x800A00E8;  // s32 by the slot's counter
    static constexpr Global<float> aim_degrees{0x800AFD80};
    static constexpr Global<float> stick_rest_high{0x800AFD8C}, stick_rest_low{0x800AFD90};
};

// The staged step sequences.
struct SequenceData {
    static constexpr Global<float> speed_high{0x800AFD84}, speed_low{0x800AFD88};
    static constexpr Global<float> stop_high{0x800AFD94}, stop_low{0x800AFD98};
    static constexpr Global<float> stick_fast{0x800AFD9C}, stick_high{0x800AFDA0}, stick_low{0x800AFDA4};
    // Two entries each, by the sub-state's variant.
    static constexpr uint32_t kCyclePeriods = 0x8009C5C8, kCycleLast = 0x8009C5D0, kCycleFirst = 0x8009C5D8;
    static constexpr uint32_t kBackStop = 0x8009C5E0, kBackStart = 0x8009C5E8;
    static constexpr uint32_t kBackCyclePeriods = 0x8009C5F0, kBackCycleEnd = 0x8009C5F8, kBackCycleFirst = 0x8009C600;
    static constexpr float kNearDistance = 32.0f;
};

// The motion routines.
struct MotionRoutineData {
    static constexpr GlobalArray<float, 3> limits{0x80099D80};  // by probe-shape column
    static constexpr GlobalArray<float, 8> step_heights{0x80099DBC};
    static constexpr Global<float> x_scale{0x800AFD08}, dead_high{0x800AFD0C}, dead_low{0x800AFD10};
    // flat_high/flat_low bound the band of the ground's cosine about zero
    // (upright tiles) in which the slope climb does not divide by it.
    static constexpr Global<float> y_scale{0x800AFD14}, flat_high{0x800AFD18}, flat_low{0x800AFD1C};
    static constexpr Global<float> plain_scale{0x800AFD20};
    static constexpr int32_t kScreenRight = 303, kScreenLeft = 15;
    static constexpr float kViewMargin = 144.0f;
    static constexpr uint16_t kLiftButton = 0x2000;
};

// Effect bursts and the on-screen sweep.
struct EffectData {
    static constexpr uint32_t kDebrisSlot = 3, kEffectSlot = 4, kBigEffectSlot = 10;
    static constexpr uint32_t kBurstCounts = 0x80099BD8;  // word per variant
    static constexpr uint32_t kBurstX = 0x80099BE8, kBurstY = 0x80099BF8, kBurstVelX = 0x80099C08,
                              kBurstVelY = 0x80099C18, kBurstSizes = 0x80099C28;  // array address per variant
    static constexpr uint32_t kDropKinds = 0x80099C38;                            // u16 by GameGlobals::drop_kind
    static constexpr Global<float> puff_depth{0x800AFC4C}, puff_rise{0x800AFC50}, puff_param1{0x800AFC54},
        puff_param2{0x800AFC58};
    static constexpr Global<float> burst_size{0x800AFC5C}, burst_depth{0x800AFC60}, big_param2{0x800AFC64},
        big_param1{0x800AFC68};
    static constexpr Global<float> drop_depth{0x800AFC6C};
    static constexpr Global<float> debris_size{0x800AFC70}, debris_growth{0x800AFC74};
    static constexpr Global<float> debris_depth_right{0x800AFC78}, debris_depth_left{0x800AFC7C};
    static constexpr Global<float> shot_depth{0x800AFC80}, shot_scale_y{0x800AFC84}, shot_scale_x{0x800AFC88},
        shot_speed{0x800AFC8C}, shot_param1{0x800AFC90}, shot_param2{0x800AFC94};
};

// The 40-byte argument block of the effect services (the debris service
// takes it from `x` on, 36 bytes).
struct EffectArgs {
    static constexpr uint32_t kSize = 40;
    static constexpr uint32_t kDebrisOffset = 4;
    static constexpr Field<uint32_t> flags{0x00};
    static constexpr Field<float> x{0x04}, y{0x08}, z{0x0C}, scale_x{0x10}, scale_y{0x14}, vel_x{0x18}, vel_y{0x1C},
        param1{0x20}, param2{0x24};
};

// The contact routines of the probe headers.
struct ContactRoutineData {
    static constexpr uint32_t kSurfaceFromAbove = 0x800998F0;  // routine by surface kind
    static constexpr uint32_t kSurfaceFromBelow = 0x80099910;
};

// The scenery layer kinds.
struct SceneryLayer {
    static constexpr uint32_t kWorkSize = 12;
    static constexpr uint32_t kWorkMarker = 0xEDCBA987;
    static constexpr Field<uint32_t> marker{0x0}, display_routine{0x4};
    static constexpr Field<int32_t> state{0x8};
    static constexpr GlobalArray<uint32_t, 2> state_routines{0x80099640};
    static constexpr Global<float> far_depth{0x800AFB80};
    static constexpr uint8_t kBlendFadingOut = 4, kBlendShown = 8;
    static constexpr uint32_t kFadeInSound = 613, kFadeOutSound = 612;
    static constexpr float kNearDepth = 500.0f, kDepthSpeed = 3.0f;
};

// The analog input update.
struct StickData {
    // The previous frame's StickInput is GameGlobals::stick_previous.
    static constexpr Global<float> test_degrees{0x800AFC98}, angle_degrees{0x800AFC9C};
};

}  // namespace game
