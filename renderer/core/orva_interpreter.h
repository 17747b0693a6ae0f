// The entry point of display-list interpretation: selects the decoder table
// of a task's microcode and walks its display lists, or raw RDP lists.
#pragma once

#include <cstdint>

#include "orva_display_list.h"
#include "orva_gbi.h"

namespace Orva {

struct State;

struct Interpreter {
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
};

}  // namespace Orva
