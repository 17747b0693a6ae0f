// game/include/game/records/audio_banks.h
// The audio asset tables (sequences, instrument banks, sample banks), the
// per-bank information the driver keeps, and the contents of a loaded bank:
// instruments, drums, sounds, sample records with their loops and codebooks.
#pragma once

#include "game/record.h"
#include "game/records/os.h"

namespace game {

// Load status of one item (one byte per id in AudioDriverState).
struct LoadStatus {
    static constexpr uint8_t kNotLoaded = 0, kLoading = 1, kLoaded = 2, kEvictable = 3, kEvictableWhenSilent = 4,
                             kResident = 5;  // 5 survives every reset
    static constexpr uint32_t kItems = 70;
    static constexpr uint32_t kNoItem = 0xFF;  // id 0xFF reads as loaded and is never written
};

// One item of an asset table.
struct AssetEntry {
    static constexpr uint32_t kSize = 0x10;
    // Media: 1 has a transfer routine that does nothing, 2 cartridge, 3 disk drive.
    static constexpr int32_t kMediumNone = 1, kMediumCart = 2, kMediumDrive = 3;
    // Cache policies; for sample banks kPolicyNotCopied also means the bank
    // is read from the ROM where it lies.
    static constexpr int32_t kPolicyResident = 0, kPolicyPersistent = 1, kPolicyTemporary = 2, kPolicyEither = 3,
                             kPolicyNotCopied = 4;
    // Device address (an offset from the table's ROM base until the start-up
    // fixes it); with size 0 the entry is an alias and this is the id it
    // stands for.
    static constexpr Field<uint32_t> addr{0x0};
    static constexpr Field<uint32_t> size{0x4};
    static constexpr Field<int8_t> medium{0x8};
    static constexpr Field<int8_t> policy{0x9};
    // Instrument banks only: high byte first sample bank, low byte second.
    static constexpr Field<uint16_t> sample_banks{0xA};
    // Instrument banks only: high byte instruments, low byte drums.
    static constexpr Field<uint16_t> instrument_counts{0xC};
};

// An asset table: a 16-byte header, then one AssetEntry per item.
struct AssetTable {
    // Table kinds, also the index of the table in AudioDriverState::asset_tables.
    static constexpr int32_t kSequences = 0, kBanks = 1, kSampleBanks = 2;
    // The tables are game data at fixed addresses; the start-up stores them.
    static constexpr uint32_t kSequenceTable = 0x800B4860, kBankTable = 0x800B4360, kSampleBankTable = 0x800B4C80;
    static constexpr uint32_t kSequenceBankMap = 0x800B4750;  // u16 offset per sequence to {u8 n, n bank ids}
    static constexpr uint32_t kSequenceRomBase = 0x4F3930, kBankRomBase = 0xB58B0, kSampleBankRomBase = 0xE1AD0;
    static constexpr uint32_t kHeaderSize = 0x10;
    static constexpr Field<int16_t> count{0x0};
    static constexpr Field<int16_t> medium_param{0x2};  // passed to the medium-1 routine
    static constexpr Field<uint32_t> rom_base{0x4};
    static constexpr ArrayField<AssetEntry, 256, AssetEntry::kSize> entries{0x10};
};

// What the driver keeps of one instrument bank (array at
// AudioDriverState::bank_info).
struct BankInfo {
    static constexpr uint32_t kSize = 12;
    static constexpr uint8_t kNoSampleBank = 0xFF;
    static constexpr Field<uint8_t> instrument_count{0x0}, drum_count{0x1};
    static constexpr Field<uint8_t> sample_bank1{0x2}, sample_bank2{0x3};
    // Written when the bank is loaded and relocated.
    static constexpr Field<uint32_t> instruments{0x4}, drums{0x8};
};

// A loaded bank block: word 0 the drum list's offset, then one offset per
// instrument; all offsets from the block's start until relocated.
struct BankBlock {
    static constexpr uint32_t kMaxInstruments = 127;
    static constexpr Field<uint32_t> drums{0x0};
    static constexpr ArrayField<uint32_t, kMaxInstruments> instruments{0x4};
};

// The sound an instrument range or a drum plays.
struct Sound {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> sample{0x0};  // SampleRecord; an offset until relocated
    static constexpr Field<float> tuning{0x4};
};

struct Instrument {
    static constexpr uint8_t kNoHighKey = 0x7F;
    static constexpr Field<uint8_t> relocated{0x0};
    static constexpr Field<uint8_t> low_key{0x1};   // 0: no low-key sound
    static constexpr Field<uint8_t> high_key{0x2};  // kNoHighKey: no high-key sound
    static constexpr Field<uint8_t> release_rate{0x3};
    static constexpr Field<uint32_t> envelope{0x4};
    static constexpr Embedded<Sound> low_sound{0x8}, sound{0x10}, high_sound{0x18};
};

struct Drum {
    static constexpr Field<uint8_t> release_rate{0x0};
    static constexpr Field<uint8_t> pan{0x1};
    static constexpr Field<uint8_t> relocated{0x2};
    static constexpr Embedded<Sound> sound{0x4};
    static constexpr Field<uint32_t> envelope{0xC};
};

// Word 0 holds bit fields: codec 28-31, medium 26-27, preload 25,
// relocated 24, size in bytes 0-23.
struct SampleRecord {
    static constexpr uint32_t kSize = 0x10;
    static constexpr uint32_t kSizeMask = 0x00FFFFFF;
    static constexpr uint32_t kRelocated = 1u << 24;
    static constexpr uint32_t kPreload = 1u << 25;
    static constexpr int kMediumShift = 26;
    static constexpr uint32_t kMediumMask = 3u << kMediumShift;
    static constexpr int kCodecShift = 28;
    static constexpr uint32_t kCodecAdpcm = 0, kCodecPcm8 = 1, kCodecNone = 2, kCodecSmallAdpcm = 3,
                              kCodecReverbRing = 4;
    // Addresses of bank data lie at or above this; below it a value is
    // still an offset.
    static constexpr uint32_t kAddressFloor = ConsoleMemory::kCached;
    static constexpr Field<uint32_t> bits{0x0};
    static constexpr Field<uint32_t> data{0x4};
    static constexpr Field<uint32_t> loop{0x8};  // SampleLoop
    static constexpr Field<uint32_t> book{0xC};  // SampleCodebook
};

struct SampleLoop {
    static constexpr Field<uint32_t> start{0x0}, end{0x4}, count{0x8};  // count 0: no loop
    static constexpr ArrayField<int16_t, 16> predictors{0x10};
};

struct SampleCodebook {
    static constexpr Field<int32_t> order{0x0}, predictors{0x4};
    static constexpr uint32_t kEntries = 0x8;  // order x predictors x 16 bytes
};

// The two sample banks of an instrument bank, built by the bank loaders
// on their stack for the relocation.
struct RelocationRecord {
    static constexpr uint32_t kSize = 0x18;
    static constexpr ArrayField<uint32_t, 2> ids{0x0};
    static constexpr ArrayField<uint32_t, 2> addrs{0x8};
    static constexpr ArrayField<uint32_t, 2> media{0x10};  // 0: in memory
};

}  // namespace game
