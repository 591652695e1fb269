#pragma once

// Conversions between polar and square coordinates of the polar deformation
// grids. Angles are in radians; x is the horizontal and y the vertical
// coordinate, and an angle of 0 points along +y.
class UPolar {
public:
    UPolar() = delete;

    // x = x0 + radius * sin(angle), y = y0 + radius * cos(angle).
    static void Polar2Square(double angle, double radius, double x0, double y0, double* x, double* y);
    // The polar form of the point (c, b) seen from (a, d): with dx = a - c
    // and dy = d - b, the radius sqrt(dx^2 + dy^2) and the angle atan(dx / dy)
    // brought into 0 to 2 pi.
    static void Square2Polar(double a, double b, double c, double d, double* angle, double* radius);
};
