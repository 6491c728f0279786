/*
 * Reduces a list of samples to a few figures; no samples give zeros.
 */
#pragma once

#include <cstddef>
#include <vector>

struct Summary {
    std::size_t count = 0;
    double minimum = 0;
    double median = 0;
    double percentile99 = 0; // nearest rank
};

Summary summarise(std::vector<double> samples);
