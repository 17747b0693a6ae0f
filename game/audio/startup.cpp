// The driver's start-up: runs once at boot before the first audio frame.
#include "game/function.h"

#include "game/os.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"
#include "game/records/os.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

// Brings the driver from raw memory to the point where it can be sent its first frame message. The
// order matters: the wipe comes before every lasting write to the driver state, and the heap is
// split before anything is taken from the boot pool. That pool then supplies, in turn, the output
// buffers, the bank records and the resident pool's block. The asset tables are relocated in
// place, so this sequence must run only once for a given copy of them.
constexpr int16_t kInitialOutputLength = 160;
constexpr int32_t kRefreshRate = 60;

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Table relocation: a0 = asset table, a1 = ROM base, a2 = the medium
// parameter; the table's cartridge entries become ROM addresses.
GAME_FUNC(0x800067EC, 0x60, audio_asset_table_relocate) {
    // The base is added in place, so a second call on the same table would add it twice. An entry
    // at 0x1000 with a base of 0x200000 becomes 0x201000.
    Frame f(rdram, ctx);
    using game::AssetEntry;
    using game::AssetTable;
    uint32_t t = f.arg_u32(0);
    uint32_t base = f.arg_u32(1);
    f.set(t, AssetTable::medium_param, static_cast<int16_t>(f.arg_u32(2)));
    f.set(t, AssetTable::rom_base, base);
    int32_t count = f.get(t, AssetTable::count);
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = AssetTable::entries.at(t, static_cast<uint32_t>(i));
        // Entries of size 0 or on another medium keep their stored address unchanged.
        if (f.get(e, AssetEntry::size) != 0 && f.get(e, AssetEntry::medium) == AssetEntry::kMediumCart) {
            f.set(e, AssetEntry::addr, f.get(e, AssetEntry::addr) + base);
        }
    }
}

// Driver start-up: heap and driver state cleared, the queues, the boot pool
// and output buffers, the first rebuild, the asset tables and the bank infos,
// then the resident pool. Once, at boot.
GAME_FUNC(0x80007B8C, 0x548, audio_driver_start) {
    Frame f(rdram, ctx);
    using game::AssetEntry;
    using game::AssetTable;
    using game::AudioHeap;
    using game::BankInfo;
    const uint32_t d = Driver::kAddress;
    f.set(game::AudioDriverGlobals::per_call_routine, 0);
    f.set(d, Driver::stop_timer, 0);

    // Clearing goes by 8-byte words and the count rounds down: a size of 100 gives 12 words, or 96
    // bytes.
    int32_t n = f.get(AudioHeap::size) / 8;
    for (int32_t i = 0; i < n; i++) f.wr<uint64_t>(AudioHeap::kAddress + 8 * static_cast<uint32_t>(i), 0);
    // This zeroes the whole state block, so any field that needs another starting value, and each
    // queue built inside the block, must be set after it.
    for (uint32_t off = 0; off < Driver::kSize; off += 8) f.wr<uint64_t>(d + off, 0);

    f.set(d, Driver::tempo_divisor, f.get(game::AudioData::tempo_divisor));
    f.set(d, Driver::refresh_rate, kRefreshRate);
    f.call<audio_command_ring_start>();
    for (uint32_t i = 0; i < Driver::kOutputBuffers; i++) f.set(d, Driver::output_lengths[i], kInitialOutputLength);
    f.set(d, Driver::call_counter, 0);
    f.set(d, Driver::task_index, 0);
    f.set(d, Driver::output_index, 0);
    f.set(d, Driver::current_task, 0);
    // A data size of 0 leaves each task record without commands until a frame is built into it.
    for (uint32_t i = 0; i < Driver::tasks.count; i++) {
        f.set(game::AudioTask::task.at(Driver::tasks.at(d, i)), game::OSTask::data_size, 0);
    }
    f.set(d, Driver::output_mode, Driver::kOutputStereo);
    // Each queue uses message storage inside the driver state, and the last argument is its
    // capacity, which must match that storage. This one holds a single message.
    f.call<osCreateMesgQueue_zadove>(Driver::copy_queue.at(d), Driver::copy_message.at(d), 1);  // synchronous transfers
    f.call<osCreateMesgQueue_zadove>(Driver::sample_dma_queue.at(d), Driver::sample_dma_messages.at(d),
                                     Driver::sample_dma_messages.count);  // the frame's sample DMAs
    f.call<osCreateMesgQueue_zadove>(Driver::finished_load_queue.at(d), Driver::finished_load_messages.at(d),
                                     Driver::finished_load_messages.count);  // externally requested loads
    f.call<osCreateMesgQueue_zadove>(Driver::preload_queue.at(d), Driver::preload_messages.at(d),
                                     Driver::preload_messages.count);  // background sample preloads
    f.set(d, Driver::dmas_started, 0);
    f.set(d, Driver::dma_buffer_count, 0);
    f.set(d, Driver::cart_handle, static_cast<uint32_t>(f.call<osCartRomInit_zadove>()));
    f.set(d, Driver::drive_handle, static_cast<uint32_t>(f.call<osDriveRomInit_zadove>()));

    // Must come before the first audio_pool_alloc below, which draws on boot_pool.
    f.call<audio_heap_split>(static_cast<uint32_t>(f.get(AudioHeap::boot_pool_size)));
    for (uint32_t k = 0; k < Driver::kOutputBuffers; k++) {
        uint32_t buf =
            static_cast<uint32_t>(f.call<audio_pool_alloc>(Driver::boot_pool.at(d), Driver::kOutputBufferBytes));
        f.set(d, Driver::output_buffers[k], buf);
        // Zero samples are silence, so a buffer played before it is first filled makes no sound.
        for (uint32_t b = 0; b < Driver::kOutputBufferBytes; b++) f.wr<uint8_t>(buf + b, 0);
    }

    f.set(d, Driver::config_index, 0);
    // audio_reset_step takes no arguments, so the configuration index and the reset state have to
    // be in the driver state before the call.
    f.set(d, Driver::reset_state, Driver::kResetRebuild);
    f.call<audio_reset_step>();

    f.set(d, Driver::asset_tables[AssetTable::kSequences], AssetTable::kSequenceTable);
    f.set(d, Driver::asset_tables[AssetTable::kBanks], AssetTable::kBankTable);
    f.set(d, Driver::asset_tables[AssetTable::kSampleBanks], AssetTable::kSampleBankTable);
    f.set(d, Driver::sequence_bank_map, AssetTable::kSequenceBankMap);
    f.set(d, Driver::sequence_count, f.get(AssetTable::kSequenceTable, AssetTable::count));
    // Each table gets its own ROM base, because its entries hold offsets within its own data. The
    // medium parameter is 0 for all three.
    f.call<audio_asset_table_relocate>(AssetTable::kSequenceTable, AssetTable::kSequenceRomBase, 0u);
    f.call<audio_asset_table_relocate>(AssetTable::kBankTable, AssetTable::kBankRomBase, 0u);
    f.call<audio_asset_table_relocate>(AssetTable::kSampleBankTable, AssetTable::kSampleBankRomBase, 0u);

    int32_t banks = f.get(AssetTable::kBankTable, AssetTable::count);
    // One allocation holds the records for all banks back to back, so bank i is found at info + i
    // * kSize.
    uint32_t info = static_cast<uint32_t>(
        f.call<audio_pool_alloc>(Driver::boot_pool.at(d), BankInfo::kSize * static_cast<uint32_t>(banks)));
    f.set(d, Driver::bank_info, info);
    for (int32_t i = 0; i < banks; i++) {
        uint32_t e = AssetTable::entries.at(AssetTable::kBankTable, static_cast<uint32_t>(i));
        uint32_t bi = info + BankInfo::kSize * static_cast<uint32_t>(i);
        // Two byte values are packed in each halfword, high byte first: counts of 0x1A03 unpack to
        // 26 instruments and 3 drums. The two sample bank numbers split the same way.
        uint16_t counts = f.get(e, AssetEntry::instrument_counts);
        uint16_t samples = f.get(e, AssetEntry::sample_banks);
        f.set(bi, BankInfo::instrument_count, static_cast<uint8_t>(counts >> 8));
        f.set(bi, BankInfo::drum_count, static_cast<uint8_t>(counts));
        f.set(bi, BankInfo::sample_bank1, static_cast<uint8_t>(samples >> 8));
        f.set(bi, BankInfo::sample_bank2, static_cast<uint8_t>(samples));
    }

    uint32_t resident = static_cast<uint32_t>(f.get(AudioHeap::resident_pool_size));
    uint32_t block = static_cast<uint32_t>(f.call<audio_pool_alloc>(Driver::boot_pool.at(d), resident));
    // If the boot pool cannot supply the block, the stored size is set to 0 as well, so the heap
    // record agrees with the empty pool set up below.
    if (block == 0) {
        f.set(AudioHeap::resident_pool_size, 0);
        resident = 0;
    }
    f.call<audio_pool_init>(Driver::resident_pool.at(d), block, resident);

    // Sent last, so that a receiver woken by the message finds the pools, tables and bank records
    // in place. The flag 0 makes the send non-blocking: with a full queue it returns at once
    // instead of stalling the start-up.
    f.call<osSendMesg_zadove>(f.get(d, Driver::frame_start_queue), f.get(d, Driver::call_counter), 0u);
}
