#pragma once

// The process-wide slots of the current document's properties: the current
// properties service (with one level of temporary replacement), the current
// document properties, and the user document and user system data
// containers. The slots own nothing; they are plain variables set and read
// on one thread at a time (the colour layout filter sets the document
// slots inside the image engine's global lock).

#include "TTemporarySlot.h"

class CDataContainer;
class CPSProperties;

class CStProperties {
public:
    explicit CStProperties(bool makeCurrent);
    CStProperties(const CStProperties&) = delete;
    CStProperties& operator=(const CStProperties&) = delete;
    virtual ~CStProperties();

    static CStProperties* SetTemporaryProperties(CStProperties* properties);
    static CStProperties* RestoreTemporaryProperties();
    static CStProperties* Current() { return sSlot.current; }

    static CPSProperties* GetProperties() { return sProperties; }
    static void SetProperties(CPSProperties* properties) { sProperties = properties; }
    static CDataContainer* GetIDataUserDoc() { return sUserDoc; }
    static void SetIDataUserDoc(CDataContainer* container) { sUserDoc = container; }
    static CDataContainer* GetIDataUserSys() { return sUserSys; }
    static void SetIDataUserSys(CDataContainer* container) { sUserSys = container; }

private:
    static TTemporarySlot<CStProperties> sSlot;
    static CPSProperties* sProperties;
    static CDataContainer* sUserDoc;
    static CDataContainer* sUserSys;
};
