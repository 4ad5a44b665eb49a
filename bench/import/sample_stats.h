#pragma once

// Median and spread of the times of one benchmark, for the counters the import benchmarks print.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tavolune::bench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The sample standard deviation: the "±" of the figures quoted.
inline double spread(const std::vector<double> &values)
{
    if (values.size() < 2)
        return 0;
    double mean = 0;
    for (const double value : values)
        mean += value;
    mean /= double(values.size());
    double squares = 0;
    for (const double value : values)
        squares += (value - mean) * (value - mean);
    return std::sqrt(squares / double(values.size() - 1));
}

// Highest less lowest: the spread some benchmarks print beside their median.
inline double range(const std::vector<double> &values)
{
    if (values.empty())
        return 0;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

// NAME_ms and NAME_sd_ms.
inline void reportTimes(benchmark::State &state, const std::string &name,
                        const std::vector<double> &milliseconds)
{
    state.counters[name + "_ms"] = median(milliseconds);
    state.counters[name + "_sd_ms"] = spread(milliseconds);
}

} // namespace tavolune::bench
