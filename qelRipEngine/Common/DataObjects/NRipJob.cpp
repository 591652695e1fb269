#include "NRipJob.h"

NIMPLEMENT_DYNAMIC_NOFACTORY(NRipJob, NRipBaseObject)

NRipJob::~NRipJob() = default;

bool NRipJob::GetSourceURLbyID(const NString&, NPath&)
{
    return false;
}

NString NRipJob::GetSourceIDbyURL(const NPath&)
{
    return NString();
}

int32_t NRipJob::GetSourceImagebyID(const NString&, QelVImage&)
{
    return 0;
}

int32_t NRipJob::GetSourceImagebyURL(const NPath&, QelVImage&)
{
    return 0;
}

NBaseObject* NRipJob::GetSourceObjectByID(const NString&)
{
    return nullptr;
}

const NRuntimeClass* NRipJob::GetSourceTypeById(const NString&)
{
    return nullptr;
}

int32_t NRipJob::GetSourceDataById(const NString&, NString&)
{
    return -1;
}

NString NRipJob::GetSourceDataEncodingById(const NString&)
{
    return NString();
}
