/*
 * Builds the unit dialog and translates between positions in the restriction box and the stored
 * codes.
 */
#include "Form_dataSeparately2.h"

#include <array>

TfrmdataSeparately2* frmdataSeparately2 = nullptr;

namespace {

// Position is the item index, and the codes skip 3: index 3 gives 4. The order must follow the
// box's items.
constexpr std::array<int, 4> kRestrictionCodes{0, 1, 2, 4};

} // namespace

TfrmdataSeparately2::TfrmdataSeparately2(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmdataSeparately2) {
    ui_->setupUi(this);
}

const Ui::TfrmdataSeparately2& TfrmdataSeparately2::ui() const {
    return *ui_;
}

TfrmdataSeparately2::~TfrmdataSeparately2() = default;

int TfrmdataSeparately2::RestrictionCode(int itemIndex) {
    // An index of -1, which a combo box reports when nothing is selected, ends here, before the
    // cast to an unsigned type.
    if (itemIndex < 0 || itemIndex >= static_cast<int>(kRestrictionCodes.size()))
        return -1;
    return kRestrictionCodes[static_cast<size_t>(itemIndex)];
}

int TfrmdataSeparately2::RestrictionIndex(int code) {
    for (size_t i = 0; i < kRestrictionCodes.size(); ++i) {
        if (kRestrictionCodes[i] == code)
            return static_cast<int>(i);
    }
    // Code 4 is found at index 3, while code 3 matches nothing and gives -1.
    return -1;
}

void TfrmdataSeparately2::HideBatchControls() {
    ui_->lblCount->hide();
    ui_->edtCount->hide();
    ui_->lblDirection->hide();
    ui_->cbDirection->hide();
}
