#pragma once

// Fills fields from user data and writes them back. The document's
// ('IDuD'), the system's ('IDuS') and the older coloration's ('IDuC') user
// data are CDataContainer items of id 1 named by the field, holding a
// length-prefixed text (at most 255 bytes); the colour framework's
// coloration keeps its user data as text entries of its information. The
// coloration's forms also find an entry stored under "__USR_CLR_" and the
// name. A missing entry leaves the field as it was.

#include <cstdint>

class CDataContainer;
class CLayoutFieldItem;
class NColoration;

class ULayoutItemFillerUSR_DOC {
public:
    ULayoutItemFillerUSR_DOC() = delete;
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name, CDataContainer* data);
    static int16_t FillDataItem(CLayoutFieldItem* element, const char* name, CDataContainer* data);
};

class ULayoutItemFillerUSR_SYS {
public:
    ULayoutItemFillerUSR_SYS() = delete;
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name, CDataContainer* data);
    static int16_t FillDataItem(CLayoutFieldItem* element, const char* name, CDataContainer* data);
};

class ULayoutItemFillerUSR_CLR {
public:
    ULayoutItemFillerUSR_CLR() = delete;
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name, CDataContainer* data);
    static int16_t FillDataItem(CLayoutFieldItem* element, const char* name, CDataContainer* data);
};

class ULayoutItemFillerUSR_NCLR {
public:
    ULayoutItemFillerUSR_NCLR() = delete;
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name, NColoration* coloration);
    static int16_t FillDataItem(CLayoutFieldItem* element, const char* name, NColoration* coloration);
};
