// The record reader on any bytes: it rejects or rebuilds, never crashes, and what it rebuilds
// writes back to a record that reads as the same.
#include <cstdlib>

#include "../SaveTestKit.h"
#include "game/base/RecordFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto record = RecordFormat::read({data, size}, error);
    if (!record) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const auto written = RecordFormat::write(*record);
    const auto again = RecordFormat::read(written, error);
    if (!again || !savekit::differences(*again, *record).empty() || RecordFormat::write(*again) != written)
        std::abort();
    return 0;
}
