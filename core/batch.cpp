// Pairing the series of two files by identifier, and comparing each pair.
#include "core/batch.h"

#include <unordered_map>
#include <unordered_set>

namespace remeter {

Batch compare_files(const MeasurementFile& original, const MeasurementFile& verification)
{
    return *compare_files(original, verification, [](std::size_t, std::size_t) { return true; });
}

std::optional<Batch> compare_files(const MeasurementFile& original, const MeasurementFile& verification,
                                   const BatchProgress& progress)
{
    // Two files of one series each are one pair, whatever their identifiers (a TRIMS
    // file has none).
    const bool one_each = original.series.size() == 1 && verification.series.size() == 1;
    std::unordered_map<std::string, const Series*> in_verification;
    in_verification.reserve(verification.series.size());
    for (const Series& s : verification.series)
        in_verification.emplace(one_each ? original.series[0].id : s.id, &s);
    std::unordered_set<std::string> in_original;
    in_original.reserve(original.series.size());
    for (const Series& o : original.series)
        in_original.insert(o.id);
    std::size_t only_verification = 0;
    if (!one_each)
        for (const Series& v : verification.series)
            only_verification += in_original.count(v.id) == 0;

    const std::size_t total = original.series.size() + only_verification;
    if (!progress(0, total))
        return std::nullopt;
    Batch batch;
    batch.pairs.reserve(total);
    for (const Series& o : original.series) {
        PairOutcome p;
        p.id = one_each && o.id.empty() ? verification.series[0].id : o.id;
        p.original = input_file(original, o);
        const auto found = in_verification.find(o.id);
        if (found == in_verification.end()) {
            p.kind = PairOutcome::Kind::only_original;
            ++batch.counts.only_one_file;
        } else {
            const Series& v = *found->second;
            p.verification = input_file(verification, v);
            if (!common_span(o, v)) {
                p.kind = PairOutcome::Kind::no_common_year;
                ++batch.counts.no_common_year;
            } else {
                p.comparison = compare(o, v);
                p.findings = examine(p.comparison, coarser_unit_mm(original.format, verification.format));
                batch.counts.with_slip += p.has_slip();
                const Verdict verdict = p.comparison.verdict();
                ++batch.counts.compared;
                batch.counts.accepted_hardwoods += verdict.hardwoods_accept;
                batch.counts.accepted_conifers += verdict.conifers_accept;
            }
        }
        batch.pairs.push_back(std::move(p));
        if (!progress(batch.pairs.size(), total))
            return std::nullopt;
    }
    for (const Series& v : verification.series) {
        if (one_each || in_original.count(v.id))
            continue;
        PairOutcome p;
        p.id = v.id;
        p.kind = PairOutcome::Kind::only_verification;
        p.verification = input_file(verification, v);
        ++batch.counts.only_one_file;
        batch.pairs.push_back(std::move(p));
        if (!progress(batch.pairs.size(), total))
            return std::nullopt;
    }
    return batch;
}

} // namespace remeter
