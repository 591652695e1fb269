#include "UPolar.h"

#include <cmath>

void UPolar::Polar2Square(double angle, double radius, double x0, double y0, double* x, double* y)
{
    *x = x0 + radius * std::sin(angle);
    *y = y0 + radius * std::cos(angle);
}

void UPolar::Square2Polar(double a, double b, double c, double d, double* angle, double* radius)
{
    const double dx = a - c;
    const double dy = d - b;
    *radius = std::sqrt(dx * dx + dy * dy);
    double value = std::atan(dx / dy);
    if (dy < 0)
        value += 3.1415926536;
    else if (dx < 0)
        value += 6.2831853072;
    *angle = value;
}
