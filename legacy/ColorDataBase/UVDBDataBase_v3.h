#pragma once

// A colour library: one database file with the colour table "VDBMS ColorLib"
// and the descriptor table "VDBMS DescriptorLib", whose record 1 holds the
// lock password, the library's profile names and its RIP settings under
// private text and boolean fields. Every operation takes the database and
// keeps no state; failures answer null, 0 or false and are never thrown.
//
// The lock is kept in the one-way form of UPasswordHash; a stored value not
// in that form is a plain-text password of an earlier writer, compared in
// constant time and re-stored in the one-way form when it matches and the
// library can be written. No password or stored value is ever logged.
// Descriptor texts hold at most 255 bytes; setters refuse longer ones.

#include "Fbl.h"
#include "qelCMM.h"

#include <string>

struct FSRef;

class UVDBDataBase_v3 {
public:
    using DatabasePtr = fbl::smart_ptr<fbl::I_Database>;
    using LocationPtr = fbl::smart_ptr<fbl::I_Location>;
    using TablePtr = fbl::smart_ptr<fbl::I_Table>;

    static constexpr const char* kColorTableName = "VDBMS ColorLib";
    static constexpr const char* kDescriptorTableName = "VDBMS DescriptorLib";

    static DatabasePtr MakeNew();
    static DatabasePtr Create(LocationPtr location);
    static DatabasePtr Create(const char16_t* path);
    static DatabasePtr Create(const char* path);
    static DatabasePtr Create(const FSRef* folder, const char* name);
    static DatabasePtr Open(LocationPtr location);
    static DatabasePtr Open(const char16_t* path);
    static DatabasePtr Open(const char* path);
    static DatabasePtr Open(const FSRef* file);
    static void Close(DatabasePtr db);
    // A copy at the location, with its colour records or without them. False,
    // and no copy left behind, when the copy cannot be made, opened or emptied.
    static unsigned char Clone(DatabasePtr db, LocationPtr location, bool keepRecords);
    static unsigned char Clone(DatabasePtr db, const char16_t* path, bool keepRecords);
    static unsigned char Clone(DatabasePtr db, const char* path, bool keepRecords);
    static unsigned char Clone(DatabasePtr db, const FSRef* folder, const char* name, bool keepRecords);
    static unsigned int GetVersion(LocationPtr location);
    static unsigned int GetVersion(const char16_t* path);
    static unsigned int GetVersion(const char* path);
    static unsigned int GetVersion(const FSRef* file);

    static TablePtr GetColorTable(DatabasePtr db);
    static TablePtr GetDescriptorTable(DatabasePtr db);
    static void InitDescriptorTable(DatabasePtr db);

    static void PrepareXtra(DatabasePtr db, fbl::I_ForeignPlugin::DestroyCallback callback);
    static void* SetXtra(DatabasePtr db, void* pointer);
    static void* GetXtra(DatabasePtr db);

    static unsigned char HavePassword(DatabasePtr db);
    static unsigned char GetPassword(DatabasePtr db, std::string& out);
    static unsigned char SetPassword(DatabasePtr db, std::string password);
    static unsigned char CheckPassword(DatabasePtr db, std::string candidate);
    // Stores a lock already in UPasswordHash's one-way form (a setting that
    // never holds the password itself); false for any other text.
    static unsigned char SetPasswordForm(DatabasePtr db, const std::string& oneWayForm);

    static unsigned char HaveEmbededNameProfile(DatabasePtr db);
    static unsigned char GetEmbededNameProfile(DatabasePtr db, char* out, int* length);
    static unsigned char SetEmbededNameProfile(DatabasePtr db, const char* name, int size);
    static qelCMM_Profile GetEmbededHandleProfile(DatabasePtr db);
    static unsigned char GetWorkingNameProfile(DatabasePtr db, int space, char* out, int* length);
    static unsigned char SetWorkingNameProfile(DatabasePtr db, int space, const char* name, int size);
    static unsigned char HaveRipSettingsName(DatabasePtr db);
    static unsigned char GetRipSettingsName(DatabasePtr db, char* out, int* length);
    static unsigned char SetRipSettingsName(DatabasePtr db, const char* name, int size);
    static unsigned char IsWorkingProfile(DatabasePtr db);
    static unsigned char IsRipSettingsEnable(DatabasePtr db);
    static unsigned char SetIsWorkingProfile(DatabasePtr db, unsigned char value);
    static unsigned char SetRipSettingsEnable(DatabasePtr db, unsigned char value);

    // Text between encodings (NString's tags); the destination length in
    // UTF-16 units, 0 on failure. The destination is always terminated.
    static int _macTranscodeString(const char* source, int sourceEncoding, char* destination,
                                   int destinationSize, int destinationEncoding);
};
