// The repeat preview ('Save'): the document read at the preview scale, its
// channels coloured for the screen, repeated over the final rectangle,
// transparency shown over a checkerboard, in the monitor's profile when
// there is one, written as PNG into the user's own temporary folder, and
// the report of the repeat.

#include "IterelleRepeat.h"

#include "CPILayerPort.h"
#include "CVipsLayerPort.h"
#include "QelSaveToFile.h"
#include "QelVImage.h"
#include "RapportResultReport.h"

#include "qelCMM.h"
#include "qelColor.h"

#include "qelsdk/PIUSuites.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return FourCC(s);
}

constexpr int32 kParamErr = -50;

// A profile handle closed on every path.
struct TProfile {
    // The handle has a single owner: a copy would close it a second time, so objects of this type
    // stay local. Starting as null lets the destructor run when nothing was loaded.
    qelCMM_Profile handle = nullptr;
    ~TProfile() { qelCMM_CloseProfile(&handle); }
    const void* data() const
    {
        // Null if the query fills in nothing. The bytes belong to the open profile, so the pointer
        // must not be used after this object is gone.
        const void* address = nullptr;
        qelCMM_GetProfileInformation(handle, qelCMM_InfoDataAddress, &address, sizeof address);
        return address;
    }
    unsigned long size() const
    {
        uint64_t bytes = 0;
        qelCMM_GetProfileInformation(handle, qelCMM_InfoDataSize, &bytes, sizeof bytes);
        return static_cast<unsigned long>(bytes);
    }
};

bool IsLab(int interpretation)
{
    return interpretation == VIPS_INTERPRETATION_LAB || interpretation == VIPS_INTERPRETATION_LABQ ||
           interpretation == VIPS_INTERPRETATION_LABS;
}

bool IsGrey(int interpretation)
{
    return interpretation == VIPS_INTERPRETATION_B_W || interpretation == VIPS_INTERPRETATION_GREY16;
}

// Tells where the colour bands end, and so where ExecuteSave looks for transparency. LABQ has four
// bands because it packs the low bits of its three values into the fourth. 0 means the layout is
// not known here, and ExecuteSave then assumes no transparency.
int ColourBands(int interpretation)
{
    switch (interpretation) {
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABS:
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return 3;
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_LABQ:
        return 4;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return 1;
    default:
        return 0;
    }
}

// The 16 x 16 checkerboard in the colour space of the interpretation:
// (204, 204, 204) top left and bottom right, white elsewhere, converted
// from RGB by the framework's formulas for Lab, CMYK (stored inverted) and
// grey.
QelVImage Checkerboard(int interpretation)
{
    const bool lab = IsLab(interpretation), cmyk = interpretation == VIPS_INTERPRETATION_CMYK,
               grey = IsGrey(interpretation);
    // The three Lab interpretations share one three-band tile of bytes.
    const int bands = cmyk ? 4 : grey ? 1 : 3;
    uint8_t light[4] = {255, 255, 255, 0}, dark[4] = {204, 204, 204, 0};
    if (lab || cmyk || grey) {
        qelCMM_Transform t = qelCMM_CreateDirectColorTrans(nullptr);
        const int format = lab ? qelCMM_LabPS : cmyk ? qelCMM_CMYK8 : qelCMM_Gray8;
        uint8_t in[2][3] = {{255, 255, 255}, {204, 204, 204}};
        uint8_t out[2][4] = {};
        if (!t || qelCMM_ConvertColors(t, in, qelCMM_RGB8, out, format, 2, nullptr) != 0) {
            qelCMM_CloseTransform(&t, nullptr);
            throw int32(kParamErr);
        }
        qelCMM_CloseTransform(&t, nullptr);
        for (int b = 0; b < bands; ++b) {
            light[b] = cmyk ? uint8_t(255 - out[0][b]) : out[0][b];
            dark[b] = cmyk ? uint8_t(255 - out[1][b]) : out[1][b];
        }
    }
    auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(16) * 16 * bands));
    if (!buffer)
        throw int32(-108);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Equal halves are dark: at (0, 0) both tests are true, at (8, 8) both are false,
            // while (8, 0) differs and is white. Since the pattern closes at 16, copies laid side
            // by side continue it without a seam.
            const bool darkSquare = (x < 8) == (y < 8);
            std::memcpy(buffer + (y * 16 + x) * bands, darkSquare ? dark : light, size_t(bands));
        }
    QelVImage tile(buffer, 16, 16, bands, vips::VImage::FMTUCHAR, 1);
    // The interpretation has to match the image the tile is later blended with.
    tile.image()->Type = lab    ? VIPS_INTERPRETATION_LAB
                         : cmyk ? VIPS_INTERPRETATION_CMYK
                         : grey ? VIPS_INTERPRETATION_B_W
                                : VIPS_INTERPRETATION_sRGB;
    return tile;
}

// A folder of ours below the user's temporary folder: made private when
// missing; one that is a link, not a folder or another user's is refused.
int32 OwnFolder(const std::string& path)
{
    // An existing entry is not an error at this point; the checks below decide whether it may be
    // used. mkdir makes one level at a time, so the outer folder has to be passed in first.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return -errno;
    struct stat st {};
    // lstat looks at the entry itself, where stat would follow a link and report the folder behind
    // it.
    if (::lstat(path.c_str(), &st) != 0)
        return -errno;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return -EACCES;
    return 0;
}

} // namespace

// Exact halves go towards zero, on both sides of it: 2.5 gives 2, -2.5 gives -2, and 2.6 gives 3.
int32_t IterelleRepeat::RoundScaled(double x)
{
    return int32_t(x >= 0 ? std::floor(x + 0.499999) : std::ceil(x - 0.499999));
}

void IterelleRepeat::_saveImage(const std::string& markedPath, _VipsImage* image)
{
    // The path may arrive with the three-byte UTF-8 mark in front, which the file system would
    // take as part of the name.
    const std::string path = markedPath.rfind("\xEF\xBB\xBF", 0) == 0 ? markedPath.substr(3) : markedPath;
    const size_t slash = path.find_last_of('/');
    // For "/tmp/F/D/a.png" leaf is "/tmp/F/D" and family is "/tmp/F". The family folder is made
    // first because the other lies inside it.
    const std::string leaf = path.substr(0, slash);
    const std::string family = leaf.substr(0, leaf.find_last_of('/'));
    _check(OwnFolder(family));
    _check(OwnFolder(leaf));
    // The name is claimed exclusively, never through a link, so no file
    // or link prepared in its place is written; the image then replaces
    // the empty claim whole.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        _check(-errno);
    ::close(fd);
    // When writing fails, the empty claim is removed, so no file of zero length stays behind.
    if (qelvips::SaveToFile(image, path.c_str()) != 0) {
        ::unlink(path.c_str());
        _check(-1);
    }
}

// Nothing is thrown out of this method: a failure ends up in _error, and ExecuteAutomation checks
// it right after the call. The members stay at full scale throughout; scaled values live in local
// copies.
void IterelleRepeat::ExecuteSave()
{
    _error = 0;
    TProfile rgb;
    std::unique_ptr<CPILayerPort> port;
    // Declared outside the try block so that the end of the method can release them after success
    // and failure alike.
    void* coloration = nullptr;
    void* filter = nullptr;
    try {
        // The RGB working profile is needed for colouring channels in any mode, so sRGB replaces
        // one that does not load, and without either the save fails.
        rgb.handle = qelCMM_LoadProfileFromName(_rgbProfile.c_str(), 0x7F000010);
        if (!rgb.handle)
            rgb.handle = qelCMM_LoadProfileFromName("@sRGB", 0x7F000010);
        if (!rgb.handle)
            _check(kParamErr);

        const TIterelleScriptData& s = _script;
        const qelTypes::VRect& final = _rapportInfo.finalRect;
        // The scale that fits the final rectangle into the wanted preview. With a final size of
        // 2000 x 1000 and a preview of 500 x 500, the ratios are 0.25 and 0.5 and the smaller one
        // wins.
        double D = 1;
        if (s.previewSizeGiven) {
            const double fw = final.right - final.left, fh = final.bottom - final.top;
            D = std::min(double(s.previewWidth) / fw, double(s.previewHeight) / fh);
        }
        // Written as a negation so that a quotient that is not a number is caught too. Together
        // with the next step it keeps D between 0.0015 and 1, so the preview is never larger than
        // the original.
        if (!(D >= 0.0015))
            D = 0.0015;
        D = std::min(D, 1.0);
        const int32_t W = int32_t(_documentInfo.width), H = int32_t(_documentInfo.height);
        if (W <= 0 || H <= 0)
            _check(kParamErr);
        const VRect scaled{0, 0, RoundScaled(H * D), RoundScaled(W * D)};
        // A small document can vanish at a small scale: 300 pixels at 0.0015 give 0.45, which
        // rounds to 0.
        if (scaled.bottom <= 0 || scaled.right <= 0)
            _check(kParamErr);

        qelTypes::TVRapportInfo work = _rapportInfo;
        work.rapportRect = qelTypes::VRect{0, 0, scaled.bottom, scaled.right};
        // With a denominator of 0 the numerator is a length in pixels and shrinks with the image.
        // Otherwise the two numbers form a fraction of the tile, and 1/2 remains 1/2 at any scale.
        if (work.dropDenominator == 0)
            work.dropNumerator = RoundScaled(work.dropNumerator * D);
        work.offsetVertical = RoundScaled(work.offsetVertical * D);
        work.offsetHorizontal = RoundScaled(work.offsetHorizontal * D);
        // The edges are rounded one by one and the size is taken from their difference, so it can
        // be a pixel off the scaled size: edges 3 and 8 at 0.5 become 1 and 4, a width of 3.
        work.finalRect = qelTypes::VRect{RoundScaled(final.top * D), RoundScaled(final.left * D),
                                         RoundScaled(final.bottom * D), RoundScaled(final.right * D)};
        qelTypes::TRepeatInfo workRepeat = _repeatInfo;
        workRepeat.verticalDistance = int16_t(RoundScaled(workRepeat.verticalDistance * D));
        workRepeat.horizontalDistance = int16_t(RoundScaled(workRepeat.horizontalDistance * D));
        const int32_t finalWidth = work.finalRect.right - work.finalRect.left;
        const int32_t finalHeight = work.finalRect.bottom - work.finalRect.top;
        if (finalWidth <= 0 || finalHeight <= 0)
            _check(kParamErr);

        const uint32 mode = _documentInfo.mode;
        // 4 remains for the modes not listed below, 'ECMY' and 'CMSF' among them. Indexed and
        // bitmap documents are refused.
        int32_t portMode = 4;
        switch (mode) {
        case K("LbCF"):
        case K("LbCl"):
            portMode = 9;
            break;
        case K("Mlth"):
            portMode = 7;
            break;
        case K("RGBC"):
        case K("RGBF"):
            portMode = 3;
            break;
        case K("HSBl"):
            portMode = 6;
            break;
        case K("HSLC"):
            portMode = 5;
            break;
        case K("GryX"):
        case K("Gryc"):
        case K("Grys"):
            portMode = 1;
            break;
        case K("Indl"):
        case K("Btmp"):
            _check(kParm);
            break;
        default:
            break;
        }
        port = std::make_unique<CPILayerPort>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                              portMode, "Preview", _documentInfo.depth);
        _check(port->SetBounds(qelTypes::VRect{scaled.top, scaled.left, scaled.bottom, scaled.right}));
        const bool multichannel = mode == K("Mlth");
        // A multichannel document has no base channels to ask for, so fewer sets are filled than
        // for the other modes.
        const TChannelSets sets =
            multichannel ? TChannelSets{0, 0, 0, 0, 0, kAllChannels, kAllChannels}
                         : TChannelSets{0, 0, 0, kAllChannels, kAllChannels, kAllChannels, kAllChannels};
        // Reads the whole document, H by W, into the scaled rectangle, so the reduction happens
        // here and later steps work on the small image.
        _check(CallRdWrChannelPixels(K("Read"), port.get(), &_rapportInfo, &_repeatInfo, VRect{0, 0, H, W},
                                     scaled, false, sets, true, nullptr));
        _check(port->SwapMergedChannel());
        QelVImage image;
        _check(CVipsLayerPort().WriteFile(&image, port.get(), 0x480000, 0x480000, nullptr));

        const int interpretation = image.image()->Type;
        const int bands = image.image()->Bands;
        const int Q = ColourBands(interpretation);
        // Bands count from 0, so band Q is the first after the colours. For sRGB with five bands Q
        // is 3, band 3 is the transparency, R is 4, and band 4 is one extra alpha channel.
        const bool transparency = Q > 0 && Q < bands && _channelMap.transparency != 0;
        const int R = transparency ? Q + 1 : Q;
        QelVImage alphaBand;
        // Set aside before the colouring, which replaces the bands of the image; it is joined
        // again afterwards.
        if (transparency)
            alphaBand = image.extract_band(Q).qelBpc(8);

        const auto colourThrough = [&](QelVImage source, bool composite) {
            // Both handles are filled here and must outlive the image made from them. Each save
            // calls this lambda at most once, so one pair is released at the end. A missing handle
            // reports the stored error, or -108 if there is none.
            ChannelInfo2Coloration(&coloration, &filter, mode, composite, !composite && transparency);
            if (!coloration || !filter)
                _check(_error ? _error : -108);
            return source
                .qelColoration(filter, coloration, nullptr, const_cast<void*>(rgb.data()), int(rgb.size()), 1,
                               8, 0)
                .qelBpc(8);
        };
        // With every base channel visible the colours can be used as they are, and tagging them
        // with their profile is enough. A hidden base channel or a multichannel document needs the
        // coloration instead.
        if (!multichannel && VisibleAllBaseChannels(mode)) {
            QelVImage alphas;
            const bool hasAlphas = R < bands;
            if (hasAlphas) {
                alphas = image.extract_bands(R, bands - R);
                image = image.extract_bands(0, Q);
            } else if (transparency) {
                image = image.extract_bands(0, Q);
            }
            const char* tag = nullptr;
            // Lives to the end of this block, past the call that is given its bytes.
            TProfile cmyk;
            switch (mode) {
            case K("LbCF"):
            case K("LbCl"):
                tag = "@CIELAB";
                break;
            case K("RGBC"):
            case K("RGBF"):
                break; // the RGB working profile
            case K("GryX"):
            case K("Gryc"):
            case K("Grys"):
                tag = "@GRAY";
                break;
            case K("CMSF"):
            case K("ECMY"):
                cmyk.handle = qelCMM_LoadProfileFromName(_cmykProfile.c_str(), 0x7F000080);
                break;
            default:
                // Modes without a profile of their own here, such as 'HSBl' and 'HSLC', end the
                // save with kParm.
                _check(kParm);
            }
            // A profile that does not load leaves the image untagged.
            if (tag)
                image = image.qelAssignCMM(tag, 0);
            else if (mode == K("RGBC") || mode == K("RGBF"))
                image = image.qelAssignCMM(static_cast<const char*>(rgb.data()), rgb.size());
            else if (cmyk.handle)
                image = image.qelAssignCMM(static_cast<const char*>(cmyk.data()), cmyk.size());
            // Alpha channels join the picture when at least one is visible; otherwise they have
            // already been cut off above.
            if (hasAlphas && VisibleAlphaChannels() > 0)
                image = colourThrough(image.bandjoin(alphas.qelBpc(8)), true);
        } else {
            image = colourThrough(image, false);
        }
        // The transparency must be the last band, where the checkerboard step looks for it. It is
        // joined before the repeat so that it is shifted and repeated together with the colours.
        if (transparency)
            image = image.bandjoin(alphaBand);

        image = image.qelRapport(work.horizontal ? 1 : 0, work.dropNumerator, work.dropDenominator, 0, 0,
                                 work.finalRect.left, work.finalRect.top, finalWidth, finalHeight, 0, 0, 0);

        if (transparency) {
            const int all = image.image()->Bands;
            const int width = image.image()->Xsize, height = image.image()->Ysize;
            // One tile more than the whole quotient covers any remainder: a width of 40 gives 40 /
            // 16 + 1 = 3 tiles, or 48 pixels, cut back to 40.
            QelVImage checker = Checkerboard(image.image()->Type)
                                    .replicate(width / 16 + 1, height / 16 + 1)
                                    .extract_area(0, 0, width, height);
            QelVImage colours = image.extract_bands(0, all - 1);
            // The transparency chooses: its 255 the colours, its 0 the checkerboard.
            image = image.extract_band(all - 1).blend(colours, checker);
        }

        // Without a monitor profile the image stays in the profile it has. The arrays below point
        // into this one, and libvips computes lazily, so it has to stay open until _saveImage has
        // written the file.
        TProfile monitor;
        monitor.handle = qelCMM_LoadMonitorProfile();
        if (monitor.handle) {
            char* buffers[1] = {static_cast<char*>(const_cast<void*>(monitor.data()))};
            unsigned long sizes[1] = {monitor.size()};
            int intents[1] = {0};
            int spaces[1] = {0};
            qelCMM_GetProfileInformation(monitor.handle, qelCMM_InfoSpace, &spaces[0], sizeof spaces[0]);
            image = image.qelProfilesCMM(buffers, sizes, intents, spaces, 1, 0x10000, 0, 0);
        }

        _saveImage(_previewPath.DataBOM(4), image.image());

        // The report is made after the file is written and describes the document at full size;
        // the preview scale D is passed beside it. Its units are those the script used.
        TRapportReportRun run;
        run.width = _documentInfo.width;
        run.height = _documentInfo.height;
        run.resolution = _documentInfo.resolution;
        run.detected = _detected;
        run.dropUnit = s.dropUnit;
        run.finalGiven = s.finalGiven != 0;
        run.minimumRepeat = s.minimumRepeat != 0;
        run.finalUnits[0] = s.finalOriginHorizontalUnit;
        run.finalUnits[1] = s.finalOriginVerticalUnit;
        run.finalUnits[2] = s.finalWidthUnit;
        run.finalUnits[3] = s.finalHeightUnit;
        run.offsetsGiven = s.offsetGiven != 0;
        run.offsetUnits[0] = s.offsetHorizontalUnit;
        run.offsetUnits[1] = s.offsetVerticalUnit;
        run.listenerActive = _listenerActive != 0;
        run.result = s.result;
        ResultSave2XML(_rapportInfo, _autoRapportInfo, false, D, _previewPath.Data(4), run, _resultXML);
    } catch (int32 code) {
        _error = code;
    } catch (const std::exception&) {
        _error = kFbar;
    } catch (...) {
        _error = kFbar;
    }
    // Released after the image has been written or given up, since its pixels may be computed as
    // late as the save itself.
    if (coloration)
        qelColor_DeleteColoration(&coloration);
    if (filter)
        qelColor_DeleteFilter(&filter);
}
