#pragma once

// The image framework's exported curve-map interface: open tone-curve files
// ("acv" curve files, "lut" lookup tables) or curve XML, read their curves as
// look-up tables and edit their points, behind an opaque handle (owned by the
// caller, freed with qelGE_DeleteCurveMap). No exception crosses it.
// Results: 0 success, -1 no handle (or, for the path functions, failure),
// -109 a failing operation on a valid handle, other negative values from the
// curve map (-2 no map, -3 a file name of the wrong format). Control points
// travel as two parallel arrays of 32-bit integers, inputs first (only the
// low 16 bits are used). Paths are in the string class's default encoding,
// except qelGE_CurvesCount's, which is UTF-8.

#include "QelExport.h"

#include <cstdint>

typedef void* qelGE_CurveMap;

extern "C" {

QEL_VIPS_API qelGE_CurveMap qelGE_CreateCurveMap();
QEL_VIPS_API qelGE_CurveMap qelGE_LoadCurveMapFromFile(const char* path);
QEL_VIPS_API qelGE_CurveMap qelGE_LoadCurveMapFromXML(const char* xml);
QEL_VIPS_API int qelGE_SaveCurveMapToFile(qelGE_CurveMap map, const char* path);
QEL_VIPS_API int qelGE_CountCurves(qelGE_CurveMap map);
// Null arrays: the point count goes to *count (size query).
QEL_VIPS_API int qelGE_GetPointsCurve(qelGE_CurveMap map, int index, int32_t* inputs, int32_t* outputs,
                                      uint64_t* count);
QEL_VIPS_API int qelGE_SetPointsCurve(qelGE_CurveMap map, int index, const int32_t* inputs,
                                      const int32_t* outputs, int32_t count);
QEL_VIPS_API int qelGE_PushBackCurve(qelGE_CurveMap map, const int32_t* inputs, const int32_t* outputs,
                                     int32_t count);
// Null buffer: text length + 1 goes to *size.
QEL_VIPS_API int qelGE_GetXMLCurve(qelGE_CurveMap map, int index, char* buffer, uint64_t* size);
// bits 8 or 16; *size receives 256 or 65536; a table needs its size.
QEL_VIPS_API int qelGE_RasterCurve(qelGE_CurveMap map, int index, int bits, int32_t* table, uint64_t* size);
QEL_VIPS_API void qelGE_DeleteCurveMap(qelGE_CurveMap* map);
QEL_VIPS_API void qelGE_GetCurvesID(qelGE_CurveMap map, int32_t* ids, int32_t length);
QEL_VIPS_API int qelGE_GetCurveType(qelGE_CurveMap map);
// 65536 entries; 0, or -1 (table untouched) when the file is missing or the
// curve cannot be rasterised.
QEL_VIPS_API int qelGE_ReadCurve(const char* path, int index, int32_t* table);
// The same two with the file's type ("acv", "lut") given apart from its path,
// for a file read through a name without its extension (a descriptor's
// path, /proc/self/fd/N).
QEL_VIPS_API qelGE_CurveMap qelGE_LoadCurveMapFromFileOfType(const char* path, const char* type);
QEL_VIPS_API int qelGE_ReadCurveOfType(const char* path, const char* type, int index, int32_t* table);
QEL_VIPS_API int qelGE_CurvesCount(const char* path);

} // extern "C"
