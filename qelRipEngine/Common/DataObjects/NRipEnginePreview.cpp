// The per-job engine's previews: a page rendered at the scale that fits a
// box, proofed to sRGB and brought to 8 bits, or the job's stored preview,
// in memory or written to a file.
//
// The preview's proofing is its own: the pages' earlier proofing is put
// back when the preview is read, so the next export is not proofed to sRGB.

#include "NRipEngine.h"

#include "NLog.h"
#include "NRipEngineLogged.h"
#include "NRipJob.h"
#include "NRipPage.h"
#include "NRipTransform.h"
#include "QelCopyFile.h"
#include "QelLoadFile.h"
#include "QelRipEngineExceptions.h"
#include "QelVips.h"
#include "TProofingInfo.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The pages' proofing taken out for a preview and put back on every way out.
class TProofingKept {
public:
    explicit TProofingKept(const std::vector<re_PAGE>& pages)
    {
        for (const re_PAGE& entry : pages)
            if (entry.page)
                _saved.emplace_back(entry.page, entry.page->TakeProofing());
    }
    ~TProofingKept()
    {
        for (auto& [page, transforms] : _saved)
            page->PutProofing(std::move(transforms));
    }
    TProofingKept(const TProofingKept&) = delete;
    TProofingKept& operator=(const TProofingKept&) = delete;

private:
    std::vector<std::pair<NRipPage*, std::vector<NRipTransform*>>> _saved;
};

// The pages back at their own scale on every way out of a rendering.
class TDefaultMatrixBack {
public:
    explicit TDefaultMatrixBack(NRipEngine& engine) : _engine(engine) {}
    ~TDefaultMatrixBack() { _engine.RestoreDefaultMatrix(); }
    TDefaultMatrixBack(const TDefaultMatrixBack&) = delete;
    TDefaultMatrixBack& operator=(const TDefaultMatrixBack&) = delete;

private:
    NRipEngine& _engine;
};

std::string utf8(const NString& text)
{
    return text.Empty() ? std::string() : text.Data(NString::kEncodingUTF8);
}

} // namespace

QelVImage NRipEngine::_preview(int page, int maxWidth, int maxHeight, const NString&)
{
    return logged<QelVImage>("_preview", "Unknown", QelVImage(), [&]() -> QelVImage {
        RestoreDefaultMatrix();
        // The page at its own scale is only measured here: its objects are
        // composed once, at the preview's scale, below.
        const QelVImage measured =
            _measurePage(page, "RipEngine preview error. Can't do the job pre-process");
        if (!measured.isValid())
            throw QelRuntimeException("RipEngine preview error. Invalid image data", 0);
        const double scale = std::min(double(maxWidth) / double(measured.Xsize()),
                                      double(maxHeight) / double(measured.Ysize()));
        if (scale != 1.0)
            SetZoom(scale, scale);
        const TProofingInfo proofing("@sRGB", _job && _job->WorkingCMM() != 0 ? "native" : "lcms", "relative",
                                     true, false, false, "@sRGB");
        SetProofing(proofing);
        PreprocessOrRaise("RipEngine preview error. Can't do the job pre-process");
        QelVImage result = *_getPageImage(page);
        if (result.Bbits() == 16) {
            const int type = result.Type();
            result = result.qelBpc(8);
            result.image()->Type = VipsInterpretation(QelVips::GetType(type, 8));
        }
        return result;
    });
}

int NRipEngine::PreviewToMem(int page, int maxWidth, int maxHeight, long* size, unsigned char* buffer, int* width,
                             int* height, const NString& space, unsigned long flags)
{
    return logged<int>("PreviewToMem", "Unknown", -1, [&]() -> int {
        if (_preprocess() != 0)
            return -1;
        const NRipTicketFile::TFile stored =
            _job && !(flags & kPreviewRender) ? _job->OpenPreviewFile(page) : nullptr;
        if (stored) {
            QelVImage pixels = qelvips::LoadFile(stored).write();
            const long needed = pixels.copy2mem(nullptr, 0);
            if (buffer) {
                const long given = size ? *size : 0;
                if (given <= 0 || given < needed)
                    throw QelInvalidBufferException("Should be " + std::to_string(needed) + " bytes long",
                                                    QelInvalidBufferException::eCode);
                return pixels.copy2mem(reinterpret_cast<char*>(buffer), static_cast<unsigned long>(given)) < 0
                           ? -1
                           : 0;
            }
            if (size)
                *size = needed;
            if (width)
                *width = pixels.Xsize();
            if (height)
                *height = pixels.Ysize();
            return 0;
        }
        int result = -1;
        {
            // The preview's proofing goes when the read is done; the earlier
            // proofing of the pages comes back.
            TProofingKept kept(_pages);
            QelVImage preview = _preview(page, maxWidth, maxHeight, space);
            if (!preview.isValid()) {
                RestoreDefaultMatrix();
                return -1;
            }
            const re_RECT whole{0, 0, -1, maxHeight};
            if (buffer && !size)
                result = -1;
            else
                result = ReadRect(preview, &whole, size, buffer, width, height);
        }
        RestoreDefaultMatrix();
        if (!buffer && _preprocess() != 0)
            return -1;
        return result;
    });
}

int NRipEngine::PreviewToDisk(int page, int maxWidth, int maxHeight, NPath& folder, NString& name,
                              NString& extension, const NString& space, unsigned long flags)
{
    return logged<int>("PreviewToDisk", "Unknown", -1, [&]() -> int {
        if (_preprocess() != 0)
            return -1;
        const NRipTicketFile::TFile stored =
            _job && !(flags & kPreviewRender) ? _job->OpenPreviewFile(page) : nullptr;
        if (!stored) {
            int result = -1;
            {
                TDefaultMatrixBack back(*this);
                TProofingKept kept(_pages);
                const QelVImage preview = _preview(page, maxWidth, maxHeight, space);
                if (!preview.isValid())
                    throw QelRuntimeException("RipEngine preview to disk error. Invalid image object", 0);
                result = ExportToDisk(preview, page, folder, name, extension, false);
            }
            return result;
        }
        // The stored preview is a JPEG file: its bytes are copied as they are,
        // whatever extension the caller's name asks for.
        const std::string folderText = folder.Empty() ? std::string() : folder.Data(NString::kEncodingUTF8);
        const std::string ext = utf8(extension);
        if (folderText.empty() || utf8(name).empty() || ext.empty())
            throw QelRuntimeException("RipEngine preview to disk error. Empty folder, name or extension", 0);
        const std::string target =
            folderText + (folderText.back() == '/' ? "" : "/") + utf8(name) + "." + ext;
        // Copied from the descriptor it was judged on, named as it lies.
        const std::string source = stored->path();
        if (::strcasecmp(ext.c_str(), "jpg") != 0 && ::strcasecmp(ext.c_str(), "jpeg") != 0)
            NLog::Information("NRipEngine::PreviewToDisk: the stored preview " + source +
                              " is copied as JPEG data to " + target);
        std::string failed;
        if (qelfolders::CopyFile(stored->DescriptorPath(), target, qelfolders::kCopyData, &failed) != 0) {
            const int error = errno;
            throw QelRuntimeException("RipEngine preview to disk error. Can't copy " + source + " to " +
                                          target + ": " + std::strerror(error),
                                      0);
        }
        return 0;
    });
}
