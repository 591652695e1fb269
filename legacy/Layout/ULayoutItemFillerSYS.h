#pragma once

// Fills fields of the system: "Date" and "Time" (packed, now), "CMYKProfile"
// and "LabProfile" (the working profiles of those spaces); any other
// non-empty name gets the RGB working profile.

#include <cstdint>

class CLayoutFieldItem;

class ULayoutItemFillerSYS {
public:
    ULayoutItemFillerSYS() = delete;
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name);
    // The current date: year in bits 0-15, month in 23-26, day in 27-31.
    static uint32_t PackedDate();
    // The current time: hour in bits 0-15, minute in 20-25, second in 26-31.
    static uint32_t PackedTime();
    static uint32_t PackDate(int32_t year, int32_t month, int32_t day);
    static uint32_t PackTime(int32_t hour, int32_t minute, int32_t second);
};
