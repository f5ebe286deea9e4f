// Draws the beginner's clear rate per stage from the table that
// `herd --headless --autoplay --player beginner --tries N --levels A-B` prints, and writes
// the table as Markdown with the curve's rules checked:
//
//   herd_difficulty_plot TABLE PNG [BREATHERS]
//
// BREATHERS is a comma-separated list of stages that may be easier than the five before
// them (the first stage of a new device group). Lines of TABLE that are not table lines
// (the run's summary, log lines) are skipped. The Markdown goes to standard output.
// Exits 0 when the PNG is written, 1 when it could not be, 2 on bad input.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/frontend/window.h"

namespace {

// One table line. The zeros stand when the line lacks the animals or the route's promise: ParseRow
// does not insist on those two, and Draw leaves out the mark where promised is 0.
struct Row {
    int level = 0;
    int stage = 0;
    int clears = 0;
    int tries = 0;
    double animals = 0.0;  // mean of the clears
    int promised = 0;
    // A share from 0 to 1 for any row ParseRow accepts: 17 of 20 gives 0.85. The cast keeps the
    // division from being a whole-number one, which would give 0.
    double Rate() const { return tries > 0 ? static_cast<double>(clears) / tries : 0.0; }
};

// "level 4 stage 4: cleared 17 of 20 tries, 5.4 animals a clear (the route brings 6)".
bool ParseRow(const std::string& line, Row& row) {
    // The four numbers are what makes a line a table line; sscanf counts those it read, so a log
    // line that stops matching early returns fewer.
    if (std::sscanf(line.c_str(), "level %d stage %d: cleared %d of %d", &row.level, &row.stage, &row.clears,
                    &row.tries) != 4) {
        return false;
    }
    // The first comma with a space after it ends the "of 20 tries" part; the 2 steps over both
    // characters.
    if (const size_t comma = line.find(", "); comma != std::string::npos) {
        std::sscanf(line.c_str() + comma + 2, "%lf animals", &row.animals);
    }
    if (const size_t brings = line.find("brings "); brings != std::string::npos) {
        std::sscanf(line.c_str() + brings + 7, "%d", &row.promised);
    }
    // Zero tries or more clears than tries is refused, which keeps Rate within 0 to 1 and the bars
    // inside the plot.
    return row.tries > 0 && row.clears >= 0 && row.clears <= row.tries;
}

// Takes one item off the front per turn. An empty text is accepted and a trailing comma is
// harmless, but "4,,7" or "4, 7" fails, since from_chars accepts neither an empty item nor a
// leading space. Stages read before a bad item stay in the set.
bool ParseBreathers(std::string_view text, std::set<int>& out) {
    while (!text.empty()) {
        // With no comma left, find gives npos; the minimum turns that into the text's end, so the
        // last item is the whole rest.
        const size_t comma = std::min(text.find(','), text.size());
        int stage = 0;
        const std::string_view item = text.substr(0, comma);
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), stage);
        if (ec != std::errc() || end != item.data() + item.size() || stage < 1) return false;
        out.insert(stage);
        // The last item has no comma to drop, and removing more than the text holds is undefined,
        // hence the bound.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return true;
}

using Rgba = std::array<uint8_t, 4>;

class Canvas {
public:
    // Four bytes a pixel, all 255, so the canvas starts as opaque white.
    Canvas(int width, int height) :
        width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 255) {}

    // Paints x0 to x1 and y0 to y1 with the far edges left out, cut to the canvas. An empty span
    // paints nothing, so a stage with no clears gets no bar.
    void Fill(int x0, int y0, int x1, int y1, Rgba c) {
        for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) {
                std::copy(c.begin(), c.end(), pixels_.begin() + (static_cast<size_t>(y) * width_ + x) * 4);
            }
        }
    }

    // Digits in a 3x5 pixel font, each pixel `scale` wide, the text's top left at x, y.
    void Number(int x, int y, int value, int scale, Rgba c) {
        // Five rows of three pixels each, top row first: index 7 is column 1 of row 2.
        static const char* const kGlyphs[10] = {
            "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
            "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"};
        const std::string text = std::to_string(value);
        for (const char digit : text) {
            const char* glyph = kGlyphs[digit - '0'];
            for (int i = 0; i < 15; ++i) {
                if (glyph[i] == '1') {
                    Fill(x + (i % 3) * scale, y + (i / 3) * scale, x + (i % 3 + 1) * scale, y + (i / 3 + 1) * scale, c);
                }
            }
            x += 4 * scale;
        }
    }
    // Each digit advances four pixels, the last of them blank; the final gap is taken off, so 100
    // at scale 2 is 3 * 8 - 2 = 22 wide.
    static int NumberWidth(int value, int scale) {
        return static_cast<int>(std::to_string(value).size()) * 4 * scale - scale;
    }

    bool Write(const std::string& path) const { return herd::WritePng(path, width_, height_, pixels_.data()); }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

constexpr Rgba kGrid{225, 225, 225, 255};
constexpr Rgba kAxis{60, 60, 60, 255};
constexpr Rgba kBar{90, 160, 90, 255};
constexpr Rgba kBreather{90, 130, 200, 255};
constexpr Rgba kKept{200, 110, 40, 255};

void Draw(Canvas& canvas, int width, int height, const std::vector<Row>& rows, const std::set<int>& breathers) {
    const int left = 50, right = 20, top = 20, bottom = 40;
    const int plotW = width - left - right, plotH = height - top - bottom;
    // Canvas y grows downward, so a share of 1 lands on the top margin and 0 on the axis. With a
    // height of 420, plotH is 360 and 0.85 lands at 20 + 54 = 74.
    const auto yFor = [&](double share) { return top + static_cast<int>((1.0 - share) * plotH + 0.5); };
    for (int percent = 0; percent <= 100; percent += 25) {
        const int y = yFor(percent / 100.0);
        canvas.Fill(left, y, left + plotW, y + 1, kGrid);
        canvas.Number(left - 8 - Canvas::NumberWidth(percent, 2), y - 5, percent, 2, kAxis);
    }
    // Needs at least one row; main stops earlier on an empty table. The division drops the
    // remainder: 40 rows in 890 pixels get 22 each, leaving 10 blank at the right.
    const int slot = plotW / static_cast<int>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int x = left + static_cast<int>(i) * slot;
        canvas.Fill(x + slot / 6, yFor(r.Rate()), x + slot - slot / 6, yFor(0.0),
                    breathers.count(r.stage) ? kBreather : kBar);
        // Without a clear there is no mean to show, and without a promise nothing to divide by.
        if (r.clears > 0 && r.promised > 0) {
            // The share of the route's animals a clear brought home.
            const int y = yFor(std::min(1.0, r.animals / r.promised));
            canvas.Fill(x + slot / 2 - 3, y - 3, x + slot / 2 + 3, y + 3, kKept);
        }
        if (r.stage == 1 || r.stage % 5 == 0) {
            canvas.Number(x + slot / 2 - Canvas::NumberWidth(r.stage, 2) / 2, yFor(0.0) + 10, r.stage, 2, kAxis);
        }
    }
    // The axes come last, over the 0% grid line that shares the bottom axis's pixels.
    canvas.Fill(left, top, left + 1, yFor(0.0) + 1, kAxis);
    canvas.Fill(left, yFor(0.0), left + plotW, yFor(0.0) + 1, kAxis);
}

// The curve's rules, one line per stage that breaks one.
std::vector<std::string> CheckCurve(const std::vector<Row>& rows, const std::set<int>& breathers) {
    std::vector<std::string> faults;
    char text[200];
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (r.stage <= 6 && r.Rate() < 0.5) {
            std::snprintf(text, sizeof text, "stage %d: a first try succeeds in %d of %d, not usually", r.stage,
                          r.clears, r.tries);
            faults.emplace_back(text);
        }
        // Compares with the row before in the table, whatever its stage number: after 90%,
        // anything under 60% is a fault. Breathers are not exempt here.
        if (i > 0 && r.Rate() < rows[i - 1].Rate() * 2.0 / 3.0) {
            std::snprintf(text, sizeof text, "stage %d: %.0f%% after %.0f%%, a fall of more than a third", r.stage,
                          100.0 * r.Rate(), 100.0 * rows[i - 1].Rate());
            faults.emplace_back(text);
        }
        // Five earlier rows are needed for the mean, so a table that starts at a later stage has
        // its first five rows passed over.
        if (r.stage > 6 && i >= 5 && !breathers.count(r.stage)) {
            double before = 0.0;
            for (size_t k = i - 5; k < i; ++k) before += rows[k].Rate();
            before /= 5.0;
            // The small margin keeps rounding in the mean from flagging a stage that merely equals
            // it.
            if (r.Rate() > before + 1e-9) {
                std::snprintf(text, sizeof text, "stage %d: %.0f%%, easier than the five before it (%.0f%%)", r.stage,
                              100.0 * r.Rate(), 100.0 * before);
                faults.emplace_back(text);
            }
        }
    }
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: herd_difficulty_plot TABLE PNG [BREATHERS]\n");
        return 2;
    }
    std::set<int> breathers;
    if (argc == 4 && !ParseBreathers(argv[3], breathers)) {
        std::fprintf(stderr, "herd_difficulty_plot: BREATHERS wants stage numbers like 4,7,10, not '%s'\n", argv[3]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "herd_difficulty_plot: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        Row row;
        // Row is fresh for each line, so numbers from a half-matched line never leak into the
        // next.
        if (ParseRow(line, row)) rows.push_back(row);
    }
    if (rows.empty()) {
        std::fprintf(stderr, "herd_difficulty_plot: %s holds no table line (\"level L stage S: cleared C of T ...\")\n",
                     argv[1]);
        return 2;
    }
    std::printf("| level | stage | cleared | rate | animals a clear | route brings |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|\n");
    for (const Row& r : rows) {
        char animals[32] = "-";
        if (r.clears > 0) std::snprintf(animals, sizeof animals, "%.1f", r.animals);
        std::printf("| %d | %d%s | %d of %d | %.0f%% | %s | %d |\n", r.level, r.stage,
                    breathers.count(r.stage) ? " (b)" : "", r.clears, r.tries, 100.0 * r.Rate(), animals, r.promised);
    }
    // Broken rules are only reported; they do not change the exit code.
    const std::vector<std::string> faults = CheckCurve(rows, breathers);
    std::printf("\n%s\n", faults.empty() ? "The curve keeps every rule." : "Where the curve breaks a rule:");
    for (const std::string& fault : faults) std::printf("- %s\n", fault.c_str());

    const int width = 960, height = 420;
    Canvas canvas(width, height);
    Draw(canvas, width, height, rows, breathers);
    if (!canvas.Write(argv[2])) {
        std::fprintf(stderr, "herd_difficulty_plot: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
