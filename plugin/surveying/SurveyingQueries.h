#pragma once

#include "util/SqlText.h"

#include <QString>

namespace SurveyingQueries {

// The keys of the commissions drawn up by users of the enterprise: the only ones its staff may see
// or act on, whatever key a caller hands in.
inline QString EnterpriseCommissions(const QString& enterpriseId) {
    return QStringLiteral(
               "select r.FCCH_CHGLSN from PLRM.FCCH_CHGL_REQUEST r where r.SYSUSERSN in (select u.SYSUSERSN "
               "from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, PLRM.UM_DEPARTMENT d where e.EMPLOYEESN = "
               "u.EMPLOYEESN and d.DEPARTMENTSN = e.DEPARTMENTSN and d.ENTERPRISEID = %1)")
        .arg(SqlText::quote(enterpriseId.trimmed()));
}

} // namespace SurveyingQueries
