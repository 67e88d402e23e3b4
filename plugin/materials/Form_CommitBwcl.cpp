/*
 * Shows the materials belonging to a request, lets the user change them and writes the result to
 * the database. FormShow fills the in-memory list cdsBwcl_ from a catalogue query and the stored
 * materials. From then on editflag decides a row's fate: New1 comes from the catalogue, New was
 * added or loaded, Old is stored and unchanged, Edit is stored and changed, Del awaits deletion
 * and is hidden. Saving and the three submissions all end in run, which turns these marks into SQL
 * within one transaction. An XML file can keep the list for a later request.
 */
#include "Form_CommitBwcl.h"

#include "config/ProgramFolder.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/ServerTransaction.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_dataadd.h"
#include "dialogs/Form_datachoose.h"
#include "forms/Failure.h"
#include "forms/TpcSystem.h"
#include "model/SysUser.h"
#include "util/Gbk.h"
#include "util/SqlText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringDecoder>
#include <QXmlStreamWriter>

TfrmCommitBwcl* frmCommitBwcl = nullptr;

namespace {

using SqlText::quote;

// The catalogue query in FormShow returns the same character as a literal; both have to agree,
// because a row counts as ticked only if the text is equal to this one.
const QString kTick = QStringLiteral("√");
const QString kUntick = QStringLiteral(" ");
const QString kDel = QStringLiteral("Del");
const QString kHint = QStringLiteral("提示");
const QString kAddTitle = QStringLiteral("材料添加提示");
const QString kFileTitle = QStringLiteral("业务提交提示");
const QString kListElement = QStringLiteral("历史同办文类型材料");

// The list's columns, in their order; bwclsn is the only number.
const char* const kColumns[] = {"checkstatus",   "editflag",        "CLLXNAME", "BWCLLXSN",
                                "bwclsn",        "bwcllx_flag",     "JS",       "YS",
                                "CertificateNO", "CertificateType", "Remark",   "committype"};

// The attributes of a material in the list file, in the order they are written.
const char* const kFileAttributes[] = {"CertificateNO", "JS",     "YS",           "CertificateType",
                                       "EditFlag",      "bwclsn", "BWCLLXSN_BWCL"};

// Rows marked "Del" stay in the dataset, because run still needs their keys to delete them; this
// filter only takes them out of sight.
bool visibleRow(const TRecordView& row) {
    return row.text(QStringLiteral("editflag")) != kDel;
}

void tell(const QString& title, const QString& text) {
    showDlg(title, text, QString(), kHint);
}

QString catalogueFlag(const QString& kind) {
    if (kind == QLatin1String("YSXKZ"))
        return QStringLiteral("SPFYSXKZSQ");
    if (kind == QLatin1String("SPFQQ"))
        return QStringLiteral("FWSYQCSDJ-3");
    // Any other kind is taken as the first-trade case. caption, RequestType and btnNextClick fall
    // back in the same way, so a new kind has to be added in all four.
    return QStringLiteral("FWSYQZYDJ-1");
}

QString caption(const QString& kind) {
    if (kind == QLatin1String("YSXKZ"))
        return QStringLiteral("预售申请提交");
    if (kind == QLatin1String("SPFQQ"))
        return QStringLiteral("提交商品房初始登记申请");
    return QStringLiteral("提交办证申请");
}

// --- the list file

struct ListFile {
    QString declaration; // as the file has it, written back unchanged
    bool gbk = false;    // else UTF-8
    QDomDocument doc;
};

// The callers give Missing a message of its own. Unreadable covers a file that cannot be opened,
// an encoding not handled here, bytes that do not decode and text that is not XML.
enum class ReadResult { Ok, Missing, Unreadable };

ReadResult readListFile(const QString& path, ListFile& file) {
    if (!QFileInfo::exists(path))
        return ReadResult::Missing;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    QByteArray bytes = f.readAll();
    // A byte order mark would stand in front of the declaration and keep the pattern below from
    // matching. It is not put back when the file is written.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // The declaration names the encoding; it is kept apart, so the parser sees decoded text only.
    static const QRegularExpression declaration(QStringLiteral("^\\s*(<\\?xml\\s[^>]*\\?>)"));
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    // Latin-1 turns each byte into one character, so positions in the match are also byte offsets.
    // The declaration is found only if it ends within the first 512 bytes.
    const QRegularExpressionMatch d = declaration.match(QString::fromLatin1(bytes.left(512)));
    // Holds when there is no declaration or when it names no encoding.
    QString name = QStringLiteral("UTF-8");
    int skip = 0;
    if (d.hasMatch()) {
        file.declaration = d.captured(1);
        // The content starts right behind the declaration. With <?xml version="1.0"
        // encoding="GBK"?> at the very start, skip becomes 36 and name becomes GBK; a lower-case
        // gbk gives the same name through toUpper.
        skip = static_cast<int>(d.capturedEnd(1));
        const QRegularExpressionMatch e = encoding.match(file.declaration);
        if (e.hasMatch())
            name = e.captured(1).toUpper();
    }
    QString text;
    // The four names share one decoder, and the gbk flag makes writeListFile encode with its
    // counterpart, so the bytes keep matching the declaration that is written back.
    if (name == QLatin1String("GBK") || name == QLatin1String("GB2312") || name == QLatin1String("GB18030") ||
        name == QLatin1String("CP936")) {
        file.gbk = true;
        if (!Gbk::decode(bytes.mid(skip), text))
            return ReadResult::Unreadable;
    } else if (name == QLatin1String("UTF-8") || name == QLatin1String("UTF8")) {
        // The decoder replaces bad bytes and goes on; without the hasError test a damaged file
        // would be loaded with altered text and later saved that way.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes.mid(skip));
        if (utf8.hasError())
            return ReadResult::Unreadable;
    } else {
        return ReadResult::Unreadable;
    }
    // Ok therefore promises a root element, and callers use documentElement without a test of
    // their own.
    if (!file.doc.setContent(text) || file.doc.documentElement().isNull())
        return ReadResult::Unreadable;
    return ReadResult::Ok;
}

// Writes a node and, by recursion, what is below it. The DOM gives no dependable order of
// attributes, so they are put out here in a fixed one and an unchanged list gives the same text
// again.
void writeNode(QXmlStreamWriter& out, const QDomNode& node) {
    if (node.isElement()) {
        const QDomElement e = node.toElement();
        out.writeStartElement(e.tagName());
        // The attributes of a material in their fixed order, any others after them by name.
        const QDomNamedNodeMap attributes = e.attributes();
        // Starts with all attribute names and loses those written in the fixed order; what is left
        // is sorted and follows, so an attribute this code does not know survives a save.
        QStringList rest;
        for (int i = 0; i < attributes.count(); ++i)
            rest << attributes.item(i).nodeName();
        for (const char* a : kFileAttributes) {
            const QString name = QString::fromLatin1(a);
            if (e.hasAttribute(name)) {
                out.writeAttribute(name, e.attribute(name));
                rest.removeAll(name);
            }
        }
        rest.sort();
        for (const QString& name : std::as_const(rest))
            out.writeAttribute(name, e.attribute(name));
        for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(out, child);
        out.writeEndElement();
    } else if (node.isCDATASection()) {
        out.writeCDATA(node.nodeValue());
    } else if (node.isText()) {
        // White space between elements is dropped, because the writer does its own indenting and
        // it would add up with every save. As the only child it is the element's content and is
        // kept.
        if (!node.nodeValue().trimmed().isEmpty() || node.parentNode().childNodes().count() == 1)
            out.writeCharacters(node.nodeValue());
    } else if (node.isComment()) {
        out.writeComment(node.nodeValue());
    } else if (node.isProcessingInstruction()) {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        // The declaration is held back here, since writeListFile puts the saved one in front and a
        // second would make the file invalid XML.
        if (pi.target().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0)
            out.writeProcessingInstruction(pi.target(), pi.data());
    }
}

// Characters code page 936 cannot hold go into the file as character references.
QString referenceUnencodable(const QString& text) {
    if (Gbk::firstUnencodable(text).isEmpty())
        return text;
    QString out;
    // Taken as whole code points, so a character outside the basic plane, a surrogate pair in
    // QString, gives one reference and not two halves.
    const QList<uint> points = text.toUcs4();
    for (const uint cp : points) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        // U+1F600, for example, becomes &#x1f600; while a character the code page holds passes
        // unchanged. This works on the finished text: done before the XML writer ran, the
        // ampersand would be escaped once more.
        out += Gbk::firstUnencodable(ch).isEmpty() ? ch : QStringLiteral("&#x%1;").arg(cp, 0, 16);
    }
    return out;
}

// Serialises the document, puts the saved declaration in front, brings line ends to CRLF and
// encodes the text as the file was read. False when encoding, opening, writing or the final
// replacement fails.
bool writeListFile(const QString& path, const ListFile& file) {
    QString body;
    QXmlStreamWriter out(&body);
    out.setAutoFormatting(true);
    out.setAutoFormattingIndent(2);
    for (QDomNode node = file.doc.firstChild(); !node.isNull(); node = node.nextSibling())
        writeNode(out, node);
    // Without a declaration the body stands at the start of the file and is trimmed, so that the
    // file does not open with white space.
    QString text = file.declaration.isEmpty() ? body.trimmed() : file.declaration + body;
    // Everything goes to a bare line feed first; otherwise a CRLF already in the text would end up
    // with two carriage returns.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    text += QLatin1String("\r\n");
    QByteArray bytes;
    if (file.gbk) {
        if (!Gbk::encode(referenceUnencodable(text), bytes))
            return false;
    } else {
        bytes = text.toUtf8();
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the previous list in place.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

TfrmCommitBwcl::TfrmCommitBwcl(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmCommitBwcl), cdsBwcl_(std::make_unique<TClientDataSet>()) {
    ui_->setupUi(this);
    // The title bar is requested without a close button, which leaves the form's own buttons as
    // the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    for (const char* c : kColumns)
        cdsBwcl_->AddFieldDef(QString::fromLatin1(c),
                              qstrcmp(c, "bwclsn") == 0 ? TFieldType::ftInteger : TFieldType::ftString);
    cdsBwcl_->CreateDataSet();
    // Sets only the condition; FormShow and run switch it on and off with SetFiltered.
    cdsBwcl_->SetFilter(visibleRow);

    connect(ui_->btnAddBwcl, &QPushButton::clicked, this, &TfrmCommitBwcl::btnAddBwclClick);
    connect(ui_->btnEditBwcl, &QPushButton::clicked, this, &TfrmCommitBwcl::btnEditBwclClick);
    connect(ui_->btnDelBwcl, &QPushButton::clicked, this, &TfrmCommitBwcl::btnDelBwclClick);
    connect(ui_->gdBwcl, &QAbstractItemView::doubleClicked, this, &TfrmCommitBwcl::gdBwclDblClick);
    connect(ui_->cbCheckAll, &QCheckBox::clicked, this, &TfrmCommitBwcl::cbCheckAllClick);
    connect(ui_->btnSave, &QPushButton::clicked, this, &TfrmCommitBwcl::btnSaveClick);
    connect(ui_->btnNext, &QPushButton::clicked, this, &TfrmCommitBwcl::btnNextClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &TfrmCommitBwcl::btnCancelClick);
    connect(ui_->scbLoadBwcl, &QCheckBox::clicked, this, &TfrmCommitBwcl::scbLoadBwclClick);
    TSkinColorDBGrid* grid = ui_->gdBwcl;
    // The grid's own reactions are removed first, so that a menu choice runs only the form's
    // handlers, which then call the grid themselves.
    disconnect(grid->EditColumnAction(), &QAction::triggered, grid, nullptr);
    disconnect(grid->EditConditionAction(), &QAction::triggered, grid, nullptr);
    connect(grid->EditColumnAction(), &QAction::triggered, this, &TfrmCommitBwcl::EditColumnClick);
    connect(grid->EditConditionAction(), &QAction::triggered, this, &TfrmCommitBwcl::EditConditionClick);
}

TfrmCommitBwcl::~TfrmCommitBwcl() {
    // The grid goes with the form's widgets; let it drop the dataset first.
    ui_->gdBwcl->SetDataSet(nullptr);
}

const Ui::TfrmCommitBwcl& TfrmCommitBwcl::ui() const {
    return *ui_;
}

QString TfrmCommitBwcl::RequestType(const QString& kind) {
    if (kind == QLatin1String("YSXKZ"))
        return QStringLiteral("TPRESELLLICENCE");
    if (kind == QLatin1String("SPFQQ"))
        return QStringLiteral("TASSUREDRIGHT");
    return QStringLiteral("TFIRSTTRADE");
}

// field and setField work on the list's current record. Around setField the caller has to open the
// record with Append or Edit and close it with Post.
QString TfrmCommitBwcl::field(const QString& name) {
    return cdsBwcl_->FieldByName(name).AsString();
}

void TfrmCommitBwcl::setField(const QString& name, const QString& value) {
    cdsBwcl_->FieldByName(name).SetAsString(value);
}

// Builds the list anew at each show: first the catalogue rows, then the stored materials laid over
// them by name, and at the end the filter, the counter and the grid.
void TfrmCommitBwcl::FormShow() {
    TfrmBasic::FormShow();
    setWindowTitle(caption(SubmissionKind));
    ui_->page->setCurrentIndex(0);

    TClientDataSet& list = *cdsBwcl_;
    // The filter is off while the list is built, so that the row indexes used for matching count
    // all rows. Closing and creating the dataset again empties it for a repeated show.
    list.SetFiltered(false);
    list.Close();
    list.CreateDataSet();
    stored_.clear();

    struct StoredRow {
        QString name, key, type, js, ys, zh;
    };
    QList<StoredRow> storedRows;
    TClientDataSet catalogue;
    if (DataService) {
        if (DataService->GetData(
                QStringLiteral("select * from PLRM.BWCL_WEB where requestsn=%1 and requesttype=%2")
                    .arg(quote(RequestSN), quote(RequestType(SubmissionKind))),
                -1)) {
            // The rows are copied out because this dataset belongs to the data service and is used
            // again by its next GetData; the catalogue goes into a dataset of its own.
            TClientDataSet* q = DataService->QueryDataSet();
            for (q->First(); !q->Eof(); q->Next())
                storedRows.append({q->FieldByName(QStringLiteral("BWCLMC")).AsString(),
                                   q->FieldByName(QStringLiteral("bwclsn")).AsString(),
                                   q->FieldByName(QStringLiteral("BWCLLXSN_BWCL")).AsString(),
                                   q->FieldByName(QStringLiteral("js")).AsString(),
                                   q->FieldByName(QStringLiteral("ys")).AsString(),
                                   q->FieldByName(QStringLiteral("zh")).AsString()});
        }
        // The aliases give the result the names in kColumns, so the loop below can copy by name. A
        // catalogue row starts ticked, marked New1, with rownum as a provisional key and blanks
        // for copies, pages and remark.
        DataService->GetQueryBySQL(
            catalogue,
            QStringLiteral(
                "select '√' as checkstatus, 'New1' as editflag, CLLXNAME, BWCLLXSN, rownum as bwclsn, "
                "bwcllx_flag, '  ' as JS, '  ' as YS, FUNCTIONNAME as CertificateNO, FUNCTIONNAME as "
                "CertificateType, '%1' as Remark, '      ' as committype from "
                "PLRM.UM_GROUP_BWCLWEB_DATA where BWLX_FLAG=%2 order by px")
                .arg(QString(34, QLatin1Char(' ')), quote(catalogueFlag(SubmissionKind))),
            -1);
    }
    for (catalogue.First(); !catalogue.Eof(); catalogue.Next()) {
        list.Append();
        for (const char* c : kColumns) {
            const QString name = QString::fromLatin1(c);
            setField(name, catalogue.FieldByName(name).AsString());
        }
        list.Post();
    }

    // Each stored material gets a row of its own: the first catalogue row of its name that no
    // stored material took yet, else a row appended at the end.
    const int fName = list.FieldIndex(QStringLiteral("CLLXNAME"));
    const int fFlag = list.FieldIndex(QStringLiteral("editflag"));
    for (const StoredRow& s : std::as_const(storedRows)) {
        // LoadLastDatumList later uses these pairs to find out which loaded materials are already
        // stored for this request.
        stored_.append({s.key, s.name});
        int row = -1;
        for (int i = 0; i < list.RecordCount(); ++i) {
            // A row that was taken changes from New1 to Old below and no longer matches. If the
            // catalogue has a name once and two stored materials bear it, the first takes that row
            // and the second is appended.
            if (list.textAt(i, fFlag) == QLatin1String("New1") && list.textAt(i, fName) == s.name) {
                row = i;
                break;
            }
        }
        if (row < 0) {
            list.Append();
        } else {
            // Record numbers start at 1, the index used by textAt at 0.
            list.SetRecNo(row + 1);
            list.Edit();
        }
        setField(QStringLiteral("checkstatus"), kTick);
        setField(QStringLiteral("editflag"), QStringLiteral("Old"));
        setField(QStringLiteral("committype"), QStringLiteral("退回"));
        setField(QStringLiteral("CLLXNAME"), s.name);
        // The stored key replaces the provisional rownum; run addresses the database rows by it
        // when the material is edited or deleted.
        setField(QStringLiteral("bwclsn"), s.key);
        setField(QStringLiteral("BWCLLXSN"), s.type);
        setField(QStringLiteral("JS"), s.js);
        setField(QStringLiteral("YS"), s.ys);
        setField(QStringLiteral("CertificateNO"), s.zh);
        list.Post();
    }

    list.SetFiltered(true);
    // Starting number for the provisional keys of added rows. With 12 catalogue rows and no
    // appended ones, their rownum runs from 1 to 12 and the first added row gets 13.
    LastRowNo = list.RecordCount();
    refreshCount();
    InitGrid(ui_->gdBwcl, cdsBwcl_.get(), QStringLiteral("通用资料查询模块"), QStringLiteral("办文材料资料"));
    list.First();
}

void TfrmCommitBwcl::InitGrid(TSkinColorDBGrid* grid, TClientDataSet* dataSet, const QString& moduleName,
                              const QString& gridName) {
    if (!grid)
        return;
    grid->SetColumns({{QStringLiteral("CHECKSTATUS"), QStringLiteral("选择"), 89},
                      {QStringLiteral("EDITFLAG"), QStringLiteral("状态"), 81},
                      {QStringLiteral("CLLXNAME"), QStringLiteral("材料名称"), 90},
                      {QStringLiteral("BWCLLXSN"), QStringLiteral("材料类型"), 108}});
    // The layout files are named after grid and module; for this form that is sys\办文材料资料-通用资料查询模块
    // with the endings .fmt and .cdn.
    const QString name = QStringLiteral("sys\\") + gridName + QLatin1Char('-') + moduleName;
    grid->LoadLayout(ProgramFolder::resolve(name + QStringLiteral(".fmt")),
                     ProgramFolder::resolve(name + QStringLiteral(".cdn")));
    grid->SetDataSet(dataSet);
}

// The label counts the ticked rows that are shown.
void TfrmCommitBwcl::refreshCount() {
    const TClientDataSet& list = *cdsBwcl_;
    const int tick = list.FieldIndex(QStringLiteral("checkstatus"));
    int count = 0;
    for (int i = 0; i < list.RecordCount(); ++i) {
        if (list.textAt(i, tick) == kTick)
            ++count;
    }
    SelectedCount = count;
    ui_->lbSearchTips1->setText(QStringLiteral("选中总宗数：") + QString::number(SelectedCount));
}

// Toggles the tick of the current row and leaves editflag alone. For a New, New1 or Edit row the
// tick decides whether run writes it; an Old row is not written either way.
void TfrmCommitBwcl::gdBwclDblClick() {
    if (cdsBwcl_->IsEmpty())
        return;
    const bool ticked = field(QStringLiteral("checkstatus")) == kTick;
    cdsBwcl_->Edit();
    setField(QStringLiteral("checkstatus"), ticked ? kUntick : kTick);
    cdsBwcl_->Post();
    refreshCount();
}

void TfrmCommitBwcl::cbCheckAllClick() {
    const QString tick = ui_->cbCheckAll->isChecked() ? kTick : kUntick;
    TClientDataSet& list = *cdsBwcl_;
    ui_->gdBwcl->setUpdatesEnabled(false);
    // The walk moves the current record, so its number is kept and set again afterwards. With the
    // filter on, only the shown rows are changed.
    const int current = list.RecNo();
    for (list.First(); !list.Eof(); list.Next()) {
        list.Edit();
        setField(QStringLiteral("checkstatus"), tick);
        list.Post();
    }
    if (current > 0)
        list.SetRecNo(current);
    ui_->gdBwcl->setUpdatesEnabled(true);
    refreshCount();
}

// --- adding, editing, deleting

void TfrmCommitBwcl::btnAddBwclClick() {
    const auto scope = CreateForm(frmdataadd, this);
    frmdataadd->SkinData = SkinData;
    // A material typed by hand belongs to no listed type, so both values start at "-1"; they
    // change only when DoAddFromOther takes a type from the choice list.
    MaterialTypeFlag = QStringLiteral("-1");
    MaterialTypeSN = QStringLiteral("-1");
    const Ui::Tfrmdataadd& dlg = frmdataadd->ui();
    connect(dlg.btnSave, &QPushButton::clicked, this, &TfrmCommitBwcl::DoSavedatum);
    connect(dlg.btnClose, &QPushButton::clicked, this, &TfrmCommitBwcl::DoCloseAdd);
    dlg.btnChoose->hide();
    connect(dlg.btnChoose, &QPushButton::clicked, this, &TfrmCommitBwcl::DoAddFromOther);
    // The result is not needed: DoSavedatum has already put the row into the list before it closes
    // the dialog.
    frmdataadd->ShowModal();
}

void TfrmCommitBwcl::btnEditBwclClick() {
    if (cdsBwcl_->IsEmpty())
        return;
    const auto scope = CreateForm(frmdataadd, this);
    frmdataadd->SkinData = SkinData;
    const Ui::Tfrmdataadd& dlg = frmdataadd->ui();
    connect(dlg.btnSave, &QPushButton::clicked, this, &TfrmCommitBwcl::DoSaveEditdatum);
    connect(dlg.btnClose, &QPushButton::clicked, this, &TfrmCommitBwcl::DoCloseAdd);
    dlg.btnChoose->hide();
    connect(dlg.btnChoose, &QPushButton::clicked, this, &TfrmCommitBwcl::DoAddFromOther);

    // The dialog has no controls for these two, so they wait in members until writeEntry puts them
    // back into the row.
    MaterialTypeFlag = field(QStringLiteral("bwcllx_flag"));
    MaterialTypeSN = field(QStringLiteral("BWCLLXSN"));
    dlg.edtName->setText(field(QStringLiteral("CLLXNAME")));
    dlg.edtCertificateNO->setText(field(QStringLiteral("CertificateNO")));
    dlg.edtRemark->setText(field(QStringLiteral("Remark")));
    // findText gives -1 for a text that is not in the box, which then keeps its own preselected
    // entry.
    const int type = dlg.cbCertificateType->findText(field(QStringLiteral("CertificateType")));
    if (type >= 0)
        dlg.cbCertificateType->setCurrentIndex(type);
    // The two blanks of a catalogue row are no number: the spin edit keeps its default.
    bool ok = false;
    const int copies = field(QStringLiteral("JS")).trimmed().toInt(&ok);
    if (ok)
        dlg.spnJS->setValue(copies);
    const int pages = field(QStringLiteral("YS")).trimmed().toInt(&ok);
    if (ok)
        dlg.spnYS->setValue(pages);
    frmdataadd->ShowModal();
}

// Copies the dialog into the current record, which the caller has to have opened with Append or
// Edit. A saved entry is ticked in either case, so that run will write it.
void TfrmCommitBwcl::writeEntry(bool adding) {
    const Ui::Tfrmdataadd& dlg = frmdataadd->ui();
    // Copies and pages go in as typed, whatever their length.
    setField(QStringLiteral("CLLXNAME"), dlg.edtName->text().trimmed());
    setField(QStringLiteral("JS"), dlg.spnJS->text());
    setField(QStringLiteral("YS"), dlg.spnYS->text());
    setField(QStringLiteral("CertificateNO"), dlg.edtCertificateNO->text());
    setField(QStringLiteral("CertificateType"), dlg.cbCertificateType->currentText());
    setField(QStringLiteral("Remark"), dlg.edtRemark->text());
    setField(QStringLiteral("bwcllx_flag"), MaterialTypeFlag);
    setField(QStringLiteral("BWCLLXSN"), MaterialTypeSN);
    setField(QStringLiteral("checkstatus"), kTick);
    if (adding) {
        // A provisional key that only tells rows apart within the list; run draws the real one
        // from the database sequence when it inserts the row.
        setField(QStringLiteral("bwclsn"), QString::number(++LastRowNo));
        setField(QStringLiteral("editflag"), QStringLiteral("New"));
    } else if (field(QStringLiteral("editflag")) == QLatin1String("Old")) {
        // Only a stored row becomes Edit, which run turns into updates. A New or New1 row keeps
        // its mark, because it still has to be inserted.
        setField(QStringLiteral("editflag"), QStringLiteral("Edit"));
    }
}

void TfrmCommitBwcl::DoSavedatum() {
    // The check comes before Append, since it changes the filter and the current record of the
    // same dataset.
    if (!frmdataadd || !CheckInputData(false))
        return;
    cdsBwcl_->Append();
    writeEntry(true);
    cdsBwcl_->Post();
    frmdataadd->SetModalResult(mrOk);
    refreshCount();
}

void TfrmCommitBwcl::DoSaveEditdatum() {
    // The check returns to the row being edited by its key; without that, Edit could open another
    // row.
    if (!frmdataadd || !CheckInputData(true))
        return;
    cdsBwcl_->Edit();
    writeEntry(false);
    cdsBwcl_->Post();
    frmdataadd->SetModalResult(mrOk);
    refreshCount();
}

void TfrmCommitBwcl::DoCloseAdd() {
    if (frmdataadd)
        frmdataadd->SetModalResult(mrCancel);
}

// Requires a name and a number of copies, then looks for the name among the shown rows by
// narrowing the filter for a moment. A missing page number is let through.
bool TfrmCommitBwcl::CheckInputData(bool editing) {
    if (!frmdataadd)
        return false;
    const Ui::Tfrmdataadd& dlg = frmdataadd->ui();
    const QString name = dlg.edtName->text().trimmed();
    if (name.isEmpty() || dlg.spnJS->text().isEmpty()) {
        tell(kAddTitle, QStringLiteral("材料信息不完整！"));
        (name.isEmpty() ? static_cast<QWidget*>(dlg.edtName) : dlg.spnJS)->setFocus();
        return false;
    }
    TClientDataSet& list = *cdsBwcl_;
    // Remembered before the filter changes, since the current record may be filtered out; it is
    // both the way back and the mark of the row being edited.
    const QString current = list.IsEmpty() ? QString() : field(QStringLiteral("bwclsn"));
    // The shown rows of that name, compared as values by the filter.
    list.SetFilter([name](const TRecordView& row) {
        // Rows marked "Del" do not count, so the name of a deleted material can be used again at
        // once.
        return visibleRow(row) && row.text(QStringLiteral("CLLXNAME")) == name;
    });
    const int key = list.FieldIndex(QStringLiteral("bwclsn"));
    bool duplicate = false;
    for (int i = 0; i < list.RecordCount(); ++i) {
        // When editing, the row itself is passed over by its key. Editing row 5 without changing
        // its name finds just row 5 and is accepted; adding that name again finds row 5 and is
        // refused.
        if (!editing || list.textAt(i, key) != current)
            duplicate = true;
    }
    // The normal filter has to be back before Locate, because under the name filter the former
    // current row may not be found.
    list.SetFilter(visibleRow);
    if (!current.isEmpty())
        list.Locate(QStringLiteral("bwclsn"), current);
    if (duplicate) {
        tell(kAddTitle, QStringLiteral("材料名称已存在"));
        dlg.edtName->setFocus();
        return false;
    }
    return true;
}

void TfrmCommitBwcl::btnDelBwclClick() {
    if (cdsBwcl_->IsEmpty())
        return;
    const QString flag = field(QStringLiteral("editflag"));
    // New and New1 rows exist only in this list and can simply go. A stored one must stay, marked
    // and hidden, until run deletes it from the database.
    if (flag == QLatin1String("New") || flag == QLatin1String("New1")) {
        cdsBwcl_->Delete();
    } else {
        cdsBwcl_->Edit();
        setField(QStringLiteral("editflag"), kDel);
        cdsBwcl_->Post();
    }
    refreshCount();
}

// --- the catalogue choice

void TfrmCommitBwcl::DoAddFromOther() {
    // The choice dialog opens over the entry dialog when that is open. Its controls are still read
    // after ShowModal, so scope has to live to the end of the method.
    const auto scope = CreateForm(frmdatachoose, frmdataadd ? static_cast<QWidget*>(frmdataadd) : this);
    frmdatachoose->SkinData = SkinData;
    const Ui::Tfrmdatachoose& dlg = frmdatachoose->ui();
    connect(dlg.cbDepartment, &QComboBox::currentTextChanged, this, &TfrmCommitBwcl::DoChangeDepartment);
    InitChooseForm();
    connect(dlg.btnOK, &QPushButton::clicked, this, &TfrmCommitBwcl::DoSaveChoose);
    connect(dlg.lbMaterialType, &QListWidget::itemDoubleClicked, this, &TfrmCommitBwcl::DoSaveChoose);
    connect(dlg.btnClose, &QPushButton::clicked, this, &TfrmCommitBwcl::DoCloseChoose);
    if (frmdatachoose->ShowModal() != mrOk || !frmdataadd)
        return;
    const QListWidgetItem* item = dlg.lbMaterialType->currentItem();
    if (!item)
        return;
    frmdataadd->ui().edtName->setText(item->text());
    // Only the name is shown in the entry dialog; flag and key go to the members, from which
    // writeEntry takes them.
    MaterialTypeFlag = item->data(Tfrmdatachoose::FlagRole).toString();
    MaterialTypeSN = item->data(Tfrmdatachoose::KeyRole).toString();
}

void TfrmCommitBwcl::InitChooseForm() {
    if (!frmdatachoose)
        return;
    {
        // Without the blocker a change of index would fill the list through the connected signal
        // and the call below would fill it a second time. The call itself is needed, as no signal
        // comes when the index is 0 already.
        const QSignalBlocker quiet(frmdatachoose->ui().cbDepartment);
        frmdatachoose->ui().cbDepartment->setCurrentIndex(0);
    }
    DoChangeDepartment();
}

void TfrmCommitBwcl::DoChangeDepartment() {
    if (!frmdatachoose)
        return;
    const Ui::Tfrmdatachoose& dlg = frmdatachoose->ui();
    const QString department = dlg.cbDepartment->currentText();
    const QString query =
        department == QStringLiteral("所有")
            ? QStringLiteral("select * from TBwcllxDAO ")
            : QStringLiteral("select * from TBwcllxDAO where BMFLAG_BWCLLX=") + quote(department);
    // Emptied before the service is tested, so that types of the department chosen before do not
    // remain when nothing can be loaded.
    dlg.lbMaterialType->clear();
    if (!DataService || !DataService->UserManagerService())
        return;
    const TBWCLLXList types = DataService->UserManagerService()->GetBWCLLXList(query);
    for (const TBWCLLX& t : types) {
        // Created with the list as parent, the item is added to it and owned by it; the key and
        // flag it carries are what DoAddFromOther reads back.
        auto* item = new QListWidgetItem(t.CLLXNAME, dlg.lbMaterialType);
        item->setData(Tfrmdatachoose::KeyRole, QString::number(t.BWCLLXSN));
        item->setData(Tfrmdatachoose::FlagRole, t.BWCLLX_FLAG);
    }
}

void TfrmCommitBwcl::DoSaveChoose() {
    if (!frmdatachoose)
        return;
    // A list can have a current item that is not selected, so both are tested. After this
    // DoAddFromOther can rely on a current item.
    if (!frmdatachoose->ui().lbMaterialType->currentItem() ||
        frmdatachoose->ui().lbMaterialType->selectedItems().isEmpty()) {
        tell(kAddTitle, QStringLiteral("请选择"));
        return;
    }
    frmdatachoose->SetModalResult(mrOk);
}

void TfrmCommitBwcl::DoCloseChoose() {
    if (frmdatachoose)
        frmdatachoose->SetModalResult(mrCancel);
}

void TfrmCommitBwcl::EditColumnClick() {
    ui_->gdBwcl->EdFmt();
}

void TfrmCommitBwcl::EditConditionClick() {
    ui_->gdBwcl->EdCdn();
}

void TfrmCommitBwcl::btnCancelClick() {
    SetModalResult(mrCancel);
}

// --- writes

void TfrmCommitBwcl::btnNextClick() {
    // The filter is on here, so a list in which all rows are marked for deletion counts as empty
    // too.
    if (cdsBwcl_->IsEmpty()) {
        tell(QStringLiteral("资料查询提示"), QStringLiteral("未查到任何数据！"));
        return;
    }
    // The file is written before the submission is confirmed, so it holds the list even if the
    // user then declines or the submission fails.
    if (ui_->scbSaveBwcl->isChecked())
        SaveCurrentDatumList();
    if (SubmissionKind == QLatin1String("YSXKZ"))
        CommitPreSell();
    else if (SubmissionKind == QLatin1String("SPFQQ"))
        CommitSPFQQ();
    else
        CommitFirstTrade();
}

void TfrmCommitBwcl::btnSaveClick() {
    run(Operation::Save);
}

void TfrmCommitBwcl::CommitPreSell() {
    run(Operation::PreSell);
}

void TfrmCommitBwcl::CommitSPFQQ() {
    run(Operation::SPFQQ);
}

void TfrmCommitBwcl::CommitFirstTrade() {
    run(Operation::FirstTrade);
}

// Common path of saving and submitting: choose texts and request type, ask the user, open a
// transaction, write the rows by their marks, update the records belonging to the operation and
// commit. An EFail on the way rolls back the materials together with the rest. Success closes the
// form with mrOk, after a plain save as well.
void TfrmCommitBwcl::run(Operation operation) {
    struct Texts {
        QString title, confirm, busy, successTitle, success, failure;
    };
    const QString quoted = QLatin1Char('"') + DisplayName + QLatin1Char('"');
    const QString busy = QStringLiteral("服务器忙，请稍后再试！");
    const QString sorryBusy = QStringLiteral("对不起，服务器忙，请稍后再试！");
    Texts t;
    // Saving uses the kind the form was opened for; the three submissions below set their own.
    QString requestType = RequestType(SubmissionKind);
    switch (operation) {
    case Operation::Save:
        t = {QStringLiteral("办文材料保存提示"),
             QStringLiteral("您是否确认保存项目名称为:") + DisplayName + QStringLiteral("的办文材料信息?"),
             busy,
             QStringLiteral("申请保存提示"),
             QStringLiteral("办文材料已成功保存！"),
             QStringLiteral("办文材料保存失败！")};
        break;
    case Operation::PreSell:
        requestType = RequestType(QStringLiteral("YSXKZ"));
        t = {QStringLiteral("许可证申请提交提示"),
             QStringLiteral("您是否确认提交项目名称为:") + DisplayName +
                 QStringLiteral("的预售申请?提交后将不能再进行修改,请注意。"),
             busy,
             QString(),
             QStringLiteral("预售申请已成功提交！"),
             QStringLiteral("预售申请提交失败！")};
        break;
    case Operation::SPFQQ:
        requestType = RequestType(QStringLiteral("SPFQQ"));
        t = {QStringLiteral("初始登记申请资料提交提示"),
             QStringLiteral("您是否确认提交坐落在") + quoted + QStringLiteral("的初始登记申请资料?"),
             sorryBusy,
             QString(),
             QStringLiteral("恭喜您，初始登记申请资料已成功提交！"),
             QStringLiteral("对不起，初始登记申请资料提交失败！")};
        break;
    case Operation::FirstTrade:
        // The text is neither of the two kinds RequestType tests for, so the result is
        // TFIRSTTRADE.
        requestType = RequestType(QStringLiteral("FRISTTRADE"));
        t = {QStringLiteral("待办证申请提交提示"),
             QStringLiteral("您是否确认提交坐落在") + quoted + QStringLiteral("的待办证申请资料?"),
             sorryBusy,
             QString(),
             QStringLiteral("恭喜您，待办证申请已成功提交！"),
             QStringLiteral("对不起，待办证申请提交失败！")};
        break;
    }
    // Only saving has a title of its own for the success message; the submissions reuse that of
    // the question.
    if (t.successTitle.isEmpty())
        t.successTitle = t.title;

    // The question comes before the transaction is opened, so the server is not held while the
    // user makes up his mind.
    if (!showDlg(t.title, t.confirm, QString(), QStringLiteral("选择"), SkinData))
        return;
    if (!DataService || !DataService->UserManagerService()) {
        tell(t.title, t.failure);
        return;
    }
    ServerTransaction txn(*DataService->UserManagerService());
    if (txn.Busy()) {
        tell(t.title, t.busy);
        return;
    }
    // Supplies the sequence numbers for new materials and the statement for the log entry.
    TpcSystem keys;
    keys.BindDataService(DataService);
    if (SysUser)
        keys.SysUser()->Assign(*SysUser);

    // The walk sees every row, those marked "Del" included; the view comes back in every case.
    TClientDataSet& list = *cdsBwcl_;
    TSkinColorDBGrid* grid = ui_->gdBwcl;
    list.SetFiltered(false);
    grid->setUpdatesEnabled(false);
    // Called on refusal, on failure and on success, each time before the message is shown, so the
    // grid is usable again behind it.
    const auto restore = [&] {
        list.SetFiltered(true);
        grid->setUpdatesEnabled(true);
    };

    const QString request = quote(RequestSN);
    bool refused = false;
    try {
        // Quotes the text of a column for use in a statement; the values of a row reach the SQL
        // below through it.
        auto at = [&](int row, const char* name) { return quote(list.textAt(row, list.FieldIndex(name))); };
        for (int row = 0; row < list.RecordCount(); ++row) {
            const QString flag = list.textAt(row, list.FieldIndex(QStringLiteral("editflag")));
            const bool ticked = list.textAt(row, list.FieldIndex(QStringLiteral("checkstatus"))) == kTick;
            // The position counts all rows of the walk, with unticked and deleted ones, so stored
            // positions can have gaps: if the first row is unticked and the second ticked, the
            // second is stored with 2.
            const QString position = quote(QString::number(row + 1));
            // Unticked New and New1 rows match no branch and are left out of the database; the
            // same goes for rows marked Old, which have nothing to write.
            if ((flag == QLatin1String("New") || flag == QLatin1String("New1")) && ticked) {
                // Drawn number with a minus in front, so 120 gives -120. Both inserts use the same
                // key, which lets later updates and deletions reach both tables by bwclsn.
                const QString key = quote(QStringLiteral("-") + keys.NeedID(QStringLiteral("PLRM.BWCLSN")));
                // All values go in with a single arg call, so a %1 typed into a name or remark is
                // not taken for a placeholder. %1 stands twice in the text and fills both BWCLSN
                // and ID.
                txn.Exec(QStringLiteral(
                             "insert into PLRM.BWCL (BWCLSN, BWCLLXSN_BWCL, BWCLMC, ZX_FLAG_BWCL, CLASS, "
                             "ID, UPDATECOUNT, BWCLLX_FLAG, JS, YS, CERTIFICATENO, CERTIFICATETYPE, "
                             "REMARK) values (%1, %2, %3, 1, 'TBWCLDAO', %1, 1, %4, %5, %6, %7, %8, %9)")
                             .arg(key, at(row, "BWCLLXSN"), at(row, "CLLXNAME"), at(row, "bwcllx_flag"),
                                  at(row, "JS"), at(row, "YS"), at(row, "CertificateNO"),
                                  at(row, "CertificateType"), at(row, "Remark")));
                txn.Exec(QStringLiteral(
                             "insert into PLRM.BWCL_WEB (BWCLSN, REQUESTSN, REQUESTTYPE, BWCLLXSN_BWCL, "
                             "JS, YS, ZH, YC, BWCLMC) values (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                             .arg(key, request, quote(requestType), at(row, "BWCLLXSN"), at(row, "JS"),
                                  at(row, "YS"), at(row, "CertificateNO"), position, at(row, "CLLXNAME")));
            } else if (flag == QLatin1String("Edit") && ticked) {
                // A changed row has its stored key in bwclsn, put there by FormShow or
                // LoadLastDatumList, so no new one is drawn.
                const QString key = at(row, "bwclsn");
                txn.Exec(QStringLiteral("update PLRM.BWCL set BWCLMC=%2, JS=%3, YS=%4, CERTIFICATENO=%5, "
                                        "CERTIFICATETYPE=%6, REMARK=%7 where bwclsn=%1")
                             .arg(key, at(row, "CLLXNAME"), at(row, "JS"), at(row, "YS"),
                                  at(row, "CertificateNO"), at(row, "CertificateType"), at(row, "Remark")));
                txn.Exec(
                    QStringLiteral("update PLRM.BWCL_WEB set REQUESTTYPE=%2, JS=%3, YS=%4, ZH=%5, YC=%6, "
                                   "BWCLMC=%7 where bwclsn=%1")
                        .arg(key, quote(requestType), at(row, "JS"), at(row, "YS"), at(row, "CertificateNO"),
                             position, at(row, "CLLXNAME")));
            } else if (flag == kDel) {
                // The tick is not asked here: the row is hidden, so the user could no longer
                // change it.
                const QString key = at(row, "bwclsn");
                txn.Exec(QStringLiteral("delete from PLRM.BWCL where bwclsn=%1").arg(key));
                txn.Exec(QStringLiteral("delete from PLRM.BWCL_WEB where bwclsn=%1").arg(key));
            }
        }

        // These statements share the transaction with the materials, so a request cannot change
        // its state without its material list, nor the other way round.
        switch (operation) {
        case Operation::Save:
            break;
        case Operation::PreSell: {
            // Looks up the permit that this application replaces. If OLDYSXKZSN is null, the
            // comparisons with it match no row, so the next three updates change nothing.
            const QString old =
                QStringLiteral("(select OLDYSXKZSN from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN=%1)").arg(request);
            // The free units, the buildings and the permit that a change application replaces.
            txn.Exec(
                QStringLiteral("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=-7 where CQJY_FWFHSN in (select "
                               "CHILDID from PLRM.CQJY_SPF_FWFHB where PARENTID in (select CHILDID from "
                               "PLRM.CQJY_YSXKZ_SPF where PARENTID=%1)) and ZX_FLAG_FWFHB=1 and "
                               "QQ_FLAG_FWFHB=0 and CF_FLAG_FWFHB=0 and YSHTBA_FLAG=0")
                    .arg(old));
            txn.Exec(
                QStringLiteral("update PLRM.CQJY_SPF set ZX_FLAG_SPF=-1 where ID in (select CHILDID from "
                               "PLRM.CQJY_YSXKZ_SPF where PARENTID=(select to_char(OLDYSXKZSN) from "
                               "PLRM.CQJY_YSXKZ where CQJY_YSXKZSN=%1))")
                    .arg(request));
            txn.Exec(
                QStringLiteral("update PLRM.CQJY_YSXKZ set ZX_FLAG_YSXKZ=-3 where CQJY_YSXKZSN=%1").arg(old));
            // Unlike the three updates above, this one marks the submitted application itself.
            txn.Exec(QStringLiteral("update PLRM.CQJY_YSXKZ set ZX_FLAG_YSXKZ=-5 where CQJY_YSXKZSN=%1")
                         .arg(request));
            // The log entry is part of the transaction: a submission that is rolled back leaves
            // none.
            txn.Exec(keys.GetLogSQL(QStringLiteral("成功提交了项目名称为\"") + DisplayName +
                                        QStringLiteral("\"的预售许可申请。"),
                                    QStringLiteral("开发商远程日志"), RequestSN, QStringLiteral("PRESELL")));
            break;
        }
        case Operation::SPFQQ: {
            // The outer joins, marked (+), keep the request's row even when no building is linked,
            // so SOURCESPF can be read in that case too. A failed query is thrown as EFail to
            // reach the common rollback and message.
            if (!DataService->GetData(
                    QStringLiteral(
                        "select spf.zx_flag_SPF, spf.cqjy_spfsn, qq.Sourcespf from PLRM.CQDJ_SPFQQ qq, "
                        "PLRM.CQDJ_SPFQQ_DEVSPF rela, PLRM.CQJY_SPF spf where qq.id=%1 and "
                        "rela.parentid(+)=qq.id and spf.id(+)=rela.childid")
                        .arg(request),
                    -1))
                throw EFail();
            TClientDataSet* q = DataService->QueryDataSet();
            q->First();
            // Only requests with the source DEVSPF have their linked buildings checked and marked;
            // for others just the request's own flag is set further down.
            if (!q->IsEmpty() &&
                q->FieldByName(QStringLiteral("SOURCESPF")).AsString() == QLatin1String("DEVSPF")) {
                for (; !q->Eof(); q->Next()) {
                    // -1 is the value that the update below and the pre-sale branch give a
                    // building. One such building is enough: with flags 1 and -1 the whole request
                    // is refused.
                    if (q->FieldByName(QStringLiteral("ZX_FLAG_SPF")).AsString() == QLatin1String("-1"))
                        refused = true;
                }
                if (!refused)
                    txn.Exec(
                        QStringLiteral("update PLRM.CQJY_SPF set ZX_FLAG_SPF=-1 where ID in (select CHILDID "
                                       "from PLRM.CQDJ_SPFQQ_DEVSPF where PARENTID=%1)")
                            .arg(request));
            }
            if (!refused)
                txn.Exec(QStringLiteral("update PLRM.CQDJ_SPFQQ set zx_flag_spfqq=-5 where CQDJ_SPFQQSN=%1")
                             .arg(request));
            break;
        }
        case Operation::FirstTrade:
            // One linked unit: a second link makes the single-row subquery fail.
            txn.Exec(QStringLiteral("update PLRM.CQJY_FWFHB set zx_flag_fwfhb=-1 where cqjy_fwfhsn=(select "
                                    "to_number(CHILDID) from PLRM.CQJY_FCJY_FWFHB where parentid=%1)")
                         .arg(request));
            txn.Exec(QStringLiteral("update PLRM.CQJY_FCJY set zx_flag_fcjy=-9 where cqjy_fcjysn=%1")
                         .arg(request));
            break;
        }
        // Handled apart from EFail because the user gets the particular reason. The rollback also
        // takes back the materials already written in the walk.
        if (refused) {
            txn.Rollback();
            restore();
            tell(t.title, QStringLiteral("关联分栋正在进行其他操作，不能同时进行初始登记！"));
            return;
        }
        // Inside the try, so that an EFail raised by the commit itself leads to the rollback and
        // the failure message as well.
        txn.Commit();
    } catch (const EFail&) {
        txn.Rollback();
        restore();
        tell(t.title, t.failure);
        return;
    }
    restore();
    SetModalResult(mrOk);
    tell(t.successTitle, t.success);
}

// --- the last material list

void TfrmCommitBwcl::SaveCurrentDatumList() {
    // Replaces the material list inside an existing file and writes the document back whole, so
    // other elements in it are kept. A missing file is reported and not created.
    const QString path = ProgramFolder::resolve(QStringLiteral("Sys\\ReceiveApply.xml"));
    ListFile file;
    switch (readListFile(path, file)) {
    case ReadResult::Missing:
        tell(kFileTitle, QStringLiteral("用户历史数据文件不存在！"));
        return;
    case ReadResult::Unreadable:
        tell(kFileTitle, QStringLiteral("用户历史数据文件读取失败！"));
        return;
    case ReadResult::Ok:
        break;
    }
    QDomElement listElement = file.doc.documentElement().firstChildElement(kListElement);
    if (listElement.isNull())
        return;
    // The file holds one list at a time; this mark lets LoadLastDatumList turn down a list that
    // was saved for another kind.
    listElement.setAttribute(QStringLiteral("Bwcllx"), SubmissionKind);
    // The old materials go completely; taking the last child each time ends when none is left.
    while (!listElement.lastChild().isNull())
        listElement.removeChild(listElement.lastChild());

    const TClientDataSet& list = *cdsBwcl_;
    auto text = [&](int row, const char* name) { return list.textAt(row, list.FieldIndex(name)); };
    // The filter is on, so rows marked for deletion are not saved. The tick is not saved either:
    // ticked and unticked rows are written alike.
    for (int row = 0; row < list.RecordCount(); ++row) {
        // The elements are numbered by position, 材料1, 材料2 and so on; loading goes through the
        // child elements in order and does not look at these names.
        QDomElement material = file.doc.createElement(QStringLiteral("材料") + QString::number(row + 1));
        material.appendChild(file.doc.createTextNode(text(row, "CLLXNAME")));
        material.setAttribute(QStringLiteral("CertificateNO"), text(row, "CertificateNO"));
        material.setAttribute(QStringLiteral("JS"), text(row, "JS"));
        material.setAttribute(QStringLiteral("YS"), text(row, "YS"));
        material.setAttribute(QStringLiteral("CertificateType"), text(row, "CertificateType"));
        // State and key are written with the row, but LoadLastDatumList does not read them, since
        // they belong to the request they were saved from.
        material.setAttribute(QStringLiteral("EditFlag"), text(row, "editflag"));
        material.setAttribute(QStringLiteral("bwclsn"), text(row, "bwclsn"));
        material.setAttribute(QStringLiteral("BWCLLXSN_BWCL"), text(row, "BWCLLXSN"));
        listElement.appendChild(material);
    }
    writeListFile(path, file);
}

// Replaces the shown rows by the list in the file. The tests that can turn the file down all come
// before the first change, so in those cases the current list stays as it is.
void TfrmCommitBwcl::LoadLastDatumList() {
    const QString path = ProgramFolder::resolve(QStringLiteral("Sys\\ReceiveApply.xml"));
    ListFile file;
    switch (readListFile(path, file)) {
    case ReadResult::Missing:
        tell(kFileTitle, QStringLiteral("用户历史数据文件不存在！"));
        return;
    case ReadResult::Unreadable:
        tell(kFileTitle, QStringLiteral("用户历史数据文件读取失败！"));
        return;
    case ReadResult::Ok:
        break;
    }
    const QDomElement listElement = file.doc.documentElement().firstChildElement(kListElement);
    if (listElement.isNull())
        return;
    if (listElement.attribute(QStringLiteral("Bwcllx")) != SubmissionKind) {
        tell(QStringLiteral("业务收件提示"), QStringLiteral("无此办文类型的历史用户数据！"));
        return;
    }
    // An empty saved list would otherwise clear the shown rows and put nothing in their place.
    if (listElement.firstChildElement().isNull())
        return;

    TClientDataSet& list = *cdsBwcl_;
    ui_->gdBwcl->setUpdatesEnabled(false);
    // The shown rows go without a deletion mark; rows marked "Del" keep theirs.
    list.First();
    // The filter hides the rows marked "Del", so the loop ends with those still in the dataset.
    while (!list.IsEmpty())
        list.Delete();

    // A loaded row takes neither key nor state from the file: a row named like a material stored
    // for this request changes that material, any other is new.
    QList<Stored> free = stored_;
    for (QDomElement m = listElement.firstChildElement(); !m.isNull(); m = m.nextSiblingElement()) {
        const QString name = m.text();
        QString key;
        QString flag = QStringLiteral("New");
        for (qsizetype i = 0; i < free.size(); ++i) {
            if (free.at(i).name == name) {
                // Taken out of the copy, so each stored key is given only once. If the file names
                // a material twice and one is stored, the first becomes Edit with that key and the
                // second New.
                key = free.takeAt(i).key;
                flag = QStringLiteral("Edit");
                break;
            }
        }
        if (key.isEmpty()) {
            // No stored material of this name is left, so the row gets the next provisional
            // number, as a row added by hand does.
            key = QString::number(++LastRowNo);
        } else {
            // The material is listed again: a deletion of it made before loading is dropped.
            list.SetFiltered(false);
            const int fKey = list.FieldIndex(QStringLiteral("bwclsn"));
            // Goes backwards because a deletion moves the following rows up by one; going forwards
            // would skip the row that moves into the gap.
            for (int row = list.RecordCount() - 1; row >= 0; --row) {
                if (list.textAt(row, fKey) == key) {
                    list.SetRecNo(row + 1);
                    list.Delete();
                }
            }
            // Switched on again before the row is appended, so that the other hidden rows do not
            // show up in the grid and the count.
            list.SetFiltered(true);
        }
        list.Append();
        setField(QStringLiteral("CLLXNAME"), name);
        setField(QStringLiteral("CertificateNO"), m.attribute(QStringLiteral("CertificateNO")));
        setField(QStringLiteral("JS"), m.attribute(QStringLiteral("JS")));
        setField(QStringLiteral("YS"), m.attribute(QStringLiteral("YS")));
        setField(QStringLiteral("CertificateType"), m.attribute(QStringLiteral("CertificateType")));
        // Edit makes run update the stored material with the values from the file; New makes it
        // insert one.
        setField(QStringLiteral("editflag"), flag);
        setField(QStringLiteral("bwclsn"), key);
        setField(QStringLiteral("BWCLLXSN"), m.attribute(QStringLiteral("BWCLLXSN_BWCL")));
        // The file carries no tick, so loaded rows start ticked; run would otherwise pass them
        // over.
        setField(QStringLiteral("checkstatus"), kTick);
        list.Post();
    }
    list.First();
    ui_->gdBwcl->setUpdatesEnabled(true);
    refreshCount();
}

void TfrmCommitBwcl::scbLoadBwclClick() {
    // Loads only when the box is being ticked; clearing it leaves the loaded rows in the list.
    if (ui_->scbLoadBwcl->isChecked())
        LoadLastDatumList();
}
