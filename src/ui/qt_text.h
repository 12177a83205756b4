#pragma once
// The core holds UTF-8 std::string; widgets hold QString. These are the only conversions.
#include <QString>
#include <string>

namespace corvane {
inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string ss(const QString& s) { return s.toUtf8().toStdString(); }
}  // namespace corvane
