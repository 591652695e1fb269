// The exported functions that write a job's output and answer about output
// files: the page export and the preview to disk with their work files and
// their move to the names the caller asked for, the encoder tests, the job's
// output file name, the job export and the save of the refactored ticket.

#include "CRipEngineData.h"
#include "NErrorHandler.h"
#include "NFile.h"
#include "NLog.h"
#include "NRipOutputFiles.h"
#include "NRipPage.h"
#include "QelReadFile.h"
#include "QelRipEngineExceptions.h"
#include "QelSafeSave.h"
#include "QelSaveToFile.h"
#include "QelVips.h"
#include "RipCallFrame.h"
#include "RipStoredPreview.h"
#include "qelRE.h"

#include <dirent.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned long kTraceExport = 0x10;
constexpr unsigned long kDemandSmallTiles = 0x40000;
constexpr unsigned long kDemandFatStrips = 0x80000;
constexpr unsigned long kDemandThinStrips = 0x100000;
// The longest text qelRE_GetJobOutputFileName writes, its zero included.
constexpr size_t kOutputNameLimit = 4096;

const char kBom[] = "\xEF\xBB\xBF";

// A text of the caller's: UTF-8, its byte-order mark dropped.
std::string callerText(const char* text)
{
    if (!text)
        return std::string();
    std::string bytes(text);
    if (bytes.compare(0, 3, kBom) == 0)
        bytes.erase(0, 3);
    return bytes;
}

std::string utf8(const NString& text)
{
    return text.Empty() ? std::string() : text.Data(NString::kEncodingUTF8);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string baseOf(const std::string& path)
{
    const std::string name = nameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string extensionOf(const std::string& path)
{
    const std::string name = nameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// The demand style the call's flags ask of the engine (the highest bit wins).
void applyDemandStyle(NRipEngine& engine, unsigned long flags)
{
    if (flags & kDemandSmallTiles)
        engine.SetDemandStyle(0);
    if (flags & kDemandFatStrips)
        engine.SetDemandStyle(1);
    if (flags & kDemandThinStrips)
        engine.SetDemandStyle(2);
}

// A fresh work file in the user's temporary folder with the target's
// extension, and the call's trace line with kTraceExport. Raises when no
// file can be made.
std::string newWorkFile(const void* handle, const std::string& target, unsigned long flags,
                        const char* function)
{
    const std::string work =
        NFile::TempFile(NPath::Temp(), NString(extensionOf(target).c_str(), NString::kEncodingUTF8))
            .Data(NString::kEncodingUTF8);
    if (flags & kTraceExport)
        std::printf("qelRipEngine - %s with handle:%llu tmp:%s\n", function,
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)), work.c_str());
    return work;
}

// The file the writers make for a work file: its name with "tif" in place
// of an extension the engine does not write.
std::string writtenFile(const std::string& work)
{
    if (QelVips::IsSupportedWriteEncoder(extensionOf(work)))
        return work;
    return folderOf(work) + "/" + baseOf(work) + ".tif";
}

// Removes the work file and every file the writers made from its name (the
// pages, copies and channels), whatever the export's outcome.
void removeWorkFiles(const std::string& work)
{
    const std::string folder = folderOf(work);
    const std::string base = baseOf(work);
    if (base.empty())
        return;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, base.size(), base) == 0 && (name.size() == base.size() || name[base.size()] == '.' ||
                                                       name[base.size()] == '_'))
            fs::remove(entry.path(), error);
    }
}

// Moves one written file to its destination, making the folder when needed;
// the name it took. A delivery that follows no link makes no folder through
// one either.
std::string moveOne(const std::string& source, const std::string& destination, unsigned long flags)
{
    std::error_code error;
    const std::string folder = folderOf(destination);
    if (flags & ripexport::kNoLinkInFolder) {
        std::string reason;
        const int made = qelfolders::MakeFoldersWithoutLinks(folder, reason);
        // The folder was named with its links resolved: a link or a file in
        // its path now was put there since.
        if (made != 0)
            throw QelRuntimeException(
                "The output folder " + folder + " " + reason +
                    (made == ELOOP || made == ENOTDIR ? " (it was replaced while the job ran)" : "") +
                    "; nothing of the job is written there",
                0);
    } else {
        fs::create_directories(folder, error);
    }
    std::string taken;
    if (ripexport::MoveExportFile(source, destination, flags, &taken) != 0)
        throw QelRuntimeException(destination + " cannot be written", 0);
    fs::remove(source, error);
    return taken;
}

// The destination name of a written file (steps of the multi-file move).
std::string destinationName(const std::string& base, const std::string& title, int32_t p, int32_t namedPages,
                            int32_t c, int32_t copies)
{
    if (title.empty())
        return ripexport::FormatFileName(base, p, namedPages, c, copies);
    if (copies > 1 && namedPages > 1)
        return base + "_" + title + "_c" + std::to_string(c + 1);
    if (namedPages >= 2 || copies < 2)
        return base + "_" + title;
    return base + "_c" + std::to_string(c + 1);
}

std::string pageTitle(CRipEngineData& data, int32_t page)
{
    NRipPage* element = data.engine->GetFromPages(page);
    if (!element)
        throw QelRuntimeException("The job has no page " + std::to_string(page + 1), 0);
    const std::string title = utf8(element->GetTitle());
    return title.empty() ? title : ripexport::SafeComponent(title);
}

// Steps 9 to 12: the written files to their names, each told to the
// handle's record of what the export delivered. Written in place (`direct`),
// each file is where the caller asked already: only told.
int moveOutputs(CRipEngineData& data, const std::string& target, const std::string& written, int page,
                long pageCount, unsigned long flags, bool direct)
{
    const auto deliver = [&](const std::string& source, const std::string& destination, unsigned long how) {
        data.delivered.push_back(direct ? source : moveOne(source, destination, how));
    };
    int32_t copies = data.job->OutputCopies();
    if (copies < 1)
        copies = 1;
    const bool collate = data.job->OutputCollateCopies();
    const bool split = data.job->OutputSplit();
    const std::string absoluteTarget = fs::absolute(target).lexically_normal().string();
    const std::string destinationFolder = folderOf(absoluteTarget);
    const std::string destinationBase = baseOf(absoluteTarget);
    std::string destinationExtension = extensionOf(absoluteTarget);
    if (destinationExtension.empty())
        destinationExtension = "tif";
    // The files the engine names itself may go beside a taken name; only
    // the one file the caller names is held to its name.
    const unsigned long engineNamed = flags & ~static_cast<unsigned long>(ripexport::kOnlyThisName);
    const std::string sourceFolder = folderOf(written);
    const std::string sourceBase = baseOf(written);
    std::string sourceExtension = extensionOf(written);
    if (sourceExtension.empty())
        sourceExtension = "tif";

    if (!split) {
        if ((copies <= 1 && page != -1) || (copies <= 1 && pageCount == 1 && page == -1)) {
            if (direct) {
                data.delivered.push_back(written);
                return 0;
            }
            // One file goes into the folder the target names, which must be there.
            std::error_code error;
            if (!fs::is_directory(destinationFolder, error))
                throw QelRuntimeException("The output folder " + destinationFolder +
                                              (fs::exists(destinationFolder, error)
                                                   ? " is a file, not a folder"
                                                   : " does not exist"),
                                          0);
            std::string taken;
            const int moved = ripexport::MoveExportFile(written, absoluteTarget, flags, &taken);
            if (moved == 0)
                data.delivered.push_back(taken);
            return moved;
        }
        const long files = pageCount * copies;
        const int32_t namedPages = int32_t(pageCount);
        int32_t p = 0;
        int32_t c = 0;
        for (long i = 0; i < files; ++i) {
            const std::string source = sourceFolder + "/" +
                                       ripexport::FormatFileName(sourceBase, p, namedPages, c, copies) + "." +
                                       sourceExtension;
            const std::string name =
                destinationName(destinationBase, pageTitle(data, p), p, namedPages, c, copies);
            deliver(source, destinationFolder + "/" + name + "." + destinationExtension, engineNamed);
            ripexport::NextPageAndCopy(p, c, namedPages, copies, collate);
        }
        return 0;
    }

    // Split: the TIFF writer made one file a channel of every written file,
    // "<written>_<channel>". Each keeps its channel number at the end of
    // its destination name, so no two channels ever share a name.
    const int32_t channels = data.job->OutputChannels();
    const bool onePage = copies < 2 && (page != -1 || pageCount == 1);
    const int32_t pages = onePage ? 1 : int32_t(pageCount);
    const std::string title = pageTitle(data, onePage && page != -1 ? page : 0);
    for (int32_t c = 0; c < (onePage ? 1 : copies); ++c)
        for (int32_t p = 0; p < pages; ++p) {
            const std::string writtenBase =
                onePage ? sourceBase : ripexport::FormatFileName(sourceBase, p, pages, c, copies);
            std::string name = destinationBase + (title.empty() ? "" : "_" + title);
            if (pages > 1)
                name += "_p" + std::to_string(p + 1);
            if (copies > 1)
                name += "_c" + std::to_string(c + 1);
            for (int32_t k = 0; k < channels; ++k) {
                const std::string suffix = "_" + std::to_string(k + 1);
                deliver(sourceFolder + "/" + writtenBase + suffix + "." + sourceExtension,
                        destinationFolder + "/" + name + suffix + "." + destinationExtension, engineNamed);
            }
        }
    return 0;
}

// Fills one of the caller's buffers: the byte-order mark, the text and a zero.
bool fits(const std::string& text, size_t capacity)
{
    return text.size() + 3 + 1 <= capacity;
}

void fill(char* buffer, const std::string& text)
{
    std::memcpy(buffer, kBom, 3);
    std::memcpy(buffer + 3, text.data(), text.size());
    buffer[3 + text.size()] = 0;
}

int outputFileName(void* handle, char* fileName, size_t fileNameCapacity, char* folder, size_t folderCapacity,
                   char* format, size_t formatCapacity)
{
    return qelre::RunFrame(handle, qelre::kFramePreprocess, [&](CRipEngineData& data) {
        try {
            const std::string name = data.job->OutputFileName().Empty()
                                         ? std::string()
                                         : data.job->OutputFileName().Data(NString::kEncodingUTF8);
            const std::string path = utf8(data.job->OutputPath());
            const std::string kind = utf8(data.job->OutputFormat());
            const std::pair<char*, size_t> buffers[] = {
                {fileName, fileNameCapacity}, {folder, folderCapacity}, {format, formatCapacity}};
            const std::string* texts[] = {&name, &path, &kind};
            bool ok = true;
            for (int i = 0; i < 3; ++i)
                if (buffers[i].first && !fits(*texts[i], buffers[i].second))
                    ok = false;
            if (!ok) {
                // Never a cut name, which could name another file.
                for (const auto& [buffer, capacity] : buffers)
                    if (buffer && capacity)
                        buffer[0] = 0;
                return kQelREValueTooLong;
            }
            for (int i = 0; i < 3; ++i)
                if (buffers[i].first)
                    fill(buffers[i].first, *texts[i]);
            return 0;
        } catch (const std::exception& exc) {
            NLog::Error(std::string("qelRE_GetJobOutputFileName: ") + exc.what());
        }
        return -1;
    });
}

// The caller's path as the file it names and the writer options after it;
// with kQelREPlainPath the path is the name, whole.
void splitPath(const std::string& path, unsigned flags, std::string& target, std::vector<std::string>& pieces)
{
    if (flags & kQelREPlainPath) {
        target = path;
        pieces.clear();
        return;
    }
    ripexport::SplitOutputPath(path, target, pieces);
}

} // namespace

extern "C" {

QEL_RE_API int qelRE_IsSupportedWriteEncoder(const char* extension)
{
    return extension && QelVips::IsSupportedWriteEncoder(extension) ? 1 : 0;
}

QEL_RE_API int qelRE_IsSupportedReadEncoder(const char* extension)
{
    return extension && QelVips::IsSupportedReadEncoder(extension) ? 1 : 0;
}

QEL_RE_API int qelRE_GetIsSupportedWriteEncoder(const char* extension)
{
    return extension && QelVips::IsSupportedWriteEncoder(callerText(extension)) ? 1 : 0;
}

QEL_RE_API int qelRE_ExportToDisk(void* handle, const char* outputPath, int page, unsigned flags)
{
    std::string target;
    std::vector<std::string> pieces;
    splitPath(callerText(outputPath), flags, target, pieces);
    auto* data = static_cast<CRipEngineData*>(handle);
    if (!data || !data->job)
        return -1;
    std::string work = target;
    const bool direct = (flags & kQelREWriteInPlace) != 0;
    if (!direct) {
        try {
            work = newWorkFile(handle, target, flags, "qelRE_ExportToDisk");
        } catch (...) {
            qelre::ReportCurrent();
            NLog::Error("Work file name:" + work + " failed");
            return -1;
        }
    }
    const int result = qelre::RunFrame(handle, qelre::kFrameAll, [&](CRipEngineData& d) -> int {
        d.delivered.clear();
        // A format the engine has no writer for fails the job: a file of
        // another format is never written under that name.
        const std::string extension = extensionOf(target);
        if (!extension.empty() && !QelVips::IsSupportedWriteEncoder(extension))
            throw QelImageFormatNotSupportedException(extension, QelImageFormatNotSupportedException::eCode);
        ripexport::ApplyEncodingOptions(*d.job, extension, pieces);
        const long count = d.engine->PageCount();
        if (count < 1 || page >= count || page < -1)
            return -1;
        applyDemandStyle(*d.engine, flags);
        const std::string written = writtenFile(work);
        const std::string what =
            page == -1 ? std::string("The pages") : "The page " + std::to_string(page + 1);
        // A page refused is said of the file the caller named, not of the
        // work file it is written to first.
        const auto exportPages = [&] {
            struct TForget {
                NRipEngine& engine;
                ~TForget() { engine.SetDeliveredName(std::string()); }
            } forget{*d.engine};
            d.engine->SetDeliveredName(target);
            return d.ExportToDisk(NPath(work, NString::kEncodingUTF8), page);
        };
        if (qelre::ReportedFailure(what + " could not be written", exportPages) != 0) {
            NLog::Error("Work file name:" + work + " failed");
            return -1;
        }
        // A job aborted while its pages were written delivers none of them,
        // however the write ended: the work files go below.
        d.RaiseIfAborted();
        const int moved = moveOutputs(d, target, written, page, count, flags, direct);
        if (moved != 0)
            NLog::Error("Work file name:" + work + " failed");
        return moved;
    });
    if (!direct)
        removeWorkFiles(work);
    return result;
}

QEL_RE_API int qelRE_GetExportedFile(void* handle, int index, char* buffer, size_t capacity)
{
    auto* data = static_cast<CRipEngineData*>(handle);
    if (!data || !buffer || index < 0)
        return -1;
    NAutoMutexLock lock(&data->mutex);
    if (size_t(index) >= data->delivered.size())
        return 1;
    const std::string& file = data->delivered[size_t(index)];
    if (!fits(file, capacity)) {
        // Never a cut name, which could name another file.
        if (capacity)
            buffer[0] = 0;
        return kQelREValueTooLong;
    }
    fill(buffer, file);
    return 0;
}

QEL_RE_API int qelRE_PreviewToDiskEx(void* handle, int width, int height, const char* path, unsigned flags,
                                     int page)
{
    std::string target;
    std::vector<std::string> pieces;
    splitPath(callerText(path), flags, target, pieces);
    const bool direct = (flags & kQelREWriteInPlace) != 0;
    std::string work;
    // The preview's own failures are the answer, logged, never a report:
    // only the preprocessing reports.
    const auto failed = [](const std::string& why) {
        NLog::Error("qelRE_PreviewToDisk: " + why);
        return -1;
    };
    const int result = qelre::RunFrame(handle, 0, [&](CRipEngineData& d) -> int {
        try {
            work = direct ? target : newWorkFile(&d, target, flags, "qelRE_PreviewToDisk");
        } catch (const std::exception& exc) {
            return failed(std::string("no work file: ") + exc.what());
        }
        applyDemandStyle(*d.engine, flags);
        // Either preview, once in the work file, takes the target's name
        // under the call's flags: with kQelRENeverReplace a file there stays.
        const auto deliver = [&](const std::string& written) {
            if (::strcasecmp(work.c_str(), target.c_str()) == 0)
                return 0;
            // A failed move is the preview's answer, logged, not a report.
            const qelre::TQuietErrors quiet;
            const std::string absoluteTarget = fs::absolute(target).lexically_normal().string();
            return ripexport::MoveExportFile(written, absoluteTarget, flags);
        };
        return qelre::RunFrame(&d, qelre::kFrameFilter, [&](CRipEngineData& f) -> int {
            const bool changed = (f.flags & CRipEngineData::kChanged) != 0;
            // A preview asked to be rendered is the page's as the job renders
            // it now: a file lying in the job's folder under the stored
            // preview's name (in a folder others drop into, anyone's) never
            // stands in for it.
            const bool render = (flags & kQelREPreviewRender) != 0;
            if (!render && !changed) {
                qelre::TQuietErrors quiet;
                try {
                    const NRipTicketFile::TFile stored = f.job->OpenPreviewFile(int32_t(page));
                    if (!stored)
                        return failed("Preview not found");
                    int fittedWidth = width, fittedHeight = height;
                    QelVImage preview = qelre::FitStoredPreview(stored, fittedWidth, fittedHeight);
                    if (qelvips::SaveToFile(preview.image(), work.c_str()) != 0) {
                        const std::string why = vips_error_buffer();
                        vips_error_clear();
                        return failed("can't write " + target + ": " + why);
                    }
                    return deliver(work);
                } catch (const std::exception& exc) {
                    return failed(exc.what());
                }
            }
            if (!render)
                return failed("Preview not found");
            if (!f.preprocessed && f.Preprocess() != 0)
                return -1;
            qelre::TQuietErrors quiet;
            try {
                ripexport::ApplyEncodingOptions(*f.job, extensionOf(target), pieces);
                const int rendered = f.PreviewToDisk(page, width, height, NPath(work, NString::kEncodingUTF8),
                                                     NRipEngine::kPreviewRender);
                return rendered != 0 ? rendered : deliver(writtenFile(work));
            } catch (const std::exception& exc) {
                return failed(exc.what());
            }
        });
    });
    if (!direct && !work.empty())
        removeWorkFiles(work);
    return result;
}

QEL_RE_API int qelRE_PreviewToDisk(void* handle, int width, int height, const char* path, unsigned flags)
{
    return qelRE_PreviewToDiskEx(handle, width, height, path, flags, 0);
}

QEL_RE_API int qelRE_GetJobOutputFileName(void* handle, char* fileName, size_t fileNameCapacity, char* folder,
                                          size_t folderCapacity, char* format, size_t formatCapacity)
{
    return outputFileName(handle, fileName, std::min(fileNameCapacity, kOutputNameLimit), folder,
                          std::min(folderCapacity, kOutputNameLimit), format,
                          std::min(formatCapacity, kOutputNameLimit));
}

QEL_RE_API int qelRE_GetJobOutputFileNameEx(void* handle, char* fileName, size_t fileNameCapacity, char* folder,
                                            size_t folderCapacity, char* format, size_t formatCapacity)
{
    return outputFileName(handle, fileName, fileNameCapacity, folder, folderCapacity, format, formatCapacity);
}

QEL_RE_API int qelRE_ExportJob(void* handle, const char* path, const char* name, unsigned long flags)
{
    // Handed on as given, mark and all: the export reads them as the
    // caller's texts are read (UTF-8 after the mark, Mac Roman without), and
    // a UTF-8 path without its mark would name another folder.
    const std::string destination = path ? path : "";
    const std::string jobName = name ? name : "";
    return qelre::RunFrame(handle, qelre::kFrameAll, [&](CRipEngineData& data) {
        // A changed job's stored previews show it as it was: they are rendered anew.
        const bool storedPreviews = (data.flags & CRipEngineData::kChanged) == 0;
        return data.engine->Export(destination.c_str(), jobName.c_str(), flags, storedPreviews);
    });
}

QEL_RE_API int qelRE_SaveRefactoredJob(void* handle, const char* path)
{
    const std::string target = path ? path : "";
    return qelre::RunFrame(handle, qelre::kFramePreprocess, [&](CRipEngineData& data) {
        try {
            std::unique_ptr<NDataContainer> refactored(data.job->GetData(1));
            std::ostringstream text;
            if (!refactored || target.empty() || !refactored->SaveToStream(text, 0))
                return -1;
            return qelfolders::SaveFile(target, text.str().data(), text.str().size()) == 0 ? 0 : -1;
        } catch (const std::exception& exc) {
            NLog::Error(std::string("qelRE_SaveRefactoredJob: ") + exc.what());
        }
        return -1;
    });
}

} // extern "C"
