// The window speaks Japanese whatever the host's language: Qt's own texts (the buttons of the
// message boxes, the file dialog of the picture window) come from Qt's Japanese translations.
#pragma once

class QCoreApplication;

namespace k5vx {

// Installs Qt's Japanese translations (qtbase_ja from Qt's translations folder) into the
// application and makes Japanese the default locale. False when the translations are not
// installed; Qt's texts then stay English, apart from those the window sets itself.
bool LoadJapaneseTranslations(QCoreApplication& app);

}  // namespace k5vx
