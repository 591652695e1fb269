#include "CScaledLong.h"

#include "UScale.h"

CScaledLong::CScaledLong(int64_t value, double scale)
{
    InitScaledLong(value, scale);
}

CScaledLong::~CScaledLong() = default;

CScaledLong& CScaledLong::operator=(const CScaledLong& other)
{
    _value = other._value;
    return *this;
}

CScaledLong& CScaledLong::operator=(int64_t value)
{
    _value = value;
    return *this;
}

CScaledLong& CScaledLong::operator+=(const CScaledLong& other)
{
    _value += other._value;
    return *this;
}

CScaledLong& CScaledLong::operator+=(int64_t value)
{
    _value += value;
    return *this;
}

CScaledLong& CScaledLong::operator-=(const CScaledLong& other)
{
    _value -= other._value;
    return *this;
}

CScaledLong& CScaledLong::operator-=(int64_t value)
{
    _value -= value;
    return *this;
}

int64_t CScaledLong::GetValue(double scale) const
{
    int64_t value = _value;
    UScale::ScaleLong(value, scale);
    return value;
}

void CScaledLong::SetValue(int64_t value, double scale)
{
    if (UScale::UnscaleLong(value, scale))
        _value = value;
}

void CScaledLong::InitScaledLong(int64_t value, double scale)
{
    SetValue(value, scale);
}

void CScaledLong::DisposeScaledLong() {}

int64_t operator+(const CScaledLong& a, const CScaledLong& b)
{
    return a.GetValue(1.0) + b.GetValue(1.0);
}

int64_t operator-(const CScaledLong& a, const CScaledLong& b)
{
    return a.GetValue(1.0) - b.GetValue(1.0);
}
