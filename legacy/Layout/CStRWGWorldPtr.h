#pragma once

// The process-wide image reader that layout image items ask for pictures:
// ReadAsGW hands the registered reader's offscreen (mode 0, rows bottom-up)
// and the picture's horizontal and vertical resolution in pixels per inch
// as 16.16 fixed-point numbers. Every constructor registers its object (the
// latest wins); the destructor of the registered object clears the slot.
// The base reader reads nothing.
//
// Results: 0, -43 file not found or no reader registered, -19 not
// supported, -1 another failure, -29999 a failure in the pixel copy other
// than a copy code.

#include <cstddef>
#include <cstdint>

class NOffscreen;

class CStRWGWorldPtr {
public:
    static constexpr int16_t kNotFound = -43;
    static constexpr int16_t kNotSupported = -19;
    static constexpr int16_t kFailed = -1;
    static constexpr int16_t kCopyFailed = -29999;

    CStRWGWorldPtr();
    CStRWGWorldPtr(const CStRWGWorldPtr&) = delete;
    CStRWGWorldPtr& operator=(const CStRWGWorldPtr&) = delete;
    virtual ~CStRWGWorldPtr();

    // path is UTF-8, with or without its byte-order mark. On success the
    // caller owns *offscreen.
    static int16_t ReadAsGW(const char* path, NOffscreen** offscreen, int32_t* hRes, int32_t* vRes);

    virtual int16_t CustomReadAsGW(const char* path, NOffscreen** offscreen, int32_t* hRes, int32_t* vRes);

    static CStRWGWorldPtr* sStRWGWorldPtr;
};
