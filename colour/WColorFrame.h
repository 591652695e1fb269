#pragma once

#include "NColorBaseXML.h"
#include "NString.h"

#include <cstdint>

// What every exported qelColor_ function shares: null handles answered with
// -5, exceptions caught at the boundary and turned into codes (or null
// handles), Delete calls that clear the caller's variable, and the
// caller-buffer protocol for texts handed back. The exports are thin calls of
// these around the colour classes.
namespace WColorFrame {

enum : int32_t {
    kNoErr = 0,
    kErrFailed = -1,
    kErrBufferTooShort = -4,
    kErrNullHandle = -5,
    kErrUnexpected = -999
};

// The operation's result; -1 when it throws anything.
template <typename Operation> int32_t Guard(Operation operation) noexcept
{
    try {
        return operation();
    } catch (...) {
        return kErrFailed;
    }
}

// For the exports that pass integer codes thrown inside on: the code thrown,
// -999 for any other exception.
template <typename Operation> int32_t GuardCodes(Operation operation) noexcept
{
    try {
        return operation();
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return kErrUnexpected;
    }
}

// The handle the operation makes; null when it throws anything.
template <typename Operation> void* GuardHandle(Operation operation) noexcept
{
    try {
        return operation();
    } catch (...) {
        return nullptr;
    }
}

// -5 for a null handle; else the operation on the object, guarded.
template <typename T, typename Operation> int32_t WithHandle(void* handle, Operation operation) noexcept
{
    if (!handle)
        return kErrNullHandle;
    return Guard([&] { return operation(*static_cast<T*>(handle)); });
}

// Deletes the object the caller's variable holds, as a T, and sets the
// variable to null; nothing for a null address. What the destructor throws
// stays inside.
template <typename T> void Delete(void** variable) noexcept
{
    if (!variable)
        return;
    T* object = static_cast<T*>(*variable);
    *variable = nullptr;
    try {
        delete object;
    } catch (...) {
        // A destructor that throws behind a C entry has nowhere to report to.
    }
}

// The caller-buffer protocol for a text: with a null buffer the size needed
// (stored length + 1) goes to *size and the answer is 0; a buffer whose *size
// is not above the stored length gives -4 with buffer and size untouched;
// otherwise the text, in Mac Roman where every character has a form there,
// else as stored, and a zero are copied and *size becomes length + 1. -1 for
// a null size.
int32_t CopyText(const NString& text, char* buffer, uint64_t* size);

// An attribute of a colour object (its defaults included) by the protocol
// above. -1 for a null key, a missing attribute, and for a secret attribute
// (NColoration::IsSecretAttribute), which never leaves the library.
int32_t CopyAttribute(const NColorBaseXML& object, const char* key, char* buffer, uint64_t* size);

} // namespace WColorFrame
