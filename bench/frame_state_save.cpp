// Prints the save line of a frame benchmark's game ("main" or "late"), for the browser benchmark
// to seed into the page's storage.
#include <iostream>

#include "FrameStates.h"
#include "host/native/OpenSslCrypto.h"

int main(int argc, char** argv) {
    const auto state = argc == 2 ? FrameStates::byName(argv[1]) : std::nullopt;
    if (!state) {
        std::cerr << "usage: frame_state_save main|late\n";
        return 2;
    }
    const std::string line = FrameStates::saveLine(*state, OpenSslCrypto());
    if (line.empty()) {
        std::cerr << "frame_state_save: the record could not be encoded\n";
        return 1;
    }
    std::cout << line << '\n';
    return 0;
}
