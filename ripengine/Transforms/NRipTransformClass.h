#pragma once

// The members every transform class repeats: its run-time class record, the
// constructors (the element name, no parent and the class's validator table;
// or a name and a parent), the copy from another element, its own assignment,
// Link over _link, and _link. QEL_DECLARE_TRANSFORM_CLASS goes at namespace
// level in the class's header; the class's source file defines _link.
//
// A class whose image work is not in this library yet defines it with
// QEL_IMPLEMENT_PENDING_TRANSFORM: its element loads, validates, refactors
// and saves like any other, and its Link reports "<name> transformation is
// not built" under the class's exception and answers 1, so that a job never
// passes the image through unchanged as if the step had run.

#include "NRipTransform.h"
#include "NRipTransformExceptions.h"

#define QEL_DECLARE_TRANSFORM_CLASS(CLS, BASE)                                                               \
    class CLS : public BASE {                                                                                \
        NDECLARE_DYNAMIC(CLS)                                                                                \
    public:                                                                                                  \
        static const char* const kElementName;                                                               \
        CLS();                                                                                               \
        CLS(const std::string& name, NBaseObject* parent);                                                   \
        CLS(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);               \
        ~CLS() override;                                                                                     \
        void Clone(NRipBaseObject& other) override;                                                          \
        int32_t Link(const QelVImage& input, QelVImage& output) override;                                    \
        virtual CLS& operator=(const CLS& other);                                                            \
                                                                                                             \
    protected:                                                                                               \
        QelVImage _link(const QelVImage& input) override;                                                    \
    };

// TABLE is the class's null-ended validator table, or nullptr.
#define QEL_IMPLEMENT_TRANSFORM_CLASS(CLS, BASE, NAME, TABLE)                                                \
    NIMPLEMENT_DYNAMIC(CLS, BASE)                                                                            \
    const char* const CLS::kElementName = NAME;                                                              \
    CLS::CLS() : BASE(NAME, nullptr, TABLE) {}                                                               \
    CLS::CLS(const std::string& name, NBaseObject* parent) : BASE(name, parent, TABLE) {}                    \
    CLS::CLS(const std::string& name, NBaseObject* parent, const NRipValidationManager* table)               \
        : BASE(name, parent, table)                                                                          \
    {                                                                                                        \
    }                                                                                                        \
    CLS::~CLS() = default;                                                                                   \
    void CLS::Clone(NRipBaseObject& other)                                                                   \
    {                                                                                                        \
        BASE::Clone(other);                                                                                  \
    }                                                                                                        \
    int32_t CLS::Link(const QelVImage& input, QelVImage& output)                                             \
    {                                                                                                        \
        return _linkWith(input, output);                                                                     \
    }                                                                                                        \
    CLS& CLS::operator=(const CLS& other)                                                                    \
    {                                                                                                        \
        if (&other != this)                                                                                  \
            Clone(const_cast<CLS&>(other));                                                                  \
        return *this;                                                                                        \
    }

#define QEL_IMPLEMENT_PENDING_TRANSFORM(CLS, BASE, NAME)                                                     \
    QEL_IMPLEMENT_TRANSFORM_CLASS(CLS, BASE, NAME, nullptr)                                                  \
    QelVImage CLS::_link(const QelVImage& input)                                                             \
    {                                                                                                        \
        _preLink(input);                                                                                     \
        QelVImage result;                                                                                    \
        NErrorHandler::handle(CLS##Exception(std::string(NAME) + " transformation is not built"));           \
        _postLink(result);                                                                                   \
        return result;                                                                                       \
    }
