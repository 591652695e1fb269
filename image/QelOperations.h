#pragma once

// The image engine's own operations as plain C functions. Each takes its input
// image or images, an empty output image that the caller owns and its
// parameters, and returns 0, or -1 with (domain, message) in libvips' error
// buffer, the domain being the operation's name.

#include "QelExport.h"

#include <vips/vips.h>

struct htCfgCh; // per-channel halftone screen, passed through by pointer
namespace qelTypes {
struct TVRapportInfo;
}

extern "C" {

// --- Plain-colour images: every pixel the "white" of a colour type ----------
// depth: bits per sample asked for (0 means 8); xres, yres in pixels per mm
// (exactly 0 means 1.0).
QEL_VIPS_API int qel_white(VipsImage* out, int width, int height, int bands, int depth, double xres,
                           double yres);
QEL_VIPS_API int qel_whiteBW(VipsImage* out, int width, int height, int bands, int depth, double xres,
                             double yres);
QEL_VIPS_API int qel_whiteRgb(VipsImage* out, int width, int height, int bands, int depth, double xres,
                              double yres);
QEL_VIPS_API int qel_whiteCmyk(VipsImage* out, int width, int height, int bands, int depth, double xres,
                               double yres);
// coding: VIPS_CODING_NONE or VIPS_CODING_LABQ (ignored at 16 bits: LabS).
QEL_VIPS_API int qel_whiteLab(VipsImage* out, int width, int height, int bands, int coding, int depth,
                              double xres, double yres);

// --- Lab encodings ------------------------------------------------------------
QEL_VIPS_API int qel_Lab2LabQ(VipsImage* in, VipsImage* out);
QEL_VIPS_API int qel_Lab2LabS(VipsImage* in, VipsImage* out);
QEL_VIPS_API int qel_LabS2Lab(VipsImage* in, VipsImage* out);
QEL_VIPS_API int qel_LabS2LabQ(VipsImage* in, VipsImage* out);
QEL_VIPS_API int qel_LabQ2LabS(VipsImage* in, VipsImage* out);
QEL_VIPS_API int qel_LabS2LabPS(VipsImage* in, VipsImage* out);
QEL_VIPS_API int qel_LabPS2LabQ(VipsImage* in, VipsImage* out);
QEL_VIPS_API int qel_LabPS2LabS(VipsImage* in, VipsImage* out);
QEL_VIPS_API int qel_LabQ2LabPS(VipsImage* in, VipsImage* out);

// --- Depth, bands and channels ----------------------------------------------
// Depth change to 8 (asked as 1, 2, 4 or 8), 16 or 32 bits a sample.
QEL_VIPS_API int qel_bpc(VipsImage* in, VipsImage* out, int depth);
// Negative of bands first to first + count - 1 of an uncoded 8- or 16-bit image.
QEL_VIPS_API int qel_invert(VipsImage* in, VipsImage* out, int first, int count);
// Output band n takes input band order[n]; the list is copied.
QEL_VIPS_API int qel_bandorder(VipsImage* in, VipsImage* out, const int* order, int length);
// Multiply (method 0) or screen (1) of A with B: every band when channelA is
// -1, else output band channelOut from A's channelA and B's channelB.
QEL_VIPS_API int qel_calculatechannel(VipsImage* a, VipsImage* b, VipsImage* out, int channelA, int channelB,
                                      int channelOut, int method);
QEL_VIPS_API int qel_calculateall(VipsImage* a, VipsImage* b, VipsImage* out, int channelB, int method);
// Names (resource 1006) and 14-byte display entries (1007) of the extra
// channels, one a channel of the image from the first after its colour
// channels (entries past its bands are not written; names longer than 255
// bytes are cut). Given names replace the old ones; a 1006 is written only
// when an extra channel has a name (an empty block makes readers refuse the
// file). Old display entries stay only when they are one an extra channel. 0.
QEL_VIPS_API int qel_channelnames(VipsImage* in, VipsImage* out, char** names, int nameCount,
                                  const char* display, int displayCount);

// --- Repeats -------------------------------------------------------------------
// The tile repeated over width x height: direction 1 rows shifted, 0 columns
// dropped, by numerator / denominator of the tile (denominator 0: pixels);
// (originX, originY) the pattern point at the output's top-left corner; gaps
// between copies stay white. across and down are not used.
QEL_VIPS_API int qel_rapport(VipsImage* in, VipsImage* out, int direction, int numerator, int denominator,
                             int originX, double across, double down, int originY, int width, int height, int gapX,
                             int gapY, int flags);
// The repeat of an 8-bit image found from its edges, with its score; the
// repeat library's result, or -1 when the edges cannot be read.
QEL_VIPS_API int qel_rapport_detection(VipsImage* in, qelTypes::TVRapportInfo* repeat, double* score);

// --- Measurement and encoding ------------------------------------------------------
// Per band of an uncoded 8-bit ink image: the percentage of pixels with ink
// and the mean ink percentage, two decimals; histograms (256 counts a band)
// when given.
QEL_VIPS_API int qel_coverage(VipsImage* in, double* coverage, double* ink, unsigned int** histograms);
// Level indices to codes of bits (1, 2, 4 or 8) through the table, or spread
// evenly and inverted without one.
QEL_VIPS_API int qel_encoder(VipsImage* in, VipsImage* out, int levels, int bits, const int* table);
// Colour of printed inks (one 8-bit band an ink) from one CGATS spectral file
// an ink, as LabS; illuminant and observer set the spectral converter.
QEL_VIPS_API int qel_spcoloration(VipsImage* in, VipsImage* out, const char** files, int count, int illuminant,
                                  int observer);

// --- Pasting, blending and resampling --------------------------------------------
// sub pasted at (x, y) of main (each from -10,000,000 to 10,000,000); the
// canvas grows to hold both and what neither covers is the encoding's white.
QEL_VIPS_API int qel_insert(VipsImage* main, VipsImage* sub, VipsImage* out, int x, int y);
// The same on main's own canvas: what falls outside it is dropped.
QEL_VIPS_API int qel_insert_noexpand(VipsImage* main, VipsImage* sub, VipsImage* out, int x, int y);
// count images pasted in list order (later over earlier) in one pass; the
// canvas grows to hold all, uncovered pixels white.
QEL_VIPS_API int qel_insert_many(VipsImage* main, VipsImage** subs, VipsImage* out, int* xs, int* ys, int count);
// Top colour (alpha optional) over bottom colour (alpha optional) at (x, y)
// with opacity 0..1 in a blend mode (0 normal, 1 multiply, 2 screen; any
// other is an error), both grey, RGB or CMYK, or a multiband bottom and a
// top of its bands: new references to the composed colour and, with a
// bottom alpha, the composed alpha (else null).
QEL_VIPS_API int qel_blend(VipsImage* top, VipsImage* topAlpha, VipsImage* bottom, VipsImage* bottomAlpha,
                           VipsImage** outColour, VipsImage** outAlpha, double opacity, int mode, int x,
                           int y);
// Enlargement by factors >= 1 by pixel replication.
QEL_VIPS_API int qel_expand(VipsImage* in, VipsImage* out, double xfactor, double yfactor);
// Reduction by factors >= 1 by box averaging (point-sampled for very wide
// images and large factors); LabQ stays LabQ.
QEL_VIPS_API int qel_shrink(VipsImage* in, VipsImage* out, double xs, double ys);
// Reduction of an uncoded 8-bit or 16-bit unsigned image by hshrink,
// vshrink >= 1 with a kernel (a VipsKernel) and a reducing gap, as libvips'
// vertical reduction (for 8 bits with its run-time vector programs on)
// followed by its horizontal reduction reduce it: the same bytes, in one
// operation, without a program compiled a call. qel_reduce_exact answers 1
// where that holds for the image, factors, kernel and gap (a kernel other
// than nearest; for 8 bits vectors enabled and a residual vertical kernel
// of at most 50 points; for 16 bits boxes of at most 32768 samples), else
// 0; qel_reduce refuses the other images and factors. qel_reducev is the
// vertical reduction alone (libvips' bytes of its vertical reduction), with
// qel_reducev_exact its answer.
QEL_VIPS_API int qel_reduce_exact(const VipsImage* in, double hshrink, double vshrink, int kernel,
                                  double gap);
QEL_VIPS_API int qel_reduce(VipsImage* in, VipsImage* out, double hshrink, double vshrink, int kernel,
                            double gap);
QEL_VIPS_API int qel_reducev_exact(const VipsImage* in, double vshrink, int kernel, double gap);
QEL_VIPS_API int qel_reducev(VipsImage* in, VipsImage* out, double vshrink, int kernel, double gap);

// --- Colorations: a separated image (one band an item) coloured through a
// coloration, loaded from a colorations file or XML text (index: the
// coloration; flags bit 0: keep its own space though it names an ink scheme)
// or given as a prepared filter with its coloration, ink scheme and output
// profile. Bits 8 or 16; 0, -1, or the framework's code of a failed probe. -----
QEL_VIPS_API int qel_coloration(VipsImage* in, VipsImage* out, const char* colorations, int index, int flags,
                                int bits, int engine);
QEL_VIPS_API int qel_colorationex(VipsImage* in, VipsImage* out, void* filter, void* coloration, void* inkScheme,
                                  void* profile, int profileSize, int mode, int bits, int engine);

// --- Operations of the special colour, layout, simulation, halftone and
// separation code. The special colour (qel_colorspecial, qel_colorspecialex)
// and colour layout (qel_colorlayout, qel_colorlayoutex, qel_masklayout)
// operations draw through code built on the engine, which a deliverable that
// links it registers (qel_RegisterLayoutServices, qel_RegisterColorSpecialServices);
// until then each of those five fails with the libvips error "operation not
// available in this build" under its own name. The others are the engine's. --
// Spot colours laid into the input's inks from a reference image (or the
// file named when it is null) by a coloration of a colorations file, or by a
// set-up special colour wrapper (the last two arguments unused): forwarded to
// the registered implementation (QelColorSpecialOperations.h).
QEL_VIPS_API int qel_colorspecial(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out,
                                  int index, const char* colorationsFile, const char* secondPath,
                                  bool leadingPlane, void* callback, void* callbackData);
QEL_VIPS_API int qel_colorspecialex(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out,
                                    void* instance, void* unused1, void* unused2);
// The colour layout sheet of the first coloration of a colorations file laid
// out by a layout file, its mask (one band per item), and the sheet of a
// prepared layout filter: forwarded to the registered implementation
// (QelLayoutOperations.h). layoutGate: null, or the gate the layout file and
// the files its items name are read through (QelLayoutOperations.h).
QEL_VIPS_API int qel_colorlayout(VipsImage* in, VipsImage* out, int specialColor, double resolution,
                                 double factor, int header, int horizontal, int activeOnly,
                                 int hideBackground, const char* systemFile, const char* documentName,
                                 int index, const char* colorationsFile, const char* layoutFile,
                                 const char* rgbProfile, const char* cmykProfile, void* resolver,
                                 void* resolverData, const void* layoutGate);
QEL_VIPS_API int qel_colorlayoutex(VipsImage* in, VipsImage* out, void* filter, void* profile, int profileSize,
                                   int mode, int width, int height, int bits, double resolution, void* unused1,
                                   void* unused2);
QEL_VIPS_API int qel_masklayout(VipsImage* in, VipsImage* out, double resolution, double factor, int header,
                                int horizontal, int activeOnly, int hideBackground, const char* systemFile,
                                const char* documentName, int index, const char* colorationsFile,
                                const char* layoutFile, const char* rgbProfile, const char* cmykProfile,
                                const void* layoutGate);
// textureImages and textures (568-byte descriptions) hold count entries.
// The fabric simulation over in (qel_lumetra, WLumetraDriver.h): the model from
// file, or from in's resources at resolution and size when file is null;
// scale, offsets and flags go to the driver.
QEL_VIPS_API int qel_lumetra(VipsImage* in, VipsImage* out, int count, VipsImage** textureImages,
                             void* textures, const char* file, double resolution, int sizeX, int sizeY,
                             double scale, double offsetX, double offsetY, int flags);
QEL_VIPS_API int qel_halftone_m(VipsImage* in, VipsImage* out, htCfgCh** screens, int invert);
QEL_VIPS_API int qel_chromund(VipsImage* in, VipsImage* out, const char* configuration, const char* settings);
QEL_VIPS_API int qel_libchromundcmm(VipsImage* in, VipsImage* out, const char* description,
                                     const char* variables);
// --- Profile conversions ------------------------------------------------------
// Images carry their profile as the integer metadata "qel-icc-checksum" (the
// checksum of a profile kept in the colour-management framework's cache);
// "qel-skip-icc" 1 marks an image converted without profiles. CMYK and
// multichannel pixels are stored inverted (0 is full ink). Flags go to the
// framework, and 0x40000, 0x20000 or 0x10000 ask for 32, 16 or 8 bits a sample
// out (else the input's depth holds). Messages are under "qel_profilecmm".

// Converts from the image's own profile through n (1 to 7) profiles: file
// paths, or data where sizes (may be null) gives a size; intents and spaces
// hold one entry a step. A null entry ends the chain: the image is then
// converted by formulas into that entry's space.
QEL_VIPS_API int qel_profilescmm(VipsImage* in, VipsImage* out, char** profiles, unsigned long* sizes,
                                 int* intents, int* spaces, double density, int n, unsigned long flags,
                                 int engine);
// The same with every profile a file path.
QEL_VIPS_API int qel_profilecmm(VipsImage* in, VipsImage* out, char** profiles, int* intents, int* spaces,
                                int n, double density, unsigned long flags, int engine);
// Into the profile of the reference image (else its colour space).
QEL_VIPS_API int qel_imagecmm(VipsImage* in, VipsImage* out, VipsImage* reference, int intent,
                              unsigned long flags, int engine);
// As printed on the proof device, shown in the destination profile.
QEL_VIPS_API int qel_proofingcmm(VipsImage* in, VipsImage* out, const char* proof, const char* destination,
                                 int intent, unsigned long flags, double density, unsigned long proofFlags);
// A copy naming the profile (data when size is non-zero, else a file path).
QEL_VIPS_API int qel_assigncmm(VipsImage* in, VipsImage* out, const char* profile, unsigned long size);

// The RIP engine's colour module: the conversion the job model registered
// (QelRipCMMOperations.h); without one -1 with "Can't load qelRipCmmDll
// library".
QEL_VIPS_API int qel_nscmm(VipsImage* in, VipsImage* out, const char* text, unsigned long value, void* a,
                           void* b);

} // extern "C"
