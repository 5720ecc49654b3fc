#pragma once
// The nutrition module's workstation settings as their settings form edits them: the margins'
// text both ways and the save of the form's keys. The keys themselves are the workstation
// registry's (core/settings/workstation_settings.h); this names which of them the form writes.
#include "core/settings/workstation_settings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vd {

constexpr int kMsgNutritionMarginNotANumber = 5350;  // %1: the field; nothing saved
constexpr int kMsgNutritionSettingsNotWritten = 4006;

// The registry names of the keys the nutrition settings form writes, in the order it writes
// them. PrintMenuPages has no control: it is written back as it is.
const QStringList& nutritionSettingNames();

// A margin as the shortest decimal text that reads back as the same value ("25", "12.5").
QString NutritionMarginText(double value);
// A typed margin: a decimal number with a point or a comma, not below zero; blanks around it
// are allowed. Anything else gives no value.
std::optional<double> ParseNutritionMargin(const QString& typed);

// Writes every key of nutritionSettingNames() with its value in `edited` into the workstation's
// ini file in one write, then takes those values into ws(). Returns 0, or
// kMsgNutritionSettingsNotWritten when the file cannot be written (ws() is then unchanged).
int SaveNutritionSettings(const WorkstationSettings& edited);

}  // namespace vd
