#pragma once

// The per-record formula frame of a colour library: a pass over the records
// of a set that hands each record's value of one field to a formula, through
// the database's record walk (one reading pass, never a query a record).
//
// A null field, a field without a table or a null set makes a pass a no-op.
// A failure of the database or of a formula ends the pass: what earlier
// records did stays done, and the failure is logged, not reported, since
// the passes answer nothing. Host thread only.

#include "Fbl.h"

class UVDBFormula_v3 {
public:
    UVDBFormula_v3() = delete;

    // Read-only: the formula may write other fields and the record itself.
    static void MakeUseFormula(fbl::smart_ptr<fbl::I_Field> field, fbl::FBL_ConstFormula* formula,
                               fbl::smart_ptr<fbl::BitSet> set);
    // Modifying: the visited value is fetched for writing and each record is
    // written back after its call.
    static void MakeApplyFormula(fbl::smart_ptr<fbl::I_Field> field, fbl::FBL_Formula* formula,
                                 fbl::smart_ptr<fbl::BitSet> set);
};
