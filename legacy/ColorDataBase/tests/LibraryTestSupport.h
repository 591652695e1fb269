#pragma once

// A fresh colour library in a temporary folder for each test, with the
// database initialised for the whole program.

#include "Fbl.h"
#include "TempDir.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"

#include <gtest/gtest.h>

#include <string>

namespace librarytest {

class LibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fbl::ValentinaInit(1 << 20); }
    static void TearDownTestSuite() { fbl::ValentinaShutDown(); }
    void SetUp() override
    {
        db = UVDBDataBase_v3::Create((dir / "library.vdb").c_str());
        ASSERT_TRUE(db);
        table = UVDBDataBase_v3::GetColorTable(db);
        ASSERT_TRUE(table);
    }
    void TearDown() override
    {
        fbl::testing::SetWritableProbe(nullptr);
        fbl::testing::SetOpenFailure(nullptr);
        fbl::testing::SetUpdateFailure(nullptr);
        fbl::testing::SetSortFailure(nullptr);
        fbl::testing::SetBytesWriteFailure(nullptr);
    }
    std::string path() const { return dir / "library.vdb"; }
    // Adds one blank record and keeps it current.
    void addBlankRecord()
    {
        UVDBTable_v3::SetBlank(table);
        table->AddRecord();
    }
    static std::string pascal(const std::string& text)
    {
        return std::string(1, static_cast<char>(text.size())) + text;
    }
    static const unsigned char* p(const std::string& pascalText)
    {
        return reinterpret_cast<const unsigned char*>(pascalText.data());
    }

    qeltest::TempDir dir;
    UVDBDataBase_v3::DatabasePtr db;
    UVDBDataBase_v3::TablePtr table;
};

} // namespace librarytest
