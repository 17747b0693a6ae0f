// The display-list walk and the raw RDP walk, run over decoder tables the
// tests build: handlers that record what reached them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zadove_test/display_list_builder.h"
#include "printed_lines.h"
#include "zadove_test/renderer_fixture.h"

namespace {

using Orva::DisplayList;
using Orva::State;
using zadove::test::DisplayListBuilder;
using zadove::test::field;
using zadove::test::printedLines;

// What the test handlers saw: the RDRAM offset (or for the raw walk, w0) of
// every command that reached one.
struct Seen {
    static inline std::vector<uint32_t> commands;
    static inline std::vector<uint32_t> extended;
    static inline uint8_t* rdram = nullptr;
    static inline Orva::Interpreter* interpreter = nullptr;
    static inline Orva::GBI* otherGBI = nullptr;
    static inline int taskResets = 0;
    static inline int loadResets = 0;
};

uint32_t offsetOf(const DisplayList* dl) { return uint32_t(reinterpret_cast<const uint8_t*>(dl) - Seen::rdram); }

// The command bytes of the test table.
constexpr uint8_t kRecord = 0x10;
constexpr uint8_t kCall = 0x21;
constexpr uint8_t kBranch = 0x22;
constexpr uint8_t kEnd = 0x23;
constexpr uint8_t kEnableExtended = 0x24;
constexpr uint8_t kSwitchTable = 0x25;
constexpr uint8_t kUnhandled = 0x55;

void record(State*, DisplayList** dl) { Seen::commands.push_back(offsetOf(*dl)); }
void recordExtended(State*, DisplayList** dl) { Seen::extended.push_back(offsetOf(*dl)); }
// w1 is an RDRAM offset, taken signed so that a test can aim before RDRAM.
void jump(DisplayList** dl) { *dl = reinterpret_cast<DisplayList*>(Seen::rdram + int32_t((*dl)->w1)) - 1; }
void call(State* state, DisplayList** dl) {
    state->returnAddresses.push_back(*dl);
    jump(dl);
}
void branch(State*, DisplayList** dl) { jump(dl); }
void endList(State* state, DisplayList** dl) {
    if (state->returnAddresses.empty()) {
        *dl = nullptr;
        return;
    }
    *dl = state->returnAddresses.back();
    state->returnAddresses.pop_back();
}
void enableExtended(State*, DisplayList** dl) { Seen::interpreter->extendedOpcode = uint8_t((*dl)->w1); }
void switchTable(State*, DisplayList**) { Seen::interpreter->currentGBI = Seen::otherGBI; }

uint32_t command(uint8_t byte) { return field(byte, 24, 8); }

class InterpreterTest : public zadove::test::RendererTest {
protected:
    InterpreterTest() {
        Seen::commands.clear();
        Seen::extended.clear();
        Seen::rdram = rdram.data();
        Seen::interpreter = &interpreter;
        Seen::otherGBI = &other;
        gbi.family = Orva::GBIFamily::F3DEX2;
        gbi.table[kRecord] = &record;
        gbi.table[kCall] = &call;
        gbi.table[kBranch] = &branch;
        gbi.table[kEnd] = &endList;
        gbi.table[kEnableExtended] = &enableExtended;
        gbi.table[kSwitchTable] = &switchTable;
        other.family = Orva::GBIFamily::F3DEX2;
        other.table[kRecord] = &recordExtended;
        other.table[kEnd] = &endList;
        interpreter.currentGBI = &gbi;
    }

    void run(uint32_t address) { interpreter.processDisplayLists(address, at(address)); }

    // Runs the list with standard error captured; returns what it printed.
    std::string runCapturingErrors(uint32_t address) {
        testing::internal::CaptureStderr();
        run(address);
        return testing::internal::GetCapturedStderr();
    }

    Orva::GBI gbi;
    Orva::GBI other;
};

// One warning line, "[dl] ..." on standard error.
void expectOneWarning(const std::string& errors) {
    const std::vector<std::string> printed = printedLines(errors);
    ASSERT_EQ(printed.size(), 1u) << errors;
    EXPECT_EQ(printed[0].rfind("[dl] ", 0), 0u) << printed[0];
}

TEST_F(InterpreterTest, WalksCommandsInOrderAndSkipsCommandsWithoutHandler) {
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kRecord), 1);
    b.command(command(kUnhandled), 0);
    b.command(command(kUnhandled), 0);
    b.command(command(kRecord), 2);
    b.command(command(kEnd), 0);
    b.command(command(kRecord), 3);
    state->displayListCounter = 7;
    run(0x1000);
    EXPECT_EQ(Seen::commands, (std::vector<uint32_t>{0x1000, 0x1018}));
    EXPECT_EQ(state->displayListCounter, 8u);
    EXPECT_EQ(state->displayListAddress, 0x1000u);
}

TEST_F(InterpreterTest, AListWhoseFirstCommandEndsItRunsOneHandler) {
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kEnd), 0);
    b.command(command(kRecord), 0);
    run(0x1000);
    EXPECT_TRUE(Seen::commands.empty());
}

TEST_F(InterpreterTest, CallsReturnToTheCommandAfterTheCallAndBranchesNever) {
    DisplayListBuilder inner(rdram, 0x3000);
    inner.command(command(kRecord), 0);
    inner.command(command(kEnd), 0);
    DisplayListBuilder sub(rdram, 0x2000);
    sub.command(command(kRecord), 0);
    sub.command(command(kCall), 0x3000);
    sub.command(command(kRecord), 0);
    sub.command(command(kEnd), 0);
    DisplayListBuilder main(rdram, 0x1000);
    main.command(command(kRecord), 0);
    main.command(command(kCall), 0x2000);
    main.command(command(kRecord), 0);
    main.command(command(kBranch), 0x2000);
    main.command(command(kRecord), 0);
    run(0x1000);
    EXPECT_EQ(Seen::commands, (std::vector<uint32_t>{0x1000, 0x2000, 0x3000, 0x2010, 0x1010,
                                                     // After the branch: the sub-list's end has nothing to return to.
                                                     0x2000, 0x3000, 0x2010}));
    EXPECT_TRUE(state->returnAddresses.empty());
}

TEST_F(InterpreterTest, ListsAreSkippedWhileNoMicrocodeIsIdentified) {
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kRecord), 0);
    b.command(command(kEnd), 0);
    interpreter.currentGBI = nullptr;
    state->displayListCounter = 0;
    run(0x1000);
    EXPECT_TRUE(Seen::commands.empty());
    // Still counted as a list the task ran.
    EXPECT_EQ(state->displayListCounter, 1u);
}

TEST_F(InterpreterTest, TheExtendedByteHidesTheFamilyHandlerForThatByte) {
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kRecord), 0);
    b.command(command(kEnd), 0);
    interpreter.extendedOpcode = kRecord;
    interpreter.extendedFunction = &recordExtended;
    run(0x1000);
    EXPECT_TRUE(Seen::commands.empty());
    EXPECT_EQ(Seen::extended, (std::vector<uint32_t>{0x1000}));
}

TEST_F(InterpreterTest, AnExtendedIndexWithoutCommandConsumesOneCommand) {
    constexpr uint8_t kExtendedByte = 0x30;
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kExtendedByte) | 52, 0);
    b.command(command(kExtendedByte) | 0xFFFFFF, 0);
    b.command(command(kRecord), 0);
    b.command(command(kEnd), 0);
    interpreter.extendedOpcode = kExtendedByte;
    run(0x1000);
    EXPECT_EQ(Seen::commands, (std::vector<uint32_t>{0x1010}));
}

TEST_F(InterpreterTest, TheExtendedByteAndTheTableAreReadAfreshForEveryCommand) {
    constexpr uint8_t kExtendedByte = 0x31;
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kExtendedByte), 0);  // no handler yet: skipped
    b.command(command(kEnableExtended), kExtendedByte);
    b.command(command(kExtendedByte), 0);
    b.command(command(kSwitchTable), 0);
    b.command(command(kRecord), 0);  // the other table's record
    b.command(command(kEnd), 0);
    interpreter.extendedFunction = &recordExtended;
    run(0x1000);
    EXPECT_TRUE(Seen::commands.empty());
    EXPECT_EQ(Seen::extended, (std::vector<uint32_t>{0x1010, 0x1020}));
}

TEST_F(InterpreterTest, ALoadOfAnUnknownMicrocodeInsideAListEndsIt) {
    DisplayListBuilder sub(rdram, 0x2000);
    sub.command(command(kRecord), 0);
    sub.command(command(kSwitchTable), 0);
    sub.command(command(kRecord), 0);
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kCall), 0x2000);
    b.command(command(kRecord), 0);
    Seen::otherGBI = nullptr;
    EXPECT_EQ(runCapturingErrors(0x1000), "");
    EXPECT_EQ(Seen::commands, (std::vector<uint32_t>{0x2000}));
    // The next list does not return into this one.
    EXPECT_TRUE(state->returnAddresses.empty());
}

TEST_F(InterpreterTest, AListThatRunsOffTheEndOfRDRAMEndsWithOneWarning) {
    const uint32_t last = uint32_t(rdram.size()) - 16;
    DisplayListBuilder b(rdram, last);
    b.command(command(kRecord), 0);
    b.command(command(kUnhandled), 0);
    const std::string errors = runCapturingErrors(last);
    EXPECT_EQ(Seen::commands, (std::vector<uint32_t>{last}));
    expectOneWarning(errors);
}

TEST_F(InterpreterTest, ABranchOutsideRDRAMEndsTheListWithOneWarning) {
    // Targets past the end of the 8 MiB image, and one before its start.
    for (const uint32_t target : {0x00800000u, 0x00FFFFF8u, 0xFFFFFFF8u}) {
        SCOPED_TRACE(target);
        DisplayListBuilder b(rdram, 0x1000);
        b.command(command(kCall), 0x2000);
        DisplayListBuilder sub(rdram, 0x2000);
        sub.command(command(kBranch), target);
        const std::string errors = runCapturingErrors(0x1000);
        expectOneWarning(errors);
        // The cut list's callers are not left for the next list to return to.
        EXPECT_TRUE(state->returnAddresses.empty());
    }
}

TEST_F(InterpreterTest, AListThatCallsItselfEndsAtTheCallDepthCapWithOneWarning) {
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kRecord), 0);
    b.command(command(kCall), 0x1000);
    const std::string errors = runCapturingErrors(0x1000);
    expectOneWarning(errors);
    // Every level up to one past the cap ran its first command.
    EXPECT_EQ(Seen::commands.size(), Orva::Interpreter::kMaxCallDepth + 1);
    EXPECT_TRUE(state->returnAddresses.empty());
}

TEST_F(InterpreterTest, CallsNestedUpToTheCapRunToTheirEnd) {
    // kMaxCallDepth lists, each calling the next: the deepest nest allowed.
    const uint32_t depth = uint32_t(Orva::Interpreter::kMaxCallDepth);
    for (uint32_t i = 0; i < depth; i++) {
        DisplayListBuilder b(rdram, 0x10000 + i * 0x20);
        if (i + 1 < depth) b.command(command(kCall), 0x10000 + (i + 1) * 0x20);
        b.command(command(kRecord), 0);
        b.command(command(kEnd), 0);
    }
    DisplayListBuilder main(rdram, 0x1000);
    main.command(command(kCall), 0x10000);
    main.command(command(kRecord), 0);
    main.command(command(kEnd), 0);
    const std::string errors = runCapturingErrors(0x1000);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Seen::commands.size(), depth + 1);
    EXPECT_EQ(Seen::commands.back(), 0x1008u);
}

TEST_F(InterpreterTest, ATaskThatNeverEndsStopsAtTheCommandCapWithOneWarning) {
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kRecord), 0);
    b.command(command(kBranch), 0x1000);
    const std::string errors = runCapturingErrors(0x1000);
    expectOneWarning(errors);
    EXPECT_EQ(Seen::commands.size(), Orva::Interpreter::kMaxCommandsPerTask / 2);
}

// A list looping through full syncs would close a frame every few commands
// until the command cap: the task stops after its cap of frames, with one
// warning, and the next task may close frames again.
TEST_F(InterpreterTest, ATaskThatLoopsThroughFullSyncsStopsAtTheFrameCapWithOneWarning) {
    constexpr uint8_t kFullSync = 0x29;
    gbi.table[kFullSync] = [](State* state, DisplayList** dl) {
        record(state, dl);
        state->fullSync();
    };
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kFullSync), 0);
    b.command(command(kBranch), 0x1000);
    for (int task = 0; task < 2; task++) {
        SCOPED_TRACE(task);
        Seen::commands.clear();
        const std::string errors = runCapturingErrors(0x1000);
        expectOneWarning(errors);
        EXPECT_NE(errors.find("closed more frames"), std::string::npos) << errors;
        EXPECT_EQ(Seen::commands.size(), Orva::Interpreter::kMaxFullSyncsPerTask);
        EXPECT_EQ(state->fullSyncsInTask, Orva::Interpreter::kMaxFullSyncsPerTask);
    }
}

// Every vertex a list loads is kept for the frame: a list looping through
// vertex loads stops at the task's cap of vertices, long before the command
// cap, with one warning; the next task may load again.
TEST_F(InterpreterTest, ATaskThatLoopsThroughVertexLoadsStopsAtTheVertexCapWithOneWarning) {
    constexpr uint8_t kVertices = 0x01;
    constexpr uint64_t kPerLoad = 32;
    gbi.table[kVertices] = [](State* state, DisplayList** dl) {
        record(state, dl);
        state->verticesInTask += kPerLoad;
    };
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kVertices), 0);
    b.command(command(kBranch), 0x1000);
    for (int task = 0; task < 2; task++) {
        SCOPED_TRACE(task);
        Seen::commands.clear();
        const std::string errors = runCapturingErrors(0x1000);
        expectOneWarning(errors);
        EXPECT_NE(errors.find("more vertices"), std::string::npos) << errors;
        EXPECT_EQ(Seen::commands.size(), Orva::Interpreter::kMaxVerticesPerTask / kPerLoad + 1);
    }
    // What the handler counts by hand, a real vertex load counts.
    const uint64_t before = state->verticesInTask;
    state->rsp->setVertex(0x2000, 8, 0);
    EXPECT_EQ(state->verticesInTask - before, 8u);
}

// One command can make many TMEM loads (a background of the sprite
// microcode makes one per band): a list repeating such commands stops at
// the task's cap of loads, with one warning; the next task may load again.
TEST_F(InterpreterTest, ATaskThatLoopsThroughLoadsStopsAtTheLoadCapWithOneWarning) {
    constexpr uint8_t kLoads = 0x02;
    constexpr uint64_t kPerCommand = 1000;
    gbi.table[kLoads] = [](State* state, DisplayList** dl) {
        record(state, dl);
        state->loadsInTask += kPerCommand;
    };
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kLoads), 0);
    b.command(command(kBranch), 0x1000);
    for (int task = 0; task < 2; task++) {
        SCOPED_TRACE(task);
        Seen::commands.clear();
        const std::string errors = runCapturingErrors(0x1000);
        expectOneWarning(errors);
        EXPECT_NE(errors.find("more texture loads"), std::string::npos) << errors;
        EXPECT_EQ(Seen::commands.size(), Orva::Interpreter::kMaxLoadsPerTask / kPerCommand + 1);
    }
    // What the handler counts by hand, a real load counts.
    const uint64_t before = state->loadsInTask;
    state->rdp->setTextureImage(0, 2, 32, 0x2000);
    state->rdp->setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    state->rdp->loadTile(0, 0, 0, 31 * 4, 3 * 4);
    EXPECT_EQ(state->loadsInTask - before, 1u);
}

// Every triangle a list draws is kept for the frame, and draws cost more
// than any other command: a list looping through draws stops at the task's
// cap of triangles, with one warning, whether its triangles gather in the
// open call or each command's are a call of its own. The next task may draw
// again, also with the open call the cut one left.
TEST_F(InterpreterTest, ATaskThatLoopsThroughDrawsStopsAtTheTriangleCapWithOneWarning) {
    constexpr uint8_t kGathered = 0x03;
    constexpr uint8_t kOwnCall = 0x04;
    constexpr uint32_t kPerCommand = 1000;
    gbi.table[kGathered] = [](State* state, DisplayList** dl) {
        record(state, dl);
        state->drawCall.triangleCount += kPerCommand;
    };
    gbi.table[kOwnCall] = [](State* state, DisplayList** dl) {
        record(state, dl);
        state->drawCall.triangleCount += kPerCommand;
        state->flush();
    };
    workloadQueue.current().addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
    workloadQueue.current().currentFramebufferPair().changeProjection(0, Orva::Projection::Perspective);
    for (const uint8_t draw : {kGathered, kOwnCall}) {
        DisplayListBuilder b(rdram, 0x1000);
        b.command(command(draw), 0);
        b.command(command(kBranch), 0x1000);
        for (int task = 0; task < 2; task++) {
            SCOPED_TRACE(std::string(draw == kGathered ? "gathered" : "own calls") + ", task " + std::to_string(task));
            Seen::commands.clear();
            const std::string errors = runCapturingErrors(0x1000);
            expectOneWarning(errors);
            EXPECT_NE(errors.find("more triangles"), std::string::npos) << errors;
            EXPECT_EQ(Seen::commands.size(), Orva::Interpreter::kMaxTrianglesPerTask / kPerCommand + 1);
        }
        state->flush();
    }
}

TEST_F(InterpreterTest, TheCommandCapCountsEachTaskOnItsOwn) {
    // Two lists of 600,000 commands each: together above the cap, each below.
    constexpr uint32_t kLoops = 300000;
    DisplayListBuilder b(rdram, 0x1000);
    b.command(command(kUnhandled), 0);
    b.command(command(kBranch), 0x1000);
    // The branch stops being taken after kLoops rounds: the test handler
    // counts them in its own table entry.
    static uint32_t rounds;
    rounds = 0;
    gbi.table[kBranch] = [](State*, DisplayList** dl) {
        if (++rounds < kLoops)
            jump(dl);
        else
            *dl = nullptr;
    };
    for (int task = 0; task < 2; task++) {
        rounds = 0;
        const std::string errors = runCapturingErrors(0x1000);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(rounds, kLoops);
    }
}

// Loading a microcode: reset hooks on a record the test prepares, so that the
// family's own setup does not replace them.
class LoadMicrocodeTest : public InterpreterTest {
protected:
    LoadMicrocodeTest() {
        Seen::taskResets = 0;
        Seen::loadResets = 0;
    }
};

TEST_F(LoadMicrocodeTest, AFirstLoadOfAddressZeroIdentifiesNothing) {
    interpreter.currentGBI = nullptr;
    testing::internal::CaptureStderr();
    interpreter.loadUCodeGBI(0, 0, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(interpreter.currentGBI, nullptr);
}

TEST_F(LoadMicrocodeTest, AnUnknownPairIsRememberedAndNotHashedAgain) {
    interpreter.currentGBI = nullptr;
    testing::internal::CaptureStderr();
    interpreter.loadUCodeGBI(0x100000, 0x200000, true);
    const std::string first = testing::internal::GetCapturedStderr();
    EXPECT_NE(first.find("Unable to find a matching GBI"), std::string::npos);
    EXPECT_EQ(interpreter.currentGBI, nullptr);
    EXPECT_EQ(interpreter.lastTextAddress, 0x100000u);
    EXPECT_EQ(interpreter.lastDataAddress, 0x200000u);

    // Bits above 23 and below 3 do not make another microcode.
    testing::internal::CaptureStderr();
    interpreter.loadUCodeGBI(0x80100004, 0x0F200007, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(interpreter.currentGBI, nullptr);
}

TEST_F(LoadMicrocodeTest, TheResetHookRunsOnEveryLoadAlsoWhenTheGBIIsKept) {
    gbi.resetFromTask = [](State*) { Seen::taskResets++; };
    gbi.resetFromLoad = [](State*) { Seen::loadResets++; };
    interpreter.lastTextAddress = 0x100000;
    interpreter.lastDataAddress = 0x200000;
    interpreter.loadUCodeGBI(0x100004, 0x200000, true);
    interpreter.loadUCodeGBI(0x100000, 0x200000, false);
    interpreter.loadUCodeGBI(0x100000, 0x200000, false);
    EXPECT_EQ(interpreter.currentGBI, &gbi);
    EXPECT_EQ(Seen::taskResets, 1);
    EXPECT_EQ(Seen::loadResets, 2);
}

TEST_F(LoadMicrocodeTest, AMicrocodeNamedInItsDataIsSelectedAndGivenItsTaskReset) {
    Orva::GBI& family = interpreter.gbiManager.gbis[Orva::GBIFamily::F3DEX2];
    // Already set up, so that the test's hook stays.
    family.family = Orva::GBIFamily::F3DEX2;
    family.resetFromTask = [](State*) { Seen::taskResets++; };
    const std::string name = "RSP Gfx ucode F3DEX.NoN  fifo 2.08 test build";
    std::vector<uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0);
    rdram.writeBytes(0x200100, bytes);
    interpreter.currentGBI = nullptr;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    interpreter.loadUCodeGBI(0x100000, 0x200000, true);
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "[dl] Microcode identified from its data segment as F3DEX2: " + name + "\n");
    EXPECT_EQ(interpreter.currentGBI, &family);
    EXPECT_EQ(family.flags.noNearClip, 1);
    EXPECT_EQ(Seen::taskResets, 1);
}

// Raw RDP lists: the test installs its own table and command lengths in the
// RDP, as the RDP's own setup does with the real ones.
class RDPListTest : public InterpreterTest {
protected:
    RDPListTest() {
        rdpTable.family = Orva::GBIFamily::RDP;
        rdpTable.table[kSync] = &recordWords;
        rdpTable.table[kTriangle] = &recordWords;
        rdp().rdpGBI = &rdpTable;
        for (uint8_t& length : rdp().commandWordLengths) length = 1;
        rdp().commandWordLengths[kTriangle] = 22;
        rdp().commandWordLengths[kUnhandledRaw] = 2;
        rdp().pendingCommandBytes = 0;
        rdp().pendingCommandMissingBytes = 0;
        words.clear();
    }

    // Every raw command the handlers saw: its first w0 and its last w1.
    static void recordWords(State* state, DisplayList** dl) {
        const uint32_t id = ((*dl)->w0 >> 24) & 0x3F;
        const uint32_t length = state->rdp->commandWordLengths[id];
        words.push_back({(*dl)->w0, (*dl)[length - 1].w1});
        *dl = nullptr;  // a raw handler cannot move the loop
    }

    void runRDP(uint32_t start, uint32_t end) { interpreter.processRDPLists(start, at(start), at(end)); }

    // A raw command of length words whose words are numbered from tag.
    uint32_t raw(DisplayListBuilder& b, uint8_t id, uint32_t length, uint32_t tag) {
        const uint32_t address = b.command(field(id, 24, 8) | tag, tag);
        for (uint32_t i = 1; i < length; i++) b.command(tag + i, tag + i);
        return address;
    }

    static constexpr uint8_t kSync = 0x29;
    static constexpr uint8_t kTriangle = 0x0F;
    static constexpr uint8_t kUnhandledRaw = 0x24;

    struct Words {
        uint32_t first;
        uint32_t last;
        bool operator==(const Words&) const = default;
    };
    static inline std::vector<Words> words;
    Orva::GBI rdpTable;
};

TEST_F(RDPListTest, CommandsStepByTheirLengthAndHandlersCannotMoveTheLoop) {
    DisplayListBuilder b(rdram, 0x4000);
    raw(b, kSync, 1, 0x100);
    raw(b, kUnhandledRaw, 2, 0x200);
    raw(b, kTriangle, 22, 0x300);
    raw(b, kSync | 0xC0, 1, 0x400);  // the id is the low six bits of the command byte
    runRDP(0x4000, b.here());
    EXPECT_EQ(words, (std::vector<Words>{{field(kSync, 24, 8) | 0x100, 0x100},
                                         {field(kTriangle, 24, 8) | 0x300, 0x300 + 21},
                                         {field(kSync | 0xC0, 24, 8) | 0x400, 0x400}}));
    EXPECT_EQ(rdp().pendingCommandMissingBytes, 0u);
}

TEST_F(RDPListTest, ATriangleCutAtTheEndOfAListRunsWhenTheNextListCompletesIt) {
    DisplayListBuilder b(rdram, 0x4000);
    raw(b, kSync, 1, 0x100);
    const uint32_t triangle = raw(b, kTriangle, 22, 0x300);
    raw(b, kSync, 1, 0x500);
    const uint32_t cut1 = triangle + 10 * 8;
    const uint32_t cut2 = triangle + 15 * 8;

    runRDP(0x4000, cut1);
    EXPECT_EQ(words.size(), 1u);
    EXPECT_EQ(rdp().pendingCommandBytes, 80u);
    EXPECT_EQ(rdp().pendingCommandMissingBytes, 96u);

    // However many lists the rest takes.
    runRDP(cut1, cut2);
    EXPECT_EQ(words.size(), 1u);
    EXPECT_EQ(rdp().pendingCommandBytes, 120u);
    EXPECT_EQ(rdp().pendingCommandMissingBytes, 56u);

    runRDP(cut2, b.here());
    EXPECT_EQ(words, (std::vector<Words>{{field(kSync, 24, 8) | 0x100, 0x100},
                                         {field(kTriangle, 24, 8) | 0x300, 0x300 + 21},
                                         {field(kSync, 24, 8) | 0x500, 0x500}}));
    EXPECT_EQ(rdp().pendingCommandBytes, 0u);
    EXPECT_EQ(rdp().pendingCommandMissingBytes, 0u);
}

TEST_F(RDPListTest, AnEmptyListIsCountedAndLeavesAPendingCommandPending) {
    DisplayListBuilder b(rdram, 0x4000);
    raw(b, kTriangle, 22, 0x300);
    runRDP(0x4000, 0x4000 + 8);
    state->displayListCounter = 0;
    runRDP(0x4100, 0x4100);
    runRDP(0x4100, 0x40F8);
    EXPECT_EQ(state->displayListCounter, 2u);
    EXPECT_EQ(rdp().pendingCommandBytes, 8u);
    EXPECT_EQ(rdp().pendingCommandMissingBytes, 168u);
    EXPECT_TRUE(words.empty());
}

TEST_F(RDPListTest, TheExtendedIdStepsOneWordAndGoesToTheExtendedFunction) {
    DisplayListBuilder b(rdram, 0x4000);
    raw(b, kTriangle, 1, 0x300);  // the extended id: one word, whatever its length
    raw(b, kSync, 1, 0x100);
    interpreter.extendedOpcode = kTriangle;
    interpreter.extendedFunction = &recordExtended;
    runRDP(0x4000, b.here());
    EXPECT_EQ(Seen::extended, (std::vector<uint32_t>{0x4000}));
    EXPECT_EQ(words, (std::vector<Words>{{field(kSync, 24, 8) | 0x100, 0x100}}));
}

TEST_F(RDPListTest, ACommandReachingPastRDRAMIsNotRead) {
    const uint32_t last = uint32_t(rdram.size()) - 8;
    DisplayListBuilder b(rdram, last);
    raw(b, kSync, 1, 0x100);
    // The list's end lies past the end of RDRAM: the walk stops at the end of
    // the image with a warning instead of reading on.
    testing::internal::CaptureStderr();
    interpreter.processRDPLists(last, at(last), at(last) + 4);
    expectOneWarning(testing::internal::GetCapturedStderr());
    EXPECT_EQ(words.size(), 1u);
}

}  // namespace
