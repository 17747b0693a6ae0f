// What a run printed, line by line, for the tests of the interpreter's
// messages.
#pragma once

#include <string>
#include <vector>

namespace zadove::test {

inline std::vector<std::string> printedLines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

}  // namespace zadove::test
