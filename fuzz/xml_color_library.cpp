// XML colour libraries come from anywhere: any text must fail to load, or
// load (within the nesting limit) and be imported or refused with a code.
#include "FuzzColorLibrary.h"
#include "FuzzSupport.h"
#include "NException.h"
#include "NXML.h"
#include "UXMLvsViewDB.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    NXML xml;
    if (!qelfuzz::LoadXML(data, size, xml))
        return 0;
    qelfuzz::TFreshLibrary library("xml-color-library");
    if (library.table)
        UXMLvsViewDB::ImportFromColorLib(library.table, &xml, 0, nullptr, nullptr);
    return 0;
}
