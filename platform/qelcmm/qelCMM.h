/*
 * qelCMM: the colour-management framework that the colour classes, the image
 * engine, the plug-ins and the RIP engine convert colours through. It stands
 * on Little CMS 2; every declaration here is ours.
 *
 * Handles are opaque. Profile and transform handles are reference counted:
 * every function that hands one out gives the caller one reference, which the
 * caller gives back with qelCMM_CloseProfile or qelCMM_CloseTransform. Profiles
 * and transforms never change after creation and may be shared by threads.
 *
 * Texts handed in end with NUL; a text that begins with the UTF-8 byte-order
 * mark (EF BB BF) is UTF-8, any other is Mac Roman, except that a file path
 * without the mark whose bytes are valid UTF-8 is tried as UTF-8 first. Texts
 * handed out are UTF-8 without a mark.
 *
 * Little CMS 2 (cmsIT8 and the rest) is passed on: include <lcms2.h> directly.
 */
#ifndef QELCMM_H
#define QELCMM_H

#include <stddef.h>
#include <stdint.h>

#if defined(QELCMM_BUILDING)
#define QELCMM_API __attribute__((visibility("default")))
#else
#define QELCMM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* qelCMM_Profile;
typedef void* qelCMM_Transform;
typedef void* qelCMM_Cache;
typedef void* qelCMM_TransformLock;
typedef void* qelCMM_SpecConverter;

/* ---------------------------------------------------------------------------
 * Constants
 * ------------------------------------------------------------------------- */

/* Result codes. */
enum {
    qelCMM_NoErr = 0,
    qelCMM_Failed = -1,    /* null handle, or Little CMS refused */
    qelCMM_NotFound = -43, /* unknown folder domain, missing file */
    qelCMM_ParamErr = -50  /* bad format, selector, buffer or space */
};

/* Colour-space codes (information selector 1, working-profile slots). Code 3
 * is any other three-channel device space (CMY, YCbCr, Luv, Yxy), which
 * callers treat as RGB. A device link answers the space it converts into. */
enum {
    qelCMM_SpaceRGB = 0,
    qelCMM_SpaceGray = 1,
    qelCMM_SpaceLab = 2,
    qelCMM_SpaceDevice3 = 3,
    qelCMM_SpaceCMYK = 4,
    qelCMM_SpaceNCHA5 = 5, /* 5..8: five to eight colourants */
    qelCMM_SpaceNCHA8 = 8,
    qelCMM_SpaceHSB = 9,
    qelCMM_SpaceHSL = 10,
    qelCMM_SpaceXYZ = 11,
    qelCMM_SpaceLCH = 12,
    qelCMM_SpaceNCHA9 = 13, /* 13..16: nine to twelve colourants */
    qelCMM_SpaceNCHA12 = 16,
    qelCMM_SpaceMCH1 = 17, /* 17..20: one to four colourants */
    qelCMM_SpaceMCH4 = 20,
    qelCMM_SpaceNone = 0xFFFF
};

/* Pixel formats. Each family comes as float, 8-bit and 16-bit. Device values
 * are 0..1 in floats, ICC sense (0 is no ink for CMYK and n-colour). */
typedef enum qelCMM_typeFormatColor {
    qelCMM_GrayFloat = 1,
    qelCMM_Gray8 = 2,
    qelCMM_Gray16 = 3,
    qelCMM_Device3Float = 4,
    qelCMM_Device3_8 = 5,
    qelCMM_Device3_16 = 6,
    qelCMM_RGBFloat = 7,
    qelCMM_RGB8 = 8,
    qelCMM_RGB16 = 9,
    qelCMM_CMYKFloat = 10,
    qelCMM_CMYK8 = 11,
    qelCMM_CMYK16 = 12,
    qelCMM_NCHA5Float = 13, /* 13..24: NCHA5..NCHA8, three codes each */
    qelCMM_NCHA8_16 = 24,
    qelCMM_LabFloat = 25, /* L 0..100, a b -128..127 */
    qelCMM_LabPS = 26,    /* 8-bit: L*255/100, a+128, b+128 */
    qelCMM_Lab16 = 27,    /* 16-bit ICC v4: L*65535/100, (a+128)*257 */
    qelCMM_LabQ = 28,     /* four packed bytes */
    qelCMM_LabS = 29,     /* signed 16-bit: L*32767/100, a*256, b*256 */
    qelCMM_HSBFloat = 30,
    qelCMM_HSB8 = 31,
    qelCMM_HSB16 = 32,
    qelCMM_HSLFloat = 33,
    qelCMM_HSL8 = 34,
    qelCMM_HSL16 = 35,
    qelCMM_LCHFloat = 36,   /* L, C 0..100, h in degrees */
    qelCMM_LCH8 = 37,       /* L*2.55, C*2.55, h*255/360 */
    qelCMM_XYZFloat = 38,   /* D50 white has Y = 1.0 */
    qelCMM_HostRGB16 = 39,  /* host encodings, qelCMM_ConvertPS only: 0..32768 */
    qelCMM_HostCMYK16 = 40, /* inverted (32768 is no ink) */
    qelCMM_HostLab16 = 41,  /* a and b neutral at 16384 */
    qelCMM_HostCMYK8 = 42,  /* inverted (255 is no ink) */
    qelCMM_NCHA9Float = 43, /* 43..54: NCHA9..NCHA12 */
    qelCMM_NCHA12_16 = 54,
    qelCMM_MCH1Float = 55, /* 55..66: one to four colourants */
    qelCMM_MCH4_16 = 66
} qelCMM_typeFormatColor;

/* Rendering intents. Matching is taken as relative colorimetric; the default
 * intent is resolved through qelCMM_DefaultColorSettings. */
enum {
    qelCMM_IntentNoConversion = -2,
    qelCMM_IntentDefault = -1,
    qelCMM_IntentPerceptual = 0,
    qelCMM_IntentSaturation = 1,
    qelCMM_IntentRelative = 2,
    qelCMM_IntentAbsolute = 3,
    qelCMM_IntentMatching = 4
};

/* Transform flags. */
enum {
    qelCMM_FlagBlackPoint = 0x001,
    qelCMM_FlagPaperWhite = 0x002,
    qelCMM_FlagBlackInk = 0x004,
    qelCMM_FlagLowResPrecalc = 0x020,
    qelCMM_FlagNormalPrecalc = 0x040,
    qelCMM_FlagHighResPrecalc = 0x080,
    qelCMM_FlagGamutCheck = 0x100
};

/* Proof flags of qelCMM_CreateProofingColorTrans. */
enum {
    qelCMM_ProofAbsolute = 0x002,    /* simulate paper white */
    qelCMM_ProofNoBlackPoint = 0x004 /* simulate ink black */
};

/* Information selectors of qelCMM_GetProfileInformation. */
enum {
    qelCMM_InfoChannels = 0,    /* int32 */
    qelCMM_InfoSpace = 1,       /* int32, colour-space code */
    qelCMM_InfoDataSize = 2,    /* uint64 */
    qelCMM_InfoDataAddress = 3, /* const void*, valid while the handle is open */
    qelCMM_InfoVersion = 4,     /* uint32, the header's version field */
    qelCMM_InfoPCS = 5,         /* int32, colour-space code of the connection space */
    qelCMM_InfoWhitePoint = 6,  /* three floats, XYZ */
    qelCMM_InfoBlackPoint = 7,  /* three floats, XYZ */
    qelCMM_InfoDescription = 8, /* text */
    qelCMM_InfoClass = 9,       /* uint32 class flag */
    qelCMM_InfoPath = 10,       /* text: file path, "@key" of a built-in, or the given name */
    qelCMM_InfoCopyright = 11   /* text */
};

/* Class flags (selector 9); also bits 24..30 of a search mask. */
enum {
    qelCMM_ClassInput = 0x01000000,
    qelCMM_ClassDisplay = 0x02000000,
    qelCMM_ClassOutput = 0x04000000,
    qelCMM_ClassLink = 0x08000000,
    qelCMM_ClassAbstract = 0x10000000,
    qelCMM_ClassColorSpace = 0x20000000,
    qelCMM_ClassNamed = 0x40000000,
    qelCMM_ClassUnknown = 0x7F000000
};

/* Search masks: 0 accepts every profile. Bits 24..30 keep the classes whose
 * flag they hold (none set: any class). Bits 4..23 keep spaces: 4 RGB (codes 0
 * and 3), 5 Lab, 6 gray, 7 CMYK, 8..23 the codes 5 to 20 (none set: any
 * space). Bits 0..3 are ignored. Bit 31 keeps installed files only.
 * Built-in profiles match every mask without bit 31. */
#define qelCMM_MaskInstalledOnly 0x80000000u

/* Folder domains of qelCMM_GetSystemProfilesFolder. */
enum { qelCMM_DomainUser = -32763, qelCMM_DomainLocal = -32765, qelCMM_DomainSystem = -32766 };

/* Standard profiles: 0 "@CIELAB", 1 "@XYZ", 2 "@sRGB", 3 "@GRAY",
 * 4 "@ProPhotoRGB", 7 "@EuroscaleCoated"; 5 and 6 have none. */

/* Spectral result kinds and illuminants of the spectral converter. */
enum { qelCMM_SpecXYZ = 0, qelCMM_SpecLab = 1, qelCMM_SpecLCh = 2 };
enum {
    qelCMM_IllumA = 0,
    qelCMM_IllumB,
    qelCMM_IllumC,
    qelCMM_IllumD50,
    qelCMM_IllumD55,
    qelCMM_IllumD65,
    qelCMM_IllumD75,
    qelCMM_IllumE,
    qelCMM_IllumF2,
    qelCMM_IllumF7,
    qelCMM_IllumF11
};

/* ---------------------------------------------------------------------------
 * Profiles
 * ------------------------------------------------------------------------- */

/* "@sRGB", "@ProPhotoRGB", "@EuroscaleCoated", "@GRAY", "@CIELAB" and "@XYZ"
 * (any case) name the built-in profiles; any other text is a file path. */
QELCMM_API qelCMM_Profile qelCMM_LoadProfileFromFile(const char* path);
/* A built-in key, else an installed profile whose file name matches (without
 * regard to case) and that the mask accepts. */
QELCMM_API qelCMM_Profile qelCMM_LoadProfileFromFileName(const char* fileName, uint32_t mask);
/* A built-in key, a built-in description or its generic alias ("Generic sRGB
 * Profile"), an open profile, or an installed profile with that description. */
QELCMM_API qelCMM_Profile qelCMM_LoadProfileFromName(const char* description, uint32_t mask);
/* The bytes are copied, unless an open profile holds the same bytes: with the
 * same name (or both without one) that profile is handed out again (one more
 * reference); under another name a new handle answers the new name and
 * shares the bytes. The name, when given, answers selector 10. */
QELCMM_API qelCMM_Profile qelCMM_LoadProfileFromBuffer(const void* bytes, size_t size);
QELCMM_API qelCMM_Profile qelCMM_LoadProfileFromBufferWithName(const void* bytes, size_t size,
                                                               const char* name);
/* An open or kept profile, a built-in (unless the mask has bit 31), else an
 * installed one, with that checksum. */
QELCMM_API qelCMM_Profile qelCMM_LoadProfileFromChecksum(uint32_t checksum, uint32_t mask);
QELCMM_API qelCMM_Profile qelCMM_LoadStandardProfile(int index);
/* The standard index of a built-in profile (also of a copy of one), else -1. */
QELCMM_API int qelCMM_GetStandardProfileIndex(qelCMM_Profile profile);
/* The profile named by QEL_MONITOR_PROFILE (path or built-in key), else null. */
QELCMM_API qelCMM_Profile qelCMM_LoadMonitorProfile(void);

/* A judge of the profile files named by path on one thread. A document may
 * name its profile by any path (an alias), and whoever wrote the document
 * is not always trusted with the caller's files: while a gate is set on a
 * thread, qelCMM_LoadProfileFromFile on that thread opens nothing itself.
 * It hands every text that is no built-in key to the gate, as UTF-8 without
 * a mark, and answers what the gate answers (a profile with one reference
 * for the caller, or null). Built-in keys, installed profiles found by file
 * name or description, checksums and buffers are not asked about. Another
 * thread's loads are not touched. Setting answers the gate it replaces, so
 * that a caller's scope can put it back; a null function ends the judging. */
typedef qelCMM_Profile (*qelCMM_ProfilePathGate)(const char* utf8Path, void* user);
typedef struct qelCMM_ThreadProfileGate {
    qelCMM_ProfilePathGate judge;
    void* user;
} qelCMM_ThreadProfileGate;
QELCMM_API qelCMM_ThreadProfileGate qelCMM_SetThreadProfileGate(qelCMM_ThreadProfileGate gate);
/* The gate set on the calling thread ({null, null} when none is). */
QELCMM_API qelCMM_ThreadProfileGate qelCMM_GetThreadProfileGate(void);

/* Working profiles: slots 0 (and 3) RGB, 1 gray, 2 Lab, 4 CMYK, 11 XYZ, each
 * with a built-in default. Get hands out a new reference (null for a space
 * without a slot). Set keeps a reference of its own; null clears the slot so
 * that the default answers again; -50 for a space without a slot. */
QELCMM_API qelCMM_Profile qelCMM_GetWorkingProfile(int space);
QELCMM_API int qelCMM_SetWorkingProfile(qelCMM_Profile profile, int space);

/* Both return the profile with one more reference. */
QELCMM_API qelCMM_Profile qelCMM_RetainProfile(qelCMM_Profile profile);
QELCMM_API qelCMM_Profile qelCMM_DuplicateProfile(qelCMM_Profile profile);
/* Drops one reference and clears the variable; null is allowed. */
QELCMM_API void qelCMM_CloseProfile(qelCMM_Profile* profile);

/* lock 1 keeps the profile for the process (one profile per checksum: a
 * second equal one is not kept again), lock 0 lets the kept profile of that
 * checksum go; both return the profile. qelCMM_GetProfileFromCache hands out a new reference to a kept
 * profile with that checksum, else to any open one, else a built-in, else
 * null. */
QELCMM_API qelCMM_Profile qelCMM_LockProfile(qelCMM_Profile profile, int lock);
QELCMM_API qelCMM_Profile qelCMM_GetProfileFromCache(uint32_t checksum);

/* 0 on success; -1 for a null handle; -50 for an unknown selector or a buffer
 * too small for a number. Texts are cut to size - 1 bytes and a NUL. */
QELCMM_API int qelCMM_GetProfileInformation(qelCMM_Profile profile, int selector, void* buffer, size_t size);
/* CRC-32 of the bytes, with the header date and the profile ID taken as zero;
 * a built-in (and any copy of one) answers its fixed checksum. */
QELCMM_API uint32_t qelCMM_ChecksumProfile(qelCMM_Profile profile);
/* 0 when both are null or their checksums are equal, else 1. */
QELCMM_API int qelCMM_CompareProfiles(qelCMM_Profile a, qelCMM_Profile b);
QELCMM_API int qelCMM_SaveProfileToFile(qelCMM_Profile profile, const char* path);

/* The profiles folder of a domain, made when missing. 0, -43 for an unknown
 * domain, -50 when the buffer is too small. */
QELCMM_API int qelCMM_GetSystemProfilesFolder(char* buffer, size_t size, int domain);

/* Called with each profile found and its full file path (UTF-8, no byte-order
 * mark) and the caller's data. The profile is open only during the call (the
 * framework closes it afterwards; retain or duplicate it to keep it) and the
 * path text only lives as long. Answer 0 to go on; any other answer (callers
 * that search for one profile answer 1 on a match) stops the enumeration
 * after that profile. */
typedef int (*qelCMM_EnumerateCallback)(qelCMM_Profile profile, const char* path, void* data);
/* A null folder walks every installed profile, else that folder and its
 * sub-folders. Returns the number of profiles passed to the callback. */
QELCMM_API int qelCMM_EnumerateProfiles(const char* folder, uint32_t mask, qelCMM_EnumerateCallback callback,
                                        void* data);

/* The installed-profile list ("TvexProfiles_8.5.xml"). 0 or -1. */
QELCMM_API int qelCMM_LoadProfileListFromFile(const char* path);
QELCMM_API int qelCMM_SaveProfileListToFile(const char* path);

/* Device links: the sampler gets 16-bit input values, the cargo and a place
 * for the output values; it answers 1 to go on, 0 to fail. Input space 0
 * (RGB); the output space is one of 5..8, 13..20. Null on failure. */
typedef int (*qelCMM_Sampler)(const unsigned short in[], void* cargo, unsigned short out[]);
QELCMM_API qelCMM_Profile qelCMM_CreateDeviceLinkProfile(int inSpace, int outSpace, int gridPoints,
                                                         qelCMM_Sampler sampler, uint32_t flags, void* cargo);

/* ---------------------------------------------------------------------------
 * Transforms
 * ------------------------------------------------------------------------- */

/* count profiles with count - 1 link intents; one profile is the identity in
 * its space (a device link or abstract profile alone is applied). With a
 * cache, an equal transform made before is handed out again. Null on
 * failure. */
QELCMM_API qelCMM_Transform qelCMM_CreateProfileColorTrans(const qelCMM_Profile* profiles, const int* intents,
                                                           int count, uint32_t flags, int engine,
                                                           qelCMM_Cache cache);
/* As above; variant and density only keep otherwise equal transforms apart. */
QELCMM_API qelCMM_Transform qelCMM_CreateProfileColorTrans2(const qelCMM_Profile* profiles,
                                                            const int* intents, int count, uint32_t flags,
                                                            int engine, int variant, double density,
                                                            qelCMM_Cache cache);
/* One intent for every link and an explicit black-point compensation. */
QELCMM_API qelCMM_Transform qelCMM_CreateProfileColorTransEx(const qelCMM_Profile* profiles, int intent,
                                                             int count, int blackPoint, int engine);
/* Source to destination simulating the proof device: the intent (-1 for
 * the default) takes the source to the proof device, which is shown with
 * its paper white (proof flag 2 or flag 2) and its ink black (proof flag 4
 * or flag 4: no black-point compensation from the proof device on). Density
 * only keeps otherwise equal transforms apart. */
QELCMM_API qelCMM_Transform qelCMM_CreateProofingColorTrans(qelCMM_Profile source, int intent,
                                                            qelCMM_Profile proof, qelCMM_Profile destination,
                                                            uint32_t flags, uint32_t proofFlags,
                                                            double density, qelCMM_Cache cache);
/* Formulas only: depth changes within a space, RGB with HSB, HSL, gray, CMYK
 * and XYZ (sRGB, D50), XYZ with Lab and LCh; other pairs of these go through
 * RGB or XYZ. n-colour formats only change depth; other pairs answer -50. */
QELCMM_API qelCMM_Transform qelCMM_CreateDirectColorTrans(qelCMM_Cache cache);
QELCMM_API qelCMM_Transform qelCMM_DuplicateTransform(qelCMM_Transform transform);
/* Releases one reference and clears the variable. A transform of a cache
 * stays there, idle, when its last user closes it. */
QELCMM_API void qelCMM_CloseTransform(qelCMM_Transform* transform, qelCMM_Cache cache);
/* Equal for transforms made from equal settings. */
QELCMM_API uint32_t qelCMM_ChecksumTransform(qelCMM_Transform transform);

/* 0; -50 when a format does not fit the transform; -1 when Little CMS fails.
 * extra is null, a cache (ignored) or a four-byte gamut colour used by a
 * transform made with the gamut-check flag (default 255, 0, 0, 0). Source and
 * destination may be the same buffer. */
QELCMM_API int qelCMM_ConvertColors(qelCMM_Transform transform, const void* source, int sourceFormat,
                                    void* destination, int destinationFormat, size_t count,
                                    const void* extra);
/* One row whose pixels are bands samples apart; bands beyond the format's own
 * are extra samples, copied over where both sides have them and set to the
 * maximum where only the destination has them. */
QELCMM_API int qelCMM_ConvertColorsEx(qelCMM_Transform transform, const void* source, int sourceFormat,
                                      int sourceBands, void* destination, int destinationFormat,
                                      int destinationBands, size_t count, uint32_t flags);
/* Holds the transform for a run of qelCMM_ConvertColorsEx calls on one thread. */
QELCMM_API qelCMM_TransformLock qelCMM_LockTransform(qelCMM_Transform transform);
QELCMM_API void qelCMM_UnlockTransform(qelCMM_TransformLock lock);

QELCMM_API qelCMM_Cache qelCMM_CreateLRUTransformCache(int capacity);
QELCMM_API void qelCMM_DeleteLRUTransformCache(qelCMM_Cache* cache);

/* Intent and flags for a conversion from source to destination; either may
 * be null. 0, or -50 without places for the answers. */
QELCMM_API int qelCMM_DefaultColorSettings(qelCMM_Profile source, qelCMM_Profile destination, int* intent,
                                           int* flags);
/* There is one engine, 0, whatever the code. */
QELCMM_API int qelCMM_MatchEngine(int engine, uint32_t flags);
QELCMM_API int qelCMM_IsEngineAvailable(int engine);

/* ---------------------------------------------------------------------------
 * Conversions without transforms
 * ------------------------------------------------------------------------- */

/* Among the Lab formats 25 to 29; in place allowed. 0 or -50. */
QELCMM_API int qelCMM_ConvertLab2Lab(const void* source, int sourceFormat, void* destination,
                                     int destinationFormat, size_t count);
/* Into the host encodings 39 to 42 from RGB, CMYK or Lab formats. 0 or -50. */
QELCMM_API int qelCMM_ConvertPS(const void* source, int sourceFormat, void* destination,
                                int destinationFormat, size_t count);

/* Three places for the result, then the three inputs. RGB, HSL 0..1 (hue a
 * fraction of a turn); XYZ with the D50 white at Y = 1; Lab under D50. */
QELCMM_API int qelCMM_ConvertRgb2Hsl(float* h, float* s, float* l, float r, float g, float b);
QELCMM_API int qelCMM_ConvertHsl2Rgb(float* r, float* g, float* b, float h, float s, float l);
QELCMM_API int qelCMM_ConvertRgb2XYZ(float* x, float* y, float* z, float r, float g, float b);
QELCMM_API int qelCMM_ConvertXYZ2Rgb(float* r, float* g, float* b, float x, float y, float z);
QELCMM_API int qelCMM_ConvertLab2XYZ_D50(float* x, float* y, float* z, float l, float a, float b);
QELCMM_API int qelCMM_ConvertXYZ2Lab_D50(float* l, float* a, float* b, float x, float y, float z);

/* Bradford adaptation of count XYZ triples from one white to another; in
 * place allowed. 0, or -50 for missing arguments. */
QELCMM_API int qelCMM_ChromaticAdaptation(const float* xyzIn, const float* sourceWhite, float* xyzOut,
                                          const float* destinationWhite, size_t count);

/* Spectral reflectances to colour: illuminant one of the qelCMM_Illum codes,
 * observer 1 the 10-degree observer (else 2 degrees). */
QELCMM_API qelCMM_SpecConverter qelCMM_CreateConvertSpecToCie(int illuminant, int reserved1, int reserved2,
                                                              int samples, int firstNm, int lastNm,
                                                              int observer);
/* kind: qelCMM_SpecXYZ (Y of the perfect reflector 100), qelCMM_SpecLab,
 * qelCMM_SpecLCh, relative to the illuminant's white. 0 or -50. */
QELCMM_API int qelCMM_ConvertSpecToCieWithObj(qelCMM_SpecConverter converter, const double* reflectances,
                                              int samples, int firstNm, int lastNm, int kind, double out[3]);
QELCMM_API void qelCMM_DeleteConvertSpecToCie(qelCMM_SpecConverter* converter);

#ifdef __cplusplus
}

/* The two-profile form: input to output under one intent, engine 0, no
 * cache. A null input stands for sRGB, so that HSB and HSL values (formats
 * 30 to 35, the RGB they encode) convert into the output. Null on failure;
 * the profiles stay the caller's. */
inline qelCMM_Transform qelCMM_CreateProfileColorTrans(qelCMM_Profile input, qelCMM_Profile output, int intent,
                                                       uint32_t flags)
{
    qelCMM_Profile srgb = input ? nullptr : qelCMM_LoadStandardProfile(2);
    const qelCMM_Profile profiles[2] = {input ? input : srgb, output};
    const int intents[1] = {intent};
    qelCMM_Transform transform =
        output && profiles[0] ? qelCMM_CreateProfileColorTrans(profiles, intents, 2, flags, 0, nullptr) : nullptr;
    qelCMM_CloseProfile(&srgb);
    return transform;
}
#endif

#endif
