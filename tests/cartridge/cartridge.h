// The test cartridge: a tiny game of the test suite's own, written in the
// translated form and using the console library as the game does. It draws
// a box on a background and a textured badge, moves the box one place on
// every press of A and writes the count of presses to EEPROM, and plays a
// steady tone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace cartridge {

constexpr std::string_view kInternalName = "ZADOVE TEST CART";
constexpr const char8_t* kGameId = u8"zadove_test_cartridge";

// Code: one section, at the entry address the runtime starts the game at.
constexpr uint32_t kCodeRom = 0x1000;
constexpr uint32_t kEntry = 0x80000400;
constexpr uint32_t kCodeSize = 0x100;
constexpr uint32_t kIdleEntry = kEntry + 0x40;
constexpr uint32_t kMainEntry = kEntry + 0x80;
constexpr uint32_t kSaverEntry = kEntry + 0xC0;

// The picture's two colours (RGBA 5551) lie in the ROM and are read with a
// PI DMA at start-up.
constexpr uint32_t kColoursRom = 0x2000;
constexpr uint16_t kBackground = 0x0853;  // dark blue
constexpr uint16_t kBox = 0xFD01;         // orange
// Beside them, big-endian: how many frames the game draws before its
// picture stands still (it goes on waiting for the retraces, playing its
// tone and reading the controller); 0 draws every frame.
constexpr uint32_t kDrawnFramesRom = kColoursRom + 4;

// The picture: 320x240; the box, 64x48, at one of three places along a row.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kBoxWidth = 64;
constexpr int kBoxHeight = 48;
constexpr int kBoxTop = 96;
constexpr int kPlaces = 3;
constexpr int box_left(int place) { return 32 + 96 * place; }

// The badge: a 16x16 RGBA 5551 texture in the ROM, its left half one colour
// and its right half another, loaded through TMEM and drawn at twice its
// size in the picture's top-left corner. Each colour has two equal bytes and
// fills whole 64-bit words of a row, so TMEM holds the same bytes in
// whatever order a load leaves words and halves: the name texture packs
// know the badge by follows from the texels alone.
constexpr uint32_t kBadgeRom = 0x2100;
constexpr int kBadgeSize = 16;
constexpr uint32_t kBadgeBytes = kBadgeSize * kBadgeSize * 2;
constexpr uint16_t kBadgeLeft = 0x3F3F;   // cyan
constexpr uint16_t kBadgeRight = 0xC1C1;  // red
constexpr int kBadgeLeftEdge = 16;
constexpr int kBadgeTop = 16;
constexpr int kBadgeScale = 2;
constexpr uint16_t badge_texel(int x) { return x < kBadgeSize / 2 ? kBadgeLeft : kBadgeRight; }

// The tone: each video frame plays kFrameSamples stereo samples at
// kSampleRate, kTonePeriod samples a cycle, so frames join without a seam.
constexpr uint32_t kFrameSamples = 528;
constexpr uint32_t kSampleRate = kFrameSamples * 60;
constexpr uint32_t kTonePeriod = 48;
constexpr int kToneAmplitude = 8000;

// EEPROM block 0 after a press: "CART", then the press count (big-endian).
constexpr uint32_t kSaveMagic = 0x43415254;

// The cartridge image, big-endian, as a user's ROM file would hold it;
// `drawn_frames` as kDrawnFramesRom says.
std::vector<uint8_t> rom_image(uint32_t drawn_frames = 0);

}  // namespace cartridge
