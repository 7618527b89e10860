// run.csv and milestones.csv of a simulated game.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/sim/Milestones.h"
#include "cli/sim/SimSample.h"

// An amount as CSV text: a plain number a spreadsheet reads, or mantissa "e" exponent past a
// double's range.
std::string csvAmount(const BigAmount& amount);

void writeRunCsv(std::ostream& out, const std::vector<SimSample>& samples);
void writeMilestonesCsv(std::ostream& out, const std::vector<Milestone>& milestones);
