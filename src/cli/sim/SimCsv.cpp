/*
 * Writes the samples and milestones as CSV rows, with amounts shortened to seven significant
 * digits while a double can hold them.
 */
#include "cli/sim/SimCsv.h"

#include <fmt/format.h>

std::string csvAmount(const BigAmount& amount) {
    if (amount.exponent() > 300 || amount.exponent() < -300)
        return fmt::format("{}e{}", amount.mantissa(), amount.exponent());
    return fmt::format("{:.7g}", amount.toDouble());
}

void writeRunCsv(std::ostream& out, const std::vector<SimSample>& samples) {
    out << "time_s,BTC,Cash,Diamond,BTCPerSecond,BTCPerSecondPeak,Level,RebirthNum\n";
    for (const SimSample& s : samples) {
        out << fmt::format("{},{},{},{},{},{},{},{}\n", s.seconds, csvAmount(s.BTC), csvAmount(s.Cash),
                           csvAmount(s.Diamond), csvAmount(s.BTCPerSecond), csvAmount(s.BTCPerSecondPeak),
                           s.Level, s.RebirthNum);
    }
}

void writeMilestonesCsv(std::ostream& out, const std::vector<Milestone>& milestones) {
    out << "time_s,event,area,what\n";
    // Fields are not quoted, so `event` and `what` must stay free of commas.
    for (const Milestone& m : milestones)
        out << fmt::format("{},{},{},{}\n", m.seconds, m.event, m.area, m.what);
}
