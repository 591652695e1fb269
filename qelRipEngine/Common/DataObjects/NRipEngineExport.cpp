// The per-job engine's export: a page (or a given image) written by the
// image engine's writer of its extension with the option text of the job's
// output settings, and the job exported as a folder or a zipped container.

#include "NRipEngine.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "NLog.h"
#include "NRipJob.h"
#include "NRipOutputFiles.h"
#include "NRipPage.h"
#include "NRipWriterOptions.h"
#include "NZipFile.h"
#include "QelCopyFile.h"
#include "QelJpegFormat.h"
#include "QelPng.h"
#include "QelPsd.h"
#include "QelReadFile.h"
#include "QelRipEngineExceptions.h"
#include "QelSafeSave.h"
#include "QelSaveToFile.h"
#include "QelTiffFormat.h"
#include "QelVips.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string utf8(const NString& text)
{
    return text.Empty() ? std::string() : text.Data(NString::kEncodingUTF8);
}

std::string utf8(const NPath& path)
{
    return path.Empty() ? std::string() : path.Data(NString::kEncodingUTF8);
}

// An owned libvips image, released on every way out.
struct TOwned {
    VipsImage* image = nullptr;
    ~TOwned()
    {
        if (image)
            g_object_unref(image);
    }
};

// The libvips error text, taken out of its buffer.
std::string vipsError()
{
    std::string text = vips_error_buffer();
    vips_error_clear();
    return text.empty() ? std::string("image library error") : text;
}

void raiseUnlessWritten(int status)
{
    if (status != 0)
        throw vips::VError(vipsError());
}

// A preview side for the export flags; 0 when none is asked.
int previewSize(unsigned long flags)
{
    if (flags & NRipEngine::kExportPreview128)
        return 128;
    if (flags & NRipEngine::kExportPreview256)
        return 256;
    if (flags & NRipEngine::kExportPreview512)
        return 512;
    if (flags & NRipEngine::kExportPreview1024)
        return 1024;
    if (flags & NRipEngine::kExportPreview2048)
        return 2048;
    return 0;
}

// A single file-name component: not empty, no separator, not "." or "..".
bool oneComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Whether `inner` lies below `outer` (both absolute and normal).
bool inside(const fs::path& inner, const fs::path& outer)
{
    const fs::path relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// An information document written under its own name: a temporary file
// beside it renamed over whatever the name holds (what the job's copies put
// there, a link or a pipe included), which is never followed nor written.
void saveDocument(NDataContainer* document, const fs::path& path)
{
    std::unique_ptr<NDataContainer> owned(document);
    std::ostringstream text;
    if (!owned->SaveToStream(text, 0) ||
        qelfolders::SaveFile(path.string(), text.str().data(), text.str().size(),
                             qelfolders::TSaveOver::kTheNameItself) != 0)
        throw QelRuntimeException(path.string() + " cannot be written", 0);
}

// Makes the destination folder of an export and the folders above it that
// are missing. The folders the destination names that are there already are
// taken where they lead (a destination reached through a link is where its
// user keeps exports); those missing are made one at a time, each under the
// descriptor of the one above and none through a link: a link put in while
// they are made fails the export naming the folder, and nothing is made
// where it leads.
void makeDestinationFolder(const fs::path& folder)
{
    const fs::path wanted = fs::absolute(folder).lexically_normal();
    fs::path there = wanted;
    std::error_code error;
    while (there.has_relative_path() && fs::symlink_status(there, error).type() == fs::file_type::not_found)
        there = there.parent_path();
    const fs::path resolved = fs::weakly_canonical(there, error);
    const fs::path base = error ? there : resolved;
    const std::string path =
        (there == wanted ? base : (base / wanted.lexically_relative(there)).lexically_normal()).string();
    std::string reason;
    if (qelfolders::MakeFoldersWithoutLinks(path, reason) != 0)
        throw QelRuntimeException("RipEngine export error. The destination folder " + path + " " + reason +
                                      "; nothing of the job is exported there",
                                  0);
}

} // namespace

// --- Pages ---------------------------------------------------------------------------------

int NRipEngine::ExportToDisk(int page, NPath& folder, NString& name, NString& extension, bool)
{
    NPath f(folder);
    NString n(name);
    NString e(extension);
    if (_preprocess() != 0)
        return -1;
    const QelVImage canvas = _doPrepareCanvas(page);
    // An incomplete name makes the writer fail below.
    _composeOutputFileName(f, n, e);
    return ExportToDisk(canvas, page, f, n, e, true);
}

int NRipEngine::ExportToDisk(const QelVImage& image, int page, NPath& folder, NString& name,
                             NString& extension, bool pageDepth)
{
    const std::string file = utf8(folder) + (utf8(folder).empty() || utf8(folder).back() == '/' ? "" : "/") +
                             utf8(name) + "." + utf8(extension);
    if (_preprocess() != 0)
        return -1;
    TOwned copy;
    if (image.image() && vips_copy(image.image(), &copy.image, nullptr) != 0) {
        NLog::Error("NRipEngine::ExportToDisk: " + vipsError());
        return -1;
    }
    int result = -1;
    if (copy.image) {
        ConnectProgress(copy.image);
        BeginProgress();
        const QelVImage written(copy.image);
        result = _exportToDisk(written, page, folder, name, extension, pageDepth);
        EndProgress(result == 0);
    } else {
        result = _exportToDisk(image, page, folder, name, extension, pageDepth);
    }
    if (result != 0)
        NLog::Error("NRipEngine::ExportToDisk: Error exporting " + utf8(_job ? _job->FileName() : NPath()) +
                    " ticket to " + file + " file.");
    return result;
}

int NRipEngine::_exportToDisk(const QelVImage& image, int page, NPath& folder, NString& name,
                              NString& extension, bool pageDepth)
{
    const char* where = "NRipEngine::_exportToDisk: ";
    std::string target;
    uint64_t pageBytes = 0;
    try {
        const std::string ext = utf8(extension);
        if (!QelVips::IsSupportedWriteEncoder(ext))
            throw QelRuntimeException("RipEngine export to disk error. Encoding not supported", 0);
        QelVImage view(image);
        if (_demandStyle != -1)
            view = view.qelDemandStyle(QelVImage::QelVipsDemandStyle(_demandStyle));
        VipsImage* in = view.image();
        if (!_job || !in || !view.isValid())
            throw QelRuntimeException("RipEngine export to disk error. No image to write", 0);

        // The output settings the writers need.
        const NString compressionType = _job->OutputCompressionType();
        const int32_t compressionValue = _job->OutputCompressionValue();
        const int32_t tileWidth = _job->OutputEncodingTileWidth();
        const int32_t tileHeight = _job->OutputEncodingTileHeight();
        const NString extraParams = _job->OutputExtraParams();
        const NString byteOrder = _job->OutputByteOrder();
        const NString photometric = _job->OutputPhotometric();
        const int32_t bits = pageDepth ? _job->OutputBPC() : 8;

        NString split;
        NRipPage* pageElement = _getPageAddr(page);
        const bool found = pageElement ? pageElement->ParentValueForKey("Split", split, 1)
                                       : _job->ChildValueForKey("Split", split, 1);

        const std::string folderText = utf8(folder);
        if (folderText.empty() || utf8(name).empty() || ext.empty())
            throw QelRuntimeException("RipEngine export to disk error. Empty folder, name or extension", 0);
        NPath path(folderText + (folderText.back() == '/' ? "" : "/"), NString::kEncodingUTF8);
        path.SetFileName(utf8(name) + "." + ext);
        path = path.Absolute();
        path.ResolveAlias();
        target = utf8(path);
        pageBytes = uint64_t(VIPS_IMAGE_SIZEOF_IMAGE(in));

        // A format that cannot hold every channel of the page would drop
        // plates and still report the page as written.
        const ripexport::TWriter writer = ripexport::WriterFor(ext);
        NString pageId;
        if (pageElement)
            pageElement->AttributeForKey("Id", pageId, kRefactored);
        const std::string thePage = " page" + (pageId.Empty() ? "" : " " + utf8(pageId));
        // The output as the ticket or the caller named it.
        const std::string named = _deliveredName.empty() ? target : _deliveredName;
        const std::string lost =
            ripexport::ChannelsLost(writer, ext, in->Type, in->Bands, "The" + thePage, named);
        // Each refusal is a whole sentence that names its cause: said
        // without the class's generic words before it, under its code.
        if (!lost.empty())
            throw QelRuntimeException(lost, QelImageFormatNotSupportedException::eCode);
        // The depth is the one the ticket's BitsPerComponent asks for, on
        // its line.
        const int32_t depthLine = pageDepth ? _job->DepthLine() : 0;
        const std::string shallow = ripexport::DepthLost(
            writer, ext, in->Type, in->Bands, bits,
            depthLine > 0 ? "line " + std::to_string(depthLine) + ": the" + thePage : "The" + thePage, named);
        if (!shallow.empty())
            throw QelRuntimeException(shallow, QelImageFormatNotSupportedException::eCode);
        if (pageDepth) {
            const std::string narrowed = ripexport::DepthNarrowed(
                writer, ext, bits, "The page" + (pageId.Empty() ? "" : " " + utf8(pageId)));
            if (!narrowed.empty())
                _job->AddWarning(narrowed);
        }

        switch (writer) {
        case ripexport::TWriter::kTiff: {
            // A format that -o gave, or a print scheme's compression, was not
            // judged with the ticket: said in the ticket's words, not the
            // image library's.
            for (const std::string& refused :
                 {ripexport::TiffCompressionRefusal(utf8(compressionType), ext),
                  ripexport::TiffTileRefusal(std::to_string(tileWidth), std::to_string(tileHeight))})
                if (!refused.empty())
                    throw QelRuntimeException(refused, 0);
            ripexport::TTiffSettings tiff;
            tiff.compressionType = utf8(compressionType);
            tiff.tileWidth = tileWidth;
            tiff.tileHeight = tileHeight;
            tiff.extraParams = utf8(extraParams);
            tiff.byteOrder = utf8(byteOrder);
            tiff.bits = bits;
            tiff.split = found && NRipBaseObject::_isTrueWord(split);
            tiff.dataBits = uint64_t(in->Xsize) * uint64_t(in->Ysize) * uint64_t(in->Bands) *
                            uint64_t(vips_format_sizeof(in->BandFmt)) * 8;
            tiff.photometric = utf8(photometric);
            // A page of 1, 2 or 4 bits is written as levels, darkest first:
            // each sample the nearest of them (1 bit: half ink and above is
            // ink).
            TOwned levels;
            VipsImage* out = in;
            if (bits == 1 || bits == 2 || bits == 4) {
                const double full = in->BandFmt == VIPS_FORMAT_USHORT ? 65535.0 : 255.0;
                TOwned scaled;
                if (vips_linear1(in, &scaled.image, double((1 << bits) - 1) / full, 0.5, nullptr) != 0 ||
                    vips_cast_uchar(scaled.image, &levels.image, nullptr) != 0)
                    throw vips::VError(vipsError());
                out = levels.image;
            }
            raiseUnlessWritten(qel_vips2tiff(out, (target + ":" + ripexport::TiffOptions(tiff)).c_str()));
            break;
        }
        case ripexport::TWriter::kJpeg: {
            // A JPEG holds 8 bits a sample: a deeper page is rounded to 8
            // bits as every 8-bit page is made, whatever its space (the
            // writer itself would clip a CMYK page's samples to full or none).
            const QelVImage narrow = in->BandFmt == VIPS_FORMAT_UCHAR ? view : view.qelBpc(8);
            in = narrow.image();
            // Only grey and RGB JPEGs carry the profile; a CMYK or other
            // image's would misdescribe the file to readers.
            TOwned stripped;
            VipsImage* out = in;
            const VipsInterpretation space = in->Type;
            if (space != VIPS_INTERPRETATION_B_W && space != VIPS_INTERPRETATION_RGB &&
                space != VIPS_INTERPRETATION_sRGB) {
                if (vips_copy(in, &stripped.image, nullptr) != 0)
                    throw vips::VError(vipsError());
                vips_image_remove(stripped.image, VIPS_META_ICC_NAME);
                vips_image_remove(stripped.image, "qel-icc-checksum");
                out = stripped.image;
            }
            raiseUnlessWritten(
                qel_vips2jpeg(out, (target + ":" + ripexport::JpegQuality(compressionValue)).c_str()));
            break;
        }
        case ripexport::TWriter::kPng:
            raiseUnlessWritten(
                qel_vips2png(in, (target + ":" + std::to_string(ripexport::PngLevel(compressionValue))).c_str()));
            break;
        case ripexport::TWriter::kVips:
            raiseUnlessWritten(qelvips::SaveToFile(in, target.c_str()));
            break;
        case ripexport::TWriter::kPpm:
            // libvips writes a .ppm file as colour (P6) whatever the page:
            // a page of one channel is grey (P5) in it.
            raiseUnlessWritten(qelvips::SaveToFile(in, (target + (in->Bands == 1 ? "[format=pgm]" : "")).c_str()));
            break;
        case ripexport::TWriter::kPsd:
            raiseUnlessWritten(qel_vips2psd(in, (target + ":,").c_str()));
            break;
        case ripexport::TWriter::kNone:
            throw QelRuntimeException("RipEngine export to disk error. Encoding not supported", 0);
        }
        return 0;
    } catch (const vips::VError& exc) {
        NLog::Information(where + std::string(exc.what()));
        // A folder that takes no more is said as such, naming it: the
        // writer's own words (a strip that failed) name neither.
        const std::string written = fs::path(target).parent_path().string();
        if (const std::string full =
                target.empty() ? std::string() : ripexport::NoRoomFor(written, pageBytes);
            !full.empty()) {
            std::string temporary = utf8(NPath::Temp());
            while (temporary.size() > 1 && temporary.back() == '/')
                temporary.pop_back();
            const bool inTemporary = target.rfind(temporary + "/", 0) == 0;
            const std::string folder = inTemporary ? temporary : written;
            NErrorHandler::handle(QelRuntimeException("The page cannot be written into the " +
                                                          std::string(inTemporary ? "temporary " : "") +
                                                          "folder " + folder + ": " + full,
                                                      0));
        } else
            NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
    } catch (const QelCancelException& exc) {
        NErrorHandler::handle(exc);
        NLog::Information(where + exc.displayText());
        return -13;
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        NLog::Information(where + exc.displayText());
    } catch (const std::exception& exc) {
        NLog::Information(where + std::string(exc.what()));
    } catch (...) {
        NLog::Information(where + std::string("Unknown"));
    }
    return -1;
}

int NRipEngine::_composeOutputFileName(NPath& folder, NString& name, NString& extension)
{
    try {
        if (!_job)
            return -1;
        const NString outputFolder = _job->OutputPath();
        const NPath outputFile = _job->OutputFileName();
        const NString format = _job->OutputFormat();
        const NPath ticket = _job->FileName();
        if (utf8(folder).empty()) {
            std::string chosen = utf8(outputFolder);
            if (chosen.empty() && !ticket.Empty())
                chosen = utf8(ticket.Parent());
            if (!chosen.empty() && chosen.back() != '/')
                chosen += '/';
            folder = NPath(chosen, NString::kEncodingUTF8);
        }
        if (utf8(extension).empty())
            extension = format;
        if (utf8(name).empty()) {
            NString base = outputFile.Empty() ? NString() : outputFile.GetBaseName();
            if (utf8(base).empty() && !ticket.Empty())
                base = ticket.GetBaseName();
            name = base;
        }
        return 0;
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        NLog::Error("NRipEngine::_composeOutputFileName: " + exc.displayText());
    } catch (const std::exception& exc) {
        NLog::Error(std::string("NRipEngine::_composeOutputFileName: ") + exc.what());
    } catch (...) {
        NLog::Error("NRipEngine::_composeOutputFileName: Unknown");
    }
    return -1;
}

// --- The job -------------------------------------------------------------------------------

int NRipEngine::Export(const char* destination, const char* name, unsigned long flags, bool storedPreviews)
{
    if (_preprocess() != 0 || !_job)
        return -1;
    NPath tempFile;
    fs::path root;
    fs::path container;
    int result = -1;
    try {
        const std::string destinationText = destination ? NString(destination).Data(NString::kEncodingUTF8) : "";
        std::string jobName = name ? NString(name).Data(NString::kEncodingUTF8) : "";
        {
            const fs::path asPath(jobName);
            if ((flags & kExportContainer) && ::strcasecmp(asPath.extension().c_str(), ".xjb") == 0)
                jobName = asPath.stem().string();
        }
        const bool plainName = oneComponent(jobName);

        // The working root: a fresh name nobody else holds, made private.
        tempFile = NFile::TempFile(NPath::Temp(), NString("tmp"));
        root = fs::path(utf8(tempFile)).replace_extension();
        fs::create_directory(root);
        ::chmod(root.c_str(), 0700);
        if (jobName.empty())
            throw QelRuntimeException("RipEngine export error. Export job destination path error", 0);
        const fs::path working = (root / jobName).lexically_normal();
        if (!inside(working, root))
            throw QelRuntimeException("RipEngine export error. Export job destination path error", 0);
        fs::create_directories(working);

        NPath workingPath((working.string() + "/").c_str(), NString::kEncodingUTF8);
        NString exportName(fs::path(jobName).filename().c_str(), NString::kEncodingUTF8);
        if (_job->Export(workingPath, exportName, flags, nullptr) != 0) {
            // Stopped by an abort: cancelled, not failed.
            NRipJob::StopIfAborted(_job, "export");
            throw QelRuntimeException("RipEngine export error. Export job error", 0);
        }

        if (flags & kExportInfo) {
            // The folder made, or taken, without following a link below the
            // working root (what the job's copies put there).
            const fs::path info = fs::canonical(root) / working.lexically_relative(root) / "_info";
            std::string reason;
            if (qelfolders::MakeFoldersWithoutLinks(info.string(), reason) != 0)
                throw QelRuntimeException(
                    "RipEngine export error. The folder " + info.string() + " " + reason, 0);
            if (NDataContainer* document = _job->GetJobInfo(flags))
                saveDocument(document, info / "jobInfo.xml");
            const long pages = PageCount();
            for (long i = 0; i < pages; ++i) {
                NRipJob::StopIfAborted(_job, "info");
                if (NDataContainer* document = _job->GetPageInfo(int32_t(i), flags))
                    saveDocument(document, info / ("pageInfo_" + std::to_string(i) + ".xml"));
            }
        }
        if (const int size = previewSize(flags)) {
            // Each page's preview as a preview call makes it: a stored
            // preview of the job (or its container) is copied unless the job
            // changed since, any other rendered to fit the box, proofed to sRGB.
            const unsigned long previewFlags = storedPreviews ? 0 : kPreviewRender;
            const fs::path previews = working / "_preview";
            fs::create_directories(previews);
            NPath folder((previews.string() + "/").c_str(), NString::kEncodingUTF8);
            NString extension("jpg", NString::kEncodingUTF8);
            const long pages = PageCount();
            for (long i = 0; i < pages; ++i) {
                NRipJob::StopIfAborted(_job, "preview");
                NString previewName(("page_" + std::to_string(i)).c_str(), NString::kEncodingUTF8);
                if (PreviewToDisk(int(i), size, size, folder, previewName, extension, NString("RGB"),
                                  previewFlags) != 0)
                    throw QelRuntimeException(
                        "The preview of the page " + std::to_string(i + 1) + " cannot be written", 0);
            }
        }

        // A job aborted while it was gathered is not delivered, however its
        // last step ended.
        NRipJob::StopIfAborted(_job, "deliver");

        if (flags & kExportContainer) {
            container = working;
            container += ".xjb";
            std::error_code ignored;
            fs::remove(container, ignored);
            {
                NZipFile zip(NString(container.c_str(), NString::kEncodingUTF8), NString(), 0);
                const int32_t level = (flags & kExportDeflate) ? -1 : 0;
                if (zip.Add(NString((working.string() + "/").c_str(), NString::kEncodingUTF8), level) != 0 ||
                    zip.Close() != 0)
                    throw QelRuntimeException("RipEngine export error. Export job create XJB error", 0);
            }
            if (destinationText.empty() || jobName.empty())
                throw QelRuntimeException("RipEngine export error. Export job XJB path error", 0);
            const fs::path target = fs::path(destinationText) / (fs::path(jobName).filename().string() + ".xjb");
            makeDestinationFolder(target.parent_path());
            // Without numbering the move replaces an existing container whole.
            const uint64_t moveFlags = (flags & kExportNumbered) ? ripexport::kNeverReplace : 0;
            if (ripexport::MoveExportFile(container.string(), target.string(), moveFlags) != 0)
                throw QelRuntimeException("RipEngine export error. Export job destination XJB error", 0);
        } else {
            if (destinationText.empty() || jobName.empty())
                throw QelRuntimeException("RipEngine export error. Export job destination path error", 0);
            const fs::path base = fs::absolute(fs::path(destinationText)).lexically_normal();
            const fs::path target = (base / jobName).lexically_normal();
            // Made before anything there is replaced: no old folder is
            // removed through a link either.
            makeDestinationFolder(target.parent_path());
            std::error_code error;
            if (fs::symlink_status(target, error).type() != fs::file_type::not_found) {
                // Only a folder named by one component inside the
                // destination is ours to replace.
                if (!plainName || !inside(target, base))
                    throw QelRuntimeException("RipEngine export error. Export job destination path error", 0);
                fs::remove_all(target);
            }
            std::string failed;
            if (qelfolders::CopyFile(working.string(), target.string(),
                                     qelfolders::kCopyAll | qelfolders::kCopyRecursive, &failed) != 0)
                throw QelRuntimeException("RipEngine export error. Export job destination folder error", 0);
        }
        result = 0;
    } catch (const QelCancelException& exc) {
        // The call's frame answers the cancellation.
        NLog::Information("NRipEngine::Export: " + exc.displayText());
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        NLog::Error("NRipEngine::Export: " + exc.displayText());
    } catch (const vips::VError& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
        NLog::Error(std::string("NRipEngine::Export: ") + exc.what());
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
        NLog::Error(std::string("NRipEngine::Export: ") + exc.what());
    } catch (...) {
        NLog::Error("NRipEngine::Export: Unknown");
    }
    std::error_code ignored;
    if (!tempFile.Empty())
        fs::remove(utf8(tempFile), ignored);
    if (!root.empty())
        fs::remove_all(root, ignored);
    if (!container.empty())
        fs::remove(container, ignored);
    return result;
}
