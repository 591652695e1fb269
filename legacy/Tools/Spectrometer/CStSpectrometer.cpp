#include "CStSpectrometer.h"

int16_t CStSpectrometer::sMode = 2;
CStSpectrometer* CStSpectrometer::sStSpectrometer = nullptr;

CStSpectrometer::CStSpectrometer(bool makeActive) : _options{3, 0, 0, 9600, 1, 0}
{
    if (makeActive)
        sStSpectrometer = this;
}

CStSpectrometer::~CStSpectrometer()
{
    if (sStSpectrometer == this)
        sStSpectrometer = nullptr;
}

int16_t CStSpectrometer::CustomGetOption(int32_t index, int32_t* value) const
{
    if (index < 0 || index >= kOptionCount || !value)
        return -1;
    *value = _options[std::size_t(index)];
    return 0;
}

int16_t CStSpectrometer::CustomSetOption(int32_t index, int32_t value)
{
    if (index < 0 || index >= kOptionCount)
        return -1;
    _options[std::size_t(index)] = value;
    return 0;
}

int16_t CStSpectrometer::GetOption(int32_t index, int32_t* value)
{
    return sStSpectrometer ? sStSpectrometer->CustomGetOption(index, value) : int16_t(-1);
}

int16_t CStSpectrometer::SetOption(int32_t index, int32_t value)
{
    return sStSpectrometer ? sStSpectrometer->CustomSetOption(index, value) : int16_t(-1);
}
