// game/include/game/records/object_work.h
// The work record that GameObject::work points to: the fields the object
// core, the built-in kinds, the collision code and the behaviour code
// share. The player's is 0x1550 bytes; other kinds may use the space of
// fields they never touch for their own values.
#pragma once

#include "game/record.h"
#include "game/records/step_block.h"

namespace game {

// One recorded position of the player's trail, which followers walk along
// at a delay.
struct TrailEntry {
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kCount = 256;  // a ring; the newest entry moves down by one per record
    static constexpr Field<float> x{0x0};
    static constexpr Field<float> y{0x4};  // lifted by 19 x the scale copy's y
    static constexpr Field<float> z{0x8};
    static constexpr Field<uint8_t> surface{0xC};  // surface class at the time of recording
    // High nibble: ground-contact kinds at the time of recording; low
    // nibble: a count the followers keep.
    static constexpr Field<uint8_t> marks{0xD};
    static constexpr Field<int16_t> angle{0xE};  // turn angle x facing factor, truncated
};

// One of the eight follower slots of the player's ring.
struct FollowerSlot {
    static constexpr uint32_t kSize = 24;
    static constexpr uint32_t kCount = 8;
    static constexpr Field<uint32_t> object{0x00};
    static constexpr Field<uint16_t> delay{0x04};  // trail entries behind the newest one
    static constexpr Field<uint8_t> state{0x06};
    static constexpr Field<float> join_x{0x08}, join_y{0x0C};
    static constexpr Field<float> join_fraction{0x10};  // 0.0 to 1.0
    static constexpr Field<int16_t> settle_timer{0x14};
};

// An entry of the pick-up event queue.
struct PickupEvent {
    static constexpr uint32_t kSize = 8;
    static constexpr uint32_t kCount = 30;
    static constexpr Field<uint8_t> code{0x0};
    static constexpr Field<int32_t> word{0x4};
};

struct ObjWork {
    // Bits of the contact words (contact_all and the words beside it).
    static constexpr uint32_t kStanding = 0x700;         // ground contact: a surface kind in bits 8-10
    static constexpr uint32_t kVerticalProbes = 0x3000;  // either bit cancels the first push-out branch
    static constexpr uint32_t kContactPlusX = 0x000F0000, kContactMinusX = 0x00F00000;
    static constexpr uint32_t kContactBack = 0x0F000000, kContactFront = 0xF0000000;

    // Saved mode of a switch; a pooled object keeps its contact state here
    // (4 after knock-back).
    static constexpr Field<uint8_t> saved_mode{0x000};
    // A queued kind-0x406C object keeps here the object linked below it.
    static constexpr Field<uint32_t> queued_link{0x000};
    // The sub-state before the last switch: index of the start-step tables.
    static constexpr Field<uint8_t> prev_sub_state{0x001};
    static constexpr Field<uint8_t> knock_back_enabled{0x003};  // pooled object
    static constexpr Field<uint32_t> rest_start_frame{0x004};   // pooled object: frame counter at rest
    // A waiting follower kind (0x406C) keeps here whether it is taken.
    static constexpr Field<uint8_t> follower_taken{0x004};
    static constexpr Field<uint16_t> rider_ring_slot{0x004};  // kind 0x401F: its slot of the follow ring
    // Copy of the current scale; its y lifts trail points.
    static constexpr ArrayField<float, 3> scale_copy{0x008};
    static constexpr Field<uint16_t> queued_ring_slot{0x008};  // kind 0x406C: its slot of the follow ring
    // A linked child keeps here the local y it rests at (the third word of
    // the player's scale copy).
    static constexpr Field<float> linked_rest_y{0x010};
    // Camera depth setting 0 or 1: selects the depth goal and speed tables.
    static constexpr Field<int32_t> depth_setting{0x014};
    static constexpr Field<int32_t> view_settled{0x018};
    // A carrier (kind 0x4040) keeps the object riding on it here; dropping
    // the rider clears it.
    static constexpr Field<uint32_t> carried{0x01C};
    // The player's work keeps here the y offset of probe 1 that the last
    // vertical phase stored.
    static constexpr Field<float> prev_probe1_y{0x01C};
    static constexpr Field<uint8_t> sub_state_class{0x020};
    static constexpr Field<uint8_t> push_block_action{0x021};  // non-zero blocks the push pose
    // Probe-shape column of the sub-state; also the index of the standard
    // motion's limit table.
    static constexpr Field<uint8_t> probe_shape{0x022};

    // What the object step found this frame and the frame before.
    static constexpr Field<uint32_t> contact_all{0x024};  // contact_probe | contact_carried
    static constexpr Field<uint32_t> contact_all_prev{0x028};
    static constexpr Field<uint32_t> contact_probe{0x02C};  // contacts of this step's probe phases
    static constexpr Field<uint32_t> contact_probe_prev{0x030};
    static constexpr Field<uint32_t> contact_pending{0x034};       // gathered for the next hand-over
    static constexpr Field<uint8_t> contact_pending_floor{0x036};  // the floor nibble's byte of contact_pending
    static constexpr Field<uint32_t> contact_carried{0x038};
    static constexpr Field<uint32_t> contact_carried_prev{0x03C};

    // Counts small stick inputs (by 2 a frame); cleared with the shared-state slot.
    static constexpr Field<uint32_t> small_input_count{0x040};
    static constexpr Field<int32_t> distance_mark{0x044};  // set to 2 with the distance class
    static constexpr Field<int32_t> repeat_period{0x048};  // ticks per step of a repeated part
    static constexpr Field<int32_t> second_repeats_left{0x04C};
    static constexpr Field<int32_t> ground_hold{0x050};
    static constexpr Field<float> turn_offset{0x054};     // degrees; fall puffs start below -10
    static constexpr Field<float> turn_step{0x058};       // of the facing turn after the aim state's motion
    static constexpr Field<uint8_t> ground_probe{0x05C};  // probe that decides the surface class
    static constexpr Field<int32_t> start_index{0x060};   // index of the start tables, also a start step
    // Facing factors: of the side opposite to the facing, and of the facing.
    static constexpr Field<float> facing_factor_other{0x064};
    static constexpr Field<float> facing_factor{0x068};
    static constexpr Field<float> foot_probe_offset{0x070};  // copy of the object's foot-probe offset
    static constexpr Field<uint32_t> step_result{0x078};     // non-zero: the motion is done
    static constexpr Field<int32_t> second_step_result{0x07C};
    static constexpr Embedded<ObjStepBlock> second_steps{0x080};
    static constexpr Field<int32_t> step_copy{0x098};  // the step index, kept after every run
    // The chain pair of the current motion (StepChain addresses).
    static constexpr Field<uint32_t> normal_chain{0x09C};
    static constexpr Field<uint32_t> alternate_chain{0x0A0};
    // The sub-state's 24-byte block: its parameter word and routine hooks.
    static constexpr uint32_t kSubStateBlockSize = 24;
    static constexpr ArrayField<uint32_t, 6> sub_state_block{0x0A8};

    // The shared-state slot: handler, its five argument words, priority.
    static constexpr Field<uint32_t> shared_state{0x0C0};
    static constexpr ArrayField<uint32_t, 5> shared_state_args{0x0C4};
    static constexpr Field<float> level_argument{0x0C4};           // the first argument, read as a level
    static constexpr Field<int32_t> shared_state_priority{0x0D8};  // 0 = none
    // Set while the object rides its parent (for the player, a carrier):
    // the sub-state comes from the parent's probe header; cleared when it
    // leaves the carrier, or when a launch or a move off the floor starts.
    static constexpr Field<uint8_t> rides_parent{0x0DC};
    static constexpr Field<uint8_t> sounding{0x0DD};  // sounding flag of the sub-state
    static constexpr Field<uint8_t> surface_class{0x0DE};
    static constexpr Field<uint8_t> surface_override{0x0DF};  // one-shot; 255 none
    static constexpr uint8_t kNoSurfaceOverride = 255;
    static constexpr Field<uint32_t> run_up{0x0E0};               // 20 = complete
    static constexpr ArrayField<float, 2> extra_velocity{0x0E4};  // this frame's, reset to 0
    static constexpr Field<float> form_factor{0x0EC};             // motion scale of the standard motion routine
    static constexpr Field<int32_t> return_timer{0x0F0};          // 300 when given back at set speeds
    static constexpr Field<uint8_t> camera_flag{0x0F4};
    static constexpr Field<uint8_t> phase_flag{0x0F5};
    static constexpr Field<uint8_t> loop_bank{0x0F6};  // 1: steps 0..15, else 16..31
    static constexpr Field<uint8_t> hit_ready{0x0F7};
    static constexpr Field<int32_t> hit_wait{0x0F8};
    static constexpr Field<uint32_t> rising_frames{0x0FC};  // airborne frames with positive y speed
    static constexpr Field<int16_t> landing_timer{0x100};   // 32 after a heavy landing
    static constexpr Field<uint16_t> hit_word{0x102};
    static constexpr Field<int32_t> relaunch_variant{0x104};  // non-zero: the re-launch takes the second entry
    static constexpr Field<uint32_t> carried_object{0x108};   // handed to service slot 30
    static constexpr Field<uint32_t> service_word{0x10C};
    // The same words while a lifter holds the player up: 1 while it holds
    // it, and the rider's arm offset in x, smoothed.
    static constexpr Field<int32_t> lifted{0x104};
    static constexpr Field<float> lifted_arm_x{0x10C};
    static constexpr Field<uint8_t> sub_state_flag{0x111};
    static constexpr Field<uint8_t> speed_class{0x113};
    static constexpr Field<float> swing_peak{0x114};  // largest stick magnitude of the swing
    static constexpr Field<float> swing_speed{0x118};
    static constexpr Field<uint32_t> movement_counter{0x11C};
    static constexpr Field<int32_t> wait_time{0x120};
    static constexpr Field<float> swing_phase{0x128};
    static constexpr Field<int32_t> hold_timer{0x128};  // frames the held button keeps speed_class set
    static constexpr Field<int32_t> swing_countdown{0x12C};
    static constexpr ArrayField<int32_t, 3> dust_counts{0x130};
    static constexpr Field<int32_t> dust_idle{0x13C};
    static constexpr Field<int32_t> pause_timer{0x140};
    static constexpr Field<int32_t> level{0x144};
    static constexpr Field<int16_t> near_object{0x148};
    static constexpr Field<int16_t> trigger_mark{0x14A};  // 1 on a press of the R trigger
    static constexpr Field<float> best_distance{0x14C};
    static constexpr Field<int16_t> follow_up_block{0x150};  // non-zero blocks the follow-up of a carry
    static constexpr Field<uint16_t> carry_type{0x152};      // index of the use-frame table
    static constexpr Field<uint8_t> action_flag{0x154};      // blocks the push pose
    static constexpr Field<uint8_t> holding{0x155};          // the patched pose page is loaded
    static constexpr Field<uint8_t> action_step{0x156};      // cleared with action_flag when the action ends
    static constexpr Field<uint8_t> sub_state_byte{0x157};
    static constexpr Field<uint8_t> follow_up_started{0x158};  // cleared when a follow-up starts
    // Extension: 0 rest, 1 coming back, 2 going out, 3 hooked.
    static constexpr Field<uint8_t> extension_state{0x159};
    static constexpr Field<uint8_t> extension_hooked_frames{0x15A};
    static constexpr Field<uint32_t> extension_end{0x15C};
    static constexpr Field<uint32_t> extension_object{0x160};
    static constexpr Field<uint32_t> touched_item{0x164};
    static constexpr Field<uint32_t> last_requester{0x168};
    static constexpr Field<uint32_t> request_word{0x16C};
    static constexpr Field<int32_t> carry_time{0x170};  // frames left in hand, 0 = no limit
    static constexpr Field<float> hold_angle{0x174};    // degrees
    static constexpr Field<int32_t> last_gain{0x178};
    // Step-height lift: 1 lower, 2 raise, others none.
    static constexpr Field<uint8_t> lift_mode{0x17C};
    // The aim-and-launch state: the aim from the stick (degrees) and as it
    // was while the stick was held, the charge gauge and its velocity, the
    // frames left in which a release launches.
    static constexpr Field<float> aim_angle{0x180};
    static constexpr Field<float> aim_kept{0x184};
    static constexpr Field<float> gauge{0x188};
    static constexpr Field<float> gauge_velocity{0x18C};
    static constexpr Field<int32_t> launch_window{0x190};
    static constexpr Field<float> swing_angle{0x194};
    static constexpr Field<float> charge_kept{0x194};       // the aim state's gauge while the stick was held
    static constexpr Field<int32_t> charged_frames{0x198};  // above 80.0, at most 40
    static constexpr Field<int32_t> time_limit{0x19C};
    static constexpr Field<int32_t> block_timer{0x1A4};  // shared states and trigger tiles ignored while set
    static constexpr Field<uint8_t> trigger_side{0x1A8};
    static constexpr Field<uint8_t> created{0x1AC};
    static constexpr Field<uint8_t> fall_puffs_enabled{0x1AD};
    static constexpr Field<int16_t> fall_puffs_left{0x1AE};
    static constexpr Field<int32_t> fall_puff_wait{0x1B0};
    static constexpr Field<uint8_t> exit_pending{0x1B4};    // the exit object linked holds the destination
    static constexpr Field<float> exit_level{0x1B8};        // world y past which the level test ends the state
    static constexpr Field<uint32_t> linked_object{0x1C0};  // the requester of the state, or its exit object
    static constexpr Field<int32_t> release_timer{0x1C4};   // frames to the next follower released
    static constexpr Field<int32_t> mode_frames{0x1C8};     // frames left of mode 6 or 7
    static constexpr ArrayField<float, 2> drift_step{0x1D0};
    static constexpr ArrayField<float, 2> drift_goal{0x1D8};
    static constexpr Field<int32_t> hold_mode{0x1E0};  // 1: a held object is thrown on a new press
    static constexpr Field<float> unit_factor{0x1EC};  // 1.0 at player creation
    static constexpr Field<uint32_t> held_object{0x1F0};
    static constexpr Field<uint32_t> aim_marker{0x1F4};     // 0 = none; non-zero stops the analog runs
    static constexpr Field<uint8_t> alternate_flag{0x1F8};  // plays the second chain of a pair
    static constexpr Field<uint8_t> trail_recorded{0x1F9};
    static constexpr Field<uint8_t> trail_moved{0x1FA};
    static constexpr Field<uint8_t> speed_level{0x1FB};
    static constexpr ArrayField<TrailEntry, TrailEntry::kCount, TrailEntry::kSize> trail{0x1FC};
    static constexpr Field<uint16_t> queued_b_ring_slot{0x208};  // kind 0x4144: its slot of the follow ring
    // An exit object's work keeps the address of its destination record
    // (a RoomDestination) here.
    static constexpr Field<uint32_t> exit_destination{0x260};
    // The surface object found through the service block
    // (ScreenDrawState::surface_service), which has no trail, keeps here
    // its splash routine and the argument it is called with ahead of
    // position and size.
    static constexpr Field<uint32_t> splash_argument{0x115C};
    static constexpr Field<uint32_t> splash_routine{0x1160};
    // Its service block (handed to the wake routine) starts at +0x1150;
    // the wake routine launches its two wakes.
    static constexpr uint32_t kSurfaceService = 0x1150;
    static constexpr Field<uint32_t> wake_routine{0x1164};
    static constexpr Field<uint32_t> push_block_word{0x11EC};
    static constexpr ArrayField<FollowerSlot, FollowerSlot::kCount, FollowerSlot::kSize> followers{0x11FC};
    static constexpr Field<uint16_t> trail_newest{0x12BC};
    static constexpr Field<uint16_t> first_follower{0x12BE};
    static constexpr Field<float> last_trail_x{0x12C0};
    static constexpr Field<float> last_trail_y{0x12C4};
    static constexpr Field<uint8_t> follower_count{0x12C8};
    static constexpr Field<uint8_t> tile_flags{0x12C9};  // non-zero blocks holding
    static constexpr Field<uint8_t> bob_down{0x12CA};
    static constexpr Field<float> follower_bob{0x12CC};            // height adjustment of followers
    static constexpr Field<uint32_t> oscillation_routine{0x12D0};  // 0 = off
    static constexpr Field<float> oscillation_value{0x12D4};       // the sway angle, degrees
    static constexpr Field<float> oscillation_offset{0x12D8};
    static constexpr Field<float> oscillation_step{0x12DC};
    static constexpr Field<int32_t> oscillation_mode{0x12E0};
    static constexpr Field<float> rise{0x12E4};  // accumulated while rising
    static constexpr Field<uint8_t> depth_cap_index{0x12E8};
    static constexpr Field<int32_t> turn_in_place{0x12EC};
    // The player's words as the tower of stacked pieces reads them.
    static constexpr Field<uint8_t> carry_flags{0x12C9};     // bit 0: a piece is carried
    static constexpr Field<uint8_t> pieces_above{0x12E8};    // stacked on the carried piece
    static constexpr Field<uint32_t> carried_piece{0x12EC};  // 0 none
    // The block from here to +0x1403 (event queue and pick-up timer among
    // it), cleared when a numbered state starts.
    static constexpr Field<uint8_t> queue_block{0x12F0};
    // Event bubbles: up to three live objects, the slot the next one takes.
    static constexpr ArrayField<uint32_t, 3> bubbles{0x12F0};
    static constexpr Field<int32_t> bubble_next{0x12FC};
    static constexpr Field<int32_t> bubble_count{0x1300};
    static constexpr Field<int32_t> event_write{0x1304};  // mod 30
    static constexpr Field<int32_t> event_read{0x1308};
    static constexpr Field<int32_t> event_pending{0x130C};
    static constexpr ArrayField<PickupEvent, PickupEvent::kCount, PickupEvent::kSize> events{0x1310};
    static constexpr Field<int32_t> pickup_timer{0x1400};  // 180 on every pick-up
    static constexpr Field<uint8_t> init_cleared{0x1404};
    // The player's: set to 1 once it touches an activator that has just let
    // an arrival into play.
    static constexpr Field<uint32_t> activator_touched{0x004};
    // What tells an attacker apart when a flyer squad compares who downed
    // its members: a partner's word, and that of the other attackers.
    static constexpr Field<uint32_t> attack_mark{0x004};
    static constexpr Field<uint32_t> hit_mark{0x010};
    // A carrier's word that its riders read: bits 0x2 and 0x4 turn a riding
    // walker toward the player.
    static constexpr Field<uint16_t> rider_turn_bits{0x119E};
};

}  // namespace game
