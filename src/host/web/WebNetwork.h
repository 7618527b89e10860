// Reachability from the browser: navigator.onLine, which the online and offline events keep up.
#pragma once

#include "host/Network.h"

class WebNetwork : public Network {
public:
    bool reachable() const override;
};
