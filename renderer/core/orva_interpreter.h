// The entry point of display-list interpretation: selects the decoder table
// of a task's microcode and walks its display lists, or raw RDP lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orva_display_list.h"
#include "orva_gbi.h"

namespace Orva {

struct State;

struct Interpreter {
    // A list is cut short when its calls nest deeper than this. The
    // microcodes' own return stacks hold 10 to 18 entries, so a deeper nest
    // is a list that calls itself, never a game's real structure.
    static constexpr size_t kMaxCallDepth = 64;
    // A list is cut short after this many commands in one task. A busy frame
    // runs some tens of thousands; a million is a list looping through its
    // branches, which would otherwise hold the display-list thread forever.
    static constexpr uint64_t kMaxCommandsPerTask = 1000000;
    // A list is cut short after this many full syncs in one task. A game's
    // task closes one frame; each full sync closes a whole one, so a list
    // looping through them would make the task cost a frame per command.
    static constexpr uint32_t kMaxFullSyncsPerTask = 16;
    // A list is cut short after loading this many vertices in one task. A
    // busy frame loads some tens of thousands; each one loaded is kept for
    // the frame, so a list looping through vertex loads would fill memory
    // long before the command cap.
    static constexpr uint64_t kMaxVerticesPerTask = 1u << 18;
    // A list is cut short after this many TMEM loads in one task. A busy
    // frame makes some thousands; one sprite-microcode background command
    // alone can make a thousand, so a list repeating them would otherwise
    // make a frame of millions.
    static constexpr uint64_t kMaxLoadsPerTask = 1u << 16;
    // A list is cut short after drawing this many triangles (a rectangle is
    // two) in one task. A busy frame draws some thousands, and the console
    // could not draw a tenth of this in one; each triangle drawn is kept
    // for the frame and costs more than any other command, so a list looping
    // through draws would take seconds to reach the command cap.
    static constexpr uint64_t kMaxTrianglesPerTask = 1u << 18;

    State* state = nullptr;
    GBIManager gbiManager;
    GBI* currentGBI = nullptr;
    uint8_t extendedOpcode = 0;
    GBIFunction extendedFunction = nullptr;
    uint32_t lastTextAddress = 0;
    uint32_t lastDataAddress = 0;

    Interpreter();
    void setup(State* state);
    void loadUCodeGBI(uint32_t textAddress, uint32_t dataAddress, bool fromTask);
    void processDisplayLists(uint32_t dlAddress, DisplayList* dl);
    void processRDPLists(uint32_t dlAddress, DisplayList* start, DisplayList* end);

private:
    void beginList(uint32_t dlAddress);
    void runDisplayList(DisplayList* dl);
    void runRDPList(DisplayList* start, DisplayList* end);
};

// Whether the size bytes at pointer lie inside the State's RDRAM: the bound of
// every command a handler reads through its command pointer.
bool pointerInRDRAM(const State& state, const void* pointer, size_t size);

}  // namespace Orva
