// report.svg of a simulated game: one chart per series on a log axis over simulated hours, with
// the rebirths, areas opened, levels and first unlocks marked. Plain SVG, no script or style sheet.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/sim/Milestones.h"
#include "cli/sim/SimSample.h"

void writeReportSvg(std::ostream& out, const std::string& title, const std::vector<SimSample>& samples,
                    const std::vector<Milestone>& milestones);
