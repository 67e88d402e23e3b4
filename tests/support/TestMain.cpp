// main() of every test executable: a headless QApplication around GoogleTest. With the option
// --engine=postgresql the tests that open a database run on the PostgreSQL server that
// QUORLITH_TEST_PG names; they skip when there is none, or fail when QUORLITH_TEST_PG_REQUIRED=1.

#include "TestHost.h"

#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>

namespace {

class PostgresServer final : public ::testing::Environment {
public:
    void SetUp() override {
        const QString why = TestHost::postgresUnavailable();
        if (why.isEmpty())
            return;
        if (qEnvironmentVariable("QUORLITH_TEST_PG_REQUIRED") == QLatin1String("1"))
            GTEST_FAIL() << "PostgreSQL is required: " << why.toStdString();
        // Skipped here, no test runs: CTest learns it from GoogleTest's own marker.
        std::cout << "[  SKIPPED ] no PostgreSQL server: " << why.toStdString() << std::endl;
        GTEST_SKIP() << "no PostgreSQL server: " << why.toStdString();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--engine=postgresql") == 0)
            qputenv("QUORLITH_TEST_ENGINE", "postgresql");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuorlithTests"));
    if (TestHost::onPostgres())
        ::testing::AddGlobalTestEnvironment(new PostgresServer);
    return RUN_ALL_TESTS();
}
