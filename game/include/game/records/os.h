// The console library's own records as the game's code reaches them by
// offset: message queues, threads, timers, RSP tasks, PI transfers and
// handles, controller status and reads, video modes, and the library's
// globals in console memory.
#pragma once

#include "game/record.h"

namespace game {

// A message queue: two thread lists, then a ring of 32-bit messages.
struct OSMesgQueue {
    static constexpr uint32_t kSize = 0x18;
    static constexpr int32_t kNoBlock = 0, kBlock = 1;  // the flag of send and receive
    static constexpr Field<uint32_t> receivers{0x00}, senders{0x04};
    static constexpr Field<int32_t> valid_count{0x08}, first{0x0C}, capacity{0x10};
    static constexpr Field<uint32_t> buffer{0x14};  // slot i at buffer + 4 i
};

// A thread record. The OS layer keeps its own words in +0x20..+0x2F; what
// the crash screen reads as the saved context lies over them, as on the
// console.
struct OSThread {
    static constexpr uint32_t kSize = 0x1B0;
    static constexpr uint32_t kRunQueue = 0xFFFFFFFF;  // `queue` of a thread on the run queue
    static constexpr uint16_t kFlagCpuBreak = 0x1, kFlagFault = 0x2;
    // Register numbers of `gpr_low`: at, v0, v1, a0-a3, t0-t7, s0-s7, t8,
    // t9, gp, sp, s8, ra.
    static constexpr int kRegSp = 26, kRegRa = 28;
    static constexpr Field<uint32_t> next{0x00};
    static constexpr Field<int32_t> priority{0x04};
    static constexpr Field<uint32_t> queue{0x08};
    static constexpr Field<uint32_t> active_next{0x0C};  // next of the active-thread list
    static constexpr Field<uint16_t> state{0x10}, flags{0x12};
    static constexpr Field<int32_t> id{0x14};
    static constexpr Field<uint32_t> initial_stack{0x28};        // written by the OS layer
    static constexpr ArrayField<uint32_t, 29, 8> gpr_low{0x24};  // low word of each saved register
    static constexpr Field<uint32_t> status{0x118}, pc{0x11C}, cause{0x120}, bad_vaddr{0x124}, fpcsr{0x12C};
    static constexpr ArrayField<float, 16, 8> fpr_even{0x134};  // f0, f2, ... f30
};

// A timer. The OS layer stores the two 64-bit fields in host order over
// their eight bytes; only it reads them.
struct OSTimerRecord {
    static constexpr uint32_t kSize = 0x20;
    static constexpr Field<uint32_t> next{0x00}, prev{0x04};
    static constexpr Field<uint64_t> interval{0x08}, fire_time{0x10};
    static constexpr Field<uint32_t> queue{0x18}, message{0x1C};
};

// An RSP task.
struct OSTask {
    static constexpr uint32_t kSize = 0x40;
    static constexpr uint32_t kTypeGraphics = 1, kTypeAudio = 2;
    static constexpr Field<uint32_t> type{0x00}, flags{0x04};
    static constexpr Field<uint32_t> boot_ucode{0x08}, boot_ucode_size{0x0C};
    static constexpr Field<uint32_t> ucode{0x10}, ucode_size{0x14};
    static constexpr Field<uint32_t> ucode_data{0x18}, ucode_data_size{0x1C};
    static constexpr Field<uint32_t> dram_stack{0x20}, dram_stack_size{0x24};
    static constexpr Field<uint32_t> output_buff{0x28}, output_buff_size{0x2C};
    static constexpr Field<uint32_t> data_ptr{0x30}, data_size{0x34};
    static constexpr Field<uint32_t> yield_data{0x38}, yield_data_size{0x3C};
};

// A PI transfer request.
struct OSIoMesg {
    static constexpr uint32_t kSize = 0x18;
    static constexpr int32_t kRead = 0, kWrite = 1;  // direction of osPiStartDma
    static constexpr Field<uint16_t> type{0x00};
    static constexpr Field<uint8_t> priority{0x02}, status{0x03};
    static constexpr Field<uint32_t> reply_queue{0x04}, dram_addr{0x08}, dev_addr{0x0C}, size{0x10}, handle{0x14};
};

// A PI device handle, linked into the library's handle list.
struct OSPiHandle {
    static constexpr uint32_t kTransferSize = 96;
    static constexpr Field<uint32_t> next{0x00};
    static constexpr Field<uint8_t> type{0x04}, latency{0x05}, pulse{0x06}, page_size{0x07}, release{0x08},
        domain{0x09};
    static constexpr Field<uint32_t> base_address{0x0C}, speed{0x10};
    static constexpr uint32_t kTransfer = 0x14;            // kTransferSize bytes of transfer state
    static constexpr Field<uint32_t> transfer_mode{0x14};  // the transfer state's first word
};

// One controller port's status as a query returns it.
struct OSContStatusRecord {
    static constexpr uint32_t kSize = 4;
    static constexpr uint16_t kTypeStandard = 5;
    static constexpr uint8_t kAccessoryPresent = 0x01;  // bit of `status`
    static constexpr Field<uint16_t> type{0x0};
    static constexpr Field<uint8_t> status{0x2}, error{0x3};
};

// One controller port's read.
struct OSContPadRecord {
    static constexpr uint32_t kSize = 6;
    static constexpr uint8_t kErrOk = 0, kErrOverrun = 4, kErrNoResponse = 8;
    static constexpr Field<uint16_t> buttons{0x0};
    static constexpr Field<int8_t> stick_x{0x2}, stick_y{0x3};
    static constexpr Field<uint8_t> error{0x4};
};

// One field's register set of a video mode.
struct OSViFieldRegs {
    static constexpr uint32_t kSize = 0x14;
    static constexpr Field<uint32_t> origin{0x00}, y_scale{0x04}, v_start{0x08}, v_burst{0x0C}, v_intr{0x10};
};

// A video mode: its type, the common registers and two field sets.
struct OSViMode {
    static constexpr uint32_t kSize = 0x50;
    static constexpr uint32_t kCtrl16Bit = 0x2, kCtrl32Bit = 0x3;
    static constexpr uint32_t kCtrlGammaDither = 0x04, kCtrlGamma = 0x08, kCtrlDivot = 0x10, kCtrlSerrate = 0x40;
    static constexpr uint32_t kCtrlAaResampleFetchWhenNeeded = 0x100, kCtrlResampleOnly = 0x200, kCtrlNeither = 0x300;
    static constexpr uint32_t kCtrlPixelAdvance3 = 0x3000, kCtrlDitherFilter = 0x10000;
    static constexpr Field<uint8_t> type{0x00};
    static constexpr Field<uint32_t> control{0x04}, width{0x08}, burst{0x0C}, v_sync{0x10}, h_sync{0x14}, leap{0x18},
        h_start{0x1C}, x_scale{0x20}, v_current{0x24};
    static constexpr ArrayField<OSViFieldRegs, 2, OSViFieldRegs::kSize> fields{0x28};
};

// The console's memory as the library addresses it: RDRAM seen through the
// cached segment (KSEG0) from kCached and the uncached one (KSEG1) from
// kUncached; a physical address is the low 29 bits.
struct ConsoleMemory {
    static constexpr uint32_t kCached = 0x80000000, kUncached = 0xA0000000;
    static constexpr uint32_t kCachedEnd = 0x80800000;  // the end of 8 MiB of RDRAM, the most there is
    static constexpr uint32_t kPhysicalMask = 0x1FFFFFFF;
};

// The library's globals in console memory.
struct OsGlobals {
    static constexpr Global<int32_t> tv_type{0x80000300};    // boot word: the TV type, which picks the video mode
    static constexpr Global<uint32_t> mem_size{0x80000318};  // boot word: bytes of RDRAM
    static constexpr Global<uint32_t> active_queue{0x800AAC0C}, faulted_thread{0x800AAC14};
    static constexpr Global<uint64_t> clock_rate{0x800AAC40};  // ticks per second, high word first
    static constexpr Global<uint32_t> pi_handle_list{0x800AB9AC};
};

}  // namespace game
