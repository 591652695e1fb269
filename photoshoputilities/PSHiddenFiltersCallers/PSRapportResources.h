#pragma once

// The repeat records of a document, kept as its resources (stored forms in
// PSRapportRecords.h):
//
// The repeat tile: 'VRap', then the older 'Rapp', then the document's XMP
// metadata are read in that order; a stored record of the wrong size counts
// as not found and leaves the reset record. Writing puts 'VRap' and, when
// the values fit, 'Rapp' (an older 'Rapp' is removed all the same).
//
// The repeat layout ('RapD'): read for a reference length (the document's
// resolution) and document mode, with its colour converted by the host into
// the colour space of the mode; modes without 8-bit colours ('Btmp',
// 'Indl', 'GryX', 'RGBF', 'LbCF', 'CMSF') answer 'Parm' (a 32-bit code).
//
// The automatic repeat ('RapL'), version 64.
//
// Every write makes and fills its handles before it removes the old
// resources; a handle the host refuses answers -108 with the old resources
// kept. Results: 0 or the first failing step's code.

#include "ResourcesHelperCaller.h"
#include "qelRapport.h"

int16 ReadRapportResource(ResourcesHelperCaller* caller, qelTypes::TVRapportInfo* record, uint32 width, uint32 height,
                          uint32 largest, bool update, bool* found);
int16 WriteRapportResource(ResourcesHelperCaller* caller, const qelTypes::TVRapportInfo* record);
int16 CleanRapportResource(ResourcesHelperCaller* caller);

int32 ReadRepeatResource(ResourcesHelperCaller* caller, qelTypes::TRepeatInfo* record, double reference, uint32 mode,
                         bool update);
int16 WriteRepeatResource(ResourcesHelperCaller* caller, const qelTypes::TRepeatInfo* record);
int16 CleanRepeatResource(ResourcesHelperCaller* caller);

int16 ReadAutoRapportResource(ResourcesHelperCaller* caller, qelTypes::TAutoRapportInfo* record);
int16 WriteAutoRapportResource(ResourcesHelperCaller* caller, const qelTypes::TAutoRapportInfo* record);
int16 CleanAutoRapportResource(ResourcesHelperCaller* caller);
