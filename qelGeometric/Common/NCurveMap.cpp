#include "NCurveMap.h"

#include "NString.h"

NIMPLEMENT_DYNAMIC_NOFACTORY(NCurveMap, NBaseObject)

NCurveMap::~NCurveMap() = default;

NCurveMap& NCurveMap::operator=(const NCurveMap&)
{
    return *this;
}

bool NCurveMap::operator==(const NCurveMap&) const
{
    return false;
}

bool NCurveMap::operator!=(const NCurveMap& other) const
{
    return !(*this == other);
}

int NCurveMap::LoadFromStream(std::istream&)
{
    return 0;
}

int NCurveMap::LoadFromFile(const std::string&)
{
    return 0;
}

int NCurveMap::SaveToFile(const std::string&)
{
    return 0;
}

int NCurveMap::GetCurve(int, TCurvePoints&) const
{
    return 0;
}

int NCurveMap::SetCurve(int, const TCurvePoints&)
{
    return 0;
}

int NCurveMap::PushBackCurve(const TCurvePoints&)
{
    return 0;
}

bool NCurveMap::RasterPoints8(int*, int) const
{
    return true;
}

bool NCurveMap::RasterPoints16(int*, int) const
{
    return true;
}

std::string NCurveMap::GetCurveID(int) const
{
    return NString::StringWithInt(-1);
}

int NCurveMap::Count() const
{
    return 0;
}
