/*
 * Defines the members of the transform exception classes by expanding one macro over the class
 * list in the header. Constructors and assignment pass their work to QelRuntimeException, and the
 * remaining members give each class its own display name and let it be copied and thrown again
 * under its own type. A class added to the list gets its definitions here without further code.
 */
#include "NRipTransformExceptions.h"

#include <typeinfo>

// clone and rethrow are written out in each class because both depend on the static type. clone
// allocates a CLS with new, so the caller owns the result, and throw *this throws a copy typed
// CLS. A handler that holds only a base reference can thus store an exception and raise it later,
// and a catch clause for the particular class still matches. Inherited versions would slice it to
// the base. className gives the typeid text, whose form depends on the toolchain, so it should not
// be compared with a fixed spelling; name returns the literal from the list.
#define QEL_IMPLEMENT_TRANSFORM_EXCEPTION(CLS, NAME)                                                         \
    CLS::CLS(int code) : QelRuntimeException(code) {}                                                        \
    CLS::CLS(const std::string& msg, int code) : QelRuntimeException(msg, code) {}                           \
    CLS::CLS(const std::string& msg, const std::string& arg, int code) : QelRuntimeException(msg, arg, code) \
    {                                                                                                        \
    }                                                                                                        \
    CLS::CLS(const std::string& msg, const NException& nested, int code)                                     \
        : QelRuntimeException(msg, nested, code)                                                             \
    {                                                                                                        \
    }                                                                                                        \
    CLS::CLS(const CLS& exc) : QelRuntimeException(exc) {}                                                   \
    CLS::~CLS() noexcept = default;                                                                          \
    CLS& CLS::operator=(const CLS& exc)                                                                      \
    {                                                                                                        \
        QelRuntimeException::operator=(exc);                                                                 \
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

// The list hands over class and display name, the same two parameters this macro takes, so no
// adapter is needed here.
QEL_TRANSFORM_EXCEPTIONS(QEL_IMPLEMENT_TRANSFORM_EXCEPTION)
