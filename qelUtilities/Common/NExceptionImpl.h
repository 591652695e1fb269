#pragma once

// The definitions every class declared with QEL_DECLARE_EXCEPTION (or a
// family macro of the same shape) shares: the root's constructors passed to
// the base, a deep copy, the fixed name text, the dynamic class name, clone
// and rethrow. Only the class, its base and its name text differ, so every
// exception family of the framework defines its classes through this one
// macro. Include it from source files only.

#include "NException.h"

#include <typeinfo>

#define QEL_IMPLEMENT_EXCEPTION(CLS, BASE, NAME)                                                             \
    CLS::CLS(int code) : BASE(code) {}                                                                       \
    CLS::CLS(const std::string& msg, int code) : BASE(msg, code) {}                                          \
    CLS::CLS(const std::string& msg, const std::string& arg, int code) : BASE(msg, arg, code) {}             \
    CLS::CLS(const std::string& msg, const NException& nested, int code) : BASE(msg, nested, code) {}        \
    CLS::CLS(const CLS& exc) : BASE(exc) {}                                                                  \
    CLS::~CLS() noexcept = default;                                                                          \
    CLS& CLS::operator=(const CLS& exc)                                                                      \
    {                                                                                                        \
        BASE::operator=(exc);                                                                                \
        return *this;                                                                                        \
    }                                                                                                        \
    const char* CLS::name() const noexcept                                                                   \
    {                                                                                                        \
        return NAME;                                                                                         \
    }                                                                                                        \
    const char* CLS::className() const noexcept                                                              \
    {                                                                                                        \
        return typeid(*this).name();                                                                         \
    }                                                                                                        \
    CLS* CLS::clone() const                                                                                  \
    {                                                                                                        \
        return new CLS(*this);                                                                               \
    }                                                                                                        \
    void CLS::rethrow() const                                                                                \
    {                                                                                                        \
        throw *this;                                                                                         \
    }
