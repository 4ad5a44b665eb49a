#pragma once

#include <QString>

#include <optional>

namespace tavolune {

// A colour setting as stored: an integer in decimal (optionally signed) or in hexadecimal after
// "0x", whose low 32 bits are ARGB. Anything unreadable, absence included, gives fallback.
quint32 savedColor(const std::optional<QString> &setting, quint32 fallback);

// The stored text of a colour: its ARGB value in decimal (0xFFE9A35C is "4293501788").
QString colorSettingText(quint32 argb);

} // namespace tavolune
