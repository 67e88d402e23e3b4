/*
 * Stores the scanned materials of a request and then uploads their picture files. DoCommit runs
 * two stages in a fixed order: CommitBwcl writes all rows and a log entry in one transaction, and
 * UploadPictures afterwards sends the files outside it. The ScanState text of a material and the
 * PageState text of a page choose the statements. The record states and keys that the transaction
 * leaves behind tell the upload which pages it has to send.
 */
#include "data/ServerTransaction.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_Scan.h"
#include "forms/Failure.h"
#include "upcBwclApply.h"
#include "util/SqlText.h"

#include <QFileInfo>
#include <exception>

namespace {

using SqlText::quote;

const QString kTitle = QStringLiteral("材料扫描提示");

// ScanState values that choose a branch in CommitBwcl. 原有 and 保留 match no branch there, so a
// material that has been committed is left alone until its state changes again.
const QString kAdded = QStringLiteral("增加");
const QString kStored = QStringLiteral("原有");
const QString kChanged = QStringLiteral("修改");
const QString kDeleted = QStringLiteral("删除");
const QString kReadOnly = QStringLiteral("读取");
const QString kKept = QStringLiteral("保留");

// PageState values, read by CommitContent. Store and Keep are the resting states: a page in either
// of them causes no statement.
const QString kPageAdd = QStringLiteral("Add");
const QString kPageStore = QStringLiteral("Store");
const QString kPageUpdate = QStringLiteral("Update");
const QString kPageDel = QStringLiteral("Del");
const QString kPageRead = QStringLiteral("Read");
const QString kPageKeep = QStringLiteral("Keep");

const QString kSource = QStringLiteral("DEV_SCAN");

QString text(const TBasicDTO& record, const char* name) {
    return record.AsString(QString::fromLatin1(name));
}

// Integers go into the material row as decimal text, 0 when unassigned.
QString number(const TBasicDTO& record, const char* name) {
    return quote(QString::number(record.AsInteger(QString::fromLatin1(name))));
}

bool hasPicture(const TBLOBOBJ& page) {
    return !text(page, "CONTENTNAME").trimmed().isEmpty();
}

// Counted over the whole page list, deleted and dropped pages included.
QString progressOf(const TBwcl& material) {
    // With three pages, one picture gives 扫描中 and three give 已完成. An empty page list has no
    // pictures either, so it counts as 未扫描 and not as finished.
    const TBLOBOBJList& pages = material.GetBlobObjList();
    int withPicture = 0;
    for (const TBLOBOBJ* page : pages.All())
        withPicture += hasPicture(*page) ? 1 : 0;
    if (withPicture <= 0)
        return QStringLiteral("未扫描");
    return pages.Count() > withPicture ? QStringLiteral("扫描中") : QStringLiteral("已完成");
}

// Blank statements are dropped here, so callers can pass on composed SQL without testing whether
// there was anything to write.
void send(ServerTransaction& txn, const QString& sql) {
    if (!sql.trimmed().isEmpty())
        txn.Exec(sql);
}

// Only a blank Source is filled; a page that already names its source keeps it.
void fillSource(TBLOBOBJ& page) {
    if (text(page, "Source").trimmed().isEmpty())
        page.Set(QStringLiteral("Source"), kSource);
}

// Inserted or updated by a commit: a record that never reached the database has no key, whatever
// its record state says.
bool written(const TBasicDTO& record, const char* key) {
    // Compared with 0 and not tested for a positive value, because the keys given out here are
    // negative.
    return (record.RecordState() == TBasicDTO::stNew || record.RecordState() == TBasicDTO::stChanged) &&
           record.AsInteger(QString::fromLatin1(key)) != 0;
}

} // namespace

void TpcBwclApply::DoCommit() {
    SetLogBasicIfo(QStringLiteral("影象扫描模块"), RequestSN);
    const auto tell = [this](const QString& message) {
        showDlg(kTitle, message, QString(), QStringLiteral("提示"), SkinData);
    };
    // The rows must come first: a new page gets its BLOBOBJSN inside this call, and the upload
    // finds its row by that key.
    if (!CommitBwcl(BwclList)) {
        tell(QStringLiteral("材料提交失败！"));
        return;
    }
    if (!UploadPictures()) {
        // The rows are stored; the window stays open so that the next commit uploads the rest.
        FillBwclList(false);
        tell(QStringLiteral("材料影像内容提交失败,请稍后重新提交！"));
        return;
    }
    tell(QStringLiteral("材料提交成功！"));
    // Reached only when both rows and pictures went through; the two failure paths return earlier
    // and leave the scan window without a modal result.
    if (frmscan)
        frmscan->SetModalResult(TfrmBasic::mrOk);
}

bool TpcBwclApply::CommitBwcl(TBwclList& materials) {
    if (!UserManagerService)
        return false;
    // The statements are composed on copies: a rolled-back attempt leaves every key and state as
    // it was, so the next commit writes all of it again.
    TBwclList work;
    work.AssignFrom(materials);
    ServerTransaction txn(*UserManagerService);
    // Checked before the loop, so a busy service costs no keys: NeedID is first called further
    // down.
    if (txn.Busy())
        return false;
    try {
        for (TBwcl* material : work.All()) {
            const QString operation = text(*material, "ScanState");
            if (operation == kAdded || operation == kReadOnly) {
                // A 读取 material is inserted as a new row in the same way as an added one; the two
                // differ only in the ScanState they end with, 保留 against 原有.
                material->SetRecordState(TBasicDTO::stNew);
                // The minus sign is put in front of the drawn number, so 57 becomes the key -57.
                material->Set(QStringLiteral("BWCLSN"),
                              QStringLiteral("-") + NeedID(QStringLiteral("PLRM.BWCLSN")));
                material->Set(QStringLiteral("ScanState"), operation == kAdded ? kStored : kKept);
                // Key, state and progress are all set before GetSQLByDTO reads the material below;
                // anything set after that call would be missing from the PLRM.bwcl row.
                material->Set(QStringLiteral("ScanProgress"), progressOf(*material));
                const QString key = text(*material, "BWCLSN");
                // One arg call with all ten values replaces the markers in a single pass. Chained
                // calls would search the inserted text again, and a material name containing "%3"
                // would then be damaged.
                send(txn, QStringLiteral("insert into PLRM.BWCL_WEB (BWCLSN, REQUESTSN, REQUESTTYPE, "
                                         "BWCLLXSN_BWCL, JS, YS, ZH, YC, BWCLMC, SXH) values (%1, %2, %3, "
                                         "%4, %5, %6, %7, %8, %9, %10)")
                              .arg(quote(key), quote(RequestSN), quote(RequestType),
                                   number(*material, "BWCLLXSN_BWCL"), number(*material, "JS"),
                                   number(*material, "YS"), quote(text(*material, "ZH")),
                                   quote(text(*material, "YC")), quote(text(*material, "BWCLMC")),
                                   number(*material, "SXH")));
                // Must follow the setting of BWCLSN, which CommitContent reads as the parent key
                // of its link rows.
                CommitContent(txn, *material, material->GetBlobObjList());
                send(txn, GetSQLByDTO(QStringLiteral("PLRM.bwcl"), QString(), key, QString(), QString(),
                                      *material));
            } else if (operation == kChanged && !text(*material, "BWCLSN").isEmpty()) {
                // A 修改 material gets here only with a BWCLSN, since both updates below find their
                // row by it.
                material->SetRecordState(TBasicDTO::stChanged);
                CommitContent(txn, *material, material->GetBlobObjList());
                material->Set(QStringLiteral("ScanState"), kStored);
                material->Set(QStringLiteral("ScanProgress"), progressOf(*material));
                // Quoted once here because it is spliced into both conditions as it stands. The
                // insert branch keeps its key bare, since GetSQLByDTO is handed the key itself
                // there.
                const QString key = quote(text(*material, "BWCLSN"));
                send(txn, QStringLiteral("update PLRM.BWCL_WEB set JS=%2, YS=%3, ZH=%4, YC=%5, BWCLMC=%6, "
                                         "SXH=%7 where BWCLSN=%1")
                              .arg(key, number(*material, "JS"), number(*material, "YS"),
                                   quote(text(*material, "ZH")), quote(text(*material, "YC")),
                                   quote(text(*material, "BWCLMC")), number(*material, "SXH")));
                send(txn, GetSQLByDTO(QStringLiteral("PLRM.bwcl"), QStringLiteral("BWCLSN=") + key, QString(),
                                      QString(), QString(), *material));
            } else if (operation == kDeleted) {
                // This state also keeps the material out of the upload, because written() accepts
                // only new and changed records.
                material->SetRecordState(TBasicDTO::stDeleted);
                const QString key = quote(text(*material, "BWCLSN"));
                // The page rows are found through the link table, so they have to go before the
                // links do. With the two statements swapped, the subquery would find nothing and
                // the pages would stay behind.
                send(txn, QStringLiteral("delete from PLRM.BLOBOBJ where BLOBOBJSN in (select CHILDID from "
                                         "PLRM.BWCL_BLOBOBJ where PARENTID=%1)")
                              .arg(key));
                send(txn, QStringLiteral("delete from PLRM.BWCL_BLOBOBJ where PARENTID=%1").arg(key));
                send(txn, QStringLiteral("delete from PLRM.BWCL_WEB where BWCLSN=%1").arg(key));
                send(txn, QStringLiteral("delete from PLRM.BWCL where BWCLSN=%1").arg(key));
            }
        }
        // Request types not named below are logged as HOUSETRADE; TASSUREDRIGHT, for example, is
        // logged as HOUSEREG.
        QString entityType = QStringLiteral("HOUSETRADE");
        if (RequestType == QLatin1String("TPRESELLLICENCE"))
            entityType = QStringLiteral("PRESELL");
        else if (RequestType == QLatin1String("TASSUREDRIGHT"))
            entityType = QStringLiteral("HOUSEREG");
        // Sent within the same transaction, so a rolled-back attempt leaves no success entry in
        // the log.
        send(txn, GetLogSQL(QStringLiteral("成功提交了扫描材料。"), QStringLiteral("开发商远程日志"),
                            RequestSN, entityType));
        txn.Commit();
    } catch (const std::exception&) {
        txn.Rollback();
        return false;
    }
    // Committed: the materials and pages take what the transaction wrote, each staying the same
    // object (the window points at them).
    for (int i = 0; i < materials.Count(); ++i) {
        // Copies and originals are paired by position. That holds because work was filled from
        // this list and nothing above adds or removes an element, not even for deleted materials.
        TBwcl& material = *materials[i];
        const TBwcl& done = *work[i];
        // The qualified call copies only the basic record part. The page list is handled
        // separately below, page by page, so that pointers to the existing pages stay valid.
        material.TBasicDTO::Assign(done);
        TBLOBOBJList& pages = material.GetBlobObjList();
        const TBLOBOBJList& donePages = done.GetBlobObjList();
        for (int j = 0; j < pages.Count() && j < donePages.Count(); ++j)
            pages[j]->Assign(*donePages[j]);
    }
    return true;
}

// Expects a material whose BWCLSN is already set. Add turns into Store and Read into Keep as the
// rows are written, so the next commit does not insert the same page twice. The changes are made
// on the pages passed in, which are CommitBwcl's working copies.
void TpcBwclApply::CommitContent(ServerTransaction& txn, TBwcl& material, TBLOBOBJList& pages) {
    for (TBLOBOBJ* page : pages.All()) {
        const QString pageState = text(*page, "PageState");
        if (pageState == kPageAdd || pageState == kPageRead) {
            fillSource(*page);
            page->SetRecordState(TBasicDTO::stNew);
            // A drawn number 812 gives -812. Text that is not a number makes toLongLong return 0,
            // which the next test catches before this page has sent any statement.
            const qint64 key = (QStringLiteral("-") + NeedID(QStringLiteral("PLRM.BLOBOBJSN"))).toLongLong();
            if (key == 0)
                throw EFail(QStringLiteral("no page key"));
            page->Set(QStringLiteral("BLOBOBJSN"), key);
            page->Set(QStringLiteral("PageState"), pageState == kPageAdd ? kPageStore : kPageKeep);
            const QString keyText = QString::number(key);
            // Marker %1 is used twice, so the page key serves as both ID and CHILDID: page -812 of
            // material -57 gives the row ID -812, PARENTID -57, CHILDID -812.
            send(txn, QStringLiteral("insert into PLRM.BWCL_BLOBOBJ (ID, PARENTCLASS, PARENTID, CHILDCLASS, "
                                     "CHILDID, SEQUENCENO) values (%1, 'TBWCLDAO', %2, 'TBLOBOBJDAO', %1, 1)")
                          .arg(quote(keyText), quote(text(material, "BWCLSN"))));
            send(txn, GetSQLByDTO(QStringLiteral("PLRM.BLOBOBJ"), QString(), keyText, QString(), QString(),
                                  *page));
        } else if (pageState == kPageUpdate) {
            // Every key this controller writes is negative: any key means a stored row.
            if (page->AsInteger(QStringLiteral("BLOBOBJSN")) == 0)
                continue;
            // State, source and null list are all settled before the statement is composed from
            // the page at the end of this branch.
            page->SetRecordState(TBasicDTO::stChanged);
            page->Set(QStringLiteral("PageState"), kPageStore);
            fillSource(*page);
            // A cleared picture is stored as cleared, not left with its old name.
            if (!hasPicture(*page) &&
                !page->GetNullList().contains(QStringLiteral("CONTENTNAME"), Qt::CaseInsensitive))
                page->GetNullList().append(QStringLiteral("CONTENTNAME"));
            send(txn, GetSQLByDTO(QStringLiteral("PLRM.BLOBOBJ"),
                                  QStringLiteral("BLOBOBJSN=") + quote(text(*page, "BLOBOBJSN")), QString(),
                                  QString(), QString(), *page));
        } else if (pageState == kPageDel) {
            page->SetRecordState(TBasicDTO::stDeleted);
            const QString key = quote(text(*page, "BLOBOBJSN"));
            // The link can go first here, unlike when a whole material is deleted, because the
            // page key is already known and need not be looked up through it.
            send(txn, QStringLiteral("delete from PLRM.BWCL_BLOBOBJ where CHILDID=%1").arg(key));
            send(txn, QStringLiteral("delete from PLRM.BLOBOBJ where BLOBOBJSN=%1").arg(key));
        }
    }
}

// Stops at the first failed file. Pages sent before it are already marked stLoaded, so a repeated
// commit takes up the work at the page that failed.
bool TpcBwclApply::UploadPictures() {
    if (!DataService)
        return false;
    for (TBwcl* material : BwclList.All()) {
        // Skips the material together with all its pages.
        if (!written(*material, "BWCLSN"))
            continue;
        for (TBLOBOBJ* page : material->GetBlobObjList().All()) {
            // Leaves out pages that were only read from the database, deleted pages, and pages
            // whose picture was cleared, which have no content to send.
            if (!written(*page, "BLOBOBJSN") || !hasPicture(*page))
                continue;
            const QString file = text(*page, "LocalFile");
            if (file.isEmpty() || !QFileInfo(file).isFile())
                continue;
            try {
                if (!DataService->UploadBlob(QStringLiteral("PLRM.blobobj"), QStringLiteral("blobobj_data"),
                                             QStringLiteral("blobobjsn"),
                                             QString::number(page->AsInteger(QStringLiteral("BLOBOBJSN"))),
                                             file))
                    return false;
            } catch (const std::exception&) {
                return false;
            }
            // Uploaded: a later commit in the same window does not send it again.
            page->SetRecordState(TBasicDTO::stLoaded);
        }
    }
    return true;
}
