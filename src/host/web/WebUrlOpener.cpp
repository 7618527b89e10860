/*
 * Passes the address to the page's script as a pointer and a length in bytes.
 */
#include "host/web/WebUrlOpener.h"

#include <emscripten.h>

EM_JS(void, tycoonOpenUrl, (const char* url, int length),
      { tycoonHost.openUrl(tycoonHost.utf8Text(url, length)); });

void WebUrlOpener::open(const std::string& url) {
    tycoonOpenUrl(url.data(), static_cast<int>(url.size()));
}
