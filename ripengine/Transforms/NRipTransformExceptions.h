/*
 * Declares the exception classes of the transforms from a single list of class and display name
 * pairs. The list macro takes another macro as its argument and applies it to each pair: here it
 * produces the class declarations, and the source file expands it again to produce the
 * definitions. Both sides therefore stay in step when an entry is added or removed. The list macro
 * remains defined after this header for that second use, while the small adapter that feeds the
 * declarations is removed.
 */
#pragma once

// The exceptions of the image transforms: one class a transform class, named
// after it with the suffix Exception, each derived from QelRuntimeException
// with a fixed display name (name()) and the default code 1500. The engine's
// error handler reports one as "<name()>: <message>".

#include "NException.h"

#include <cstdint>
#include <string>

// The members declared here must match the definitions in QEL_IMPLEMENT_TRANSFORM_EXCEPTION one
// for one, since both are expanded over the same list; a change to a signature has to be made in
// both. The one-argument constructors are explicit, so neither a number nor a string turns into an
// exception by accident. eCode has the same value in each class, so the code alone cannot tell two
// transforms apart; the type or the name has to do that. clone narrows its return type to CLS*, so
// a caller that knows the class needs no cast.
#define QEL_DECLARE_TRANSFORM_EXCEPTION(CLS)                                                                 \
    class CLS : public QelRuntimeException {                                                                 \
    public:                                                                                                  \
        static constexpr int32_t eCode = 1500;                                                               \
        explicit CLS(int code = eCode);                                                                      \
        explicit CLS(const std::string& msg, int code = eCode);                                              \
        CLS(const std::string& msg, const std::string& arg, int code = eCode);                               \
        CLS(const std::string& msg, const NException& nested, int code = eCode);                             \
        CLS(const CLS& exc);                                                                                 \
        ~CLS() noexcept override;                                                                            \
        CLS& operator=(const CLS& exc);                                                                      \
        const char* name() const noexcept override;                                                          \
        const char* className() const noexcept override;                                                     \
        CLS* clone() const override;                                                                         \
        [[noreturn]] void rethrow() const override;                                                          \
    };

// The X-macro of the family: class and display name.
#define QEL_TRANSFORM_EXCEPTIONS(X)                                                                          \
    X(NRipFlipTransformException, "Flip transformation error")                                               \
    X(NRipQelRapportTransformException, "Rapport transformation error")                                      \
    X(NRipScaleTransformException, "Scale transformation error")                                             \
    X(NRipVlrsTransformException, "Vlrs transformation error")                                               \
    X(NRipRotateTransformException, "Rotate transformation error")                                           \
    X(NRipHalftoneTransformException, "Halftone transformation error")                                       \
    X(NRipColorlayoutTransformException, "ColorLayout transformation error")                                 \
    X(NRipChromundTransformException, "Chromund transformation error")                                       \
    X(NRipBitsPerComponentTransformException, "Bits per component transformation error")                     \
    X(NRipBandAdditionTransformException, "Band addition transformation error")                              \
    X(NRipBandOrderTransformException, "Band order transformation error")                                    \
    X(NRipLayoutspecialTransformException, "Layout special transformation error")                            \
    X(NRipCMMAssignTransformException, "CMM assign transformation error")                                    \
    X(NRipCMMConvertTransformException, "CMM convert transformation error")                                  \
    X(NRipMapLutTransformException, "Maplut transformation error")                                           \
    X(NRipGammaTransformException, "Gamma transformation error")                                             \
    X(NRipChromundCMMTransformException, "ChromundCMM transformation error")                                 \
    X(NRipSharpenTransformException, "Sharpen transformation error")                                         \
    X(NRipTexturizeTransformException, "Texturize transformation error")                                     \
    X(NRipBlurTransformException, "Blur transformation error")                                               \
    X(NRipLumetraTransformException, "Lumetra transformation error")                                         \
    X(NRipColorspecialExTransformException, "ColorSpecial transformation error")                             \
    X(NRipColorsamplerExTransformException, "ColorSampler transformation error")                             \
    X(NRipColorlayoutExTransformException, "ColorLayout transformation error")                               \
    X(NRipTextTransformException, "Text transformation error")                                               \
    X(NRipInvertTransformException, "Invert transformation error")                                           \
    X(NRipCMMTransformException, "RipCMM transformation error")                                              \
    X(NRipGradientTransformException, "Gradient transformation error")                                       \
    X(NRipRuleTransformException, "Rule transformation error")                                               \
    X(NRipColorationExTransformException, "Coloration transformation error")                                 \
    X(NRipCropTransformException, "Crop transformation error")                                               \
    X(NRipEmbedColorationTransformException, "Embed coloration transformation error")                        \
    X(NRipSpecColorationTransformException, "Spectral Coloration transformation error")                      \
    X(NRipChokeTransformException, "Choke transformation error")                                             \
    X(NRipBandCountTransformException, "Band count transformation error")                                    \
    X(NRipCMMProofingTransformException, "CMM proofing transformation error")                                \
    X(NRipCacheTransformException, "Cache transformation error")                                             \
    X(NRipHSLTransformException, "HSL transformation error")                                                 \
    X(NRipReplaceColorTransformException, "Replace color transformation error")                              \
    X(NRipPosterizeTransformException, "Posterize transformation error")                                     \
    X(NRipCodeTransformException, "Code transformation error")                                               \
    X(NRipInkLimitTransformException, "Ink limit transformation error")

// Adapter between the two macros: the list passes a class and a display name, but the declaration
// needs only the class. The name is dropped here and used by the definitions, so changing a
// display name leaves the declarations as they are.
#define QEL_DECLARE_TRANSFORM_EXCEPTION_X(CLS, NAME) QEL_DECLARE_TRANSFORM_EXCEPTION(CLS)
// Each entry becomes a full class: the first, NRipFlipTransformException with "Flip transformation
// error", turns into the declaration of NRipFlipTransformException alone. The declaration macro
// ends with its own "};", which is why the entries need no separators. Class names in the list
// must be unique, but display names need not be: NRipColorlayoutTransformException and
// NRipColorlayoutExTransformException both show "ColorLayout transformation error", so a report of
// either reads alike up to its message. QEL_IMPLEMENT_PENDING_TRANSFORM builds the exception name
// by adding Exception to the transform's class name, so a transform defined with it needs an entry
// spelled exactly that way.
QEL_TRANSFORM_EXCEPTIONS(QEL_DECLARE_TRANSFORM_EXCEPTION_X)
#undef QEL_DECLARE_TRANSFORM_EXCEPTION_X
