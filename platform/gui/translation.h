#pragma once

// Installs the toolkit's own Spanish texts (file dialogs, the buttons of
// message boxes) in the application. Returns false when they are not
// installed on this system; the toolkit's dialogs then speak English.
bool loadToolkitTranslation();
