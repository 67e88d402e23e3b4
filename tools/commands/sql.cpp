// quorlith-admin sql "...": runs one Oracle SQL statement and prints its rows as tab-separated
// text with a header line; NULL is an empty field.

#include "AdminCommand.h"
#include "AdminDatabase.h"
#include "data/OracleValues.h"
#include "data/TdmBasicService.h"

#include <QTextStream>

namespace {

// Turns one value into text that fits a single output field. A blob is shown by its size only.
QString field(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<blob of %1 bytes>").arg(value.toByteArray().size());
    QString text = oravalue::text(value);
    // One row per line, one field per column.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // CR and LF are replaced separately, so a CR LF pair becomes two spaces.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

int run(const AdminContext& ctx) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The words are joined again, so a statement passed as several shell arguments works too:
    // select and 1 become "select 1".
    const QString statement = ctx.args.join(QLatin1Char(' ')).trimmed();
    if (statement.isEmpty()) {
        err << "Usage: quorlith-admin [--home DIR] sql \"STATEMENT\"\n";
        return 2;
    }
    // An existing database is required, so a wrong --home is reported instead of getting a new,
    // empty one.
    std::unique_ptr<TdmBasicService> service = admin::openDatabase(ctx, true);
    if (!service)
        return 1;
    QueryResult result;
    if (!service->engine().execute(statement, &result)) {
        err << "quorlith-admin: " << service->engine().lastError() << "\n";
        return 1;
    }
    // The column list decides the output form, not the number of rows. A result with columns but
    // no rows still prints its header line, while one without columns prints the count of changed
    // rows.
    if (result.columns.isEmpty()) {
        out << "rows changed: " << result.rowsAffected << "\n";
        return 0;
    }
    QStringList header;
    for (const ResultColumn& c : std::as_const(result.columns))
        header.append(c.name);
    out << header.join(QLatin1Char('\t')) << "\n";
    for (const auto& row : std::as_const(result.rows)) {
        QStringList fields;
        for (const QVariant& v : row)
            fields.append(field(v));
        out << fields.join(QLatin1Char('\t')) << "\n";
    }
    return 0;
}

} // namespace

static AdminCommand sql(QStringLiteral("sql"), QStringLiteral("run one Oracle SQL statement, print its rows"),
                        run);
