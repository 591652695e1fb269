#pragma once

// The result of an automation run whatever leaves it: its own code, the
// value of a thrown integer, 'fbar' for any other exception.

#include <cstdint>

namespace automationbundle {

constexpr int32_t kOtherFailure = 0x66626172; // 'fbar'

template <class Run> int32_t Guarded(Run&& run)
{
    try {
        return run();
    } catch (int32_t code) {
        return code;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kOtherFailure;
    }
}

} // namespace automationbundle
