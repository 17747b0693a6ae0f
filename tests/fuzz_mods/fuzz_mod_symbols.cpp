// Symbol-file bytes in, against a fixed code image. What the reader accepts
// must write back through the writer and read again to the same Context.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <unordered_map>
#include <vector>

#include "zadoveiler/mod_symbols.h"

namespace {

constexpr uint32_t kBaseVrom = 0x00A00000;
constexpr uint16_t kBaseSection = 2;

const std::vector<uint8_t>& code_image() {
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> bytes(0x400);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
        return bytes;
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader prints the reason of every refusal; the fuzzer's own
    // reports go to standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unordered_map<uint32_t, uint16_t> base_sections{{kBaseVrom, kBaseSection}};
    VexonZadove::Context parsed;
    const VexonZadove::SymbolFileResult result =
        VexonZadove::parse_mod_symbols(std::span<const uint8_t>(data, size), code_image(), base_sections, parsed);
    if (result != VexonZadove::SymbolFileResult::Ok) {
        if (!(parsed == VexonZadove::Context{})) {
            std::abort();  // a refusal left something behind
        }
        return 0;
    }
    VexonZadove::Context writable = parsed;
    writable.section_functions.assign(writable.sections.size(), {});
    for (size_t i = 0; i < writable.functions.size(); ++i) {
        writable.section_functions[writable.functions[i].section_index].push_back(i);
    }
    writable.reference_sections.resize(kBaseSection + 1u);
    writable.reference_sections[kBaseSection].rom_addr = kBaseVrom;
    const std::vector<uint8_t> written = VexonZadove::symbols_to_bin_v1(writable);
    VexonZadove::Context again;
    if (VexonZadove::parse_mod_symbols(written, code_image(), base_sections, again) !=
        VexonZadove::SymbolFileResult::Ok) {
        std::abort();
    }
    // The writer keeps only the defined flag bit of replacements and hooks.
    for (auto& replacement : parsed.replacements) replacement.flags &= 1;
    for (auto& hook : parsed.hooks) hook.flags &= 1;
    if (!(again == parsed)) {
        std::abort();
    }
    return 0;
}
