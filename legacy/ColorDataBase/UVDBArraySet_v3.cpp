#include "UVDBArraySet_v3.h"

#include "CVDFRecordSetFormulas.h"
#include "NLog.h"
#include "UVDBFormula_v3.h"
#include "UVDBTable_v3.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

constexpr short kErrUnexpected = -108;
constexpr short kErrNotConvertible = -50;

// Runs an operation and turns what it throws into its result code.
template <typename Operation> short guarded(Operation operation)
{
    try {
        return operation();
    } catch (const fbl::xException& e) {
        return static_cast<short>(e.get_ErrorCode() & 0xFFFF);
    } catch (int code) {
        return static_cast<short>(code);
    } catch (const std::exception&) {
        return kErrUnexpected;
    }
}

// Output sets start empty and stay so on failure.
void clear(UVDBArraySet_v3::SetPtr* out)
{
    if (out)
        *out = UVDBArraySet_v3::SetPtr(new fbl::ArraySet());
}

fbl::smart_ptr<fbl::BitSet> allRecords(const UVDBArraySet_v3::TablePtr& table)
{
    return fbl::smart_ptr<fbl::BitSet>(new fbl::BitSet(table->SelectAllRecords()));
}

struct MaxCode : fbl::FBL_ConstFormula {
    uint32_t largest = 0;
    bool DoFormula(fbl::REC_ID, const void* value, bool isNull) override
    {
        if (!isNull && value) {
            uint32_t code;
            std::memcpy(&code, value, 4);
            largest = std::max(largest, code);
        }
        return true;
    }
};

} // namespace

short UVDBArraySet_v3::Sort(SetPtr* out, TablePtr table, FieldPtr field, SetPtr input)
{
    clear(out);
    return guarded([&]() -> short {
        if (!out || !table || !field)
            return kErrUnexpected;
        fbl::BitSet members;
        if (input) {
            for (fbl::REC_ID id : input->Ids())
                members.Append(id);
        } else {
            members = table->SelectAllRecords();
        }
        SetPtr sorted(new fbl::ArraySet(table->Sort(members, field.get(), true)));
        *out = sorted;
        return 0;
    });
}

short UVDBArraySet_v3::SortByCode(SetPtr* out, TablePtr table, SetPtr input)
{
    return Sort(out, table, UVDBTable_v3::GetCodeField(table), input);
}

short UVDBArraySet_v3::Indexed(SetPtr* out, TablePtr table, FieldPtr field)
{
    const short sorted = field ? Sort(out, table, field, nullptr) : SortByCode(out, table, nullptr);
    if (sorted != 0)
        return sorted;
    const int code = UVDBTable_v3::GetCodeIndex(table);
    if (!out || !*out || (*out)->get_Count() == 0 || !code)
        return 0;
    return guarded([&]() -> short {
        uint32_t counter = 1;
        for (fbl::REC_ID id : (*out)->Ids()) {
            if (!table->put_RecID(id))
                continue;
            if (!UVDBTable_v3::SetFieldValue(table, code, fbl::forUpdate, 9,
                                             reinterpret_cast<const char*>(&counter), 4))
                continue;
            table->UpdateRecord(0);
            ++counter;
        }
        return 0;
    });
}

short UVDBArraySet_v3::SortByColor(SetPtr* out, TablePtr table, FieldPtr colorField, unsigned char kind)
{
    clear(out);
    if (!table || !colorField)
        return kErrUnexpected;
    {
        CVDFSortColors keys(UVDBTable_v3::GetFieldType(table, colorField), colorField, kind,
                            UVDBTable_v3::GetCodeField(table));
        const short walked = guarded([&]() -> short {
            UVDBFormula_v3::MakeUseFormula(colorField, &keys, allRecords(table));
            return 0;
        });
        if (walked != 0)
            return walked;
    }
    return Indexed(out, table, nullptr);
}

short UVDBArraySet_v3::ChangeColorSpace(SetPtr* out, TablePtr table, FieldPtr field, unsigned char newType,
                                        char* sourceProfile, char* destinationProfile, short intent,
                                        char blackPoint)
{
    clear(out);
    if (!table || !field)
        return kErrUnexpected;
    const unsigned char type = UVDBTable_v3::GetFieldType(table, field);
    // Only the space may change: the stored form stays that of the depth.
    const bool sameKind = (UVDBTable_v3::IsColorType(type) && UVDBTable_v3::IsColorType(newType)) ||
                          (UVDBTable_v3::IsGradientType(type) && UVDBTable_v3::IsGradientType(newType));
    if (!sameKind || UVDBTable_v3::GetTypePrecision(type) != UVDBTable_v3::GetTypePrecision(newType))
        return kErrNotConvertible;
    const short converted = guarded([&]() -> short {
        std::unique_ptr<CVDFConvertColorSpace> formula(CreateCVDFConvertColorSpace(
            type, newType, field, static_cast<unsigned short>(UVDBTable_v3::GetColorDepth(table)),
            sourceProfile, destinationProfile, intent, blackPoint));
        UVDBFormula_v3::MakeApplyFormula(field, formula.get(), allRecords(table));
        unsigned char name[256] = {};
        UVDBTable_v3::GetFieldName(table, field, name);
        if (!UVDBTable_v3::SetFieldName(table, field, name, newType))
            NLog::Error("A colour library field kept its name after its colour-space change");
        return 0;
    });
    if (converted != 0)
        return converted;
    return SortByCode(out, table, nullptr);
}

short UVDBArraySet_v3::UpdateGradients(SetPtr* out, TablePtr table, FieldPtr field)
{
    clear(out);
    if (!table || !field)
        return kErrUnexpected;
    const short updated = guarded([&]() -> short {
        CVDFUpdateGradients formula(UVDBTable_v3::GetFieldType(table, field), field);
        UVDBFormula_v3::MakeApplyFormula(field, &formula, allRecords(table));
        return 0;
    });
    if (updated != 0)
        return updated;
    return SortByCode(out, table, nullptr);
}

short UVDBArraySet_v3::AddValueToCode(TablePtr table, SetPtr input, unsigned int start, int value)
{
    const int code = UVDBTable_v3::GetCodeIndex(table);
    if (!input || !code || input->get_Count() == 0)
        return 0;
    return guarded([&]() -> short {
        const auto& ids = input->Ids();
        for (size_t i = start; i < ids.size(); ++i) {
            if (!table->put_RecID(ids[i]))
                continue;
            int32_t current = 0;
            if (!UVDBTable_v3::GetFieldValue(table, code, 8, reinterpret_cast<char*>(&current), 4))
                continue;
            const int32_t sum =
                static_cast<int32_t>(static_cast<uint32_t>(current) + static_cast<uint32_t>(value));
            UVDBTable_v3::SetFieldValue(table, code, fbl::forUpdate, 8, reinterpret_cast<const char*>(&sum),
                                        4);
            table->UpdateRecord(0);
        }
        return 0;
    });
}

unsigned int UVDBArraySet_v3::GetMaxCode(TablePtr table)
{
    FieldPtr code = UVDBTable_v3::GetCodeField(table);
    if (!table || !code)
        return 0;
    MaxCode formula;
    try {
        table->ForEach(code.get(), formula, nullptr);
    } catch (const fbl::xException& e) {
        NLog::Error("The largest code of a colour library was read in part: database error " +
                    std::to_string(e.get_ErrorCode()));
    }
    return formula.largest;
}
