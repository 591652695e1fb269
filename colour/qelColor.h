/*
 * qelColor: the colour framework's exported functions. Callers in other
 * deliverables reach colour data (gradients, ink schemes, coloration
 * collections, colorations, items, filters) through opaque handles; no
 * exception crosses this interface.
 *
 * Conventions every function follows:
 * - Results are 0 or a negative code: -1 failure (or an exception inside),
 *   -4 a caller buffer too short, -5 a null handle, other negative values
 *   passed on from the colour classes. Functions that hand out a handle give
 *   null instead.
 * - A handle from a Create, Load or Clone function belongs to the caller, who
 *   releases it with the matching Delete function. Delete functions take the
 *   address of the caller's variable: the object it holds is deleted and the
 *   variable is set to null in every case, so a second call does nothing.
 * - Texts handed back use the caller-buffer protocol: with a null buffer the
 *   size needed (length + 1) is written to *size; a buffer whose *size is not
 *   above the length gives -4 and is left as it was; otherwise the text (Mac
 *   Roman where it can be) and a zero are copied and *size is set.
 * - Texts handed in end with a zero byte; a leading UTF-8 (EF BB BF) or
 *   UTF-16LE (FF FE) byte-order mark is recognised, other text is Mac Roman.
 */
#ifndef QELCOLOR_H
#define QELCOLOR_H

#include <stddef.h>
#include <stdint.h>

#if defined(QELCOLOR_BUILDING)
#define QELCOLOR_API __attribute__((visibility("default")))
#else
#define QELCOLOR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Codes shared by the functions. */
enum {
    qelColor_NoErr = 0,
    qelColor_Failed = -1,
    qelColor_BufferTooShort = -4,
    qelColor_NullHandle = -5,
    qelColor_SaveBufferTooShort = -108,
    qelColor_Unexpected = -999
};

/* A rectangle of interleaved pixels handed to the colour filters. The sample
 * of plane p of the pixel at row y, column x starts at
 * data + y * rowBytes + x * colBytes + p * planeBytes. Fields from space on are
 * read from records of version 2 and up, format from version 3. */
typedef struct qelColor_IMAGERECT {
    uint32_t version; /* 1, 2 or 3 */
    int32_t left;     /* column of the first pixel in the whole image */
    int32_t top;      /* row of the first pixel in the whole image */
    uint32_t width;
    uint32_t height;
    uint16_t depth;      /* bits per sample: 8, 16 or 32 (float) */
    uint16_t planes;     /* samples per pixel */
    uint32_t colBytes;   /* from one pixel to the next in a row */
    uint32_t rowBytes;   /* from one row to the next */
    uint32_t planeBytes; /* from one sample of a pixel to the next */
    void* data;          /* first byte of the first pixel */
    uint16_t space;      /* version 2: the framework's colour space, 0xFFFF none */
    void* profile;       /* version 2: the samples' profile handle, or null */
    int16_t planeShift;  /* version 2: shift handed to the channel filters */
    int32_t format;      /* version 3: the framework's pixel format */
} qelColor_IMAGERECT;

/* Finds a profile file that is not where a document says: the path (as path
 * and as second name), a place for the path found, which the callback makes
 * with malloc and the framework frees, and the caller's data. Above 0: found. */
typedef int (*qelColor_ProfileResolver)(const char* path, const char* second, char** resolved, void* user);

/* Installs the process error handler of the framework (an object of a class
 * derived from the framework's NErrorHandler, owned by the caller) and
 * returns the one installed before. A null handler changes nothing and gives
 * null. */
QELCOLOR_API void* qelColor_SetErrorHandler(void* handler);

/* A ramp of `steps` positions (256 or 65536) from the colour (the space's
 * number of float values, 0..1) at position 0 to the space's white at the
 * last. Spaces: 1 RGB, 2 gray, 3 LAB, 4 CMYK, 5 HSL, 6 HSB, 7 XYZ, 9
 * multichannel, 10..17 five to twelve channels. A profile name that is
 * neither null nor empty gives the colour the installed profile of that
 * name (none when there is no such profile). Null on failure. */
QELCOLOR_API void* qelColor_CreateGradient(uint32_t steps, const float* values, uint32_t space,
                                           const char* profileName);
/* Fills a gradient table of 256 colours; its byte size tells the kind: 1504
 * 8-bit, 2528 16-bit, 4576 float entries. A gradient of another step count is
 * read through a 256-step copy; CMYK values come complemented. -1 for a null
 * gradient or table or any other size, else the gradient's result. */
QELCOLOR_API int32_t qelColor_GetTGradient(void* gradient, void* table, uint64_t tableSize);
/* The default stop marks of a table: 255 at both ends, 0 between (count 256
 * for a table's marks). Nothing for null marks or a count below 1. */
QELCOLOR_API void qelColor_DefaultTGradientType(unsigned char* stops, int32_t count);
QELCOLOR_API void qelColor_DeleteGradient(void** gradient);

/* Ink schemes. The framework keeps the ink schemes of one folder for the
 * whole process; a search holds the list's lock, so it may run on any thread,
 * also while another thread reloads. A thread may work on a list of its own
 * instead (a RIP job's): while it is set on the thread, the calls below and
 * every search by name the thread makes (a coloration's ink setting) work on
 * that list, and the process's is left as it was. */

/* A list of ink schemes of its own, empty; deleted with
 * qelColor_DeleteInkSchemeList once no thread works on it. */
QELCOLOR_API void* qelColor_CreateInkSchemeList(void);
QELCOLOR_API void qelColor_DeleteInkSchemeList(void** list);
/* Sets the list the calling thread works on (null: the process's) and
 * answers the one it worked on before, for the caller to put back. */
QELCOLOR_API void* qelColor_SetThreadInkSchemeList(void* list);

/* Replaces the list by the valid ink schemes of the folder and every folder
 * below it, read from the files whose extension is "xml" in any case; other
 * files are skipped. 0; -1 when the folder cannot be walked (the list is then
 * empty); -109 for a null folder or a failure while loading. */
QELCOLOR_API int32_t qelColor_LoadInkSchemeFolder(const char* folder, int32_t engine);
/* An ink scheme read from the text, owned by the caller; null when the bytes
 * are not XML. The list is not touched. */
QELCOLOR_API void* qelColor_LoadInkSchemeFromStream(const char* text, uint64_t length, int32_t engine);
/* A copy of the first loaded ink scheme whose "Name" equals the name without
 * regard to case, owned by the caller; null when none. */
QELCOLOR_API void* qelColor_GetInkSchemeByName(const char* name);
QELCOLOR_API void qelColor_DeleteInkScheme(void** scheme);
/* Type 13 with a record of 2372 bytes: the scheme's ink-colour table (count,
 * the scheme's "Space", then for each of at most 32 inks the id, the short and
 * long names in UTF-8 cut to 3 and 63 bytes and zero-terminated, the RGB
 * display colour and the engine position, 255 for none). 0; -5 for a null
 * scheme; -1 for any other type or size (nothing written) or when an ink's
 * attributes do not read (the record filled as far as it got). */
QELCOLOR_API int32_t qelColor_GetInkSchemeInformation(void* scheme, int32_t type, void* record,
                                                      uint64_t recordSize);

/* Version 2, and width, height, depth, planes, colBytes, rowBytes,
 * planeBytes, data, space and profile 0; left, top, planeShift and format
 * keep what they held. 0, or -5 for a null record. */
QELCOLOR_API int32_t qelColor_InitImageRect(qelColor_IMAGERECT* rect);

/* The profile at the path, else the installed profile with the path's file
 * name, else the resolver's answer, else the installed profile of that name,
 * as a handle the caller closes with qelCMM_CloseProfile. A profile not found
 * is reported to the error handler ("Profile '<path or name>' not found")
 * and gives null. */
QELCOLOR_API void* qelColor_ResolveProfile(const char* path, const char* name,
                                           qelColor_ProfileResolver resolver, void* user, int32_t engine);

/* --- Coloration collections, colorations and items -------------------------
 * Loads give a new collection owned by the caller (qelColor_DeleteColorations)
 * or null: for a missing file, an extension other than "XCM" (XML) or "XCL"
 * (the older binary form), data that neither form reads, or a failed read.
 * Index: -1 every coloration, 0 and up the one at that position, -2 none (only
 * the attributes and working profiles). Working profiles come in pairs: a
 * pointer (null: the pair is ignored) that is a profile handle when isHandle
 * is not 0, else a path (empty: ignored); RGB is applied before CMYK. Memory
 * is read as XML first, then as the older binary file. Resources are the
 * older binary resources; with neither buffer the collection is empty. */
typedef int (*qelColor_SubstitutionProc)(int code, void* record, void* user);

QELCOLOR_API void* qelColor_LoadColorationsFromFileWithWP(const char* path, int32_t index, const void* rgbProfile,
                                                          uint64_t rgbIsHandle, const void* cmykProfile,
                                                          uint64_t cmykIsHandle, qelColor_ProfileResolver resolver,
                                                          void* user, int32_t engine);
QELCOLOR_API void* qelColor_LoadColorationsFromFile(const char* path, int32_t index,
                                                    qelColor_ProfileResolver resolver, void* user, int32_t engine);
QELCOLOR_API void* qelColor_LoadColorationsFromStreamWithWP(const char* bytes, uint64_t length, int32_t index,
                                                            const void* rgbProfile, uint64_t rgbIsHandle,
                                                            const void* cmykProfile, uint64_t cmykIsHandle,
                                                            qelColor_ProfileResolver resolver, void* user,
                                                            int32_t engine);
QELCOLOR_API void* qelColor_LoadColorationsFromStream(const char* bytes, uint64_t length, int32_t index,
                                                      qelColor_ProfileResolver resolver, void* user, int32_t engine);
QELCOLOR_API void* qelColor_LoadColorationsFromRsrcWithWP(const char* data, uint64_t length, const char* extension,
                                                          uint64_t extensionLength, const void* rgbProfile,
                                                          uint64_t rgbIsHandle, const void* cmykProfile,
                                                          uint64_t cmykIsHandle, int32_t engine);
QELCOLOR_API void* qelColor_LoadColorationsFromRsrc(const char* data, uint64_t length, const char* extension,
                                                    uint64_t extensionLength, int32_t engine);
/* An empty collection; a name that is not null becomes its "Name". */
QELCOLOR_API void* qelColor_CreateColorations(const char* name, int32_t engine);

/* The collection (or a document holding its attributes, working profiles and
 * only the coloration at the index) as UTF-8 XML text with the byte-order
 * mark and a zero. Flags: 0x08 adds the "Profiles" element, 0x01 indents,
 * 0x02 writes the XML declaration (callers pass all bits). With a null buffer
 * *size becomes the byte count (twice it for the whole collection); a buffer
 * smaller than the count gives -108 and nothing is written; a copy sets *size
 * to the count (the whole collection only). A buffer with a null size gives
 * -1; a null collection -5; -999 an unexpected failure. */
QELCOLOR_API int32_t qelColor_SaveColorationsToStream(void* colorations, char* buffer, uint64_t* size,
                                                      uint64_t flags);
QELCOLOR_API int32_t qelColor_SaveColorationToStream(void* colorations, int32_t index, char* buffer,
                                                     uint64_t* size, uint64_t flags);

QELCOLOR_API void qelColor_DeleteColorations(void** colorations);
QELCOLOR_API int32_t qelColor_PropagateWorkingProfiles(void* colorations);
/* A copy the caller deletes, or null when there is no coloration there. */
QELCOLOR_API void* qelColor_GetColoration(void* colorations, int32_t index);
/* The coloration itself, owned by the collection, or null. */
QELCOLOR_API void* qelColor_GetColorationAddr(void* colorations, int32_t index);
/* Appends a copy; the caller keeps its coloration. -5 for a null one. */
QELCOLOR_API int32_t qelColor_AppendColoration(void* colorations, void** coloration);
/* -1 for a null collection. */
QELCOLOR_API int32_t qelColor_ColorationsColorSubstitution(void* colorations, qelColor_SubstitutionProc callback,
                                                           void* user);

QELCOLOR_API void* qelColor_CreateColoration(const char* name, int32_t engine);
/* A coloration read from its older binary resources; null when they do not
 * read. The stream form passes no resolver and engine 0 to the extension. */
QELCOLOR_API void* qelColor_LoadColorationFromRsrc(const char* data, uint64_t length, const char* extension,
                                                   uint64_t extensionLength, qelColor_ProfileResolver resolver,
                                                   void* user, int32_t engine);
QELCOLOR_API void* qelColor_LoadColorationFromStream(const char* data, uint64_t length, const char* extension,
                                                     uint64_t extensionLength, void* unused1, void* unused2,
                                                     int32_t engine);
QELCOLOR_API void qelColor_DeleteColoration(void** coloration);
/* 0 for a null coloration. */
QELCOLOR_API uint32_t qelColor_ChecksumColoration(void* coloration);
/* Always 0. */
QELCOLOR_API int32_t qelColor_SetMonitorProfile(void* coloration, void* profile);
/* The coloration's profile becomes the handle's; -1 for a null coloration. */
QELCOLOR_API int32_t qelColor_ColorationColorProfile(void* coloration, void* profile, int32_t engine);
QELCOLOR_API void* qelColor_GetColorationItem(void* coloration, int32_t index);
QELCOLOR_API void* qelColor_GetColorationItemAddr(void* coloration, int32_t index);
QELCOLOR_API int32_t qelColor_AppendColorationItem(void* coloration, void** item);
QELCOLOR_API int32_t qelColor_ColorationColorSubstitution(void* coloration, qelColor_SubstitutionProc callback,
                                                          void* user);

/* An item of that "ChannelName" and "ChannelNo". */
QELCOLOR_API void* qelColor_CreateColorationItem(const char* channelName, int32_t channel, int32_t engine);
QELCOLOR_API void qelColor_DeleteColorationItem(void** item);
QELCOLOR_API uint32_t qelColor_ChecksumColorationItem(void* item);

/* --- Channel synchronisation ------------------------------------------------
 * Brings colorations in line with a document's channels: map is the
 * document's channel map (176 bytes; only its composite and extra channel
 * masks are read; null or short: no channels), names its extra channels'
 * names (a length byte, 1 to 255, then the characters each; the list ends at
 * namesSize or a length byte of 0; null: no names). Channels are numbered
 * composite first (when they take part), then extra. Each item takes the
 * first free channel of its name, else keeps its own channel when that
 * exists and is not taken; the others are removed. Every channel left
 * without an item gets a white item with "Visible" "N"; the "ID"s are
 * renumbered 0, 1, 2... Items with a negative "ChannelNo" stay as they are.
 * The collection form lets composite channels take part when its
 * "UseCompositeChannels" is "Y". -5 for a null handle, -999 unexpected. */
QELCOLOR_API int32_t qelColor_UpdateColorations(void* colorations, const void* map, uint64_t mapSize,
                                                const void* names, uint64_t namesSize);
QELCOLOR_API int32_t qelColor_UpdateColoration(void* coloration, int32_t useComposite, const void* map,
                                               uint64_t mapSize, const void* names, uint64_t namesSize);

/* --- Information queries, attributes and user data ---------------------------
 * Numbers and texts by type into a buffer of the given size; the size must be
 * exactly that of the number where one is written. -1 for another type or
 * size, -5 for a null handle.
 * Collection: 0 (4 bytes) the number of colorations; 4 its "Name" (a text as
 * below, the buffer's size bounding it).
 * Coloration: 0, 14, 15, 16 (4 bytes) the number of items: all, active,
 * without the background, active without the background; 1 (4) its profile's
 * colour space; 4 its "Name"; 5 (8) the byte size of its profile's data; 6 (8)
 * the address of those bytes; 7 (256 or more) the profile's name; 12 (256 or
 * more) the name of its ink setting; 17 (256 or more) the profile's file
 * path. 5, 6, 7 and 17 clear the buffer and give -1 when the coloration has
 * no profile or the profile cannot answer.
 * Item: 1 (4) its gradient's colour space; 5, 6, 7 as above for the
 * gradient's profile; 8 (8) the byte size of its colours at 256 steps and 8
 * bits; 9 those colours (any size; -1 when too small); 10 the same at the
 * item's opacity; 11 (66) its ink levels as ids and levels (32 at most). */
QELCOLOR_API int32_t qelColor_GetColorationsInformation(void* colorations, int32_t type, void* buffer,
                                                        uint64_t size);
QELCOLOR_API int32_t qelColor_GetColorationInformation(void* coloration, int32_t type, void* buffer, uint64_t size);
QELCOLOR_API int32_t qelColor_GetColorationItemInformation(void* item, int32_t type, void* buffer, uint64_t size);

/* An attribute of a collection, coloration or item (its defaults included)
 * by the caller-buffer protocol; -1 when it has none. "Password" is never
 * handed out (-1). */
QELCOLOR_API int32_t qelColor_GetAttribute(void* object, const char* key, char* buffer, uint64_t* size);
/* The attribute becomes the length bytes of value; 0, or -1 when refused. */
QELCOLOR_API int32_t qelColor_SetAttribute(void* object, const char* key, const char* value, uint64_t length);

/* User data by key (any case). A coloration's key is also looked up with the
 * prefix "__USR_CLR_"; an item's (its colour-library data) and a
 * dictionary's are not. Values are stored under the key as given. -1 for a
 * missing key or a refused value. */
QELCOLOR_API int32_t qelColor_GetColorationIData(void* coloration, const char* key, char* buffer, uint64_t* size);
QELCOLOR_API int32_t qelColor_SetColorationIData(void* coloration, const char* key, const char* value,
                                                 uint64_t length);
QELCOLOR_API int32_t qelColor_GetColorationItemIData(void* item, const char* key, char* buffer, uint64_t* size);
QELCOLOR_API int32_t qelColor_SetColorationItemIData(void* item, const char* key, const char* value,
                                                     uint64_t length);
/* A dictionary read from a binary information resource (what a damaged
 * resource held before the damage); null only when none can be made. */
QELCOLOR_API void* qelColor_LoadIDataFromRsrc(const char* data, uint64_t length);
QELCOLOR_API void qelColor_DeleteIData(void** information);
QELCOLOR_API int32_t qelColor_GetIDataElement(void* information, const char* key, char* buffer, uint64_t* size);
QELCOLOR_API int32_t qelColor_SetIDataElement(void* information, const char* key, const char* value,
                                              uint64_t length);

/* --- XML objects and the dotted data provider ---------------------------------
 * Parts as XML text (UTF-8, indented, with the XML declaration) by the
 * caller-buffer protocol, by key (any case). Collection: "Colorations" the
 * whole document, "Profiles" the profiles its colorations use (flags as for
 * saving), "WorkingProfiles" none, any other key the child element of that
 * name. Coloration: "Coloration", "IData", "ProfileInfo", "ProofingInfo",
 * "InkSettings", "Curve" or a child element. Item: "ColorationItem",
 * "Gradient", "GradientWithOpacity", "sRGBGradient", "ColorLibData",
 * "Texture", "InkLevels", "Curve", or a child element; with the parent
 * coloration also "FilterGradient", "FilterGradientWithOpacity" (the gradient
 * as it prints) and "FilterRGB#RRGGBB" (a flat colour as it prints); the part
 * of a key after "#" is its argument. -1 for a missing part or a null
 * coloration or item; -5 for a null collection. */
QELCOLOR_API int32_t qelColor_GetColorationsXMLObjectWithFlags(void* colorations, const char* key, char* buffer,
                                                               uint64_t* size, uint64_t flags);
QELCOLOR_API int32_t qelColor_GetColorationsXMLObject(void* colorations, const char* key, char* buffer,
                                                      uint64_t* size);
QELCOLOR_API int32_t qelColor_GetColorationXMLObject(void* coloration, void* unused, const char* key, char* buffer,
                                                     uint64_t* size);
QELCOLOR_API int32_t qelColor_GetColorationItemXMLObject(void* item, void* coloration, const char* key,
                                                         char* buffer, uint64_t* size);
/* The part of that key replaced by the text (length bytes; a text that does
 * not parse is an empty document). 0, or -1 when the part refuses it; a null
 * collection changes nothing and gives 0. */
QELCOLOR_API int32_t qelColor_SetColorationsXMLObject(void* colorations, const char* key, const char* text,
                                                      uint64_t length);
QELCOLOR_API int32_t qelColor_SetColorationXMLObject(void* coloration, const char* key, const char* text,
                                                     uint64_t length);
QELCOLOR_API int32_t qelColor_SetColorationItemXMLObject(void* item, const char* key, const char* text,
                                                         uint64_t length);
/* One attribute of a part's root element; "value" is its text. For a
 * coloration also "FilterSpace" (the space it prints in: "RGB", "LAB",
 * "CMYK", "MULTICHANNEL" with an ink setting, else empty), "Alias" and
 * "ProfileName" of its profile. "Password" is never handed out (-1). */
QELCOLOR_API int32_t qelColor_GetColorationXMLObjectAttr(void* coloration, void* unused, const char* key,
                                                         const char* attribute, char* buffer, uint64_t* size);
QELCOLOR_API int32_t qelColor_GetColorationItemXMLObjectAttr(void* item, void* coloration, const char* key,
                                                             const char* attribute, char* buffer, uint64_t* size);
QELCOLOR_API int32_t qelColor_SetColorationXMLObjectAttr(void* coloration, const char* key, const char* attribute,
                                                         const char* value, uint64_t length);
QELCOLOR_API int32_t qelColor_SetColorationItemXMLObjectAttr(void* item, const char* key, const char* attribute,
                                                             const char* value, uint64_t length);
/* A single value by a dotted key: "Colorations", then parts joined by ".":
 * an attribute or part name, "Coloration@i" and "ColorationItem@i" for a
 * member by index, and last a field: an attribute of the part named before
 * it (else the user data of that key), "index", or "count", "countActive",
 * "countNoBackg", "countActiveNoBackg". Numbers are written in decimal.
 * "Password" is never handed out (-1). -1 for a key that names nothing. */
QELCOLOR_API int32_t qelColor_GetColorationsData(void* colorations, const char* key, char* buffer,
                                                 uint64_t* size);

/* Coloration filters: a coloration composed into an output space (1 RGB, 3
 * LAB, 4 CMYK, 9 multichannel, 10..17 five to twelve channels) at a depth,
 * optionally separated into an ink scheme's inks by its separation engine and
 * the items' ink levels added. One thread at a time per filter; clone a
 * prepared filter for each further thread. A child clone shares the channel
 * filters of the filter it was cloned from and must not outlive it. */
QELCOLOR_API void* qelColor_CreateFilter(void);
QELCOLOR_API void* qelColor_CloneFilter(void* filter);
QELCOLOR_API void* qelColor_CloneFilterAsChild(void* filter);
/* Stages: 0x1 coloration, 0x2 separation, 0x4 ink levels. 0 or the filter's
 * code (-5 for a null filter, -1 when it throws). */
QELCOLOR_API int32_t qelColor_PrepareFilter(void* filter, void* coloration, void* inkScheme, uint32_t space,
                                            uint32_t depth, int32_t cmFlags, uint32_t stages);
/* With outSize 4: type 1 the output space, 2 the channel count, 3 the depth;
 * 0. -1 for a null filter or output, any other type or size. */
QELCOLOR_API int32_t qelColor_GetFilterInformation(void* filter, int32_t type, int32_t* out, uint32_t outSize);
/* Applies the prepared filter; 0 or the filter's code. */
QELCOLOR_API int32_t qelColor_DoFilter(void* filter, qelColor_IMAGERECT* source, qelColor_IMAGERECT* destination);
QELCOLOR_API void qelColor_DeleteFilter(void** filter);

#ifdef __cplusplus
}
#endif

#endif
