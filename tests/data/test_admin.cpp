// quorlith-admin's database commands, run as a user runs them.

#include "TestHost.h"
#include "config/ProgramFolder.h"
#include "data/DemoData.h"
#include "data/ProgramDatabase.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The result of one run of the program. The code stays -1 when the program could not be started,
// so a check for exit code 0 fails then as well.
struct AdminRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs the real executable in its own process and waits for it to end. Arguments go as a list
// without a shell, so spaces, quotes and Chinese text arrive as written.
AdminRun admin(const QString& home, const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess p;
    QStringList all{QStringLiteral("--home"), home};
    all += args;
    p.start(QStringLiteral(QUORLITH_ADMIN), all);
    if (!p.waitForStarted(30000))
        return {};
    p.write(input);
    // Ends the program's standard input. A command that reads a password then sees the end of the
    // input instead of waiting for more, also when the input is empty.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The program folder the commands run in; on PostgreSQL its sys/quorlith.ini names an empty
// database of the host's own.
QString adminHome(TestHost& host) {
    // On SQLite the folder is only named here, not made; the command that creates the database has
    // to make it.
    const QString home = host.folder() + QStringLiteral("/home");
    if (TestHost::onPostgres()) {
        QDir().mkpath(home + QStringLiteral("/sys"));
        QFile ini(home + QStringLiteral("/sys/quorlith.ini"));
        // ADD_FAILURE is used because the ASSERT macros do not compile in a function that returns
        // a value.
        if (!ini.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write " << ini.fileName().toStdString();
        // The file is closed at the end of this block, so the settings are on disk before the
        // first command starts and reads them.
        ini.write(QStringLiteral("[database]\nengine=postgresql\nconnection=%1\n")
                      .arg(host.emptyPostgresDatabase())
                      .toUtf8());
    }
    return home;
}

} // namespace

TEST(Admin, InitCreatesThenRecognisesTheDatabase) {
    TestHost host;
    const QString home = adminHome(host);
    // Before init there is no database to query, and the error has to point the user to the init
    // command.
    AdminRun r = admin(home, {QStringLiteral("sql"), QStringLiteral("select 1 from dual")});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QLatin1String("init"))) << r.err.toStdString();

    r = admin(home, {QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("created "))) << r.out.toStdString();
    // The database file must exist on SQLite and must not on PostgreSQL, where the data lives in
    // the server.
    EXPECT_EQ(QFile::exists(home + QStringLiteral("/quorlith.db")), !TestHost::onPostgres());

    // Running init again is no error: it finds the database and leaves it in place.
    r = admin(home, {QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("is up to date"))) << r.out.toStdString();
}

TEST(Admin, SqlPrintsTabSeparatedRowsWithAHeader) {
    TestHost host;
    const QString home = adminHome(host);
    ASSERT_EQ(admin(home, {QStringLiteral("init")}).code, 0);
    AdminRun r = admin(
        home, {QStringLiteral("sql"), QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values "
                                                     "('空值', '')")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("rows changed: 1\n"));
    // An empty value prints as nothing between two tabs, and the number 2.50 loses its trailing
    // zero. The second flag was not inserted by this test; init put it there.
    r = admin(home, {QStringLiteral("sql"),
                     QStringLiteral("select FLAG, VALUE, 2.50 N from PLRM.UM_PUBLICFLAG where "
                                    "FLAG in ('空值', '网上合同备案提交时锁定签定时间') order by FLAG")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              QStringLiteral("FLAG\tVALUE\tN\n空值\t\t2.5\n网上合同备案提交时锁定签定时间\t否\t2.5\n"));
    r = admin(home, {QStringLiteral("sql"), QStringLiteral("select * from PLRM.NO_SUCH_TABLE")});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QLatin1String("NO_SUCH_TABLE"), Qt::CaseInsensitive)) << r.err.toStdString();
}

TEST(Admin, BatchStoresAFileWholeOrNotAtAll) {
    TestHost host;
    const QString home = adminHome(host);
    ASSERT_EQ(admin(home, {QStringLiteral("init")}).code, 0);
    const QString file = host.folder() + QStringLiteral("/batch.sql");
    // Each call replaces the whole file and closes it on return, so the program started next reads
    // complete text.
    auto write = [&](const QByteArray& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // The splitter has to cope with a comment line, a statement over two lines and a semicolon
    // inside quotes. The third statement fails on its unknown table, so the two valid ones before
    // it must be undone.
    write("-- two flags\n"
          "insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE)\n  values ('批量一', 'a;b');\n"
          "insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('批量二', 'x');\n"
          "insert into PLRM.NO_SUCH_TABLE (A) values (1);\n");
    AdminRun r = admin(home, {QStringLiteral("batch"), file});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QLatin1String("not stored"))) << r.err.toStdString();
    r = admin(home, {QStringLiteral("sql"),
                     QStringLiteral("select count(*) N from PLRM.UM_PUBLICFLAG where FLAG like "
                                    "'批量%'")});
    // The line break before the 0 matters: without it a count of 10 would match too.
    EXPECT_TRUE(r.out.endsWith(QLatin1String("\n0\n"))) << r.out.toStdString();

    write("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE)\n  values ('批量一', 'a;b');\n"
          "insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('批量二', 'x');\n");
    r = admin(home, {QStringLiteral("batch"), file});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Two, not three: the semicolon in 'a;b' does not end a statement.
    EXPECT_EQ(r.out, QStringLiteral("stored: 2 statements\n"));
    r = admin(home, {QStringLiteral("sql"),
                     QStringLiteral("select VALUE from PLRM.UM_PUBLICFLAG where FLAG = '批量一'")});
    EXPECT_EQ(r.out, QStringLiteral("VALUE\na;b\n"));
}

TEST(Admin, CreateUserTakesThePasswordFromStandardInput) {
    TestHost host;
    const QString home = adminHome(host);
    ASSERT_EQ(admin(home, {QStringLiteral("init")}).code, 0);
    ASSERT_EQ(
        admin(home, {QStringLiteral("sql"),
                     QStringLiteral("insert into PLRM.UM_ENTERPRISE (CLASS, ID, UPDATECOUNT, ENTERPRISENAME, "
                                    "VALID) values ('TEnterpriseDAO', 12, 1, '新开发公司', 1)")})
            .code,
        0);
    // The enterprise is given by name here and by its id 12 further down; both are accepted. The
    // password is the input line without its line break, as the login at the end of this test
    // proves.
    AdminRun r = admin(home,
                       {QStringLiteral("create-user"), QStringLiteral("wang"), QStringLiteral("新开发公司"),
                        QStringLiteral("王五")},
                       "pass word 1\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("wang"))) << r.out.toStdString();
    // The password must not be echoed on either output stream.
    EXPECT_FALSE(r.out.contains(QLatin1String("pass word")));
    EXPECT_FALSE(r.err.contains(QLatin1String("pass word")));
    // No password, an unknown enterprise, a taken login: refused.
    EXPECT_NE(
        admin(home, {QStringLiteral("create-user"), QStringLiteral("zhao"), QStringLiteral("12")}, "").code,
        0);
    EXPECT_NE(
        admin(home, {QStringLiteral("create-user"), QStringLiteral("zhao"), QStringLiteral("99")}, "x\n")
            .code,
        0);
    EXPECT_NE(
        admin(home, {QStringLiteral("create-user"), QStringLiteral("wang"), QStringLiteral("12")}, "x\n")
            .code,
        0);

    // Opens the commands' database from the test process itself, to check the account with the
    // same code the program logs in with.
    ProgramFolder::setRoot(home);
    QString error;
    std::unique_ptr<TdmBasicService> service = ProgramDatabase::open(&error);
    ASSERT_TRUE(service) << error.toStdString();
    UserAccounts accounts(*service);
    const std::optional<AccountInfo> a =
        accounts.authenticate(QStringLiteral("wang"), QStringLiteral("pass word 1"));
    ASSERT_TRUE(a.has_value()) << accounts.lastError().toStdString();
    EXPECT_EQ(a->enterpriseId, QStringLiteral("12"));
    EXPECT_EQ(a->employeeName, QStringLiteral("王五"));
    ASSERT_TRUE(service->GetData(QStringLiteral("select count(*) N from PLRM.UM_SYSUSER")));
    // Only wang is stored; the three refused calls added no login.
    EXPECT_EQ(service->QueryDataSet()->FieldByName(QStringLiteral("n")).AsInteger(), 1);
}

TEST(Admin, SetCertificateNamesTheEmployeesCertificateAndRefusesOtherNames) {
    TestHost host;
    const QString home = adminHome(host);
    ASSERT_EQ(admin(home, {QStringLiteral("demo")}, "pw\n").code, 0);
    // Each call starts a new process, so it sees only what the command before it has committed.
    const auto stored = [&] {
        return admin(home,
                     {QStringLiteral("sql"),
                      QStringLiteral("select e.CERTIFICATEID from PLRM.UM_EMPLOYEE e, PLRM.UM_SYSUSER u "
                                     "where u.EMPLOYEESN = e.EMPLOYEESN and u.LOGINNAME = 'demo'")})
            .out;
    };
    AdminRun r =
        admin(home, {QStringLiteral("set-certificate"), QStringLiteral("demo"), QStringLiteral("Emp-01_a")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("sys/cert/Emp-01_a.p12"))) << r.out.toStdString();
    EXPECT_EQ(stored(), QStringLiteral("CERTIFICATEID\nEmp-01_a\n"));

    // The name becomes part of the path sys/cert/NAME.p12. With "../x" that path would leave the
    // folder, so only a narrow set of characters passes, and Chinese letters are refused as well.
    for (const QString& bad : {QStringLiteral("../x"), QStringLiteral("a b"), QStringLiteral("证书")}) {
        r = admin(home, {QStringLiteral("set-certificate"), QStringLiteral("demo"), bad});
        EXPECT_EQ(r.code, 2) << bad.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("letters, digits"))) << r.err.toStdString();
    }
    // The name x is acceptable, so this failure comes from the unknown login.
    EXPECT_NE(
        admin(home, {QStringLiteral("set-certificate"), QStringLiteral("nobody"), QStringLiteral("x")}).code,
        0);
    // None of the refused calls touched the stored name.
    EXPECT_EQ(stored(), QStringLiteral("CERTIFICATEID\nEmp-01_a\n"));

    // Without a name the command clears the certificate; the row is still printed, as an empty
    // line.
    ASSERT_EQ(admin(home, {QStringLiteral("set-certificate"), QStringLiteral("demo")}).code, 0);
    EXPECT_EQ(stored(), QStringLiteral("CERTIFICATEID\n\n"));
}

TEST(Admin, DemoLoadsOnceIntoAFreshFolder) {
    TestHost host;
    const QString home = adminHome(host);
    // No init comes first: demo creates the database itself. Its password comes from standard
    // input, as with create-user.
    AdminRun r = admin(home, {QStringLiteral("demo")}, "demo pass\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(DemoData::enterpriseName())) << r.out.toStdString();
    r = admin(home, {QStringLiteral("sql"), QStringLiteral("select count(*) N from PLRM.CQJY_FWFHB")});
    EXPECT_EQ(r.out,
              QStringLiteral("N\n64\n")); // 示范花园's 24, 20 in its permit and 8 in its registration
                                          // applications, 8 in its issued permit, 示范花园二期's 4
    r = admin(home, {QStringLiteral("sql"), QStringLiteral("select count(*) N from his.CQJY_SPF")});
    // The his schema holds fewer buildings than PLRM, where the demo stores eight.
    EXPECT_EQ(r.out, QStringLiteral("N\n3\n"));
    // The developer and the agency each have a login.
    r = admin(home, {QStringLiteral("sql"),
                     QStringLiteral(
                         "select u.LOGINNAME, d.ENTERPRISEID from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, "
                         "PLRM.UM_DEPARTMENT d where u.EMPLOYEESN = e.EMPLOYEESN and e.DEPARTMENTSN = "
                         "d.DEPARTMENTSN order by u.LOGINNAME")});
    EXPECT_EQ(r.out, QStringLiteral("LOGINNAME\tENTERPRISEID\ndemo\t1\ndemo-agency\t2\n"))
        << r.out.toStdString();
    // Unlike init, a second demo run is an error, since the demo rows are already there.
    r = admin(home, {QStringLiteral("demo")}, "demo pass\n");
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QLatin1String("already"))) << r.err.toStdString();
}
