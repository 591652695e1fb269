/*
 * Holds one set of run objects in file-local pointers; creating a set first deletes the one before
 * it, so pointers taken from an earlier set do not outlive a new creation. The memory controller
 * is handed to the draw helper and to the layer and channel procedures, which is why it is made
 * first and deleted last.
 */
#include "RunServices.h"

#include "CNewDataController.h"
#include "CPSCMMConvertColor.h"
#include "CPSCMMDraw.h"
#include "CPSChannelProcs.h"
#include "CPSLayerProcs.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"

namespace qelrun {

namespace {

CNewDataController* sMemCTRL = nullptr;
CPSCMMDraw* sDraw = nullptr;
CPSCMMConvertColor* sConvertColor = nullptr;
CPSLayerProcs* sLayerProcs = nullptr;
CPSChannelProcs* sChannelProcs = nullptr;
CStProfileList* sProfileList = nullptr;
CStRipSettings* sRipSettings = nullptr;
CStPrefColorSettings* sPrefColorSettings = nullptr;

template <class T> void deleteAndClear(T*& object)
{
    // Deleting null does nothing and the pointer is cleared afterwards, so DeleteRunServices can
    // run before a first creation or twice in a row.
    delete object;
    object = nullptr;
}

} // namespace

void CreateRunServices(CPSDraw::DisplayPixelsProc displayPixels, PSColorSpaceSuite1* colourSpace)
{
    DeleteRunServices();
    sMemCTRL = new CNewDataController();
    sDraw = new CPSCMMDraw(displayPixels, sMemCTRL, nullptr, true);
    sConvertColor = new CPSCMMConvertColor(colourSpace);
    sLayerProcs = new CPSLayerProcs(sMemCTRL);
    sChannelProcs = new CPSChannelProcs(sMemCTRL);
    sPrefColorSettings = new CStPrefColorSettings();
    sProfileList = new CStProfileList(true);
    sRipSettings = new CStRipSettings();
}

void DeleteRunServices()
{
    deleteAndClear(sLayerProcs);
    deleteAndClear(sChannelProcs);
    deleteAndClear(sConvertColor);
    deleteAndClear(sDraw);
    deleteAndClear(sProfileList);
    deleteAndClear(sRipSettings);
    deleteAndClear(sPrefColorSettings);
    deleteAndClear(sMemCTRL);
}

} // namespace qelrun
