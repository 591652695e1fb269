#pragma once

// ColorLibraryFindBtnPane: the field menu of the colour library search bar.
// Entry 0 (string 16210, checked in search-all mode) toggles searching every
// open library (17414 with a pointer to the new 8-bit flag); the entries
// after a separator are the fields to search in, translated, each mapped
// back to its field name. One library offers its non-private fields in its
// order; several offer the fields every library with a table has, in the
// first library's order, "Gradient" counted as "Color". A fill makes
// "Name" current when no field is. Choosing another field checks it and
// broadcasts 17412 with its name; choosing the current one does nothing.
//
// Messages: 17413 sets the current field; 17415 fills from that library
// (a list of it alone in search-all mode); 17417 fills from the list (its
// first library alone in single mode).

#include "MenuButtonPanes.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <map>
#include <string>

class CVDBMarked;

class ColorLibraryFindBtnPane : public PictureMenuButtonPane {
public:
    static constexpr long kStrSearchAll = 16210;

    ColorLibraryFindBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                            int allNormalID, int allPressedID, int allDisabledID, void* userData = nullptr);
    ~ColorLibraryFindBtnPane() override;

    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void FillSingleMenu(CVDBMarked* library);
    virtual void FillCommonMenu(CVDBMarked** libraries, int count);
    virtual void ClearValue();
    virtual void SetField(const char* name);
    virtual void GetField(char* name);

    void SetSearchAll(unsigned char on);
    unsigned char GetSearchAll() const { return _searchAll; }
    // The menu's texts in order ("-" for a separator), for checks.
    std::string MenuTexts();
    std::string CheckedTexts();
    // The picture ids in use (normal, pressed, disabled).
    void PicturesInUse(long* normal, long* pressed, long* disabled);

    SPPluginRef mPlugin = nullptr;

private:
    void _startMenu();
    void _addField(const std::string& name, bool& separated);
    void _check(const char* name, bool on);
    void _finishMenu();
    std::string _translate(const std::string& name) const;

    int _single[3], _all[3];
    char _field[256] = {};
    unsigned char _searchAll = 0;
    std::map<std::string, std::string> _menuMap; // translated text -> field name
};
