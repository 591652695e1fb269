#pragma once

// Blanks the values of a container before texts are read into it: every
// field, colour and gradient item directly inside the container (nested
// containers are left alone). -109 for a null container, else 0.

#include <cstdint>

class CLayoutContainer;

class ULayoutSetBlank {
public:
    static constexpr int16_t kNoContainer = -109;

    ULayoutSetBlank() = delete;
    static int16_t SetBlank(CLayoutContainer* container);
};
