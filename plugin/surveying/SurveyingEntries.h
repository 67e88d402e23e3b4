#pragma once

#include "forms/PluginEntry.h"

// The menu entries of surveying: commissions and the check of their results.
namespace SurveyingEntries {

QList<PluginEntry> Entries();

} // namespace SurveyingEntries
