/*
 * Keeps one registered image reader in a static slot and forwards static read requests to its
 * virtual method.
 */
#include "CStRWGWorldPtr.h"

CStRWGWorldPtr* CStRWGWorldPtr::sStRWGWorldPtr = nullptr;

CStRWGWorldPtr::CStRWGWorldPtr()
{
    sStRWGWorldPtr = this;
}

CStRWGWorldPtr::~CStRWGWorldPtr()
{
    // An object replaced by a later one leaves the slot to its successor.
    if (sStRWGWorldPtr == this)
        sStRWGWorldPtr = nullptr;
}

int16_t CStRWGWorldPtr::ReadAsGW(const char* path, NOffscreen** offscreen, int32_t* hRes, int32_t* vRes)
{
    if (!sStRWGWorldPtr)
        return kNotFound;
    return sStRWGWorldPtr->CustomReadAsGW(path, offscreen, hRes, vRes);
}

int16_t CStRWGWorldPtr::CustomReadAsGW(const char*, NOffscreen**, int32_t*, int32_t*)
{
    return kNotSupported;
}
