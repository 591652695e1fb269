#pragma once

// A framed item that shows a picture: the file (PATH option, resolved
// against the relative base, the layout file's folder; in a document read
// through a gate the folder of the name the gate gives, and the file opened
// by the gate, CLayoutFileGate) is read through the
// process-wide image reader (CStRWGWorldPtr) into an offscreen and drawn at
// its natural size, 72 / horizontal resolution x image scale points a
// pixel, or at a fixed width and height counted in image pixels. A resized
// copy is kept so that drawing again at one size does not resample; reading
// a new picture releases it. Old-style paths (':' separated, a leading ':'
// meaning relative) are turned into '\' separated ones before the style
// conversion. Resolutions are 16.16 fixed point, pixels per inch.

#include "CLayoutItem.h"
#include "NPath.h"

class NOffscreen;

class CLayoutImageItem : public CLayoutItem {
public:
    CLayoutImageItem(CMemoryController* controller, CLayoutElement* parent, const char* basePath);
    CLayoutImageItem(const CLayoutImageItem& other, CLayoutElement* parent);
    ~CLayoutImageItem() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    void Reset() override;
    void Scale(double newScale) override;

    virtual CLayoutImageItem& operator=(const CLayoutImageItem& other);
    virtual void GetFilePath(char* buffer, size_t size) const;
    // The reader's result (-37 for a path no path syntax reads); on failure
    // the previous picture stays.
    virtual int16_t SetFilePath(const NString& path);
    virtual void GetRelPath(char* buffer, size_t size) const;
    virtual void SetRelPath(const NString& path);
    virtual bool IsRelDataPath() const;
    virtual void GetDataPath(char* buffer, size_t size) const;
    virtual bool GetAbsDataPath(const NPath& base, NPath& out) const;
    virtual void InitLayoutImageItem(const char* basePath);
    virtual void DisposeLayoutImageItem();
    virtual void CopyLayoutImageItem(const CLayoutImageItem& other);

    const NOffscreen* Image() const { return _image; }
    const NOffscreen* ResizedImage() const { return _resized; }
    double ImageScale() const { return _imageScale; }
    void SetImageScale(double scale) { _imageScale = scale; }
    const NPath& FilePath() const { return _filePath; }
    const NPath& DataPath() const { return _dataPath; }
    const NPath& RelPath() const { return _relBase; }

private:
    void _release();

    NPath _filePath;
    NPath _dataPath;
    NPath _relBase;
    NOffscreen* _image = nullptr;
    NOffscreen* _resized = nullptr;
    int32_t _hRes = 72 << 16;
    int32_t _vRes = 72 << 16;
    double _imageScale = 1.0;
};
