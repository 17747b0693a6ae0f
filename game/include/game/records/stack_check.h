// The stack checker's registrations and the debug name registry.
#pragma once

#include "game/record.h"

namespace game {

// One registered stack, owned by its thread's creator.
struct StackCheckEntry {
    static constexpr uint32_t kSize = 0x1C;
    static constexpr uint32_t kNoFill = 0xFFFFFFFF;     // `fill`: leave the stack untouched
    static constexpr uint32_t kNoMinimum = 0xFFFFFFFF;  // `min_free`: never below the minimum
    static constexpr Field<uint32_t> next{0x00}, prev{0x04}, bottom{0x08}, top{0x0C}, fill{0x10}, min_free{0x14},
        name{0x18};
};

struct StackCheck {
    static constexpr Global<uint32_t> list_head{0x800AA3A0}, list_tail{0x800AA3A4};
};

// {key, name} of the debug name registry; keys are thread ids and queue
// addresses.
struct DebugNameEntry {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> key{0x0}, name{0x4};
};

struct DebugNames {
    static constexpr uint32_t kMaxEntries = 100;
    static constexpr GlobalArray<DebugNameEntry, kMaxEntries, DebugNameEntry::kSize> entries{0x8010ED90};
    static constexpr Global<uint32_t> count{0x800A9A50};
    static constexpr uint32_t kDefaultName = 0x800B2F20;  // text in game data
};

}  // namespace game
