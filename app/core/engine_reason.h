#pragma once
// The engine reports a failure in one English line, "Murkweller: <problem>: <path>" (a few
// problems name no path, and a payload that cannot be opened gives "open error!"). The
// application shows it in the user's language: each known problem has its own text, with
// the figures and the path the engine named; a line nobody knows is shown as it stands.

#include <QString>

namespace lumivex {

QString EngineReasonText(const QString& line);

}  // namespace lumivex
