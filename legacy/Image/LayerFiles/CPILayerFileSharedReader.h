#pragma once

// CPILayerFileSharedReader: the layer filter item that presents one shared
// image file as the source layer of a filter chain. It holds one reference
// on the file of its current path (given back only when the path changes to
// another file; destroying the reader keeps it), reads the file on demand
// through the list, and copies the file's pixels into its views, reduced by
// each view's rate, a whole tile row of the view's grid at a time.
//
// Codes: 0; -1 path not in the list; -43 missing file; -108 no memory, a file
// without port, an unexpected failure or a stop asked for by the user; -109
// no view of that id; the list's and the pixel copy's codes as they are.

#include "CPIFileSharedList.h"
#include "CPILayerFilterItem.h"
#include "NPath.h"

class CPILayerFileSharedReader : public CPILayerFilterItem {
public:
    CPILayerFileSharedReader(PSChannelPortsSuite1* suite, CMemoryController* controller, CPIFileSharedList* list);
    ~CPILayerFileSharedReader() override = default;

    // A reference on the file the new path names (when it is another file
    // than the current one), the old one's given back; -108 when the list
    // cannot take it (the path stays).
    virtual int16_t SetFilePath(const NString& path);
    // The path as a UTF-8 string (its DataBOM leads with the byte-order mark).
    virtual void GetFilePath(NString& path) const;

    virtual CPILayerPort* GetFileLayerPort();
    virtual int32_t GetFileHResolution();
    virtual int32_t GetFileVResolution();
    virtual int16_t GetRapportInfo(qelTypes::TVRapportInfo* rapport);
    virtual int16_t GetRepeatInfo(qelTypes::TRepeatInfo* repeat);
    // The file's own bytes, not a copy.
    virtual int16_t GetFileColorProfile(void** bytes, uint32_t* size);

    // The file port's channel map with its first field the port's mode, kept
    // here; null when the file cannot be read or has no port.
    TChannelMap* GetSrcChannelMap() override;

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;

private:
    int16_t _read(TFileSharedItem& item);

    NPath _path;
    CPIFileSharedList* _list;
    TChannelMap _srcMap{};
};
