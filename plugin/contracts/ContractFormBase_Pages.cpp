// The contract form while it is filled in: article 4's prices, the option choosers, the floor plan
// and the page moves.

#include "ContractFormBase.h"
#include "config/ProgramFolder.h"
#include "controls/TSQLControl.h"
#include "controls/TbsSkinCheckComboBox.h"
#include "forms/UserInteraction.h"
#include "util/Texts.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// PriceMode is compared with this text exactly. Any other value, an empty one included, means that
// the unit price is typed and the total is computed.
const QString kByTotal = QStringLiteral("根据总价算单价");
const QString kNext = QStringLiteral("下一页(&N)");
const QString kSave = QStringLiteral("保存(&M)");
const QString kQuit = QStringLiteral("退出(&Q)");

// Runs `body` unless the same handler is already running: writing an edit fires its handlers too.
template <class F> void guarded(bool& busy, F body) {
    // A nested call is dropped, not queued. A return inside `body` leaves only the lambda, so the
    // flag is still cleared and the next event gets through.
    if (busy)
        return;
    busy = true;
    body();
    busy = false;
}

} // namespace

// Gives null when the form has no such control or it is not a push button, so every caller tests
// the result before using it.
QPushButton* ContractFormBase::button(const char* name) const {
    return qobject_cast<QPushButton*>(Control(QLatin1String(name)));
}

// Controls are found by name and a missing one is skipped, so an edition may leave some out. The
// lambdas drop the signals' arguments, and btnSaveClick, being virtual, runs the edition's
// override. The page list is connected to currentIndexChanged, which code can fire as well as the
// user; showPage therefore blocks its signals.
void ContractFormBase::connectPageControls() {
    if (QPushButton* b = button("btnSave"))
        connect(b, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    if (QPushButton* b = button("btnNext"))
        connect(b, &QPushButton::clicked, this, [this] { btnNextClick(); });
    if (QPushButton* b = button("btnPrev"))
        connect(b, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    if (QPushButton* b = button("btnLoadPic"))
        connect(b, &QPushButton::clicked, this, [this] { btnLoadPicClick(); });
    if (auto* pages = qobject_cast<QComboBox*>(Control(QStringLiteral("cbGoto"))))
        connect(pages, &QComboBox::currentIndexChanged, this, [this] { cbGotoChange(); });

    // The choosers answer the user only: opening a contract runs none of them.
    const struct {
        const char* name;
        void (ContractFormBase::*handler)();
    } choosers[] = {{"Four_CalcModeW", &ContractFormBase::Four_CalcModeWClick},
                    {"Sixth_PayModeW", &ContractFormBase::Sixth_PayModeWClick},
                    {"Nineteenth_ResolveModeW", &ContractFormBase::Nineteenth_ResolveModeWClick}};
    for (const auto& c : choosers) {
        // An edition with its own price rules attaches article 4's handler itself; connecting it
        // here too would run both on one choice.
        if (edition_.ownPriceRules && c.handler == &ContractFormBase::Four_CalcModeWClick)
            continue;
        if (auto* combo = qobject_cast<QComboBox*>(Control(QLatin1String(c.name))))
            connect(combo, &QComboBox::activated, this, c.handler);
    }
    // These lists allow several ticks at once, so they report through Click and their handlers ask
    // about each item separately.
    const struct {
        const char* name;
        void (ContractFormBase::*handler)();
    } lists[] = {{"Seventh_PunishModeW", &ContractFormBase::Seventh_PunishModeWClick},
                 {"NINTH_PUNISHMODEW", &ContractFormBase::NINTH_PUNISHMODEWClick},
                 {"Thirteenth_PunishModeW", &ContractFormBase::Thirteenth_PunishModeWClick},
                 {"Fifteenth_PunishModeW", &ContractFormBase::Fifteenth_PunishModeWClick}};
    for (const auto& l : lists) {
        if (auto* list = qobject_cast<TbsSkinCheckComboBox*>(Control(QLatin1String(l.name))))
            connect(list, &TbsSkinCheckComboBox::Click, this, l.handler);
    }
}

// Attached once the record is shown, so that loading a contract recomputes no price.
void ContractFormBase::attachPriceHandlers() {
    // The flag makes a second call harmless: without it each edit would be connected twice and
    // every keystroke would compute the price twice.
    if (priceHandlersAttached_ || edition_.ownPriceRules)
        return;
    priceHandlersAttached_ = true;
    // The direction is fixed here for the connections, while the handlers read PriceMode again on
    // each change. PriceMode must therefore be set before this call and stay the same afterwards,
    // or the connected edit would be the one the handler overwrites.
    const bool byTotal = PriceMode == kByTotal;
    if (auto* areaType = qobject_cast<QComboBox*>(Control(QStringLiteral("Four_Mode1_AreaTypeW"))))
        connect(areaType, &QComboBox::currentIndexChanged, this, [this] { Four_Mode1_AvgPriceWChange(); });
    // Only the edit the user types recomputes; the computed one is written by the handler.
    if (auto* typed = qobject_cast<QLineEdit*>(Control(byTotal ? QStringLiteral("Four_Mode1_TotalpriceW")
                                                               : QStringLiteral("Four_Mode1_AvgPriceW"))))
        connect(typed, &QLineEdit::textChanged, this, [this] { Four_Mode1_AvgPriceWChange(); });
    if (auto* typed = qobject_cast<QLineEdit*>(Control(byTotal ? QStringLiteral("Four_Mode2_TotalpriceW")
                                                               : QStringLiteral("Four_Mode2_AvgPriceW"))))
        connect(typed, &QLineEdit::textChanged, this, [this] { Four_Mode2_AvgPriceWChange(); });
}

// --- prices

double ContractFormBase::CalcAvgPrice(const QString& total, const QString& area) {
    // A blank input is normal while the user is still typing, so it gives 0 without the message
    // that bad characters bring.
    if (total.trimmed().isEmpty() || area.trimmed().isEmpty())
        return 0;
    bool okTotal = false;
    bool okArea = false;
    const double t = Texts::toNumber(total, &okTotal);
    const double a = Texts::toNumber(area, &okArea);
    if (!okTotal || !okArea) {
        showDlg(QStringLiteral("计价提示"), QStringLiteral("非法字符"), QString(), QStringLiteral("提示"),
                SkinData);
        return 0;
    }
    if (a == 0)
        return 0;
    // Rounds to two decimals by rounding the hundredfold value to a whole number. A total of 1
    // over an area of 8 gives 12.5, which goes to the even 12, so the price is 0.12.
    return Texts::roundHalfEven(t * 100 / a) / 100;
}

double ContractFormBase::CalcTotalPrice(const QString& price, const QString& area) {
    if (price.trimmed().isEmpty() || area.trimmed().isEmpty())
        return 0;
    bool okPrice = false;
    bool okArea = false;
    const double p = Texts::toNumber(price, &okPrice);
    const double a = Texts::toNumber(area, &okArea);
    if (!okPrice || !okArea) {
        showDlg(QStringLiteral("计价提示"), QStringLiteral("非法字符"), QString(), QStringLiteral("提示"),
                SkinData);
        return 0;
    }
    // The total is rounded to a whole number, not to two decimals: 100.5 times an area of 1 gives
    // 100, and 101.5 gives 102, as halves go to the even neighbour.
    return Texts::roundHalfEven(p * a);
}

// Recomputes the edit the user does not type. It shares its guard with the mode 2 handler, so
// writing a result starts neither of them again.
void ContractFormBase::Four_Mode1_AvgPriceWChange() {
    guarded(inPriceChange_, [this] {
        auto* areaType = qobject_cast<QComboBox*>(Control(QStringLiteral("Four_Mode1_AreaTypeW")));
        if (!areaType || areaType->count() == 0)
            return;
        const int item = areaType->currentIndex();
        // Item 0 prices by the inner area and item 1 by the building area. With anything else,
        // such as -1 for no selection, there is no area to use and both edits keep their text.
        if (item != 0 && item != 1)
            return;
        const QString area = Text(item == 0 ? QStringLiteral("Thrid_Door_innerareaW")
                                            : QStringLiteral("Thrid_Door_buildareaW"));
        if (PriceMode == kByTotal)
            SetText(
                QStringLiteral("Four_Mode1_AvgPriceW"),
                QString::number(CalcAvgPrice(Text(QStringLiteral("Four_Mode1_TotalpriceW")), area), 'f', 2));
        else
            SetText(QStringLiteral("Four_Mode1_TotalpriceW"),
                    Texts::number(CalcTotalPrice(Text(QStringLiteral("Four_Mode1_AvgPriceW")), area)));
    });
}

// Mode 2 has no area choice: it takes the building area whatever mode 1 has selected. A blank or
// unreadable input still writes a result, 0.00 for the unit price.
void ContractFormBase::Four_Mode2_AvgPriceWChange() {
    guarded(inPriceChange_, [this] {
        const QString area = Text(QStringLiteral("Thrid_Door_buildareaW"));
        if (PriceMode == kByTotal)
            SetText(
                QStringLiteral("Four_Mode2_AvgPriceW"),
                QString::number(CalcAvgPrice(Text(QStringLiteral("Four_Mode2_TotalpriceW")), area), 'f', 2));
        else
            SetText(QStringLiteral("Four_Mode2_TotalpriceW"),
                    Texts::number(CalcTotalPrice(Text(QStringLiteral("Four_Mode2_AvgPriceW")), area)));
    });
}

// Reaches every descendant widget whose name starts with the prefix, at any depth. The inputs
// limited by the options file are left untouched in both directions, so enabling a panel cannot
// open them.
void ContractFormBase::enablePanel(const QString& prefix, bool enabled) {
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.startsWith(prefix) && !limitedInputs_.contains(name, Qt::CaseInsensitive))
            w->setEnabled(enabled);
    }
}

// All three panels are enabled first and the two not chosen are then disabled, which undoes an
// earlier choice. With "2", modes 1 and 3 are disabled; with a text other than 1 to 3, all three
// stay enabled.
void ContractFormBase::Four_CalcModeWClick() {
    const QString panels[] = {QStringLiteral("Four_Mode1_"), QStringLiteral("Four_Mode2_"),
                              QStringLiteral("Four_Mode3_")};
    for (const QString& p : panels)
        enablePanel(p, true);
    const QString chosen = Text(QStringLiteral("Four_CalcModeW"));
    for (int i = 0; i < 3; ++i) {
        if (chosen == QString::number(i + 1)) {
            for (int j = 0; j < 3; ++j) {
                if (j != i)
                    enablePanel(panels[j], false);
            }
        }
    }
}

// --- option choosers

void ContractFormBase::enableInputs(std::initializer_list<const char*> names, bool enabled) {
    for (const char* name : names)
        SetEnabled(QLatin1String(name), enabled);
}

namespace {

// A missing list, or a control of another type, counts as not ticked, so the inputs that depend on
// it end up disabled.
bool ticked(const QWidget* list, const char* item) {
    const auto* checks = qobject_cast<const TbsSkinCheckComboBox*>(list);
    return checks && checks->IsChecked(QLatin1String(item));
}

} // namespace

// Exactly one detail input is enabled for "1", "2" or "3"; any other text disables all three.
void ContractFormBase::Sixth_PayModeWClick() {
    const QString chosen = Text(QStringLiteral("Sixth_PayModeW"));
    enableInputs({"Sixth_PayDetail1W"}, chosen == QStringLiteral("1"));
    enableInputs({"Sixth_PayDetail2W"}, chosen == QStringLiteral("2"));
    enableInputs({"Sixth_PayDetail3W"}, chosen == QStringLiteral("3"));
}

// The two groups are independent: ticking both items enables both, and removing a tick disables
// its own group only.
void ContractFormBase::Seventh_PunishModeWClick() {
    const QWidget* list = Control(QStringLiteral("Seventh_PunishModeW"));
    enableInputs({"Seventh_Mode1_InDayW", "Seventh_Mode1_InrateW"}, ticked(list, "1"));
    enableInputs({"Seventh_Mode1_OutDayW", "Seventh_Mode1_Release_RateW", "Seventh_Mode1_Keep_RateW"},
                 ticked(list, "2"));
}

void ContractFormBase::NINTH_PUNISHMODEWClick() {
    const QWidget* list = Control(QStringLiteral("NINTH_PUNISHMODEW"));
    enableInputs({"Ninth_Mode1_InDayW", "Ninth_Mode1_InrateW"}, ticked(list, "1"));
    enableInputs({"Ninth_Mode1_OutDayW", "Ninth_Mode1_handback_IndayW", "Ninth_Mode1_Release_RateW",
                  "Ninth_Mode1_Keep_RateW"},
                 ticked(list, "2"));
}

// Only items 2 and 3 switch an input here; a tick on any other item changes nothing.
void ContractFormBase::Thirteenth_PunishModeWClick() {
    const QWidget* list = Control(QStringLiteral("Thirteenth_PunishModeW"));
    enableInputs({"Thirteenth_Mode2W"}, ticked(list, "2"));
    enableInputs({"Thirteenth_Mode3W"}, ticked(list, "3"));
}

void ContractFormBase::Fifteenth_PunishModeWClick() {
    const QWidget* list = Control(QStringLiteral("Fifteenth_PunishModeW"));
    enableInputs({"Fifteenth_Mode1_IndayW", "Fifteenth_Mode1_RateW"}, ticked(list, "1"));
    enableInputs({"Fifteenth_Mode2_RateW"}, ticked(list, "2"));
    enableInputs({"Fifteenth_Mode3W"}, ticked(list, "3"));
}

void ContractFormBase::Nineteenth_ResolveModeWClick() {
    const QString chosen = Text(QStringLiteral("Nineteenth_ResolveModeW"));
    // Unlike the payment chooser, a text other than "1" or "2" leaves the input as it was instead
    // of disabling it.
    if (chosen == QStringLiteral("1") || chosen == QStringLiteral("2"))
        enableInputs({"Nineteenth_Mode1W"}, chosen == QStringLiteral("1"));
}

// --- floor plan

bool ContractFormBase::CheckFT(int, int, qint64 size) {
    // The division drops the remainder, so the limit lies just under 1025 KB: 1049599 bytes give
    // 1024 and pass, 1049600 give 1025 and are refused. The picture's dimensions play no part.
    if (size / 1024 > 1024) {
        userInteraction().ShowMessage(QStringLiteral("上传图片过大,请选择大小合适的图片!"));
        return false;
    }
    return true;
}

// The limit applies to the picture as our encoder writes it again in its own format, which is
// also what the work file and the upload then hold; the chosen file's own size does not count.
bool ContractFormBase::ChkImageInvalid(const QString& fileName, QByteArray* encoded) {
    QImageReader reader(fileName);
    // The format is asked for before read(), while the reader still stands at the start of the
    // image; afterwards it may no longer be able to tell.
    const QByteArray format = reader.format();
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saving can fail even for a picture that was read, since Qt can decode some formats it cannot
    // write. JPEG is used only when the reader names no format.
    if (!picture.save(&buffer, format.isEmpty() ? "jpg" : format.constData()))
        return false;
    if (!CheckFT(picture.width(), picture.height(), bytes.size()))
        return false;
    // Filled only after every check has passed, so the caller's bytes stay unchanged on failure.
    if (encoded)
        *encoded = bytes;
    return true;
}

bool ContractFormBase::choosePicture(const QString& caption, const QString& workFile, const QString& failText,
                                     QString* chosen) {
    // Only a picture refused by ChkImageInvalid leads back to the dialog. Cancelling, choosing a
    // file that is no picture, or failing to write the work file ends the loop with false.
    for (;;) {
        const QString file =
            userInteraction()
                .GetOpenFileName(caption, ProgramFolder::root(), QStringLiteral("JPG (*.jpg)"))
                .trimmed();
        if (file.isEmpty())
            return false;
        if (!QImageReader(file).canRead()) {
            userInteraction().ShowMessage(QStringLiteral("所选文件不是图片,请重新选择!"));
            return false;
        }
        QByteArray bytes;
        if (!ChkImageInvalid(file, &bytes))
            continue; // too large: choose again
        QFile work(workFile);
        // A short write counts as a failure like a failed open. Truncating keeps the tail of a
        // longer earlier picture out of the new file.
        if (!work.open(QIODevice::WriteOnly | QIODevice::Truncate) || work.write(bytes) != bytes.size()) {
            userInteraction().ShowMessage(failText + work.errorString());
            return false;
        }
        // Closing flushes the buffered bytes before the caller opens the same file to show it.
        work.close();
        *chosen = file;
        return true;
    }
}

void ContractFormBase::btnLoadPicClick() {
    QString file;
    if (!choosePicture(QStringLiteral("Open picture"), FTFileName,
                       QStringLiteral("平面图无法保存到工作文件："), &file))
        return;
    // Reached only once the work file is written, so giving up leaves the flag and the displayed
    // plan as they were. The picture is shown from the work file, while the edit gets the path the
    // user chose.
    PicLoaded = true;
    showFloorPlan(FTFileName);
    SetText(QStringLiteral("edFTFileName"), file);
}

// --- page moves

int ContractFormBase::pageCount() const {
    auto* pages = qobject_cast<QTabWidget*>(Control(QStringLiteral("pcContract")));
    return pages ? pages->count() : 0;
}

int ContractFormBase::currentPage() const {
    auto* pages = qobject_cast<QTabWidget*>(Control(QStringLiteral("pcContract")));
    return pages ? pages->currentIndex() : 0;
}

void ContractFormBase::showPage(int index) {
    if (auto* pages = qobject_cast<QTabWidget*>(Control(QStringLiteral("pcContract"))))
        pages->setCurrentIndex(index);
    // The page list follows the page, a sample's list lacking the floor plan.
    if (auto* list = qobject_cast<QComboBox*>(Control(QStringLiteral("cbGoto")))) {
        // Pages keep the same index for both documents, but a sample's list is one entry shorter.
        // With the floor plan on page 10, a sample's page 11 is item 10, while page 9 stays item
        // 9.
        const int item = IsSample() && index > edition_.floorPlanPage ? index - 1 : index;
        // Without the blocker, moving the list would fire cbGotoChange as if the user had picked a
        // page.
        const QSignalBlocker quiet(list);
        if (item < list->count())
            list->setCurrentIndex(item);
    }
}

void ContractFormBase::setNextCaption() {
    QPushButton* next = button("btnNext");
    if (!next)
        return;
    // Reads the page being shown, so it must be called after showPage, not before. On the last
    // page Next turns into Save, or into Quit for a view-only form, where the separate close
    // button is then hidden as redundant.
    if (currentPage() == pageCount() - 1) {
        next->setText(ViewOnly() ? kQuit : kSave);
        if (ViewOnly()) {
            if (QPushButton* close = button("btnClose"))
                close->hide();
        }
    } else {
        next->setText(kNext);
    }
}

bool ContractFormBase::checkBeforeMove(bool forward) {
    // A view-only form moves without any check. Otherwise the binding is checked in both
    // directions, and CheckForward runs only for a forward move whose binding check passed.
    return ViewOnly() || (Binding()->CheckValue() && (!forward || CheckForward()));
}

void ContractFormBase::btnNextClick() {
    // The three page moves share one flag, so a move set off while another is running is ignored.
    guarded(moving_, [this] {
        if (!checkBeforeMove(true))
            return;
        QPushButton* next = button("btnNext");
        // Disabled until the move or save is over. The pointer is used again after the commit, so
        // a commit may close the form but must not delete it.
        if (next)
            next->setEnabled(false);
        const int page = currentPage();
        if (page == pageCount() - 1) {
            if (IsSample())
                CommitContractTemp();
            else
                CommitContract();
        } else {
            if (QPushButton* prev = button("btnPrev"))
                prev->setEnabled(true);
            int to = page + 1;
            // Steps over the floor plan: a sample on page 9 goes to 11.
            if (IsSample() && to == edition_.floorPlanPage)
                ++to;
            showPage(to);
            setNextCaption();
        }
        if (next)
            next->setEnabled(true);
    });
}

void ContractFormBase::btnPrevClick() {
    guarded(moving_, [this] {
        if (!checkBeforeMove(false))
            return;
        const int page = currentPage();
        if (page == 0)
            return;
        // The step from page 1 reaches the first page, where there is nothing further back.
        if (page == 1) {
            if (QPushButton* prev = button("btnPrev"))
                prev->setEnabled(false);
        }
        int to = page - 1;
        // Only the last page carries another caption, so the normal one is restored just when
        // leaving it.
        if (page == pageCount() - 1) {
            if (QPushButton* next = button("btnNext"))
                next->setText(kNext);
        }
        // The mirror of the skip in btnNextClick: from page 11 a sample goes back to 9.
        if (IsSample() && to == edition_.floorPlanPage)
            --to;
        showPage(to);
    });
}

void ContractFormBase::cbGotoChange() {
    guarded(moving_, [this] {
        auto* list = qobject_cast<QComboBox*>(Control(QStringLiteral("cbGoto")));
        const int item = list ? list->currentIndex() : -1;
        if (item < 0)
            return;
        // The list has already changed when this runs, so a failed check has to put it back. The
        // first page can be chosen without a check; every other item gets the forward check, even
        // when it lies before the current page.
        if (item > 0 && !checkBeforeMove(true)) {
            showPage(currentPage()); // the list goes back to the page shown
            return;
        }
        int to = item;
        // The inverse of the mapping in showPage: with the floor plan on page 10, a sample's item
        // 9 is page 9 and item 10 is page 11. Both must change together.
        if (IsSample() && to >= edition_.floorPlanPage)
            ++to;
        showPage(to);
        setNextCaption();
    });
}
