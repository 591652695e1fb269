// The C library's numeric locale of the process set to another for a test's
// scope and restored after it: what a Qt program (the queue monitor) does
// on Unix when its user's locale writes decimals with a comma. Header only.
// Set() is false when the system has no such locale (package locales-all).
// The locale is process-wide: only a test that runs no other thread may set
// it.
#pragma once

#include <clocale>
#include <string>

namespace qeltest {

class NumericLocale {
public:
    explicit NumericLocale(const char* name) : _before(std::setlocale(LC_NUMERIC, nullptr))
    {
        _set = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, _before.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;
    bool Set() const { return _set; }

private:
    std::string _before;
    bool _set = false;
};

} // namespace qeltest
