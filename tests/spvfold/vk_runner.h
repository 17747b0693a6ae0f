// A minimal Vulkan compute runner: one storage buffer for output (binding
// 0), one for input (binding 1), one dispatch, results read back. Used to
// compare a folded module against the driver's own specialisation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spvfold_test {

struct SpecValue {
    uint32_t id;
    uint32_t value;
};

class ComputeRunner {
public:
    // The process-wide runner; null when no Vulkan device is available.
    static ComputeRunner* get();
    virtual ~ComputeRunner() = default;

    // Dispatches `groups` work groups. Empty error on success.
    virtual std::string run(const std::vector<uint32_t>& spirv, const std::vector<SpecValue>& spec,
                            const std::vector<uint32_t>& input, uint32_t outputWords, uint32_t groups,
                            std::vector<uint32_t>& output) = 0;
    // Validation-layer errors reported since the last call.
    virtual std::vector<std::string> takeValidationErrors() = 0;
    virtual std::string deviceName() const = 0;
};

}  // namespace spvfold_test
