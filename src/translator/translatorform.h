// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "languagefilewriter.h"
#include "translationcheck.h"
#include "translationrows.h"
#include "translationtemplate.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TPathButton;
class QSplitter;
class QTableWidget;
class QToolButton;
class TConfig;
class TStickyWindow;

// What the window asks of the desktop, replaceable in tests. Empty text
// from a chooser means the user cancelled.
struct TTranslatorHooks {
  // The template to open, starting at the current one.
  std::function<QString(const QString &current)> ChooseTemplate;
  // The output file: `proposed` is a path or a bare name to start with.
  std::function<QString(const QString &proposed, const QString &folder)> ChooseOutput;
  // "Overwrite "<name>"?": true replaces the file.
  std::function<bool(const QString &fileName)> ConfirmOverwrite;
  // The write error's Retry/Cancel question: true retries.
  std::function<bool(const QString &fileName)> RetryAfterError;
  std::function<void(const QString &message)> ShowError;
  // A warning that lets the work go on (a file written with rows to check).
  std::function<void(const QString &message)> Warn;
  // The chosen output file already holds other translations of `rows`
  // rows than those typed: true keeps the typed ones, false takes the file's.
  std::function<bool(const QString &fileName, int rows)> KeepTyped;
  std::function<void(const QString &url)> OpenUrl;

  // The desktop's own dialogs and browser.
  static TTranslatorHooks Desktop(QWidget *parent);
};

// Glossmith's one window: the template's entries in a table with their
// translations, the memos to read and type them, and the generation of the
// chat program's language file.
class TTranslatorForm : public QMainWindow {
  Q_OBJECT

public:
  explicit TTranslatorForm(TConfig &config, QWidget *parent = nullptr);
  TTranslatorForm(TConfig &config, TTranslatorHooks hooks, QWidget *parent = nullptr);
  ~TTranslatorForm() override;

  void LoadSettings();
  void StoreSettings();
  bool LoadTemplate(const QString &path);
  bool LoadTranslations(const QString &path);
  // An existing file's translations added to those typed (KeepTyped decides
  // where both have one).
  void MergeTranslationsFrom(const QString &path);
  void ShowComment(const QString &id);
  TWriteOutcome GenerateLanguageFile(const QString &path);
  void UpdateLayout();
  void SavePosition();
  void RestorePosition();

  const QList<TTranslationRow> &Rows() const { return TableRows; }
  bool IsModified() const { return Modified; }
  int CurrentRow() const;

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Build();
  void BuildIdentityPanel();
  void BuildFilesBox();
  void BuildGrid();
  void BuildMemos();
  void BuildToolBar();
  void NameControls();
  // The tool's user commands.
  void ChooseTemplate();
  void ChooseOutput();
  void PreviousRow();
  void NextRow();
  void Generate();
  void OpenHomePage();
  void FillGrid();
  // Checks every row again and shows the result in the grid and the status bar.
  void UpdateChecks();
  void ShowRow(int row);
  void SelectRow(int row);
  void FocusTranslation();
  void FindNext(bool next);
  void TranslationEdited();
  bool TranslationKeyDown(int key, Qt::KeyboardModifiers modifiers);
  QString TemplateCodepage() const;

  // The identity on the left, the rest on the right; the grid above the
  // memos; the original above the translation; both beside the comment.
  QSplitter *SideSplitter = nullptr, *GridSplitter = nullptr, *MemoSplitter = nullptr, *CommentSplitter = nullptr;
  QWidget *IdentityPanel = nullptr, *MainPanel = nullptr;
  QWidget *TranslationPanel = nullptr; // the memo splitter
  QWidget *MemoPanel = nullptr;        // the comment splitter
  QGroupBox *gbTargetLang = nullptr, *gbIdentity = nullptr, *gbOptions = nullptr, *gbFiles = nullptr, *gbGrid = nullptr,
            *gbOriginal = nullptr, *gbTranslation = nullptr, *gbComment = nullptr;
  QLineEdit *edLanguage = nullptr, *edFirstName = nullptr, *edLastName = nullptr, *edMail = nullptr;
  QLineEdit *edFind = nullptr; // an id to go to, or a text to find
  QCheckBox *cSaveOnExit = nullptr, *cConfirm = nullptr;
  TPathButton *btInputFile = nullptr, *btOutputFile = nullptr;
  QTableWidget *Grid = nullptr; // id, original, translation, what to check
  QLabel *lblChecks = nullptr;  // in the status bar: how many rows to check
  QPlainTextEdit *mOriginal = nullptr, *mTrans = nullptr, *mComment = nullptr;
  QWidget *ToolBar = nullptr;
  QToolButton *btBack = nullptr, *btNext = nullptr, *btGenerate = nullptr, *btHomePage = nullptr;

  TConfig &Config;
  TTranslatorHooks Hooks;
  TStickyWindow *Sticky = nullptr;
  std::optional<TTranslationTemplate> Template;
  QList<TTranslationRow> TableRows;
  QList<TRowCheck> Checks; // of TableRows
  bool Loading = false;
  bool Modified = true;
  bool PanelsPlaced = false;
};
