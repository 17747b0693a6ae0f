#include "zadoveiler/context.h"

#include <atomic>

namespace VexonZadove {

namespace {
std::atomic<bool> g_initialized{false};

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool validate_mod_id(std::string_view id) {
    if (id.empty()) {
        return false;
    }
    if (id == "." || id == "*") {
        return true;
    }
    if (!is_ascii_letter(id[0]) && id[0] != '_') {
        return false;
    }
    for (char c : id.substr(1)) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_') {
            return false;
        }
    }
    return true;
}

void live_zadoveiler_init() {
    // The instruction decoder arrives with the translator itself; until then
    // there is no decoder configuration to adjust, only the order to keep.
    g_initialized.store(true, std::memory_order_release);
}

bool live_zadoveiler_ready() { return g_initialized.load(std::memory_order_acquire); }

}  // namespace VexonZadove
