#include "TpcSystem.h"

TpcSystem::TpcSystem(QObject* parent) : TVqPageControl(parent) {}

TpcSystem::~TpcSystem() = default;

void TpcSystem::SetLogBasicIfo(const QString& moduleName, const QString& objectKey) {
    logModule_ = moduleName;
    logKey_ = objectKey;
}
