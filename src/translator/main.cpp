// SPDX-License-Identifier: GPL-3.0-or-later
#include "config.h"
#include "configtable.h"
#include "infooptions.h"
#include "programidentity.h"
#include "signalwatcher.h"
#include "translatorform.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

constexpr char Help[] = R"(Usage: Glossmith [Qt options]

Glossmith, the Quillo Chat translation tool: open the translation template
(quillochat.stt), type a translation for each text and write the language
file (.lng) that the chat lists in Options > Language.

  -h, --help     show this text
  --version      show the version

Settings: $XDG_CONFIG_HOME/Corvilex Software/Quillo Chat Translation Tool.reg
          (~/.config/... when XDG_CONFIG_HOME is not set)
)";

} // namespace

int main(int argc, char *argv[]) {
  // Answered before any window or display is needed.
  if (const std::optional<int> status =
          HandleInfoOptions(argc, argv, ProgramInfo("Glossmith (Quillo Chat Translation Tool)", Help), stdout))
    return *status;
  QApplication app(argc, argv);
  // Desktops match the window to the menu entry by these.
  NameGlossmith();

  TConfig config(ToolConfigProfile());
  config.OpenKey(QString::fromLatin1(ToolKeyPath));
  config.LoadAll();

  // The window stores the settings when it closes.
  TTranslatorForm form(config);
  form.show();
  // The end of the session, or a polite kill: the window closes as when
  // the user closes it (settings saved, the language file generated when
  // so set), then the program ends.
  TSignalWatcher signals;
  EndOnSignal(signals, &form, [&form] { form.close(); });
  return QApplication::exec();
}
