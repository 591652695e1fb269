#pragma once

// The filler over the older coloration model: reading hands the container to
// ULayoutFillerIData::FillLayout with the document's properties, the
// coloration and the three user data (the coloration's own is its
// GetIDataContainer); writing hands it to ULayoutFillerIData::FillData. No
// member is owned; all are null at first.
//
// FillData answers false when there is no container or when the walk
// stopped with a non-zero result, so a caller never takes a failed fill for
// a filled layout.

#include "CLayoutFillData.h"

class CColoration;
class CDataContainer;
class CPSProperties;

class CLayoutFillFromIData : public CLayoutFillData {
public:
    CLayoutFillFromIData() = default;
    ~CLayoutFillFromIData() override;

    // data: a CColoration.
    void SetDataContainer(void* data) override;
    bool FillData(int32_t index, CLayoutContainer* container, int16_t write) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;
    virtual void SetPSProperty(CPSProperties* properties);
    virtual void SetDataUserDoc(CDataContainer* container);
    virtual void SetDataUserSys(CDataContainer* container);

private:
    CDataContainer* _colorationData() const;

    CPSProperties* _properties = nullptr;
    CColoration* _coloration = nullptr;
    CDataContainer* _userDoc = nullptr;
    CDataContainer* _userSys = nullptr;
};
