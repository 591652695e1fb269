#pragma once

// The filler over the colour framework's colorations: reading hands the
// container to ULayoutFillerNInformation::FillLayout with the document's
// properties, the coloration (whose information holds its own user data)
// and the document's and system's user data; writing hands it to
// ULayoutFillerNInformation::FillData. Elements one by one go through the
// item fillers for field, colour and gradient fields. No member is owned;
// all are null at first.
//
// FillData answers false when there is no container or when the walk
// stopped with a non-zero result, so a caller never takes a failed fill for
// a filled layout; FillElement answers false without an element or a
// coloration.

#include "CLayoutFillData.h"

class CDataContainer;
class CPSProperties;
class NColoration;

class CLayoutFillFromNInformation : public CLayoutFillData {
public:
    CLayoutFillFromNInformation() = default;
    ~CLayoutFillFromNInformation() override;

    // data: an NColoration.
    void SetDataContainer(void* data) override;
    bool FillData(int32_t index, CLayoutContainer* container, int16_t write) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;
    virtual void SetPSProperty(CPSProperties* properties);
    virtual void SetDataUserDoc(CDataContainer* container);
    virtual void SetDataUserSys(CDataContainer* container);

    NColoration* Coloration() const { return _coloration; }

private:
    CPSProperties* _properties = nullptr;
    NColoration* _coloration = nullptr;
    CDataContainer* _userDoc = nullptr;
    CDataContainer* _userSys = nullptr;
};
