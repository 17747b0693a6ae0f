#include "orva_interpreter.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "orva_state.h"

namespace Orva {

namespace {

const uint8_t* bytesOf(const void* pointer) { return static_cast<const uint8_t*>(pointer); }

// Where a command pointer lies relative to RDRAM, for the warnings: it may
// lie before it as well as behind it.
int64_t offsetInRDRAM(const State& state, const void* pointer) {
    return int64_t(reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(state.rdram));
}

}  // namespace

bool pointerInRDRAM(const State& state, const void* pointer, size_t size) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    const uintptr_t base = reinterpret_cast<uintptr_t>(state.rdram);
    return address >= base && state.inRDRAM(address - base, size);
}

Interpreter::Interpreter() : extendedFunction(gbiManager.getExtendedFunction()) {}

void Interpreter::setup(State* state_) { state = state_; }

void Interpreter::loadUCodeGBI(uint32_t textAddress, uint32_t dataAddress, bool fromTask) {
    // Pending draw calls belong to the microcode they were drawn with.
    if (!fromTask) state->flush();
    textAddress &= 0xFFFFF8;
    dataAddress &= 0xFFFFF8;
    if (textAddress != lastTextAddress || dataAddress != lastDataAddress) {
        // Remembered even when nothing is found, so that an unknown microcode
        // is not hashed again on every task.
        lastTextAddress = textAddress;
        lastDataAddress = dataAddress;
        currentGBI = gbiManager.getGBIForUCode(state->rdram, state->rdramSize, textAddress, dataAddress);
        if (currentGBI == nullptr) return;
        state->rsp->setGBI(currentGBI);
    }
    if (currentGBI == nullptr) return;
    const GBIResetFunction reset = fromTask ? currentGBI->resetFromTask : currentGBI->resetFromLoad;
    if (reset != nullptr) reset(state);
}

void Interpreter::beginList(uint32_t dlAddress) {
    state->listProcessBegin();
    state->fullSyncsInTask = 0;
    state->verticesInTask = 0;
    state->loadsInTask = 0;
    state->trianglesInTask = 0;
    state->trianglesOpenAtTaskStart = state->drawCall.triangleCount;
    state->displayListCounter++;
    state->displayListAddress = dlAddress;
    state->checkRDRAM();
}

void Interpreter::processDisplayLists(uint32_t dlAddress, DisplayList* dl) {
    beginList(dlAddress);
    if (dl != nullptr) runDisplayList(dl);
    state->listProcessEnd();
}

void Interpreter::runDisplayList(DisplayList* dl) {
    // Without an identified microcode no command has a meaning: the list is
    // skipped whole rather than guessed at.
    if (currentGBI == nullptr) return;

    // A list cut short leaves its callers on the return stack; they are
    // dropped so that the next list does not return into this one.
    auto cut = [this](const char* reason, const DisplayList* at) {
        const int64_t offset = offsetInRDRAM(*state, at);
        std::fprintf(stderr, "[dl] Display list ended early: %s (command at RDRAM offset %s0x%" PRIX64 ")\n", reason,
                     offset < 0 ? "-" : "", uint64_t(offset < 0 ? -offset : offset));
        state->returnAddresses.clear();
    };

    uint64_t commands = 0;
    while (true) {
        if (!pointerInRDRAM(*state, dl, sizeof(DisplayList))) {
            cut("the next command lies outside RDRAM", dl);
            return;
        }
        if (++commands > kMaxCommandsPerTask) {
            cut("the task ran more commands than any frame needs", dl);
            return;
        }
        // The extended byte and the table are read afresh for every command:
        // a handler may have enabled the extended commands or loaded another
        // microcode.
        const uint8_t command = uint8_t(dl->w0 >> 24);
        if (extendedOpcode != 0 && command == extendedOpcode) {
            extendedFunction(state, &dl);
        } else {
            // A microcode loaded from inside the list that is not identified
            // ends the list, as one that is not identified skips it; its
            // identification has already said why.
            if (currentGBI == nullptr) {
                state->returnAddresses.clear();
                return;
            }
            const GBIFunction handler = currentGBI->table[command];
            if (handler == nullptr) {
                dl++;
                continue;
            }
            handler(state, &dl);
        }
        if (dl == nullptr) return;
        if (state->fullSyncsInTask >= kMaxFullSyncsPerTask) {
            cut("the task closed more frames than any game's task does", dl + 1);
            return;
        }
        if (state->verticesInTask > kMaxVerticesPerTask) {
            cut("the task loaded more vertices than any frame needs", dl + 1);
            return;
        }
        if (state->loadsInTask > kMaxLoadsPerTask) {
            cut("the task made more texture loads than any frame needs", dl + 1);
            return;
        }
        if (state->trianglesDrawnInTask() > kMaxTrianglesPerTask) {
            cut("the task drew more triangles than any frame needs", dl + 1);
            return;
        }
        if (state->returnAddresses.size() > kMaxCallDepth) {
            // The call left the pointer one command before its target: the
            // warning names the target, the command that would run next.
            cut("calls nest deeper than any game's lists", dl + 1);
            return;
        }
        dl++;
    }
}

void Interpreter::processRDPLists(uint32_t dlAddress, DisplayList* start, DisplayList* end) {
    beginList(dlAddress);
    if (start < end) runRDPList(start, end);
    state->listProcessEnd();
}

void Interpreter::runRDPList(DisplayList* start, DisplayList* end) {
    RDP& rdp = *state->rdp;
    const GBI* gbi = rdp.rdpGBI;
    const uint8_t* cursor = bytesOf(start);
    const uint8_t* const stop = bytesOf(end);
    auto cut = [this](const void* at) {
        const int64_t offset = offsetInRDRAM(*state, at);
        std::fprintf(stderr,
                     "[dl] RDP list ended early: the next command lies outside RDRAM (RDRAM offset %s0x%" PRIX64 ")\n",
                     offset < 0 ? "-" : "", uint64_t(offset < 0 ? -offset : offset));
    };

    if (rdp.pendingCommandMissingBytes > 0) {
        const uint32_t available = uint32_t(std::min<uintptr_t>(rdp.pendingCommandMissingBytes, stop - cursor));
        // Every command length fits the buffer; the bound only guards it.
        const uint32_t room = uint32_t(sizeof(rdp.pendingCommand)) -
                              std::min<uint32_t>(rdp.pendingCommandBytes, sizeof(rdp.pendingCommand));
        if (!pointerInRDRAM(*state, cursor, available) || available > room) {
            cut(cursor);
            return;
        }
        std::memcpy(rdp.pendingCommand + rdp.pendingCommandBytes, cursor, available);
        cursor += available;
        if (available < rdp.pendingCommandMissingBytes) {
            rdp.pendingCommandBytes += available;
            rdp.pendingCommandMissingBytes -= available;
            return;
        }
        DisplayList* buffered = reinterpret_cast<DisplayList*>(rdp.pendingCommand);
        const uint32_t id = (buffered->w0 >> 24) & 0x3F;
        if (gbi != nullptr && gbi->table[id] != nullptr) gbi->table[id](state, &buffered);
        rdp.pendingCommandBytes = 0;
        rdp.pendingCommandMissingBytes = 0;
    }

    DisplayList* dl = reinterpret_cast<DisplayList*>(const_cast<uint8_t*>(cursor));
    while (dl != nullptr && bytesOf(dl) < stop) {
        if (!pointerInRDRAM(*state, dl, sizeof(DisplayList))) {
            cut(dl);
            return;
        }
        const uint32_t id = (dl->w0 >> 24) & 0x3F;
        uint32_t words = 1;
        if (extendedOpcode != 0 && id == extendedOpcode) {
            extendedFunction(state, &dl);
        } else {
            // A length of 0 would never advance; no command is shorter than a word.
            words = std::max<uint32_t>(1, rdp.commandWordLengths[id]);
            const uintptr_t bytes = uintptr_t(words) * sizeof(DisplayList);
            const uintptr_t available = uintptr_t(stop - bytesOf(dl));
            if (bytes > available) {
                // The rest of the command comes with the next list.
                if (!pointerInRDRAM(*state, dl, available) || bytes > sizeof(rdp.pendingCommand)) {
                    cut(dl);
                    return;
                }
                std::memcpy(rdp.pendingCommand, dl, available);
                rdp.pendingCommandBytes = uint32_t(available);
                rdp.pendingCommandMissingBytes = uint32_t(bytes - available);
                return;
            }
            if (!pointerInRDRAM(*state, dl, bytes)) {
                cut(dl);
                return;
            }
            const GBIFunction handler = gbi != nullptr ? gbi->table[id] : nullptr;
            if (handler != nullptr) {
                // A raw-list handler reads its words but cannot move the loop.
                DisplayList* copy = dl;
                handler(state, &copy);
            }
        }
        if (dl == nullptr) return;
        dl += words;
    }
}

}  // namespace Orva
