#pragma once
// The SQL driver plug-in loads only inside a QCoreApplication: every database test program gets one.
#include <gtest/gtest.h>

#include <QCoreApplication>

namespace storetest {

class SqlTestApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "store_test";
        static char* argv[] = {name, nullptr};
        m_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QCoreApplication* m_app = nullptr;
};

inline ::testing::Environment* const kSqlTestApp = ::testing::AddGlobalTestEnvironment(new SqlTestApp);

}  // namespace storetest
