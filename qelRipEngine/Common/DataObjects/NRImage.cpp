#include "NRImage.h"
#include "NRipUtils.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NFile.h"
#include "NLog.h"
#include "NRipErrorBoundary.h"
#include "NRipImageTags.h"
#include "NRipJob.h"
#include "NRipJobLimits.h"
#include "NRipResourceText.h"
#include "NString.h"
#include "NUnitConvert.h"
#include "QelPdf.h"
#include "QelPng.h"
#include "QelPsdLib.h"
#include "QelRipEngineErrorHandler.h"
#include "QelRipEngineExceptions.h"
#include "qelColor.h"

#include <vips/vips.h>

#include <strings.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>

NIMPLEMENT_DYNAMIC(NRImage, NRColorations)

void (*gImageLoadedForTests)(const std::string& path) = nullptr;

namespace {

// Told of every image that closes, for WaitForCloses; the image's pointer
// goes under its lock, so a waiter reads IsOpen of another thread's image
// safely.
std::mutex gClosesMutex;
std::condition_variable gCloses;

} // namespace

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr double kMillimetresPerInch = 25.4;

double pixelsPerMillimetre(double dotsPerInch)
{
    return (dotsPerInch == 0 ? 72.0 : dotsPerInch) / kMillimetresPerInch;
}

// With a point whatever the process's locale: other programs read it.
std::string twoDecimals(double value)
{
    return NString::StringWithDouble(value, 2);
}

bool equalsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Why a load failed, in one line: the engine exception's message, else the
// library's text.
std::string reasonOf(const std::exception& exc)
{
    const auto* own = dynamic_cast<const NException*>(&exc);
    const std::string text = own && !own->message().empty() ? own->message() : exc.what();
    return text.substr(0, text.find('\n'));
}

// Grey, RGB, CMYK and multichannel samples of floating point (0 to 1, as
// TIFF writers store them) as 16-bit samples of the same colour: the
// engine's pages and colour steps take 8 and 16 bits. Lab, whose floats are
// the engine's own Lab, and integer images come back as they are.
QelVImage integerSamples(QelVImage image)
{
    if (!image.isValid() || (image.BandFmt() != vips::VImage::FMTFLOAT &&
                             image.BandFmt() != vips::VImage::FMTDOUBLE))
        return image;
    VipsInterpretation sixteen;
    switch (image.Type()) {
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        sixteen = VIPS_INTERPRETATION_GREY16;
        break;
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_RGB16:
        sixteen = VIPS_INTERPRETATION_RGB16;
        break;
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_MULTIBAND:
        sixteen = VipsInterpretation(image.Type());
        break;
    default:
        return image;
    }
    return NRipImageTags::Retagged(image.lin(65535.0, 0.5).clip2fmt(vips::VImage::FMTUSHORT), sixteen);
}

} // namespace

NRImage::NRImage() = default;

NRImage::NRImage(int space, int width, int height, int channels, double xResolution, double yResolution,
                 int bitsPerComponent, const char* profile)
{
    const double x = pixelsPerMillimetre(xResolution);
    const double y = pixelsPerMillimetre(yResolution);
    const int bits = bitsPerComponent;
    try {
        QelVImage lender;
        QelVImage white;
        switch (space) {
        case 0:
            white = lender.qelWhite(0, width, height, channels, x, y, bits);
            break;
        case 1:
            // A grey canvas has at least its one band, also when the
            // output names no channel count.
            white = lender.qelWhiteBW(width, height, channels ? channels : 1, x, y, bits);
            break;
        case 3:
            white = lender.qelWhiteLab(width, height, NRipUtils::_labCanvasBands(channels, bits), x, y,
                                       bits == 8 ? 2 : 0, bits);
            break;
        case 4:
            white = lender.qelWhiteCmyk(width, height, channels ? channels : 4, x, y, bits);
            break;
        case 6:
            white = lender.qelWhiteRgb(width, height, channels ? channels : 3, x, y, bits);
            break;
        default:
            if (space >= 14 && space <= 21) {
                white = lender.qelWhite(0, width, height, channels ? channels : space - 9, x, y, bits);
                break;
            }
            return; // no canvas for another space, and no error
        }
        if (profile && *profile)
            white = white.qelAssignCMM(profile, 0);
        _image = std::make_unique<QelVImage>(white);
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        _image.reset();
    }
}

NRImage::NRImage(const NRImage& other) : NRColorations(other) {}

NRImage::~NRImage()
{
    NRImage::Close();
}

NRImage& NRImage::operator=(const NRImage& other)
{
    if (&other != this) {
        NRImage::Close();
        NRColorations::operator=(other);
    }
    return *this;
}

void NRImage::Clone(const NRImage& other)
{
    *this = other;
}

void NRImage::SetImage(const QelVImage& image)
{
    _image = std::make_unique<QelVImage>(image);
}

void NRImage::UpdateChecksum()
{
    NChecksum crc;
    crc.Update(_fileName.Data(kUTF8) + GetExtraData().Data(kUTF8));
    _checksum = crc.Checksum();
}

bool NRImage::SetExtraData(const std::string& key, NString& value)
{
    try {
        bool replaced = false;
        for (size_t i = 0; i < _extraKeys.size() && !replaced; ++i)
            if (strcasecmp(_extraKeys[i].c_str(), key.c_str()) == 0) {
                _extraValues[i] = value;
                replaced = true;
            }
        if (!replaced) {
            _extraKeys.push_back(key);
            _extraValues.push_back(value);
        }
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return false;
    }
    UpdateChecksum();
    return true;
}

bool NRImage::GetExtraData(const std::string& key, NString& value)
{
    for (size_t i = 0; i < _extraKeys.size(); ++i)
        if (strcasecmp(_extraKeys[i].c_str(), key.c_str()) == 0) {
            value = _extraValues[i];
            return true;
        }
    return false;
}

NString NRImage::GetExtraData()
{
    return NString();
}

int32_t NRImage::Close()
{
    {
        std::lock_guard<std::mutex> hold(_pagesLock);
        for (auto& [page, resource] : _pages)
            resource->Close();
    }
    std::unique_ptr<QelVImage> closed;
    {
        std::lock_guard<std::mutex> hold(gClosesMutex);
        closed = std::move(_image);
    }
    closed.reset();
    _readOnce.clear();
    _openedFrom.reset();
    _resourcesData = nullptr;
    _resourcesSize = 0;
    qelColor_DeleteIData(&_informationData);
    if (!_intermediateFileName.Empty()) {
        if (std::remove(_intermediateFileName.Data(kUTF8).c_str()) != 0 &&
            NFile(_intermediateFileName).Exists())
            NErrorHandler::handle(QelRuntimeException("Cannot remove " + _intermediateFileName.Data(kUTF8)));
        _intermediateFileName = NPath();
    }
    const int32_t result = NRColorations::Close();
    {
        std::lock_guard<std::mutex> hold(gClosesMutex);
    }
    gCloses.notify_all();
    return result;
}

bool NRImage::WaitForCloses(const std::function<bool()>& done, std::chrono::steady_clock::time_point until)
{
    std::unique_lock<std::mutex> hold(gClosesMutex);
    return gCloses.wait_until(hold, until, done);
}

int32_t NRImage::Kill()
{
    {
        std::lock_guard<std::mutex> hold(_pagesLock);
        for (auto& [page, resource] : _pages)
            resource->Kill();
    }
    if (!_image)
        return 1;
    vips_image_set_kill(_image->image(), TRUE);
    for (QelVImage& image : _readOnce)
        vips_image_set_kill(image.image(), TRUE);
    return 0;
}

int32_t NRImage::PageIndex(const std::string& index)
{
    if (index.empty())
        return 0;
    if (index.size() > 4 || index.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int32_t page = std::stoi(index);
    return page <= kMaxPage ? page : -1;
}

std::string NRImage::PageIndexRefusal(int32_t line, const std::string& object, const std::string& index)
{
    return (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + "the Object " + object +
           "'s index " + index +
           " is no page number; an index names a page of its source, counted from 0, as a whole number from "
           "0 to " +
           std::to_string(kMaxPage);
}

NRImage* NRImage::PageResource(int32_t page)
{
    if (page < 0)
        return this;
    std::lock_guard<std::mutex> hold(_pagesLock);
    if (const auto at = _pages.find(page); at != _pages.end())
        return at->second.get();
    std::unique_ptr<NRImage> made = _makePage(page);
    if (!made)
        return this;
    made->_readsStop = _readsStop;
    return (_pages[page] = std::move(made)).get();
}

std::unique_ptr<NRImage> NRImage::_makePage(int32_t)
{
    return nullptr;
}

int32_t NRImage::PageCount()
{
    return 0;
}

bool NRImage::StayOpenForRestart()
{
    if (!_image || vips_image_iskilled(_image->image()) || !_readsAnew())
        return false;
    // The images the page read once from the top are done with: the new
    // page's placements make their own.
    _readOnce.clear();
    std::lock_guard<std::mutex> hold(_pagesLock);
    for (auto& [page, resource] : _pages)
        if (!resource->StayOpenForRestart())
            resource->Close();
    return true;
}

bool NRImage::_readsAnew()
{
    // A PNG's image read with random access decodes its file whole at its
    // first request: one never asked for holds nothing, and each new page's
    // placement reads the file once more from the top through an image of
    // its own.
    return GivesReadOnceImages() && qelvips::PngHoldsNoPixels(_image->image());
}

bool NRImage::GivesReadOnceImages() const
{
    return GetRuntimeClass() == NRImage::GetThisClass();
}

QelVImage NRImage::ReadOnceImage(const qelvips::TReadStop& stop)
{
    if (!GivesReadOnceImages() || !_image || !_openedFrom)
        return QelVImage();
    try {
        QelVImage image = integerSamples(
            qelvips::LoadFile(_openedFrom, _loader(), _loadOptions(), VIPS_ACCESS_SEQUENTIAL, stop));
        _readOnce.push_back(image);
        return image;
    } catch (const std::exception& exc) {
        // A decoder that cannot give its lines from the top (nor start again
        // there) leaves the placement to the image read with random access,
        // which is open; why goes to the log.
        g_log("qelRipEngine", G_LOG_LEVEL_DEBUG, "the source is read with random access: %s", exc.what());
        return QelVImage();
    }
}

bool NRImage::IsOpen() const
{
    return _image != nullptr;
}

std::string SourceFailureText(const std::string& id, NBaseObject* source)
{
    const auto* image = dynamic_cast<NRImage*>(source);
    if (!image || image->LoadError().empty())
        return id;
    return id + " (" + image->LoadError() + ")";
}

QelVImage* NRImage::GetImage(NRipBasePtrArray*)
{
    if (!_image && Load(nullptr) != 0)
        return nullptr;
    return _image.get();
}

int32_t NRImage::Load(NRipBasePtrArray*)
{
    NRipTicketFile::TFile file;
    try {
        file = OpenedFile();
    } catch (const std::exception& exc) {
        _loadError = reasonOf(exc);
        HandleCaught(exc);
        return -1;
    }
    return _open(file);
}

template <class Make> int32_t NRImage::_openWith(Make make)
{
    _loadError.clear();
    try {
        auto image = std::make_unique<QelVImage>(make());
        if (!image->isValid()) {
            _loadError = "the image engine cannot open the file";
            return -1;
        }
        _image = std::move(image);
        _openedFrom.reset();
        _readInformation();
        return 0;
    } catch (const std::exception& e) {
        // An image the engine cannot open leaves the resource closed; the
        // engine's message is why, for whoever reports the source.
        _loadError = reasonOf(e);
        _image.reset();
        return -1;
    } catch (...) {
        _loadError = "the image engine cannot open the file";
        _image.reset();
        return -1;
    }
}

int32_t NRImage::_open(const std::string& name)
{
    return _openWith([&] { return QelVImage(name.c_str(), "r"); });
}

int32_t NRImage::_open(const NRipTicketFile::TFile& file)
{
    const int32_t opened = _openWith([&] {
        if (gImageLoadedForTests && file)
            gImageLoadedForTests(file->path());
        QelVImage image =
            integerSamples(qelvips::LoadFile(file, _loader(), _loadOptions(), VIPS_ACCESS_RANDOM, _readsStop));
        // Refused before a pixel is read: a source larger than any page
        // would be read for hours. The resource belongs to no job of its
        // own: it is held to the caps every job starts with.
        if (image.isValid() && file)
            CheckSourceSize("the file " + NRipTicketFile::NameOf(this, file->path()), double(image.Xsize()),
                            double(image.Ysize()), DefaultRipJobLimits());
        return image;
    });
    if (opened == 0)
        _openedFrom = file;
    // A damaged PDF drawn as Ghostscript repairs it: the job goes on, warned.
    if (opened == 0 && file && file->Kind() && std::strcmp(file->Kind(), "qelpdfload") == 0)
        if (const std::string repair = qelvips::PdfRepair(file->DescriptorPath()); !repair.empty()) {
            const std::string text = "The file " + file->path() + " " + repair;
            if (NRipJob* job = NRipTicketFile::JobOf(this))
                job->AddWarning(text);
            else if (auto* handler = dynamic_cast<QelRipEngineErrorHandler*>(NErrorHandler::get()))
                handler->warning(text);
            else
                NLog::Warning(text);
        }
    // No loader knew the bytes: said as what the file was meant to be, not
    // as the image engine's search for a loader.
    // The file named as the ticket or its container names it, never by the
    // engine's private folder a container's file was extracted to.
    const std::string named = file ? NRipTicketFile::NameOf(this, file->path()) : std::string();
    if (opened != 0 && file && _loadError.find("not a known format") != std::string::npos) {
        const std::string& name = named;
        const size_t dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        // A file that begins as a PDF says what keeps it from being drawn
        // (a password, no page, its damage), asked through its descriptor.
        const std::string refusal = qelvips::PdfRefusal(file->DescriptorPath());
        _loadError = !refusal.empty() ? "the file " + name + " " + refusal
                     : strcasecmp(extension.c_str(), "pdf") == 0
                         ? "the file " + name + " is no PDF the engine can read"
                         : "the file " + name + " is of no format the engine reads";
    } else if (opened != 0 && file) {
        const size_t at = _loadError.find(file->path());
        if (at == std::string::npos)
            // A reader's reason (a damaged JPEG's "Bogus Huffman table
            // definition") names no file: the file it was reading is said.
            _loadError = "the file " + named + " cannot be read: " + _loadError;
        else
            _loadError.replace(at, file->path().size(), named);
    }
    return opened;
}

void NRImage::_readInformation()
{
    VipsImage* im = _image ? _image->image() : nullptr;
    const void* blob = nullptr;
    size_t length = 0;
    if (!im || !vips_image_get_typeof(im, "photoshop-resources-data") ||
        vips_image_get_blob(im, "photoshop-resources-data", &blob, &length) != 0 || !blob)
        return;
    _resourcesData = blob;
    _resourcesSize = length;
    void* data = nullptr;
    size_t size = 0;
    const size_t run = _psdGetRsrcSize(blob, length);
    if (_psdGetFromRsrcPtr(blob, run, QelFourCC("IDuD"), 1, &data, &size) == 0 && data)
        _informationData = qelColor_LoadIDataFromRsrc(static_cast<const char*>(data), size);
}

int32_t NRImage::_documentKey(const std::string& field, int32_t n, const std::string& sub,
                              std::string& answer)
{
    const QelVImage& image = *_image;
    const double dpiX = image.Xres() * kMillimetresPerInch;
    const double dpiY = image.Yres() * kMillimetresPerInch;
    auto length = [&](int pixels, double dpi) {
        if (sub.empty())
            return std::to_string(pixels) + "pixels";
        // A unit text that names no known unit gives points, labelled as
        // such: the text asked for would name a unit the value is not in.
        int32_t unit = NUnitConvert::seeUnits(sub);
        std::string label = sub;
        if (unit < 0) {
            unit = NUnitConvert::kPoint;
            label = NUnitConvert::unitShortName(unit);
        }
        return twoDecimals(NUnitConvert::unit2unit(pixels, dpi, NUnitConvert::kPixel, unit)) + label;
    };
    auto resolution = [&](double dpi) {
        if (equalsNoCase(sub, "ppc"))
            return twoDecimals(dpi / 2.54) + "pixel/cm";
        return twoDecimals(dpi) + "dpi";
    };
    if (equalsNoCase(field, "name"))
        answer = _fileName.GetBaseName().Data(kUTF8);
    else if (equalsNoCase(field, "Filename"))
        answer = _fileName.GetFileName().Data(kUTF8);
    else if (equalsNoCase(field, "bands"))
        answer = std::to_string(image.Bands());
    else if (equalsNoCase(field, "width"))
        answer = length(image.Xsize(), dpiX);
    else if (equalsNoCase(field, "height"))
        answer = length(image.Ysize(), dpiY);
    else if (equalsNoCase(field, "resX"))
        answer = resolution(dpiX);
    else if (equalsNoCase(field, "resY"))
        answer = resolution(dpiY);
    else if (equalsNoCase(field, "channel") && n >= 0 && equalsNoCase(sub, "index"))
        answer = std::to_string(n);
    else if (equalsNoCase(field, "IData") && _informationData && !sub.empty()) {
        if (!NRipResourceText::Read(
                [&](char* buffer, uint64_t* size) {
                    return qelColor_GetIDataElement(_informationData, sub.c_str(), buffer, size);
                },
                0, answer))
            return -1;
    } else
        return -1;
    return 0;
}

int32_t NRImage::DataProvider(const char* key, char* buffer, unsigned long* size)
{
    if (!GetImage(nullptr))
        return -1;
    std::string head, rest;
    _splitKey(key, head, rest);
    if (equalsNoCase(head, "Document")) {
        const size_t dot = rest.find('.');
        std::string field = rest.substr(0, dot);
        const std::string sub = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
        int32_t n = -1;
        const size_t at = field.find('@');
        if (at != std::string::npos) {
            n = std::atoi(field.c_str() + at + 1);
            field.erase(at);
        }
        std::string answer;
        if (_documentKey(field, n, sub, answer) == 0 && _answer(answer, buffer, size) == 0)
            return 0;
    }
    return NRColorations::DataProvider(key, buffer, size);
}
