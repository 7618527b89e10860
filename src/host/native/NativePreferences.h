// Preferences kept in one JSON file in the data folder, rewritten whole (atomically) on change.
#pragma once

#include <string>

#include "host/Preferences.h"

class NativePreferences : public MemoryPreferences {
public:
    // Reads the file if it exists; a damaged one (not JSON, not a regular file, over 4 MiB) is
    // kept aside as "<file>.damaged" and the store starts empty. The temporaries of the file's
    // writes that were killed midway are removed.
    explicit NativePreferences(std::string file);

protected:
    bool changed() override;

private:
    std::string file_;
};
