#pragma once

// Commands on the host document as a whole, each one host event: create a
// document of a size, mode, depth and (optionally) colour profile, open a
// file (by path, or through the host's open dialog), take and select
// history snapshots, step back in history, resize the canvas or the image,
// change the resolution, convert mode or depth, select all or nothing,
// crop, duplicate, close without saving and save in place.
//
// Sizes are whole pixels; a new document's width and height travel as
// points (pixels / resolution x 72, in '#Pxl' as the host takes them);
// resolutions are pixels per inch. Texts given for the host go as host
// strings ('PARM' with nothing played when one cannot be made). A user who
// cancels a host dialog gives 'stop'. The first failing host call ends a
// command with its code; everything made is freed on every path.

#include "PSActionsBase.h"

// The command's own result: the user cancelled the host's dialog.
constexpr int32_t kPSErrUserCancelled = 0x73746F70; // 'stop'

// 'Mk  ' (option 0) of a document of class 'Dcmn'. The mode is a document
// class ('RGBM', 'CMYM', 'LbCM'), the fill an enumeration value ('Wht ');
// a null name leaves the naming to the host.
int32_t PSDocumentNew(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor, int32_t width,
                      int32_t height, float resolution, DescriptorClassID mode, DescriptorEnumID fill, int32_t depth,
                      const char* name);
// The same with a colour profile by name; an empty or null profile name
// sends no profile at all.
int32_t PSDocumentNew(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor, int32_t width,
                      int32_t height, float resolution, DescriptorClassID mode, DescriptorEnumID fill, int32_t depth,
                      const char* name, const char* profile);

// 'Opn ' with the host's open dialog: 0 only when the reply names a file
// (at most 512 bytes of path), else 'stop'. The reply's alias is disposed
// with the handle suite.
int32_t PSDocumentOpen(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                       const PSHandleSuite1* handles);
// 'Opn ' (silent) of the file at the path (UTF-8 when marked); the alias
// made for it is disposed with the handle suite after the play.
int32_t PSDocumentOpen(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                       const PSHandleSuite1* handles, const char* path);

// A snapshot of the current history state filled with the full document,
// and the selection of a snapshot by name (passed as given).
int32_t PSDocumentNewSnapshot(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                              const PSActionReferenceProcs* reference, const char* name);
int32_t PSDocumentSelectSnapshot(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                 const PSActionReferenceProcs* reference, const char* name);

// 'CnvS' (option 0) to width x height pixels, anchored by the horizontal
// ('HrzL': 'Left', 'Cntr', 'Rght') and vertical ('VrtL': 'Top ', 'Cntr',
// 'Bttm') values.
int32_t PSDocumentCanvasSize(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                             const PSActionReferenceProcs* reference, int32_t width, int32_t height,
                             DescriptorEnumID horizontal, DescriptorEnumID vertical);
int32_t PSDocumentSelectAll(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference);
int32_t PSDocumentDeselect(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                           const PSActionReferenceProcs* reference);
int32_t PSDocumentCrop(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor);
// Resamples to width x height pixels at the resolution with the
// interpolation ('Intp' value: 'Bcbc', 'Nrst', ...).
int32_t PSDocumentImageSize(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            int32_t width, int32_t height, float resolution, DescriptorEnumID interpolation);
// A new resolution; 'CnsP' when keeping proportions, an interpolation only
// when not 0.
int32_t PSDocumentImageResolution(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                  float resolution, bool keepProportions, DescriptorEnumID interpolation);
int32_t PSDocumentConvertMode(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                              DescriptorClassID mode);
int32_t PSDocumentConvertDepth(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                               int32_t depth);
// Duplicates the first document in the host's dialog; 'stop' when the
// user cancels it.
int32_t PSDocumentDuplicate(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference);
// Duplicates it silently, named when a name is given.
int32_t PSDocumentDuplicate(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const char* name);
// Steps back to the previous history state.
int32_t PSDocumentUndo(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                       const PSActionReferenceProcs* reference);
// Closes the target document without saving and without asking.
int32_t PSDocumentClose(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor);
// Saves the target document in place, in its own file and format.
int32_t PSDocumentSave(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor);
