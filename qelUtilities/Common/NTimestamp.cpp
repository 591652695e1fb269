#include "NTimestamp.h"

#include <Poco/Timestamp.h>

#include <utility>

NTimestamp::NTimestamp() : value(Poco::Timestamp().epochMicroseconds()) {}

NTimestamp::NTimestamp(int64_t microseconds) : value(microseconds) {}

NTimestamp::NTimestamp(const NTimestamp& other) : NBaseObject(other), value(other.value) {}

NTimestamp::~NTimestamp() = default;

NTimestamp& NTimestamp::operator=(const NTimestamp& other)
{
    value = other.value;
    return *this;
}

int64_t NTimestamp::Update()
{
    value = Poco::Timestamp().epochMicroseconds();
    return value;
}

void NTimestamp::Swap(NTimestamp& other)
{
    std::swap(value, other.value);
}

NTimestamp NTimestamp::FromEpochTime(time_t seconds)
{
    return NTimestamp(static_cast<int64_t>(seconds) * 1000000);
}

NTimestamp NTimestamp::FromUtcTime(int64_t utcTime)
{
    return NTimestamp((utcTime - kUtcTimeOfEpoch) / 10);
}
