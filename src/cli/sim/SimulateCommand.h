// `tycoon simulate`'s options and run.
#pragma once

#include <string>
#include <vector>

extern const char* const simulateUsage;

int simulateCommand(const std::vector<std::string>& args);
