#pragma once

// An integer kept in unscaled units (scale 1) and read or written at any
// display scale. GetValue (scale) gives the stored value x scale, SetValue
// (value, scale) stores value / scale, both rounded to the nearest integer
// with exact halves toward zero (UScale). A result outside -1,247,483,648 ..
// 1,247,483,647 is refused: GetValue then gives the stored value as it is
// and SetValue leaves it unchanged. Assignment and the compound operators
// work on the stored value directly; plain integers are taken as unscaled.

#include <cstdint>

class CScaledLong {
public:
    CScaledLong() = default;
    CScaledLong(int64_t value, double scale);
    CScaledLong(const CScaledLong& other) = default;
    virtual ~CScaledLong();

    virtual CScaledLong& operator=(const CScaledLong& other);
    virtual CScaledLong& operator=(int64_t value);
    virtual CScaledLong& operator+=(const CScaledLong& other);
    virtual CScaledLong& operator+=(int64_t value);
    virtual CScaledLong& operator-=(const CScaledLong& other);
    virtual CScaledLong& operator-=(int64_t value);
    virtual int64_t GetValue(double scale) const;
    virtual void SetValue(int64_t value, double scale);
    virtual void InitScaledLong(int64_t value, double scale);
    virtual void DisposeScaledLong();

private:
    int64_t _value = 0;
};

// The sum and difference of the two values read at scale 1.
int64_t operator+(const CScaledLong& a, const CScaledLong& b);
int64_t operator-(const CScaledLong& a, const CScaledLong& b);
