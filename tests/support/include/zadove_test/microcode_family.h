// A microcode family's decoder table built as identifying its microcode
// builds it (the RDP commands first, then the family's own), and a switch of
// a headless renderer to it without a microcode image.
#pragma once

#include <cstdint>

#include "orva_gbi_rdp.h"
#include "orva_interpreter.h"
#include "orva_state.h"

namespace zadove::test {

using FamilySetup = void (*)(Orva::GBI*);

// A null setup gives the table of the RDP commands alone.
inline Orva::GBI familyTable(FamilySetup setup) {
    Orva::GBI gbi;
    Orva::GBI_RDP::setup(&gbi, true);
    if (setup != nullptr) setup(&gbi);
    return gbi;
}

// Makes the family current as a task of its microcode would, reset hook
// included; returns its table for tests that change its flags.
inline Orva::GBI& useFamily(Orva::Interpreter& interpreter, Orva::State& state, uint32_t family, FamilySetup setup) {
    Orva::GBI& gbi = interpreter.gbiManager.gbis[family];
    gbi = familyTable(setup);
    gbi.family = family;
    interpreter.currentGBI = &gbi;
    state.rsp->setGBI(&gbi);
    if (gbi.resetFromTask != nullptr) gbi.resetFromTask(&state);
    return gbi;
}

}  // namespace zadove::test
