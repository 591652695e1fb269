#pragma once

// XML documents kept as document resources ('XCM ', 'VLS ', 'XLM ', ...):
// the resource of index 1 holds the document's text without a terminator.
//
// Reading: no resource leaves the document untouched (0); text that does
// not load gives -108. Writing serialises first and makes its handle before
// removing the old resources: a document that cannot be saved, or a handle
// the host refuses, gives -108 with the old resource kept.

#include "NXML.h"
#include "ResourcesHelperCaller.h"

int16 ReadXMLResource(ResourcesHelperCaller* caller, NXML& xml, uint32 type);
int16 WriteXMLResource(ResourcesHelperCaller* caller, NXML& xml, uint32 type);
