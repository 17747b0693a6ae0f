/*
 * Moves a Context's tables from one object to another, records event symbols in it, checks mod id
 * strings and holds a process-wide ready flag. Both kinds of move run through the assignment
 * operator, so the list of members to transfer lives in one place. The id check and the flag are
 * independent of any Context.
 */
#include "zadoveiler/context.h"

#include <atomic>
#include <utility>

namespace VexonZadove {

namespace {
std::atomic<bool> g_initialized{false};

// Explicit ranges keep the result independent of the locale and well defined for negative char
// values, unlike std::isalpha.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

Context::Context(Context&& other) noexcept { *this = std::move(other); }

Context& Context::operator=(Context&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    // std::exchange leaves each source container as a fresh one, whatever
    // the library does with a moved-from container.
    reference_sections = std::exchange(other.reference_sections, {});
    reference_symbols = std::exchange(other.reference_symbols, {});
    reference_symbols_by_name = std::exchange(other.reference_symbols_by_name, {});
    // Plain flags are copied, so the source keeps its settings while its containers are emptied.
    reference_sections_relocatable = other.reference_sections_relocatable;
    sections = std::exchange(other.sections, {});
    functions = std::exchange(other.functions, {});
    section_functions = std::exchange(other.section_functions, {});
    functions_by_vram = std::exchange(other.functions_by_vram, {});
    bss_owner_section = std::exchange(other.bss_owner_section, {});
    rom = std::exchange(other.rom, {});
    skip_reference_symbol_checks = other.skip_reference_symbol_checks;
    lookup_all_calls = other.lookup_all_calls;
    dependencies = std::exchange(other.dependencies, {});
    dependencies_by_name = std::exchange(other.dependencies_by_name, {});
    import_symbols = std::exchange(other.import_symbols, {});
    dependency_events = std::exchange(other.dependency_events, {});
    dependency_events_by_name = std::exchange(other.dependency_events_by_name, {});
    dependency_imports_by_name = std::exchange(other.dependency_imports_by_name, {});
    replacements = std::exchange(other.replacements, {});
    exported_funcs = std::exchange(other.exported_funcs, {});
    callbacks = std::exchange(other.callbacks, {});
    event_symbols = std::exchange(other.event_symbols, {});
    hooks = std::exchange(other.hooks, {});
    trace_mode = other.trace_mode;
    return *this;
}

void Context::add_event_symbol(const std::string& name) {
    // The size is read before the push, so it equals the index the new entry will get: 0 for the
    // first event, 1 for the second. Adding a name again repoints the lookup to the newer entry,
    // and the older one stays in event_symbols.
    reference_symbols_by_name[name] = SymbolReference{SectionEvent, event_symbols.size()};
    event_symbols.push_back(ReferenceSymbol{name, SectionEvent, 0, true});
}

bool validate_mod_id(std::string_view id) {
    if (id.empty()) {
        return false;
    }
    // These two ids pass only as the whole string; "a.b" still fails below.
    if (id == "." || id == "*") {
        return true;
    }
    if (!is_ascii_letter(id[0]) && id[0] != '_') {
        return false;
    }
    // A one-character id leaves an empty view here and passes. "_a1" is accepted, while "1a" has
    // already failed on its first character.
    for (char c : id.substr(1)) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_') {
            return false;
        }
    }
    return true;
}

void live_zadoveiler_init() {
    // The decoder always gives exactly the pseudo-instructions the tables
    // expect (b, negu, nop; never beqz, bnez, move, not, bal), so it has no
    // options to set: what is left is the order to keep.
    g_initialized.store(true, std::memory_order_release);
}

// Acquire pairs with the release store: a thread that reads true also sees what the initialising
// thread wrote before it.
bool live_zadoveiler_ready() { return g_initialized.load(std::memory_order_acquire); }

}  // namespace VexonZadove
