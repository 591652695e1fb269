#pragma once

// QelVImage: the image handle through which the RIP engine, the plug-ins and
// the layer pipeline use the image engine. It adds no data to vips::VImage:
// copies share one reference block holding the libvips image, and almost every
// method returns a new handle holding the lazy libvips pipeline of its result,
// which keeps the images it reads alive ("keeps" below). Nothing is computed
// until pixels are asked for: by writing, by copy2mem or through regions.
//
// Operation methods throw vips::VError "<method> result error: <result>"
// when their operation fails; the operation's own message stays in libvips'
// error buffer. The file constructor, the write methods and copy2mem throw a
// VError holding libvips' error text. A failed method leaves this image as it
// was. Destroying any handle sets the libvips operation-cache limit to 0, so
// after the first destruction libvips caches no operations.
//
// A handle takes no lock; handles of one image may be copied and dropped on
// different threads.

#include "QelExport.h"

#include "QelVTransform.h"
#include "VImage.h"

#include <utility>
#include <vector>

struct htCfgCh;
struct DifferencesInfo;
namespace qelTypes {
struct TVRapportInfo;
}
struct ChokeOptions;
struct hslTrnsParams;
struct replaceTrnsParams;
struct VLRSOptions;

// One texture of the fabric simulation: 16 bytes the image object does not
// read, the texture's image or null, the 568-byte texture description.
struct QelVTexture {
    unsigned char reserved[16];
    class QelVImage* image;
    unsigned char description[568];
};

class QEL_VIPS_API QelVImage : public vips::VImage {
public:
    // Interpolators of the affine methods: 1 nearest, 2 bilinear, other
    // values bicubic.
    enum QelInterpolator { kNearest = 1, kBilinear = 2, kBicubic = 3 };
    // Demand-style hints: 1 fat strip, 2 thin strip, 3 any; every other
    // value means small tiles (0).
    // Fixed to int: callers hand in styles they read as numbers, so one
    // outside the list is still a value, and falls back to small tiles.
    enum QelVipsDemandStyle : int { kSmallTile = 0, kFatStrip = 1, kThinStrip = 2, kAny = 3 };

    // --- Construction ------------------------------------------------------
    // An empty placeholder (not valid until an operation fills it).
    QelVImage();
    // Opens a file: mode "r" reads with the first format class that accepts
    // it, "w" writes the file in the format of its extension once pixels are
    // written in; "t" memory, "p" partial.
    QelVImage(const char* file, const char* mode);
    // Opens a file for reading ("r", the only mode) with the loader's options
    // given apart from its name, so that a ':' or a bracket in the path is
    // always part of the name. Options are in libvips' own form
    // ("page=1,n=2"); null or empty means none. VError when no loader
    // accepts the file or an option.
    QelVImage(const char* file, const char* options, const char* mode);
    // Wraps the caller's band-interleaved buffer without copying; width,
    // height and bands must be positive (else VError). With freeBuffer
    // non-zero the buffer is released with free when libvips closes the
    // image; otherwise the caller keeps it alive and frees it.
    QelVImage(void* pixels, int width, int height, int bands, vips::VImage::TBandFmt format);
    QelVImage(void* pixels, int width, int height, int bands, vips::VImage::TBandFmt format, int freeBuffer);
    // Borrows an existing libvips image: the caller keeps ownership.
    explicit QelVImage(VipsImage* image);
    QelVImage(const QelVImage& other) = default;
    QelVImage& operator=(const QelVImage& other) = default;
    ~QelVImage() override;

    // --- Writing and reading back -------------------------------------------
    // Writes into target, which keeps this image; returns target.
    QelVImage write(QelVImage target);
    // Writes into the file (format and options by its name) when the returned
    // handle's image closes.
    QelVImage write(const char* file);
    // Writes into a new memory image.
    QelVImage write();
    // The pixel byte count (height x width x bands x bits per sample / 8, in
    // 64 bits); with a buffer of at least that size the pixels are copied in.
    // Throws when the pixels are not in memory.
    long copy2mem(char* buffer, unsigned long size);
    // libvips' sanity check passes and this is not an empty placeholder.
    bool isValid() const;

    // --- Plain-colour images (keep nothing; this image only lends its band
    // count to qelWhite for an interpretation without its own) -----------------
    QelVImage qelWhite(int interpretation, int width, int height, int bands, double xres, double yres,
                       int depth);
    QelVImage qelWhiteRgb(int width, int height, int bands, double xres, double yres, int depth);
    QelVImage qelWhiteCmyk(int width, int height, int bands, double xres, double yres, int depth);
    QelVImage qelWhiteBW(int width, int height, int bands, double xres, double yres, int depth);
    QelVImage qelWhiteLab(int width, int height, int bands, double xres, double yres, int coding, int depth);

    // --- Lab encodings (keep this) -------------------------------------------
    QelVImage qelLabPS2LabQ();
    QelVImage qelLabQ2LabPS();
    QelVImage qelLabPS2LabS();
    QelVImage qelLabS2LabPS();
    QelVImage qelLab2LabQ();
    QelVImage qelLab2LabS();
    QelVImage qelLabQ2LabS();
    QelVImage qelLabS2Lab();
    QelVImage qelLabS2LabQ();

    // --- Colorations, colour sampler, layouts, simulation, halftone and
    // colour conversion ---------------------------------------------------------
    QelVImage qelColoration(void* a, void* b, void* c, void* d, int e, int f, int g, int h);
    QelVImage qelColoration(const char* colorations, int index, int a, int depth, int b);
    QelVImage qelColorSpecial(const char* file, int mode, const char* a, const char* b, bool flag, void* c,
                              void* d);
    QelVImage qelColorSpecial(int mode, const char* a, const char* b, bool flag, void* c, void* d);
    QelVImage qelColorSpecial(const QelVImage& reference, int mode, const char* a, const char* b, bool flag,
                              void* c, void* d);
    QelVImage qelColorSpecial(const char* file, void* a, void* b, void* c);
    QelVImage qelColorSpecial(void* a, void* b, void* c);
    QelVImage qelColorSpecial(const QelVImage& reference, void* a, void* b, void* c);
    QelVImage qelColorLayout(int a, double b, double c, int d, int e, int f, int g, const char* layout,
                             const char* colorations, int h, const char* t1, const char* t2, const char* t3,
                             const char* t4, void* p1, void* p2, const void* layoutGate = nullptr);
    QelVImage qelColorLayout(void* a, void* b, int c, int d, int e, int f, int g, double h, void* p1,
                             void* p2);
    QelVImage qelMaskLayout(double a, double b, int c, int d, int e, int f, const char* layout,
                            const char* colorations, int g, const char* t1, const char* t2, const char* t3,
                            const char* t4, const void* layoutGate = nullptr);
    QelVImage qelLumetra(std::vector<QelVTexture> textures, const char* file, double a, int b, int c, double d,
                         double e, double f, int flags);
    QelVImage qelHalftone(htCfgCh** screens, bool invert);
    QelVImage qelProfileCMM(char** profiles, int* a, int* spaces, int count, unsigned long flags, double d,
                            int engine);
    QelVImage qelProfilesCMM(char** buffers, unsigned long* sizes, int* a, int* spaces, int count,
                             unsigned long flags, double d, int engine);
    QelVImage qelProofingCMM(const char* a, const char* b, int c, unsigned long d, unsigned long e, double f);
    QelVImage qelAssignCMM(const char* profile, unsigned long size);
    QelVImage qelImageCMM(const QelVImage& reference, int a, unsigned long flags, int b);
    QelVImage qelRipEngineCMM(const char* text, unsigned long value, void* a, void* b);
    QelVImage qelChromund(const char* configuration, const char* inkSet);
    QelVImage qelLibChromundCMM(const char* a, const char* b);

    // --- Files in the system's formats ---------------------------------------
    // Saves this image as TIFF; the file name may carry the option string of
    // qel_vips2tiff after a colon. Returns 0; throws on failure.
    int qelVips2tiff(const char* file);
    // Saves this image as PSD (PSB when a side exceeds 30000). Returns 0;
    // throws on failure.
    int qelVips2psd(const char* file);
    // --- Depth, bands, channels, repeats, measurement and text ---------------------
    // Depth 8 (1, 2, 4 or 8), 16 or 32 bits a sample. Keeps this.
    QelVImage qelBpc(int depth);
    // Negative of count bands from first. Keeps this.
    QelVImage qelInvert(int first, int count);
    // Output band n from band order[n]. Keeps this.
    QelVImage qelBandOrder(int* order, int count);
    // Multiply (0) or screen (1) with other, one band or (-1) every band. Keeps
    // this and other.
    QelVImage qelCalculate(const QelVImage& other, int channelA, int channelB, int channelOut, int method);
    QelVImage qelCalculate(const QelVImage& other, int channelB, int method);
    // New extra-channel names and 14-byte display entries. Keeps this.
    QelVImage qelChannelNames(char** names, int count, const char* display, int displayCount) const;
    // This image (a tile) repeated; repeats across and down are not used.
    // Keeps this.
    QelVImage qelRapport(int direction, int numerator, int denominator, int across, int down, int originX,
                         int originY, int width, int height, int gapX, int gapY, int flags);
    // The repeat found from this image's edges; the detection's result as it is.
    long qelRapportDetection(qelTypes::TVRapportInfo& repeat, double& score);
    // Coverage and ink percentages per band (this image at 8 bits), and the
    // band histograms (256 counts a band) when histograms is not null.
    void qelCoverage(double* coverage, double* ink, unsigned int** histograms);
    // Level indices encoded with count levels; values (count codes) or null.
    QelVImage qelEncoder(int count, int bits, int* values);
    // 1 when other holds the same profile and pixels, else 0; qelCompareEx
    // names the difference file, qelCompare uses other's own file name.
    int qelCompare(const QelVImage& other);
    int qelCompareEx(const QelVImage& other, const char* pattern);
    // |this - other|, with the largest difference recorded. Keeps this and other.
    QelVImage qelDifferences(const QelVImage& other, DifferencesInfo* info);
    // Printed colour from one spectral file an ink, as LabS. Keeps this.
    QelVImage qelSpectralColoration(const char** files, int count, int illuminant, int observer);
    // Pango markup rendered through the caller's font map. Keeps nothing.
    static QelVImage qelText(const char* markup, const char* font, int width, int alignment, double xres,
                             double yres, void* fontMap);

    // --- libvips operations ---------------------------------------------------
    // This image as the condition: 255 selects a, 0 selects b, values between
    // mix. Keeps this, a and b.
    QelVImage blend(QelVImage a, QelVImage b);
    QelVImage extract_band(int band);
    QelVImage extract_bands(int first, int count);
    QelVImage bandjoin(QelVImage other);
    // This image, then the given ones (an alpha band added where missing),
    // composed with libvips' multiply mode. Keeps this and every image.
    QelVImage qelComposite(const QelVImage* images, int* xs, int* ys, int count);
    // Sets the hint on this image and on the kept images that have sources
    // of their own; returns a handle on this image.
    QelVImage qelDemandStyle(QelVipsDemandStyle style);

    // --- Geometry and pasting ------------------------------------------------
    // Renders this image through the transform into the output area (a width
    // or height of 0: the forward bounding box of the whole image): crops to
    // the needed input, turns quarter rotations exactly, scales with libvips'
    // resize and leaves the rest to libvips' affine; resolutions follow the
    // scale. Failures throw QelRuntimeException. Keeps this.
    QelVImage qelAffine(QelVTransform transform, QelInterpolator interpolator, QelRect outputArea);
    // New resolutions (pixels per mm): whole ratios zoom, others expand.
    QelVImage qelResample(double xres, double yres);
    // Pixel replication by whole factors. Keeps this.
    QelVImage zoom(int xfactor, int yfactor);
    // Replication by factors >= 1, box averaging by factors >= 1. Keep this.
    QelVImage qelExpand(double xfactor, double yfactor);
    QelVImage qelShrink(double xs, double ys);
    // The image pasted at (x, y): the canvas grows (qelInsert) or keeps this
    // size (qelInsertNoExpand); uncovered pixels are white. Keep this and the
    // pasted images.
    QelVImage qelInsert(const QelVImage& image, int x, int y);
    QelVImage qelInsertNoExpand(const QelVImage& image, int x, int y);
    QelVImage qelInsertMany(const QelVImage* images, int* xs, int* ys, int count);
    // Masked paste: the image at (x, y) on a canvas that grows to hold it,
    // showing through where the mask (pasted at the same place) is dark;
    // outside the mask the canvas stays. The int is not used. Keeps the mask
    // layer, the canvas and the pasted layer.
    QelVImage qelInsert(QelVImage image, int x, int y, int unused, QelVImage mask);
    // Blended paste: the image blended (qelBlend) with the part of this
    // image it lies over, and that pasted back at (x, y); where the growing
    // form reaches past this image, it blends with white. Keeps this and the
    // blended image.
    QelVImage qelInsert(const QelVImage& image, int x, int y, int mode, int opacity);
    QelVImage qelInsertNoExpand(const QelVImage& image, int x, int y, int mode, int opacity);
    // The top image composed over this one at (x, y) with the opacity in
    // percent (clamped to 0..100), colour and alpha apart: Lab goes through
    // ProPhoto RGB and back, the top's colour into this image's profile; on
    // a multiband image (plates of inks) a top of its bands, and one more as
    // its alpha, is laid plate by plate. With
    // an alpha the result carries it after the colour bands and a channel
    // map. Mode 0 normal, 1 multiply, 2 screen; other modes, and
    // interpretations outside grey, Lab, RGB, CMYK and multiband, give the placeholder
    // (not valid). Keeps both colour images.
    QelVImage qelBlend(QelVImage top, int mode, double opacity, int x, int y);

    // Steps of qelAffine. Each consumes the libvips image it is given and
    // returns a new one; the transform is the working copy they update.
    QelVImage processQelAffine(VipsImage* in, const QelVTransform& transform, const QelRect& inputArea,
                               const QelRect& outputArea, QelInterpolator interpolator);
    VipsImage* processQelAffineCrop(VipsImage* in, QelVTransform& transform, QelRect needed);
    VipsImage* processQelAffineSquareRotate(VipsImage* in, QelVTransform& transform);
    VipsImage* processQelAffineResize(VipsImage* in, QelVTransform& transform, QelInterpolator interpolator);
    VipsImage* processQelAffineResizeInnerSteps(VipsImage* in, double h, double v, VipsKernel kernel);
    VipsImage* processQelAffinePostAffine(VipsImage* in, QelVTransform& transform, const QelRect& outputArea,
                                          QelInterpolator interpolator);
    // The libvips interpolator of the value: the shared nearest and bilinear
    // ones, otherwise a new bicubic one the caller releases.
    static VipsInterpolate* _getInterpolation(QelInterpolator interpolator);

    // --- Ink and colour operations ------------------------------------------
    // Keep nothing: the caller keeps this image open while the result lives.
    QelVImage qelChoke(const ChokeOptions& options);
    QelVImage qelInkLimit(int percent, int excludedBand);
    // Keep this.
    QelVImage qelPosterize(double levels);
    QelVImage qelHSL(std::vector<hslTrnsParams> items);
    QelVImage qelReplaceColor(std::vector<replaceTrnsParams> items);
    // The mask separation of this image into index (see qel_vlrs): the
    // operation's result and device link as they are; index keeps this.
    // Throws nothing.
    std::pair<int, void*> qelVlrs(VLRSOptions* options, QelVImage& index);
    // The main colours of this image (see qel_quantizer); returns 0.
    long qelQuantizer(int* ncolors, int colorBits, unsigned char* palette, int* size);
    // The disk-backed tile cache in front of this image; keeps this.
    QelVImage qelCache(int tileWidth, int tileHeight, int maxTiles);
    // The text as a QR code image (see qel_qrencode); keeps nothing.
    static QelVImage qelQR(char* text, int margin, int size);

    // libvips' older operations of the same names (im_...).
    QelVImage clip2fmt(int format);
    QelVImage clip2us();
    QelVImage conv(const vips::VIMask& mask);
    QelVImage embed(int type, int x, int y, int width, int height);
    QelVImage extract_area(int left, int top, int width, int height);
    QelVImage fliphor();
    QelVImage flipver();
    QelVImage gammacorrect(double exponent);
    QelVImage invert();
    QelVImage LabQ2LabS();
    QelVImage lin(double a, double b);
    QelVImage maplut(QelVImage table);
    QelVImage replicate(int across, int down);
    // Keeps nothing: the caller keeps this image open while the result lives.
    QelVImage resize_linear(int width, int height);
    QelVImage sharpen(int maskSize, double x1, double y2, double y3, double m1, double m2);
    QelVImage insert(QelVImage sub, int x, int y);

protected:
    // Runs one operation into a fresh placeholder (the method frame): a
    // non-zero result throws "<name> result error: <result>".
    template <class Operation> static QelVImage _run(const char* name, Operation&& operation);
    // The blended paste through the paste operation, failing under the name.
    QelVImage _pasteBlended(const char* name, int (*paste)(VipsImage*, VipsImage*, VipsImage*, int, int),
                            const QelVImage& image, int x, int y, int mode, int opacity);
};
