// The dating check: per-year match scores at each offset, a best path over offsets
// with a price per change, then a margin test that keeps only well-supported slips.
#include "core/dating.h"

#include "core/select.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

namespace remeter {

namespace {

constexpr int kStates = 2 * kMaxOffset + 1;
// Standardized changes are clipped here, so one mistyped width moves the score of
// the two years it touches by a bounded amount.
constexpr double kClip = 3.0;
// Score paid by the path for each ring of offset change.
constexpr double kChangePenalty = 4.0;
// A slip stands only when each side holds this many comparable years ...
constexpr int kMinRun = 8;
// ... and the two sides together score this much more than the best single offset.
constexpr double kMinMargin = 5.0;
// The change may lie wherever the score stays within this of the best place.
constexpr double kPlaceTolerance = 1.5;
// The matched changes along the path must correlate with at least this t-value.
constexpr double kMinMatchT = 4.0;
// Each side of a slip must match at its offset with at least this mean score per
// year, leaving out this many years next to the change.
constexpr double kMinSideQuality = 0.5;
constexpr int kJunction = 2;
// The score of a year: 1 - (difference of the two standardized changes)^2 / 0.7,
// 1 for equal changes, and never below -1, so no single year decides. A
// remeasurement matches closely (about 0.9 a year at the right offset); at a wrong
// offset, or between two radii, the mean score is near or below 0.
constexpr double kMatchScale = 0.7;
constexpr double kLeastScore = -1.0;
// The constant added before taking logs, as a fraction of the median width, so that
// absent rings (width 0) and rings of a unit or two do not dominate.
constexpr double kLogFloorFraction = 0.1;
// ... and at least this many units of the coarser format.
constexpr double kLogFloorUnits = 3.0;
// Median absolute deviation to standard deviation of a normal distribution.
constexpr double kMadToSd = 1.4826;

// The median of v; reorders v.
double median_in_place(std::vector<double>& v)
{
    if (v.empty())
        return std::numeric_limits<double>::quiet_NaN();
    select_middle(v);
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 == 1 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
}

// A width as the check reads it: anything not a positive number counts as an absent ring.
double width_of(double w) { return std::isfinite(w) && w > 0.0 ? w : 0.0; }

// The changes of a series with missing widths standardized as below, over the known
// changes only; an unknown change stays NaN: it scores nothing, and its year is no
// comparable year. Empty when flat.
std::vector<double> standardized_known_changes(std::vector<double> d)
{
    std::vector<double> work;
    for (std::size_t i = 1; i < d.size(); ++i)
        if (!std::isnan(d[i]))
            work.push_back(d[i]);
    if (work.size() < 2)
        return {};
    const std::vector<double> known = work;
    const double centre = median_in_place(work);
    for (std::size_t i = 0; i < known.size(); ++i)
        work[i] = std::fabs(known[i] - centre);
    double scale = kMadToSd * median_in_place(work);
    if (!(scale > 0.0)) {
        double ss = 0.0;
        for (double c : known)
            ss += (c - centre) * (c - centre);
        scale = std::sqrt(ss / static_cast<double>(known.size()));
    }
    if (!(scale > 0.0) || !std::isfinite(scale))
        return {};
    for (std::size_t i = 1; i < d.size(); ++i)
        if (!std::isnan(d[i]))
            d[i] = std::clamp((d[i] - centre) / scale, -kClip, kClip);
    return d;
}

// The standardized year-to-year changes of the log widths: element i is the change
// into year first_year + i (element 0 has none and stays 0). Empty when flat.
std::vector<double> standardized_changes(YearSpan s, double unit_mm)
{
    const std::size_t n = s.widths.size();
    if (n < 3)
        return {};
    // One work vector serves the three medians: of the widths, the changes and the
    // changes' deviations.
    std::vector<double> work;
    work.reserve(n);
    for (double w : s.widths)
        if (width_of(w) > 0.0)
            work.push_back(w);
    const double floor = std::max(kLogFloorUnits * unit_mm, kLogFloorFraction * median_in_place(work));
    if (!(floor > 0.0) || !std::isfinite(floor))
        return {};
    std::vector<double> d(n, 0.0);
    double previous = std::isnan(s.widths[0]) ? s.widths[0] : std::log(width_of(s.widths[0]) + floor);
    bool gaps = std::isnan(s.widths[0]);
    for (std::size_t i = 1; i < n; ++i) {
        // A missing width makes the changes into and out of its year unknown (NaN).
        const double x = std::isnan(s.widths[i]) ? s.widths[i] : std::log(width_of(s.widths[i]) + floor);
        gaps = gaps || std::isnan(x);
        d[i] = x - previous;
        previous = x;
    }
    if (gaps)
        return standardized_known_changes(std::move(d));
    const std::span<const double> changes(d.data() + 1, n - 1);
    work.assign(changes.begin(), changes.end());
    const double centre = median_in_place(work);
    for (std::size_t i = 0; i < changes.size(); ++i)
        work[i] = std::fabs(changes[i] - centre);
    double scale = kMadToSd * median_in_place(work);
    if (!(scale > 0.0)) {
        // Over half the changes equal: fall back on the standard deviation.
        double ss = 0.0;
        for (double c : changes)
            ss += (c - centre) * (c - centre);
        scale = std::sqrt(ss / static_cast<double>(changes.size()));
    }
    if (!(scale > 0.0) || !std::isfinite(scale))
        return {};
    for (std::size_t i = 1; i < n; ++i)
        d[i] = std::clamp((d[i] - centre) / scale, -kClip, kClip);
    return d;
}

// A run of path positions [from, to] at one offset.
struct Run {
    int from;
    int to;
    int offset;
};

// Per path position i (original year first_year() + i) and offset k: the score of
// matching the original's change into that year with the verification's change
// into year + k, kept as prefix sums for the sums over runs.
class Scores {
public:
    Scores(YearSpan o, YearSpan v, const std::vector<double>& zo, const std::vector<double>& zv)
    {
        // Years y whose change the original holds, and some offset the verification's.
        first_ = std::max(o.first_year + 1, v.first_year + 1 - kMaxOffset);
        const int last = std::min(o.last_year(), v.last_year() + kMaxOffset);
        size_ = std::max(0, last - first_ + 1);
        held_first_ = v.first_year + 1 - first_;
        held_last_ = v.last_year() - first_;
        // Prefix sums only, one allocation: about 85 kB for two 1500-year series.
        prefix_.assign(static_cast<std::size_t>(size_ + 1) * kStates, 0.0);
        // A missing width leaves changes unknown (NaN): then the comparable years are
        // counted too, as they are no longer all those the two series share.
        const auto unknown = [](const std::vector<double>& z) {
            return std::any_of(z.begin(), z.end(), [](double c) { return std::isnan(c); });
        };
        if (unknown(zo) || unknown(zv))
            comparable_.assign(static_cast<std::size_t>(size_ + 1) * kStates, 0);
        for (int i = 0; i < size_; ++i) {
            const int y = first_ + i;
            const double a = zo[static_cast<std::size_t>(y - o.first_year)];
            for (int k = -kMaxOffset; k <= kMaxOffset; ++k) {
                double s = 0.0;
                bool comparable = false;
                const int w = y + k;
                if (w >= v.first_year + 1 && w <= v.last_year()) {
                    const double b = zv[static_cast<std::size_t>(w - v.first_year)];
                    comparable = !std::isnan(a) && !std::isnan(b);
                    if (comparable)
                        s = std::max(kLeastScore, 1.0 - (a - b) * (a - b) / kMatchScale);
                }
                prefix_[index(i + 1, k)] = prefix_[index(i, k)] + s;
                if (!comparable_.empty())
                    comparable_[index(i + 1, k)] = comparable_[index(i, k)] + (comparable ? 1 : 0);
            }
        }
    }

    int first_year() const { return first_; }
    int size() const { return size_; }
    double at(int i, int k) const { return sum(i, i, k); }
    // Over positions [from, to] at offset k: the sum of the scores and the number of
    // comparable years.
    double sum(int from, int to, int k) const { return prefix_[index(to + 1, k)] - prefix_[index(from, k)]; }
    int held(int from, int to, int k) const
    {
        if (!comparable_.empty()) {
            const int lo = std::max(from, 0);
            const int hi = std::min(to, size_ - 1);
            return lo > hi ? 0 : comparable_[index(hi + 1, k)] - comparable_[index(lo, k)];
        }
        // Positions whose year + k holds a change of the verification.
        const int lo = std::max(from, held_first_ - k);
        const int hi = std::min(to, held_last_ - k);
        return std::max(0, hi - lo + 1);
    }

private:
    static std::size_t index(int i, int k)
    {
        return static_cast<std::size_t>(i) * kStates + static_cast<std::size_t>(k + kMaxOffset);
    }

    int first_ = 0;
    int size_ = 0;
    int held_first_ = 0; // path positions of the verification's first and last
    int held_last_ = 0; // change, at offset 0
    std::vector<double> prefix_;
    std::vector<int> comparable_; // prefix counts of comparable years, when some change is unknown
};

// The path of offsets with the highest total score less kChangePenalty per ring of
// change, as runs. Ties keep the offset, and at the start favour small offsets.
std::vector<Run> best_path(const Scores& sc)
{
    // The price of a change from state j to state k, once for all.
    static constexpr auto price = [] {
        std::array<std::array<double, kStates>, kStates> p{};
        for (int k = 0; k < kStates; ++k)
            for (int j = 0; j < kStates; ++j)
                p[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = kChangePenalty * (j > k ? j - k : k - j);
        return p;
    }();
    const int n = sc.size();
    std::vector<std::int8_t> from(static_cast<std::size_t>(n) * kStates);
    std::array<double, kStates> best{};
    for (int k = -kMaxOffset; k <= kMaxOffset; ++k)
        best[static_cast<std::size_t>(k + kMaxOffset)] = sc.at(0, k) - 1e-9 * std::abs(k);
    for (int i = 1; i < n; ++i) {
        // The best state to come from below s and above s. The price grows by the same
        // step per state, so the best below s + 1 is the best below s or s itself, and
        // likewise from above: two sweeps instead of every pair of states. Ties go to
        // the lower state, as a scan upwards with a strict test would take them.
        std::array<std::size_t, kStates> below{};
        std::array<std::size_t, kStates> above{};
        above[kStates - 1] = kStates - 1;
        for (std::size_t s = 1; s < kStates; ++s) {
            const std::size_t j = below[s - 1];
            below[s] = s == 1 || best[s - 1] - price[s][s - 1] > best[j] - price[s][j] ? s - 1 : j;
        }
        for (std::size_t s = kStates - 1; s-- > 0;) {
            const std::size_t j = above[s + 1];
            above[s] = s + 2 == kStates || best[s + 1] - price[s][s + 1] >= best[j] - price[s][j] ? s + 1 : j;
        }
        std::array<double, kStates> next{};
        for (std::size_t s = 0; s < kStates; ++s) {
            double top = best[s];
            std::size_t arg = s;
            for (const std::size_t j : {below[s], above[s]}) {
                if (j == s)
                    continue;
                const double c = best[j] - price[s][j];
                if (c > top) {
                    top = c;
                    arg = j;
                }
            }
            next[s] = top + sc.at(i, static_cast<int>(s) - kMaxOffset);
            from[static_cast<std::size_t>(i) * kStates + s] =
                static_cast<std::int8_t>(static_cast<int>(arg) - kMaxOffset);
        }
        best = next;
    }
    int k = 0;
    for (int j = -kMaxOffset; j <= kMaxOffset; ++j)
        if (best[static_cast<std::size_t>(j + kMaxOffset)] > best[static_cast<std::size_t>(k + kMaxOffset)])
            k = j;
    std::vector<Run> runs{{n - 1, n - 1, k}};
    for (int i = n - 1; i > 0; --i) {
        const int j = from[static_cast<std::size_t>(i) * kStates + static_cast<std::size_t>(k + kMaxOffset)];
        if (j != k) {
            runs.back().from = i;
            runs.push_back({i - 1, i - 1, j});
            k = j;
        }
    }
    runs.back().from = 0;
    std::reverse(runs.begin(), runs.end());
    for (std::size_t r = 0; r + 1 < runs.size(); ++r)
        runs[r].to = runs[r + 1].from - 1;
    runs.back().to = n - 1;
    return runs;
}

// The best single offset over [from, to] and its score.
std::pair<int, double> best_single(const Scores& sc, int from, int to)
{
    int k = 0;
    double top = sc.sum(from, to, 0);
    for (int j = -kMaxOffset; j <= kMaxOffset; ++j) {
        const double s = sc.sum(from, to, j);
        if (s > top || (s == top && std::abs(j) < std::abs(k))) {
            top = s;
            k = j;
        }
    }
    return {k, top};
}

double change_margin(const Scores& sc, const Run& a, const Run& b)
{
    return sc.sum(a.from, a.to, a.offset) + sc.sum(b.from, b.to, b.offset) - best_single(sc, a.from, b.to).second;
}

// The mean score of a run at its offset, leaving out the kJunction positions next
// to the change, where the slipped ring stands.
double side_quality(const Scores& sc, int from, int to, int k)
{
    const int n = sc.held(from, to, k);
    return n > 0 ? sc.sum(from, to, k) / n : 0.0;
}

bool change_holds(const Scores& sc, const Run& a, const Run& b)
{
    return sc.held(a.from, a.to, a.offset) >= kMinRun && sc.held(b.from, b.to, b.offset) >= kMinRun &&
           side_quality(sc, a.from, a.to - kJunction, a.offset) >= kMinSideQuality &&
           side_quality(sc, b.from + kJunction, b.to, b.offset) >= kMinSideQuality &&
           change_margin(sc, a, b) >= kMinMargin;
}

// Drops the weakest unsupported change, one at a time, until every change holds.
void keep_supported_changes(const Scores& sc, std::vector<Run>& runs)
{
    for (;;) {
        int weakest = -1;
        double weakest_margin = 0.0;
        for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
            if (change_holds(sc, runs[r], runs[r + 1]))
                continue;
            const double m = change_margin(sc, runs[r], runs[r + 1]);
            if (weakest < 0 || m < weakest_margin) {
                weakest = static_cast<int>(r);
                weakest_margin = m;
            }
        }
        if (weakest < 0)
            return;
        Run& a = runs[static_cast<std::size_t>(weakest)];
        const Run& b = runs[static_cast<std::size_t>(weakest) + 1];
        a = {a.from, b.to, best_single(sc, a.from, b.to).first};
        runs.erase(runs.begin() + weakest + 1);
        // Neighbours now at the same offset become one run.
        std::vector<Run> joined;
        for (const Run& r : runs) {
            if (!joined.empty() && joined.back().offset == r.offset)
                joined.back().to = r.to;
            else
                joined.push_back(r);
        }
        runs = std::move(joined);
    }
}

// How many rings slip at a change from offset a to offset b, and the number of path
// positions next to it whose year-to-year change involves a slipped ring: where the
// verification measured d + 1 original rings as one, the changes into those rings
// and into the ring after them; where it measured one original ring as d + 1, the
// changes into that ring and the next.
int slipped_rings(int a, int b) { return std::abs(a - b); }
int ambiguous_positions(int a, int b) { return b < a ? slipped_rings(a, b) + 2 : 2; }

struct Placement {
    int first_ambiguous; // path position of the first change that involves a slipped ring
    int earliest; // the stretch of such positions within kPlaceTolerance
    int latest;
};

// Places the change between a and b where it scores best, leaving out the positions
// that involve the slipped rings, and moves the boundary of the two runs there.
Placement place_change(const Scores& sc, Run& a, Run& b)
{
    const int gap = ambiguous_positions(a.offset, b.offset);
    // c(p): a's offset before p, b's from p + gap on.
    auto c = [&](int p) { return sc.sum(a.from, p - 1, a.offset) + sc.sum(p + gap, b.to, b.offset); };
    int best = b.from;
    double top = c(best);
    for (int p = a.from + 1; p + gap <= b.to; ++p) {
        const double v = c(p);
        if (v > top) {
            top = v;
            best = p;
        }
    }
    int earliest = best;
    while (earliest - 1 > a.from && c(earliest - 1) >= top - kPlaceTolerance)
        --earliest;
    int latest = best;
    while (latest + 1 + gap <= b.to && c(latest + 1) >= top - kPlaceTolerance)
        ++latest;
    a.to = best - 1;
    b.from = best + gap;
    return {best, earliest, latest};
}

// Pearson r of the matched standardized changes along the runs, and their number.
std::pair<double, int> path_match(const std::vector<Run>& runs, int first, YearSpan o, YearSpan v,
                                  const std::vector<double>& zo, const std::vector<double>& zv)
{
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    int n = 0;
    for (const Run& r : runs)
        for (int i = r.from; i <= r.to; ++i) {
            const int y = first + i;
            const int w = y + r.offset;
            if (w < v.first_year + 1 || w > v.last_year())
                continue;
            const double a = zo[static_cast<std::size_t>(y - o.first_year)];
            const double b = zv[static_cast<std::size_t>(w - v.first_year)];
            if (std::isnan(a) || std::isnan(b))
                continue; // an unknown change
            sa += a;
            sb += b;
            saa += a * a;
            sbb += b * b;
            sab += a * b;
            ++n;
        }
    if (n < 3)
        return {std::numeric_limits<double>::quiet_NaN(), n};
    const double cov = sab - sa * sb / n;
    const double va = saa - sa * sa / n;
    const double vb = sbb - sb * sb / n;
    return {cov / std::sqrt(va * vb), n};
}

} // namespace

DatingCheck check_dating(YearSpan original, YearSpan verification, double unit_mm)
{
    DatingCheck result; // without a decision: no segments, no slips, no realigned figures
    auto undecided = [&](DatingEvidence why) {
        result.evidence = why;
        return result;
    };

    if (original.widths.size() < 3 || verification.widths.size() < 3)
        return undecided(DatingEvidence::too_short);
    const std::vector<double> zo = standardized_changes(original, unit_mm);
    const std::vector<double> zv = standardized_changes(verification, unit_mm);
    if (zo.empty() || zv.empty())
        return undecided(DatingEvidence::flat);
    const Scores sc(original, verification, zo, zv);
    int most_held = 0;
    for (int k = -kMaxOffset; k <= kMaxOffset; ++k)
        most_held = std::max(most_held, sc.size() > 0 ? sc.held(0, sc.size() - 1, k) : 0);
    if (most_held < kMinDatingYears)
        return undecided(DatingEvidence::too_short);

    std::vector<Run> runs = best_path(sc);
    keep_supported_changes(sc, runs);
    std::vector<double> margins;
    std::vector<Placement> places;
    for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
        margins.push_back(change_margin(sc, runs[r], runs[r + 1]));
        places.push_back(place_change(sc, runs[r], runs[r + 1]));
    }

    const auto [r, n] = path_match(runs, sc.first_year(), original, verification, zo, zv);
    if (n < kMinDatingYears)
        return undecided(DatingEvidence::too_short);
    const double t = r * std::sqrt(static_cast<double>(n - 2)) / std::sqrt(std::max(1.0 - r * r, 1e-12));
    if (!(t >= kMinMatchT))
        return undecided(DatingEvidence::no_match);
    result.evidence = DatingEvidence::decided;

    // The original year of the slipped ring: the later of the d + 1 rings the
    // verification measured as one, or the one it measured as d + 1.
    const int first = sc.first_year();
    auto slip_year = [&](std::size_t i) {
        const int p = first + places[i].first_ambiguous;
        return runs[i + 1].offset < runs[i].offset ? p + slipped_rings(runs[i].offset, runs[i + 1].offset) : p;
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        // From the ring after the previous slipped ring to the ring before the next.
        int lo = i == 0 ? original.first_year : slip_year(i - 1) + 1;
        int hi = i + 1 == runs.size() ? original.last_year() : first + places[i].first_ambiguous - 1;
        lo = std::max({lo, original.first_year, verification.first_year - run.offset});
        hi = std::min({hi, original.last_year(), verification.last_year() - run.offset});
        if (lo <= hi)
            result.segments.push_back({lo, hi, run.offset});
        if (i + 1 < runs.size()) {
            const Run& next = runs[i + 1];
            const int shift = slip_year(i) - (first + places[i].first_ambiguous);
            Slip s;
            s.year = slip_year(i);
            s.earliest = first + places[i].earliest + shift;
            s.latest = first + places[i].latest + shift;
            s.offset_before = run.offset;
            s.offset_after = next.offset;
            s.kind = next.offset < run.offset ? SlipKind::missing_in_verification : SlipKind::extra_in_verification;
            s.in_line = run.offset == 0    ? CalendarSide::before
                        : next.offset == 0 ? CalendarSide::after
                                           : CalendarSide::neither;
            s.margin = margins[i];
            result.slips.push_back(s);
        }
    }
    result.realigned = agreement_figures(original, verification, result.segments, unit_mm);
    return result;
}

} // namespace remeter
