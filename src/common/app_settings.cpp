/*
 * Reads each key from its environment variable and keeps the built-in default when that variable
 * is unset or set to an empty value.
 */
#include "common/app_settings.h"

#include <cstdlib>

namespace corvane {
namespace {
std::string fromEnvironment(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : std::string(fallback);
}
}  // namespace

std::string projectKey() { return fromEnvironment("CORVANE_PROJECT_KEY", "Corvane-GCS-2.1"); }
std::string patternStoreKey() { return fromEnvironment("CORVANE_PATTERN_KEY", "Corvane-YXHW-1"); }

}  // namespace corvane
