// The pair of widths the dating and reconciliation benchmarks share: two 1500-year
// series from a fixed generator, the verification with a few per cent of error, a
// missed ring (901 and 902 as one) and a false ring (1502 as two).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace remeter::bench {

inline constexpr int kFirstYear = 501;
inline constexpr int kYears = 1500;

// A fixed linear congruential generator: the same series on every machine.
class Numbers {
public:
    double uniform()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) * 0x1.0p-53;
    }
    double normal() { return std::sqrt(-2.0 * std::log(1.0 - uniform())) * std::cos(6.283185307179586 * uniform()); }

private:
    std::uint64_t state_ = 1500;
};

struct Widths {
    std::vector<double> original;
    std::vector<double> verification;
};

inline const Widths& widths()
{
    static const Widths w = [] {
        Numbers rnd;
        Widths made;
        double level = 0.0;
        for (int i = 0; i < kYears; ++i) {
            level = 0.5 * level + 0.4 * rnd.normal();
            made.original.push_back(std::round(100.0 * std::exp(level)) / 100.0);
        }
        for (double x : made.original)
            made.verification.push_back(std::round(100.0 * x * (1.0 + 0.03 * rnd.normal())) / 100.0);
        made.verification[400] += made.verification[401]; // rings 901 and 902 as one
        made.verification.erase(made.verification.begin() + 401);
        const double whole = made.verification[1000]; // ring 1502 as two
        made.verification[1000] = std::round(50.0 * whole) / 100.0;
        made.verification.insert(made.verification.begin() + 1001, whole - made.verification[1000]);
        return made;
    }();
    return w;
}

} // namespace remeter::bench
