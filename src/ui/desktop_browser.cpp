/*
 * Checks three ways a web page could be shown, in turn: the BROWSER variable, the default HTML
 * handler that xdg-mime reports, and a list of browser programs on the PATH.
 */
#include "ui/desktop_browser.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace corvane {

bool desktopCanShowWebPages() {
  if (!qEnvironmentVariable("BROWSER").trimmed().isEmpty()) return true;
  const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (!mime.isEmpty()) {
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // The handler query counts only if it ends within three seconds, exits with 0 and prints a
    // name; otherwise the PATH search still runs.
    if (query.waitForFinished(3000) && query.exitCode() == 0 &&
        !query.readAllStandardOutput().trimmed().isEmpty())
      return true;
  }
  // The opener's own fallbacks when no handler is registered.
  for (const char* browser : {"x-www-browser", "firefox", "firefox-esr", "chromium",
                              "chromium-browser", "google-chrome", "epiphany", "konqueror",
                              "falkon", "midori"})
    if (!QStandardPaths::findExecutable(QString::fromLatin1(browser)).isEmpty()) return true;
  return false;
}

}  // namespace corvane
