// Colorations brought into line with colour libraries by name and by colour,
// and colorations made from a library (see USyncNColoration.h).

#include "USyncNColoration.h"

#include "CDataContainer.h"
#include "CPSCMMConvertColor.h"
#include "CStRipSettings.h"
#include "CVDFColorDistance.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NInformation.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "NProfile.h"
#include "TChannelInfo.h"
#include "UColorDelta.h"
#include "ULogFailure.h"
#include "UNColoration.h"
#include "UVDBFormula_v3.h"
#include "UVDBTable_v3.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using SetPtr = fbl::smart_ptr<fbl::BitSet>;

constexpr int kProfileSize = 256;
constexpr int kInkNameSize = 64;
constexpr unsigned kMaskItems = 32;

// Bit i for the item at index i; items from the 33rd on have none.
void report(unsigned int* mask, int index)
{
    if (mask && index >= 0 && unsigned(index) < kMaskItems)
        *mask |= 1u << unsigned(index);
}

SetPtr allRecords(UVDBTable_v3::TablePtr table)
{
    return SetPtr(new fbl::BitSet(table->SelectAllRecords()));
}

// A record applied to an item: the record into a new container and the
// container into the item; the code of the filling.
int16_t apply(CMemoryController* memory, UVDBTable_v3::TablePtr table, fbl::REC_ID id, NColorationItem* item)
{
    CDataContainer data(memory, "");
    const int16_t code =
        USyncNColoration::RegisterToDataContainer(table, unsigned(id), 0, nullptr, &data, nullptr);
    if (code == 0)
        USyncNColoration::DataContainerToColorationItem(&data, item);
    return code;
}

int visibleItems(const NColoration& coloration)
{
    return coloration.Size(NColoration::kSizeVisible);
}

// One pass of a distance formula over every record, the formula deleted;
// the records' colours converted once for all the passes sharing
// `conversions`, and taken from `records` when those were read.
double runFormula(fbl::smart_ptr<fbl::I_Field> field, ColorDistanceFormulaBase* formula,
                  UVDBTable_v3::TablePtr table, ColorDistanceConversions& conversions,
                  ColorDistanceRecords& records)
{
    std::unique_ptr<ColorDistanceFormulaBase> owned(formula);
    if (!owned)
        return 0;
    owned->ShareConversions(&conversions);
    if (records.IsRead())
        owned->ShareRecords(&records);
    UVDBFormula_v3::MakeUseFormula(field, owned.get(), allRecords(table));
    return owned->distance;
}

// The smallest difference of the minimum formula, the formula deleted:
// over the records read once when they are, else in a pass of its own.
double nearestOf(fbl::smart_ptr<fbl::I_Field> field, std::unique_ptr<ColorDistanceFormulaBase> owned,
                 UVDBTable_v3::TablePtr table, ColorDistanceConversions& conversions,
                 ColorDistanceRecords& records)
{
    if (!owned)
        return 0;
    if (records.Minimum(*owned))
        return owned->distance;
    return runFormula(field, owned.release(), table, conversions, records);
}

bool makeCurrent(UVDBTable_v3::TablePtr table, fbl::REC_ID id)
{
    try {
        return table->put_RecID(id);
    } catch (const fbl::xException& error) {
        ULogFailure("library record " + std::to_string(id), error);
        return false;
    }
}

// The ids of the records whose status is set, ascending; none without a
// status field or after a database failure, which is logged (and then no
// answer).
std::optional<std::vector<fbl::REC_ID>> readMarks(fbl::smart_ptr<fbl::I_Field> status)
{
    if (!status)
        return std::vector<fbl::REC_ID>();
    try {
        const std::unique_ptr<fbl::I_Value> marked = status->get_Value(fbl::forReading)->Copy();
        marked->put_Boolean(true);
        return status->FindValue(*marked).Ids();
    } catch (const fbl::xException& error) {
        ULogFailure("marked library records", error);
        return std::nullopt;
    }
}

// The records whose status is set, known without reading the status field
// again once it was read: the marks the passes sharing the records wrote
// since are what changed it.
class TMarkedRecords {
public:
    TMarkedRecords(fbl::smart_ptr<fbl::I_Field> status, ColorDistanceRecords& records)
        : _status(status), _records(records)
    {
    }

    // After an equal pass: the marked records, ascending.
    const std::vector<fbl::REC_ID>& After()
    {
        const std::vector<std::pair<fbl::REC_ID, bool>> written = _records.TakeWrittenMarks();
        if (!_known || !_records.IsRead()) {
            std::optional<std::vector<fbl::REC_ID>> read = readMarks(_status);
            _known = read.has_value();
            _marked = read ? std::move(*read) : std::vector<fbl::REC_ID>();
            return _marked;
        }
        for (const auto& [id, mark] : written) {
            const auto at = std::lower_bound(_marked.begin(), _marked.end(), id);
            const bool held = at != _marked.end() && *at == id;
            if (mark && !held)
                _marked.insert(at, id);
            else if (!mark && held)
                _marked.erase(at);
        }
        return _marked;
    }

private:
    fbl::smart_ptr<fbl::I_Field> _status;
    ColorDistanceRecords& _records;
    bool _known = false;
    std::vector<fbl::REC_ID> _marked;
};

} // namespace

int16_t USyncNColoration::SyncronizeColorationByName(CMemoryController* memory,
                                                     fbl::smart_ptr<fbl::I_Table> table,
                                                     NColoration* coloration, unsigned int* mask)
{
    if (mask)
        *mask = 0;
    if (!coloration || !table)
        return kErrNoTarget;
    const int nameField = UVDBTable_v3::FindFieldByName(table, "Name", 0);
    if (nameField == 0)
        return kErrNoField;
    int16_t result = 0;
    for (int i = 0, n = visibleItems(*coloration); i < n && result == 0; ++i) {
        NColorationItem* item = coloration->GetAt(unsigned(i));
        if (!item) {
            report(mask, i);
            continue;
        }
        NString name;
        if (!item->InformationAddr()->ValueForKey("Name", name, nullptr) || name.Empty())
            continue;
        std::string text = name.DataBOM(NString::kEncodingUTF8);
        const fbl::smart_ptr<fbl::BitSet> found = UVDBTable_v3::Search(table, nameField, text.data(), 0);
        if (!found || found->IsEmpty()) {
            report(mask, i);
            continue;
        }
        result = apply(memory, table, found->Ids().front(), item);
    }
    return result;
}

int16_t USyncNColoration::SyncronizeColorationByColor(CMemoryController* memory,
                                                      fbl::smart_ptr<fbl::I_Table> table,
                                                      NColoration* coloration, unsigned int* mask,
                                                      double limit)
{
    if (mask)
        *mask = 0;
    if (!coloration || !table)
        return kErrNoTarget;
    int colourField = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    if (colourField == 0)
        colourField = UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    if (colourField == 0)
        return kErrNoField;
    const fbl::smart_ptr<fbl::I_Field> field = UVDBTable_v3::GetField(table, colourField);
    const fbl::smart_ptr<fbl::I_Field> status = UVDBTable_v3::GetStatusField(table);

    // The records' colours do not change during the run (only their marks
    // do): they are read and converted once, at the first item's passes,
    // and each item's smallest difference is found among them in memory;
    // the marks pass still visits and writes every record, as the marks
    // are the library's.
    ColorDistanceConversions conversions;
    ColorDistanceRecords records;
    bool recordsTried = false;
    TMarkedRecords marks(status, records);
    int16_t result = 0;
    for (int i = 0, n = visibleItems(*coloration); i < n && result == 0; ++i) {
        NColorationItem* item = coloration->GetAt(unsigned(i));
        if (!item) {
            report(mask, i);
            continue;
        }
        NColor lab;
        UNColoration::GetChannelLabNColor(coloration, item, &lab, false);
        const int method = UColorDelta::sMethod;
        char profile[kProfileSize] = {};
        UVDBTable_v3::GetColorProfileName(table, profile, kProfileSize);
        const unsigned char type = UVDBTable_v3::GetFieldType(table, colourField);
        const auto depth = static_cast<unsigned short>(UVDBTable_v3::GetColorDepth(table));

        std::unique_ptr<ColorDistanceFormulaBase> least(
            CreateCVDFCalcMinColorDistance(type, profile, &lab, method, field, depth, 0, nullptr, limit));
        if (!recordsTried && least) {
            recordsTried = true;
            records.Read(*least, allRecords(table));
        }
        const double nearest = nearestOf(field, std::move(least), table, conversions, records);
        runFormula(field,
                   CreateCVDFSelEqualColorDistance(type, profile, &lab, method, nearest, field, status, depth,
                                                   0, nullptr),
                   table, conversions, records);

        // The records the marks pass set, in record order: known from the
        // status field rather than by making every record current.
        bool applied = false;
        for (const fbl::REC_ID id : std::vector<fbl::REC_ID>(marks.After())) {
            if (!makeCurrent(table, id))
                continue;
            result = apply(memory, table, id, item);
            applied = true;
        }
        if (!applied)
            report(mask, i);
    }
    return result;
}

int16_t USyncNColoration::CreateColorationsFromTable(
    CMemoryController* memory, fbl::smart_ptr<fbl::ArraySet> records, fbl::smart_ptr<fbl::I_Table> table,
    NColorations* colorations, qelTypes::TChannelMap* map, const std::vector<TChannelInfo>& channels,
    const NString& baseName, const NString& backgroundName, int engine)
{
    if (!colorations || !table)
        return kErrNoTarget;
    fbl::smart_ptr<fbl::ArraySet> order = records;
    if (!order) {
        const fbl::BitSet all = table->SelectAllRecords();
        const int code = UVDBTable_v3::FindFieldByName(table, "__Code", 0);
        if (code != 0)
            order = fbl::smart_ptr<fbl::ArraySet>(
                new fbl::ArraySet(table->Sort(all, UVDBTable_v3::GetField(table, code).get(), true)));
        else
            order = fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet(all));
    }

    bool composite = true;
    if (!colorations->AttributeForKey("UseCompositeChannels", &composite))
        composite = true;
    const int space = UVDBTable_v3::GetColorSpace(table);
    const unsigned native = NColor::SpacePS2Native(space < 0 ? 0 : space);
    char profileText[kProfileSize] = {};
    UVDBTable_v3::GetColorProfileName(table, profileText, kProfileSize);
    NString profile(profileText);
    char inkText[kInkNameSize] = {};
    const bool inkEnabled = UVDBTable_v3::GetColorInkSettingName(table, inkText, kInkNameSize) != 0;
    const std::string inkName(inkText, strnlen(inkText, sizeof inkText));
    NInkSchemeFolder* folder = CStRipSettings::Settings();
    const bool inkInUse = inkEnabled && folder;
    if (inkInUse)
        if (NInkScheme* scheme = folder->GetAsName(inkName, true)) {
            NString name;
            scheme->Profile().AttributeForKey("ProfileName", name);
            profile = NString(name.DataBOM(NString::kEncodingUTF8));
        }
    const NGradient white(256, NColor::White(NColor::kSpaceRGB), false, nullptr);

    const size_t recordCount = table->get_RecordCount();
    if (recordCount == 0)
        return 0;
    const size_t taken = std::min(recordCount, order->get_Count());
    int16_t result = 0;
    NColoration* open = nullptr;
    size_t next = 0;
    for (size_t k = 0; k < taken && result == 0; ++k) {
        if (!open) {
            NString name = baseName;
            if (const int held = colorations->Size(-1); held > 0)
                name = NString(baseName.DataBOM(NString::kEncodingUTF8) + "-" + std::to_string(held));
            auto* made = new NColoration(int(native), profile, 0, nullptr);
            colorations->PushBack(made, false);
            UNColoration::FillColorationFromMap(made, map, channels, backgroundName, composite, engine);
            made->SetAttributeForKey("Name", name);
            if (inkInUse) {
                if (NInkScheme* scheme = folder->GetAsName(inkName, true))
                    made->ConvertColoration(scheme, false, CPSCMMConvertColor::GetCurrentEngine());
            } else {
                made->InkSettingAddr()->SetAttributeForKey("Enable", "N");
            }
            for (NBaseObject* entry : *made->VectorAddr())
                if (auto* item = dynamic_cast<NColorationItem*>(entry)) {
                    item->SetAttributeForKey("Method", "Disable");
                    item->SetGradient(white);
                }
            open = made;
            next = 0;
        }
        auto& items = *open->VectorAddr();
        NColorationItem* item = next < items.size() ? dynamic_cast<NColorationItem*>(items[next]) : nullptr;
        if (!item)
            return kErrNoItem;
        item->SetAttributeForKey("Method", "Multiply");
        result = apply(memory, table, order->get_ItemAt(k + 1), item);
        if (++next >= items.size())
            open = nullptr;
    }
    return result;
}
