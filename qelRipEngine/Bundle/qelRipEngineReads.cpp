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

} // extern "C"
