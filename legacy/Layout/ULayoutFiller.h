#pragma once

// The prefix dispatchers of the layout fillers: they walk a layout
// container (repeats recursively) and hand each field element to the item
// filler of its name's category (ULayoutFieldName). ULayoutFillerIData
// serves the older coloration model, ULayoutFillerNInformation the colour
// framework's colorations; they differ only in the coloration fillers and
// in where the coloration's user data lives.
//
// Results are 16-bit: -109 for a null container, repeat or element; the
// first non-zero result of an item filler ends a walk and is returned.

#include <cstdint>

class CColoration;
class CDataContainer;
class CLayoutContainer;
class CLayoutElement;
class CLayoutRepeat;
class CPSProperties;
class NColoration;

class ULayoutFillerIData {
public:
    static constexpr int16_t kNoElement = -109;

    ULayoutFillerIData() = delete;
    static int16_t FieldSet(char* name, bool strip);
    // Reading: repeats get their counts, fields their values.
    static int16_t FillLayout(CLayoutContainer* container, CPSProperties* properties, CColoration* coloration,
                              CDataContainer* userDoc, CDataContainer* userColoration,
                              CDataContainer* userSys);
    static int32_t CountLayoutRepeatItems(CLayoutRepeat* repeat, CPSProperties* properties,
                                          CColoration* coloration, CDataContainer* userDoc,
                                          CDataContainer* userColoration, CDataContainer* userSys);
    static int16_t FillLayoutItem(CLayoutElement* element, CPSProperties* properties, CColoration* coloration,
                                  CDataContainer* userDoc, CDataContainer* userColoration,
                                  CDataContainer* userSys);
    // Writing back: repeat counts are not touched.
    static int16_t FillData(CLayoutContainer* container, CColoration* coloration, CDataContainer* userDoc,
                            CDataContainer* userColoration, CDataContainer* userSys);
    static int16_t FillDataItem(CLayoutElement* element, CColoration* coloration, CDataContainer* userDoc,
                                CDataContainer* userColoration, CDataContainer* userSys);
};

class ULayoutFillerNInformation {
public:
    static constexpr int16_t kNoElement = -109;

    ULayoutFillerNInformation() = delete;
    static int16_t FieldSet(char* name, bool strip);
    static int16_t FillLayout(CLayoutContainer* container, CPSProperties* properties, NColoration* coloration,
                              CDataContainer* userDoc, CDataContainer* userColoration,
                              CDataContainer* userSys);
    static int32_t CountLayoutRepeatItems(CLayoutRepeat* repeat, CPSProperties* properties,
                                          NColoration* coloration, CDataContainer* userDoc,
                                          CDataContainer* userColoration, CDataContainer* userSys);
    // The coloration's user data are its information; userColoration is
    // not used.
    static int16_t FillLayoutItem(CLayoutElement* element, CPSProperties* properties, NColoration* coloration,
                                  CDataContainer* userDoc, CDataContainer* userColoration,
                                  CDataContainer* userSys);
    static int16_t FillData(CLayoutContainer* container, NColoration* coloration, CDataContainer* userDoc,
                            CDataContainer* userColoration, CDataContainer* userSys);
    static int16_t FillDataItem(CLayoutElement* element, NColoration* coloration, CDataContainer* userDoc,
                                CDataContainer* userColoration, CDataContainer* userSys);
};
