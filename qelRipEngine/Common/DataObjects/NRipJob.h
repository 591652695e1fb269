#pragma once

// The job: the top of a job's element tree. Here it is the face that the
// transforms and their manager ask for the job's sources; every look-up
// answers "none" (false, empty, null, -1 for data) until the job ticket model
// fills them. The arguments and results are those of the transform manager's
// operations of the same names.

#include "NRipBaseObject.h"
#include "QelVImage.h"

#include <cstdint>

class NRipJob : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipJob)
public:
    using NRipBaseObject::NRipBaseObject;
    ~NRipJob() override;

    virtual bool GetSourceURLbyID(const NString& id, NPath& path);
    virtual NString GetSourceIDbyURL(const NPath& path);
    virtual int32_t GetSourceImagebyID(const NString& id, QelVImage& image);
    virtual int32_t GetSourceImagebyURL(const NPath& path, QelVImage& image);
    NBaseObject* GetSourceObjectByID(const NString& id) override;
    virtual const NRuntimeClass* GetSourceTypeById(const NString& id);
    virtual int32_t GetSourceDataById(const NString& id, NString& data);
    virtual NString GetSourceDataEncodingById(const NString& id);
};
