/*
 * Sorts its own copy of the samples and reads the summary figures off by position.
 */
#include "Statistics.h"

#include <algorithm>
#include <cmath>

Summary summarise(std::vector<double> samples)
{
    Summary summary;
    summary.count = samples.size();
    if (samples.empty())
        return summary;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    summary.minimum = samples.front();
    summary.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    // For 150 samples the rank is ceil(148.5) = 149, so index 148; for 50 it is the maximum.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
    summary.percentile99 = samples[std::max<std::size_t>(rank, 1) - 1];
    return summary;
}
