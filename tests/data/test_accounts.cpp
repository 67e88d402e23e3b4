// Logins: Argon2id password hashes and the employee, department and enterprise of a login.

#include "TestHost.h"
#include "data/DemoData.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"
#include "security/PasswordHash.h"

#include <gtest/gtest.h>

TEST(Accounts, PasswordsAreKeptAsArgon2idHashes) {
    const QString hash = PasswordHash::hash(QStringLiteral("正确的密码 1"));
    ASSERT_TRUE(hash.startsWith(QLatin1String("$argon2id$"))) << hash.toStdString();
    EXPECT_FALSE(hash.contains(QStringLiteral("正确的密码")));
    EXPECT_NE(PasswordHash::hash(QStringLiteral("正确的密码 1")), hash); // salted
    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("正确的密码 1")));
    EXPECT_FALSE(PasswordHash::verify(hash, QStringLiteral("正确的密码 2")));
    // An empty stored hash matches no password, not even an empty one.
    EXPECT_FALSE(PasswordHash::verify(QString(), QString()));
    // A stored text that is not an Argon2 string is refused although it equals the password, so a
    // password kept in plain form could not be used to log in.
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("plain text"), QStringLiteral("plain text")));
}

// A login row leads to an employee, the employee to a department and the department to the
// enterprise. createUser has to build that chain and authenticate has to walk it back.
TEST(Accounts, LoginBelongsToAnEnterpriseThroughItsEmployee) {
    TestHost host;
    // The enterprise must exist first: createUser refuses an unknown id, as the -99 case below
    // shows.
    host.exec(QStringLiteral(
        "insert into PLRM.UM_ENTERPRISE (CLASS, ID, UPDATECOUNT, ENTERPRISENAME, VALID) values "
        "('TEnterpriseDAO', -3, 1, '测试开发公司', 1)"));
    UserAccounts accounts(host.service());
    qint64 user = 0;
    ASSERT_TRUE(accounts.createUser(QStringLiteral("zhang"), QStringLiteral("s3cret"), QStringLiteral("-3"),
                                    QStringLiteral("张三"), &user))
        << accounts.lastError().toStdString();
    EXPECT_GT(user, 0);
    EXPECT_TRUE(
        host.value(QStringLiteral("select PASSWORDHASH from PLRM.UM_SYSUSER where LOGINNAME = 'zhang'"))
            .startsWith(QLatin1String("$argon2id$")));

    const std::optional<AccountInfo> a =
        accounts.authenticate(QStringLiteral("zhang"), QStringLiteral("s3cret"));
    ASSERT_TRUE(a.has_value()) << accounts.lastError().toStdString();
    EXPECT_EQ(a->sysUserSn, user);
    EXPECT_EQ(a->employeeName, QStringLiteral("张三"));
    EXPECT_EQ(a->enterpriseId, QStringLiteral("-3"));
    EXPECT_EQ(a->enterpriseName, QStringLiteral("测试开发公司"));
    // A wrong password and an unknown login give the same result, no account.
    EXPECT_FALSE(accounts.authenticate(QStringLiteral("zhang"), QStringLiteral("wrong")).has_value());
    EXPECT_FALSE(accounts.authenticate(QStringLiteral("nobody"), QStringLiteral("s3cret")).has_value());

    // A second login of the enterprise joins its department.
    ASSERT_TRUE(accounts.createUser(QStringLiteral("li"), QStringLiteral("other"), QStringLiteral("-3")));
    // The first createUser made the department; the second must find and reuse it, so the count
    // stays at one.
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_DEPARTMENT")), 1);
    // No person's name was given, so the login name stands in for the employee's name.
    EXPECT_EQ(accounts.find(QStringLiteral("li"))->employeeName, QStringLiteral("li"));

    // In order: a login already taken, an empty login, an empty password, an unknown enterprise
    // and a login with a space in it.
    const struct {
        const char* login;
        const char* password;
        const char* enterprise;
    } refused[] = {
        {"zhang", "x", "-3"}, {"", "x", "-3"}, {"wang", "", "-3"}, {"wang", "x", "-99"}, {"a b", "x", "-3"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(accounts.createUser(QString::fromUtf8(r.login), QString::fromUtf8(r.password),
                                         QString::fromUtf8(r.enterprise)))
            << r.login;
        EXPECT_FALSE(accounts.lastError().isEmpty());
    }
    // Only zhang and li are there. A refused call must leave nothing behind, neither a login nor
    // an employee without one.
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_SYSUSER")), 2);
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_EMPLOYEE")), 2);

    // The new password replaces the old one, which stops working at once.
    ASSERT_TRUE(accounts.setPassword(QStringLiteral("zhang"), QStringLiteral("new one")));
    EXPECT_TRUE(accounts.authenticate(QStringLiteral("zhang"), QStringLiteral("new one")).has_value());
    EXPECT_FALSE(accounts.authenticate(QStringLiteral("zhang"), QStringLiteral("s3cret")).has_value());
}

TEST(Accounts, DemoLoadsADeveloperWithCommunityBuildingsUnitsAndAnAgency) {
    TestHost host;
    DemoKeys keys;
    QString error;
    // The keys filled in here, the developer, the community and the buildings, are used by the
    // queries below in place of fixed numbers.
    ASSERT_TRUE(DemoData::load(host.service(), QStringLiteral("demo"), QStringLiteral("demo password"), &keys,
                               &error))
        << error.toStdString();
    // The developer logs in: active developer row of the login's enterprise.
    const std::optional<AccountInfo> a =
        UserAccounts(host.service()).authenticate(QStringLiteral("demo"), QStringLiteral("demo password"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(host.value(QStringLiteral("select KFSNAME from PLRM.CQJY_KFS where ENTERPRISESN = '%1' and "
                                        "zx_flag_kfs = 1")
                             .arg(a->enterpriseId)),
              DemoData::enterpriseName());
    EXPECT_FALSE(host.service().AddressService()->GetRights(a->enterpriseId).isEmpty());
    // The community with its two buildings (and 8栋 and 9栋 of the issued permit, 5栋 and 6栋 of the
    // drawn-up registrations) and their units, through the consolidated views.
    EXPECT_EQ(host.value(QStringLiteral(
                             "select COMMUNITYNAME from PLRM.RW4_CQJY_ALLCOMMUNITYDATA where cqjy_kfsid='%1'")
                             .arg(keys.developerSn)),
              QStringLiteral("示范花园"));
    // Two buildings from each of the three groups named above: 2 + 2 + 2 = 6.
    EXPECT_EQ(host.count(QStringLiteral("select * from plrm.rw4_cqjy_allspffddata where communitysn='%1' and "
                                        "zx_flag_spf=1")
                             .arg(keys.communityId)),
              6);
    // The same units are counted twice, through the consolidated view and in the his schema. Both
    // must give the full number for a building, so a unit missing from one side, or doubled by a
    // join, shows up here.
    for (qint64 building : keys.buildingSn) {
        EXPECT_EQ(
            host.count(QStringLiteral("select * from PLRM.RW4_CQJY_ALLSPFFHDATA where cqjy_spfsn='%1' and "
                                      "zx_flag_fwfhb=1")
                           .arg(building)),
            keys.unitsPerBuilding);
        EXPECT_EQ(
            host.count(
                QStringLiteral("select * from his.CQJY_FWFHB where CQJY_SPFSN_FWFHB = %1").arg(building)),
            keys.unitsPerBuilding);
    }
    // The room label joins ZRC and FH: 3 and 02 give 302.
    EXPECT_EQ(host.value(QStringLiteral("select FHFH || ' ' || FHZT from PLRM.RW4_CQJY_ALLSPFFHDATA where "
                                        "cqjy_spfsn='%1' and ZRC = 3 and FH = '02'")
                             .arg(keys.buildingSn[0])),
              QStringLiteral("302 未确权未售"));
    EXPECT_EQ(host.value(QStringLiteral("select AGENTNAME from PLRM.CQJY_AGENT where VALID_FLAG = 1")),
              QStringLiteral("示范房地产经纪有限公司"));
    // A second load is refused and adds nothing.
    EXPECT_FALSE(DemoData::load(host.service(), QString(), QString(), nullptr, &error));
    // Still the eight buildings of the first load; rows stored before the refusal would raise the
    // count.
    EXPECT_EQ(host.count(QStringLiteral("PLRM.CQJY_SPF")), 8);
}

// These names break statements that are put together carelessly. QString::arg replaces the lowest
// marker in the whole text, including text inserted earlier. With '%1','%2' and the login %1%2, a
// first arg call gives '%1%2','%2', and a second one would then write the person's name into the
// login. Passing all values in one call, or binding them, avoids this. The apostrophe and the
// backslash test the quoting of SQL literals.
TEST(Accounts, NamesWithPercentSignsQuotesAndBackslashesAreStoredAsTyped) {
    TestHost host;
    host.exec(QStringLiteral(
        "insert into PLRM.UM_ENTERPRISE (CLASS, ID, UPDATECOUNT, ENTERPRISENAME, VALID) values "
        "('TEnterpriseDAO', -3, 1, '测试开发公司', 1)"));
    UserAccounts accounts(host.service());
    const char* const names[] = {"zhao%5", "%1%2", "a%%b", "O'Neil", "x\\y"};
    for (const char* name : names) {
        // Adds the name to each failure message inside the loop, since the line number alone does
        // not tell which one failed.
        SCOPED_TRACE(name);
        const QString login = QString::fromUtf8(name);
        // The person's name carries the same characters, so the employee and user name columns are
        // tested along with the login.
        const QString person = QStringLiteral("用户") + login;
        ASSERT_TRUE(accounts.createUser(login, QStringLiteral("pw"), QStringLiteral("-3"), person))
            << accounts.lastError().toStdString();
        const std::optional<AccountInfo> a = accounts.authenticate(login, QStringLiteral("pw"));
        ASSERT_TRUE(a.has_value()) << accounts.lastError().toStdString();
        EXPECT_EQ(a->loginName, login);
        EXPECT_EQ(a->userName, person);
        EXPECT_EQ(a->employeeName, person);
    }
    // Reads the logins straight from the table in order of their serial number, which is the order
    // of creation, to show that the stored text itself is unchanged and not merely restored on
    // reading.
    EXPECT_EQ(host.column(QStringLiteral("select LOGINNAME from PLRM.UM_SYSUSER order by SYSUSERSN")),
              (QStringList{"zhao%5", "%1%2", "a%%b", "O'Neil", "x\\y"}));
}
