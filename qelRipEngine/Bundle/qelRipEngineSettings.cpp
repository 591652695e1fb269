// The exported qelRE_ functions that change a job's settings between its
// creation and its output (zoom, proofing, output profile, RIP settings and
// print scheme, page size and post transformations, messages) and read
// information of the job (job and page information, output profile,
// histogram), and the channel count of a colour-engine transform file.
//
// Settings that change the rendered output set the handle's changed bit, so
// stored previews and information files are no longer used; most clear the
// preprocessed flag, so the next call preprocesses the job again.

#include "CRipEngineData.h"
#include "ChromundEngines.h"
#include "NErrorHandler.h"
#include "NFile.h"
#include "NRipErrorBoundary.h"
#include "NRipJob.h"
#include "NRipOutputPrintScheme.h"
#include "NRipPrintScheme.h"
#include "NRipUtils.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "RipCallFrame.h"
#include "TProofingInfo.h"
#include "qelCMM.h"
#include "qelRE.h"

#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <strings.h>

using qelre::kFrameAll;
using qelre::kFrameCancel;
using qelre::kFrameFilter;
using qelre::kFramePreprocess;
using qelre::RunFrame;

namespace {

constexpr unsigned kHandleOnly = 0;

unsigned long long address(const void* pointer)
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer));
}

// A caller's text (UTF-8, its mark optional) as UTF-8 without the mark.
std::string utf8(const char* text)
{
    if (!text || !*text)
        return {};
    const NString decoded(text);
    return decoded.Empty() ? std::string() : decoded.Data(NString::kEncodingUTF8);
}

void trace(const CRipEngineData& data, const char* function)
{
    if (data.flags & CRipEngineData::kTrace)
        std::printf("qelRipEngine - %s with handle:%llu job:%llu\n", function, address(&data),
                    address(data.job.get()));
}

// The proofing profile's file path as the colour-management framework
// reports it: the file itself, else a profile of that file name in the
// profile folders; QelIccPofileNotFoundException with the caller's path.
std::string proofingProfileFile(const char* path, bool withMark)
{
    // The caller's bytes as they are, without a mark of their own: the
    // framework tries valid UTF-8 unchanged first.
    std::string text = path ? path : "";
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    const std::string handed = withMark ? "\xEF\xBB\xBF" + text : text;
    qelCMM_Profile profile = qelCMM_LoadProfileFromFile(handed.c_str());
    if (!profile) {
        const std::string name = std::filesystem::path(text).filename().string();
        const std::string named = withMark ? "\xEF\xBB\xBF" + name : name;
        profile = qelCMM_LoadProfileFromFileName(named.c_str(), 0x7F000001);
    }
    if (!profile)
        throw QelIccPofileNotFoundException(path ? path : "", QelIccPofileNotFoundException::eCode);
    char file[1024] = {};
    const int read = qelCMM_GetProfileInformation(profile, qelCMM_InfoPath, file, sizeof file);
    qelCMM_CloseProfile(&profile);
    if (read != 0)
        throw QelIccPofileNotFoundException(path ? path : "", QelIccPofileNotFoundException::eCode);
    return file;
}

const char* cmmText(unsigned long code)
{
    switch (code) {
    case 0:
        return "lcms";
    case 1:
        return "adobe";
    case 2:
        return "native";
    default:
        return "";
    }
}

const char* intentText(unsigned long code)
{
    static const char* const kIntents[] = {"perceptual", "saturation", "relative", "absolute", "match"};
    return code < 5 ? kIntents[code] : "relative";
}

const char* qualityText(unsigned long code)
{
    static const char* const kQualities[] = {"draft", "normal", "hq"};
    return code < 3 ? kQualities[code] : "normal";
}

bool parseXml(const std::string& text, NXML& xml)
{
    try {
        std::istringstream input(text);
        return xml.LoadFromStream(input);
    } catch (const NException&) {
        return false;
    }
}

// Copies a text with its zero into a buffer that holds it; a short buffer
// is left untouched. The size a buffer needs.
int copyText(const std::string& text, char* buffer, size_t size)
{
    const size_t needed = text.size() + 1;
    if (buffer && size >= needed)
        std::memcpy(buffer, text.c_str(), needed);
    return int(needed);
}

// The writer options of the information documents for the call's flags.
uint64_t infoOptions(unsigned long flags)
{
    uint64_t options = 0;
    if (flags & 0x2)
        options |= 0x100;
    if (flags & 0x100)
        options |= 0x200;
    if (flags & 0x4000000)
        options |= 0x400;
    return options;
}

std::string documentText(NDataContainer* document)
{
    std::unique_ptr<NDataContainer> owned(document);
    if (!owned)
        return {};
    std::ostringstream out;
    owned->SaveToStream(out, 1);
    return out.str();
}

// An information function's work: the stored document's text, or one built
// anew (after the preprocessing on demand) when there is none, the job
// changed or ink coverage is asked for; copied by the size protocol. The
// stored file is opened (judged, without links, from its descriptor) by
// `openStored` only when it is read, so a job that builds its document
// anew never touches it. `preprocessFailed` answers, or raises, when the
// preprocessing fails.
int informationCall(CRipEngineData& data, const std::function<NRipTicketFile::TFile()>& openStored,
                    unsigned long flags, char* buffer, size_t size,
                    const std::function<NDataContainer*(uint64_t)>& build,
                    const std::function<int()>& preprocessFailed)
{
    const NRipTicketFile::TFile stored =
        (flags & 0x4000000) || (data.flags & CRipEngineData::kChanged) ? nullptr : openStored();
    std::string text;
    if (!stored) {
        if (!data.preprocessed && data.Preprocess() != 0)
            return preprocessFailed();
        text = documentText(build(infoOptions(flags)));
        if (text.empty())
            return -1;
    } else {
        text = data.job->ReadStoredInfo(stored);
    }
    return copyText(text, buffer, size);
}

int zoomEx(void* handle, double x, double y)
{
    // The zoom is checked, and refused, before the job's filter and
    // preprocessing run.
    return RunFrame(handle, kHandleOnly, [&](CRipEngineData& data) {
        trace(data, "qelRE_SetZoom");
        if (!(x > 0) || !(y > 0))
            throw QelInvalidZoomValueException("Zoom must be bigger than 0", 0);
        return RunFrame(&data, kFrameAll, [&](CRipEngineData& inner) {
            inner.engine->SetZoom(x, y);
            inner.preprocessed = false;
            inner.flags |= CRipEngineData::kChanged;
            return 0;
        });
    });
}

} // namespace

extern "C" {

QEL_RE_API int qelRE_SetZoomEx(void* job, double zoomX, double zoomY)
{
    return zoomEx(job, zoomX, zoomY);
}

QEL_RE_API int qelRE_SetZoom(void* job, double zoom)
{
    return zoomEx(job, zoom, zoom);
}

QEL_RE_API int qelRE_SetProofingProfile(void* job, const char* profile, const char* cmm, const char* intent,
                                        bool blackPoint)
{
    return RunFrame(job, kFrameFilter, [&](CRipEngineData& data) {
        trace(data, "qelRE_SetProofingProfile");
        const TProofingInfo info(proofingProfileFile(profile, false), utf8(cmm), utf8(intent), blackPoint, false,
                                 false, "@sRGB");
        data.engine->SetProofing(info);
        return 0;
    });
}

QEL_RE_API int qelRE_SetProofingProfileEx(void* job, const char* proofingProfile, const char* outputProfile,
                                          const char* cmm, const char* intent, bool blackPoint, bool whiteProof,
                                          bool blackProof)
{
    return RunFrame(job, kFrameFilter, [&](CRipEngineData& data) {
        const std::string proofing = proofingProfileFile(proofingProfile, true);
        const std::string output = proofingProfileFile(outputProfile, true);
        const TProofingInfo info(proofing, utf8(cmm), utf8(intent), blackPoint, whiteProof, blackProof, output);
        data.engine->SetProofing(info);
        return 0;
    });
}

QEL_RE_API int qelRE_SetOutputRipCMMEx(void*, const char*, const char*, const char*, unsigned long)
{
    NErrorHandler::handle(
        QelInvalidInstructionCallException("qelRE_SetOutputRipCMM call is not valid in Mac platforms", 0));
    return -1;
}

QEL_RE_API int qelRE_SetOutputRipCMM(void* job, const char* engine, const char* file, const char* curve)
{
    return qelRE_SetOutputRipCMMEx(job, engine, file, curve, 0);
}

QEL_RE_API int qelRE_SetOutputProfileEx(void* job, const char* profile, unsigned long cmm, const char* space,
                                        unsigned long intent, bool blackPoint, bool whiteProof, bool blackProof,
                                        bool hiResPreCalc, bool loResPreCalc, unsigned long quality,
                                        bool gamutCheck)
{
    return RunFrame(job, kFrameFilter, [&](CRipEngineData& data) {
        data.engine->SetOutputProfile(NString(utf8(profile).c_str()), NString(cmmText(cmm)),
                                      NString(utf8(space).c_str()), NString(intentText(intent)), blackPoint,
                                      whiteProof, blackProof, hiResPreCalc, loResPreCalc,
                                      NString(qualityText(quality)), gamutCheck);
        data.preprocessed = false;
        data.flags |= CRipEngineData::kChanged;
        return 0;
    });
}

QEL_RE_API int qelRE_SetOutputProfile(void* job, const char* profile)
{
    return RunFrame(job, kFrameFilter, [&](CRipEngineData& data) {
        data.engine->SetOutputProfile(NString(utf8(profile).c_str()), NString(), NString(), NString(), true,
                                      false, false, false, false, NString(), false);
        data.preprocessed = false;
        data.flags |= CRipEngineData::kChanged;
        return 0;
    });
}

QEL_RE_API int qelRE_UpdateRipSettings(void* job, const char* settings)
{
    return RunFrame(job, kFrameAll, [&](CRipEngineData& data) {
        NXML xml;
        if (!parseXml(utf8(settings), xml))
            throw QelXMLParseErrorException("Error reading XML data", QelXMLParseErrorException::eCode);
        NRipPrintScheme scheme;
        if (scheme.SetData(&xml) != 0)
            throw QelXMLParseErrorException("Error reading XML data", QelXMLParseErrorException::eCode);
        data.job->PrintSchemeAddr()->Merge(scheme);
        data.job->OutputAddr()->Merge(*scheme.OutputAddr());
        data.job->EncodingOptionsAddr()->Merge(*scheme.EncodingOptionsAddr());
        data.engine->Reset();
        data.preprocessed = false;
        return 0;
    });
}

QEL_RE_API int qelRE_SetOutputPrintScheme(void* job, const char* path)
{
    return RunFrame(job, kFrameAll, [&](CRipEngineData& data) {
        const std::string file = utf8(path);
        std::error_code error;
        if (file.empty() || !std::filesystem::is_regular_file(file, error))
            throw QelNotFoundFileException(file, QelNotFoundFileException::eCode);
        NXML loaded;
        bool ok = false;
        try {
            ok = loaded.LoadFromFile(file, true);
        } catch (const NException&) {
            ok = false;
        }
        if (!ok)
            throw QelXMLParseErrorException(file, QelXMLParseErrorException::eCode);
        // The "PrintScheme" elements: the file's root itself when it is one,
        // else the root's children of that name.
        NDataContainerArray schemes;
        if (strcasecmp(loaded.GetMainKey().c_str(), "PrintScheme") == 0) {
            schemes.push_back(new NXML(loaded));
        } else if (loaded.GetObjectsForKey(loaded.GetMainKey(), schemes)) {
            for (auto at = schemes.begin(); at != schemes.end();) {
                if (strcasecmp((*at)->GetMainKey().c_str(), "PrintScheme") != 0) {
                    delete *at;
                    at = schemes.erase(at);
                } else {
                    ++at;
                }
            }
        }
        if (schemes.empty())
            throw QelXMLParseErrorException(file, QelXMLParseErrorException::eCode);
        NXML document;
        if (document.Create("OutputPrintScheme") < 0)
            throw QelXMLParseErrorException(file, QelXMLParseErrorException::eCode);
        NDataContainerAttributesList attributes;
        loaded.GetAttributesForKey(loaded.GetMainKey(), attributes);
        if (!attributes.empty())
            document.SetAttributesForKey("OutputPrintScheme", attributes);
        if (!document.InsertObjectsIntoKey("OutputPrintScheme", schemes))
            throw QelXMLParseErrorException(file, QelXMLParseErrorException::eCode);
        NRipOutputPrintScheme scheme(NPath(file.c_str()).Parent(), nullptr);
        if (scheme.SetData(&document) != 0)
            throw QelXMLParseErrorException(file, QelXMLParseErrorException::eCode);
        data.job->SetOutputPrintScheme(scheme);
        data.engine->Reset();
        data.preprocessed = true;
        return 0;
    });
}

QEL_RE_API int qelRE_ResizePageEx(void* job, int page, const char* width, const char* height,
                                  unsigned long flags)
{
    return RunFrame(job, kFrameAll, [&](CRipEngineData& data) {
        const int result =
            data.engine->ResizePage(page, NString(utf8(width).c_str()), NString(utf8(height).c_str()), flags);
        data.flags |= CRipEngineData::kChanged;
        return result;
    });
}

QEL_RE_API int qelRE_ResizePage(void* job, int page, const char* width, const char* height)
{
    return qelRE_ResizePageEx(job, page, width, height, 0);
}

QEL_RE_API int qelRE_SetPagePostTransform(void* job, int page, const char* transforms)
{
    return RunFrame(job, kFrameAll, [&](CRipEngineData& data) {
        const int result = data.engine->SetPagePostTransforms(page, NString(utf8(transforms).c_str()));
        data.preprocessed = false;
        data.flags |= CRipEngineData::kChanged;
        return result;
    });
}

QEL_RE_API int qelRE_SendMessage(void* job, const char* message, int value, void* userData)
{
    return RunFrame(job, kFrameFilter | kFramePreprocess, [&](CRipEngineData& data) {
        struct TMessage {
            int value;
            void* data;
        } payload{value, userData};
        if (NBaseObject* centre = data.engine->NotificationCenter())
            if (auto* notifications = dynamic_cast<NNotificationCenter*>(centre))
                notifications->postNotification(new NNotification(utf8(message), data.job.get()), &payload);
        data.preprocessed = false;
        return 0;
    });
}

QEL_RE_API int qelRE_SendObjectMessage(void* job, const char* message, const char* key, const char* value)
{
    // A failure reaches the error callback; the answer stays 0.
    const int result = RunFrame(job, kFrameFilter | kFramePreprocess, [&](CRipEngineData& data) {
        data.engine->SendMessage(utf8(message).c_str(), utf8(key).c_str(), utf8(value).c_str());
        return 0;
    });
    auto* data = static_cast<CRipEngineData*>(job);
    return !data || !data->job ? result : 0;
}

QEL_RE_API int qelRE_GetJobInfo(void* job, char* buffer, size_t size, unsigned long flags)
{
    return RunFrame(job, kHandleOnly, [&](CRipEngineData& data) {
        return informationCall(
            data, [&] { return data.job->OpenInfoFile(); }, flags, buffer, size,
            [&](uint64_t options) { return data.job->GetJobInfo(options); }, [] { return -1; });
    });
}

QEL_RE_API int qelRE_PageInfo(void* job, char* buffer, size_t size, unsigned page, unsigned flags)
{
    return RunFrame(job, kHandleOnly, [&](CRipEngineData& data) {
        return informationCall(
            data, [&] { return data.job->OpenPageInfoFile(int32_t(page)); }, flags, buffer, size,
            [&](uint64_t options) { return data.job->GetPageInfo(int32_t(page), options); },
            []() -> int { throw QelPreprocessFailedException("", 0); });
    });
}

QEL_RE_API int qelRE_GetJobProfile(void* job, char* buffer, size_t size, int page)
{
    auto* handle = static_cast<CRipEngineData*>(job);
    if (!handle || !handle->job)
        return -1;
    // Failures answer -1 without a report: the caller falls back to its own
    // profile.
    auto quiet = [&](CRipEngineData& data) -> int {
        try {
            if (!data.job->OutputProfileFilename().Empty()) {
                // The bytes of the file the job's refactor opened and judged
                // for the name, never what the name leads to now.
                if (!data.preprocessed && data.Preprocess() != 0)
                    return -1;
                const NRipTicketFile::TFile file = data.job->OutputProfileOpened();
                if (!file)
                    return -1;
                const std::string bytes = NRipTicketFile::ReadAll(*file, NRipTicketFile::kMaxProfileBytes);
                if (buffer && size >= bytes.size())
                    std::memcpy(buffer, bytes.data(), bytes.size());
                return int(bytes.size());
            }
            if (!data.preprocessed && data.Preprocess() != 0)
                return -1;
            QelVImage* image = data.engine->GetFromCollection(page < 0 ? 0 : page);
            int checksum = 0;
            if (!image || !image->image() || vips_image_get_typeof(image->image(), "qel-icc-checksum") == 0 ||
                vips_image_get_int(image->image(), "qel-icc-checksum", &checksum) != 0)
                return 0;
            qelCMM_Profile profile = qelCMM_GetProfileFromCache(uint32_t(checksum));
            if (!profile)
                return 0;
            const void* address = nullptr;
            uint64_t bytes = 0;
            const bool read =
                qelCMM_GetProfileInformation(profile, qelCMM_InfoDataAddress, &address, sizeof address) == 0 &&
                qelCMM_GetProfileInformation(profile, qelCMM_InfoDataSize, &bytes, sizeof bytes) == 0;
            if (read && buffer && address && size >= bytes)
                std::memcpy(buffer, address, size_t(bytes));
            qelCMM_CloseProfile(&profile);
            return read ? int(bytes) : -1;
        } catch (...) {
            return -1; // a C entry point's quiet failure: the caller falls back to its own profile
        }
    };
    return RunFrame(job, kFrameFilter, quiet);
}

QEL_RE_API int qelRE_PageHistogram(void* job, char* buffer, size_t size, int page)
{
    return RunFrame(job, kFrameFilter | kFramePreprocess, [&](CRipEngineData& data) {
        unsigned long length = 0;
        void* text = nullptr;
        if (NRipUtils::_getImageCoverage(*data.engine->GetFromCollection(page), &length, &text) != 0)
            return -1;
        std::unique_ptr<void, decltype(&std::free)> owned(text, &std::free);
        // A short buffer is left untouched; the caller is not told twice.
        if (buffer && size < length)
            return -1;
        if (buffer)
            std::memcpy(buffer, text, length);
        return int(length);
    });
}

QEL_RE_API int qelRE_ChromundCMM_GetChannels(const char* transformFile, const char* parameters)
{
    const std::string file = utf8(transformFile);
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(file, error))
        return 0;
    void* transform = nullptr;
    try {
        const std::string text = utf8(parameters);
        transform = chrCreateTransform(file.c_str(), text.empty() ? nullptr : text.c_str());
        if (!transform)
            return -1;
        const int channels = chrGetOutChannels(transform);
        chrCloseTransform(&transform);
        return channels;
    } catch (...) {
        // A C entry point: -2 is the failure its caller reads.
        if (transform)
            chrCloseTransform(&transform);
    }
    return -2;
}

} // extern "C"
