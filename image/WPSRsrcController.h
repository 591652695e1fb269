#pragma once

// WPSRsrcController: structured access to an engine image's resource blob
// (the metadata item "photoshop-resources-data"), read and changed in place on
// the image. Types are four-character codes: "8BIM" addresses a standard
// block by id, any other type a typed block by ordinal (1 = first). Changes
// are made on a copy of the blob, which replaces the image's only when the
// change succeeded. The controller holds no lock: callers create, use and
// dispose of their own within one call.
//
// The exported qel_RsrcCtrl_ functions read the system's records out of the
// blob into caller buffers. Copy protocol: an absent resource -1; without a
// buffer the size is stored and 0 returned; a buffer smaller than the data
// -108; otherwise the data is copied and 0 returned.

#include "QelExport.h"

#include <vips/vips.h>

class NLumetraData;

class QEL_VIPS_API WPSRsrcController {
public:
    explicit WPSRsrcController(VipsImage* image);
    virtual ~WPSRsrcController();
    WPSRsrcController(const WPSRsrcController&) = delete;
    WPSRsrcController& operator=(const WPSRsrcController&) = delete;

    virtual void* GetRsrcDataAddr();
    virtual unsigned long GetRsrcDataSize();
    // 0, or -1 when the copy cannot be made or the block added.
    virtual int AddResource(long type, short id, unsigned long size, void* data);
    // 0 also when nothing matched.
    virtual int DeleteResource(long type, short id);
    // 0 with the data's address (into the blob) and size, or 1.
    virtual int GetResource(long type, short id, unsigned long* size, void** data);
    virtual int CountResources(long type);
    // Puts a copy of the data on the image (null removes the item); 0 or -1.
    virtual int _updateImage(void* data, unsigned long size);

private:
    void refresh();

    VipsImage* m_image;
    void* m_data = nullptr;
    size_t m_size = 0;
};

extern "C" {

QEL_VIPS_API void* qel_RsrcCtrl_Init(VipsImage* image);
QEL_VIPS_API void qel_RsrcCtrl_Dispose(void* handle);
QEL_VIPS_API void qel_RsrcCtrl_GetRsrcData(void* handle, unsigned long* size, void** data);
QEL_VIPS_API int qel_RsrcCtrl_AddResource(void* handle, long type, short id, unsigned long size, void* data);
QEL_VIPS_API int qel_RsrcCtrl_DeleteResource(void* handle, long type, short id);
QEL_VIPS_API int qel_RsrcCtrl_GetResource(void* handle, long type, short id, unsigned long* size, void* buffer);
QEL_VIPS_API int qel_RsrcCtrl_GetChannelNames(void* handle, unsigned long* size, void* buffer);
QEL_VIPS_API int qel_RsrcCtrl_GetChannelChromundPos(void* handle, unsigned long* size, void* buffer);
QEL_VIPS_API int qel_RsrcCtrl_GetThumbnail(void* handle, unsigned long* size, void* buffer);
QEL_VIPS_API int qel_RsrcCtrl_GetXMP(void* handle, unsigned long* size, void* buffer);
// The 520-byte repeat tile record in host order (from 'VRap', else the older
// 'Rapp').
QEL_VIPS_API int qel_RsrcCtrl_GetVRapResource(void* handle, unsigned long* size, void* buffer);
QEL_VIPS_API int qel_RsrcCtrl_SetVRapResource(void* handle, unsigned long size, void* record);
// The 56-byte repeat layout record ('RapD') in host order.
QEL_VIPS_API int qel_RsrcCtrl_GetRepeatResource(void* handle, unsigned long* size, void* buffer);
// 14-byte channel colour records in host order, from 1007 or else 1077.
QEL_VIPS_API int qel_RsrcCtrl_GetChannelColors(void* handle, unsigned long* size, void* buffer);

// 260-byte coloration records (name NUL-terminated in 256 bytes, then its
// index from 0), from the 'XCM ' text or else the older 'Colo' blocks. A
// failure inside answers its own code (or -1), never a silent 0.
QEL_VIPS_API int qel_RsrcCtrl_GetColorationsInfo(void* handle, unsigned long* size, void* buffer);
// The image's colorations as a new collection the caller deletes
// (qelColor_DeleteColorations): those of the 'XCM ' text, else of the older
// 'Cols' / 'Clxs' blocks, else an empty one named name (answer 1), then the
// older 'Colo' / 'Clxo' blocks. Index -1 takes every coloration; an index
// beyond the text's colorations counts on into the older blocks. The option
// is the colour engine. 0, -1 (nothing loads, or no coloration at the
// index) or -2 (an older block does not load); *colorations then holds what
// was built.
QEL_VIPS_API int qel_RsrcCtrl_GetColorationsHndl(void* handle, short index, void** colorations, const char* name,
                                                 int option);
// The collection above brought in line with the channel map and extra
// channel names (qelColor_UpdateColorations) and written as XML text by the
// caller-buffer protocol of qelColor_SaveColorationsToStream.
QEL_VIPS_API int qel_RsrcCtrl_GetColorations(void* handle, short index, unsigned long* size, void* buffer,
                                             unsigned long mapSize, void* map, unsigned long namesSize,
                                             void* names, const char* name);

// The simulation panels stored with the image: the 'XLM ' model text, else
// the older binary 'ISPn' panel records (those that read whole). The list
// is the kind (2 text, 1 records) as a 32-bit value, then per panel its
// name with its byte-order mark in 256 bytes, NUL-terminated, and its group
// id (32 bits); -1 without panels, 147 for text that does not parse.
QEL_VIPS_API int qel_RsrcCtrl_GetVirtualPanelInfo(void* handle, unsigned long* size, void* buffer);
// Replaces the 'ISPn' records by the 'XLM ' text of their model at the
// size and resolution given (*updated 1); nothing when the text exists.
QEL_VIPS_API int qel_RsrcCtrl_UpdateVirtualPanelInfo(void* handle, int width, int height, int* updated,
                                                     double resolution);
// The model as a new object the caller deletes, with its kind (0 none).
QEL_VIPS_API int qel_RsrcCtrl_GetLumetraHndl(void* handle, NLumetraData** data, int* kind);
// The model as UTF-8 XML text after EF BB BF, by the copy protocol.
QEL_VIPS_API int qel_RsrcCtrl_GetLumetra(void* handle, unsigned long* size, void* buffer);
// The texture point that model point (h, v) of a panel shows (the panel's
// CalculateTexturePt with `scale` as its angle argument).
QEL_VIPS_API int qel_RsrcCtrl_CalculateVirtualTexturePt(void* handle, int index, long h, long v, long* textureH,
                                                        long* textureV, double scale);

} // extern "C"
