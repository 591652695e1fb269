#pragma once

// The channel separation filter ('sChn'): takes its value from one channel
// of the source document, named by a counted name (at most 255
// characters) and bound to a channel number (-1 none) that the document's
// channel list rebinds after a read. The holding item's contrast (limited
// to 0..255 when the record is built; 255 without an item) and a level
// curve shape the value; the intensity is in percent.
//
// Stream, after the base part: version 0x10000, intensity, channel number,
// the channel name in 256 bytes as held, the level curve, the mark word,
// 1020 zero bytes.

#include "CSeparationChannelIF.h"
#include "CSeparationFilter.h"

class CCurveLevel;
class CMemoryController;

class CSepFilterChannel : public CSeparationFilter {
public:
    CSepFilterChannel(CMemoryController* controller, char* owner);
    CSepFilterChannel(CSepFilterChannel* source, char* owner);
    ~CSepFilterChannel() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }
    // Length byte and characters, into or from 256 bytes.
    virtual void GetChannelName(unsigned char* counted);
    virtual void SetChannelName(const unsigned char* counted);
    virtual int32_t GetChannelNo() { return _channel; }
    virtual void SetChannelNo(int32_t v) { _channel = v; }

    CCurveLevel* GetCurveLevel() { return _level; }
    CSeparationChannelIF* GetPixelFilter() { return static_cast<CSeparationChannelIF*>(_imageFilter); }

private:
    int32_t _intensity = 100;
    unsigned char _name[256] = {};
    int32_t _channel = -1;
    CCurveLevel* _level = nullptr;
};
