#pragma once

// CPIVipsFileShared: one image file shared by every layer filter that names
// it. The file is read on first demand (GetReadFileItem) into a layer port
// with its resolution, repeat records, ICC profile and document resources,
// and kept while references remain; when the count falls to 0 the reading is
// forgotten (port, resources and profile freed) and the next demand reads
// the file again. A failed reading leaves the file unloaded.
//
// Reading: the file, reduced when a maximum size is set (scale = the larger
// of the two ratios, so the result still covers the maximum box; never
// enlarged), converted through the profile-conversion settings when set,
// then moved into the port (CVipsLayerPort). Without repeat resources the
// records are the defaults of a fresh tile of the file's size and of the
// horizontal resolution; the stored 'VRap' (520 bytes), else 'Rapp' (32
// bytes), and 'RapD' (56 bytes) are taken only at exactly those sizes.
//
// Codes: 0; -43 missing file; -50 a profile conversion to a colour space the
// engine has no code for; -108 no memory or an unexpected failure; the layer
// port's codes.

#include "CNewDataController.h"
#include "CVipsLayerPort.h"
#include "NPath.h"
#include "TFileSharedItem.h"

#include "qelsdk/PIChannelPorts.h"

#include <cstdint>

// The profile conversion applied to files as they are read: off unless a
// profile is given.
struct TFileProfileConversion {
    NString profile;
    int colorSpace = 0; // host code: 0 RGB, 2 CMYK, 3 Lab, 4 grey
    int intent = 0;
    int engine = 0;
    int flags = 0;
};

class CPIVipsFileShared {
public:
    // The largest side of a default repeat's final rectangle.
    static int32_t sImageMaxSize;

    CPIVipsFileShared(PSChannelPortsSuite1* suite, const NString& path, const TFileProfileConversion& conversion,
                      unsigned long maxWidth, unsigned long maxHeight);
    virtual ~CPIVipsFileShared();
    CPIVipsFileShared(const CPIVipsFileShared&) = delete;
    CPIVipsFileShared& operator=(const CPIVipsFileShared&) = delete;

    virtual void SetMaxSize(unsigned long width, unsigned long height);
    // The new count.
    virtual int64_t AddFileRef();
    // Nothing at 0; otherwise one less, and at 0 the reading is forgotten.
    virtual int64_t RemoveFileRef();
    virtual int16_t GetFileItem(TFileSharedItem* item);
    virtual int16_t GetReadFileItem(TFileSharedItem* item);
    virtual int16_t ReadFileItem();

    const NPath& GetPath() const { return _path; }

    // The engine's colour-space code for a host code; -1 when it has none.
    static int EngineColorSpace(int hostSpace);

private:
    void _forget();
    void _resetRecords(int32_t width, int32_t height, double resolution);
    void _readRepeatResources(int32_t width, int32_t height);

    TFileSharedItem _item;
    NPath _path;
    CNewDataController _memory;
    PSChannelPortsSuite1* _suite;
    CVipsLayerPort _vipsPort;
    // Profile conversion: one profile path (strdup), intent and space.
    bool _convert = false;
    char* _profiles[1] = {nullptr};
    int _intents[1] = {0};
    int _spaces[1] = {0};
    int _count = 1;
    int _engine = 0;
    int _flags = 0;
    int _hostSpace = 0;
    unsigned long _maxWidth = 0;
    unsigned long _maxHeight = 0;
};
