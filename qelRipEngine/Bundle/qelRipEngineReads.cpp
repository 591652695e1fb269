// The exported rectangle reads of a job's rendered pages.
//
// The reads hold the handle's lock like every other call on it: a read
// while another thread rebuilds the page table would read freed pages. Only
// qelRE_Abort stays free of the lock.

#include "CRipEngineData.h"
#include "QelVImage.h"
#include "RipCallFrame.h"
#include "qelRE.h"

extern "C" {

QEL_RE_API int qelRE_GetRect(void* job, const re_RECT* rect, unsigned char* buffer, long* size, int* width,
                             int* height, int page)
{
    return qelre::RunFrame(job, qelre::kFrameAll, [&](CRipEngineData& data) {
        return data.engine->ReadRect(page < 0 ? 0 : page, rect, size, buffer, width, height);
    });
}

QEL_RE_API int qelRE_GetRectEx(void* job, const re_RECT* rect, unsigned char* buffer, long* size, int* width,
                               int* height, int page, unsigned flags)
{
    return qelre::RunFrame(job, qelre::kFrameAll, [&](CRipEngineData& data) {
        if (flags & 0x100000)
            data.engine->SetDemandStyle(QelVImage::kThinStrip);
        else if (flags & 0x80000)
            data.engine->SetDemandStyle(QelVImage::kFatStrip);
        else if (flags & 0x40000)
            data.engine->SetDemandStyle(QelVImage::kSmallTile);
        return qelRE_GetRect(&data, rect, buffer, size, width, height, page);
    });
}

QEL_RE_API int qelRE_GetRectAsync(void* job, const re_RECT* rect, qelRE_RectCB tile, qelRE_RectEndCB end,
                                  int page, void* userData)
{
    return qelre::RunFrame(job, qelre::kFrameAll, [&](CRipEngineData& data) {
        return data.engine->ReadRectAsync(page < 0 ? 0 : page, rect, tile, end, userData);
    });
}

QEL_RE_API int qelRE_GetRectAsyncToDisk(void* job, const re_RECT* rect, qelRE_RectFileCB tile,
                                        qelRE_RectEndCB end, int page, void* userData, const char* folder,
                                        const char* name, const char* extension, int tileWidth, int tileHeight)
{
    return qelre::RunFrame(job, qelre::kFrameAll, [&](CRipEngineData& data) {
        NPath where(folder ? folder : "");
        // The folder is a folder even when its text does not end in "/".
        if (!where.Empty()) {
            const std::string text = where.Data(NString::kEncodingUTF8);
            if (text.back() != '/')
                where = NPath((text + "/").c_str());
        }
        return data.engine->ReadRectAsyncToDisk(page < 0 ? 0 : page, rect, tile, end, where,
                                                NPath(name ? name : ""), NString(extension ? extension : ""),
                                                tileWidth, tileHeight, userData);
    });
}

} // extern "C"
