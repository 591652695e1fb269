/*
 * Opens a colour profile by name or through the ticket's file and holds its handle until Close.
 * Load and assignment both close the held profile first, so one object never has two open.
 */
#include "NRProfile.h"

#include "NRipErrorBoundary.h"
#include "QelRipEngineExceptions.h"

NIMPLEMENT_DYNAMIC(NRProfile, NRUrl)

NRProfile::NRProfile() = default;

NRProfile::NRProfile(const NRProfile& other) : NRUrl(other)
{
    *this = other;
}

NRProfile::~NRProfile()
{
    NRProfile::Close();
}

NRProfile& NRProfile::operator=(const NRProfile& other)
{
    // Without this test, self-assignment would close the profile before duplicating it.
    if (&other == this)
        return *this;
    NRProfile::Close();
    NRUrl::operator=(other);
    _engine = other._engine;
    // Each resource closes its own handle, so sharing one would close it twice.
    _profile = other._profile ? qelCMM_DuplicateProfile(other._profile) : nullptr;
    return *this;
}

void NRProfile::Clone(const NRProfile& other)
{
    *this = other;
}

int32_t NRProfile::Close()
{
    if (_profile)
        qelCMM_CloseProfile(&_profile);
    _profile = nullptr;
    return 0;
}

bool NRProfile::IsOpen() const
{
    return _profile != nullptr;
}

int32_t NRProfile::Load(NRipBasePtrArray*)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        Close();
        const NString name(_fileName.Data(NString::kEncodingUTF8), NString::kEncodingUTF8);
        // A built-in profile by its name; a file through its descriptor.
        _profile = name.Data(NString::kEncodingUTF8).rfind('@', 0) == 0
                       ? qelCMM_LoadProfileFromFile(name.DataBOM().c_str())
                       : NRipTicketFile::LoadProfile(*OpenedFile());
        if (!_profile)
            throw QelFileCannotOpenException(_fileName.Data(NString::kEncodingUTF8),
                                             QelFileCannotOpenException::eCode);
        return 0;
    });
}
