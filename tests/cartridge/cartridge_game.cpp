// The test cartridge's code, in the translated form: console memory and a
// register context, library calls through the runtime's entry points.
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <utility>

#include "cartridge.h"
#include "game/os.h"
#include "zadove/translated.h"
#include "zadove_test/audio_command_entries.h"

namespace {

using namespace cartridge;

// Console memory of the cartridge.
constexpr uint32_t kIdleThread = 0x80100000, kMainThread = 0x80100200, kSaverThread = 0x80100400;
constexpr uint32_t kBootStackTop = 0x80120000, kIdleStackTop = 0x80114000, kMainStackTop = 0x80118000,
                   kSaverStackTop = 0x8011C000;
constexpr uint32_t kViQueue = 0x80121000, kDpQueue = 0x80121100, kSpQueue = 0x80121200, kSiQueue = 0x80121300,
                   kSaveQueue = 0x80121400, kPiQueue = 0x80121500, kDmaQueue = 0x80121600;
constexpr uint32_t kMessages = 0x20;  // each queue's messages follow it
constexpr uint32_t kIoMessage = 0x80121700;
constexpr uint32_t kPads = 0x80121800, kContStatus = 0x80121820, kBitPattern = 0x80121840;
constexpr uint32_t kEepromBlock = 0x80121880;
constexpr uint32_t kColours = 0x801218C0;
constexpr uint32_t kViMode = 0x80121900;
constexpr uint32_t kGfxTask = 0x80121A00, kAudioTask = 0x80121A40;
constexpr uint32_t kDisplayList = 0x80122000;
constexpr uint32_t kGfxUcodeData = 0x80123000, kGfxUcode = 0x80123800;
constexpr uint32_t kAudioData = 0x80124000, kAudioDataSize = 0x2E0, kAudioList = 0x80124400;
constexpr uint32_t kTone = 0x80125000, kAudioOut = 0x80126000;
constexpr uint32_t kBadge = 0x80127000;
constexpr uint32_t kFramebuffer = 0x80200000;
constexpr uint32_t kFrameBytes = kFrameSamples * 4;

constexpr uint32_t kEventSp = 4, kEventSi = 5, kEventDp = 9;
constexpr int32_t kBlock = 1, kNoBlock = 0;
constexpr uint16_t kButtonA = 0x8000;

template <class... Args>
gpr call(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr fn, Args... args) {
    return zadove_call(rdram, ctx, fn, args...);
}

void make_queue(uint8_t* rdram, zadove_context* ctx, uint32_t queue, int32_t count) {
    call(rdram, ctx, osCreateMesgQueue_zadove, queue, queue + kMessages, count);
}

void start_thread(uint8_t* rdram, zadove_context* ctx, uint32_t thread, int32_t id, uint32_t entry, uint32_t stack_top,
                  int32_t priority) {
    call(rdram, ctx, osCreateThread_zadove, thread, id, entry, 0u, stack_top, priority);
    call(rdram, ctx, osStartThread_zadove, thread);
}

// The low-resolution NTSC mode: 320 wide, 16-bit, the field at the usual
// place on the screen.
void place_vi_mode(uint8_t* rdram) {
    const uint32_t words[] = {0x02000000, 0x0000311E, 320,        0x03E52239, 0x0000020D, 0x00000C15, 0x0C150C15,
                              0x006C02EC, 0x00000200, 0,          640,        0x00000400, 0x002501FF, 0x000E0204,
                              2,          640,        0x00000400, 0x002501FF, 0x000E0204, 2};
    for (uint32_t i = 0; i < std::size(words); i++) wr<uint32_t>(rdram, kViMode + 4 * i, words[i]);
}

// A graphics microcode of the family the renderer knows by its name, and
// the tone's audio microcode data: the handler table the microcode reads.
void place_microcode_data(uint8_t* rdram) {
    const char name[] = "RSP Gfx ucode F3DEX       fifo 2.08  Test Cartridge\n";
    for (uint32_t i = 0; i < sizeof name; i++) wr<uint8_t>(rdram, kGfxUcodeData + 0x100 + i, name[i]);
    for (const auto& [op, entry] : zadove::test::kAudioCommandEntries) {
        wr<uint16_t>(rdram, kAudioData + 0x10 + 2 * op, entry);
    }
}

// One cycle of the tone every kTonePeriod samples, the same on both sides.
void place_tone(uint8_t* rdram) {
    for (uint32_t i = 0; i < kFrameSamples; i++) {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(i % kTonePeriod) / kTonePeriod;
        const auto v = static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(phase)));
        wr<int16_t>(rdram, kTone + 4 * i, v);
        wr<int16_t>(rdram, kTone + 4 * i + 2, v);
    }
}

void put_task(uint8_t* rdram, uint32_t task, uint32_t type, uint32_t ucode, uint32_t ucode_data,
              uint32_t ucode_data_size, uint32_t list, uint32_t list_bytes) {
    const uint32_t words[16] = {type, 0, 0, 0, ucode, 0x1000,     ucode_data, ucode_data_size,
                                0,    0, 0, 0, list,  list_bytes, 0,          0};
    for (uint32_t i = 0; i < 16; i++) wr<uint32_t>(rdram, task + 4 * i, words[i]);
}

// Fill-mode rectangles: the whole background, then the box at its place;
// then the badge, loaded into TMEM and drawn as a texture rectangle.
uint32_t build_display_list(uint8_t* rdram, int place) {
    const uint32_t background = rd<uint16_t>(rdram, kColours);
    const uint32_t box = rd<uint16_t>(rdram, kColours + 2);
    auto fill_rect = [](int x0, int y0, int x1, int y1) {
        return std::pair<uint32_t, uint32_t>{0xF6000000u | (uint32_t(x1 - 1) << 14) | (uint32_t(y1 - 1) << 2),
                                             (uint32_t(x0) << 14) | (uint32_t(y0) << 2)};
    };
    const int left = box_left(place);
    const auto whole = fill_rect(0, 0, kWidth, kHeight);
    const auto square = fill_rect(left, kBoxTop, left + kBoxWidth, kBoxTop + kBoxHeight);
    constexpr uint32_t kLast = uint32_t(kBadgeSize - 1) << 2;  // 10.2 texel coordinates
    constexpr uint32_t kRight = uint32_t(kBadgeLeftEdge + kBadgeSize * kBadgeScale) << 2;
    constexpr uint32_t kBottom = uint32_t(kBadgeTop + kBadgeSize * kBadgeScale) << 2;
    constexpr uint32_t kStep = 1024 / kBadgeScale;  // texels a pixel, 5.10
    // RGBA 16-bit, a TMEM line (8 bytes) per four texels.
    constexpr uint32_t kTileFormat = 0xF5100000u | (uint32_t(kBadgeSize * 2 / 8) << 9);
    const uint32_t list[][2] = {
        {0xE7000000, 0},                                                    // pipe sync
        {0xFF100000u | (kWidth - 1), kFramebuffer & 0x00FFFFFF},            // colour image, 16-bit
        {0xED000000, (uint32_t(kWidth) << 14) | (uint32_t(kHeight) << 2)},  // scissor
        {0xE3000A01, 0x00300000},                                           // cycle type: fill
        {0xF7000000, (background << 16) | background},
        {whole.first, whole.second},
        {0xE7000000, 0},
        {0xF7000000, (box << 16) | box},
        {square.first, square.second},
        {0xE7000000, 0},
        {0xE3000A01, 0},                                        // cycle type: one cycle
        {0xE3001201, 0},                                        // texture filter: point
        {0xE200001C, 0},                                        // render mode: no blending
        {0xFCFFFFFF, 0xFFFCF279},                               // combiner: the texel
        {0xFD100000u | (kBadgeSize - 1), kBadge & 0x00FFFFFF},  // texture image
        {kTileFormat, 0x07000000},                              // the load tile
        {0xE6000000, 0},                                        // load sync
        {0xF4000000, 0x07000000u | (kLast << 12) | kLast},      // load tile
        {0xE7000000, 0},
        {kTileFormat, 0x00080200},                // tile 0, clamped
        {0xF2000000, (kLast << 12) | kLast},      // tile size
        {0xE4000000u | (kRight << 12) | kBottom,  // texture rectangle
         (uint32_t(kBadgeLeftEdge) << 14) | (uint32_t(kBadgeTop) << 2)},
        {0xE1000000, 0},  // from texel 0, 0
        {0xF1000000, (kStep << 16) | kStep},
        {0xE9000000, 0},  // full sync
        {0xDF000000, 0},  // end
    };
    for (uint32_t i = 0; i < std::size(list); i++) {
        wr<uint32_t>(rdram, kDisplayList + 8 * i, list[i][0]);
        wr<uint32_t>(rdram, kDisplayList + 8 * i + 4, list[i][1]);
    }
    return static_cast<uint32_t>(sizeof list);
}

void drain(uint8_t* rdram, zadove_context* ctx, uint32_t queue) {
    while (static_cast<int32_t>(call(rdram, ctx, osRecvMesg_zadove, queue, 0u, kNoBlock)) == 0) {
    }
}

void draw_frame(uint8_t* rdram, zadove_context* ctx, int place) {
    const uint32_t bytes = build_display_list(rdram, place);
    put_task(rdram, kGfxTask, 1, kGfxUcode, kGfxUcodeData, 0x800, kDisplayList, bytes);
    call(rdram, ctx, osSpTaskStartGo_zadove, kGfxTask);
    call(rdram, ctx, osRecvMesg_zadove, kDpQueue, 0u, kBlock);
    call(rdram, ctx, osViSwapBuffer_zadove, kFramebuffer);
}

void play_frame(uint8_t* rdram, zadove_context* ctx) {
    // The graphics task's completion came first: only the audio task's
    // may end the wait.
    drain(rdram, ctx, kSpQueue);
    const uint32_t blocks = kFrameBytes / 16;
    wr<uint32_t>(rdram, kAudioList + 0, (0x14u << 24) | (blocks << 16) | 0x400);  // load the tone
    wr<uint32_t>(rdram, kAudioList + 4, kTone);
    wr<uint32_t>(rdram, kAudioList + 8, (0x15u << 24) | (blocks << 16) | 0x400);  // store it out
    wr<uint32_t>(rdram, kAudioList + 12, kAudioOut);
    put_task(rdram, kAudioTask, 2, 0, kAudioData, kAudioDataSize - 1, kAudioList, 16);
    call(rdram, ctx, osSpTaskStartGo_zadove, kAudioTask);
    call(rdram, ctx, osRecvMesg_zadove, kSpQueue, 0u, kBlock);
    call(rdram, ctx, osAiSetNextBuffer_zadove, kAudioOut, kFrameBytes);
}

uint16_t read_buttons(uint8_t* rdram, zadove_context* ctx) {
    call(rdram, ctx, osContStartReadData_zadove, kSiQueue);
    call(rdram, ctx, osRecvMesg_zadove, kSiQueue, 0u, kBlock);
    call(rdram, ctx, osContGetReadData_zadove, kPads);
    return rd<uint16_t>(rdram, kPads);
}

}  // namespace

// Boot: the stack the boot code would set, then the idle thread.
extern "C" void cart_boot(uint8_t* rdram, zadove_context* ctx) {
    ctx->r29 = static_cast<gpr>(static_cast<int32_t>(kBootStackTop - 0x40));
    call(rdram, ctx, osInitialize_zadove);
    start_thread(rdram, ctx, kIdleThread, 1, kIdleEntry, kIdleStackTop, 10);
}

// The idle thread brings up video and the PI, starts the game's threads and
// then only runs when nothing else can.
extern "C" void cart_idle(uint8_t* rdram, zadove_context* ctx) {
    call(rdram, ctx, osCreateViManager_zadove, 254);
    place_vi_mode(rdram);
    call(rdram, ctx, osViSetMode_zadove, kViMode);
    // Gamma and its dither off, the dither filter on: the colours reach the
    // screen as drawn.
    call(rdram, ctx, osViSetSpecialFeatures_zadove, 0x02u | 0x08u | 0x40u);
    call(rdram, ctx, osCreatePiManager_zadove, 150, kPiQueue, kPiQueue + kMessages, 8);
    make_queue(rdram, ctx, kSaveQueue, 8);
    start_thread(rdram, ctx, kSaverThread, 4, kSaverEntry, kSaverStackTop, 12);
    start_thread(rdram, ctx, kMainThread, 3, kMainEntry, kMainStackTop, 10);
    call(rdram, ctx, osSetThreadPri_zadove, 0u, 0);
    pause_self(rdram);
}

// The main thread: a frame per retrace, the box moved on each press of A,
// the count sent to the saver thread.
extern "C" void cart_main(uint8_t* rdram, zadove_context* ctx) {
    for (uint32_t q : {kViQueue, kDpQueue, kSpQueue, kSiQueue, kDmaQueue}) make_queue(rdram, ctx, q, 8);
    call(rdram, ctx, osViSetEvent_zadove, kViQueue, 1u, 1);
    call(rdram, ctx, osSetEventMesg_zadove, kEventDp, kDpQueue, 2u);
    call(rdram, ctx, osSetEventMesg_zadove, kEventSp, kSpQueue, 3u);
    call(rdram, ctx, osSetEventMesg_zadove, kEventSi, kSiQueue, 4u);
    call(rdram, ctx, osContInit_zadove, kSiQueue, kBitPattern, kContStatus);

    call(rdram, ctx, osPiStartDma_zadove, kIoMessage, 0, 0, 0x10000000u + kColoursRom, kColours, 8u, kDmaQueue);
    call(rdram, ctx, osRecvMesg_zadove, kDmaQueue, 0u, kBlock);
    call(rdram, ctx, osPiStartDma_zadove, kIoMessage, 0, 0, 0x10000000u + kBadgeRom, kBadge, kBadgeBytes, kDmaQueue);
    call(rdram, ctx, osRecvMesg_zadove, kDmaQueue, 0u, kBlock);

    place_microcode_data(rdram);
    place_tone(rdram);
    call(rdram, ctx, osAiSetFrequency_zadove, kSampleRate);
    call(rdram, ctx, osViBlack_zadove, 0);

    const uint32_t drawn_frames = rd<uint32_t>(rdram, kColours + 4);
    uint32_t presses = 0, frames = 0;
    bool held = false;
    for (;;) {
        call(rdram, ctx, osRecvMesg_zadove, kViQueue, 0u, kBlock);
        const bool a = (read_buttons(rdram, ctx) & kButtonA) != 0;
        if (a && !held) {
            presses++;
            call(rdram, ctx, osSendMesg_zadove, kSaveQueue, presses, kBlock);
        }
        held = a;
        if (drawn_frames == 0 || frames < drawn_frames) {
            draw_frame(rdram, ctx, static_cast<int>(presses % kPlaces));
            frames++;
        }
        play_frame(rdram, ctx);
    }
}

// The saver thread: every count it is sent goes to EEPROM block 0.
extern "C" void cart_saver(uint8_t* rdram, zadove_context* ctx) {
    constexpr uint32_t kReceived = kEepromBlock + 0x10;
    for (;;) {
        call(rdram, ctx, osRecvMesg_zadove, kSaveQueue, kReceived, kBlock);
        wr<uint32_t>(rdram, kEepromBlock, kSaveMagic);
        wr<uint32_t>(rdram, kEepromBlock + 4, rd<uint32_t>(rdram, kReceived));
        call(rdram, ctx, osEepromWrite_zadove, kSiQueue, 0u, kEepromBlock);
    }
}

namespace {
const FuncEntry kFunctions[] = {
    {cart_boot, kEntry - kEntry, 0x40},
    {cart_idle, kIdleEntry - kEntry, 0x40},
    {cart_main, kMainEntry - kEntry, 0x40},
    {cart_saver, kSaverEntry - kEntry, 0x40},
};
struct Contribution {
    Contribution() { zadove::gen::contribute_functions(kCodeRom, kFunctions, std::size(kFunctions)); }
} contribution;
}  // namespace

ZADOVE_SECTION(cartridge::kCodeRom, cartridge::kEntry, cartridge::kCodeSize, 0, -1);

std::vector<uint8_t> cartridge::rom_image(uint32_t drawn_frames) {
    // Room for the boot segment the runtime copies: 1 MiB from 0x1000.
    std::vector<uint8_t> rom(0x200000, 0);
    const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::memcpy(rom.data(), magic, 4);
    std::memset(rom.data() + 0x20, ' ', 20);
    std::memcpy(rom.data() + 0x20, kInternalName.data(), kInternalName.size());
    rom[kColoursRom + 0] = kBackground >> 8;
    rom[kColoursRom + 1] = kBackground & 0xFF;
    rom[kColoursRom + 2] = kBox >> 8;
    rom[kColoursRom + 3] = kBox & 0xFF;
    for (int i = 0; i < 4; i++) rom[kDrawnFramesRom + i] = static_cast<uint8_t>(drawn_frames >> (24 - 8 * i));
    for (int y = 0; y < kBadgeSize; y++) {
        for (int x = 0; x < kBadgeSize; x++) {
            const size_t at = kBadgeRom + 2 * size_t(y * kBadgeSize + x);
            rom[at] = badge_texel(x) >> 8;
            rom[at + 1] = badge_texel(x) & 0xFF;
        }
    }
    return rom;
}
