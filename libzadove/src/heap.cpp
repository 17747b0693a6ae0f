// The mod heap: a constant-time allocator over console memory.
#include "zadove/heap.h"

#include <o1heap/o1heap.h>

#include <algorithm>
#include <cstdio>

#include "didurarizod/console_address.h"
#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "zadove/overlays.h"
#include "zadove/zadove.h"

namespace {
uint32_t heap_offset = 0;
// Null means there is no heap: alloc then returns null and free does nothing.
o1heap::Instance* heap = nullptr;

constexpr uint32_t kHeapEndOffset = 0x20000000;
constexpr uint32_t kRomCopyOffset = didurarizod::console_address::offset(zadove::kRomCopyAddress);
}  // namespace

namespace zadove {

void init_heap(uint8_t* rdram, uint32_t start_address) {
    // Rounds the start up to a multiple of 16: 0x80000001 becomes 0x80000010, and 0x80000010 stays
    // as it is.
    heap_offset = didurarizod::console_address::offset((start_address + 15u) & ~15u);
    uint32_t size = kHeapEndOffset - heap_offset;
    std::printf("Initializing zadove heap at offset 0x%08X with size 0x%08X\n", heap_offset, size);
    heap = nullptr;
    if (heap_offset >= kHeapEndOffset) return;

    // The shell copies the cartridge image to 0x90000000 (the whole image,
    // at least 16 MiB): the heap must never hand that range out, so it is
    // kept allocated for good, or skipped when the heap would begin in it.
    uint64_t copy_end = kRomCopyOffset + std::max<uint64_t>(kRomCopyMinSize, get_rom().size());
    uint64_t region = heap_offset;
    // A start inside the ROM copy moves to the first byte behind it; a start beyond the copy is
    // kept and needs no reservation.
    if (region >= kRomCopyOffset && region < copy_end) region = copy_end;
    if (region >= kHeapEndOffset) return;
    heap = o1heap::init(rdram + region, kHeapEndOffset - region);
    if (heap == nullptr) return;
    uint64_t hi = std::min<uint64_t>(copy_end, kHeapEndOffset);
    // The reservation counts from the heap's own start, hence the subtraction of region, and hi
    // cuts a large image off at the heap's end. If it fails, the whole heap is given up rather
    // than risk handing out bytes of the ROM copy.
    if (region < kRomCopyOffset && !o1heap::reserve(heap, kRomCopyOffset - region, hi - kRomCopyOffset)) {
        heap = nullptr;
        didurarizod::error_handling::say_line(didurarizod::printed(
            "[WARN] The zadove heap cannot keep the ROM copy at 0x%08X free; heap disabled", zadove::kRomCopyAddress));
    }
}

void* alloc(uint8_t*, size_t size) { return heap != nullptr ? o1heap::allocate(heap, size) : nullptr; }

// The pointer must have come from alloc, as the allocator keeps its records next to its blocks.
void free(uint8_t*, void* pointer) {
    if (heap != nullptr) o1heap::free(heap, pointer);
}

void register_heap_exports() {
    overlays::register_base_export("zadove_alloc", zadove_alloc);
    overlays::register_base_export("zadove_free", zadove_free);
}

}  // namespace zadove

extern "C" void zadove_alloc(uint8_t* rdram, zadove_context* ctx) {
    // Only the low 32 bits count: a sign-extended 0xFFFFFFFF80000000 asks for 0x80000000 bytes.
    void* block = zadove::alloc(rdram, static_cast<uint32_t>(ctx->r4));
    if (block == nullptr) {
        ctx->r2 = 0;
        return;
    }
    uint32_t addr = didurarizod::console_address::address(static_cast<uint32_t>(static_cast<uint8_t*>(block) - rdram));
    // Passing through int32_t sign-extends the address into a wider register, the form in which
    // MIPS code keeps 32-bit values.
    ctx->r2 = static_cast<gpr>(static_cast<int32_t>(addr));
}

extern "C" void zadove_free(uint8_t* rdram, zadove_context* ctx) {
    uint32_t addr = static_cast<uint32_t>(ctx->r4);
    // Address 0 is what zadove_alloc returns on failure, so freeing it does nothing; converted to
    // a host pointer it would no longer be recognisable as null.
    if (addr == 0) return;
    zadove::free(rdram, didurarizod::console_address::host(rdram, addr));
}
