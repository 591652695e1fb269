/*
 * Builds a histogram of 256 sample values per channel and turns it into ink percentages on
 * request. Filter passes each rectangle to FilterByte, which tallies it in a table private to the
 * thread and then merges that table and the pixel count into the shared block under the lock. The
 * readings only divide sums from that block, so they can be taken again after further rectangles.
 * Reset or SetFilterData replaces the accumulated state as a whole.
 */
#include "CSpanderaIF.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Percent with two decimals, rounded half away from zero.
double twoDecimals(double x)
{
    // The input is hundredths of a percent: 1234.5 rounds to 1235 and returns 12.35.
    const double rounded = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
    return double(int32_t(rounded)) / 100.0;
}

bool validChannel(const CSpanderaIF::TData& data, int c)
{
    // Requiring a positive pixel count also protects the divisions in both readings.
    return c >= 0 && c < CSpanderaIF::kMaxChannels && data.pixels > 0;
}

} // namespace

CSpanderaIF::CSpanderaIF() : _data(new TData)
{
    // new TData leaves the plain numbers uninitialised, so the block must be zeroed before
    // anything is added.
    Reset();
}

CSpanderaIF::~CSpanderaIF()
{
    delete _data;
}

void CSpanderaIF::SetFilterData(char* data)
{
    // Copies sizeof(TData) bytes without checking, so the caller's block must be at least that
    // long. Pixel count and counts are replaced together.
    if (data)
        std::memcpy(static_cast<void*>(_data), data, sizeof(TData));
}

char* CSpanderaIF::GetFilterDataAddr()
{
    return reinterpret_cast<char*>(_data);
}

int16_t CSpanderaIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

bool CSpanderaIF::IsParallelFilter()
{
    // Every call counts into a table of its own (see FilterByte).
    return true;
}

void CSpanderaIF::Reset()
{
    std::memset(static_cast<void*>(_data), 0, sizeof(TData));
}

long double* CSpanderaIF::GetGrayCount(int c)
{
    if (c < 0 || c >= kMaxChannels)
        return nullptr;
    // Points into the live block, not a copy; channel 2 starts at entry 512.
    return _data->counts + size_t(c) * kValues;
}

double CSpanderaIF::AmountOfGray(const TData& data, int c)
{
    if (!validChannel(data, c))
        return kUnmeasured;
    const long double* counts = data.counts + size_t(c) * kValues;
    long double sum = 0;
    for (int v = 0; v < kValues; ++v)
        sum += (long double)v * counts[v];
    // With half the pixels at 0 and half at 255 the mean is 127.5, g is -50 and the result is
    // 50.00; all paper gives g = -100 and 0.
    const long double mean = sum / data.pixels;
    const double g = double(-100.0L * mean / 255.0L);
    return twoDecimals((g + 100.0) * 100.0);
}

double CSpanderaIF::Coverage(const TData& data, int c)
{
    if (!validChannel(data, c))
        return kUnmeasured;
    // Value 255 alone is paper: of 200 pixels with 150 at 255, 50 carry ink, which reads 25.00. A
    // sample of 254 counts fully as covered.
    const long double paper = data.counts[size_t(c) * kValues + 255];
    const double x = double((data.pixels - paper) * 100.0L / data.pixels);
    return twoDecimals(x * 100.0);
}

double CSpanderaIF::GetAmountOfGray(int c) const
{
    return AmountOfGray(*_data, c);
}

double CSpanderaIF::GetCoverage(int c) const
{
    return Coverage(*_data, c);
}

int16_t CSpanderaIF::FilterVec(TImageRect*, TImageRect*, VRect*, VRect*)
{
    return 0;
}

int16_t CSpanderaIF::FilterByte(TImageRect* src, TImageRect*, VRect* srcRect, VRect*)
{
    if (!src || !srcRect || !src->data)
        return kParamErr;
    // Widened before subtracting, so extreme coordinates cannot overflow; an empty or inverted
    // rectangle is a success that counts nothing.
    const int64_t width = int64_t(srcRect->right) - srcRect->left;
    const int64_t height = int64_t(srcRect->bottom) - srcRect->top;
    if (width <= 0 || height <= 0)
        return 0;
    int planes = src->hiPlane - src->loPlane + 1;
    if (planes <= 0)
        return 0;
    // Planes past the block's capacity are ignored, which keeps the merge below inside the counts
    // array.
    if (planes > kMaxChannels)
        planes = kMaxChannels;

    // This call's own counts; integers, so the sums are exact whatever the
    // order the bands finish in.
    thread_local std::vector<uint64_t> local;
    try {
        // The vector outlives the call on its thread, so assign must clear the previous
        // rectangle's tallies; it reuses the memory when that is large enough.
        local.assign(size_t(planes) * kValues, 0);
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    }
    const auto* origin = static_cast<const uint8_t*>(src->data) + int64_t(srcRect->top) * src->rowBytes +
                         int64_t(srcRect->left) * src->colBytes;
    const int64_t colBytes = src->colBytes;
    // The second test makes sure all planes of a pixel lie within its own step, as p[k] assumes;
    // other layouts go plane by plane.
    if (src->planeBytes == 1 && colBytes >= planes) {
        // Interleaved pixels: one pass over the rows, every plane of a pixel
        // in turn.
        for (int64_t y = 0; y < height; ++y) {
            const uint8_t* p = origin + y * src->rowBytes;
            for (int64_t x = 0; x < width; ++x, p += colBytes) {
                uint64_t* counts = local.data();
                for (int k = 0; k < planes; ++k, counts += kValues)
                    ++counts[p[k]];
            }
        }
    } else {
        for (int k = 0; k < planes; ++k) {
            uint64_t* counts = local.data() + size_t(k) * kValues;
            const uint8_t* plane = origin + int64_t(k) * src->planeBytes;
            for (int64_t y = 0; y < height; ++y) {
                const uint8_t* p = plane + y * src->rowBytes;
                if (colBytes == 1) {
                    for (int64_t x = 0; x < width; ++x)
                        ++counts[p[x]];
                } else {
                    for (int64_t x = 0; x < width; ++x)
                        ++counts[p[x * colBytes]];
                }
            }
        }
    }

    // Taken only for the merge, so parallel calls do the slow counting without waiting for one
    // another.
    LockScope lock(*this);
    for (int k = 0; k < planes; ++k) {
        long double* counts = _data->counts + size_t(k) * kValues;
        const uint64_t* mine = local.data() + size_t(k) * kValues;
        for (int v = 0; v < kValues; ++v)
            counts[v] += (long double)mine[v];
    }
    // Added once per call, not per plane: a 100 x 50 rectangle adds 5000, which is also the sum of
    // each merged plane's new counts.
    _data->pixels += (long double)(width * height);
    return 0;
}
