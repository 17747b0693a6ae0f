// Runs non-graphics RSP tasks: prepares DMEM as the console's task loader
// did, then calls the translated microcode the shell picks for the task.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "zadove/rsp.h"

extern "C" {
uint8_t dmem[0x1000];
uint16_t rspReciprocals[512];
uint16_t rspInverseSquareRoots[512];
}

namespace {
zadove::rsp::callbacks_t rsp_callbacks{};

// The loader copies microcode data up to the task record.
constexpr uint32_t kUcodeDataBytes = 0xF80;
constexpr uint32_t kUcodeDataAlignMask = 0xFFFFF8;
constexpr int kUcodeExitNormal = 1;
}  // namespace

namespace zadove::rsp {

void set_callbacks(const callbacks_t& callbacks) { rsp_callbacks = callbacks; }

void constants_init() {
    rspReciprocals[0] = 0xFFFF;
    for (uint64_t k = 1; k < 512; k++) {
        rspReciprocals[k] = static_cast<uint16_t>((((1ULL << 34) / (k + 512)) + 1) >> 8);
    }
    for (uint64_t j = 0; j < 512; j++) {
        uint64_t a = (j + 512) >> (j & 1);
        // The largest b >= 0x20000 with b * b * a < 2^44: start near the
        // root and settle on the exact integer.
        uint64_t b = static_cast<uint64_t>(std::sqrt(static_cast<double>(1ULL << 44) / static_cast<double>(a)));
        if (b < (1ULL << 17)) b = 1ULL << 17;
        while (b > (1ULL << 17) && b * b * a >= (1ULL << 44)) b--;
        while ((b + 1) * (b + 1) * a < (1ULL << 44)) b++;
        rspInverseSquareRoots[j] = static_cast<uint16_t>(b >> 1);
    }
}

bool run_task(uint8_t* rdram, const OSTask* task) {
    RspUcodeFunc* ucode = rsp_callbacks.get_rsp_microcode != nullptr ? rsp_callbacks.get_rsp_microcode(task) : nullptr;
    if (ucode == nullptr) {
        didurarizod::error_handling::say_line(
            didurarizod::printed("No registered RSP ucode for %u (returned `nullptr`)", task->type));
        return false;
    }
    std::memcpy(dmem + kDmemTaskOffset, task, kTaskSize);
    // DMEM and console memory both hold words in host order, and the source
    // is word-aligned: byte i lands at i ^ 3 on both sides, so the bytes move
    // as one block.
    const uint32_t data = (task->ucode_data & kUcodeDataAlignMask) | 0x80000000u;
    std::memcpy(dmem, zadove_mem::host(rdram, data), kUcodeDataBytes);
    int exit_reason = ucode(rdram, task->ucode);
    if (exit_reason == kUcodeExitNormal) return true;
    didurarizod::error_handling::say_line(
        didurarizod::printed("RSP ucode %u exited unexpectedly. exit_reason: %i", task->type, exit_reason));
    return false;
}

}  // namespace zadove::rsp
