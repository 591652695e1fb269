#include "CPSProperties.h"

int32_t CPSProperties::GetProperty(const char*, long, char*, long)
{
    return kNotAvailable;
}
int32_t CPSProperties::SetProperty(const char*, long, const char*)
{
    return kNotAvailable;
}
int32_t CPSProperties::CheckSupported()
{
    return kNotAvailable;
}
int32_t CPSProperties::GetNChanels(long&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetChanelName(long, char*, int)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetImageMode(long&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetNPaths(long&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetPathName(long, char*, int)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetPathContens(long, void**)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetWorkPathIdx(long&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetClipPathIdx(long&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetTargetPathIdx(long&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetDefaultUnits(long&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetTileName(char*, int)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetDocWidth(double&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetDocHeight(double&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetDocResolution(double&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetDocDepth(long&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetRapport(void**)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetNChanelFromName(const char*, long&)
{
    return kNotAvailable;
}
int32_t CPSProperties::GetIData(void**)
{
    return kNotAvailable;
}
