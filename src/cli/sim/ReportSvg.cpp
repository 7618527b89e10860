/*
 * Writes the report as one SVG text, straight to the stream: title, legend, then one chart per
 * entry of `simSeries`, stacked downwards. All charts share the time axis, which ends at the last
 * sample, while each picks its own range of decades. Within a chart the order of output is the
 * drawing order, so the frame and grid lie under the marks and the marks under the curve. Samples
 * and milestones are expected in time order.
 */
#include "cli/sim/ReportSvg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include <fmt/format.h>

namespace {

constexpr double width = 960;
constexpr double left = 80;
constexpr double right = 30;
constexpr double chartHeight = 170;
// The gap has to hold the hour labels, 17 pixels below one chart, and the title of the next, 10
// pixels above its frame.
constexpr double chartGap = 70;
constexpr double top = 70;
constexpr double legendHeight = 40;
// The room an "area N" label takes, with a little air.
constexpr double areaLabelWidth = 40;

// Works character by character, so the ampersand of a replacement is never escaped again. Covers
// element text and attributes in double quotes.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The decades between two grid lines: at least `wanted`, rounded up to 1, 2 or 5 times a power
// of ten, so the axis reads 1e0, 1e500, 1e1000 rather than 1e-4, 1e401, 1e806.
int64_t roundStep(double wanted) {
    // Tries 1, 2, 5, 10, 20, 50 and so on and returns the first that is large enough: 12.5 gives
    // 20, and anything below 1 gives 1.
    for (int64_t power = 1;; power *= 10) {
        for (int64_t factor : {1, 2, 5}) {
            // The second condition ends the search before `factor * power` or the next power could
            // overflow.
            if (static_cast<double>(factor * power) >= wanted || power > INT64_MAX / 100)
                return factor * power;
        }
    }
}

// The marks drawn across every chart, and their colours. Rebirths and unlocks come in bursts: a
// mark closer than `minGap` pixels to the last one drawn of its event is left out, so a burst
// reads as a band rather than a solid block (milestones.csv keeps them).
struct MarkStyle {
    const char* event;
    const char* colour;
    const char* legend;
    bool fullHeight;
    double minGap;
};

// The position in this table is also the index into `lastDrawn` and sets the order of the legend.
constexpr MarkStyle markStyles[] = {
    {"rebirth", "#e08a00", "rebirth (each to 100, then 110, 120 ...)", true, 4},
    {"area", "#c0392b", "area opened", true, 0},
    {"level", "#2a6fdb", "level 10 / 50 / 100", true, 0},
    {"unlock", "#27ae60", "kind unlocked", false, 2},
};
constexpr size_t markStyleCount = std::size(markStyles);

const MarkStyle* styleOf(const std::string& event) {
    for (const MarkStyle& style : markStyles) {
        if (event == style.event)
            return &style;
    }
    // Purchases ("buy") have no style, so draw() skips them.
    return nullptr;
}

// One chart whose frame has its upper edge at `y_`. It holds a reference to the stream, which must
// outlive it.
class Chart {
public:
    Chart(std::ostream& out, double y, double endSeconds) : out_(out), y_(y), endSeconds_(endSeconds) {}

    double x(double seconds) const {
        // The plot is 960 - 80 - 30 = 850 pixels wide, so half of the time lands at 80 + 425 =
        // 505. If the end is 0, everything falls on the left edge instead of dividing by zero.
        return left + (width - left - right) * (endSeconds_ > 0 ? seconds / endSeconds_ : 0);
    }

    void draw(const SimSeries& series, const std::vector<SimSample>& samples,
              const std::vector<Milestone>& milestones) {
        // The decades the series spans; zero has no logarithm and leaves a gap in the line.
        double low = std::numeric_limits<double>::infinity();
        // Starting from opposite infinities lets the first finite value set both ends; if there is
        // none, `low` stays infinite and marks the series as empty.
        double high = -low;
        for (const SimSample& s : samples) {
            const double v = series.value(s).log10();
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        const bool empty = !std::isfinite(low);
        low = empty ? 0 : std::floor(low);
        // At least one decade is spanned, or a constant series would divide by zero in `y`: a
        // steady 1000 gives 3 to 4.
        high = empty ? 1 : std::max(std::ceil(high), low + 1);
        // SVG's y grows downwards, so `low` maps to the lower edge of the frame and `high` to the
        // upper.
        auto y = [&](double logValue) { return y_ + chartHeight * (1 - (logValue - low) / (high - low)); };

        out_ << fmt::format(
            "<g><text x=\"{}\" y=\"{:.1f}\" font-size=\"15\" font-weight=\"bold\">{}</text>\n", left, y_ - 10,
            escaped(series.name));
        out_ << fmt::format(
            "<rect x=\"{}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{}\" fill=\"#fafafa\" stroke=\"#888\"/>\n",
            left, y_, width - left - right, chartHeight);
        // Aims at no more than eight intervals: a span of 1000 decades wants 125 and gets 200, a
        // span of 3 gets 1.
        const int64_t step = roundStep((high - low) / 8);
        // The first multiple of `step` at or above `low`, which keeps the labels on round
        // exponents: from -4 with step 200 the grid starts at 0.
        const auto lowest = static_cast<int64_t>(std::ceil(low / static_cast<double>(step))) * step;
        for (int64_t decade = lowest; decade <= static_cast<int64_t>(high); decade += step) {
            out_ << fmt::format("<line x1=\"{}\" x2=\"{:.1f}\" y1=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#ddd\"/>",
                                left, width - right, y(static_cast<double>(decade)),
                                y(static_cast<double>(decade)));
            out_ << fmt::format(
                "<text x=\"{}\" y=\"{:.1f}\" font-size=\"11\" text-anchor=\"end\">1e{}</text>\n", left - 6,
                y(static_cast<double>(decade)) + 4, decade);
        }
        const double hours = endSeconds_ / 3600;
        // Keeps the labels few enough to read: a 24 hour game gets one every 4 hours, seven in
        // all.
        const double hourStep = hours <= 12 ? 1 : hours <= 48 ? 4 : hours <= 24 * 10 ? 24 : 24 * 5;
        // The small tolerance keeps the last label when the division left `hours` a hair below a
        // whole number.
        for (double h = 0; h <= hours + 1e-9; h += hourStep) {
            out_ << fmt::format(
                "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"11\" text-anchor=\"middle\">{}h</text>",
                x(h * 3600), y_ + chartHeight + 17, h);
        }
        std::array<double, markStyleCount> lastDrawn;
        // Minus infinity lets the first mark of each event pass any gap.
        lastDrawn.fill(-std::numeric_limits<double>::infinity());
        // Areas opened close together get their names one under the other.
        double lastAreaLabel = -std::numeric_limits<double>::infinity();
        int areaRow = 0;
        for (const Milestone& m : milestones) {
            const MarkStyle* style = styleOf(m.event);
            if (!style)
                continue;
            const double mx = x(m.seconds);
            double& last = lastDrawn[static_cast<size_t>(style - markStyles)];
            // Measured from the last mark drawn, not the last one skipped: rebirths at 100, 102
            // and 104 pixels draw the first and third. A gap of 0 keeps marks that fall on the
            // same pixel.
            if (mx - last < style->minGap)
                continue;
            last = mx;
            // Marks that are not full height become an 8 pixel tick on the lower edge.
            const double from = style->fullHeight ? y_ : y_ + chartHeight - 8;
            out_ << fmt::format(
                "<line x1=\"{0:.1f}\" x2=\"{0:.1f}\" y1=\"{1:.1f}\" y2=\"{2:.1f}\" stroke=\"{3}\" "
                "stroke-dasharray=\"{4}\"><title>{5} {6} at {7:.0f} s</title></line>",
                mx, from, y_ + chartHeight, style->colour, style->fullHeight ? "4 3" : "none",
                escaped(m.event), escaped(m.area ? "area " + std::to_string(m.area) + " " + m.what : m.what),
                m.seconds);
            // The areas are few and matter most: each is named where it opens.
            if (m.event == "area") {
                // Compared with the label that began the stack, not the one just above: at 100,
                // 120 and 145 pixels the second goes one row down and the third returns to the top
                // row.
                if (mx - lastAreaLabel < areaLabelWidth) {
                    ++areaRow;
                } else {
                    areaRow = 0;
                    lastAreaLabel = mx;
                }
                out_ << fmt::format(
                    "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"10\" fill=\"{}\">area {}</text>", mx + 3,
                    y_ + 11 + areaRow * 11, style->colour, m.area);
            }
        }
        out_ << "\n<polyline fill=\"none\" stroke=\"#222\" stroke-width=\"1.5\" points=\"";
        // True while the open polyline has no points, so separators come only between points and a
        // run of zeros opens just one new polyline.
        bool first = true;
        for (const SimSample& s : samples) {
            const double v = series.value(s).log10();
            if (!std::isfinite(v)) {
                // A gap: the line starts again at the next value above zero.
                if (!first)
                    out_ << "\"/>\n<polyline fill=\"none\" stroke=\"#222\" stroke-width=\"1.5\" points=\"";
                first = true;
                continue;
            }
            out_ << fmt::format("{}{:.1f},{:.1f}", first ? "" : " ", x(s.seconds), y(v));
            first = false;
        }
        out_ << "\"/>\n";
        if (empty) {
            out_ << fmt::format(
                "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"13\" text-anchor=\"middle\" "
                "fill=\"#666\">zero throughout</text>\n",
                (left + width - right) / 2, y_ + chartHeight / 2);
        }
        out_ << "</g>\n";
    }

private:
    std::ostream& out_;
    double y_;
    double endSeconds_;
};

}  // namespace

void writeReportSvg(std::ostream& out, const std::string& title, const std::vector<SimSample>& samples,
                    const std::vector<Milestone>& milestones) {
    // With seven series this is 70 + 40 + 7 * 240 = 1790 pixels.
    const double height = top + legendHeight + simSeriesCount * (chartHeight + chartGap);
    // A milestone later than the last sample would be drawn to the right of the frame.
    const double endSeconds = samples.empty() ? 0 : samples.back().seconds;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\">\n",
        width, height);
    out << fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#fff\"/>\n", width, height);
    out << fmt::format("<text x=\"{}\" y=\"30\" font-size=\"20\" font-weight=\"bold\">{}</text>\n", left,
                       escaped(title));
    double legendX = left;
    for (const MarkStyle& style : markStyles) {
        out << fmt::format(
            "<line x1=\"{0:.1f}\" x2=\"{1:.1f}\" y1=\"52\" y2=\"52\" stroke=\"{2}\" stroke-width=\"3\"/>"
            "<text x=\"{3:.1f}\" y=\"56\" font-size=\"12\">{4}</text>\n",
            legendX, legendX + 20, style.colour, legendX + 26, style.legend);
        // Text width cannot be measured here, so 7 pixels a character is assumed: "area opened"
        // moves the next entry 26 + 77 + 24 = 127 pixels on.
        legendX += 26 + 7 * static_cast<double>(std::string_view(style.legend).size()) + 24;
    }
    for (int i = 0; i < simSeriesCount; ++i) {
        Chart chart(out, top + legendHeight + i * (chartHeight + chartGap), endSeconds);
        chart.draw(simSeries[i], samples, milestones);
    }
    out << "</svg>\n";
}
