#pragma once

// The probability that a chi-square variable of `degrees` degrees of freedom
// exceeds `statistic`: the regularised upper incomplete gamma function
// Q(degrees / 2, statistic / 2). NaN for a NaN or negative statistic.
double chi_square_p(double statistic, double degrees);
