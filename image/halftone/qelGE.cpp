/*
 * Offers NCurve objects to C callers as opaque handles. The create and load functions allocate a
 * curve map, the other map functions work on its handle, and qelGE_DeleteCurveMap releases it; the
 * functions that take a path and return a table or a count build a temporary map instead. Failures
 * show as null or a return code, because a C caller cannot handle exceptions. Where the size of an
 * answer varies, the caller asks first with a null buffer and then calls again with enough room.
 */
#include "qelGE.h"

#include "NCurve.h"
#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "NXML.h"
#include "ULogFailure.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Kept apart from -1, which the functions taking a handle return when that handle is null.
constexpr int kFailed = -109;

// The cast checks nothing at run time, so a handle must come from one of the create or load
// functions and not yet be deleted.
NCurve* curveOf(qelGE_CurveMap map) { return static_cast<NCurve*>(map); }

// Pairs hold the output first and the input second: input 64 with output 80 becomes (80, 64). Only
// the low 16 bits are kept, so 65600 is stored as 64. A count of zero or less gives an empty list.
TCurvePoints pointsFrom(const int32_t* inputs, const int32_t* outputs, int32_t count)
{
    TCurvePoints points;
    for (int32_t k = 0; k < count; ++k)
        points.emplace_back(int16_t(outputs[k] & 0xFFFF), int16_t(inputs[k] & 0xFFFF));
    return points;
}

bool knownExtension(const NPath& path)
{
    // Lowercasing a copy makes the test ignore case, so a name ending in .ACV passes too.
    NString ext = path.GetExtension();
    ext.Lowercase();
    return ext.Data() == "acv" || ext.Data() == "lut";
}

} // namespace

extern "C" {

qelGE_CurveMap qelGE_CreateCurveMap()
{
    try {
        return new NCurve();
    } catch (...) {
        return nullptr;
    }
}

qelGE_CurveMap qelGE_LoadCurveMapFromFile(const char* path)
{
    try {
        if (!path)
            return nullptr;
        // The temporaries behind c_str() live until the end of the full expression, so the type
        // pointer stays valid throughout the call. Splitting this line without keeping the string
        // would leave it dangling.
        return qelGE_LoadCurveMapFromFileOfType(path, NPath(path).GetExtension().Data().c_str());
    } catch (...) {
        return nullptr;
    }
}

// The given type is used whatever the file's extension says, which lets a curve file with an
// unusual name be loaded.
qelGE_CurveMap qelGE_LoadCurveMapFromFileOfType(const char* path, const char* type)
{
    try {
        if (!path || !type)
            return nullptr;
        const NPath p(path);
        if (!NFile(p).Exists())
            return nullptr;
        return new NCurve(p, type);
    } catch (...) {
        return nullptr;
    }
}

qelGE_CurveMap qelGE_LoadCurveMapFromXML(const char* xml)
{
    try {
        if (!xml)
            return nullptr;
        NXML doc;
        std::istringstream in{std::string(xml)};
        if (!doc.LoadFromStream(in))
            return nullptr;
        return new NCurve(doc);
    } catch (...) {
        return nullptr;
    }
}

int qelGE_SaveCurveMapToFile(qelGE_CurveMap map, const char* path)
{
    if (!map)
        return -1;
    try {
        if (!path)
            return kFailed;
        NCurve* curve = curveOf(map);
        const NPath p(path);
        // A name of neither format would write nothing: say so.
        if (curve->map() && !knownExtension(p))
            return -3;
        // When map() is null the extension test above is skipped, and the result of SaveToFile
        // alone tells the outcome.
        return curve->SaveToFile(p);
    } catch (...) {
        return kFailed;
    }
}

int qelGE_CountCurves(qelGE_CurveMap map)
{
    if (!map)
        return -1;
    try {
        return curveOf(map)->Count();
    } catch (...) {
        // An exception reads as 0 curves; only a null handle gives -1.
        return 0;
    }
}

// With either array null, only the number of points is stored in count. Otherwise count is the
// room in entries on input: 5 points with a count of 4 fail before anything is written, and with a
// count of 10 they are copied but count stays 10, so the real number must come from the first
// call.
int qelGE_GetPointsCurve(qelGE_CurveMap map, int index, int32_t* inputs, int32_t* outputs, uint64_t* count)
{
    if (!map)
        return -1;
    try {
        TCurvePoints points;
        if (!count || !curveOf(map)->GetPoints(points, index))
            return kFailed;
        if (!inputs || !outputs) {
            *count = points.size();
            return 0;
        }
        if (*count < points.size())
            return kFailed;
        for (size_t k = 0; k < points.size(); ++k) {
            inputs[k] = points[k].second;
            outputs[k] = points[k].first;
        }
        return 0;
    } catch (...) {
        return kFailed;
    }
}

int qelGE_SetPointsCurve(qelGE_CurveMap map, int index, const int32_t* inputs, const int32_t* outputs,
                         int32_t count)
{
    if (!map)
        return -1;
    if (!inputs || !outputs)
        return kFailed;
    try {
        return curveOf(map)->SetPoints(pointsFrom(inputs, outputs, count), index) ? 0 : kFailed;
    } catch (...) {
        return kFailed;
    }
}

int qelGE_PushBackCurve(qelGE_CurveMap map, const int32_t* inputs, const int32_t* outputs, int32_t count)
{
    if (!map)
        return -1;
    if (!inputs || !outputs)
        return kFailed;
    try {
        return curveOf(map)->PushBackCurve(pointsFrom(inputs, outputs, count)) ? 0 : kFailed;
    } catch (...) {
        return kFailed;
    }
}

int qelGE_GetXMLCurve(qelGE_CurveMap map, int index, char* buffer, uint64_t* size)
{
    if (!map)
        return -1;
    try {
        NXML doc;
        // A nonzero code from SaveToXML goes to the caller unchanged, so results other than -1 and
        // kFailed are possible.
        const int saved = curveOf(map)->SaveToXML(doc, index);
        if (saved != 0)
            return saved;
        std::ostringstream text;
        if (!doc.SaveToStream(text, ~uint64_t(0)) || !size)
            return kFailed;
        const std::string s = text.str();
        // Sizes include the terminating zero: a text of 120 characters needs 121 bytes. The text
        // is built anew on each call, so a change to the map between the two calls can make the
        // size obtained earlier too small.
        if (!buffer) {
            *size = s.size() + 1;
            return 0;
        }
        if (*size < s.size() + 1)
            return kFailed;
        std::memcpy(buffer, s.c_str(), s.size() + 1);
        return 0;
    } catch (...) {
        return kFailed;
    }
}

int qelGE_RasterCurve(qelGE_CurveMap map, int index, int bits, int32_t* table, uint64_t* size)
{
    if (!map)
        return -1;
    try {
        if (bits != 8 && bits != 16)
            return kFailed;
        // Entries are 32-bit integers, so the caller's table takes 1024 bytes at 8 bits and 262144
        // at 16.
        const uint64_t entries = bits == 8 ? 256 : 65536;
        if (table) {
            // The table's room is known only from the caller's size, read
            // before the answer replaces it: without it, or with too little
            // room, the curve is not written.
            if (!size || *size < entries)
                return kFailed;
            const NCurve* curve = curveOf(map);
            const bool ok = bits == 16 ? curve->RasterPoints16(table, index) : curve->RasterPoints8(table, index);
            if (!ok)
                return kFailed;
        }
        // A call with a null table gets here without looking at the curve, so its success says
        // nothing about whether index is valid.
        if (size)
            *size = entries;
        return 0;
    } catch (...) {
        return kFailed;
    }
}

// Takes the address of the handle so that it can be cleared, which makes a second call through the
// same variable harmless. Other copies of the handle are left dangling.
void qelGE_DeleteCurveMap(qelGE_CurveMap* map)
{
    if (!map || !*map)
        return;
    try {
        delete curveOf(*map);
    } catch (...) {
        // Nothing may cross this C entry, and the curve map is gone either way.
    }
    *map = nullptr;
}

void qelGE_GetCurvesID(qelGE_CurveMap map, int32_t* ids, int32_t length)
{
    if (!map || !ids)
        return;
    try {
        std::vector<std::string> texts;
        curveOf(map)->GetCurvesID(texts);
        // Stops at the shorter of the two lengths: with room for 8 and 4 ids, entries 4 to 7 keep
        // the caller's values.
        for (int32_t i = 0; i < length && size_t(i) < texts.size(); ++i)
            ids[i] = NString::IntValue(texts[size_t(i)]);
    } catch (const std::exception& e) {
        ULogFailure("curve ids not read", e);
    }
}

int qelGE_GetCurveType(qelGE_CurveMap map)
{
    if (!map)
        return -1;
    try {
        return curveOf(map)->GetCurveType();
    } catch (...) {
        return -1;
    }
}

int qelGE_ReadCurve(const char* path, int index, int32_t* table)
{
    try {
        if (!path)
            return -1;
        return qelGE_ReadCurveOfType(path, NPath(path).GetExtension().Data().c_str(), index, table);
    } catch (...) {
        return -1;
    }
}

// Always rasters at 16 bits, so table must have room for 65536 entries; no size is passed to check
// this.
int qelGE_ReadCurveOfType(const char* path, const char* type, int index, int32_t* table)
{
    try {
        if (!path || !type || !table)
            return -1;
        const NPath p(path);
        if (!NFile(p).Exists())
            return -1;
        const auto curve = std::make_unique<NCurve>(p, type);
        // Rastering into a scratch buffer first leaves the caller's table untouched if the curve
        // cannot be rastered.
        std::vector<int32_t> scratch(65536);
        if (!curve->RasterPoints16(scratch.data(), index))
            return -1;
        std::memcpy(table, scratch.data(), scratch.size() * sizeof(int32_t));
        return 0;
    } catch (...) {
        return -1;
    }
}

int qelGE_CurvesCount(const char* path)
{
    try {
        if (!path)
            return -1;
        // The path is read explicitly as UTF-8. Unlike qelGE_CountCurves, this function reports an
        // exception as -1, so 0 is a real count.
        const NPath p(std::string(path), NString::kEncodingUTF8);
        if (!NFile(p).Exists())
            return -1;
        return NCurve(p).Count();
    } catch (...) {
        return -1;
    }
}

} // extern "C"
