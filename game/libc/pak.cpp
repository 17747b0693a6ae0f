// Controller-pak file-system helpers that chain, clear and free the pages of
// a file in the pak's page table and sum its blocks, the drive-ROM handle,
// the physical-address copy of an RSP task and two OS-global accessors.
#include "game/function.h"
#include "game/os.h"
#include "game/sections.h"
#include "game/records/os.h"
#include "game/records/pak.h"

namespace {

using game::PakInodeTable;
using game::PakPage;
using game::PakRecord;

// Returned by __osPfsReleasePages when a page's link points below the lowest page a file may
// occupy in the linked bank.
constexpr int32_t kInconsistent = 3;
constexpr uint32_t kWriteNoForce = 0;

// Table entries are 16 bits wide: a link to the next page, or one of the markers kUnitNotUsed and
// kUnitEndOfFile.
uint16_t unit(uint8_t* rdram, uint32_t table, uint32_t page) { return PakInodeTable::units.get(rdram, table, page); }
void set_unit(uint8_t* rdram, uint32_t table, uint32_t page, uint16_t v) {
    PakInodeTable::units.set(rdram, table, page, v);
}
// Packs a link with the bank in the high byte and the page in the low one: bank 2, page 0x15 gives
// 0x0215. __osPfsReleasePages takes the bank back out with a shift by 8.
uint16_t link(uint32_t bank, uint32_t page) { return static_cast<uint16_t>((bank & 0xFF) << 8 | (page & 0xFF)); }

// The select call receives only the record, so the wanted bank has to be stored there first.
int32_t select_bank(const Frame& f, uint32_t pfs, uint32_t bank) {
    f.set(pfs, PakRecord::active_bank, bank);
    return static_cast<int32_t>(f.call<__osPfsSelectBank_zadove>(pfs));
}
int32_t read_block(const Frame& f, uint32_t pfs, uint32_t block, uint32_t buffer) {
    return static_cast<int32_t>(f.call<__osContRamRead_zadove>(f.get(pfs, PakRecord::queue),
                                                               f.get(pfs, PakRecord::channel), block & 0xFFFF, buffer));
}
int32_t write_block(const Frame& f, uint32_t pfs, uint32_t block, uint32_t buffer) {
    return static_cast<int32_t>(f.call<__osContRamWrite_zadove>(
        f.get(pfs, PakRecord::queue), f.get(pfs, PakRecord::channel), block & 0xFFFF, buffer, kWriteNoForce));
}

// Adds the page's bytes to the 16-bit total at sum; it does not start a new one, so the caller
// sets the first value.
int32_t block_sum(const Frame& f, uint32_t pfs, uint32_t page, uint32_t sum, uint32_t bank) {
    return static_cast<int32_t>(f.call<__osBlockSum>(pfs, page & 0xFF, sum, bank & 0xFF));
}
int32_t clear_page(const Frame& f, uint32_t pfs, uint32_t page, uint32_t data, uint32_t bank) {
    return static_cast<int32_t>(f.call<static_4_80088238>(pfs, page, data, bank & 0xFF));
}

}  // namespace

// The sum is kept modulo 0x10000; a zero or negative length gives 0.
GAME_ROUTINE(__osSumcalc) {
    Frame f(rdram, ctx);
    uint32_t addr = f.arg_u32(0);
    int32_t len = static_cast<int32_t>(f.arg_u32(1));
    uint32_t sum = 0;
    for (int32_t i = 0; i < len; i++) sum = (sum + rd<uint8_t>(rdram, addr + i)) & 0xFFFF;
    f.ret(sum);
}

namespace {
// These are 16-bit words, so the sums cover 28 bytes.
constexpr uint32_t kIdAreaWords = 14;
}  // namespace

// Each word adds itself to one sum and its complement to the other, so together they gain 0xFFFF
// per word. Over 14 words the two results add up to 0xFFF2 modulo 0x10000: an all-zero area gives
// 0 and 0xFFF2.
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
    f.ret(0);
}

// Works through one block-sized stack buffer and leaves bank 0 selected once the first select has
// succeeded. When a read fails, the total at psum keeps the blocks already added.
GAME_ROUTINE(__osBlockSum) {
    Frame f(rdram, ctx);
    uint32_t pfs = f.arg_u32(0), page = f.arg_u32(1) & 0xFF;
    uint32_t psum = f.arg_u32(2), bank = f.arg_u32(3) & 0xFF;
    ZadoveStackFrame frame(ctx, PakPage::kBlockSize);
    uint32_t buffer = frame.addr();
    int32_t ret = select_bank(f, pfs, bank);
    if (ret != 0) return f.ret(ret);
    for (uint32_t b = 0; b < PakPage::kBlocksPerPage; b++) {
        // Block numbers run on from page to page: with eight blocks a page, page 5 covers blocks
        // 40 to 47.
        ret = read_block(f, pfs, page * PakPage::kBlocksPerPage + b, buffer);
        if (ret != 0) {
            // The read error is what gets reported; the result of going back to bank 0 is dropped
            // here.
            select_bank(f, pfs, 0);
            return f.ret(ret);
        }
        const auto sum = static_cast<uint16_t>(f.call<__osSumcalc>(buffer, PakPage::kBlockSize));
        f.wr<uint16_t>(psum, f.rd<uint16_t>(psum) + sum);
    }
    f.ret(select_bank(f, pfs, 0));
}

// Writes one data block over all eight blocks of a page.
GAME_NAMED_FUNC(static_4_80088238, 0x80088238, 0xE0) {
    Frame f(rdram, ctx);
    uint32_t pfs = f.arg_u32(0), page = f.arg_u32(1);
    uint32_t data = f.arg_u32(2), bank = f.arg_u32(3) & 0xFF;
    int32_t ret = select_bank(f, pfs, bank);
    if (ret != 0) return f.ret(ret);
    int32_t write_status = 0;
    // The first failed write ends the loop but not the routine, so bank 0 is selected again either
    // way.
    for (uint32_t b = 0; b < PakPage::kBlocksPerPage && write_status == 0; b++) {
        write_status = write_block(f, pfs, page * PakPage::kBlocksPerPage + b, data);
    }
    ret = select_bank(f, pfs, 0);
    // A failed write is what the caller must hear about, not the bank
    // restore that followed it.
    f.ret(write_status != 0 ? write_status : ret);
}

// Takes free pages of one bank in ascending order and chains them. With 3 wanted and 5, 9 and 12
// free, 5 links to 9, 9 to 12, and 12 gets the end marker; pfirst receives 5, ptaken 3 and plast
// 0. Only the table in memory changes; the caller has to store it on the pak.
GAME_ROUTINE(__osPfsDeclearPage) {
    Frame f(rdram, ctx);
    uint32_t pfs = f.arg_u32(0), table = f.arg_u32(1);
    int32_t wanted = static_cast<int32_t>(f.arg_u32(2));
    uint32_t pfirst = f.arg_u32(3), bank = f.arg_u32(4) & 0xFF;
    uint32_t ptaken = f.arg_u32(5), plast = f.arg_u32(6);

    // In bank 0 the search starts at the first file page, in the other banks at page 1.
    int32_t j = bank > 0 ? 1 : f.get(pfs, PakRecord::first_file_page);
    for (; j < PakInodeTable::kPagesPerBank; j++) {
        if (unit(rdram, table, j) == PakInodeTable::kUnitNotUsed) break;
    }
    if (j >= PakInodeTable::kPagesPerBank) {
        // A bank with no free page is no error: the status is 0 and -1 tells the caller. ptaken
        // and plast are left unwritten.
        wr<int32_t>(rdram, pfirst, -1);
        return f.ret(0);
    }
    ZadoveStackFrame frame(ctx, PakPage::kBlockSize);
    uint32_t zeros = frame.addr();
    f.call<blkclr>(zeros, PakPage::kBlockSize);

    int32_t first = j, prev = j;
    int32_t taken = 1;
    wr<int32_t>(rdram, ptaken, taken);
    for (j++; taken < wanted && j < PakInodeTable::kPagesPerBank; j++) {
        if (unit(rdram, table, j) != PakInodeTable::kUnitNotUsed) continue;
        // A page is linked and cleared only once its successor is known, so the work runs one page
        // behind the search.
        set_unit(rdram, table, prev, link(bank, j));
        int32_t ret = clear_page(f, pfs, prev, zeros, bank);
        if (ret != 0) return f.ret(ret);
        prev = j;
        wr<int32_t>(rdram, ptaken, ++taken);
    }
    wr<int32_t>(rdram, pfirst, first);
    // Both tests are needed: the last wanted page may be the bank's last, which also leaves j at
    // the end, yet that chain is complete and must get its end marker.
    if (j == PakInodeTable::kPagesPerBank && taken < wanted) {
        // The caller links the last page into the next bank.
        wr<int32_t>(rdram, plast, prev);
        return f.ret(0);
    }
    set_unit(rdram, table, prev, PakInodeTable::kUnitEndOfFile);
    int32_t ret = clear_page(f, pfs, prev, zeros, bank);
    wr<int32_t>(rdram, plast, 0);
    f.ret(ret);
}

// Walks a file's chain within one bank, adding each visited page's bytes to psum. The start page
// is freed only when flag is 1, the pages after it regardless. plast receives the entry where the
// walk stopped, so a caller can see whether the file goes on in another bank.
GAME_ROUTINE(__osPfsReleasePages) {
    Frame f(rdram, ctx);
    uint32_t pfs = f.arg_u32(0), table = f.arg_u32(1);
    uint32_t start = f.arg_u32(2) & 0xFF, psum = f.arg_u32(3);
    uint32_t bank = f.arg_u32(4) & 0xFF, plast = f.arg_u32(5);
    int32_t flag = static_cast<int32_t>(f.arg_u32(6));
    int32_t first_file_page = f.get(pfs, PakRecord::first_file_page);

    uint16_t next = unit(rdram, table, start);
    // The lower limit depends on the bank the link leads to, not the one being walked; an end
    // marker names no bank, so the current one stands in.
    uint32_t bank_in_question = next == PakInodeTable::kUnitEndOfFile ? bank : static_cast<uint32_t>(next >> 8);
    int32_t lowest = bank_in_question != 0 ? 1 : first_file_page;
    if (next != PakInodeTable::kUnitEndOfFile && static_cast<int32_t>(next & 0xFF) < lowest)
        return f.ret(kInconsistent);

    wr<uint16_t>(rdram, plast, next);
    if (flag == 1) set_unit(rdram, table, start, PakInodeTable::kUnitNotUsed);
    int32_t ret = block_sum(f, pfs, start, psum, bank);
    if (ret != 0 || next == PakInodeTable::kUnitEndOfFile) return f.ret(ret);

    while (static_cast<int32_t>(next) >= first_file_page) {
        uint32_t old_page = next & 0xFF;
        // The link must be read before the entry is marked unused, or the rest of the chain would
        // be lost.
        next = unit(rdram, table, old_page);
        set_unit(rdram, table, old_page, PakInodeTable::kUnitNotUsed);
        ret = block_sum(f, pfs, old_page, psum, bank);
        if (ret != 0) return f.ret(ret);
        if (static_cast<uint32_t>(next >> 8) != bank) break;
    }
    wr<uint16_t>(rdram, plast, next);
    f.ret(0);
}

GAME_ROUTINE(osDriveRomInit) {
    Frame f(rdram, ctx);
    using game::OSPiHandle;
    const uint32_t h = game::PakLibrary::kDriveRomHandle;
    // The base address doubles as the "already set up" mark. Without this return a second call
    // would link the handle to itself and make the list endless.
    if (f.get(h, OSPiHandle::base_address) == game::PakLibrary::kDriveRomBase) return f.ret(h);
    f.set(h, OSPiHandle::type, 1);
    f.set(h, OSPiHandle::latency, 64);
    f.set(h, OSPiHandle::pulse, 7);
    f.set(h, OSPiHandle::page_size, 2);
    f.set(h, OSPiHandle::release, 7);
    f.set(h, OSPiHandle::domain, 0);
    f.set(h, OSPiHandle::base_address, game::PakLibrary::kDriveRomBase);
    f.set(h, OSPiHandle::speed, 0u);
    f.call<blkclr>(h + OSPiHandle::kTransfer, OSPiHandle::kTransferSize);
    // Interrupts stay off while the handle is pushed on the front of the list, so nothing can
    // change the head between reading and replacing it.
    const auto saved = static_cast<uint32_t>(f.call<__osDisableInt_zadove>());
    f.set(h, OSPiHandle::next, f.get(game::OsGlobals::pi_handle_list));
    f.set(game::OsGlobals::pi_handle_list, h);
    f.call<__osRestoreInt_zadove>(saved);
    f.ret(h);
}

namespace {
// Every address the RSP will follow.
constexpr game::Field<uint32_t> kTaskAddressFields[] = {
    game::OSTask::ucode,       game::OSTask::ucode_data,       game::OSTask::dram_stack,
    game::OSTask::output_buff, game::OSTask::output_buff_size, game::OSTask::data_ptr,
    game::OSTask::yield_data};
}  // namespace

// The caller's task keeps its virtual addresses, as only the copy is converted. There is a single
// copy at a fixed address, so the next call overwrites the result of this one.
GAME_ROUTINE(_VirtualToPhysicalTask) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    const uint32_t copy = game::PakLibrary::kTaskCopy;
    f.call<bcopy_zadove>(task, copy, game::OSTask::kSize);
    for (const auto field : kTaskAddressFields) {
        const uint32_t v = f.get(copy, field);
        // Zero marks an absent address and has to stay zero.
        if (v == 0) continue;
        f.set(copy, field, static_cast<uint32_t>(f.call<osVirtualToPhysical_zadove>(v)));
    }
    f.ret(copy);
}

// Reads the global with interrupts left as they are, so the result is a snapshot that may soon be
// out of date.
GAME_ROUTINE(__osGetActiveQueue) {
    Frame f(rdram, ctx);
    f.ret(f.get(game::OsGlobals::active_queue));
}
GAME_ROUTINE(__osGetCurrFaultedThread) {
    Frame f(rdram, ctx);
    f.ret(f.get(game::OsGlobals::faulted_thread));
}
