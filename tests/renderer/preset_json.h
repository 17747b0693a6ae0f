// Preset libraries read from JSON text, and the errors a malformed library
// file throws, for the tests of each kind of preset.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace preset_test {

// A library read from the whole text of its file.
template <typename Library>
Library readLibraryText(const std::string& text) {
    Library library;
    library.readJson(nlohmann::json::parse(text));
    return library;
}

// A library read from the entries of its file's "presets" list.
template <typename Library>
Library readEntries(const std::string& entries) {
    return readLibraryText<Library>(R"({"presets": [)" + entries + "]}");
}

// What a library of one new preset "a" writes.
template <typename Library>
nlohmann::json writtenNewPreset() {
    Library library;
    library.presetMap["a"];
    nlohmann::json jroot;
    library.writeJson(jroot);
    return jroot;
}

struct ReadError {
    std::string text;
    int id;  // the JSON library's error id
};

// Each file text fails to read, with its error.
template <typename Library>
void expectReadErrors(const std::vector<ReadError>& cases) {
    for (const ReadError& c : cases) {
        try {
            readLibraryText<Library>(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const nlohmann::json::exception& error) {
            EXPECT_EQ(error.id, c.id) << c.text << ": " << error.what();
        }
    }
}

// The same for the one entry {"name": "a", KEYS} of each case's keys.
template <typename Library>
void expectEntryErrors(std::vector<ReadError> cases) {
    for (ReadError& c : cases) c.text = R"({"presets": [{"name": "a", )" + c.text + "}]}";
    expectReadErrors<Library>(cases);
}

}  // namespace preset_test
