#pragma once

// A field item that draws a picture in its rectangle through a shared image
// controller (path, relative base, scale, rate type), under its frame. The
// PATH option only resolves the path; the file is read at every drawing.
// RATE takes "S", "R", "F", "Z" or a percentage, which scales the item.

#include "CLayoutFieldItem.h"

class CLayoutSharedImageController;

class CLayoutSharedImageItem : public CLayoutFieldItem {
public:
    CLayoutSharedImageItem(CMemoryController* controller, CLayoutElement* parent, const char* basePath);
    CLayoutSharedImageItem(const CLayoutSharedImageItem& other, CLayoutElement* parent);
    ~CLayoutSharedImageItem() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    void Reset() override;
    void Scale(double newScale) override;

    virtual CLayoutSharedImageItem& operator=(const CLayoutSharedImageItem& other);
    virtual void GetFilePath(char* buffer, size_t size) const;
    virtual int16_t SetFilePath(const NString& path);
    virtual void GetRelPath(char* buffer, size_t size) const;
    virtual void SetRelPath(const NString& path);
    virtual int32_t GetRateType() const;
    virtual void SetRateType(int32_t type);
    virtual void InitLayoutSharedImageItem(const char* basePath);
    virtual void DisposeLayoutSharedImageItem();
    virtual void CopyLayoutSharedImageItem(const CLayoutSharedImageItem& other);

    CLayoutSharedImageController* Controller() const { return _controller; }

private:
    CLayoutSharedImageController* _controller = nullptr;
};
