#pragma once

#include "RecordBinding.h"
#include "TfrmBasic.h"
#include "model/SysUser.h"
#include "model/TBasicDTO.h"

#include <QObject>
#include <QString>

class IUserManagerService;
struct HostContext;
class TClientDataSet;
class TdmBasicService;

// The page-control base of every controller: copying between records and controls by name,
// queries, sequence values and SQL from records. The creator fills the context fields before the
// controller's entry method runs.
class TVqPageControl : public QObject {
    Q_OBJECT
public:
    explicit TVqPageControl(QObject* parent = nullptr);
    ~TVqPageControl() override;

    // --- context filled by the creator
    TdmBasicService* DataService = nullptr;
    TClientDataSet* QueryDataSet = nullptr;            // the data service's query dataset
    IUserManagerService* UserManagerService = nullptr; // copy of DataService->UserManagerService()
    TbsSkinData* SkinData = nullptr;
    // The controller's own user; the creator copies its user into it with Assign.
    TSysUser* SysUser() { return &sysUser_; }
    const TSysUser* SysUser() const { return &sysUser_; }

    // Fills the fields above from a data service: its query dataset and its remote interface.
    void BindDataService(TdmBasicService* service);
    // Takes the shell's context: the data service, the skin data and a copy of the user. A
    // controller with context fields of its own (KFS, ConfigXML, AppName...) takes them too. The
    // context must outlive the controller.
    virtual void BindContext(const HostContext& context);
    // The context bound last, or null.
    const HostContext* Context() const { return context_; }

    // --- copying by name (suffix "W" for editable controls)
    void FillForm(const QWidget* container, const TBasicDTO& record,
                  const QString& suffix = QStringLiteral("W"));
    bool FillDTOByPage(const QWidget* container, TBasicDTO& record,
                       const QString& suffix = QStringLiteral("W"));
    bool FillDTOByPanel(const QWidget* container, TBasicDTO& record);
    // Copies the fields of the dataset's current row into the properties of the same name; NULL
    // fields go on the record's null list. Nothing happens for an empty dataset.
    void FillDTOByDS(TClientDataSet& fields, TBasicDTO& record);
    bool SetDTOValue(TBasicDTO& record, const QString& property, const QVariant& value);

    // --- data
    bool GetQueryBySQL(TClientDataSet& dataSet, const QString& sql);
    // The next value of a sequence ("PLRM.CQJY_COMMUNITYSN") as text; empty when it could not be
    // read (the reason is in LastError()). Reads through a dataset of its own, so the query
    // dataset keeps its rows.
    QString GetID(const QString& sequence);
    // GetID that raises EFail when no value could be read, for use inside a commit.
    QString NeedID(const QString& sequence);
    QString GetSQLByDTO(const QString& table, const QString& where, const QString& keyValue,
                        const QString& daoClass, const QString& updateCount, const TBasicDTO& record) const;

    QString LastError() const { return lastError_; }

protected:
    QString lastError_;

private:
    TSysUser sysUser_;
    const HostContext* context_ = nullptr;
};
