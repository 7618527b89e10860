// Opens an outside address in a new browser tab that cannot reach back into the game's page.
#pragma once

#include "host/UrlOpener.h"

class WebUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};
