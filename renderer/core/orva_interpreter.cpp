// Stand-in definitions until the implementation lands.
#include "orva_interpreter.h"
#include "orva_state.h"

#include <type_traits>

namespace Orva {

Interpreter::Interpreter() {}
void Interpreter::setup(State*/*state*/) {}
void Interpreter::loadUCodeGBI(uint32_t/*textAddress*/, uint32_t/*dataAddress*/, bool/*fromTask*/) {}
void Interpreter::processDisplayLists(uint32_t/*dlAddress*/, DisplayList*/*dl*/) {}
void Interpreter::processRDPLists(uint32_t/*dlAddress*/, DisplayList*/*start*/, DisplayList*/*end*/) {}

}  // namespace Orva
