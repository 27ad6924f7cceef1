// Pairing the series of two files by identifier, and comparing each pair.
#include "core/batch.h"

#include "core/formats/common.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace remeter {

namespace {

// The rows of a batch, paired but not compared yet: the original file's identifiers
// in its order, then those only the verification file holds.
struct Paired {
    std::vector<PairOutcome> pairs;
    // Per row, the series that move into its comparison; null where a file has none.
    std::vector<Series*> originals;
    std::vector<Series*> verifications;
};

// Whether no two identifiers of a file, its refused series' among them, have the same
// pairing key.
bool unique_by_keys(const MeasurementFile& file)
{
    std::vector<std::string_view> ids;
    for (const Series& s : file.series)
        ids.push_back(s.id);
    for (const RefusedSeries& r : file.refused)
        ids.push_back(r.id);
    return !alike_identifiers(ids);
}

Paired pair_series(MeasurementFile& original, MeasurementFile& verification)
{
    // Two files of one series each are one pair, whatever their identifiers (a TRIMS
    // file has none).
    const bool one_each = original.series.size() == 1 && verification.series.size() == 1 && original.refused.empty() &&
                          verification.refused.empty();
    // Identifiers pair by their pairing keys (without blanks around them, in UTF-8),
    // unless that would make two of a file one.
    const bool by_keys = unique_by_keys(original) && unique_by_keys(verification);
    const auto key = [by_keys](const std::string& id) { return by_keys ? pairing_key(id) : id; };
    // Series refused in either file, by identifier; each stands in one row.
    std::unordered_map<std::string, const RefusedSeries*> refused_in_verification;
    for (const RefusedSeries& r : verification.refused)
        refused_in_verification.emplace(key(r.id), &r);
    std::unordered_map<std::string, std::size_t> listed_refused; // the row of each
    std::unordered_map<std::string, Series*> in_verification;
    in_verification.reserve(verification.series.size());
    for (Series& s : verification.series)
        in_verification.emplace(key(one_each ? original.series[0].id : s.id), &s);
    std::unordered_set<std::string> in_original;
    in_original.reserve(original.series.size());
    for (const Series& o : original.series)
        in_original.insert(key(o.id));

    Paired paired;
    auto add = [&](PairOutcome p, Series* o, Series* v) {
        paired.pairs.push_back(std::move(p));
        paired.originals.push_back(o);
        paired.verifications.push_back(v);
    };
    // A row names each file that holds the series: the one that refused it, and the
    // other when it holds it too (refused there as well: both reasons).
    auto add_refused = [&](const RefusedSeries& r, const MeasurementFile& file, bool in_original) {
        const InputFile refusing{file.name, file.format, r.id, file.series.size()};
        if (const auto [at, fresh] = listed_refused.emplace(key(r.id), paired.pairs.size()); !fresh) {
            PairOutcome& both = paired.pairs[at->second];
            (in_original ? both.original : both.verification) = refusing;
            if (r.reason != both.reason)
                both.reason += "  " + r.reason;
            return;
        }
        PairOutcome p;
        p.id = r.id;
        p.kind = PairOutcome::Kind::refused;
        p.reason = r.reason;
        (in_original ? p.original : p.verification) = refusing;
        if (in_original) {
            if (const auto v = in_verification.find(key(r.id)); v != in_verification.end())
                p.verification = input_file(verification, *v->second);
        } else {
            for (const Series& o : original.series)
                if (key(o.id) == key(r.id))
                    p.original = input_file(original, o);
        }
        add(std::move(p), nullptr, nullptr);
    };
    std::size_t next_refused = 0;
    auto refused_before = [&](std::size_t k) {
        for (; next_refused < original.refused.size() && original.refused[next_refused].before <= k; ++next_refused)
            add_refused(original.refused[next_refused], original, true);
    };
    for (std::size_t k = 0; k < original.series.size(); ++k) {
        refused_before(k);
        Series& o = original.series[k];
        if (const auto r = refused_in_verification.find(key(o.id)); r != refused_in_verification.end()) {
            add_refused(*r->second, verification, false);
            continue;
        }
        PairOutcome p;
        p.id = one_each && o.id.empty() ? verification.series[0].id : o.id;
        p.original = input_file(original, o);
        const auto found = in_verification.find(key(o.id));
        if (found == in_verification.end()) {
            p.kind = PairOutcome::Kind::only_original;
            add(std::move(p), &o, nullptr);
            continue;
        }
        Series& v = *found->second;
        p.verification = input_file(verification, v);
        p.kind = common_span(o, v) ? PairOutcome::Kind::compared : PairOutcome::Kind::no_common_year;
        add(std::move(p), &o, &v);
    }
    refused_before(original.series.size());
    std::size_t next_verification_refused = 0;
    for (std::size_t k = 0; k <= verification.series.size(); ++k) {
        for (; next_verification_refused < verification.refused.size() &&
               verification.refused[next_verification_refused].before <= k;
             ++next_verification_refused)
            add_refused(verification.refused[next_verification_refused], verification, false);
        if (k == verification.series.size())
            break;
        Series& v = verification.series[k];
        if (one_each || in_original.count(key(v.id)) || listed_refused.count(key(v.id)) > 0)
            continue;
        PairOutcome p;
        p.id = v.id;
        p.kind = PairOutcome::Kind::only_verification;
        p.verification = input_file(verification, v);
        add(std::move(p), nullptr, &v);
    }
    return paired;
}

// Compares row k when it is a pair with common years.
void compare_row(Paired& paired, std::size_t k)
{
    PairOutcome& p = paired.pairs[k];
    if (p.kind != PairOutcome::Kind::compared)
        return;
    // Each series stands in one row only (identifiers are unique within a file).
    p.comparison = compare(std::move(*paired.originals[k]), std::move(*paired.verifications[k]));
    p.findings = examine(p.comparison);
}

Batch counted(Paired&& paired)
{
    Batch batch;
    for (const PairOutcome& p : paired.pairs) {
        switch (p.kind) {
        case PairOutcome::Kind::compared: {
            const Verdict verdict = p.comparison.verdict();
            ++batch.counts.compared;
            batch.counts.accepted_hardwoods += verdict.hardwoods_accept;
            batch.counts.accepted_conifers += verdict.conifers_accept;
            batch.counts.with_slip += p.has_slip();
            break;
        }
        case PairOutcome::Kind::no_common_year: ++batch.counts.no_common_year; break;
        case PairOutcome::Kind::only_original:
        case PairOutcome::Kind::only_verification: ++batch.counts.only_one_file; break;
        case PairOutcome::Kind::refused: ++batch.counts.refused; break;
        }
    }
    batch.pairs = std::move(paired.pairs);
    return batch;
}

} // namespace

Batch compare_files(MeasurementFile original, MeasurementFile verification)
{
    Paired paired = pair_series(original, verification);
    // The pairs are independent: they are compared on every core the machine has.
    const std::size_t rows = paired.pairs.size();
    const std::size_t workers =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(rows, 1));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < rows;)
            compare_row(paired, k);
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    return counted(std::move(paired));
}

std::optional<Batch> compare_files(MeasurementFile original, MeasurementFile verification,
                                   const BatchProgress& progress)
{
    Paired paired = pair_series(original, verification);
    const std::size_t total = paired.pairs.size();
    if (!progress(0, total))
        return std::nullopt;
    for (std::size_t k = 0; k < total; ++k) {
        compare_row(paired, k);
        if (!progress(k + 1, total))
            return std::nullopt;
    }
    return counted(std::move(paired));
}

} // namespace remeter
