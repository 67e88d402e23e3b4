#pragma once

#include "AdminCommand.h"

#include <QString>
#include <memory>

class TdmBasicService;

// Helpers shared by the database commands of quorlith-admin.
namespace admin {

// Opens the database of the program folder (upgrading it when it is older). With
// `mustExist`, a folder without a database is refused instead of getting a new one. Prints the
// reason and returns null on failure.
std::unique_ptr<TdmBasicService> openDatabase(const AdminContext& ctx, bool mustExist);

// Reads a password from standard input: from a terminal with echo off, asked twice; otherwise
// the first line. Empty when none was given or the two entries differ (the reason is printed).
QString readPassword(const QString& prompt);

} // namespace admin
