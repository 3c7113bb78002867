// The clipboard's text, for the input box at start-up and the login browser.
#pragma once

#include <QString>

namespace kestrel {

// The clipboard's plain text; "" when there is no clipboard or no text on
// it. Call it on the GUI thread.
QString GetClipboardText();

} // namespace kestrel
