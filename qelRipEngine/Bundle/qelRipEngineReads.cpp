// The exported rectangle reads of a job's rendered pages.
//
// The reads hold the handle's lock like every other call on it: a read
// while another thread rebuilds the page table would read freed pages. Only
// qelRE_Abort stays free of the lock.

#include "CRipEngineData.h"
#include "NErrorHandler.h"
#include "NLog.h"
#include "QelVImage.h"
#include "RipCallFrame.h"
#include "RipStoredPreview.h"
#include "qelRE.h"

#include <string>

extern "C" {

QEL_RE_API int qelRE_GetRect(void* job, const re_RECT* rect, unsigned char* buffer, long* size, int* width,
                             int* height, int page)
{
    return qelre::RunFrame(job, qelre::kFrameAll, [&](CRipEngineData& data) {
        const int read = page < 0 ? 0 : page;
        return qelre::ReportedFailure("The page " + std::to_string(read + 1) + " could not be read", [&] {
            return data.engine->ReadRect(read, rect, size, buffer, width, height);
        });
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

QEL_RE_API int qelRE_GetRectTransform(void* job, const re_RECT* rect, unsigned char* buffer, long* size,
                                      int* width, int* height, int* interpretation, int* bands, int* bits,
                                      int page, int object, int transform, int after)
{
    return qelre::RunFrame(job, qelre::kFrameAll, [&](CRipEngineData& data) {
        return data.engine->ReadRect(page < 0 ? 0 : page, object, transform, after, rect, size, buffer, width,
                                     height, interpretation, bands, bits);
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

QEL_RE_API int qelRE_PreviewToMemEx(void* job, int* width, int* height, char* buffer, size_t size,
                                    unsigned long flags, unsigned page)
{
    if (!width || !height)
        return -1;
    return qelre::RunFrame(job, qelre::kFrameFilter, [&](CRipEngineData& data) -> int {
        const bool changed = (data.flags & CRipEngineData::kChanged) != 0;
        if (!changed) {
            qelre::TQuietErrors quiet;
            try {
                const NRipTicketFile::TFile stored = data.job->OpenPreviewFile(int32_t(page));
                if (stored) {
                    QelVImage pixels = qelre::FitStoredPreview(stored, *width, *height).write();
                    const long needed = pixels.copy2mem(nullptr, 0);
                    if (buffer) {
                        if (size < size_t(needed))
                            return -1;
                        if (pixels.copy2mem(buffer, static_cast<unsigned long>(size)) < 0)
                            return -1;
                    }
                    return int(needed);
                }
            } catch (const std::exception& exc) {
                NLog::Error(std::string("qelRE_PreviewToMemEx: ") + exc.what());
                return -1;
            }
        }
        if (!(flags & 0x1))
            return -1;
        if (!data.preprocessed && data.Preprocess() != 0)
            return -1;
        qelre::TQuietErrors quiet;
        // A changed job never answers its stale stored preview, and one
        // without a stored preview has none to answer: the page is rendered.
        const unsigned long render = NRipEngine::kPreviewRender;
        long needed = 0;
        if (data.engine->PreviewToMem(int(page), *width, *height, &needed, nullptr, width, height, NString("RGB"),
                                      render) != 0)
            return -1;
        if (buffer) {
            if (size < size_t(needed))
                return -1;
            long given = long(size);
            if (data.engine->PreviewToMem(int(page), *width, *height, &given,
                                          reinterpret_cast<unsigned char*>(buffer), width, height, NString("RGB"),
                                          render) != 0)
                return -1;
        }
        return int(needed);
    });
}

QEL_RE_API int qelRE_PreviewToMem(void* job, int* width, int* height, char* buffer, size_t size,
                                  unsigned long flags)
{
    return qelRE_PreviewToMemEx(job, width, height, buffer, size, flags, 0);
}

} // extern "C"
