/*
 * Asks the page afresh on every call and caches nothing.
 */
#include "host/web/WebNetwork.h"

#include <emscripten.h>

EM_JS(int, tycoonOnline, (), { return tycoonHost.online() ? 1 : 0; });

bool WebNetwork::reachable() const {
    return tycoonOnline() != 0;
}
