#pragma once

// The PSD file library's reading and writing halves: flat PSD (version 1) and
// PSB (version 2) files, read one row of one channel of the merged image at a
// time (raw or PackBits) and written from rows that arrive all channels of a
// row together. Layers are never read or written. Numbers in files are
// big-endian; the record holds them in host order.
//
// Files are outside input: the header is validated before any size is
// computed (rows and columns 1 to 30000 for PSD, 1 to 300000 for PSB,
// channels 1 to 56, depth 1, 8, 16 or 32, compression 0 or 1), every size is
// computed in 64 bits and every section length is checked against the file,
// as are the rows of the image data: raw rows whole, PackBits rows no longer
// than twice their bytes and all of them within the bytes left.
//
// Results: 0 success, 1 unreadable or unwritable file or bad content, -50 a
// missing argument, -108 out of memory; the getters answer 1 (or -1) for an
// absent resource.

#include "qelRapport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct PSDFileRecord {
    FILE* file;
    int16_t version;
    int16_t channels;
    int32_t rows;
    int32_t columns;
    int16_t depth;
    int16_t mode; // the host mode numbers, depth included (10 grey 16-bit, ...)
    double hRes;  // pixels per inch
    double vRes;
    int32_t rowBytes;
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
    size_t rsrcLength;
    void* rsrc; // heap block owned by the record
    int32_t colourChannels;
    int32_t transparencyChannels;
    // In the order of the channel map: colour, transparency, layer mask,
    // merged colour, merged transparency, extra channels, selection.
    uint32_t masks[7];
    int32_t byteCountSize; // bytes of the table
    void* byteCounts;      // 16-bit (PSD) or 32-bit (PSB) entries, host order
    int16_t compression;
    int64_t imageDataPos;
    int64_t dataStart;
    int32_t rowBufferCapacity;
    uint8_t* rowBuffer;
    int64_t* rowOffsets; // per channel x rows + row, from the data start; -1 unknown
    FILE** channelFiles; // writing only
    void* pendingSave;   // writing only: the new file beside the target until it is finished
};

// Resource 1036 as a record: the 28-byte header in host order, then the
// caller's buffer for the compressed image and that buffer's size in bytes.
struct PSDThumbnailInfo {
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    int32_t totalSize;
    int32_t compressedSize;
    int16_t bitsPerPixel;
    int16_t planes;
    void* buffer;
    size_t bufferSize;
};

enum PSDChannelMask { kPsdColour = 0, kPsdTransparency, kPsdLayerMask, kPsdMergedColour, kPsdMergedTransparency,
                      kPsdExtra, kPsdSelection };

extern "C" {

bool PSDIsValid(const char* path);
int PSDReadPrepare(PSDFileRecord* record, const char* path);
// flags bit 0: the operating system may cache the file.
int PSDReadPrepareEx(PSDFileRecord* record, const char* path, int flags);
int PSDReadStart(PSDFileRecord* record);
// With no buffer stores the row bytes in *length; else reads one row.
int PSDReadRow(PSDFileRecord* record, int row, int channel, void* buffer, int* length);
void PSDReadFinish(PSDFileRecord* record);

int PSDGetEmbeddedProfile(PSDFileRecord* record, size_t* size, void* buffer);
int PSDGetDiplayInfo(PSDFileRecord* record, size_t* size, void* buffer);
int PSDGetChannelNames(PSDFileRecord* record, size_t* size, void* buffer);
int PSDGetThumbnailImage(PSDFileRecord* record, PSDThumbnailInfo* info);
int PSDGetRapportInfo(PSDFileRecord* record, qelTypes::TVRapportInfo* repeat);

int PSDWritePrepare(PSDFileRecord* record, const char* path);
int PSDWriteStart(PSDFileRecord* record);
int PSDWriteRow(PSDFileRecord* record, int row, int channel, const void* data, int length);
int PSDWriteFinish(PSDFileRecord* record);
// Releases everything as finishing does, but gives the file up: the target
// stays as it was before the write was prepared.
void PSDWriteAbandon(PSDFileRecord* record);

// Shared by both halves.
int _psdSeek(FILE* file, int64_t target);
int _psdColourChannels(int mode);

} // extern "C"
