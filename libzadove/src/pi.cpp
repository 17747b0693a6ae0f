// The cartridge image in host memory and the PI entry points. Every transfer
// is a copy done at once on the calling thread; the completion message goes
// through the OS layer's external messages.
#include "zadove/pi.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/external_messages.h"
#include "didurarizod/printed.h"
#include "zadove/rom.h"
#include "zadove/saves.h"
#include "zadove/zadove.h"

namespace {

// Serves the console's PI calls, taking arguments from the registers in ctx, the console stack and
// structures in console memory. Device addresses are reduced to physical ones, whose domain bits
// choose between cartridge and SRAM. The completion message is posted only after the data has been
// moved, so a refused transfer posts none, though the call still returns 0. The EPi calls find
// their base address in the handle, so the handle has to be filled before they run.
constexpr uint32_t kPhysicalMask = 0x1FFFFFFF;
constexpr uint32_t kCartDomain = 0x10000000;
constexpr uint32_t kSramDomain = 0x08000000;

// PI handle fields (console offsets) that the init calls write; the rest,
// the link at +0 included, keep what console memory held.
constexpr uint32_t kHandleType = 0x04;
constexpr uint32_t kHandleDomain = 0x09;
constexpr uint32_t kHandleBase = 0x0C;

// I/O message fields.
constexpr uint32_t kIoMesgQueue = 0x04;
constexpr uint32_t kIoMesgDramAddr = 0x08;
constexpr uint32_t kIoMesgDevAddr = 0x0C;
constexpr uint32_t kIoMesgSize = 0x10;

// Any other direction value is treated as a write.
constexpr uint32_t kDirectionRead = 0;

void post_pi_done(int32_t queue) {
    didurarizod::enqueue_external_message_src(queue, 0, false, didurarizod::EventMessageSource::Pi);
}

void write_handle(uint8_t* rdram, uint32_t handle, uint8_t type, uint32_t base) {
    wr<uint8_t>(rdram, handle + kHandleType, type);
    wr<uint8_t>(rdram, handle + kHandleDomain, 0);
    wr<uint32_t>(rdram, handle + kHandleBase, base);
}

// Returns only when SRAM is the game's save type. The line and function come from the caller, so
// that the message names the PI call and not this helper.
void require_sram(int line, const char* func) {
    if (zadove::sram_allowed()) return;
    char what[128];
    // snprintf cuts the text to the buffer, so a long source path loses its end.
    std::snprintf(what, sizeof what, "Attempted to use SRAM saving with other save type (%s, %s:%d)", func, __FILE__,
                  line);
    didurarizod::error_handling::stop(what);
}

[[noreturn]] void raw_dma_stub(const char* name, int line) {
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "Stub `%s` function called!\n"
                  "Most games do not call this function directly, which means the libnimbo function\n"
                  "that uses this function was not properly named.\n\n"
                  "If you triggered this message, please make sure you have properly identified\n"
                  "every libnimbo function on your zadoveiled game.\n\n"
                  "If the problem persists, please report it together with the game and the steps that\n"
                  "reproduce it. (%s:%d)",
                  name, __FILE__, line);
    didurarizod::error_handling::stop(text);
}

}  // namespace

extern "C" void osCartRomInit_zadove(uint8_t* rdram, zadove_context* ctx) {
    // Masked to physical, 0xB0000000 becomes 0x10000000, the cartridge domain.
    write_handle(rdram, zadove::kCartHandleAddress, 0, 0xB0000000);
    // The cast through int32_t sign-extends the address, the form in which a 64-bit MIPS register
    // holds a 32-bit pointer.
    ctx->r2 = static_cast<gpr>(static_cast<int32_t>(zadove::kCartHandleAddress));
}

extern "C" void osDriveRomInit_zadove(uint8_t* rdram, zadove_context* ctx) {
    // Masked, this base is 0x06000000, which has neither the cartridge nor the SRAM bit. A DMA
    // with a small device address through this handle therefore ends in the unknown region
    // warning.
    write_handle(rdram, zadove::kDriveHandleAddress, 1, 0xA6000000);
    ctx->r2 = static_cast<gpr>(static_cast<int32_t>(zadove::kDriveHandleAddress));
}

// Transfers finish inside the call that starts them, so there is no manager to start and no bus
// access to hand out.
extern "C" void osCreatePiManager_zadove(uint8_t*, zadove_context*) {}
extern "C" void __osPiGetAccess_zadove(uint8_t*, zadove_context*) {}
extern "C" void __osPiRelAccess_zadove(uint8_t*, zadove_context*) {}

// No transfer is ever pending between calls, so the status has no busy bit to show.
extern "C" void osPiGetStatus_zadove(uint8_t*, zadove_context* ctx) { ctx->r2 = 0; }

extern "C" void osPiStartDma_zadove(uint8_t* rdram, zadove_context* ctx) {
    uint32_t direction = static_cast<uint32_t>(ctx->r6);
    uint32_t device_addr = static_cast<uint32_t>(ctx->r7);
    uint32_t sp = static_cast<uint32_t>(ctx->r29);
    // The first four arguments are in r4 to r7; the fifth and later ones lie on the stack from sp
    // + 16.
    uint32_t dram_addr = rd<uint32_t>(rdram, sp + 16);
    uint32_t size = rd<uint32_t>(rdram, sp + 20);
    int32_t queue = rd<int32_t>(rdram, sp + 24);
    // Thrown before any byte is copied or any message posted.
    if (direction != kDirectionRead) throw std::runtime_error("ROM DMA write unimplemented");

    // Whatever the device address, this call only reads the cartridge.
    uint32_t physical = (device_addr & kPhysicalMask) | kCartDomain;
    // Device addresses 0x00001000 and 0xB0001000 both arrive here as 0x10001000.
    if (zadove::do_rom_read(rdram, static_cast<int32_t>(dram_addr), physical, size)) post_pi_done(queue);
    ctx->r2 = 0;
}

extern "C" void osEPiStartDma_zadove(uint8_t* rdram, zadove_context* ctx) {
    uint32_t handle = static_cast<uint32_t>(ctx->r4);
    uint32_t mesg = static_cast<uint32_t>(ctx->r5);
    bool is_read = static_cast<uint32_t>(ctx->r6) == kDirectionRead;
    // The request is described by the message structure, not by the stack as in
    // osPiStartDma_zadove.
    int32_t queue = rd<int32_t>(rdram, mesg + kIoMesgQueue);
    int32_t dram_addr = rd<int32_t>(rdram, mesg + kIoMesgDramAddr);
    uint32_t device_addr = rd<uint32_t>(rdram, mesg + kIoMesgDevAddr);
    uint32_t size = rd<uint32_t>(rdram, mesg + kIoMesgSize);
    // Joined with OR, so a device address that already carries the base gives the same result:
    // 0xB0000000 with 0x1000 or with 0xB0001000 is 0x10001000 after the mask.
    uint32_t physical = (rd<uint32_t>(rdram, handle + kHandleBase) | device_addr) & kPhysicalMask;

    // Tested before the SRAM bit, because a cartridge offset of 0x08000000 or more sets that bit
    // too: 0x18000000 is cartridge.
    if (physical & kCartDomain) {
        if (!is_read) throw std::runtime_error("ROM DMA write unimplemented");
        if (zadove::do_rom_read(rdram, dram_addr, physical, size)) post_pi_done(queue);
    } else if (physical & kSramDomain) {
        // Has to come before the save access, so that a game with another save type never reaches
        // the save data through here.
        require_sram(__LINE__, __func__);
        // Physical 0x08000100 is byte 0x100 of the save.
        uint32_t offset = physical - kSramDomain;
        bool done = is_read ? zadove::save_read(rdram, dram_addr, offset, size)
                            : zadove::save_write(rdram, dram_addr, offset, size);
        if (done) post_pi_done(queue);
    } else {
        // Only a warning: nothing is copied and no message is posted.
        didurarizod::error_handling::say_line(
            didurarizod::printed(is_read ? "[WARN] PI DMA read from unknown region, phys address 0x%08X"
                                         : "[WARN] PI DMA write to unknown region, phys address 0x%08X",
                                 physical));
    }
    ctx->r2 = 0;
}

extern "C" void osEPiReadIo_zadove(uint8_t* rdram, zadove_context* ctx) {
    uint32_t handle = static_cast<uint32_t>(ctx->r4);
    uint32_t device_addr = static_cast<uint32_t>(ctx->r5);
    uint32_t out = static_cast<uint32_t>(ctx->r6);
    uint32_t physical = (rd<uint32_t>(rdram, handle + kHandleBase) | device_addr) & kPhysicalMask;
    // Addresses below the cartridge domain are passed over without the warning check_rom_range
    // prints. When the read is refused, the word at out keeps its old value.
    if (physical >= kCartDomain && zadove::check_rom_range(physical, 4)) {
        const uint8_t* p = zadove::get_rom().data() + (physical - kCartDomain);
        // The image is big-endian, so the first byte is the highest: 80 37 12 40 becomes
        // 0x80371240 whatever the host's byte order. wr then stores it as one console word.
        wr<uint32_t>(rdram, out, (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
    }
    ctx->r2 = 0;
}

// __LINE__ is taken here, so the message points at this entry point and not at the shared helper.
extern "C" void osPiRawStartDma_zadove(uint8_t*, zadove_context*) { raw_dma_stub("osPiRawStartDma_zadove", __LINE__); }

extern "C" void osEPiRawStartDma_zadove(uint8_t*, zadove_context*) {
    raw_dma_stub("osEPiRawStartDma_zadove", __LINE__);
}
