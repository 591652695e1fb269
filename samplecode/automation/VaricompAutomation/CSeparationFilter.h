#pragma once

// The base of the separation filters: one step of a separation item's chain
// that selects pixels of the design by a colour model and merges the
// selection into the item's channel by its combination mode (0 adds,
// 1 multiplies, 2 scales down). It carries its holding item, an enable flag
// (mark bit 2 follows it), a name of at most 32 bytes (a name containing
// "Auto" marks a filter the automatic updates rebuild) and the pixel filter
// its kind prepares, which it owns. Kinds are four-character codes read
// most significant byte first.
//
// Stream: the base record of 1062 bytes (version 0x20000, enable, name in 33
// bytes, mode, mark word, 1016 zero bytes), then the kind's own part. The
// reader reads versions 0, 0x10000 and 0x20000; another version consumes
// its 4 bytes only and reports success (the item moves on by the recorded
// size).

#include "CMarker.h"
#include "NString.h"
#include "SeparationStream.h"

#include <cstdint>

class CImageFilter;

constexpr uint32_t QelFourCC(const char (&c)[5])
{
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
           (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3]));
}

class CSeparationFilter : public CMarker {
public:
    static constexpr uint32_t kBaseStreamSize = 1062;
    static constexpr int kNameBytes = 32;

    explicit CSeparationFilter(char* owner);
    CSeparationFilter(CSeparationFilter* source, char* owner);
    CSeparationFilter(const CSeparationFilter&) = delete;
    CSeparationFilter& operator=(const CSeparationFilter&) = delete;

    virtual uint32_t GetClassID();
    virtual ~CSeparationFilter();
    // Builds the pixel filter's record from the parameters; the base builds
    // nothing.
    virtual void PrepareImageFilter(void* data);
    virtual CImageFilter* GetImageFilter();
    virtual uint32_t GetStreamSize();
    virtual int16_t SaveToStreamOffset(char* destination, int* used);
    // Reads at most `length` bytes.
    virtual int16_t LoadFromStreamOffset(const char* source, long length, int* used);
    virtual char* GetSuper() { return _owner; }
    virtual void SetSuper(char* owner) { _owner = owner; }
    virtual uint8_t GetEnable() { return _enable; }
    virtual void SetEnable(uint8_t enable);
    // The name's bytes (a UTF-8 name begins with its byte-order mark),
    // zero-terminated, when they fit in `size` with the zero; else the
    // buffer is left as it is.
    virtual void GetName(char* buffer, int size);
    virtual void SetName(const char* name);
    virtual int32_t GetMode() { return _mode; }
    virtual void SetMode(int32_t mode) { _mode = mode; }

    // The name as stored: helpers shared with the item record.
    static void WriteName(const NString& name, char* out33);
    static NString ReadName(const char* in33, bool counted);
    static NString CutName(const char* text);

protected:
    // The kind's part after the base part: write(out) writes it and answers
    // 0 or the first error; `used` covers everything written.
    template <class Write> int16_t _saveKind(char* destination, int* used, Write write)
    {
        int written = 0;
        const int16_t result = CSeparationFilter::SaveToStreamOffset(destination, &written);
        if (used)
            *used = written;
        if (result != 0)
            return result;
        qelsep::TStreamOut out(destination + written);
        const int16_t own = write(out);
        if (used)
            *used = written + out.Written();
        return own;
    }
    // The kind's part of versions 0, 0x10000 and `newest`: read(in, version)
    // reads it, taking nothing unless all of it reads; another version ends
    // the record after its version word and reports success.
    template <class Read>
    int16_t _loadKind(const char* source, long length, int* used, int32_t newest, Read read)
    {
        int consumed = 0;
        int16_t result = CSeparationFilter::LoadFromStreamOffset(source, length, &consumed);
        if (used)
            *used = consumed;
        if (result != 0)
            return result;
        qelsep::TStreamIn in(source + consumed, length - consumed);
        if (!in.Has(4))
            return qelsep::kShortStream;
        const int32_t version = in.I32();
        if (version == 0 || version == 0x10000 || version == newest) {
            result = read(in, version);
            if (result != 0)
                return result;
        }
        if (used)
            *used = consumed + in.Consumed();
        return 0;
    }

    CImageFilter* _imageFilter = nullptr;

private:
    char* _owner;
    uint8_t _enable = 1;
    NString _name;
    int32_t _mode = 0;
};
