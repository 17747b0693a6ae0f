// The controller manager: owns the serial interface, reads the controllers
// on every retrace, keeps per-controller input records with edges, movement
// and a dead-zone-corrected stick, and drives the rumble motors. Two
// one-message queues serve as its locks.
#include "game/function.h"
#include "game/function.h"
#include "game/os.h"
#include "game/records/eeprom_manager.h"
#include "game/records/fault.h"
#include "game/records/irq_manager.h"
#include "game/records/os.h"
#include "game/records/pad.h"

namespace {

using game::OSContPadRecord;
using game::OSContStatusRecord;
using game::PadMgr;
using game::Pads;
using game::PadState;

constexpr uint32_t kBlock = game::OSMesgQueue::kBlock;
constexpr uint32_t kEventSi = 5;
constexpr uint32_t kStackMinFree = 256;
constexpr int32_t kThreadId = 7;
constexpr int32_t kPriority = 15;
constexpr int32_t kBadErrorLine = 320;
constexpr uint32_t kPorts = PadMgr::kPorts;

void copy_bytes(const Frame& f, uint32_t dst, uint32_t src, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) f.wr<uint8_t>(dst + i, f.rd<uint8_t>(src + i));
}
void clear_bytes(const Frame& f, uint32_t dst, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) f.wr<uint8_t>(dst + i, 0);
}

uint32_t state_of(uint32_t mgr, uint32_t port) { return PadMgr::states.at(mgr, port); }
uint32_t status_of(uint32_t mgr, uint32_t port) { return PadMgr::status.at(mgr, port); }
uint32_t motor_of(uint32_t mgr, uint32_t port) { return PadMgr::motors.at(mgr, port); }
uint32_t raw_of(uint32_t mgr, uint32_t port) { return PadMgr::raw.at(mgr, port); }

bool standard_answering(const Frame& f, uint32_t status) {
    return f.get(status, OSContStatusRecord::error) == 0 &&
           f.get(status, OSContStatusRecord::type) == OSContStatusRecord::kTypeStandard;
}
bool accessory_present(const Frame& f, uint32_t status) {
    return (f.get(status, OSContStatusRecord::status) & OSContStatusRecord::kAccessoryPresent) != 0;
}

uint8_t connected_bits(const Frame& f, uint32_t status_array) {
    uint8_t bits = 0;
    for (uint32_t i = 0; i < kPorts; i++) {
        if (standard_answering(f, status_array + OSContStatusRecord::kSize * i)) bits |= static_cast<uint8_t>(1u << i);
    }
    return bits;
}

// Edges and movement of a record whose previous read and new read are in
// place. `accumulate` keeps the edges of earlier reads; otherwise only this
// read's edges stand.
void derive(const Frame& f, uint32_t rec, bool accumulate) {
    const uint16_t held = f.get(rec, PadState::buttons);
    const uint16_t before = f.get(rec, PadState::prev_buttons);
    // With before 0x8000 and held 0x9000, pressed becomes 0x1000 and released 0. If the next read
    // is 0x1000, pressed gets no new bit and released gets 0x8000.
    auto pressed = static_cast<uint16_t>(held & ~before);
    auto released = static_cast<uint16_t>(before & ~held);
    // Accumulated edges stay until pad_flush or the taking mode of pad_records_copy_out clears
    // them, so a press shorter than the gap between two reads by the game is not lost.
    if (accumulate) {
        pressed |= f.get(rec, PadState::pressed);
        released |= f.get(rec, PadState::released);
    }
    f.set(rec, PadState::pressed, pressed);
    f.set(rec, PadState::released, released);
    f.call<pad_correct_stick>(rec);
    // Movement uses the physical stick, not the corrected one, and adds to the stored total
    // whatever accumulate says. A total of 10 with the stick going from 20 to 50 becomes 40.
    const int8_t x = f.get(rec, PadState::stick_x), px = f.get(rec, PadState::prev_stick_x);
    const int8_t y = f.get(rec, PadState::stick_y), py = f.get(rec, PadState::prev_stick_y);
    f.set(rec, PadState::move_x, static_cast<uint8_t>(f.get(rec, PadState::move_x) + (x - px)));
    f.set(rec, PadState::move_y, static_cast<uint8_t>(f.get(rec, PadState::move_y) + (y - py)));
}

// Taking 7 off outside the dead zone lets the result start at 1 instead of jumping: 8 gives 1, 40
// gives 33 and 66 gives 59. Without the limits a reading of 127 would give 120. The negative side
// mirrors this, so -20 gives -13.
int32_t correct_axis(int32_t v) {
    if (v >= -7 && v <= 7) return 0;
    if (v > 66) return 60;
    if (v < -66) return -60;
    return v > 0 ? v - 7 : v + 7;
}

uint32_t take_si(const Frame& f, uint32_t mgr) { return static_cast<uint32_t>(f.call<pad_serial_lock_take>(mgr)); }
void give_si(const Frame& f, uint32_t mgr, uint32_t si) { f.call<pad_serial_lock_give>(mgr, si); }

template <auto Command>
int32_t motor_call(const Frame& f, uint32_t motor) {
    return static_cast<int32_t>(f.call<Command>(motor));
}

// The pad accessors' arguments: the PadState and a button mask in the low
// 16 bits.
uint32_t mask_arg(const Frame& f) { return f.arg_u32(1) & 0xFFFF; }
uint16_t held_of(const Frame& f) { return f.get(f.arg_u32(0), PadState::buttons); }
void result_s8(uint8_t* rdram, zadove_context* ctx, game::Field<int8_t> field) {
    Frame f(rdram, ctx);
    f.ret(f.get(f.arg_u32(0), field));
}

}  // namespace

GAME_FUNC(0x8007C540, 0xAC, pad_manager_start) {
    Frame f(rdram, ctx);
    f.call<osCreateMesgQueue_zadove>(Pads::kSiQueue, Pads::si_queue_slot.addr, 1);
    // The serial event must be tied to the queue before pad_manager_init runs, because the setup
    // there may start a query and wait on this queue for its completion.
    f.call<osSetEventMesg_zadove>(kEventSi, Pads::kSiQueue, 0);
    f.call<StackCheck_Init>(Pads::kStackCheck, Pads::kStackBottom, Pads::kStackTop, 0, kStackMinFree, Pads::kStackName);
    f.call<pad_manager_init>(PadMgr::kAddress, Pads::kSiQueue, game::IrqMgr::kAddress, kThreadId, kPriority,
                             Pads::kStackTop);
}

// Builds the manager in place. The block is cleared first, since a later clear would wipe the
// queues and locks, and the thread starts last, since it may run at once and needs both locks, the
// interrupt queue and the controller count.
GAME_FUNC(0x80075020, 0x100, pad_manager_init) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), si = f.arg_u32(1), irq_mgr = f.arg_u32(2), id = f.arg_u32(3);
    uint32_t priority = f.arg_u32(4), stack_top = f.arg_u32(5);
    clear_bytes(f, mgr, PadMgr::kSize);
    f.set(mgr, PadMgr::irq_mgr, irq_mgr);
    f.call<osCreateMesgQueue_zadove>(PadMgr::irq_queue.at(mgr), PadMgr::irq_slots.at(mgr), PadMgr::kIrqQueueSlots);
    f.call<irq_client_add>(irq_mgr, mgr + PadMgr::kIrqClient, PadMgr::irq_queue.at(mgr));
    // Both locks start free: the SI lock holds the SI queue, the record
    // lock its token.
    f.call<osCreateMesgQueue_zadove>(PadMgr::si_lock.at(mgr), PadMgr::si_lock_slot.at(mgr), 1);
    f.call<osSendMesg_zadove>(PadMgr::si_lock.at(mgr), si, kBlock);
    f.call<osCreateMesgQueue_zadove>(PadMgr::record_lock.at(mgr), PadMgr::record_lock_slot.at(mgr), 1);
    f.call<osSendMesg_zadove>(PadMgr::record_lock.at(mgr), 0, kBlock);
    f.call<PadSetup_Init>(si, PadMgr::connected.at(mgr), PadMgr::status.at(mgr));
    f.set(mgr, PadMgr::count, kPorts);
    f.call<osContSetCh_zadove>(kPorts);
    f.call<osCreateThread_zadove>(PadMgr::thread.at(mgr), id, game::function_address<pad_manager_thread>, mgr,
                                  stack_top, priority);
    f.call<osStartThread_zadove>(PadMgr::thread.at(mgr));
}

// Finds the connected controllers. The 0xFF in bits is a marker: if osContInit reports an error or
// changes the byte, its result is returned at once. If the marker is still there after a success,
// a separate query fills the status array and the bits are worked out from it.
GAME_ROUTINE(PadSetup_Init) {
    Frame f(rdram, ctx);
    uint32_t si = f.arg_u32(0), bits = f.arg_u32(1), status = f.arg_u32(2);
    f.wr<uint8_t>(bits, 0xFF);
    const int32_t r = S32(f.call<osContInit_zadove>(si, bits, status));
    if (r != 0 || f.rd<uint8_t>(bits) != 0xFF) {
        f.ret(r);
        return;
    }
    // A query that did not start must return before the wait, or the receive could block with no
    // completion message on its way.
    if (S32(f.call<osContStartQuery_zadove>(si)) != 0) {
        f.ret(1);
        return;
    }
    f.call<osRecvMesg_zadove>(si, 0, kBlock);
    f.call<osContGetQuery_zadove>(status);
    f.wr<uint8_t>(bits, connected_bits(f, status));
    f.ret(0);
}

// Each pass handles one interrupt message and blocks while there is none. A retrace drives the
// reading, the pre-reset message switches input off but keeps the loop running, and an imminent
// reset ends it.
GAME_FUNC(0x80074E04, 0x21C, pad_manager_thread) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    for (bool running = true; running;) {
        f.call<osRecvMesg_zadove>(PadMgr::irq_queue.at(mgr), msg_slot, kBlock);
        // The slot holds the address of the message, and the message begins with its 16-bit kind,
        // hence the two reads.
        switch (f.rd<int16_t>(f.rd<uint32_t>(msg_slot))) {
            case game::IrqMgr::kKindRetrace:
                f.call<pad_read_cycle>(mgr);
                break;
            case game::IrqMgr::kKindPreReset:
                f.call<pad_input_off>(mgr);
                break;
            case game::IrqMgr::kKindResetImminent:
                running = false;
                break;
            default:
                break;
        }
    }
    f.call<irq_client_remove>(f.get(mgr, PadMgr::irq_mgr), mgr + PadMgr::kIrqClient);
}

// Does the work of one retrace. The serial lock covers the input read and the status query and is
// given back before the motor calls, because pad_rumble_update and pad_motors_stop take it
// themselves and a second take by the same thread would block.
GAME_FUNC(0x80074AE8, 0x17C, pad_read_cycle) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    const uint32_t si = take_si(f, mgr);
    f.call<osContStartReadData_zadove>(si);
    f.call<osRecvMesg_zadove>(si, 0, kBlock);
    // The port's read-out leaves the record of a controller that does not
    // answer untouched; marked "no response" beforehand, an unplugged
    // controller reads as one instead of repeating its last input.
    for (uint32_t i = 0; i < kPorts; i++)
        f.set(raw_of(mgr, i), OSContPadRecord::error, OSContPadRecord::kErrNoResponse);
    f.call<osContGetReadData_zadove>(raw_of(mgr, 0));
    // Only the first controller's input reaches the game.
    clear_bytes(f, raw_of(mgr, 1), OSContPadRecord::kSize * (kPorts - 1));
    // With input off the first controller's entry is zeroed as well. A button still held then
    // shows up as released: a previous 0x8000 against a new 0 sets released to 0x8000.
    if (f.get(mgr, PadMgr::input_off) != 0) clear_bytes(f, raw_of(mgr, 0), OSContPadRecord::kSize * kPorts);
    // The record lock is taken inside this call while the serial lock is held. Code that needs
    // both must keep that order, or it can deadlock with this thread.
    f.call<pad_records_update>(mgr);
    f.call<osContStartQuery_zadove>(si);
    f.call<osRecvMesg_zadove>(si, 0, kBlock);
    f.call<osContGetQuery_zadove>(PadMgr::status.at(mgr));
    give_si(f, mgr, si);
    f.set(mgr, PadMgr::connected, connected_bits(f, PadMgr::status.at(mgr)));

    // The crash screen's kind is non-zero while it is up.
    if (f.get(game::CrashScreen::crash_kind) != 0) {
        f.call<pad_motors_stop>(mgr);
    } else if (const uint8_t n = f.get(mgr, PadMgr::stop_countdown); n != 0) {
        f.set(mgr, PadMgr::stop_countdown, n - 1u);
        f.call<pad_motors_stop>(mgr);
    } else if (const uint8_t m = f.get(mgr, PadMgr::rumble_countdown); m != 0) {
        // Rumble lasts only while requests keep coming. A request sets rumble_countdown to
        // kRumbleRetraces, each update uses one up, and at 0 the last branch stops the motors.
        if (f.get(mgr, PadMgr::input_off) == 0) {
            f.call<pad_rumble_update>(mgr);
            f.set(mgr, PadMgr::rumble_countdown, m - 1u);
        }
    } else {
        f.call<pad_motors_stop>(mgr);
    }
}

// Turns raw entries into records: the last read moves to the previous fields, the new one is taken
// according to its error code, and derive compares the two. The record lock keeps
// pad_records_copy_out from copying a half-updated record.
GAME_FUNC(0x80074908, 0x1E0, pad_records_update) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    f.call<pad_record_lock_take>(mgr);
    for (uint32_t i = 0; i < f.get(mgr, PadMgr::count); i++) {
        const uint32_t rec = state_of(mgr, i), raw = raw_of(mgr, i);
        const uint32_t prev = PadState::prev_buttons.at(rec);
        // This has to happen before the switch overwrites rec, or derive would compare the new
        // read with itself and find no edges.
        copy_bytes(f, prev, rec, PadState::kReadBytes);
        switch (f.get(raw, OSContPadRecord::error)) {
            case OSContPadRecord::kErrOk:
                copy_bytes(f, rec, raw, PadState::kReadBytes);
                if (PadMgr::seen.get(rdram, mgr, i) == 0) PadMgr::seen.set(rdram, mgr, i, 1);
                break;
            case OSContPadRecord::kErrOverrun:
                // An overrun repeats the previous read, so both reads are equal and derive adds no
                // edge and no movement.
                copy_bytes(f, rec, prev, PadState::kReadBytes);
                break;
            case OSContPadRecord::kErrNoResponse:
                f.set(rec, PadState::buttons, 0);
                f.set(rec, PadState::stick_x, 0);
                f.set(rec, PadState::stick_y, 0);
                f.set(rec, PadState::error, OSContPadRecord::kErrNoResponse);
                // Runs once per disconnection. The accessory kind is forgotten because another
                // controller, or one without a motor, may be plugged in next.
                if (PadMgr::seen.get(rdram, mgr, i) != 0) {
                    PadMgr::seen.set(rdram, mgr, i, 0);
                    PadMgr::accessory.set(rdram, mgr, i, PadMgr::kAccessoryNone);
                    PadMgr::commands.set(rdram, mgr, i, PadMgr::kCommandsUnanswered);
                }
                break;
            default:
                f.hung_up(Pads::kSourceFile, kBadErrorLine);
        }
        derive(f, rec, true);
    }
    f.call<pad_record_lock_give>(mgr);
}

// Hands out the records in one of two ways. A non-zero mode takes the collected edges and movement
// away from the manager. Mode 0 leaves the manager's records alone and finds edges against the
// caller's own earlier copy, so dst must still hold that copy.
GAME_FUNC(0x80074C88, 0x17C, pad_records_copy_out) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), dst = f.arg_u32(1), mode = f.arg_u32(2);
    f.call<pad_record_lock_take>(mgr);
    for (uint32_t i = 0; i < kPorts; i++) {
        const uint32_t rec = state_of(mgr, i), out = dst + PadState::kSize * i;
        if (mode != 0) {
            // Each edge and movement is handed over once.
            copy_bytes(f, out, rec, PadState::kSize);
            f.set(rec, PadState::pressed, 0);
            f.set(rec, PadState::released, 0);
            f.set(rec, PadState::move_x, 0);
            f.set(rec, PadState::move_y, 0);
        } else {
            // If the caller's copy had 0x8000 and the record now has 0x8010, the caller's pressed
            // becomes 0x0010, whatever edges the manager has collected.
            copy_bytes(f, PadState::prev_buttons.at(out), out, PadState::kReadBytes);
            copy_bytes(f, out, rec, PadState::kReadBytes);
            derive(f, out, false);
        }
    }
    f.call<pad_record_lock_give>(mgr);
}

// Blocks until the lock is free and returns the message it held, the SI queue on which the holder
// waits for its transfers. The holder must pass the same value to pad_serial_lock_give, since the
// next taker receives whatever was sent.
GAME_FUNC(0x800744B0, 0x6C, pad_serial_lock_take) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t slot = frame.addr(0);
    f.call<osRecvMesg_zadove>(PadMgr::si_lock.at(mgr), slot, kBlock);
    f.ret(f.rd<uint32_t>(slot));
}

GAME_FUNC(0x8007451C, 0x6C, pad_serial_lock_give) {
    Frame f(rdram, ctx);
    f.call<osSendMesg_zadove>(PadMgr::si_lock.at(f.arg_u32(0)), f.arg_u32(1), kBlock);
}

GAME_FUNC(0x80074588, 0x2C, pad_record_lock_take) {
    Frame f(rdram, ctx);
    f.call<osRecvMesg_zadove>(PadMgr::record_lock.at(f.arg_u32(0)), 0, kBlock);
}

GAME_FUNC(0x800745B4, 0x2C, pad_record_lock_give) {
    Frame f(rdram, ctx);
    f.call<osSendMesg_zadove>(PadMgr::record_lock.at(f.arg_u32(0)), 0, kBlock);
}

// Does no serial work itself. The flag takes effect at the next read cycle, and the countdown
// makes pad_read_cycle send the motor stops over the following retraces.
GAME_FUNC(0x80074C64, 0x24, pad_input_off) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    f.set(mgr, PadMgr::input_off, 1);
    f.call<pad_motors_stop_soon>(mgr);
}

GAME_FUNC(0x800748B0, 0x10, pad_motors_stop_soon) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), PadMgr::stop_countdown, PadMgr::kStopRetraces);
}

// Stores what one port should do; pad_rumble_update sends the command later. The value is cut to 8
// bits, so 0x100 becomes 0 and asks for a stop.
GAME_FUNC(0x800748C0, 0x18, pad_rumble_request_set) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    PadMgr::request.set(rdram, mgr, f.arg_u32(1), f.arg_u32(2) & 0xFF);
    f.set(mgr, PadMgr::rumble_countdown, PadMgr::kRumbleRetraces);
}

// The countdown is shared by the ports, so setting it here renews every port's request together.
GAME_FUNC(0x800748D8, 0x30, pad_rumble_requests_set) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), src = f.arg_u32(1);
    copy_bytes(f, PadMgr::request.at(mgr), src, kPorts);
    f.set(mgr, PadMgr::rumble_countdown, PadMgr::kRumbleRetraces);
}

// Brings each motor in line with its request under one hold of the serial lock. Commands go only
// to ports that have answered a read and whose accessory the probe at the end has identified as a
// rumble motor.
GAME_FUNC(0x800745E0, 0x22C, pad_rumble_update) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    const uint32_t si = take_si(f, mgr);
    bool sent = false;
    for (uint32_t i = 0; i < kPorts; i++) {
        if (PadMgr::seen.get(rdram, mgr, i) == 0) continue;
        const game::Field<uint8_t> kind = PadMgr::accessory[i], count_field = PadMgr::commands[i];
        if (!accessory_present(f, status_of(mgr, i))) {
            if (f.get(mgr, kind) != PadMgr::kAccessoryNone) f.set(mgr, kind, PadMgr::kAccessoryNone);
            continue;
        }
        if (f.get(mgr, kind) != PadMgr::kAccessoryRumble) continue;
        // While the request is 0, this is the number of stops still to send. A successful start
        // sets it to kCommandsAfterStart, then each update sends one stop and lowers it, until it
        // reaches 0 and the port is left alone.
        const uint8_t count = f.get(mgr, count_field);
        if (PadMgr::request.get(rdram, mgr, i) != 0) {
            if (count != 1) {
                if (motor_call<osMotorStart_zadove>(f, motor_of(mgr, i)) != 0) {
                    // A failed command drops the kind, so this port gets no more commands until a
                    // probe finds its motor again.
                    f.set(mgr, kind, PadMgr::kAccessoryNone);
                } else {
                    f.set(mgr, count_field, PadMgr::kCommandsAfterStart);
                }
                sent = true;
            }
        } else if (count != 0) {
            if (motor_call<osMotorStop_zadove>(f, motor_of(mgr, i)) != 0) {
                f.set(mgr, kind, PadMgr::kAccessoryNone);
            } else {
                f.set(mgr, count_field, count - 1u);
            }
            sent = true;
        }
    }
    // One port is probed for its accessory every 16 updates, in turn, and
    // only when no motor command went out.
    const uint32_t w = f.get(Pads::rumble_frame);
    if ((w & 15) == 0 && !sent) {
        // At w = 32 the low four bits are 0 and j is 2, so port 2 has its turn, and again 64
        // updates later. A turn lost to a motor command is not made up, because rumble_frame moves
        // on regardless.
        const uint32_t j = (w >> 4) & 3;
        if (PadMgr::seen.get(rdram, mgr, j) != 0 && accessory_present(f, status_of(mgr, j))) {
            const int32_t r = S32(f.call<osMotorInit_zadove>(si, motor_of(mgr, j), j));
            if (r == PadMgr::kMotorOk) {
                PadMgr::accessory.set(rdram, mgr, j, PadMgr::kAccessoryRumble);
                // A newly found motor may already be running, so the count starts as if a start
                // had been sent and an unrequested motor gets its stops.
                PadMgr::commands.set(rdram, mgr, j, PadMgr::kCommandsAfterStart);
            } else if (r == PadMgr::kMotorOtherAccessory) {
                PadMgr::accessory.set(rdram, mgr, j, PadMgr::kAccessoryOther);
            } else if (r == PadMgr::kMotorNoController) {
                f.set(Pads::accessory_errors, f.get(Pads::accessory_errors) + 1);
            }
        }
    }
    f.set(Pads::rumble_frame, w + 1);
    give_si(f, mgr, si);
}

// Looks at neither seen nor the stored accessory kind: each port is initialised afresh and gets a
// stop if a motor answers. The stored kinds and command counts stay as they were.
GAME_FUNC(0x8007480C, 0xA4, pad_motors_stop) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    const uint32_t si = take_si(f, mgr);
    for (uint32_t i = 0; i < kPorts; i++) {
        if (S32(f.call<osMotorInit_zadove>(si, motor_of(mgr, i), i)) == PadMgr::kMotorOk) {
            motor_call<osMotorStop_zadove>(f, motor_of(mgr, i));
        }
    }
    give_si(f, mgr, si);
}

GAME_FUNC(0x8007C5EC, 0x30, pad_game_records_read) {
    // Mode 1 is the taking mode, so the game receives the edges collected since the last take, and
    // collection starts again from 0.
    Frame f(rdram, ctx);
    f.call<pad_records_copy_out>(PadMgr::kAddress, Pads::game_records.addr, 1);
}

GAME_FUNC(0x8007C61C, 0x24, pad_lock_take) {
    Frame f(rdram, ctx);
    f.ret(f.call<pad_serial_lock_take>(PadMgr::kAddress));
}

GAME_FUNC(0x8007C640, 0x30, pad_lock_give) {
    Frame f(rdram, ctx);
    f.call<pad_serial_lock_give>(PadMgr::kAddress, f.arg_u32(0));
}

GAME_FUNC(0x8007CDA0, 0x2C, eeprom_serial_lock_take) {
    Frame f(rdram, ctx);
    // The EEPROM manager borrows the serial interface from the controller
    // manager it keeps.
    const uint32_t rec = f.arg_u32(0);
    const uint32_t si = U32(f.call<pad_serial_lock_take>(f.get(rec, game::EepMgr::owner)));
    f.set(rec, game::EepMgr::serial_queue, si);
}

GAME_FUNC(0x8007CDCC, 0x73C, eeprom_serial_lock_give) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    f.call<pad_serial_lock_give>(f.get(rec, game::EepMgr::owner), f.get(rec, game::EepMgr::serial_queue));
    f.set(rec, game::EepMgr::serial_queue, 0u);
}

// ---------------------------------------------------------------------------
// Pad accessors
// ---------------------------------------------------------------------------

GAME_ROUTINE(pad_init) {
    Frame f(rdram, ctx);
    clear_bytes(f, f.arg_u32(0), PadState::kSize);
}

GAME_ROUTINE(pad_cleanup) {}

// Keeps the held buttons and the stick, so a button that is already down does not count as a new
// press at the next read.
GAME_ROUTINE(pad_flush) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    f.set(rec, PadState::pressed, 0);
    f.set(rec, PadState::move_x, 0);
    f.set(rec, PadState::move_y, 0);
    f.set(rec, PadState::released, 0);
}

// The match is exact: holding 0x9000 with a mask of 0x8000 gives 0 here but 1 in pad_push_also.
GAME_ROUTINE(pad_push_only) {
    Frame f(rdram, ctx);
    f.ret(held_of(f) == mask_arg(f) ? 1 : 0);
}

GAME_ROUTINE(pad_push_also) {
    Frame f(rdram, ctx);
    const uint32_t m = mask_arg(f);
    f.ret((held_of(f) & m) == m ? 1 : 0);
}

// Needs an edge for every bit of the mask. Two buttons pressed in different reads still match when
// the record accumulates its edges.
GAME_ROUTINE(pad_on_trigger) {
    Frame f(rdram, ctx);
    const uint32_t m = mask_arg(f);
    f.ret((f.get(f.arg_u32(0), PadState::pressed) & m) == m ? 1 : 0);
}

GAME_ROUTINE(pad_off_trigger) {
    Frame f(rdram, ctx);
    const uint32_t m = mask_arg(f);
    f.ret((f.get(f.arg_u32(0), PadState::released) & m) == m ? 1 : 0);
}

GAME_ROUTINE(pad_button) {
    Frame f(rdram, ctx);
    f.ret(held_of(f));
}

GAME_ROUTINE(pad_trigger) {
    Frame f(rdram, ctx);
    f.ret(f.get(f.arg_u32(0), PadState::pressed));
}

GAME_ROUTINE(pad_physical_stick_x) { result_s8(rdram, ctx, PadState::stick_x); }
GAME_ROUTINE(pad_physical_stick_y) { result_s8(rdram, ctx, PadState::stick_y); }
GAME_ROUTINE(pad_logical_stick_x) { result_s8(rdram, ctx, PadState::logical_x); }
GAME_ROUTINE(pad_logical_stick_y) { result_s8(rdram, ctx, PadState::logical_y); }
GAME_ROUTINE(pad_stick_x) { result_s8(rdram, ctx, PadState::logical_x); }
GAME_ROUTINE(pad_stick_y) { result_s8(rdram, ctx, PadState::logical_y); }
GAME_ROUTINE(pad_press_stick_x) { result_s8(rdram, ctx, PadState::move_x); }
GAME_ROUTINE(pad_press_stick_y) { result_s8(rdram, ctx, PadState::move_y); }

// The values last until pad_correct_stick next runs on this record and works them out again from
// the physical stick.
GAME_ROUTINE(pad_set_logical_stick) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    f.set(rec, PadState::logical_x, f.arg_u32(1) & 0xFF);
    f.set(rec, PadState::logical_y, f.arg_u32(2) & 0xFF);
}

// Dead zone of 7 either side, then a straight line that reaches the
// ceiling of 60 at 67.
GAME_ROUTINE(pad_correct_stick) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    f.set(rec, PadState::logical_x, correct_axis(f.get(rec, PadState::stick_x)));
    f.set(rec, PadState::logical_y, correct_axis(f.get(rec, PadState::stick_y)));
}
