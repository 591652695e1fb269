#pragma once

// The engine's static image and job-data utilities; the class holds no
// state. Builders of the small data elements that the job hands to its
// automatic transforms each return a new container owned by the caller.
//
// Colour spaces come in four vocabularies: the ticket's words ("RGB",
// "NCHA6"; case counts), the job's small space codes, libvips
// interpretations and the colour-management framework's space codes; the
// translations never fail, unknown inputs give -1, 0 or "UNDEFINED".
//
// Repeat records and channel maps are read from and written to an image's
// resources and metadata; the image forms never throw to their caller and
// answer -1 for an image without pixel data.

#include "NDataContainer.h"
#include "NPath.h"
#include "NString.h"

#include <cstdint>
#include <string>

class QelVImage;
namespace qelTypes {
struct TVRapportInfo;
}

class NRipUtils {
public:
    // "ProofingProfile" with "CMM", "Filename", "OutputProfile" and "intent"
    // (each only when not empty) and "blackPoint", "whiteProof",
    // "blackProof" as "y" or "n".
    static NDataContainer* _createProofingData(const std::string& cmm, const std::string& filename,
                                               const std::string& outputProfile, const std::string& intent,
                                               bool blackPoint, bool whiteProof, bool blackProof);

    // --- Parameter documents of the transforms the job adds ----------------------
    // Each answers a new NXML owned by the caller. Integers are plain decimal,
    // the repeat's offsets "%f" and its distances "%f pt"; attributes are
    // written in the order listed in the builders' source.
    static NDataContainer* _createBandAdditionData(int n);
    static NDataContainer* _createBandCountData(int n);
    static NDataContainer* _createBitsPerComponentData(int bits);
    static NDataContainer* _createRotationData(int degrees);
    static NDataContainer* _createColorSpecial(int index, int originalID, int coloID);
    static NDataContainer* _createChromundData(const NString& baseConfig, const NString& extraParams);
    static NDataContainer* _createChromundCMMData(const NString& settings, const NString& variables);
    static NDataContainer* _createLutData(const NPath& file);
    static NDataContainer* _createInkLimitData(int totalLimit, int lockedChannelIndex);
    static NDataContainer* _createSpaceConversionData(const NString& space);
    // "ConvertProfile": strings only when not empty, flags "true" only when set.
    static NDataContainer* _createProfileData(const NString& cmm, const NString& file, const NString& space,
                                              const NString& intent, bool blackPoint, bool whiteProof,
                                              bool blackProof, bool hiResPreCalc, bool loResPreCalc,
                                              const NString& quality, bool gamutCheck);
    static NDataContainer* _createRapportData(int direction, int fractionHigh, int fractionLow, double offsetX,
                                              double offsetY, int repX, int repY, int width, int height,
                                              int sourceWidth, int sourceHeight, double distanceX,
                                              double distanceY);
    // "BandOrder" of the inks in ink order: the inks with "ChromundPosition"
    // first, then the others.
    static NDataContainer* _createBandOrderData(const NDataContainerArray& inks);
    // The same of the "InkSet" children of `container`; null without inks.
    static NDataContainer* _createBandOrderData(NDataContainer* container);
    // The preview colorations of channel samples ("LongName", "RGB",
    // "Visible"); null for no samples.
    static NDataContainer* _createColorSamplerData(const NDataContainerArray& samples);

    // --- Generic profiles, made once in the temporary folder -----------------------
    // The path of the file; an empty path when it neither exists nor can be
    // made and saved.
    static NPath _createGenericRGBProfile();
    static NPath _createGenericLabProfile();
    // Grey with the D50 white point and a gamma 2.2 tone curve.
    static NPath _createGenericBWProfile();
    // The profile description ('desc', en-US) of a Little CMS profile handle.
    static bool _cmmSetDescriptionTag(void* profile, const char* text);

    // --- Colour-space codes ----------------------------------------------------
    // The names compare exactly: "sRGB", "CMYK"; any other text is -1.
    static int32_t _translateFromSpaceStr(const NString& name);
    // The same names as a job ticket writes them, which its look-ups read
    // without regard to letter case: "cmyk" is 4.
    static int32_t _translateFromTicketSpace(const NString& name);
    static NString _translateFromSpaceInt(int32_t code);
    static int32_t _bandsBySpaceInt(int32_t code);
    // The bands of a white Lab canvas of `channels` channels (3 when 0) at
    // `bits`: at 8 bits the canvas is LabQ coded, which packs L, a and b into
    // four bytes, so it has one band more than it has channels.
    static int32_t _labCanvasBands(int32_t channels, int32_t bits);
    static int32_t _vipsSpaceFromSpaceInt(int32_t code);
    static int32_t _cmmSpaceFromVipsSpaceInt(int32_t interpretation);

    // --- Default font, conversion, worker threads --------------------------------
    // "qreFont.ttf" in the temporary folder, copied there from the first
    // loaded bundle with the resource "HelveticaLight.ttf"; empty when neither
    // has it.
    static NPath _getDefaultFontPath();
    // The file converted into `format` ("vips" means the engine's own "v") in
    // the temporary folder under a new name made from the file's name, its
    // modification stamp and the options; empty when the engine cannot write
    // the format. A failed conversion still answers the target, where no file
    // was written. The path and the option texts travel apart: a ':' in the
    // path is never read as options.
    static NPath _convertTo(const NPath& file, const NString& format, const NString& loadOptions,
                            const NString& saveOptions);
    // The image engine's worker threads for operations started afterwards.
    static void _setActiveThreads(int32_t count);

    // --- Repeat record ---------------------------------------------------------
    // Reads the repeat of the image ('VRap', else 'Rapp', else its XMP):
    // 0 when found, -1 otherwise with direction 1, fractions 1/1, offsets 0.
    static int32_t _getRsrcRapportInfo(const QelVImage& image, int32_t& direction, int32_t& fractionHigh,
                                       int32_t& fractionLow, int32_t& offsetX, int32_t& offsetY, int32_t& width,
                                       int32_t& height);
    // The same of a file opened read-only; -1 also when it cannot be opened.
    static int32_t _getRapportInfo(const NPath& path, int32_t& direction, int32_t& fractionHigh,
                                   int32_t& fractionLow, int32_t& offsetX, int32_t& offsetY, int32_t& width,
                                   int32_t& height);
    // Writes the values found into the caller's record (other fields kept).
    static int32_t _getRsrcRapportInfo(const QelVImage& image, qelTypes::TVRapportInfo& record);
    static int32_t _getRsrcRapportDirection(const QelVImage& image);
    static int32_t _getRsrcRapportFractionHigh(const QelVImage& image);
    static int32_t _getRsrcRapportFractionLow(const QelVImage& image);
    static int32_t _getRsrcRapportOffsetX(const QelVImage& image);
    static int32_t _getRsrcRapportOffsetY(const QelVImage& image);
    // Stores a new 520-byte repeat record in the image's resources; 0, or -1
    // when the image has no pixel data or the record could not be stored.
    static int32_t _setRsrcRapportInfo(QelVImage& image, int32_t direction, int32_t fractionHigh,
                                       int32_t fractionLow, int32_t offsetX, int32_t offsetY, int32_t width,
                                       int32_t height);

    // --- Channel map -----------------------------------------------------------
    // Rewrites "photoshop-channel-map" from the interpretation and band
    // count; 0, or -1 without pixel data.
    static int32_t _updateChannelMap(QelVImage& image);
    // The channel-map mode, colour-channel mask and colour channel count of
    // an interpretation: grey 1/1/1, Lab 9/7/3, CMYK 4/15/4, RGB and sRGB
    // 3/7/3, multiband 7/0/0; false (the values untouched) for any other.
    static bool _channelMapColours(int32_t interpretation, int16_t& mode, uint64_t& colourMask, int32_t& colours);
    // The transparency band's number, or -1: the band after the colour of
    // grey, RGB, CMYK and Lab, the last band of inks (multiband).
    static int32_t _getTransparencyIndex(const QelVImage& image);
    // The file form lets the engine's error of a file it cannot open through.
    static int32_t _getTransparencyIndex(const NPath& path);
    // The colour bands of the image's colour space.
    static int32_t _getBandsBySpace(const QelVImage& image);

    // --- Image resources -------------------------------------------------------
    // The getters hand over a malloc'ed copy (freed by the caller) and its
    // size: 0, or -1 without pixel data, without the resource, on a
    // controller error or an exception (nothing handed over then). The file
    // forms open the file read-only; a file that does not open raises the
    // engine's error to their caller.
    static long _getRsrcColorations(const QelVImage& image, int mode, short index, unsigned long* size,
                                    void** data);
    static long _getColorations(const NPath& path, int mode, short index, unsigned long* size, void** data);
    static long _getRsrcColorationsHndl(const QelVImage& image, void** handle, int option);
    static long _getColorationsHndl(const NPath& path, void** handle, int option);
    static long _getRsrcColorationsInfo(const QelVImage& image, unsigned long* size, void** data);
    static long _getColorationsInfo(const NPath& path, unsigned long* size, void** data);
    static long _getRsrcChannelNames(const QelVImage& image, unsigned long* size, void** data);
    static long _getChannelNames(const NPath& path, unsigned long* size, void** data);
    static long _getRsrcChannelColors(const QelVImage& image, unsigned long* size, void** data);
    static long _getChannelColors(const NPath& path, unsigned long* size, void** data);
    static long _getRsrcThumbnail(const QelVImage& image, unsigned long* size, void** data);
    static long _getThumbnail(const NPath& path, unsigned long* size, void** data);
    static long _getRsrcLumetra(const QelVImage& image, unsigned long* size, void** data);
    static long _getLumetra(const NPath& path, unsigned long* size, void** data);
    // The simulation data object (an NLumetraData the caller deletes).
    static long _getRsrcLumetraHndl(const QelVImage& image, void** data);
    static long _getLumetraHndl(const NPath& path, void** data);
    static long _getRsrcLumetraInfo(const QelVImage& image, unsigned long* size, void** data);
    static long _getLumetraInfo(const NPath& path, unsigned long* size, void** data);
    // Brings the simulation panels in line with the image (in memory only).
    static long _updateRsrcLumetraInfo(const QelVImage& image, bool* changed);
    static long _updateLumetraInfo(const NPath& path, bool* changed);
    static long _getRsrcCalculateVirtualTexturePt(const QelVImage& image, int panel, long x, long y,
                                                  long* textureX, long* textureY);
    static long _getCalculateVirtualTexturePt(const NPath& path, int panel, long x, long y, long* textureX,
                                              long* textureY);
    static long _getRsrcChannelMap(const QelVImage& image, unsigned long* size, void** data);
    static long _getChannelMap(const NPath& path, unsigned long* size, void** data);
    static long _getRsrcChannelChromundPos(const QelVImage& image, unsigned long* size, void** data);
    static long _getChannelChromundPos(const NPath& path, unsigned long* size, void** data);

    // Resource types of the exported resource functions.
    enum : int {
        kResourceColorations = 0,
        kResourceColoration = 1,
        kResourceProfile = 2,
        kResourceThumbnail = 3,
        kResourceChannelNames = 4,
        kResourceChannelColors = 5,
        kResourceRapport = 6,
        kResourceLumetra = 7
    };
    // The thumbnail record handed to callers of type 3 (host order); `data`
    // is the caller's malloc'ed copy of the compressed thumbnail.
    struct TThumbnail {
        int32_t format, width, height, rowBytes, totalSize, compressedSize;
        int16_t bitsPerPixel, planes;
        void* data;
    };
    static constexpr unsigned long kThumbnailSize = 40;
    static constexpr unsigned long kRapportSize = 520;

    // With *data null the bytes are handed over (types 0, 1, 4, 5, 7; type 3
    // the resource as stored); with a buffer of capacity *size they are
    // copied in when they fit. *size is always the needed size.
    static long _getRsrcResourceData(const QelVImage& image, int type, short index, unsigned long* size,
                                     void** data);
    static long _getResourceData(const NPath& path, int type, short index, unsigned long* size, void** data);
    // Type 7 only; the image in memory changes, never the file.
    static long _updateRsrcResourceData(const QelVImage& image, int type, short index, bool* changed);
    static long _updateResourceData(const NPath& path, int type, short index, bool* changed);
    // The file's XMP serialised without the packet wrapper, NUL-terminated
    // (*size counts the NUL); -43 when the file opens in neither way.
    static long _getXMPInformation(const NPath& path, unsigned long* size, void** data);

    // --- Ink coverage and the image information document -------------------
    // Coverage ("quantity", "gray") and the 256-value histogram of every band
    // as the text of an "ImageInfo" document in a malloc'ed buffer; *size
    // counts the terminating NUL. -1 for an image without pixels, a Lab one,
    // or any failure; nothing reaches the error handler.
    static long _getImageCoverage(const QelVImage& image, unsigned long* size, void** data);

    // Optional parts of the image information document.
    enum : unsigned long {
        kImageInfoCoverages = 0x1,
        kImageInfoQuantizer = 0x2,
        kImageInfoCheckComplete = 0x4,
        kImageInfoXMP = 0x8,
        kImageInfoRapportDetection = 0x10
    };
    // The "ImageInfo" document of an image file (with its TIFF variant) or
    // of an open image. 0 with `out` set; -1 after the error handler has the
    // reason, `out` unchanged. Never throws. `colours` and `depth` are read
    // with kImageInfoQuantizer only.
    static int getImageInfo(const NPath& path, unsigned long flags, NString& out, int colours, int depth);
    static int getImageInfo(const QelVImage& image, unsigned long flags, NString& out, int colours, int depth);

    // --- Variable references in XML text -------------------------------------
    // The name of the last "${...}" reference of the container's text (empty
    // when none or when it does not serialise); the ID form gives the text
    // between the last "@" and the "}" after it.
    static NString _getVariableName(NDataContainer* container);
    static NString _getVariableID(NDataContainer* container);
    // Replaces every reference named exactly `name` by `value`.
    static void _replaceObjectNames(std::string& text, const std::string& name, const std::string& value);
    // The sets' variables ("name@Id", or "name" for a set without "Id"),
    // then the plain ones; references nothing answers stay.
    static void _replaceVariables(std::string& text, NDataContainerArray& variables);
    static void _replaceVariables(NDataContainer& container, NDataContainerArray& variables);
    // As above, and references nothing answers are removed.
    static void _replaceVariablesEmptyNotFound(NDataContainer& container, NDataContainerArray& variables);
    // Kept for callers; it changes nothing.
    static void _replaceObjectVars(std::string& text, NDataContainer* object);

    // The resource data of an existing, non-empty image file; -1 after the
    // error handler has the exception.
    static int32_t getImageResource(const NPath& path, int type, short index, void** data, unsigned long* size);
    static NString getImageResource(const NPath& path, int type, short index);
    // Updates the resource and saves the image over its file (beside it,
    // then renamed) when something changed.
    static int32_t updateImageResource(const NPath& path, int type, short index);
};

// The start and end tags of an element named `key` ("<key>", "</key>").
std::string createHeaderTagFromKey(const std::string& key);
std::string createFooterTagFromKey(const std::string& key);
