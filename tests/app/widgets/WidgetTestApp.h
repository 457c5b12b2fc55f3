#pragma once
// Widgets need a QApplication: every widget test program gets one (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>

namespace widgettest {

class WidgetTestApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "widgets_test";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QApplication* m_app = nullptr;
};

inline ::testing::Environment* const kWidgetTestApp = ::testing::AddGlobalTestEnvironment(new WidgetTestApp);

}  // namespace widgettest
