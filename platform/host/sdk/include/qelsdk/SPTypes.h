#pragma once

// Base types shared by the host and every plug-in: fixed-size integers,
// result codes, rectangles and points, and the platform's file reference.
// Plain C layouts: plug-ins and host agree on these bytes.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef double real64;

// 32-bit results of suites and entries; 16-bit results of the action suites.
typedef int32 SPErr;
typedef int32 ASErr;
typedef int16 OSErr;
typedef uint8 Boolean;
typedef int32 Fixed;      // 16.16
typedef uint32 OSType;    // four characters, most significant byte first
typedef uint32 ResType;
typedef char** Handle;    // a host handle: the address of the block's master pointer

typedef struct VPoint {
    int32 v;
    int32 h;
} VPoint;

typedef struct VRect {
    int32 top;
    int32 left;
    int32 bottom;
    int32 right;
} VRect;

// The platform's 16-bit point and rectangle, shared with the foundation's
// records (whichever header comes first defines them).
#ifndef QEL_HAVE_POINT_RECT
#define QEL_HAVE_POINT_RECT
typedef struct Point {
    int16 v;
    int16 h;
} Point;

typedef struct Rect {
    int16 top;
    int16 left;
    int16 bottom;
    int16 right;
} Rect;
#endif

// An 80-byte file-system reference. On this platform it holds a magic word
// and the id of a path in the process-wide table of interned UTF-8 paths
// (see SPFileSpecIntern); all zero means no file is known.
typedef struct FSRef {
    uint8 hidden[80];
} FSRef;
typedef FSRef SPPlatformFileSpecification;

#define kSPFileSpecMagic 0x51465352u /* "QFSR" */

// Common result codes.
#define kSPNoError 0
#define kSPUnimplementedError 0x21494D50 /* '!IMP' */
#define kSPBadParameterError 0x5061726D  /* 'Parm' */
#define kSPOutOfMemoryError 0x214D454D   /* '!MEM' */
#define kSPBadMessageError 0x214D5347    /* '!MSG' */
#define kSPSuiteNotFoundError 0x53214664 /* 'S!Fd' */
#define noErr 0
#define paramErr (-50)
#define memFullErr (-108)
#define nilHandleErr (-109)
#define userCanceledErr (-128)
#define fnfErr (-43)
#define errAECoercionFail (-1700)
#define errAEDescNotFound (-1701)
#define errAEWrongDataType (-1703)
#define errAEParamMissed (-1715)
#define errAENoSuchObject (-1728)
#define errPlugInHostInsufficient (-30900)

#ifdef __cplusplus
}

// A four-character code from its text: FourCC("Dcmn") == 0x44636D6E.
constexpr uint32_t FourCC(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}
#endif
