#include "UVDBFormula_v3.h"

#include "NLog.h"

#include <exception>
#include <string>

namespace {

template <typename Formula>
void pass(const char* what, fbl::smart_ptr<fbl::I_Field> field, Formula* formula,
          fbl::smart_ptr<fbl::BitSet> set)
{
    if (!field || !formula || !set)
        return;
    fbl::I_Table* table = field->get_Table();
    if (!table)
        return;
    try {
        table->ForEach(field.get(), *formula, set.get());
    } catch (const fbl::xException& e) {
        NLog::Error(std::string(what) + " ended on database error " + std::to_string(e.get_ErrorCode()) +
                    ": " + e.what());
    } catch (const std::exception& e) {
        NLog::Error(std::string(what) + " ended: " + e.what());
    } catch (int code) {
        NLog::Error(std::string(what) + " ended on code " + std::to_string(code));
    } catch (...) {
        NLog::Error(std::string(what) + " ended on an unexpected exception");
    }
}

} // namespace

void UVDBFormula_v3::MakeUseFormula(fbl::smart_ptr<fbl::I_Field> field, fbl::FBL_ConstFormula* formula,
                                    fbl::smart_ptr<fbl::BitSet> set)
{
    pass("A colour library pass", field, formula, set);
}

void UVDBFormula_v3::MakeApplyFormula(fbl::smart_ptr<fbl::I_Field> field, fbl::FBL_Formula* formula,
                                      fbl::smart_ptr<fbl::BitSet> set)
{
    pass("A colour library update", field, formula, set);
}
