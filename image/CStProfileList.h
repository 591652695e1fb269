// The process-wide catalogue of the ICC profiles the system knows: one list of
// descriptors per colour space (RGB, CMYK, Gray, Lab) and one of the profiles
// that belong to print schemes. Every instance shares the lists, reference
// counted; the first instance seeds them with the built-in profiles, the
// last one frees them. The folders of installed profiles are scanned once, on
// demand.
//
// Searches take a 64-bit mask selecting the lists, scanned in this order:
// bit 0 RGB, bit 1 CMYK, bit 2 Gray, bit 3 Lab, bit 4 print-scheme profiles;
// the first match wins. Names, file names and paths are compared without
// regard to case; the profile opened when nothing matches is always opened
// from the key as given, since paths are case-sensitive.
//
// Text arguments given as character strings are taken as NString text and
// passed on as the bytes NString::DataBOM gives; the std::string forms take
// such bytes. Not guarded: used from one thread at a time.
#pragma once

#include "TProfileDesc.h"
#include "qelCMM.h"

#include <cstdint>
#include <string>

class CList;
class CNewDataController;

class CStProfileList {
public:
    static constexpr uint64_t kAllLists = ~uint64_t(0);
    enum SearchMode { kByName = 0, kByFileName = 1, kByFullPath = 2, kByNameWithData = 3, kByChecksum = 4 };

    explicit CStProfileList(bool scan = false);
    virtual ~CStProfileList();
    CStProfileList(const CStProfileList&) = delete;
    CStProfileList& operator=(const CStProfileList&) = delete;

    static void FillAllProfileList();
    static bool AddProfileDescriptor(TProfileDesc descriptor, bool printScheme);
    static bool SeachProfileDescriptor(const std::string& key, int mode, TProfileDesc& out, uint64_t mask);

    static bool GetProfileItemByName(const char* name, TProfileDesc& out, bool rescan, uint64_t mask);
    static bool GetProfileItemByName(const std::string& name, TProfileDesc& out, bool rescan, uint64_t mask);
    static bool GetProfileItemByFileName(const char* fileName, TProfileDesc& out, bool rescan, uint64_t mask);
    static bool GetProfileItemByFullPath(const char* path, TProfileDesc& out, const char* baseFolder,
                                         bool rescan, uint64_t mask);
    static bool GetProfileItemByChecksum(uint32_t checksum, TProfileDesc& out, bool rescan, uint64_t mask);
    static bool GetProfileRawContentByName(const char* name, TProfileDesc& out, bool rescan, uint64_t mask);

    static bool GetProfileFromFile(const char* path, TProfileDesc& out);
    static bool GetProfileFromFile(const char* path, TProfileDesc& out, const char* baseFolder);
    static bool GetProfileFromHandle(qelCMM_Profile profile, TProfileDesc& out, bool raw);
    static bool OpenProfileFromMem(const void* bytes, uint32_t size, TProfileDesc* out,
                                   qelCMM_Profile* handle = nullptr);
    static bool GetMonitorProfileName(char* buffer, size_t size);
    static bool GetMonitorProfilePath(char* buffer, size_t size);

    // Describes an open profile: 0, or the framework's error (-1 for a space
    // index or class flag outside the tables). A given path replaces the one
    // the framework reports; with `raw` the descriptor gets a copy of the bytes.
    static int DescribeProfile(qelCMM_Profile profile, const NString& path, bool raw, TProfileDesc& out);

    // For tests of what the system does without a built-in profile: while
    // set, searches find none of the framework's built-in profiles, neither
    // listed nor asked of the framework.
    static void HideBuiltinsForTesting(bool hide) { mHideBuiltins = hide; }

    // Inspection, for the owners of the lists and their tests.
    static int RefCount() { return mRefCount; }
    static bool ScanDone() { return mScanDone; }
    // The entries of list `index` (0 RGB, 1 CMYK, 2 Gray, 3 Lab, 4 print schemes).
    static int CountEntries(int index);
    static bool GetEntry(int index, int position, TProfileDesc& out);

private:
    static CList* _listOf(int index);
    static CList* _listForSpace(int16_t space);
    static void _seed();
    static void _freeAll();
    static bool _search(const std::string& key, int mode, TProfileDesc& out, uint64_t mask);
    static bool _lookup(const std::string& key, int mode, TProfileDesc& out, bool rescan, uint64_t mask);

    static int mRefCount;
    static bool mScanDone;
    static bool mHideBuiltins;
    static CNewDataController* mMemCTRL;
    static CList* mRGBProfileList;
    static CList* mCMYKProfileList;
    static CList* mGrayProfileList;
    static CList* mLabProfileList;
    static CList* mChromundProfileList;
};
