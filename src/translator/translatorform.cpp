// SPDX-License-Identifier: GPL-3.0-or-later
#include "translatorform.h"

#include "commandicons.h"

#include "ansicodepage.h"
#include "blanks.h"
#include "config.h"
#include "configtable.h"
#include "defaultstrings.h"
#include "desktopfilename.h"
#include "langcontrol.h"
#include "langfile.h"
#include "pathbutton.h"
#include "programfolder.h"
#include "stickywindow.h"
#include "windowfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Caption = u"Quillo Chat Translation Tool"_s;
const QString NoTemplate = u"Select template..."_s;
const QString NoOutput = u"Select output..."_s;

// The smallest sizes the splitters leave each side.
constexpr int MinUserPanel = 160, MinMainPanel = 160;
constexpr int MinTransComment = 120, MinGrid = 100;
constexpr int MinOriginal = 40, MinTranslation = 40;
constexpr int MinComment = 70, MinTransPanel = 70;

QGroupBox *Group(const QString &title, QWidget *content) {
  auto *box = new QGroupBox(title);
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(6, 2, 6, 4);
  layout->addWidget(content);
  return box;
}

QPlainTextEdit *Memo(bool readOnly) {
  auto *memo = new QPlainTextEdit;
  memo->setReadOnly(readOnly);
  memo->setTabChangesFocus(true);
  // Two lines at least: one line high, its scroll bar looks like a spin box.
  memo->setMinimumHeight(memo->fontMetrics().lineSpacing() * 2 + 2 * memo->frameWidth() + 8);
  return memo;
}

// A group never smaller than its contents need, nor than `minimum`.
void KeepMinimumHeight(QWidget *group, int minimum) {
  group->setMinimumHeight(std::max(minimum, group->minimumSizeHint().height()));
}

// Sets one side of a two-sided splitter to `size`, the other taking the rest.
void SetSide(QSplitter *splitter, int side, int size) {
  const QList<int> sizes = splitter->sizes();
  if (sizes.size() != 2)
    return;
  const int total = sizes[0] + sizes[1];
  size = std::clamp(size, 0, total);
  splitter->setSizes(side == 0 ? QList<int>{size, total - size} : QList<int>{total - size, size});
}

} // namespace

TTranslatorHooks TTranslatorHooks::Desktop(QWidget *parent) {
  TTranslatorHooks hooks;
  hooks.ChooseTemplate = [parent](const QString &current) {
    // In the template's folder; before the first choice, where the chat's
    // own template ships.
    const QString folder = current.isEmpty() ? ProgramFolder() : QFileInfo(current).absolutePath();
    QFileDialog dialog(parent, u"Select translation template"_s, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({u"Standard translation template (*.stt)"_s, u"All files (*)"_s});
    dialog.setDefaultSuffix(u"stt"_s);
    dialog.selectFile(current.isEmpty() ? u"quillochat.stt"_s : QFileInfo(current).fileName());
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().constFirst()
                                                                                   : QString();
  };
  hooks.ChooseOutput = [parent](const QString &proposed, const QString &folder) {
    QFileDialog dialog(parent, u"Select output language file"_s, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Choosing an existing file loads its translations; nothing is replaced yet.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({u"Quillo Chat language file (*.lng)"_s});
    dialog.setDefaultSuffix(u"lng"_s);
    dialog.selectFile(QFileInfo(proposed).fileName());
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().constFirst()
                                                                                   : QString();
  };
  // Modal, in the middle of a write; file names and texts shown as written.
  const auto ask = [parent](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, Caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
  };
  hooks.ConfirmOverwrite = [ask](const QString &fileName) {
    return ask(QMessageBox::Question, u"Overwrite \"%1\"?"_s.arg(fileName), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  hooks.RetryAfterError = [ask](const QString &fileName) {
    return ask(QMessageBox::Critical, u"File write error! Maybe \"%1\" is in use. \nRetry?"_s.arg(fileName),
               QMessageBox::Retry | QMessageBox::Cancel) == QMessageBox::Retry;
  };
  hooks.ShowError = [ask](const QString &message) { ask(QMessageBox::Critical, message, QMessageBox::Ok); };
  hooks.Warn = [ask](const QString &message) { ask(QMessageBox::Warning, message, QMessageBox::Ok); };
  hooks.KeepTyped = [parent](const QString &fileName, int rows) {
    QMessageBox box(
        QMessageBox::Question, Caption,
        u"\"%1\" already holds other translations of %2 rows than those typed here. Which shall stay?"_s.arg(fileName)
            .arg(rows),
        QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *typed = box.addButton(u"Keep what I typed"_s, QMessageBox::AcceptRole);
    box.addButton(u"Take the file's"_s, QMessageBox::RejectRole);
    box.setDefaultButton(typed);
    box.setEscapeButton(typed);
    box.exec();
    return box.clickedButton() == typed;
  };
  hooks.OpenUrl = [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); };
  return hooks;
}

TTranslatorForm::TTranslatorForm(TConfig &config, QWidget *parent)
    : TTranslatorForm(config, TTranslatorHooks::Desktop(this), parent) {}

TTranslatorForm::TTranslatorForm(TConfig &config, TTranslatorHooks hooks, QWidget *parent)
    : QMainWindow(parent), Config(config), Hooks(std::move(hooks)) {
  setMinimumSize(450, 450);
  Sticky = new TStickyWindow(this); // snapping on, 5 pixels, not kept inside the work area
  Build();
  LoadSettings();
  RestorePosition();
  new TFitOnShow(*this);
  // The template used last, else the chat's own beside the program: the
  // translator can start typing at once.
  QString templatePath = Config.GetStr(ToolCfg::template_file_name);
  if (templatePath.isEmpty() && QFileInfo::exists(ProgramFolder() + u"quillochat.stt"_s)) {
    templatePath = ProgramFolder() + u"quillochat.stt"_s;
    Config.SetStr(ToolCfg::template_file_name, templatePath);
    LoadSettings();
  }
  if (!templatePath.isEmpty() && QFileInfo::exists(templatePath))
    LoadTemplate(templatePath);
  auto *find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    edFind->setFocus();
    edFind->selectAll();
  });
  auto *findNext = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(findNext, &QShortcut::activated, this, [this] { FindNext(true); });
  edFind->installEventFilter(this);
}

TTranslatorForm::~TTranslatorForm() = default;

void TTranslatorForm::Build() {
  BuildIdentityPanel();
  BuildFilesBox();
  BuildGrid();
  BuildMemos();
  BuildToolBar();

  MainPanel = new QWidget;
  auto *mainLayout = new QVBoxLayout(MainPanel);
  mainLayout->setContentsMargins(0, 2, 4, 2);
  mainLayout->setSpacing(2);
  mainLayout->addWidget(gbFiles);
  mainLayout->addWidget(GridSplitter, 1);
  MainPanel->setMinimumWidth(MinMainPanel);

  SideSplitter = new QSplitter(Qt::Horizontal);
  SideSplitter->addWidget(IdentityPanel);
  SideSplitter->addWidget(MainPanel);
  SideSplitter->setStretchFactor(1, 1);
  GridSplitter->setStretchFactor(0, 1);
  MemoSplitter->setStretchFactor(1, 1);
  CommentSplitter->setStretchFactor(0, 1);
  for (QSplitter *splitter : {SideSplitter, GridSplitter, MemoSplitter, CommentSplitter}) {
    splitter->setChildrenCollapsible(false);
    connect(splitter, &QSplitter::splitterMoved, this, [this] { UpdateLayout(); });
  }
  // Where the screen is too small for every box at its least, the window
  // scrolls rather than cut the boxes at its edge.
  auto *scroll = new QScrollArea;
  scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop: the controls in it are
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(SideSplitter);
  setCentralWidget(scroll);
  // Along the bottom: the tool buttons, how many rows need a look, the find field.
  lblChecks = new QLabel;
  lblChecks->setTextFormat(Qt::PlainText);
  lblChecks->setObjectName(u"lblChecks"_s);
  lblChecks->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addWidget(ToolBar);
  statusBar()->addWidget(lblChecks, 1);
  statusBar()->addPermanentWidget(edFind);
  NameControls();
}

void TTranslatorForm::BuildIdentityPanel() {
  // The translator's identity and options, on the left.
  edLanguage = new QLineEdit;
  edFirstName = new QLineEdit;
  edLastName = new QLineEdit;
  edMail = new QLineEdit;
  const auto labelled = [](const QString &text, QLineEdit *edit) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    return box;
  };
  gbTargetLang = Group(u"Target language"_s, labelled(u"&Language (in English)"_s, edLanguage));
  auto *identity = new QWidget;
  auto *identityLayout = new QVBoxLayout(identity);
  identityLayout->setContentsMargins(0, 0, 0, 0);
  identityLayout->addWidget(labelled(u"&First name"_s, edFirstName));
  identityLayout->addWidget(labelled(u"La&st name"_s, edLastName));
  identityLayout->addWidget(labelled(u"&E-mail"_s, edMail));
  gbIdentity = Group(u"Translator identity"_s, identity);
  cSaveOnExit = new QCheckBox(u"Generate target on exit"_s);
  cConfirm = new QCheckBox(u"Confirmation for overwrite"_s);
  auto *options = new QWidget;
  auto *optionsLayout = new QVBoxLayout(options);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  optionsLayout->addWidget(cSaveOnExit);
  optionsLayout->addWidget(cConfirm);
  gbOptions = Group(u"Options"_s, options);
  IdentityPanel = new QWidget;
  auto *userLayout = new QVBoxLayout(IdentityPanel);
  userLayout->setContentsMargins(4, 4, 0, 4);
  userLayout->addWidget(gbTargetLang);
  userLayout->addWidget(gbIdentity);
  userLayout->addWidget(gbOptions);
  userLayout->addStretch(1);
  // Wide enough for the whole of every caption ("Confirmation for overwrite").
  IdentityPanel->setMinimumWidth(std::max(MinUserPanel, IdentityPanel->minimumSizeHint().width()));
}

void TTranslatorForm::BuildFilesBox() {
  // The two files: each button shows its path, 16 pixels in from both sides.
  btInputFile = new TPathButton;
  btInputFile->setToolTip(u"Template file name"_s);
  btOutputFile = new TPathButton;
  btOutputFile->setToolTip(u"Output file name"_s);
  for (QPushButton *button : {btInputFile, btOutputFile})
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto *files = new QWidget;
  auto *filesLayout = new QVBoxLayout(files);
  filesLayout->setContentsMargins(16 - 6, 0, 16 - 6, 0);
  filesLayout->addWidget(btInputFile);
  filesLayout->addWidget(btOutputFile);
  gbFiles = Group(u"Files"_s, files);
  connect(btInputFile, &QPushButton::clicked, this, &TTranslatorForm::ChooseTemplate);
  connect(btOutputFile, &QPushButton::clicked, this, &TTranslatorForm::ChooseOutput);
}

void TTranslatorForm::BuildGrid() {
  Grid = new QTableWidget(0, 4);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->setWordWrap(false);
  Grid->setHorizontalHeaderLabels({u" ID"_s, u" Original text"_s, u" Translated text"_s, u" Check"_s});
  gbGrid = Group(u"String resources"_s, Grid);
  Grid->setAccessibleName(u"String resources"_s); // what a screen reader calls the table
  gbGrid->setMinimumHeight(MinGrid);
  connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row) { ShowRow(row); });
  connect(Grid, &QTableWidget::cellClicked, this, [this] { FocusTranslation(); });
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { FocusTranslation(); });
}

void TTranslatorForm::BuildMemos() {
  mOriginal = Memo(true);
  mTrans = Memo(false);
  mTrans->installEventFilter(this);
  connect(mTrans, &QPlainTextEdit::textChanged, this, &TTranslatorForm::TranslationEdited);
  mComment = Memo(true);
  gbOriginal = Group(u"Original"_s, mOriginal);
  gbTranslation = Group(u"Translation"_s, mTrans);
  gbComment = Group(u"Comment"_s, mComment);
  KeepMinimumHeight(gbOriginal, MinOriginal);
  KeepMinimumHeight(gbTranslation, MinTranslation);
  gbComment->setMinimumWidth(MinComment);

  MemoSplitter = new QSplitter(Qt::Vertical);
  MemoSplitter->addWidget(gbOriginal);
  MemoSplitter->addWidget(gbTranslation);
  TranslationPanel = MemoSplitter;
  TranslationPanel->setMinimumWidth(MinTransPanel);
  CommentSplitter = new QSplitter(Qt::Horizontal);
  CommentSplitter->addWidget(TranslationPanel);
  CommentSplitter->addWidget(gbComment);
  MemoPanel = CommentSplitter;
  KeepMinimumHeight(MemoPanel, MinTransComment); // two lines of each memo

  GridSplitter = new QSplitter(Qt::Vertical);
  GridSplitter->addWidget(gbGrid);
  GridSplitter->addWidget(MemoPanel);
}

void TTranslatorForm::BuildToolBar() {
  // The tool bar along the bottom: 24 x 24 buttons.
  const auto toolButton = [](TCommandIcon icon, const QString &hint) {
    auto *button = new QToolButton;
    button->setIcon(CommandIcon(icon));
    button->setToolTip(hint);
    button->setAccessibleName(hint.section(u" ("_s, 0, 0)); // without its key, read as the description
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
  };
  btBack = toolButton(TCommandIcon::Back, u"Previous string"_s);
  btNext = toolButton(TCommandIcon::Forward, u"Next string"_s);
  btGenerate = toolButton(TCommandIcon::Save, u"Generate language file (Ctrl+S)"_s);
  btHomePage = toolButton(TCommandIcon::Web, u"Quillo Chat home page"_s); // a web page, not a folder
  ToolBar = new QWidget;
  auto *tools = new QHBoxLayout(ToolBar);
  tools->setContentsMargins(0, 0, 0, 0);
  tools->setSpacing(1);
  const auto separator = [] {
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
  };
  tools->addWidget(btBack);
  tools->addWidget(btNext);
  tools->addWidget(separator());
  tools->addWidget(btGenerate);
  tools->addWidget(separator());
  tools->addWidget(btHomePage);
  edFind = new QLineEdit;
  edFind->setObjectName(u"edFind"_s);
  edFind->setPlaceholderText(u"Id or text (Ctrl+F)"_s);
  edFind->setToolTip(u"An id goes to its row; a text finds the next row that holds it (Enter, F3: the next one)"_s);
  edFind->setClearButtonEnabled(true);
  edFind->setAccessibleName(u"Find"_s);
  for (QToolButton *clear : edFind->findChildren<QToolButton *>())
    clear->setAccessibleName(u"Clear"_s);
  // Room for the hint and the clear button; the rest of the bar for what
  // the checks say.
  const int hint = edFind->fontMetrics().horizontalAdvance(edFind->placeholderText()) + 40;
  edFind->setMinimumWidth(hint);
  edFind->setMaximumWidth(hint * 3 / 2);
  connect(edFind, &QLineEdit::returnPressed, this, [this] { FindNext(true); });
  connect(edFind, &QLineEdit::textEdited, this, [this] { FindNext(false); });
  connect(btBack, &QToolButton::clicked, this, &TTranslatorForm::PreviousRow);
  connect(btNext, &QToolButton::clicked, this, &TTranslatorForm::NextRow);
  connect(btGenerate, &QToolButton::clicked, this, &TTranslatorForm::Generate);
  connect(btHomePage, &QToolButton::clicked, this, &TTranslatorForm::OpenHomePage);
}

void TTranslatorForm::NameControls() {
  // Names by which the controls are found (tests, accessibility tools).
  const std::pair<QObject *, const char16_t *> named[] = {{edLanguage, u"edLanguage"},
                                                          {edFirstName, u"edFirstName"},
                                                          {edLastName, u"edLastName"},
                                                          {edMail, u"edMail"},
                                                          {cSaveOnExit, u"cSaveOnExit"},
                                                          {cConfirm, u"cConfirm"},
                                                          {btInputFile, u"btInputFile"},
                                                          {btOutputFile, u"btOutputFile"},
                                                          {Grid, u"Grid"},
                                                          {mOriginal, u"mOriginal"},
                                                          {mTrans, u"mTrans"},
                                                          {mComment, u"mComment"},
                                                          {btBack, u"btBack"},
                                                          {btNext, u"btNext"},
                                                          {btGenerate, u"btGenerate"},
                                                          {btHomePage, u"btHomePage"},
                                                          {gbTargetLang, u"gbTargetLang"},
                                                          {gbIdentity, u"gbIdentity"},
                                                          {gbOptions, u"gbOptions"},
                                                          {gbFiles, u"gbFiles"},
                                                          {gbGrid, u"gbGrid"},
                                                          {gbOriginal, u"gbOriginal"},
                                                          {gbTranslation, u"gbTranslation"},
                                                          {gbComment, u"gbComment"},
                                                          {IdentityPanel, u"IdentityPanel"},
                                                          {MainPanel, u"MainPanel"},
                                                          {SideSplitter, u"SideSplitter"},
                                                          {GridSplitter, u"GridSplitter"},
                                                          {MemoSplitter, u"MemoSplitter"},
                                                          {CommentSplitter, u"CommentSplitter"}};
  for (const auto &[object, name] : named)
    object->setObjectName(QString::fromUtf16(name));
}

void TTranslatorForm::LoadSettings() {
  edLanguage->setText(Config.GetStr(ToolCfg::target_language));
  edFirstName->setText(Config.GetStr(ToolCfg::user_first_name));
  edLastName->setText(Config.GetStr(ToolCfg::user_last_name));
  edMail->setText(Config.GetStr(ToolCfg::user_mail));
  const QString input = Config.GetStr(ToolCfg::template_file_name);
  const QString output = Config.GetStr(ToolCfg::output_file_name);
  btInputFile->setText(input.isEmpty() ? NoTemplate : input);
  btOutputFile->setText(output.isEmpty() ? NoOutput : output);
  cSaveOnExit->setChecked(Config.GetBool(ToolCfg::generate_on_exit));
  cConfirm->setChecked(Config.GetBool(ToolCfg::confirm_on_rewrite));
  btGenerate->setEnabled(!output.isEmpty());
  // The language file being edited, then the tool.
  setWindowTitle(output.isEmpty() ? Caption + u" 1.0"_s
                                  : QFileInfo(output).fileName() + u" - "_s + Caption + u" 1.0"_s);
}

void TTranslatorForm::StoreSettings() {
  Config.SetStr(ToolCfg::target_language, edLanguage->text());
  Config.SetStr(ToolCfg::user_first_name, edFirstName->text());
  Config.SetStr(ToolCfg::user_last_name, edLastName->text());
  Config.SetStr(ToolCfg::user_mail, edMail->text());
  Config.SetBool(ToolCfg::generate_on_exit, cSaveOnExit->isChecked());
  Config.SetBool(ToolCfg::confirm_on_rewrite, cConfirm->isChecked());
}

QString TTranslatorForm::TemplateCodepage() const { return UserAnsiCodepage(); }

bool TTranslatorForm::LoadTemplate(const QString &path) {
  if (!Template)
    Template.emplace();
  QString error;
  if (!Template->Load(path, TemplateCodepage(), &error)) {
    if (Hooks.ShowError)
      Hooks.ShowError(error);
    return false;
  }
  TableRows = RowsFromTemplate(*Template);
  FillGrid();
  SelectRow(0);
  FocusTranslation();
  const QString output = Config.GetStr(ToolCfg::output_file_name);
  if (!output.isEmpty() && QFileInfo::exists(output))
    LoadTranslations(output);
  return true;
}

bool TTranslatorForm::LoadTranslations(const QString &path) {
  const TLanguageFile file(path, 4, TLangFileAccess::Translator);
  if (!file.Error().isEmpty()) {
    if (Hooks.ShowError)
      Hooks.ShowError(file.Error());
    return false;
  }
  ApplyLanguageFile(TableRows, file);
  for (int i = 0; i < TableRows.size(); ++i)
    Grid->item(i, 2)->setText(TableRows[i].Translation);
  UpdateChecks();
  const QString language = TargetLanguageOf(file, path);
  if (!language.isEmpty()) {
    Config.SetStr(ToolCfg::target_language, language);
    edLanguage->setText(language); // or the edit would store the old name back
  }
  ShowRow(CurrentRow());
  FocusTranslation();
  return true;
}

void TTranslatorForm::FillGrid() {
  Grid->setRowCount(0);
  Grid->setRowCount(static_cast<int>(TableRows.size()));
  for (int i = 0; i < TableRows.size(); ++i) {
    const TTranslationRow &row = TableRows[i];
    Grid->setItem(i, 0, new QTableWidgetItem(u' ' + row.Id));
    Grid->setItem(i, 1, new QTableWidgetItem(row.Original));
    Grid->setItem(i, 2, new QTableWidgetItem(row.Translation));
    Grid->setItem(i, 3, new QTableWidgetItem);
  }
  UpdateChecks();
}

void TTranslatorForm::UpdateChecks() {
  Checks = CheckTranslations(TableRows);
  int untranslated = 0, placeholders = 0, mnemonics = 0;
  for (int i = 0; i < Checks.size() && i < Grid->rowCount(); ++i) {
    const TRowCheck &check = Checks[i];
    untranslated += check.Untranslated ? 1 : 0;
    placeholders += check.PlaceholderChange != 0 ? 1 : 0;
    mnemonics += check.NoMnemonic || !check.ClashesWith.isEmpty() ? 1 : 0;
    QTableWidgetItem *item = Grid->item(i, 3);
    item->setText(DescribeCheck(check, TableRows));
    // Mistakes stand out; a text still to translate is plain work ahead.
    const bool mistake = !check.Ok() && !check.Untranslated;
    item->setForeground(mistake ? QBrush(QColor(0xc0, 0x10, 0x10)) : Grid->palette().brush(QPalette::Text));
  }
  const int mistakes = static_cast<int>(
      std::count_if(Checks.cbegin(), Checks.cend(), [](const TRowCheck &c) { return !c.Ok() && !c.Untranslated; }));
  lblChecks->setText(Checks.isEmpty() ? QString()
                     : untranslated == 0 && mistakes == 0
                         ? u"Every text is translated; no problems found"_s
                         : u"%1 untranslated, %2 with a wrong %s, %3 with a missing or clashing &"_s.arg(untranslated)
                               .arg(placeholders)
                               .arg(mnemonics));
  lblChecks->setToolTip(lblChecks->text()); // where the bar is too narrow for all of it
}

int TTranslatorForm::CurrentRow() const { return Grid->currentRow(); }

void TTranslatorForm::SelectRow(int row) {
  if (row < 0 || row >= Grid->rowCount())
    return;
  Grid->setCurrentCell(row, Grid->currentColumn() < 0 ? 0 : Grid->currentColumn());
  ShowRow(row);
}

void TTranslatorForm::ShowRow(int row) {
  if (row < 0 || row >= TableRows.size()) {
    mOriginal->clear();
    return;
  }
  mOriginal->setPlainText(TableRows[row].Original);
  Loading = true;
  mTrans->setPlainText(TableRows[row].Translation);
  Loading = false;
  ShowComment(TrimBlanks(TableRows[row].Id).toString());
}

void TTranslatorForm::ShowComment(const QString &id) {
  mComment->setPlainText(Template ? Template->Comment(id).join(u'\n') : QString());
}

void TTranslatorForm::FocusTranslation() {
  mTrans->setFocus();
  mTrans->moveCursor(QTextCursor::End);
}

void TTranslatorForm::TranslationEdited() {
  if (!Loading) {
    const int row = CurrentRow();
    // A translation is one line of the language file: line breaks pasted
    // into the memo become spaces.
    // The raw text: plain text would turn a no-break space into a space.
    QString text = mTrans->document()->toRawText();
    text.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar::LineSeparator, u' ');
    text.replace(QChar::ParagraphSeparator, u' ');
    text = TrimBlanks(text).toString(); // a no-break space is part of the translation
    if (row >= 0 && row < TableRows.size() && text != TableRows[row].Translation) {
      Modified = true;
      TableRows[row].Translation = text;
      Grid->item(row, 2)->setText(text);
      UpdateChecks();
    }
  }
  Loading = false;
}

// An id (its number, with or without the leading zeros) goes to its row;
// any other text to the next row whose id, original or translation holds
// it, from the row shown on (`next`: from the one after it), round past
// the end. The field's text turns red when nothing holds it.
void TTranslatorForm::FindNext(bool next) {
  const QString wanted = edFind->text().trimmed();
  const int count = static_cast<int>(TableRows.size());
  int found = -1;
  bool isNumber = false;
  const int id = wanted.toInt(&isNumber);
  for (int i = 0; isNumber && i < count && found < 0; ++i) {
    bool ok = false;
    if (TrimBlanks(TableRows[i].Id).toString().toInt(&ok) == id && ok)
      found = i;
  }
  const int from = std::max(0, CurrentRow()) + (next ? 1 : 0);
  for (int step = 0; !wanted.isEmpty() && step < count && found < 0; ++step) {
    const int i = (from + step) % count;
    const TTranslationRow &row = TableRows[i];
    if (row.Id.contains(wanted, Qt::CaseInsensitive) || row.Original.contains(wanted, Qt::CaseInsensitive) ||
        row.Translation.contains(wanted, Qt::CaseInsensitive))
      found = i;
  }
  QPalette palette = QApplication::palette(edFind);
  if (found < 0 && !wanted.isEmpty())
    palette.setColor(QPalette::Text, QColor(0xc0, 0x10, 0x10));
  edFind->setPalette(palette);
  if (found >= 0)
    SelectRow(found);
}

void TTranslatorForm::PreviousRow() {
  if (CurrentRow() > 0)
    SelectRow(CurrentRow() - 1);
  FocusTranslation();
}

void TTranslatorForm::NextRow() {
  if (CurrentRow() < Grid->rowCount() - 1)
    SelectRow(CurrentRow() + 1);
  FocusTranslation();
}

bool TTranslatorForm::TranslationKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key == Qt::Key_S && held == Qt::ControlModifier) {
    Generate();
    return true;
  }
  switch (key) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Down:
    NextRow();
    return true;
  case Qt::Key_Up:
    PreviousRow();
    return true;
  case Qt::Key_PageUp:
  case Qt::Key_PageDown: {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Grid, &press);
    ShowRow(CurrentRow());
    return true;
  }
  default:
    return false;
  }
}

bool TTranslatorForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edFind && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    FocusTranslation();
    return true;
  }
  if (watched == mTrans && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (TranslationKeyDown(key->key(), key->modifiers()))
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TTranslatorForm::Generate() {
  StoreSettings();
  const TWriteOutcome outcome = GenerateLanguageFile(Config.GetStr(ToolCfg::output_file_name));
  // Written all the same: the chat shows English where a text is missing.
  if (outcome == TWriteOutcome::Written && Hooks.Warn) {
    QStringList rows;
    for (int i = 0; i < Checks.size(); ++i) {
      if (!Checks[i].Ok() && !Checks[i].Untranslated)
        rows << TrimBlanks(TableRows[i].Id).toString() + u": "_s + DescribeCheck(Checks[i], TableRows);
    }
    const qsizetype untranslated =
        std::count_if(Checks.cbegin(), Checks.cend(), [](const TRowCheck &c) { return c.Untranslated; });
    if (!rows.isEmpty() || untranslated > 0) {
      QString message = u"The language file was written, but some texts need a look."_s;
      if (untranslated > 0)
        message += u"\n\nNot translated yet: %1 (the chat shows them in English)."_s.arg(untranslated);
      if (!rows.isEmpty())
        message += u"\n\n"_s + rows.mid(0, 20).join(u'\n') + (rows.size() > 20 ? u"\n..."_s : QString());
      Hooks.Warn(message);
    }
  }
}

TWriteOutcome TTranslatorForm::GenerateLanguageFile(const QString &path) {
  const TLanguageFileHeader header{
      Config.GetStr(ToolCfg::target_language),
      QString::fromLatin1(ProductHomePage),
      QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat),
      Config.GetStr(ToolCfg::user_first_name),
      Config.GetStr(ToolCfg::user_last_name),
      Config.GetStr(ToolCfg::user_mail),
  };
  TLanguageFileWriter writer;
  writer.ConfirmOverwrite = Hooks.ConfirmOverwrite;
  writer.RetryAfterError = Hooks.RetryAfterError;
  const TWriteOutcome outcome = writer.Write(path, ComposeLanguageFile(header, TableRows), cConfirm->isChecked());
  if (outcome == TWriteOutcome::Written)
    Modified = false;
  return outcome;
}

void TTranslatorForm::ChooseTemplate() {
  const QString path =
      Hooks.ChooseTemplate ? Hooks.ChooseTemplate(Config.GetStr(ToolCfg::template_file_name)) : QString();
  if (path.isEmpty())
    return;
  StoreSettings(); // what was typed in the edits stays
  Config.SetStr(ToolCfg::template_file_name, path);
  LoadTemplate(path);
  LoadSettings();
}

void TTranslatorForm::ChooseOutput() {
  const QString current = Config.GetStr(ToolCfg::output_file_name);
  const QString proposed = current.isEmpty() ? ProposedOutputName(edLanguage->text()) : current;
  // A new file goes where the chat looks for the user's own languages.
  QString folder = current.isEmpty() ? UserLanguageFolder() : QFileInfo(current).path();
  if (current.isEmpty() && !QDir().mkpath(folder))
    folder = u"."_s;
  const QString path = Hooks.ChooseOutput ? Hooks.ChooseOutput(proposed, folder) : QString();
  if (path.isEmpty())
    return;
  StoreSettings();
  Config.SetStr(ToolCfg::output_file_name, path);
  // What was typed stays: a new file has nothing to add, and an existing
  // one fills only the untranslated rows, unless the user takes its
  // translations where the two differ.
  if (QFileInfo::exists(path))
    MergeTranslationsFrom(path);
  LoadSettings();
}

void TTranslatorForm::MergeTranslationsFrom(const QString &path) {
  const TLanguageFile file(path, 4, TLangFileAccess::Translator);
  if (!file.Error().isEmpty()) {
    if (Hooks.ShowError)
      Hooks.ShowError(file.Error());
    return;
  }
  const QList<QString> texts = FileTranslations(TableRows, file);
  const int differing = DifferingRows(TableRows, texts);
  const bool fileWins = differing > 0 && Hooks.KeepTyped && !Hooks.KeepTyped(QFileInfo(path).fileName(), differing);
  MergeTranslations(TableRows, texts, fileWins);
  for (int i = 0; i < TableRows.size(); ++i)
    Grid->item(i, 2)->setText(TableRows[i].Translation);
  UpdateChecks();
  ShowRow(CurrentRow());
  FocusTranslation();
}

void TTranslatorForm::OpenHomePage() {
  if (Hooks.OpenUrl)
    Hooks.OpenUrl(QString::fromLatin1(ProductHomePage));
}

void TTranslatorForm::UpdateLayout() {
  const QFontMetrics metrics(Grid->font());
  Grid->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
  Grid->verticalHeader()->setMinimumSectionSize(metrics.height() + 4);
  // "0000" and 10 pixels, plus what the style keeps free on both sides of
  // a cell's text, so that four-digit ids show whole.
  const int margin = 2 * (Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid) + 1);
  const int id = metrics.horizontalAdvance(u" 0000"_s) + 10 + margin;
  const int client = Grid->viewport()->width();
  // The check column holds a few words; the texts share the rest.
  const int check = std::min(metrics.horizontalAdvance(u" %s lost; & as in 0000"_s) + margin, client / 4);
  const int texts = client - id - check;
  Grid->setColumnWidth(0, id);
  Grid->setColumnWidth(1, texts / 2);
  Grid->setColumnWidth(2, std::max(0, texts - texts / 2 - 2));
  Grid->setColumnWidth(3, check);
}

void TTranslatorForm::SavePosition() {
  const QPoint corner = NormalFramePosition(*this);
  const QSize size = NormalClientSize(*this);
  Config.SetInt(ToolCfg::window_x, corner.x());
  Config.SetInt(ToolCfg::window_y, corner.y());
  Config.SetInt(ToolCfg::window_width, size.width());
  Config.SetInt(ToolCfg::window_height, size.height());
  Config.SetBool(ToolCfg::window_maximized, isMaximized());
  Config.SetInt(ToolCfg::panel1_w, IdentityPanel->width());
  Config.SetInt(ToolCfg::panel2_h, MemoPanel->height());
  Config.SetInt(ToolCfg::panel3_w, gbComment->width());
  Config.SetInt(ToolCfg::panel4_h, gbOriginal->height());
}

void TTranslatorForm::RestorePosition() {
  QSize size(Config.GetInt(ToolCfg::window_width), Config.GetInt(ToolCfg::window_height));
  // Never sized by the user: as much as a translator uses, as far as the
  // screen has room (placing the window fits it on the screen).
  if (size == QSize(ToolCfg::window_width.Default, ToolCfg::window_height.Default)) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : size;
    size = QSize(960, 720).boundedTo(area * 9 / 10).expandedTo(size);
  }
  PlaceWindow(*this, {Config.GetInt(ToolCfg::window_x), Config.GetInt(ToolCfg::window_y)}, size);
  if (Config.GetBool(ToolCfg::window_maximized))
    setWindowState(windowState() | Qt::WindowMaximized);
  // The splitters lay out their sides from these sizes once they have room.
  SideSplitter->setSizes({Config.GetInt(ToolCfg::panel1_w), width()});
  GridSplitter->setSizes({height(), Config.GetInt(ToolCfg::panel2_h)});
  CommentSplitter->setSizes({width(), Config.GetInt(ToolCfg::panel3_w)});
  MemoSplitter->setSizes({Config.GetInt(ToolCfg::panel4_h), height()});
}

void TTranslatorForm::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (PanelsPlaced)
    return;
  PanelsPlaced = true;
  // Before the window is first mapped: docks match it to the menu entry.
  NameDesktopFile(winId(), QGuiApplication::desktopFileName());
  // The stored panel sizes, now that the window has its size.
  SetSide(SideSplitter, 0, Config.GetInt(ToolCfg::panel1_w));
  SetSide(GridSplitter, 1, Config.GetInt(ToolCfg::panel2_h));
  SetSide(CommentSplitter, 1, Config.GetInt(ToolCfg::panel3_w));
  SetSide(MemoSplitter, 0, Config.GetInt(ToolCfg::panel4_h));
  UpdateLayout();
}

void TTranslatorForm::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    Grid->setHorizontalHeaderLabels({u" ID"_s, u" Original text"_s, u" Translated text"_s, u" Check"_s});
    UpdateLayout();
  }
}

void TTranslatorForm::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  UpdateLayout();
}

void TTranslatorForm::closeEvent(QCloseEvent *event) {
  StoreSettings();
  SavePosition();
  Config.SaveAll();
  if (cSaveOnExit->isChecked() && Modified)
    GenerateLanguageFile(Config.GetStr(ToolCfg::output_file_name));
  event->accept();
}
