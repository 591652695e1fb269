// The test program's Qt application, alive from before the first test to
// after the last.

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { _application = new QApplication(_argc, _argv); }
    void TearDown() override
    {
        delete _application;
        _application = nullptr;
    }

private:
    int _argc = 1;
    char _name[24] = "qel_ripmonitor_tests";
    char* _argv[2] = {_name, nullptr};
    QApplication* _application = nullptr;
};

const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
