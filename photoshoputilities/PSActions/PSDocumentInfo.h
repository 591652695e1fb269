#pragma once

// The inventory of a host document and the choice of the target document:
// the record TDocumentInfo (sizes in whole pixels, resolution in pixels per
// inch as the host gives it, the host's colour-mode enumeration value),
// its getters on the target document and by 1-based document index, the
// searches by title and by identifier, the selection of a document with
// the cached index sPSCurrDocIndex (-1 at start; the plug-ins set it to 0
// to force the next selection), and the cleaning of a title into a file
// name. Getters leave their output as it was when they fail.

#include "PSActionsBase.h"
#include "TDocumentInfo.h"

// Defined alone in PSCurrDocIndex.cpp, so that a bundle that exports the
// index by name (the rapport plug-in's) defines it itself and the archive's
// definition is never linked in; default visibility, so that every use here
// reaches that one.
__attribute__((visibility("default"))) extern int32_t sPSCurrDocIndex;

int32_t PSGetDocumentTitle(char* buffer, uint32_t size);
int32_t PSGetDocumentID(int32_t* id);
// The document's file as a marked UTF-8 path; the empty text first, only
// the mark when the alias does not resolve. 'PARM' for a size below 4.
int32_t PSGetDocumentFullPath(char* buffer, uint32_t size);
int32_t PSGetDocumentResolution(double* resolution);
// Sizes read as points, brought to whole pixels at the given resolution.
int32_t PSGetDocumentWidth(double resolution, double* width);
int32_t PSGetDocumentHeight(double resolution, double* height);
int32_t PSGetDocumentMode(uint32_t* mode);
int32_t PSGetDocumentChannelsCount(int32_t* count);
int32_t PSGetDocumentLayersCount(int32_t* count);
int32_t PSGetDocumentPathsCount(int32_t* count);
int32_t PSGetDocumentDepth(int32_t* depth);
int32_t PSGetDocumentIsDirty(uint8_t* dirty);
// 1 when the document has a background layer; always 0 as result.
int32_t PSGetDocumentHaveBackground(uint8_t* has);
int32_t PSGetDocumentInfo(TDocumentInfo* info);

int32_t PSGetDocumentTitleByIndex(uint32_t index, char* buffer, uint32_t size);
int32_t PSGetDocumentIDByIndex(uint32_t index, int32_t* id);
// 1-based index of the first open document with that title / identifier; -1 when none.
int32_t PSGetDocumentIndexByName(const char* title);
int32_t PSGetDocumentIndexByID(int32_t id);
int32_t PSCountDocuments();
int32_t PSSelectDocumentByIndex(int32_t index);

// Rewrites the text in place as a file name (base name at most 63 bytes,
// the extension kept unless dropped), marked with its encoding's mark.
// The buffer's size is given; 'PARM' with the buffer unchanged when the
// result does not fit.
int32_t PSValidDocumentName(char* buffer, uint32_t size, bool dropExtension);
