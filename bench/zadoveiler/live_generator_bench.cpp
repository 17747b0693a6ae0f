// The live generator: generating 100,000 instructions beside decoding the
// same words alone, and the generated code beside the reference interpreter
// running the same instructions. Both pairs run on one core.
#include <benchmark/benchmark.h>

#include <bench/one_core.h>

#include <vector>

#include "reference_interpreter.h"
#include "support_mips_decoder/instruction.h"
#include "zadoveiler/live_generator.h"
#include "zadoveiler/operations.h"

namespace {

using namespace VexonZadove;

constexpr uint32_t kVram = 0x80010000;
constexpr uint32_t kData = 0x80001000;
constexpr size_t kMemorySize = 0x4000;
constexpr size_t kInstructions = 100000;
constexpr size_t kPerFunction = 100;

constexpr uint32_t special(uint32_t funct, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa = 0) {
    return rs << 21 | rt << 16 | rd << 11 | sa << 6 | funct;
}
constexpr uint32_t itype(uint32_t op, uint32_t rs, uint32_t rt, uint32_t imm) {
    return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF);
}
constexpr uint32_t fpu(uint32_t fmt, uint32_t funct, uint32_t fd, uint32_t fs, uint32_t ft = 0) {
    return 17u << 26 | fmt << 21 | ft << 16 | fs << 11 | fd << 6 | funct;
}

// A mix like compiled game code: arithmetic, shifts, compares, loads and
// stores off r8 (which nothing writes), and some float work.
const uint32_t kMix[] = {
    itype(9, 9, 9, 3),          // addiu
    special(33, 9, 10, 11),     // addu
    itype(35, 8, 10, 4),        // lw
    special(0, 0, 10, 12, 2),   // sll
    itype(43, 8, 11, 8),        // sw
    special(42, 11, 12, 13),    // slt
    itype(15, 0, 14, 0x1234),   // lui
    itype(13, 14, 14, 0x5678),  // ori
    itype(36, 8, 15, 5),        // lbu
    itype(41, 8, 15, 14),       // sh
    special(36, 13, 14, 15),    // and
    itype(34, 8, 16, 1),        // lwl
    itype(49, 8, 2, 0),         // lwc1
    fpu(16, 0, 4, 2, 2),        // add.s
    fpu(16, 2, 6, 4, 2),        // mul.s
    itype(57, 8, 6, 12),        // swc1
};

std::vector<uint32_t> program() {
    std::vector<uint32_t> words(kInstructions);
    for (size_t i = 0; i < words.size(); i++) words[i] = kMix[i % std::size(kMix)];
    return words;
}

InstructionContext fields_of(const mips::Instruction& in) {
    InstructionContext c;
    c.rd = in.GetO32_rd();
    c.rs = in.GetO32_rs();
    c.rt = in.GetO32_rt();
    c.sa = in.Get_sa();
    c.fd = in.GetO32_fd();
    c.fs = in.GetO32_fs();
    c.ft = in.GetO32_ft();
    c.imm16 = in.Get_immediate();
    return c;
}

void emit_instruction(const LiveGenerator& g, const mips::Instruction& in) {
    const mips::InstrId id = in.getUniqueId();
    const InstructionContext ictx = fields_of(in);
    if (auto it = binary_ops.find(id); it != binary_ops.end())
        g.process_binary_op(it->second, ictx);
    else if (auto u = unary_ops.find(id); u != unary_ops.end())
        g.process_unary_op(u->second, ictx);
    else if (auto s = store_ops.find(id); s != store_ops.end())
        g.process_store_op(s->second, ictx);
}

const Context& one_section() {
    static const Context context = [] {
        Context c;
        c.sections.push_back(Section{});
        return c;
    }();
    return context;
}

LiveGeneratorOutput generate(const std::vector<uint32_t>& words, size_t per_function) {
    const size_t functions = (words.size() + per_function - 1) / per_function;
    LiveGenerator g(functions, {});
    for (size_t f = 0; f < functions; f++) {
        g.emit_function_start("bench_function", f);
        for (size_t i = f * per_function; i < words.size() && i < (f + 1) * per_function; i++)
            emit_instruction(g, mips::Instruction(words[i], kVram + 4 * static_cast<uint32_t>(i)));
        g.emit_return(one_section(), f);
        g.emit_function_end();
    }
    return g.finish();
}

// The baseline: decoding each word and finding its table row.
void BM_DecodeOnly(benchmark::State& state) {
    bench::OneCore core;
    const std::vector<uint32_t> words = program();
    for (auto _ : state) {
        for (size_t i = 0; i < words.size(); i++) {
            const mips::Instruction in(words[i], kVram + 4 * static_cast<uint32_t>(i));
            benchmark::DoNotOptimize(binary_ops.find(in.getUniqueId()));
            benchmark::DoNotOptimize(fields_of(in));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

// Goal: at least a million instructions a second.
void BM_GenerateLive(benchmark::State& state) {
    bench::OneCore core;
    const std::vector<uint32_t> words = program();
    for (auto _ : state) {
        LiveGeneratorOutput out = generate(words, kPerFunction);
        if (!out.good) state.SkipWithError("generation failed");
        benchmark::DoNotOptimize(out.code.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_GenerateLive)->Unit(benchmark::kMillisecond);

// One run of a straight block of the mix, 1,600 instructions.
constexpr size_t kBlock = 1600;

struct Machine {
    std::vector<uint8_t> rdram = std::vector<uint8_t>(kMemorySize, 0);
    zadove_context ctx{};
    Machine() {
        zadove_context_reset(&ctx);
        ctx.r8 = 0xFFFFFFFF80001000ull;
    }
};

// The baseline: the reference interpreter stepping the decoded block.
void BM_RunReference(benchmark::State& state) {
    bench::OneCore core;
    std::vector<uint32_t> words = program();
    words.resize(kBlock);
    std::vector<mips::Instruction> decoded;
    for (size_t i = 0; i < words.size(); i++) decoded.emplace_back(words[i], kVram + 4 * static_cast<uint32_t>(i));
    std::vector<uint8_t> rdram(kMemorySize, 0);
    reference::CpuState cpu;
    cpu.gpr[8] = 0xFFFFFFFF00000000ull | kData;
    for (auto _ : state) {
        for (const mips::Instruction& in : decoded)
            benchmark::DoNotOptimize(reference::step(in, cpu, {rdram.data(), rdram.size()}));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * decoded.size()));
}
BENCHMARK(BM_RunReference);

// Goal: ten times the reference interpreter or more.
void BM_RunGenerated(benchmark::State& state) {
    bench::OneCore core;
    std::vector<uint32_t> words = program();
    words.resize(kBlock);
    LiveGeneratorOutput out = generate(words, kBlock);
    if (!out.good) {
        state.SkipWithError("generation failed");
        return;
    }
    Machine m;
    for (auto _ : state) {
        out.functions[0](m.rdram.data(), &m.ctx);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_RunGenerated);

}  // namespace
