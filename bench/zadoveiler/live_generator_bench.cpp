// The live generator: generating 100,000 instructions beside decoding the
// same words alone, and the generated code beside the reference interpreter
// and beside the C text of the same block built by the host compiler at -O2.
// Everything runs on one core.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <bench/one_core.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reference_interpreter.h"
#include "support_mips_decoder/instruction.h"
#include "zadoveiler/cgenerator.h"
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

void emit_instruction(const Generator& g, const mips::Instruction& in) {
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
    std::vector<mips::Instruction> decoded;
    for (size_t f = 0; f < functions; f++) {
        // As the driver does: the register uses first, then the function.
        decoded.clear();
        for (size_t i = f * per_function; i < words.size() && i < (f + 1) * per_function; i++)
            decoded.emplace_back(words[i], kVram + 4 * static_cast<uint32_t>(i));
        g.set_register_uses(count_register_uses(decoded));
        g.emit_function_start("bench_function", f);
        for (const mips::Instruction& in : decoded) emit_instruction(g, in);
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

// What C text in the runtime's form needs of the runtime: nothing the block
// calls, only the names the header declares.
constexpr const char* kRuntimeDefinitions = R"(
extern "C" {
int32_t* section_addresses;
zadove_func_ptr zadove_function_table[kFunctionTableSpan / 4];
zadove_func_ptr get_function_slow(int32_t) { std::abort(); }
zadove_func_ptr get_function(int32_t) { std::abort(); }
void cop0_status_write(zadove_context*, gpr) { std::abort(); }
gpr cop0_status_read(zadove_context*) { std::abort(); }
void switch_error(const char*, uint32_t, uint32_t) { std::abort(); }
void do_break(uint32_t) { std::abort(); }
void pause_self(uint8_t*) {}
void zadove_trigger_event(uint8_t*, zadove_context*, uint32_t) {}
}
)";

// The same block as C text, built by the host compiler at -O2 into a shared
// object in a fresh folder and loaded.
class CTextBlock {
public:
    explicit CTextBlock(const std::vector<uint32_t>& words) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zadoveiler-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error_ = "no temporary folder";
            return;
        }
        dir_ = pattern;
        std::ostringstream text;
        text << "#include \"zadove/translated.h\"\n" << kRuntimeDefinitions;
        const CGenerator g(text);
        g.emit_function_start("bench_block", 0);
        for (size_t i = 0; i < words.size(); i++)
            emit_instruction(g, mips::Instruction(words[i], kVram + 4 * static_cast<uint32_t>(i)));
        g.emit_return(one_section(), 0);
        g.emit_function_end();
        if (g.failed()) {
            error_ = "C text failed";
            return;
        }
        const std::filesystem::path cpp = dir_ / "block.cpp";
        const std::filesystem::path so = dir_ / "block.so";
        std::ofstream(cpp) << text.str();
        const std::string command = std::string(ZADOVE_BENCH_HOST_CXX) +
                                    " -std=c++20 -O2 -fPIC -shared -Wl,-Bsymbolic -I" ZADOVE_BENCH_TRANSLATED_INCLUDE
                                    " -I" ZADOVE_BENCH_ADDRESS_INCLUDE " " +
                                    cpp.string() + " -o " + so.string() + " > " + (dir_ / "build.log").string() +
                                    " 2>&1";
        if (std::system(command.c_str()) != 0) {
            error_ = "host compiler failed, see " + (dir_ / "build.log").string();
            return;
        }
        handle_ = ::dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            error_ = ::dlerror();
            return;
        }
        function_ = reinterpret_cast<zadove_func_ptr>(::dlsym(handle_, "bench_block"));
        if (function_ == nullptr) error_ = "bench_block not found";
    }
    ~CTextBlock() {
        if (handle_ != nullptr) ::dlclose(handle_);
        // Kept when the build failed, for its log.
        if (!dir_.empty() && error_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }
    CTextBlock(const CTextBlock&) = delete;
    CTextBlock& operator=(const CTextBlock&) = delete;

    const std::string& error() const { return error_; }
    zadove_func_ptr function() const { return function_; }

private:
    std::filesystem::path dir_;
    void* handle_ = nullptr;
    zadove_func_ptr function_ = nullptr;
    std::string error_;
};

// The registers the mix writes, and memory.
bool same_result(const Machine& a, const Machine& b) {
    const auto gprs = [](const zadove_context& c) {
        return std::vector<uint64_t>{c.r2, c.r9, c.r10, c.r11, c.r12, c.r13, c.r14, c.r15, c.r16};
    };
    const auto fprs = [](const zadove_context& c) { return std::vector<uint64_t>{c.f2.u64, c.f4.u64, c.f6.u64}; };
    return a.rdram == b.rdram && gprs(a.ctx) == gprs(b.ctx) && fprs(a.ctx) == fprs(b.ctx);
}

// Goal: the generated code within twice the time of this.
void BM_RunCText(benchmark::State& state) {
    bench::OneCore core;
    std::vector<uint32_t> words = program();
    words.resize(kBlock);
    const CTextBlock block(words);
    if (!block.error().empty()) {
        state.SkipWithError(block.error().c_str());
        return;
    }
    // A figure of code that computes something else would mean nothing.
    LiveGeneratorOutput live = generate(words, kBlock);
    if (!live.good) {
        state.SkipWithError("generation failed");
        return;
    }
    Machine by_live, by_text;
    live.functions[0](by_live.rdram.data(), &by_live.ctx);
    block.function()(by_text.rdram.data(), &by_text.ctx);
    if (!same_result(by_live, by_text)) {
        state.SkipWithError("the C text and the generated code disagree");
        return;
    }
    Machine m;
    for (auto _ : state) {
        block.function()(m.rdram.data(), &m.ctx);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_RunCText);

}  // namespace
