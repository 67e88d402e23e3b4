#pragma once

#include "controls/TSQLControl.h"

#include <QString>
#include <span>

class QWidget;

// One column of a contract binding: its name, type, length limit (in the sale contract and in the
// sample), its label, whether a sale contract requires it, the name of the input that shows it
// (nullptr: the saves supply its value) and which of the two bindings lists it.
struct ContractColumn {
    enum Binding { Both, SaleOnly, SampleOnly };
    const char* name;
    TDataType type;
    int limit;
    int sampleLimit;
    const char* label; // UTF-8; empty when the binding has none of its own
    bool required;
    const char* control;
    Binding binding;
};

namespace ContractColumns {

// The main edition's columns of CQJY_YSHT and CQJY_YSHT_TEMP_REQUEST.
std::span<const ContractColumn> Main();

// Adds the columns of `columns` that the sale contract (sample == false) or the sample lists to
// `binding`, each bound to the input of its name inside `form`. A sample requires nothing and
// keeps only its own limits.
void Bind(TSQLControl& binding, const QWidget* form, std::span<const ContractColumn> columns, bool sample);

// The names of the columns `binding` lists, in its order.
QStringList ColumnNames(const TSQLControl& binding);

} // namespace ContractColumns
