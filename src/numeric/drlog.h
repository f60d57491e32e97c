// Logarithms and exponentials that keep their accuracy where the plain
// formula would cancel: x - 1 - ln x, x - ln(1 + x), ln(1 + x), e^x - 1.
#pragma once

namespace numeric {

// x - 1 - ln x for x > 0.
double DRLOG(double x);

// x - ln(1 + x) for x > -1, in double and in single precision.
double DRLOG1(double x);
float SRLOG1(float x);

// ln(1 + x) for x > -1, single precision.
float SLNREL(float x);

// e^x - 1; -1 where e^x is below the machine precision.
double DREXP(double x);

}  // namespace numeric
