// Preferences kept in localStorage, one key per preference ("tycoon:pref:<name>"), so each change
// is written at once and survives a reload.
#pragma once

#include <map>
#include <string>

#include "host/Preferences.h"

class WebPreferences : public MemoryPreferences {
public:
    static constexpr const char* prefix = "tycoon:pref:";
    // Reads every stored preference; a value in neither form is left out.
    WebPreferences();

protected:
    // A value the browser refused stays unwritten, so the next change tries it again.
    bool changed() override;

private:
    std::map<std::string, std::string> written_;  // what localStorage holds, by name
};
