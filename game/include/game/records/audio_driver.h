// game/include/game/records/audio_driver.h
// The audio driver's state block, AudioDriverState: all of the driver's
// state in one block of console memory, and the driver's few globals
// outside it.
#pragma once

#include "game/record.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_commands.h"
#include "game/records/audio_lists.h"
#include "game/records/audio_loads.h"
#include "game/records/audio_pools.h"
#include "game/records/audio_task.h"
#include "game/records/reverb.h"
#include "game/records/sequence_player.h"

namespace game {

// Console library records, declared with the console OS records.
struct OSMesgQueue;
struct OSIoMesg;

struct AudioDriverState {
    static constexpr uint32_t kAddress = 0x800B4D10;
    static constexpr uint32_t kSize = 0x57F8;  // cleared at start-up, through 0x800BA507
    static constexpr uint32_t kMaxReverbs = 2;
    static constexpr uint32_t kOutputBuffers = 3;
    static constexpr uint32_t kOutputBufferBytes = 2816;  // 1408 s16
    // Reset states, counted down one per audio frame.
    static constexpr uint8_t kResetIdle = 0, kResetRebuild = 1, kResetSilence = 2, kResetReleaseTime = 3,
                             kResetFade = 4, kResetStart = 5;
    static constexpr uint8_t kOutputStereo = 0, kOutputHeadphones = 1, kOutputMono = 3;  // output_mode

    // Configuration and synthesis.
    static constexpr Field<int8_t> reverb_count{0x0001};
    static constexpr Field<uint16_t> config_halfword{0x0002};   // AudioConfig::driver_halfword
    static constexpr Field<int16_t> after_reset_value{0x0004};  // 4096 at the end of every reset
    static constexpr Field<uint32_t> last_codebook{0x0010};     // cleared at the start of every frame
    // VoiceSynthParams of update k, voice n at index k x note_count + n.
    static constexpr Field<uint32_t> update_voice_params{0x0014};
    static constexpr ArrayField<SynthReverb, kMaxReverbs, SynthReverb::kSize> reverbs{0x0018};

    // Loads.
    // Sample records to preload, appended by the relocation without a bound
    // check (768 words would reach +0xD80).
    static constexpr ArrayField<uint32_t, 768> preload_samples{0x0180};
    static constexpr ArrayField<SamplePreload, SamplePreload::kCount, SamplePreload::kSize> preloads{0x0380};
    static constexpr Field<int32_t> preload_sample_count{0x0D80};
    static constexpr Field<int32_t> preload_count{0x0D84};
    static constexpr ArrayField<AsyncLoad, AsyncLoad::kCount, AsyncLoad::kSize> async_loads{0x0D88};
    static constexpr Field<int32_t> next_script_load{0x12C8};
    static constexpr ArrayField<ScriptLoad, ScriptLoad::kCount, ScriptLoad::kSize> script_loads{0x12CC};
    static constexpr Field<uint32_t> cart_handle{0x138C}, drive_handle{0x1390};
    // Replies of externally requested loads (the command ring's 0xF4/0xF5).
    static constexpr Embedded<OSMesgQueue> finished_load_queue{0x1394};
    static constexpr ArrayField<uint32_t, 8> finished_load_messages{0x13AC};
    static constexpr Embedded<OSMesgQueue> preload_queue{0x13CC};
    static constexpr ArrayField<uint32_t, 8> preload_messages{0x13E4};

    // Sample DMA.
    static constexpr Embedded<OSMesgQueue> sample_dma_queue{0x1404};  // 0x800B6114
    static constexpr ArrayField<uint32_t, 64> sample_dma_messages{0x141C};
    static constexpr ArrayField<OSIoMesg, 64, 24> sample_dma_io{0x151C};
    // Synchronous transfers.
    static constexpr Embedded<OSMesgQueue> copy_queue{0x1B1C};
    static constexpr Field<uint32_t> copy_message{0x1B34};
    static constexpr Embedded<OSIoMesg> copy_io{0x1B38};
    static constexpr Field<uint32_t> dma_buffers{0x1B50};  // SampleDmaBuffer array
    static constexpr Field<int32_t> dma_buffer_count{0x1B54};
    static constexpr Field<int32_t> short_dma_buffer_count{0x1B58};  // buffers 0 .. n-1 are short-lived
    static constexpr Field<int32_t> dma_buffers_asked{0x1B5C};       // cleared after every ageing
    static constexpr ArrayField<uint8_t, 256> short_dma_queue{0x1B60}, long_dma_queue{0x1C60};
    static constexpr Field<uint8_t> short_dma_read{0x1D60}, long_dma_read{0x1D61};
    static constexpr Field<uint8_t> short_dma_write{0x1D62}, long_dma_write{0x1D63};

    // Assets, indexed by AssetTable's kinds.
    static constexpr ArrayField<uint32_t, 3> asset_tables{0x1D64};
    static constexpr Field<uint32_t> sequence_bank_map{0x1D70};
    static constexpr Field<int16_t> sequence_count{0x1D74};
    static constexpr Field<uint32_t> bank_info{0x1D78};  // BankInfo per instrument bank

    // Frame and update sizes.
    static constexpr Field<int16_t> frame_multiple{0x1D7C};  // calls per audio frame
    static constexpr Field<uint16_t> frequency_asked{0x1D7E};
    static constexpr Field<uint16_t> frequency{0x1D80};  // what the output accepted
    static constexpr Field<int16_t> target_samples{0x1D82};
    static constexpr Field<int16_t> max_output_samples{0x1D84}, min_output_samples{0x1D86};
    static constexpr Field<int16_t> updates_per_frame{0x1D88};
    static constexpr Field<int16_t> samples_per_update{0x1D8A};
    static constexpr Field<int16_t> max_samples_per_update{0x1D8C}, min_samples_per_update{0x1D8E};
    static constexpr Field<int16_t> player_count{0x1D90};  // at most 3
    static constexpr Field<float> resample_rate{0x1D94};   // 32000 / frequency
    // 1 / updates per frame: also the fade-out rate of a quick release.
    static constexpr Field<float> inv_updates_per_frame{0x1D98};
    static constexpr Field<float> inv_updates_per_frame_256{0x1D9C};  // (1/256) / updates per frame
    static constexpr Field<float> quarter_updates_per_frame{0x1DA0};  // updates per frame / 4
    static constexpr Field<int32_t> dma_buffer_size{0x1DA4};          // of the buffers being made
    static constexpr Field<int32_t> max_commands{0x1DA8};
    static constexpr Field<int32_t> note_count{0x1DAC};
    static constexpr Field<int16_t> tempo_factor{0x1DB0};  // the tempo threshold of a tick
    static constexpr Field<uint8_t> output_mode{0x1DB2};

    // The audio frame.
    static constexpr Field<int32_t> call_counter{0x1DB4};
    static constexpr Field<int32_t> dmas_started{0x1DB8};
    static constexpr Field<int32_t> task_index{0x1DBC};              // 0 or 1
    static constexpr Field<int32_t> output_index{0x1DC0};            // 0..2
    static constexpr ArrayField<uint32_t, 2> command_lists{0x1DC4};  // uncached
    static constexpr Field<uint32_t> command_write{0x1DCC};
    static constexpr Field<uint32_t> current_task{0x1DD0};
    static constexpr ArrayField<AudioTask, 2, AudioTask::kSize> tasks{0x1DD8};
    static constexpr Field<float> tempo_divisor{0x1E78};
    static constexpr Field<int32_t> refresh_rate{0x1E7C};
    static constexpr ArrayField<uint32_t, kOutputBuffers> output_buffers{0x1E80};
    static constexpr ArrayField<int16_t, kOutputBuffers> output_lengths{0x1E8C};
    static constexpr Field<uint32_t> random_seed{0x1E94};
    static constexpr Field<uint32_t> error_word{0x1E98};  // last failed instrument or drum lookup
    // 0 running; once set, counts audio frames: no output and no ROM
    // transfers above kStopTimerLimit.
    static constexpr Field<int32_t> stop_timer{0x1E9C};
    static constexpr int32_t kStopTimerLimit = 16;

    // Pools (AudioPool), caches (AudioCache, indexed by AssetTable's kinds).
    static constexpr Embedded<AudioPool> reset_pool{0x1EA8};
    static constexpr Embedded<AudioPool> spare_pool{0x1EB8};  // memory the game lends the driver
    static constexpr Embedded<AudioPool> boot_pool{0x1EC8};
    static constexpr Embedded<AudioPool> work_pool{0x1ED8};
    static constexpr Embedded<AudioPool> cache_pool{0x1F08};
    static constexpr Embedded<AudioPool> persistent_area{0x1F18};
    static constexpr Embedded<AudioPool> temporary_area{0x1F28};
    static constexpr ArrayField<AudioCache, 3, AudioCache::kSize> caches{0x1F38};
    static constexpr Embedded<AudioPool> resident_pool{0x2268};  // its count is the number of entries
    static constexpr ArrayField<CacheEntry, 32, CacheEntry::kSize> resident_entries{0x2278};
    static constexpr Embedded<SampleCache> persistent_sample_cache{0x23F8};
    static constexpr Embedded<SampleCache> temporary_sample_cache{0x268C};
    static constexpr Embedded<WorkCacheSplit> work_split{0x2920};
    static constexpr Embedded<AreaSplit> area_split{0x2930};
    static constexpr ArrayField<int32_t, 3> persistent_cache_sizes{0x2938};
    static constexpr ArrayField<int32_t, 3> temporary_cache_sizes{0x2944};
    // One status byte per id; the three arrays lie one after another.
    static constexpr ArrayField<uint8_t, LoadStatus::kItems> sample_bank_status{0x2950};
    static constexpr ArrayField<uint8_t, LoadStatus::kItems> bank_status{0x2996};
    static constexpr ArrayField<uint8_t, LoadStatus::kItems> sequence_status{0x29DC};

    // Reset.
    static constexpr Field<uint8_t> reset_state{0x2A22};
    static constexpr Field<uint8_t> config_index{0x2A23};
    static constexpr Field<int32_t> reset_frames_left{0x2A24};
    static constexpr Field<uint32_t> envelope_rate_table{0x2A28};  // 256 f32

    // Notes and the sequence player.
    static constexpr Field<uint32_t> notes{0x2A2C};  // Note array of note_count
    static constexpr ArrayField<MusicPlayer, MusicPlayer::kCount, MusicPlayer::kSize> players{0x2A30};
    static constexpr ArrayField<SeqLayer, SeqLayer::kCount, SeqLayer::kSize> layers{0x2E50};
    static constexpr Embedded<SeqChannel> dummy_channel{0x4E50};  // in every unfilled channel slot
    // Index of this update's first entry in update_voice_params.
    static constexpr Field<uint32_t> voice_param_index{0x4F28};
    static constexpr Embedded<AudioListNode> free_layers{0x4F2C};
    static constexpr Embedded<NotePool> global_note_pool{0x4F3C};

    // The command ring.
    static constexpr Field<uint8_t> ring_write{0x4F7C}, ring_flushed{0x4F7D};
    static constexpr Field<uint8_t> batch_stopped{0x4F7E};
    static constexpr ArrayField<uint16_t, 4> channel_masks{0x4F80};
    // Addresses of the three queues below.
    static constexpr Field<uint32_t> reset_done_queue{0x4F88}, frame_start_queue{0x4F8C}, batch_queue{0x4F90};
    static constexpr Embedded<OSMesgQueue> frame_start_queue_rec{0x4F94};
    static constexpr Embedded<OSMesgQueue> batch_queue_rec{0x4FAC};
    static constexpr Embedded<OSMesgQueue> reset_done_queue_rec{0x4FC4};
    static constexpr Field<uint32_t> frame_start_slot{0x4FDC}, reset_done_slot{0x4FE0};
    static constexpr ArrayField<uint32_t, AudioCmdEntry::kBatchSlots> batch_slots{0x4FE4};
    static constexpr ArrayField<AudioCmdEntry, AudioCmdEntry::kRingEntries, AudioCmdEntry::kSize> ring{0x4FF4};
};

// The driver's globals outside the block.
struct AudioDriverGlobals {
    static constexpr Global<int32_t> max_task_commands{0x80098650};  // largest command count of any task
    static constexpr Global<uint32_t> waiting_task{0x80098654};      // built, not yet returned
    static constexpr Global<uint32_t> per_call_routine{0x800BA508};  // game routine run on every call, 0: none
    // Read pointer of the synthesis's noise source: a window of the
    // driver's own code bytes chosen by the random seed.
    static constexpr Global<uint32_t> noise_read_ptr{0x800961D0};
    static constexpr Global<uint8_t> drain_pos{0x8009884C};       // next ring slot the driver runs
    static constexpr Global<int32_t> max_batch_size{0x80098804};  // most entries flushed in one batch
    static constexpr Global<uint32_t> dma_routine{0x80097E70};    // starts every transfer
    static constexpr Global<uint32_t> second_hook{0x80097E74};    // stored, never read
};

}  // namespace game
