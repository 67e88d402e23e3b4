/*
 * Gives controllers one place for record copying, queries and sequence values: most copying and
 * the SQL building go to RecordBinding, queries to the data service. A service must be bound
 * first, through BindContext or BindDataService; without one GetQueryBySQL and GetID fail with a
 * reason. Failures leave their text in lastError_, which a later success does not clear, so read
 * it only after a failed call.
 */
#include "TVqPageControl.h"

#include "Failure.h"
#include "HostContext.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"

TVqPageControl::TVqPageControl(QObject* parent) : QObject(parent) {}

TVqPageControl::~TVqPageControl() = default;

void TVqPageControl::BindDataService(TdmBasicService* service) {
    // The query dataset and the user manager follow the service, so binding null clears all three.
    DataService = service;
    QueryDataSet = service ? service->QueryDataSet() : nullptr;
    UserManagerService = service ? service->UserManagerService() : nullptr;
}

void TVqPageControl::BindContext(const HostContext& context) {
    // Only the address of the context is kept, while the user is copied: a later change to
    // context.User does not show in SysUser().
    context_ = &context;
    BindDataService(context.DataService);
    SkinData = context.SkinData;
    sysUser_.Assign(context.User);
}

void TVqPageControl::FillForm(const QWidget* container, const TBasicDTO& record, const QString& suffix) {
    RecordBinding::FillForm(container, record, suffix);
}

bool TVqPageControl::FillDTOByPage(const QWidget* container, TBasicDTO& record, const QString& suffix) {
    return RecordBinding::FillDTOByPage(container, record, suffix);
}

bool TVqPageControl::FillDTOByPanel(const QWidget* container, TBasicDTO& record) {
    return RecordBinding::FillDTOByPanel(container, record);
}

// Fields with no matching property are ignored, and properties with no matching field keep their
// value and their place on the null list.
void TVqPageControl::FillDTOByDS(TClientDataSet& fields, TBasicDTO& record) {
    if (!fields.Active() || fields.IsEmpty())
        return;
    for (int i = 0; i < fields.FieldCount(); ++i) {
        TField field = fields.Fields(i);
        const int prop = record.IndexOf(field.FieldName());
        if (prop < 0)
            continue;
        const QString name = record.Property(prop).name;
        QStringList& nulls = record.GetNullList();
        if (field.IsNull()) {
            record.Set(prop, QVariant());
            if (!nulls.contains(name, Qt::CaseInsensitive))
                nulls.append(name);
            continue;
        }
        if (record.Set(prop, field.AsVariant()))
            nulls.removeIf([&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    }
}

bool TVqPageControl::SetDTOValue(TBasicDTO& record, const QString& property, const QVariant& value) {
    return RecordBinding::SetDTOValue(record, property, value, &lastError_);
}

bool TVqPageControl::GetQueryBySQL(TClientDataSet& dataSet, const QString& sql) {
    if (!DataService) {
        lastError_ = QStringLiteral("no data service");
        return false;
    }
    if (DataService->GetQueryBySQL(dataSet, sql, -1))
        return true;
    lastError_ = DataService->lastError();
    return false;
}

QString TVqPageControl::GetID(const QString& sequence) {
    if (!DataService) {
        lastError_ = QStringLiteral("no data service");
        return QString();
    }
    TClientDataSet ds;
    // For PLRM.CQJY_COMMUNITYSN this runs: select PLRM.CQJY_COMMUNITYSN.nextval from dual. Each
    // successful read uses up a number, which a rollback does not give back.
    if (!DataService->GetQueryBySQL(ds, QStringLiteral("select %1.nextval from dual").arg(sequence), -1) ||
        ds.IsEmpty()) {
        lastError_ = DataService->lastError();
        return QString();
    }
    return ds.Fields(0).AsString();
}

QString TVqPageControl::NeedID(const QString& sequence) {
    const QString id = GetID(sequence);
    // Throwing stops a commit from going on with an empty key; the caller's try block must catch
    // EFail and roll back.
    if (id.isEmpty())
        throw EFail(lastError_.isEmpty() ? QStringLiteral("fail!") : lastError_);
    return id;
}

QString TVqPageControl::GetSQLByDTO(const QString& table, const QString& where, const QString& keyValue,
                                    const QString& daoClass, const QString& updateCount,
                                    const TBasicDTO& record) const {
    return RecordBinding::GetSQLByDTO(table, where, keyValue, daoClass, updateCount, record);
}
