// SPDX-License-Identifier: GPL-3.0-or-later
#include "historywindow.h"
#include "historydelegate.h"
#include "historyview.h"
#include "stringids.h"
#include "windowrole.h"

#include "codepage.h"
#include "commandicons.h"
#include "plaintext.h"
#include "rowlistview.h"
#include "savefile.h"
#include "visibletext.h"
#include "windowfit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The first day a date filter offers; showing it means "no limit".
const QDate NoDate(2000, 1, 1);

} // namespace

THistoryWindow::THistoryWindow(THistoryWindowHooks hooks, QWidget *parent)
    : QWidget(parent, Qt::Window), Hooks(std::move(hooks)) {
  setObjectName(u"HistoryWindow"_s);
  ReadAsWindow(staticMetaObject);
  Build();
  ApplyTexts();
  resize(760, 520);
  new TFitOnShow(*this); // smaller where the screen is
  if (!Hooks.SaveDialog)
    Hooks.SaveDialog = DefaultSaveDialog(this);
}

THistoryWindow::~THistoryWindow() = default;

QString THistoryWindow::Text(int id) const { return Hooks.Strings ? Hooks.Strings(id) : QString(); }

void THistoryWindow::Build() {
  Rows = new THistoryModel;
  Rows->setParent(this);
  Searcher = new THistorySearcher(this);
  connect(Searcher, &THistorySearcher::Progress, this, [this](int percent) {
    pbSearch->setValue(percent);
    pbSearch->setVisible(percent < 100);
  });
  connect(Searcher, &THistorySearcher::Finished, this, &THistoryWindow::SearchDone);
  Loader = new THistoryLoader(this);
  connect(Loader, &THistoryLoader::Loaded, this, &THistoryWindow::Loaded);
  auto *view = new THistoryView;
  connect(view, &THistoryView::LinkClicked, this, &THistoryWindow::LinkOpenRequested);
  view->viewport()->setMouseTracking(true); // the hand over links
  List = view;
  List->setObjectName(u"lvHistory"_s);
  List->setModel(Rows);
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->installEventFilter(this);

  edSearch = new QLineEdit;
  edSearch->setObjectName(u"edSearch"_s);
  edSearch->setClearButtonEnabled(true);
  edSearch->installEventFilter(this);
  lblMatches = new QLabel;
  lblMatches->setTextFormat(Qt::PlainText);
  lblMatches->setObjectName(u"lblMatches"_s);
  lblMatches->setMinimumWidth(fontMetrics().horizontalAdvance(u"000000 / 000000"_s));
  btPrevious = new QToolButton;
  btPrevious->setObjectName(u"btPrevious"_s);
  btPrevious->setIcon(CommandIcon(TCommandIcon::Back));
  btPrevious->setToolTip(u"Shift+F3"_s);
  btNext = new QToolButton;
  btNext->setObjectName(u"btNext"_s);
  btNext->setIcon(CommandIcon(TCommandIcon::Forward));
  btNext->setToolTip(u"F3"_s);
  pbSearch = new QProgressBar;
  pbSearch->setObjectName(u"pbSearch"_s);
  pbSearch->setRange(0, 100);
  pbSearch->setMaximumWidth(120);
  pbSearch->hide();
  pbLoad = new QProgressBar;
  pbLoad->setObjectName(u"pbLoad"_s);
  pbLoad->setRange(0, 100);
  pbLoad->hide();
  auto *searchRow = new QHBoxLayout;
  searchRow->addWidget(edSearch, 1);
  searchRow->addWidget(lblMatches);
  searchRow->addWidget(btPrevious);
  searchRow->addWidget(btNext);
  searchRow->addWidget(pbSearch);

  lblNick = new QLabel;
  lblNick->setTextFormat(Qt::PlainText);
  edNick = new QLineEdit;
  edNick->setObjectName(u"edNick"_s);
  lblNick->setBuddy(edNick);
  cPrivateOnly = new QCheckBox;
  cPrivateOnly->setObjectName(u"cPrivateOnly"_s);
  lblFrom = new QLabel;
  lblFrom->setTextFormat(Qt::PlainText);
  lblTo = new QLabel;
  lblTo->setTextFormat(Qt::PlainText);
  const auto dateEdit = [](const char *name) {
    auto *edit = new QDateEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setMinimumDate(NoDate);
    edit->setSpecialValueText(u"—"_s); // the first day stands for no limit
    edit->setDate(NoDate);
    return edit;
  };
  deFrom = dateEdit("deFrom");
  deTo = dateEdit("deTo");
  deFrom->calendarWidget()->installEventFilter(this);
  deTo->calendarWidget()->installEventFilter(this);
  lblFrom->setBuddy(deFrom);
  lblTo->setBuddy(deTo);
  auto *filterRow = new QHBoxLayout;
  filterRow->addWidget(lblNick);
  filterRow->addWidget(edNick, 1);
  filterRow->addWidget(cPrivateOnly);
  filterRow->addSpacing(12);
  filterRow->addWidget(lblFrom);
  filterRow->addWidget(deFrom);
  filterRow->addWidget(lblTo);
  filterRow->addWidget(deTo);

  btCopy = new QPushButton;
  btCopy->setObjectName(u"btCopy"_s);
  btSaveResult = new QPushButton;
  btSaveResult->setObjectName(u"btSaveResult"_s);
  btOpenInEditor = new QPushButton;
  btOpenInEditor->setObjectName(u"btOpenInEditor"_s);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btOpenInEditor);
  buttons->addWidget(pbLoad);
  buttons->addStretch();
  buttons->addWidget(btCopy);
  buttons->addWidget(btSaveResult);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(searchRow);
  layout->addLayout(filterRow);
  layout->addWidget(List, 1);
  layout->addLayout(buttons);

  connect(edSearch, &QLineEdit::textChanged, this, &THistoryWindow::StartSearch);
  connect(edNick, &QLineEdit::textChanged, this, &THistoryWindow::StartSearch);
  connect(cPrivateOnly, &QCheckBox::toggled, this, &THistoryWindow::StartSearch);
  connect(deFrom, &QDateEdit::dateChanged, this, &THistoryWindow::StartSearch);
  connect(deTo, &QDateEdit::dateChanged, this, &THistoryWindow::StartSearch);
  connect(edSearch, &QLineEdit::returnPressed, this, [this] { Step(1); });
  connect(btNext, &QToolButton::clicked, this, [this] { Step(1); });
  connect(btPrevious, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(btCopy, &QPushButton::clicked, this, &THistoryWindow::CopySelection);
  connect(btSaveResult, &QPushButton::clicked, this, &THistoryWindow::SaveResult);
  connect(btOpenInEditor, &QPushButton::clicked, this, &THistoryWindow::OpenInEditorRequested);
  Watcher = new QFileSystemWatcher(this);
  connect(Watcher, &QFileSystemWatcher::fileChanged, this, &THistoryWindow::FileChanged);
}

void THistoryWindow::ApplyTexts() {
  setWindowTitle(Text(Str::PageHistory));
  edSearch->setPlaceholderText(Text(Str::HistorySearch));
  // What a screen reader calls the parts that show no text of their own.
  edSearch->setAccessibleName(Text(Str::HistorySearch));
  for (QToolButton *clear : edSearch->findChildren<QToolButton *>())
    clear->setAccessibleName(Text(Str::A11yClearSearch));
  btPrevious->setAccessibleName(Text(Str::A11yPreviousMatch));
  btNext->setAccessibleName(Text(Str::A11yNextMatch));
  List->setAccessibleName(Text(Str::A11yHistoryLines));
  lblNick->setText(Text(Str::HistoryNick));
  cPrivateOnly->setText(Text(Str::HistoryPrivateOnly));
  lblFrom->setText(Text(Str::HistoryFrom));
  lblTo->setText(Text(Str::HistoryTo));
  btCopy->setText(Text(Str::Copy));
  btSaveResult->setText(Text(Str::HistorySaveResult));
  btOpenInEditor->setText(Text(Str::OpenHistory));
  pbLoad->setFormat(Text(Str::HistoryReading));
}

void THistoryWindow::Open(const QString &path, const QString &codePage, const QStringList &privateMarks) {
  Path = path;
  CodePageName = codePage;
  PrivateMarks = privateMarks;
  Rows->SetCodePage(codePage);
  Rows->SetPrivateMarks(privateMarks);
  List->setItemDelegate(new THistoryDelegate(privateMarks.value(0), Emoticons, List));
  if (!Watcher->files().isEmpty())
    Watcher->removePaths(Watcher->files());
  if (QFile::exists(path))
    Watcher->addPath(path);
  // The window shows at once; the file's last page follows as soon as it
  // is read, the older lines after it.
  Searcher->Cancel();
  Latest.reset();
  Searched.reset();
  ShowSnapshot(nullptr, true, {});
  Matches.clear();
  Current = -1;
  ShowMatch();
  Loader->Open(path);
  ShowLoading();
}

void THistoryWindow::ShowConversation(const QString &nick) {
  {
    const QSignalBlocker quietNick(edNick);
    const QSignalBlocker quietPrivate(cPrivateOnly);
    edNick->setText(nick);
    cPrivateOnly->setChecked(true);
  }
  StartSearch();
}

void THistoryWindow::Loaded(std::shared_ptr<const THistorySnapshot> snapshot) {
  const bool newReading = !Latest || Latest->Reading != snapshot->Reading;
  Latest = std::move(snapshot);
  ShowLoading();
  if (Query().Text.isEmpty() && !Query().Filters()) {
    if (newReading)
      ShowSnapshot(Latest, true, {});
    else
      Rows->Update(Latest); // the rows come in around those in sight
  } else if (!Searcher->Busy()) {
    StartSearch(); // the rows shown stay those of the last search until this one is done
  }
  if (!Loading())
    Q_EMIT LoadFinished();
}

void THistoryWindow::ShowLoading() {
  const qint64 size = Latest ? Latest->Bytes().size() : 0;
  pbLoad->setVisible(Loading());
  if (size > 0)
    pbLoad->setValue(static_cast<int>(100 - Latest->Index.Begin() * 100 / size));
  else
    pbLoad->setValue(0);
}

// Shows a snapshot's rows where the rows shown before were: at the end
// when they were at the end, else from the same line at the top.
void THistoryWindow::ShowSnapshot(std::shared_ptr<const THistorySnapshot> snapshot, bool all,
                                  std::vector<int32_t> shown) {
  QScrollBar *bar = List->verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  const std::shared_ptr<const THistorySnapshot> before = Rows->Snapshot();
  const int top = List->indexAt(QPoint(0, 0)).row();
  qsizetype topEntry = top >= 0 ? Rows->EntryOf(top) : -1;
  if (topEntry >= 0 && before && snapshot && before->Reading == snapshot->Reading)
    topEntry += snapshot->Index.EntriesBefore(before->Index.Begin());
  else
    topEntry = -1;
  Rows->Reset(std::move(snapshot), all, std::move(shown));
  ShownAll = all;
  if (atEnd || topEntry < 0)
    List->scrollToBottom();
  else
    List->scrollTo(Rows->index(Rows->RowOf(topEntry)), QAbstractItemView::PositionAtTop);
}

THistoryQuery THistoryWindow::Query() const {
  THistoryQuery q;
  q.Text = edSearch->text();
  q.Nick = edNick->text().trimmed();
  q.PrivateOnly = cPrivateOnly->isChecked();
  if (deFrom->date() != NoDate)
    q.From = deFrom->date();
  if (deTo->date() != NoDate)
    q.To = deTo->date();
  return q;
}

void THistoryWindow::StartSearch() {
  const THistoryQuery query = Query();
  static_cast<THistoryDelegate *>(List->itemDelegate())->SetFound(query.Text);
  List->viewport()->update();
  if (!Latest || (query.Text.isEmpty() && !query.Filters())) {
    Searcher->Cancel(); // the last keystroke's search is of no use now
    Searched.reset();
    pbSearch->hide();
    SearchDone({});
    return;
  }
  pbSearch->setValue(0);
  Searched = Latest;
  Searcher->Start({Searched, query, CodePageName, PrivateMarks});
}

void THistoryWindow::SearchDone(THistoryResult result) {
  pbSearch->hide();
  // The match in sight stays in sight where the search was run again on more of the file.
  qsizetype matchEntry = -1;
  if (Current >= 0 && Current + 1 < static_cast<int>(Matches.size()) && Rows->Snapshot() && Searched &&
      Rows->Snapshot()->Reading == Searched->Reading)
    matchEntry = Rows->EntryOf(Matches[static_cast<size_t>(Current)]) +
                 Searched->Index.EntriesBefore(Rows->Snapshot()->Index.Begin());
  const std::shared_ptr<const THistorySnapshot> shown = Searched ? Searched : Latest;
  if (!result.All || !ShownAll || shown != Rows->Snapshot())
    ShowSnapshot(shown, result.All, std::move(result.Shown));
  Matches = std::move(result.Matches);
  // The newest match first: the user reads from the end.
  Current = Matches.empty() ? -1 : static_cast<int>(Matches.size()) - 1;
  if (matchEntry >= 0) {
    const int row = Rows->RowOf(matchEntry);
    const auto at = std::lower_bound(Matches.begin(), Matches.end(), row);
    if (at != Matches.end() && *at == row)
      Current = static_cast<int>(at - Matches.begin());
  }
  ShowMatch();
  Q_EMIT SearchFinished();
  if (Searched && Latest != Searched)
    StartSearch(); // more of the file came meanwhile
}

// The filters let no message through: what is left is the sessions' markers.
bool THistoryWindow::NoMessageShown() const {
  if (Rows->ShowsAll() || !Query().Filters())
    return false;
  for (int row = 0; row < Rows->rowCount(); ++row) {
    if (Rows->LineAt(row).Kind == THistoryKind::Message)
      return false;
  }
  return true;
}

QDate THistoryWindow::HistoryDay(bool last) const {
  if (!Latest)
    return {};
  // A session's marker or a message within the first (last) lines has it.
  const THistoryIndex &index = Latest->Index;
  const qsizetype count = index.Count(), look = std::min<qsizetype>(count, 64);
  for (qsizetype i = 0; i < look; ++i) {
    if (const QDate day = index.DateOf(last ? count - 1 - i : i); day.isValid())
      return day;
  }
  return {};
}

void THistoryWindow::Step(int by) {
  if (Matches.empty())
    return;
  const int count = static_cast<int>(Matches.size());
  Current = ((Current + by) % count + count) % count;
  ShowMatch();
}

void THistoryWindow::ShowMatch() {
  if (Current < 0) {
    lblMatches->setText(!edSearch->text().isEmpty() || NoMessageShown() ? Text(Str::HistoryNoMatches) : QString());
    return;
  }
  lblMatches->setText(u"%1 / %2"_s.arg(Current + 1).arg(Matches.size()));
  const QModelIndex row = Rows->index(Matches[static_cast<size_t>(Current)]);
  List->setCurrentIndex(row);
  List->scrollTo(row, QAbstractItemView::PositionAtCenter);
}

void THistoryWindow::FileChanged() {
  if (!Watcher->files().contains(Path) && QFile::exists(Path))
    Watcher->addPath(Path); // a file written anew is watched anew
  Loader->Refresh();
}

void THistoryWindow::CopySelection() {
  QModelIndexList rows = List->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex &row : rows)
    lines << Rows->PlainText(row.row());
  QApplication::clipboard()->setText(lines.join(u'\n'));
}

void THistoryWindow::SaveResult() {
  if (!Hooks.SaveDialog)
    return;
  TFileDialogRequest request;
  request.Title = Text(Str::HistorySaveResult).remove(u'&');
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  request.Folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  request.ProposedName = u"QuilloChat-history.txt"_s;
  request.Filters = {Text(Str::TextFiles) + u" (*.txt)"_s};
  request.DefaultSuffix = u"txt"_s;
  Hooks.SaveDialog(request, [guard = QPointer(this)](const QString &path) {
    if (guard && !path.isEmpty())
      guard->WriteResult(path);
  });
}

// The lines found, or every line shown when nothing is searched, as the
// history writes them, in UTF-8. A file that cannot be written is said so.
void THistoryWindow::WriteResult(const QString &path) {
  QString text;
  if (edSearch->text().isEmpty()) {
    for (int row = 0; row < Rows->rowCount(); ++row)
      text += Rows->PlainText(row) + u'\n';
  } else {
    for (const int32_t row : Matches)
      text += Rows->PlainText(row) + u'\n';
  }
  QString error;
  if (SaveWholeFile(path, text.toUtf8(), &error))
    return;
  auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), QDir::toNativeSeparators(path) + u":\n"_s + error,
                              QMessageBox::Ok, this);
  box->setObjectName(u"SaveResultFailed"_s);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  box->open();
}

bool THistoryWindow::eventFilter(QObject *watched, QEvent *event) {
  // A date picker without a date opens at the history's first day (From)
  // or its last (To), not at the first day it offers.
  if (event->type() == QEvent::Show) {
    for (QDateEdit *edit : {deFrom, deTo}) {
      if (watched == edit->calendarWidget() && edit->date() == NoDate) {
        if (const QDate day = HistoryDay(edit == deTo); day.isValid())
          edit->calendarWidget()->setCurrentPage(day.year(), day.month());
      }
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::Copy) && watched == List) {
      CopySelection();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void THistoryWindow::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_F3) {
    Step(event->modifiers() & Qt::ShiftModifier ? -1 : 1);
    return;
  }
  if (event->matches(QKeySequence::Find)) {
    edSearch->setFocus();
    edSearch->selectAll();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
