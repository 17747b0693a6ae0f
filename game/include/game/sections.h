// The game's code sections as the runtime sees them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

// Section numbers run over code and data sections alike; the highest is
// below this.
constexpr size_t kNumSectionNumbers = 926;

constexpr uint32_t kMainRom = 0x1070;
constexpr uint32_t kMainRam = 0x80000470;
constexpr uint32_t kMainSize = 0xB4840;
constexpr size_t kMainSectionNumber = 4;

// The offset of a main-section function from the section start, as the
// section tables list it.
constexpr uint32_t main_offset(uint32_t addr) { return addr - kMainRam; }

// The start-up load: 1 MiB of cartridge code from 0x1000 to the entry point.
constexpr uint32_t kBootRom = 0x1000;
constexpr uint32_t kEntryAddress = 0x80000400;
constexpr uint32_t kBootSize = 0x100000;

}  // namespace game
