#pragma once

#include "NPath.h"
#include "QelFolders.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>

class CMemoryController;

// Units of texture origins (those of UUnitConvert): 0 pixels, 1 points,
// 2 inches, 3 millimetres, 4 centimetres, 5 picas, 6 repeats, 7 metres.
using MeasureUnits = uint32_t;

// The newer settings of one coloration item (one channel) of the older
// colorations model: its name (length-prefixed, up to 32 characters) and
// channel number (-2 the composite channel), its own colour profile and
// whether it uses it (1) or the coloration's (0), a texture image file with
// its placement (repeat mode 0 Infinite, 1 Repeatsize, 2 Fullrapport; origins
// in their units; rate = scale / 100), the transparency (stored as 255 minus
// the value), the ink levels and comments (up to 255 characters).
//
// The texture path is kept absolute or relative to the relative-path folder
// (normally the colorations file's folder); the old folder is the one the
// file was written from. While a plug-in's shared image-file list is
// installed (CImageFileRefs.h), the resolved texture path is registered there
// for as long as the extension names it. A texture path of a text that the
// path syntax rejects, as an outside stream or flavour may carry, is taken
// for no texture file.
//
// Text getters with a destination and a length copy the text when the length
// is at least its number of characters (the destination holds one more byte).
class CColorationItemEXT {
public:
    static constexpr uint32_t kClassID = qelfolders::FourCC('C', 'l', 'x', 'i');

    CColorationItemEXT(CMemoryController* controller, int16_t channelNo, const unsigned char* name,
                       void* owner, const NPath* relativePath, const NPath* oldRelativePath);
    CColorationItemEXT(CColorationItemEXT& source, void* owner);
    ~CColorationItemEXT();

    CColorationItemEXT& operator=(CColorationItemEXT& source);
    bool operator==(CColorationItemEXT& other);

    uint32_t GetClassID() const { return kClassID; }
    void* GetSuper() const { return _owner; }
    // The folder's text led by its byte-order mark.
    std::string GetRelativePath() const;

    void GetChannelColorProfile(char* destination, long length) const;
    // Up to 64 characters, else (or for null) empty; the item then uses its
    // own profile.
    void SetChannelColorProfile(const char* name);
    long GetUseColorProfile() const { return _useColorProfile; }
    void SetUseColorProfile(long use) { _useColorProfile = static_cast<int32_t>(use); }

    void GetChannelName(unsigned char* destination) const;
    void SetChannelName(const unsigned char* name);
    int16_t GetChannelNo() const { return _channelNo; }
    void SetChannelNo(int16_t channelNo) { _channelNo = channelNo; }

    bool HaveImageFile() const { return !_imageFile.Empty(); }
    bool HaveRelativeImageFile() const { return !_relativePath.Empty(); }
    bool IsRelativeImageFile() const { return !_imageFile.Empty() && _imageFile.IsRelative(); }
    int16_t GetImageFile(NString& path) const;
    int16_t GetImageFile(NString& path, bool relative) const;
    int16_t GetLiteralImageFile(NString& path) const;
    int16_t SetImageFile(const NString& path, bool makeRelative);
    int16_t SetLiteralImageFile(const NString& path);
    int16_t DeleteImageFile();
    int32_t GetRepeatModeImageFile() const { return _repeatMode; }
    void SetRepeatModeImageFile(int32_t mode) { _repeatMode = mode; }
    void GetOriginHImageFile(double* origin, MeasureUnits* units) const;
    void GetOriginVImageFile(double* origin, MeasureUnits* units) const;
    void SetOriginHImageFile(double origin, MeasureUnits units);
    void SetOriginVImageFile(double origin, MeasureUnits units);
    // The origins in pixels at the resolution (pixels per inch) and repeat size.
    double GetOriginHPixImageFile(double resolution, double repeat) const;
    double GetOriginVPixImageFile(double resolution, double repeat) const;
    double GetRateImageFile() const { return _rate; }
    void SetRateImageFile(double rate) { _rate = rate; }

    long GetTransparency() const { return 255 - _storedTransparency; }
    void SetTransparency(long value) { _storedTransparency = static_cast<int32_t>(255 - value); }

    uint8_t* GetInkEnableAddr() { return &_inkEnable; }
    uint8_t IsInkEnable() const { return _inkEnable; }
    void SetInkEnable(uint8_t enable) { _inkEnable = enable; }
    qelTypes::TRipInkLevels* GetInkLevelsAddr() { return &_inkLevels; }
    void GetInkLevels(qelTypes::TRipInkLevels* levels) const;
    void SetInkLevels(const qelTypes::TRipInkLevels* levels);

    // Copies when the comments are shorter than the size; else leaves the
    // destination unchanged.
    void GetComments(char* destination, unsigned long size) const;
    // Null clears; a longer text keeps its first 255 bytes.
    void SetComments(const char* text);

    int32_t GetStreamVersion() const { return _streamVersion; }
    // The extension's stream: 2161 bytes of version 0x10000. The reader
    // answers -36 for a stream shorter than that or an impossible ink count.
    static constexpr long kStreamSize = 2161;
    long GetStreamSize() const { return kStreamSize; }
    int16_t SaveToStream(char* buffer) const;
    int16_t LoadFromStream(const char* buffer, long length);
    const NPath& GetOldRelativePath() const { return _oldRelativePath; }

    void InitColorationItemEXT(CMemoryController* controller, int16_t channelNo, const unsigned char* name,
                               void* owner, const NPath* relativePath, const NPath* oldRelativePath);
    void DisposeColorationItemEXT() { DeleteImageFile(); }
    void CopyColorationItemEXT(CColorationItemEXT& source);
    bool CompColorationItemEXT(CColorationItemEXT& other);

private:
    // The path of the text, or an empty path (no texture file) for a text
    // that is no path.
    static NPath _imagePath(const NString& text);
    // The resolved path of the texture, false when there is none.
    bool _resolved(std::string& path) const;

    void* _owner = nullptr;
    CMemoryController* _controller = nullptr;
    unsigned char _channelName[33] = {};
    int16_t _channelNo = 0;
    int32_t _streamVersion = 0x10000;
    char _profileName[65] = {};
    int32_t _useColorProfile = 0;
    NPath _imageFile;
    int32_t _repeatMode = 0;
    double _originH = 0.0;
    double _originV = 0.0;
    MeasureUnits _unitsH = 3;
    MeasureUnits _unitsV = 3;
    double _rate = 1.0;
    int32_t _storedTransparency = 0;
    NPath _relativePath;
    NPath _oldRelativePath;
    uint8_t _inkEnable = 0;
    qelTypes::TRipInkLevels _inkLevels = {};
    char _comments[256] = {};
};

// Shared by the classes of the older model: a folder in folder form (ending
// with a separator), or empty.
NPath FolderForm(const NPath* folder);
// Copies a length-prefixed string cut to `maximum` characters.
void CopyPascal(unsigned char* destination, const unsigned char* source, unsigned maximum);
// Copies a C string of at most `maximum` characters, else stores it empty.
void CopyLimited(char* destination, const char* source, size_t maximum);
// Copies `text` to the destination under the length rule of the getters.
bool CopyOut(char* destination, long length, const char* text);
// Two paths equal without regard to case.
bool SamePathNoCase(const NPath& a, const NPath& b);
