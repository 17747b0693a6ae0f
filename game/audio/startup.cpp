// The driver's start-up: runs once at boot before the first audio frame.
#include "game/function.h"
#include <initializer_list>

#include "audio/driver_frame.h"
#include "game/os.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a1;

uint32_t field(uint32_t off) { return kDriver + off; }

constexpr uint32_t kStateBytes = 0x57F8;  // 0x800B4D10 .. 0x800BA507
constexpr uint32_t kTempoScaleData = 0x800ABC38;
constexpr uint32_t kResidentSizeWord = 0x800AC3BC;
constexpr uint32_t kOutputBufferBytes = 2816;
constexpr int16_t kInitialOutputLength = 160;
constexpr int32_t kRefreshRate = 60;

constexpr uint32_t kSequenceTable = 0x800B4860, kBankTable = 0x800B4360, kSampleBankTable = 0x800B4C80,
                   kSequenceBankMap = 0x800B4750;
constexpr uint32_t kSequenceRomBase = 0x4F3930, kBankRomBase = 0xB58B0, kSampleBankRomBase = 0xE1AD0;
namespace table {
constexpr uint32_t kCount = 0x0, kMediumParam = 0x2, kRomBase = 0x4, kHeaderSize = 16, kEntrySize = 16;
constexpr uint32_t kAddress = 0x0, kSize = 0x4, kMedium = 0x8, kSampleBanks = 0xA, kInstrumentCounts = 0xC;
constexpr int8_t kCartridge = 2;
}  // namespace table
constexpr uint32_t kBankInfoSize = 12;

struct QueueSpec {
    uint32_t queue, messages;
    int32_t capacity;
};
constexpr QueueSpec kQueues[] = {
    {0x1B1C, 0x1B34, 1},   // synchronous transfers
    {0x1404, 0x141C, 64},  // the frame's sample DMAs
    {0x1394, 0x13AC, 8},   // externally requested loads
    {0x13CC, 0x13E4, 8},   // background sample preloads
};

}  // namespace

GAME_FUNC(0x800067EC, 0x60) {
    Frame f(rdram, ctx);
    uint32_t t = f.arg_u32(0);
    uint32_t base = f.arg_u32(1);
    wr<int16_t>(rdram, t + table::kMediumParam, static_cast<int16_t>(f.arg_u32(2)));
    wr<uint32_t>(rdram, t + table::kRomBase, base);
    int32_t count = rd<int16_t>(rdram, t + table::kCount);
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = t + table::kHeaderSize + table::kEntrySize * static_cast<uint32_t>(i);
        if (rd<uint32_t>(rdram, e + table::kSize) != 0 && rd<int8_t>(rdram, e + table::kMedium) == table::kCartridge) {
            wr<uint32_t>(rdram, e + table::kAddress, rd<uint32_t>(rdram, e + table::kAddress) + base);
        }
    }
}

GAME_FUNC(0x80007B8C, 0x548) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kPerCallRoutine, 0);
    wr<uint32_t>(rdram, field(drv::kStopTimer), 0);

    int32_t n = rd<int32_t>(rdram, kAudioHeapSizeWord) / 8;
    for (int32_t i = 0; i < n; i++) wr<uint64_t>(rdram, kAudioHeap + 8 * static_cast<uint32_t>(i), 0);
    for (uint32_t off = 0; off < kStateBytes; off += 8) wr<uint64_t>(rdram, kDriver + off, 0);

    wr<uint32_t>(rdram, field(0x1E78), rd<uint32_t>(rdram, kTempoScaleData));
    wr<int32_t>(rdram, field(0x1E7C), kRefreshRate);
    f.call<func_8000AC70>();
    for (uint32_t i = 0; i < kBuffersInRotation; i++) {
        wr<int16_t>(rdram, field(drv::kOutCounts) + 2 * i, kInitialOutputLength);
    }
    for (uint32_t off : {drv::kCallCounter, drv::kTaskIndex, drv::kOutIndex, drv::kCurTask, 0x1E0Cu, 0x1E5Cu}) {
        wr<uint32_t>(rdram, field(off), 0);
    }
    wr<uint8_t>(rdram, field(drv::kOutputMode), 0);
    for (const QueueSpec& q : kQueues) {
        f.call<osCreateMesgQueue_zadove>(field(q.queue), field(q.messages), q.capacity);
    }
    wr<int32_t>(rdram, field(drv::kDmasStarted), 0);
    wr<int32_t>(rdram, field(0x1B54), 0);
    wr<uint32_t>(rdram, field(0x138C), static_cast<uint32_t>(f.call<osCartRomInit_zadove>()));
    wr<uint32_t>(rdram, field(0x1390), static_cast<uint32_t>(f.call<osDriveRomInit_zadove>()));

    f.call<func_8000376C>(rd<uint32_t>(rdram, kBootPoolSizeWord));
    for (uint32_t k = 0; k < kBuffersInRotation; k++) {
        uint32_t buf = static_cast<uint32_t>(f.call<func_80003698>(field(drv::kBootPool),
                                                         kOutputBufferBytes));
        wr<uint32_t>(rdram, field(drv::kOutBuffers) + 4 * k, buf);
        for (uint32_t b = 0; b < kOutputBufferBytes; b++) wr<uint8_t>(rdram, buf + b, 0);
    }

    wr<uint8_t>(rdram, field(drv::kResetConfig), 0);
    wr<uint8_t>(rdram, field(drv::kResetState), 1);
    f.call<func_80004AD8>();

    wr<uint32_t>(rdram, field(0x1D64), kSequenceTable);
    wr<uint32_t>(rdram, field(0x1D68), kBankTable);
    wr<uint32_t>(rdram, field(0x1D6C), kSampleBankTable);
    wr<uint32_t>(rdram, field(0x1D70), kSequenceBankMap);
    wr<int16_t>(rdram, field(0x1D74), rd<int16_t>(rdram, kSequenceTable + table::kCount));
    f.call<func_800067EC>(kSequenceTable, kSequenceRomBase, 0u);
    f.call<func_800067EC>(kBankTable, kBankRomBase, 0u);
    f.call<func_800067EC>(kSampleBankTable, kSampleBankRomBase, 0u);

    int32_t banks = rd<int16_t>(rdram, kBankTable + table::kCount);
    uint32_t info = static_cast<uint32_t>(f.call<func_80003698>(field(drv::kBootPool),
                                                      kBankInfoSize * static_cast<uint32_t>(banks)));
    wr<uint32_t>(rdram, field(0x1D78), info);
    for (int32_t i = 0; i < banks; i++) {
        uint32_t e = kBankTable + table::kHeaderSize + table::kEntrySize * static_cast<uint32_t>(i);
        uint32_t bi = info + kBankInfoSize * static_cast<uint32_t>(i);
        uint16_t counts = rd<uint16_t>(rdram, e + table::kInstrumentCounts);
        uint16_t samples = rd<uint16_t>(rdram, e + table::kSampleBanks);
        wr<uint8_t>(rdram, bi + 0, static_cast<uint8_t>(counts >> 8));
        wr<uint8_t>(rdram, bi + 1, static_cast<uint8_t>(counts));
        wr<uint8_t>(rdram, bi + 2, static_cast<uint8_t>(samples >> 8));
        wr<uint8_t>(rdram, bi + 3, static_cast<uint8_t>(samples));
    }

    uint32_t resident = rd<uint32_t>(rdram, kResidentSizeWord);
    uint32_t block = static_cast<uint32_t>(f.call<func_80003698>(field(drv::kBootPool), resident));
    if (block == 0) {
        wr<uint32_t>(rdram, kResidentSizeWord, 0);
        resident = 0;
    }
    f.call<func_800036F0>(field(0x2268), block, resident);

    f.call<osSendMesg_zadove>(rd<uint32_t>(rdram, field(drv::kFrameStartQueue)),
                rd<uint32_t>(rdram, field(drv::kCallCounter)), 0u);
}

