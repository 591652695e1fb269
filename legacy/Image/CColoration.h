#pragma once

// A coloration (a colourway of a multichannel design) of the older colorations
// model: an ordered list of owned coloration items, one per channel (list
// elements are 8-byte item addresses), and the settings of the whole
// colourway: name and password, colour space, profile and proofing (in the
// embedded extension), the ink setting, the predominances (0..255), dark
// mode, support density, maximum ink (percent x 10 summed over the inks),
// simulation type, comments (up to 255 characters), a tone curve, the
// free-form "IData" container, a location bit set that filters colorations,
// and an undo history of 20 states.

#include "CColorationEXT.h"
#include "CCurveData.h"
#include "CLibDataBlock.h"
#include "CList.h"
#include "CMarker.h"
#include "NPath.h"
#include "qelTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArbitraryMap;
class CColorationItem;
class CColorations;
class CDataContainer;
class CStreamUndo;
class NDateTime;

class CColoration : public CList, public CMarker {
public:
    static constexpr uint32_t kClassID = qelfolders::FourCC('C', 'o', 'l', 'o');
    static constexpr int kUndoDepth = 20;

    CColoration(CMemoryController* controller, CColorations* owner, int16_t colorSpace, const char* profile,
                const NPath* relativePath);
    CColoration(CColoration& source, CColorations* owner);
    ~CColoration() override;
    CColoration(const CColoration&) = delete;

    uint32_t GetClassID() const { return kClassID; }
    CColorations* GetSuper() const { return _owner; }
    // The folder's text led by its byte-order mark.
    std::string GetRelativePath() const { return _relativePath.DataBOM(); }
    using CList::operator=;
    CColoration& operator=(CColoration& source);
    using CList::operator==;
    bool operator==(CColoration& other);

    // --- items ---------------------------------------------------------------------
    // A copy of the source, or for null a new item (channel 0, no name).
    CColorationItem* NewItem(CColorationItem* source);
    void DisposeItem(CColorationItem* item);
    CColorationItem* ItemAt(int index);
    CColorationItem* GetColorationItemFromChannelNo(int16_t channelNo);
    CColorationItem* GetColorationItemFromChannelName(const unsigned char* name);
    void SetMaskMode(long mode);
    uint8_t UseCompositeChannels() const;

    // --- settings --------------------------------------------------------------------
    void GetName(unsigned char* destination) const { _ext.GetName(destination); }
    void SetName(const unsigned char* name) { _ext.SetName(name); }
    void GetPassword(char* destination, long length) const { _ext.GetPassword(destination, length); }
    void SetPassword(const char* password) { _ext.SetPassword(password); }
    void ClearPassword() { _ext.ClearPassword(); }
    void GetComments(unsigned char* destination) const;
    void SetComments(const unsigned char* comments);
    void LockEdit(uint8_t lock) { _editLock = lock; }
    void UnlockEdit() { _editLock = 0; }
    uint8_t IsEditLocked() const { return _editLock; }
    void CopySource(uint8_t copySource) { _copySource = copySource; }
    uint8_t IsCopySource() const { return _copySource; }
    uint32_t GetBackPredominance() const { return _backPredominance; }
    void SetBackPredominance(uint32_t value) { _backPredominance = value; }
    uint32_t GetForePredominance() const { return _forePredominance; }
    void SetForePredominance(uint32_t value) { _forePredominance = value; }
    // A stored 255 reads (and is kept) as 102; setting 255 stores 254.
    uint32_t GetDarkPredominance();
    void SetDarkPredominance(long value);
    uint32_t GetDarkMode() const { return _darkMode; }
    void SetDarkMode(uint32_t value) { _darkMode = value; }
    uint32_t GetSupportDensity() const { return _supportDensity; }
    void SetSupportDensity(uint32_t value) { _supportDensity = value; }
    uint32_t GetMaxInk() const { return _maxInk; }
    void SetMaxInk(uint32_t value) { _maxInk = value; }
    uint32_t GetSimulationType() const { return _simulationType; }
    void SetSimulationType(uint32_t value) { _simulationType = value; }
    int32_t GetLocation() const { return _location; }
    void SetLocation(int32_t location) { _location = location; }
    CDataContainer* GetIDataContainer() { return _iData.get(); }
    const std::string& GetLoadPath() const { return _loadPath; }
    void SetLoadPath(const std::string& path) { _loadPath = path; }
    void GetRGBWorkingProfile(char* destination, long length) const;
    void GetCMYKWorkingProfile(char* destination, long length) const;
    void SetRGBWorkingProfile(const char* name);
    void SetCMYKWorkingProfile(const char* name);
    CColorationEXT* GetDataEXT() { return &_ext; }
    int32_t GetStreamVersion() const { return _streamVersion; }

    // --- colour space, profile and proofing ------------------------------------------
    int16_t GetColorSpace() const { return _ext.GetColorSpace(); }
    void GetColorProfileName(char* destination, long length) const { _ext.GetColorProfileName(destination, length); }
    int32_t GetColorProfileIntent() const { return _ext.GetColorProfileIntent(); }
    int8_t GetColorProfileBlackPointCompensation() const { return _ext.GetColorProfileBlackPointCompensation(); }
    bool GetPreserveColors() const { return _ext.GetPreserveColors(); }
    void SetPreserveColors(bool preserve) { _ext.SetPreserveColors(preserve); }
    void SetColorSpace(int16_t space, const char* profile, uint8_t preserve, int16_t intent, char blackPoint)
    {
        _ext.SetColorSpace(space, profile, preserve, intent, static_cast<int8_t>(blackPoint));
    }
    // Converts the items that follow the coloration's profile (with preserve,
    // only those in another space) and then takes the space and profile.
    void ConvertColorSpace(int16_t space, const char* profile, uint8_t preserve, int16_t intent, char blackPoint);
    bool IsValidEnmbededSRGBData();
    void UseEnmbededSRGBData();
    void ResetUseColorProfile();
    int32_t GetProofingIntent() const { return _ext.GetProofingIntent(); }
    void SetProofingIntent(int32_t intent) { _ext.SetProofingIntent(intent); }
    int8_t GetProofingBlackPointCompensation() const { return _ext.GetProofingBlackPointCompensation(); }
    void SetProofingBlackPointCompensation(int8_t value) { _ext.SetProofingBlackPointCompensation(value); }
    void GetProofingProfileName(char* destination, long length) const
    {
        _ext.GetProofingProfileName(destination, length);
    }
    void SetProofingProfileName(const char* name) { _ext.SetProofingProfileName(name); }
    int8_t GetProofingSimulationWhitePaper() const { return _ext.GetProofingSimulationWhitePaper(); }
    void SetProofingSimulationWhitePaper(int8_t value) { _ext.SetProofingSimulationWhitePaper(value); }
    int8_t GetProofingSimulationBlackInk() const { return _ext.GetProofingSimulationBlackInk(); }
    void SetProofingSimulationBlackInk(int8_t value) { _ext.SetProofingSimulationBlackInk(value); }
    bool GetShowSoftProof() const { return _ext.GetShowSoftProof(); }
    void SetShowSoftProof(bool show) { _ext.SetShowSoftProof(show); }
    void SetColorGammut(uint8_t red, uint8_t green, uint8_t blue) { _ext.SetColorGammut(red, green, blue); }
    void GetColorGammut(uint8_t* red, uint8_t* green, uint8_t* blue) const
    {
        _ext.GetColorGammut(red, green, blue);
    }
    void SetShowColorGammut(bool show) { _ext.SetShowColorGammut(show); }
    bool GetShowColorGammut() const { return _ext.GetShowColorGammut(); }

    // --- ink setting ---------------------------------------------------------------------
    uint8_t IsInkEnable() const { return _ext.IsInkEnable(); }
    // Turning ink off turns it off on every item.
    void SetInkEnable(uint8_t enable);
    int16_t GetInkSettingName(char* destination, long length) const
    {
        return _ext.GetInkSettingName(destination, length);
    }
    // Brings every item's ink levels to the ink set's inks (keeping each
    // ink's level) and, for RGB ink sets, its colour; then stores the name:
    // 1, or 0 when the name is too long.
    int16_t SetInkSettingName(const char* name, const qelTypes::TRipInkColors* inks);
    int16_t ClearInkSettingName();
    qelTypes::TRipInkColors* GetInkColorsAddr() { return _ext.GetInkColorsAddr(); }

    // --- colour adjustments: every item's, its library record dropped -----------------
    void ChangeColorationHSL(long hue, long saturation, long lightness);
    void ChangeColorationHue(long hue);
    void ChangeColorationSaturation(long saturation);
    void ChangeColorationLightness(long lightness);

    // --- curves, library data and undo ------------------------------------------------------
    bool HaveCurve() const { return _curve.Have(); }
    CArbitraryMap* GetCurve() { return _curve.Map(); }
    int16_t GetCurve(NPath* reference) const;
    void GetCurveFileName(unsigned char* destination) const;
    int16_t SetCurve(const NPath& file) { return ReadCurve(file); }
    int16_t DeleteCurve();
    int16_t ReadCurve(const NPath& file);
    // Builds the coloration's description (name, comments, the present date
    // and time) in the I/O block; null when the block cannot be had.
    char* GetColorLibDataAddr(unsigned* size);
    // The date and time values of that description.
    static int64_t PackDate(const NDateTime& when);
    static int64_t PackTime(const NDateTime& when);
    int16_t ResizeColorLibDataIO(long size) { return _libDataIO.Resize(GetMemoryController(), size); }
    void DisposeColorLibDataIO() { _libDataIO.Dispose(GetMemoryController()); }
    bool CanUndo();
    bool CanRedo();
    void EmptyRedo();
    int16_t RemoveState();
    // Pushes the extended form onto the undo history (at most 20 states; the
    // redo states are emptied when the flag is set): 0, -108 without memory,
    // or the writer's or the history's code.
    int16_t SaveState(uint8_t clearRedo);
    // Restore the previous (next) state, the present one going to the redo
    // (undo) states: 1 when there is none, -108 without memory, else the
    // reader's code.
    int16_t DoUndo();
    int16_t DoRedo();

    // --- stream forms ---------------------------------------------------------------------
    // The coloration stream (version 0x20000 written, 0x10000 read too) with
    // its items' streams, and the extended form (the stream at the reserved
    // size, the extension's stream, then every item's extension) that the
    // undo history keeps. Readers take the stream's length and answer -36 for
    // a count or fixed field past its end; the fields read so far stay.
    static constexpr int32_t kStreamVersion1 = 0x10000;
    static constexpr int32_t kStreamVersion2 = 0x20000;
    // Items whose edit lock the stream keeps.
    static constexpr int kMaxLockedItems = 4096;
    uint32_t GetStreamSize() override;
    int16_t SaveToStream(char* buffer) override;
    int16_t LoadFromStream(const char* buffer, long length) override;
    long GetStreamSizeEXT();
    int16_t SaveToStreamEXT(char* buffer);
    int16_t LoadFromStreamEXT(const char* buffer, long length);

    // --- pointer forms of the older documents (versions 20 to 61, 60 written) -----------
    long GetPtrSize();
    int16_t GetAsPtr(char* buffer, int16_t* version);
    // Applies a block to the coloration and the items it has: -36 when the
    // block is shorter than its fields and counts.
    int16_t SetFromPtr(const char* buffer, long size, int16_t version);
    // The number of item blocks; 0 for an unknown version or a block too short
    // to hold its count.
    static int16_t CountItemsFromPtr(const char* buffer, long size, int16_t version);

    void InitColoration(CColorations* owner, const NPath* relativePath);
    void DisposeColoration();
    void CopyColoration(CColoration& source);
    bool CompColoration(CColoration& other);

private:
    int16_t _snapshot(char** handle);
    int16_t _restore(char* handle);
    int16_t _step(bool undo);

    CColorations* _owner = nullptr;
    uint8_t _editLock = 0;
    uint8_t _copySource = 0;
    uint32_t _backPredominance = 255;
    uint32_t _forePredominance = 255;
    uint32_t _darkPredominance = 102;
    uint32_t _darkMode = 0;
    uint32_t _supportDensity = 255;
    uint32_t _maxInk = 2295;
    uint32_t _simulationType = 1;
    CCurveData _curve;
    unsigned char _comments[256] = {};
    CLibDataBlock _libDataIO;
    std::unique_ptr<CDataContainer> _iData;
    std::unique_ptr<CStreamUndo> _undo;
    NPath _relativePath;
    std::string _loadPath;
    int32_t _streamVersion = 0x20000;
    int32_t _location = 0;
    CColorationEXT _ext;
    char _rgbWorkingProfile[65] = {};
    char _cmykWorkingProfile[65] = {};
};
