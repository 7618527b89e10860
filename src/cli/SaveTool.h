// `tycoon save decode FILE` and `tycoon save encode JSON-FILE`: a save file's record as JSON, and
// the save line of a record given as JSON, under the settings in force.
#pragma once

#include <string>
#include <vector>

// Exit status: 0 done, 1 a file that cannot be read or does not hold a record, 2 a bad command.
int saveTool(const std::vector<std::string>& args);
