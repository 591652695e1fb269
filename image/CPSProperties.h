#pragma once

// The properties of the current document as the host answers them: channels,
// mode, paths, units, size, resolution, depth, repeat tile, tile name and
// user data. Every query answers -1 ("not available") unless a subclass
// answers it, 0 on success; results go to the out arguments.

#include "NBaseObject.h"

#include <cstdint>

class CPSProperties : public NBaseObject {
public:
    CPSProperties() = default;
    ~CPSProperties() override = default;

    virtual int32_t GetProperty(const char* key, long index, char* out, long outSize);
    virtual int32_t SetProperty(const char* key, long index, const char* value);
    virtual int32_t CheckSupported();
    virtual int32_t GetNChanels(long& count);
    virtual int32_t GetChanelName(long index, char* buffer, int size);
    virtual int32_t GetImageMode(long& mode);
    virtual int32_t GetNPaths(long& count);
    virtual int32_t GetPathName(long index, char* buffer, int size);
    virtual int32_t GetPathContens(long index, void** contents);
    virtual int32_t GetWorkPathIdx(long& index);
    virtual int32_t GetClipPathIdx(long& index);
    virtual int32_t GetTargetPathIdx(long& index);
    virtual int32_t GetDefaultUnits(long& units);
    virtual int32_t GetTileName(char* buffer, int size);
    virtual int32_t GetDocWidth(double& width);
    virtual int32_t GetDocHeight(double& height);
    virtual int32_t GetDocResolution(double& resolution);
    virtual int32_t GetDocDepth(long& depth);
    virtual int32_t GetRapport(void** record);
    virtual int32_t GetNChanelFromName(const char* name, long& channel);
    virtual int32_t GetIData(void** container);

    static constexpr int32_t kNotAvailable = -1;
};
