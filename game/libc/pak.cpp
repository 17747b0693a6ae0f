// Controller-pak file-system helpers that chain, clear and free the pages of
// a file in the pak's page table and sum its blocks, the drive-ROM handle,
// the physical-address copy of an RSP task and two OS-global accessors.
#include "game/function.h"
#include "game/os.h"
#include "game/sections.h"
#include "game/console_args.h"
#include "libc/libc.h"

namespace {

using console_args::set_result;

// PakRecord fields used here.
namespace pak {
constexpr uint32_t kQueue = 0x04;
constexpr uint32_t kChannel = 0x08;
constexpr uint32_t kFirstFilePage = 0x60;  // s32, bank 0
constexpr uint32_t kActiveBank = 0x65;     // u8
}  // namespace pak

constexpr uint32_t kBlockSize = 32;
constexpr uint32_t kBlocksPerPage = 8;
constexpr int32_t kPagesPerBank = 128;
constexpr uint16_t kUnitEndOfFile = 1;
constexpr uint16_t kUnitNotUsed = 3;
constexpr int32_t kInconsistent = 3;
constexpr uint32_t kWriteNoForce = 0;

uint16_t unit(uint8_t* rdram, uint32_t table, uint32_t page) { return rd<uint16_t>(rdram, table + 2 * page); }
void set_unit(uint8_t* rdram, uint32_t table, uint32_t page, uint16_t v) { wr<uint16_t>(rdram, table + 2 * page, v); }
uint16_t link(uint32_t bank, uint32_t page) { return static_cast<uint16_t>((bank & 0xFF) << 8 | (page & 0xFF)); }

int32_t status(zadove_context* ctx) { return static_cast<int32_t>(ctx->r2); }

int32_t select_bank(uint8_t* rdram, zadove_context* ctx, uint32_t pfs, uint32_t bank) {
    wr<uint8_t>(rdram, pfs + pak::kActiveBank, bank);
    game::call<__osPfsSelectBank_zadove>(rdram, ctx, pfs);
    return status(ctx);
}
int32_t read_block(uint8_t* rdram, zadove_context* ctx, uint32_t pfs, uint32_t block, uint32_t buffer) {
    game::call<__osContRamRead_zadove>(rdram, ctx, rd<uint32_t>(rdram, pfs + pak::kQueue),
                rd<uint32_t>(rdram, pfs + pak::kChannel), block & 0xFFFF, buffer);
    return status(ctx);
}
int32_t write_block(uint8_t* rdram, zadove_context* ctx, uint32_t pfs, uint32_t block, uint32_t buffer) {
    game::call<__osContRamWrite_zadove>(rdram, ctx, rd<uint32_t>(rdram, pfs + pak::kQueue),
                rd<uint32_t>(rdram, pfs + pak::kChannel), block & 0xFFFF, buffer, kWriteNoForce);
    return status(ctx);
}

int32_t block_sum(uint8_t* rdram, zadove_context* ctx, uint32_t pfs, uint32_t page, uint32_t sum, uint32_t bank) {
    game::call<__osBlockSum>(rdram, ctx, pfs, page & 0xFF, sum, bank & 0xFF);
    return status(ctx);
}
int32_t clear_page(uint8_t* rdram, zadove_context* ctx, uint32_t pfs, uint32_t page, uint32_t data, uint32_t bank) {
    game::call<static_4_80088238>(rdram, ctx, pfs, page, data, bank & 0xFF);
    return status(ctx);
}

}  // namespace

GAME_ROUTINE(__osSumcalc) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0);
    int32_t len = static_cast<int32_t>(f.arg_u32(1));
    uint32_t sum = 0;
    for (int32_t i = 0; i < len; i++) sum = (sum + rd<uint8_t>(rdram, addr + i)) & 0xFFFF;
    set_result(ctx, sum);
}

namespace {
constexpr uint32_t kIdAreaWords = 14;
}  // namespace

GAME_ROUTINE(__osIdCheckSum) {
    Frame f(rdram, ctx);
    uint32_t id = f.arg_u32(0), psum = f.arg_u32(1), pisum = f.arg_u32(2);
    uint32_t sum = 0, isum = 0;
    for (uint32_t k = 0; k < kIdAreaWords; k++) {
        uint32_t w = rd<uint16_t>(rdram, id + 2 * k);
        sum = (sum + w) & 0xFFFF;
        isum = (isum + (w ^ 0xFFFF)) & 0xFFFF;
    }
    wr<uint16_t>(rdram, psum, sum);
    wr<uint16_t>(rdram, pisum, isum);
    set_result(ctx, 0);
}

GAME_ROUTINE(__osBlockSum) {
    Frame f(rdram, ctx);
    uint32_t pfs = f.arg_u32(0), page = f.arg_u32(1) & 0xFF;
    uint32_t psum = f.arg_u32(2), bank = f.arg_u32(3) & 0xFF;
    ZadoveStackFrame frame(ctx, kBlockSize);
    uint32_t buffer = frame.addr();
    int32_t ret = select_bank(rdram, ctx, pfs, bank);
    if (ret != 0) return set_result(ctx, ret);
    for (uint32_t b = 0; b < kBlocksPerPage; b++) {
        ret = read_block(rdram, ctx, pfs, page * kBlocksPerPage + b, buffer);
        if (ret != 0) {
            select_bank(rdram, ctx, pfs, 0);
            return set_result(ctx, ret);
        }
        f.call<__osSumcalc>(buffer, kBlockSize);
        wr<uint16_t>(rdram, psum, rd<uint16_t>(rdram, psum) + static_cast<uint16_t>(ctx->r2));
    }
    set_result(ctx, select_bank(rdram, ctx, pfs, 0));
}

// Writes one data block over all eight blocks of a page.
GAME_NAMED_FUNC(static_4_80088238, 0x80088238, 0xE0) {
    Frame f(rdram, ctx);
    uint32_t pfs = f.arg_u32(0), page = f.arg_u32(1);
    uint32_t data = f.arg_u32(2), bank = f.arg_u32(3) & 0xFF;
    int32_t ret = select_bank(rdram, ctx, pfs, bank);
    if (ret != 0) return set_result(ctx, ret);
    int32_t write_status = 0;
    for (uint32_t b = 0; b < kBlocksPerPage && write_status == 0; b++) {
        write_status = write_block(rdram, ctx, pfs, page * kBlocksPerPage + b, data);
    }
    ret = select_bank(rdram, ctx, pfs, 0);
    // A failed write is what the caller must hear about, not the bank
    // restore that followed it.
    set_result(ctx, write_status != 0 ? write_status : ret);
}

GAME_ROUTINE(__osPfsDeclearPage) {
    Frame f(rdram, ctx);
    uint32_t pfs = f.arg_u32(0), table = f.arg_u32(1);
    int32_t wanted = static_cast<int32_t>(f.arg_u32(2));
    uint32_t pfirst = f.arg_u32(3), bank = f.arg_u32(4) & 0xFF;
    uint32_t ptaken = f.arg_u32(5), plast = f.arg_u32(6);

    int32_t j = bank > 0 ? 1 : rd<int32_t>(rdram, pfs + pak::kFirstFilePage);
    for (; j < kPagesPerBank; j++) {
        if (unit(rdram, table, j) == kUnitNotUsed) break;
    }
    if (j >= kPagesPerBank) {
        wr<int32_t>(rdram, pfirst, -1);
        return set_result(ctx, 0);
    }
    ZadoveStackFrame frame(ctx, kBlockSize);
    uint32_t zeros = frame.addr();
    f.call<blkclr>(zeros, kBlockSize);

    int32_t first = j, prev = j;
    int32_t taken = 1;
    wr<int32_t>(rdram, ptaken, taken);
    for (j++; taken < wanted && j < kPagesPerBank; j++) {
        if (unit(rdram, table, j) != kUnitNotUsed) continue;
        set_unit(rdram, table, prev, link(bank, j));
        int32_t ret = clear_page(rdram, ctx, pfs, prev, zeros, bank);
        if (ret != 0) return set_result(ctx, ret);
        prev = j;
        wr<int32_t>(rdram, ptaken, ++taken);
    }
    wr<int32_t>(rdram, pfirst, first);
    if (j == kPagesPerBank && taken < wanted) {
        // The caller links the last page into the next bank.
        wr<int32_t>(rdram, plast, prev);
        return set_result(ctx, 0);
    }
    set_unit(rdram, table, prev, kUnitEndOfFile);
    int32_t ret = clear_page(rdram, ctx, pfs, prev, zeros, bank);
    wr<int32_t>(rdram, plast, 0);
    set_result(ctx, ret);
}

GAME_ROUTINE(__osPfsReleasePages) {
    Frame f(rdram, ctx);
    uint32_t pfs = f.arg_u32(0), table = f.arg_u32(1);
    uint32_t start = f.arg_u32(2) & 0xFF, psum = f.arg_u32(3);
    uint32_t bank = f.arg_u32(4) & 0xFF, plast = f.arg_u32(5);
    int32_t flag = static_cast<int32_t>(f.arg_u32(6));
    int32_t first_file_page = rd<int32_t>(rdram, pfs + pak::kFirstFilePage);

    uint16_t next = unit(rdram, table, start);
    uint32_t bank_in_question = next == kUnitEndOfFile ? bank : static_cast<uint32_t>(next >> 8);
    int32_t lowest = bank_in_question != 0 ? 1 : first_file_page;
    if (next != kUnitEndOfFile && static_cast<int32_t>(next & 0xFF) < lowest) return set_result(ctx, kInconsistent);

    wr<uint16_t>(rdram, plast, next);
    if (flag == 1) set_unit(rdram, table, start, kUnitNotUsed);
    int32_t ret = block_sum(rdram, ctx, pfs, start, psum, bank);
    if (ret != 0 || next == kUnitEndOfFile) return set_result(ctx, ret);

    while (static_cast<int32_t>(next) >= first_file_page) {
        uint32_t old_page = next & 0xFF;
        next = unit(rdram, table, old_page);
        set_unit(rdram, table, old_page, kUnitNotUsed);
        ret = block_sum(rdram, ctx, pfs, old_page, psum, bank);
        if (ret != 0) return set_result(ctx, ret);
        if (static_cast<uint32_t>(next >> 8) != bank) break;
    }
    wr<uint16_t>(rdram, plast, next);
    set_result(ctx, 0);
}

namespace {
// The drive-ROM PI handle and the console's handle list.
constexpr uint32_t kDriveRomHandle = 0x801101D0;
constexpr uint32_t kPiHandleListHead = 0x800AB9AC;
constexpr uint32_t kDriveRomBase = 0xA6000000;
namespace handle {
constexpr uint32_t kNext = 0x00;
constexpr uint32_t kType = 0x04;
constexpr uint32_t kLatency = 0x05;
constexpr uint32_t kPulse = 0x06;
constexpr uint32_t kPageSize = 0x07;
constexpr uint32_t kRelease = 0x08;
constexpr uint32_t kDomain = 0x09;
constexpr uint32_t kBase = 0x0C;
constexpr uint32_t kSpeed = 0x10;
constexpr uint32_t kTransfer = 0x14;
constexpr uint32_t kTransferSize = 96;
}  // namespace handle
}  // namespace

GAME_ROUTINE(osDriveRomInit) {
    Frame f(rdram, ctx);
    const uint32_t h = kDriveRomHandle;
    if (rd<uint32_t>(rdram, h + handle::kBase) == kDriveRomBase) return set_result(ctx, h);
    wr<uint8_t>(rdram, h + handle::kType, 1);
    wr<uint8_t>(rdram, h + handle::kLatency, 64);
    wr<uint8_t>(rdram, h + handle::kPulse, 7);
    wr<uint8_t>(rdram, h + handle::kPageSize, 2);
    wr<uint8_t>(rdram, h + handle::kRelease, 7);
    wr<uint8_t>(rdram, h + handle::kDomain, 0);
    wr<uint32_t>(rdram, h + handle::kBase, kDriveRomBase);
    wr<uint32_t>(rdram, h + handle::kSpeed, 0u);
    f.call<blkclr>(h + handle::kTransfer, handle::kTransferSize);
    f.call<__osDisableInt_zadove>();
    uint32_t saved = static_cast<uint32_t>(ctx->r2);
    wr<uint32_t>(rdram, h + handle::kNext, rd<uint32_t>(rdram, kPiHandleListHead));
    wr<uint32_t>(rdram, kPiHandleListHead, h);
    f.call<__osRestoreInt_zadove>(saved);
    set_result(ctx, h);
}

namespace {
constexpr uint32_t kTaskCopy = 0x8010F0C0;
constexpr uint32_t kTaskSize = 64;
// ucode_boot, ucode, ucode_data, dram_stack, output_buff, output_buff_size
// pointer, data_ptr, yield_data_ptr: every address the RSP will follow.
constexpr uint32_t kTaskAddressFields[] = {0x10, 0x18, 0x20, 0x28, 0x2C, 0x30, 0x38};
}  // namespace

GAME_ROUTINE(_VirtualToPhysicalTask) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    f.call<bcopy_zadove>(task, kTaskCopy, kTaskSize);
    for (uint32_t off : kTaskAddressFields) {
        uint32_t v = rd<uint32_t>(rdram, kTaskCopy + off);
        if (v == 0) continue;
        f.call<osVirtualToPhysical_zadove>(v);
        wr<uint32_t>(rdram, kTaskCopy + off, static_cast<uint32_t>(ctx->r2));
    }
    set_result(ctx, kTaskCopy);
}

namespace {
constexpr uint32_t kActiveThreadQueue = 0x800AAC0C;
constexpr uint32_t kFaultedThread = 0x800AAC14;
}  // namespace

GAME_ROUTINE(__osGetActiveQueue) {
    set_result(ctx, rd<uint32_t>(rdram, kActiveThreadQueue));
}
GAME_ROUTINE(__osGetCurrFaultedThread) {
    set_result(ctx, rd<uint32_t>(rdram, kFaultedThread));
}

