// Runs the `tycoon` command as a player's shell would, in a folder of the test's: standard input
// from a text, standard output and error kept, and the exit status.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct TycoonRun {
    int status;
    std::string out, err;
};

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `tycoon ARGS` with `input` on standard input, its files in `dir`. `shellFirst` runs before it in
// the same shell (a limit: "ulimit -f 8"). Bounded: a command that blocked on a file is killed and
// fails (status -1 or 137), never hangs the run.
inline TycoonRun runTycoon(const std::filesystem::path& dir, const std::string& args,
                           const std::string& input = {}, const std::string& shellFirst = {}) {
    std::ofstream(dir / "stdin", std::ios::binary) << input;
    const std::string command = (shellFirst.empty() ? "" : shellFirst + "; ") + "exec timeout -s KILL 60 " +
                                std::string(TYCOON_BINARY) + " " + args + " <" + (dir / "stdin").string() +
                                " >" + (dir / "stdout").string() + " 2>" + (dir / "stderr").string();
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText(dir / "stdout"), fileText(dir / "stderr")};
}
