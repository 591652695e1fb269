#pragma once

#include "NColor.h"
#include "NPath.h"
#include "NString.h"
#include "qelCMM.h"

// A framework profile reference that is closed when it goes out of scope.
class UProfileRef {
public:
    explicit UProfileRef(void* handle = nullptr) : _handle(handle) {}
    UProfileRef(const UProfileRef&) = delete;
    UProfileRef& operator=(const UProfileRef&) = delete;
    ~UProfileRef() { qelCMM_CloseProfile(&_handle); }
    void* get() const { return _handle; }
    // Closes the reference held and takes another.
    void reset(void* handle)
    {
        qelCMM_CloseProfile(&_handle);
        _handle = handle;
    }

    // A new reference to the profile in the file, or null (an empty path too).
    static void* LoadFile(const NPath& file)
    {
        return file.Empty() ? nullptr
                            : qelCMM_LoadProfileFromFile(file.DataBOM(NString::kEncodingUTF8).c_str());
    }
    // A new reference to the profile of that description, or null.
    static void* LoadName(const NString& name)
    {
        return name.Empty() ? nullptr : qelCMM_LoadProfileFromName(name.DataBOM().c_str(), 0);
    }

private:
    void* _handle;
};

// The n-colour spaces NCHA5 to NCHA12.
inline bool IsNCHASpace(unsigned space)
{
    return space >= NColor::kSpaceNCHA5 && space <= NColor::kSpaceNCHA12;
}
