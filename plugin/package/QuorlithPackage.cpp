#include "QuorlithPackage.h"

namespace QuorlithPackage {

QString name() {
    return QStringLiteral("Quorlith");
}

} // namespace QuorlithPackage
