#pragma once

// Saving the target document as a host file, applying a curves file to it
// and printing it, each one host event (silent unless said). Files travel
// as host alias handles that the caller makes (with the platform's alias
// services) and disposes of afterwards. A save as a format puts the format
// class's options under 'As  ', the alias under 'In  ' and asks for a
// lower-case extension ('LwCs').
//
// The print preview offered before printing is not provided: it answers -1
// and the host sees nothing. Two fuller print-setting builders stand beside
// it (print options with a page-setup resolution; print output and output
// options for a named printer); the plug-ins do not call them.

#include "PSActionsBase.h"

// The print preview that is not provided.
constexpr int32_t kPSErrNoPrintPreview = -1;

// As Photoshop 3.5 ('Pht3', maximal compatibility), as a large document
// ('Pht8') or as TIFF ('TIFF': Macintosh byte order 'Mcnt' when the flag is
// set, else 'IBMP'; LZW compression when its flag is set).
int32_t PSDocumentSavePhotoshop35(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                  Handle alias);
int32_t PSDocumentSavePhotoshopPSB(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                   Handle alias);
int32_t PSDocumentSaveTIFF(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                           Handle alias, bool macByteOrder, bool lzwCompression);
// A copy of the document without its layers ('Cpy ' true, 'Lyrs' false) as
// 'Pht3', or as 'Pht8' when `large`; the document itself stays as it is.
int32_t PSDocumentSaveCopyFlat(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                               Handle alias, bool large);
// 'Crvs' with the curves file.
int32_t PSDocumentApplyCurve(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                             Handle alias);
// 'Prnt' in binary encoding; the host shows its dialog when it needs to.
int32_t PSDocumentPrint(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor);
// -1, without calling the host.
int32_t PSDocumentPrintPreview(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                               const PSActionReferenceProcs* reference, float resolution);
// Sets the target document's print options (page setup at the resolution,
// in pixels per inch) in the host's dialog.
int32_t PSDocumentPrintPreview_CS3(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                   const PSActionReferenceProcs* reference, float resolution);
// Prints the target document with the full print output and output
// options, at the resolution.
int32_t PSDocumentPrintPreview_CS5(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                   const PSActionReferenceProcs* reference, float resolution);
