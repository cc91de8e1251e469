#pragma once
// How the output writes a p-value: the same digits on every target, so that
// the Windows build's report is the Linux build's byte for byte (their
// mathematical libraries may differ in a figure's last bits, never in its
// sixth significant digit but by a rounding's chance).
#include <string>

// The value rounded to 6 significant digits, as the JSON holds it.
double six_digits(double value);

// A p-value for a person: "3e-17", "0.012", or from its upper tail where it
// lies near 1, "1 - 2.1e-09"; a tail too far out for a double, "2e-308 or
// less".
std::string describe_p(double p, double q);
