#pragma once

#include "TestHost.h"
#include "materials/Form_CommitBwcl.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// Drawn-up applications of the demo developer, one of each kind, and the filing-material form
// opened over one of them with the fields its creator's CommitRequest sets.
struct Applications {
    QString permit = "-101"; // a new pre-sale permit, 示范花园一期
    QString change = "-102"; // a change of the issued permit 201 over building 1
    QString oldPermit = "201";
    QString registration = "-301";   // initial registration over a developer copy of building 2
    QString registerSource = "-302"; // initial registration over register buildings
    QString transfer = "-401";       // a transfer of one unit of building 2
    qint64 building1 = 0;
    qint64 building2 = 0;
    QStringList units1; // the units of building 1
    QString transferUnit;
};

Applications drawUp(TestHost& host);

// The visible rows of the list, each "name|editflag|committype|tick|bwclsn".
QStringList shownRows(TfrmCommitBwcl& form);
// The visible rows that are not untouched catalogue rows.
QStringList changedRows(TfrmCommitBwcl& form);

// Opens the form for `kind` ("YSXKZ", "SPFQQ", "FRISTTRADE") over `key` and lets `drive` work in
// it; returns the modal result. The form closes with cancel unless it closed itself.
int openForm(TestHost& host, const QString& kind, const QString& key, const QString& name,
             const std::function<void(TfrmCommitBwcl&)>& drive);

// The entry dialog, filled and saved (or closed when the check refused it).
struct Entry {
    Entry(QString name_, QString copies_ = "1", QString pages_ = "1", QString certificateNo_ = {},
          QString remark_ = {})
        : name(std::move(name_)), copies(std::move(copies_)), pages(std::move(pages_)),
          certificateNo(std::move(certificateNo_)), remark(std::move(remark_)) {}
    QString name;
    QString copies; // the copies spin edit's text ("" clears it)
    QString pages;
    QString certificateNo;
    QString remark;
};
void addMaterial(TestHost& host, TfrmCommitBwcl& form, const Entry& entry);
void editMaterial(TestHost& host, TfrmCommitBwcl& form, const Entry& entry);
// Makes the visible row of that name current; fails the test when there is none.
void select(TfrmCommitBwcl& form, const QString& name);
// Stores one material for a request, as an earlier save did.
void storeMaterial(TestHost& host, const QString& key, const QString& request, const QString& requestType,
                   const QString& name, const QString& copies = "2");
