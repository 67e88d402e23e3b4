// quorlith-admin batch FILE: runs the statements of a file (each ends with ';' at the end of a
// line) as one batch: all of them are stored, or none.

#include "AdminCommand.h"
#include "AdminDatabase.h"
#include "data/SqlScript.h"
#include "data/TdmBasicService.h"
#include "util/Gbk.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

namespace {

int run(const AdminContext& ctx) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (ctx.args.size() != 1) {
        err << "Usage: quorlith-admin [--home DIR] batch FILE\n";
        return 2;
    }
    QFile file(ctx.args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        err << "quorlith-admin: cannot read " << ctx.args.first() << ": " << file.errorString() << "\n";
        return 1;
    }
    const QByteArray bytes = file.readAll();
    // UTF-8, or the system's code page 936 for files written by its own tools.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError() && !Gbk::decode(bytes, text)) {
        err << "quorlith-admin: " << ctx.args.first() << " is neither UTF-8 nor GBK text\n";
        return 1;
    }
    const QStringList statements = sqlscript::split(text);
    if (statements.isEmpty()) {
        err << "quorlith-admin: " << ctx.args.first() << " holds no statement\n";
        return 1;
    }
    std::unique_ptr<TdmBasicService> service = admin::openDatabase(ctx, true);
    if (!service)
        return 1;
    IUserManagerService* ums = service->UserManagerService();
    if (!ums->ExecBatch(QStringLiteral("NEW"), StringArray(statements))) {
        err << "quorlith-admin: the batch was not stored: " << ums->lastError() << "\n";
        return 1;
    }
    out << "stored: " << statements.size() << (statements.size() == 1 ? " statement\n" : " statements\n");
    return 0;
}

} // namespace

static AdminCommand batch(QStringLiteral("batch"),
                          QStringLiteral("run the statements of a file as one batch"), run);
