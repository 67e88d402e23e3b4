// A second process on a test's database file, driven by the multi-process data tests.
//
// DB is the test's program folder or database file.
//   data_peer hold-lock DB MILLISECONDS   take the write lock, say "locked", hold it, give it up
//   data_peer big-batch DB STATEMENTS     say "started", then run one batch of that many inserts
//   data_peer draw DB COUNT               say "ready", wait for a line, then draw COUNT sequence
//                                         values and COUNT reserved numbers, one per output line
//   data_peer apply DB ENTERPRISE:COUNT   say "ready", wait for a line, then commit COUNT permit
//                                         applications of that developer, each in one batch

#include "config/ProgramFolder.h"
#include "data/ProgramDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <iostream>
#include <string>

namespace {

// A program folder (its sys/quorlith.ini chooses the engine) or an SQLite database file.
std::unique_ptr<TdmBasicService> open(const QString& where) {
    QString error;
    std::unique_ptr<TdmBasicService> service;
    if (QFileInfo(where).isDir()) {
        ProgramFolder::setRoot(where);
        service = ProgramDatabase::open(&error, nullptr, 10000);
    } else {
        SqliteEngine::Options options;
        options.path = where;
        options.busyTimeoutMs = 10000;
        service = ProgramDatabase::open(options, SchemaSource::builtIn(), &error);
    }
    if (!service)
        QTextStream(stderr) << "data_peer: " << error << "\n";
    return service;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (args.size() != 3)
        return 2;
    std::unique_ptr<TdmBasicService> service = open(args.at(1));
    if (!service)
        return 1;
    const int n = args.at(2).toInt();
    if (args.first() == QLatin1String("hold-lock")) {
        if (!service->engine().beginTransaction()) {
            QTextStream(stderr) << "data_peer: " << service->engine().lastError() << "\n";
            return 1;
        }
        // On a server engine the lock is on rows: hold every flag row.
        if (!service->engine().execute(QStringLiteral("update PLRM.UM_PUBLICFLAG set VALUE = VALUE"))) {
            QTextStream(stderr) << "data_peer: " << service->engine().lastError() << "\n";
            return 1;
        }
        out << "locked" << Qt::endl;
        QThread::msleep(static_cast<unsigned long>(n));
        service->engine().rollback();
        out << "released" << Qt::endl;
        return 0;
    }
    if (args.first() == QLatin1String("big-batch")) {
        StringArray batch;
        for (int i = 1; i <= n; ++i)
            batch.Add(
                QStringLiteral("insert into PLRM.UM_LOG (ID, LOGS, LOGDATETIME, LOGTYPE, CLASS, UPDATECOUNT) "
                               "values (%1, 'peer batch row %1', sysdate, '开发商远程日志', 'TLogDAO', 1)")
                    .arg(i));
        out << "started" << Qt::endl;
        const bool stored = service->UserManagerService()->ExecBatch(QStringLiteral("NEW"), batch);
        out << (stored ? "stored" : "failed") << Qt::endl;
        return stored ? 0 : 1;
    }
    if (args.first() == QLatin1String("apply")) {
        const QString developer = args.at(2).section(QLatin1Char(':'), 0, 0);
        const int count = args.at(2).section(QLatin1Char(':'), 1).toInt();
        out << "ready" << Qt::endl;
        std::string go;
        std::getline(std::cin, go);
        for (int i = 1; i <= count; ++i) {
            if (!service->GetData(QStringLiteral("select PLRM.CQJY_YSXKZSN.nextval v from dual")))
                return 1;
            const QString sn = service->QueryDataSet()->FieldByName(QStringLiteral("v")).AsString();
            StringArray batch;
            batch.Add(
                QStringLiteral("insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, CLASS, UPDATECOUNT, XMMC, "
                               "CQJY_KFSSN, JB_DATE) values (%1, %1, 'TCQJY_YSXKZDAO', 1, '项目%2', %3, "
                               "sysdate)")
                    .arg(sn, QString::number(i), developer));
            batch.Add(
                QStringLiteral("insert into PLRM.CQJY_YSXKZ_REQUEST (CQJY_YSXKZSN, REQUEST_DATE, SYSUSERSN, "
                               "REQUEST_STATUS) values (%1, sysdate, 7, 1)")
                    .arg(sn));
            batch.Add(QStringLiteral("update PLRM.UM_NUMBERRULE set NEXTNUMBER = NEXTNUMBER where RULENAME = "
                                     "'系统保留合同编号'"));
            if (!service->UserManagerService()->ExecBatch(QStringLiteral("NEW"), batch)) {
                QTextStream(stderr) << "data_peer: " << service->UserManagerService()->lastError() << "\n";
                return 1;
            }
            out << "stored " << sn << "\n";
        }
        out.flush();
        return 0;
    }
    if (args.first() == QLatin1String("draw")) {
        out << "ready" << Qt::endl;
        std::string go;
        std::getline(std::cin, go);
        IUserManagerService* ums = service->UserManagerService();
        for (int i = 0; i < n; ++i) {
            if (!service->GetData(QStringLiteral("select PLRM.CQJY_FWFHSN.nextval v from dual")))
                return 1;
            out << "seq " << service->QueryDataSet()->FieldByName(QStringLiteral("v")).AsString() << "\n";
            const QString number = ums->NextReservedNumber(0, QStringLiteral("系统保留合同编号"));
            if (number.isEmpty()) {
                QTextStream(stderr) << "data_peer: " << ums->lastError() << "\n";
                return 1;
            }
            out << "no " << number << "\n";
        }
        out.flush();
        return 0;
    }
    return 2;
}
