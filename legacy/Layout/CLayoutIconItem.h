#pragma once

// A boolean field of a layout body that shows a picture when its value is
// true and nothing when it is false (the card's lock and location marks).
// The picture is a cairo image surface that the code setting it keeps
// alive; the item never owns it, and a clone shares it. It is drawn with
// its top-left corner at the item's drawing position, not limited by the
// item's size. Class code 'LIIc'; the field type is boolean after every
// reset.

#include "CLayoutFieldItem.h"

class CLayoutIconItem : public CLayoutFieldItem {
public:
    static constexpr uint32_t kClassID = layoutcodes::Code("LIIc");

    CLayoutIconItem(CMemoryController* controller, CLayoutElement* parent);
    ~CLayoutIconItem() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    void Reset() override;

    virtual CLayoutIconItem& operator=(const CLayoutIconItem& other);
    virtual void* GetIcon() const;
    virtual void SetIcon(void* icon);
    virtual void InitLayoutIconItem();
    virtual void DisposeLayoutIconItem();
    virtual void CopyLayoutIconItem(const CLayoutIconItem& other);

private:
    void* _icon = nullptr;
};
