#pragma once

// The popup menu utilities of the dialogs: counting, emptying, copying and
// filling the menu list of a popup item (or a list directly) with texts,
// string resources (entry 1 of the plug-in's string resource), separators
// and the system's standard lists, each with an optional keyboard-shortcut
// text, and selecting or removing entries. Positions are zero-based; -1
// appends; every new entry's id is its position. The item forms use the
// item's list and plug-in and enable the item afterwards (a separator
// disables it). An index beyond the list leaves it as it is.

#include "ADMHandles.h"
#include "qelADMItem.h"

#include <qelsdk/SPPlugins.h>

#include <cstddef>
#include <vector>

struct TChannelInfo;
struct TLayerInfo;
struct TPathInfo;

int CountPopup(IADMList list);
int CountPopup(qelADMItemSuite& items, IADMItem item);
void EmptyPopup(IADMList list);
void EmptyPopup(qelADMItemSuite& items, IADMItem item);
void CopyPopup(qelADMItemSuite& items, IADMItem destination, IADMItem source);

int AddSeparatorPopup(IADMList list, int position);
int AddSeparatorPopup(qelADMItemSuite& items, IADMItem item, int position);
// The entry's text is the item text combined with the shortcut text (when
// a key text is given); the caller's text is left as it is.
int AddItemPopup(IADMList list, SPPluginRef plugin, const char* text, int position, const char* key = nullptr,
                 int modifiers = 0);
int AddItemPopup(qelADMItemSuite& items, IADMItem item, const char* text, int position,
                 const char* key = nullptr, int modifiers = 0);
int AddStrResItemPopup(IADMList list, SPPluginRef plugin, int stringID, int position,
                       const char* key = nullptr, int modifiers = 0);
int AddStrResItemPopup(qelADMItemSuite& items, IADMItem item, int stringID, int position,
                       const char* key = nullptr, int modifiers = 0);
// One entry a string from first to last ("-" a separator); the position of
// the last one, or position - 1 when last is below first.
int AddStrRangeItemPopup(IADMList list, SPPluginRef plugin, int first, int last, int position);
int AddStrRangeItemPopup(qelADMItemSuite& items, IADMItem item, int first, int last, int position);

bool SelectItemPopup(qelADMItemSuite& items, IADMItem item, int index);
bool SelectTextPopup(qelADMItemSuite& items, IADMItem item, const char* text);
// -1 removes the last entry.
bool RemoveItemPopup(qelADMItemSuite& items, IADMItem item, int index);
bool RemoveTextPopup(qelADMItemSuite& items, IADMItem item, const char* text);
void SetPictureIDItemPopup(qelADMItemSuite& items, IADMItem item, int index, SPPluginRef plugin,
                           int pictureID, float hScale, float vScale);

void FillPopupUnits(qelADMItemSuite& items, IADMItem item, bool withRepeats);
void FillPopupUnitsRes(qelADMItemSuite& items, IADMItem item);
void FillPopupRepeatDir(qelADMItemSuite& items, IADMItem item);
void FillPopupRepeatMethod(qelADMItemSuite& items, IADMItem item);
void FillPopupChannels(qelADMItemSuite& items, IADMItem item, const std::vector<TChannelInfo>& channels);
void FillPopupLayers(qelADMItemSuite& items, IADMItem item, const std::vector<TLayerInfo>& layers);
void FillPopupPaths(qelADMItemSuite& items, IADMItem item, const std::vector<TPathInfo>& paths);

// The shortcut text (the command, option and shift names of strings 17150
// to 17152, each followed by "+", then the key), " - " and the item text;
// the item text alone without a shortcut. At most capacity - 1 bytes are
// written and the text is cut before a character that does not fit whole.
// The destination may be the item text's own buffer.
void ConcatTextModifiers(SPPluginRef plugin, char* destination, size_t capacity, const char* text,
                         const char* key, int modifiers);
