// The test cartridge through the real program: a window on the virtual
// display, the software GPU, SDL's disk audio. The program's driver thread
// reports what the window showed; the save file and the captured sound are
// checked here after the program has ended.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cartridge.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ProgramRun {
    int status = -1;
    bool timed_out = false;
};

ProgramRun run_program(const fs::path& folder) {
    std::vector<std::string> env_text = {
        "TAVIK_DATA_DIR=" + (folder / "data").string(),
        "CARTRIDGE_REPORT=" + (folder / "report.txt").string(),
        "SDL_AUDIODRIVER=disk",
        "SDL_DISKAUDIOFILE=" + (folder / "audio.raw").string(),
    };
    for (char** e = environ; *e != nullptr; e++) {
        const std::string v = *e;
        if (v.rfind("SDL_AUDIODRIVER=", 0) == 0 || v.rfind("TAVIK_", 0) == 0) continue;
        env_text.push_back(v);
    }
    std::vector<char*> env;
    for (std::string& v : env_text) env.push_back(v.data());
    env.push_back(nullptr);
    const std::string log = (folder / "program.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char program[] = CARTRIDGE_PROGRAM;
    char* args[] = {program, nullptr};
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawn(&pid, program, &actions, nullptr, args, env.data()) != 0) return run;
    posix_spawn_file_actions_destroy(&actions);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(280);
    for (;;) {
        const pid_t done = waitpid(pid, &run.status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &run.status, 0);
            run.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return run;
}

// The captured sound: interleaved 16-bit little-endian stereo.
std::vector<int16_t> left_channel(const fs::path& p) {
    const std::string bytes = read_text(p);
    std::vector<int16_t> left;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        left.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return left;
}

TEST(TestCartridge, RunsThroughTheProgramWithPictureSoundInputAndSaves) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
    const fs::path folder = fs::temp_directory_path() / ("zadove-cartridge-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const ProgramRun run = run_program(folder);
    const std::string report = read_text(folder / "report.txt");
    const std::string log = read_text(folder / "program.log");
    ASSERT_FALSE(run.timed_out) << report << "\n--- program output ---\n" << log;
    ASSERT_TRUE(WIFEXITED(run.status)) << log;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << log;

    // The picture, as the driver thread saw it in the window.
    for (const char* line : {"window found\n", "box at place 0\n", "box at place 1\n", "box at place 2\n",
                             "overlay shown\n", "overlay closed\n", "window closed\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << "missing: " << line << "report:\n"
                                                        << report << "\n--- program output ---\n"
                                                        << log;
    }

    // Two presses of A, each sent to the saver thread and written to EEPROM.
    const std::string save = read_text(folder / "data" / "saves" / "zadove_test_cartridge.bin");
    ASSERT_GE(save.size(), 8u) << log;
    EXPECT_EQ(save.substr(0, 8), std::string("CART\0\0\0\x02", 8));

    // The tone: its period from the distances between rising zero crossings
    // inside the stretches that sound (a slow machine lets the output run
    // dry anywhere in a frame), its level from the peak.
    const std::vector<int16_t> left = left_channel(folder / "audio.raw");
    auto silent_at = [&](size_t i) { return left[i] == 0 && (i + 1 >= left.size() || left[i + 1] == 0); };
    std::vector<size_t> periods;
    size_t last_rise = 0;
    bool have_rise = false;
    int peak = 0;
    for (size_t i = 1; i < left.size(); i++) {
        if (silent_at(i) || silent_at(i - 1)) {
            have_rise = false;
            continue;
        }
        peak = std::max(peak, std::abs(int{left[i]}));
        if (left[i - 1] < 0 && left[i] >= 0) {
            if (have_rise) periods.push_back(i - last_rise);
            last_rise = i;
            have_rise = true;
        }
    }
    ASSERT_GE(periods.size(), 100u) << "too little sound in " << left.size() << " samples";
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    const double pitch = static_cast<double>(cartridge::kSampleRate) / periods[periods.size() / 2];
    const double expected = static_cast<double>(cartridge::kSampleRate) / cartridge::kTonePeriod;
    EXPECT_NEAR(pitch, expected, expected * 0.02);
    EXPECT_NEAR(peak, cartridge::kToneAmplitude, cartridge::kToneAmplitude * 0.02);
    fs::remove_all(folder);
}

}  // namespace
