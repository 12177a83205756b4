#pragma once
// Whether the desktop can show a web page. Opening a URL only starts the desktop's opener,
// which reports success even when nothing is there to show the page; the help command
// asks first, so that it can tell the user where the page is instead of failing silently.
namespace corvane {

// True when $BROWSER names a program, the desktop has a handler for HTML pages, or a
// known browser is on the PATH.
bool desktopCanShowWebPages();

}  // namespace corvane
