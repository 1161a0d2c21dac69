// SPDX-License-Identifier: GPL-3.0-or-later
#include "historywindow.h"
#include "stringids.h"
#include "windowrole.h"

#include "codepage.h"
#include "commandicons.h"
#include "emoticonpictures.h"
#include "plaintext.h"
#include "rowlistview.h"
#include "savefile.h"
#include "shownpieces.h"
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
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The first day a date filter offers; showing it means "no limit".
const QDate NoDate(2000, 1, 1);

// A row as it is drawn: one line of text with its formats, the places of
// its pictures and its links. A picture takes a blank made as wide as the
// picture, so that found text, selection and clicks count it as one
// character of the row.
struct TComposedRow {
  QString Text;
  QList<QTextLayout::FormatRange> Formats;
  QList<std::pair<int, int>> Pictures; // position in Text, picture index
  struct TLink {
    int Position = 0;
    int Length = 0;
    QString Address;
  };
  QList<TLink> Links;
};

// Draws a row as the pages draw a line: the time stamp in grey, the nick,
// the private mark, the text with its links and emoticon pictures; a
// session's marker stands out as a band across the window. Every place the
// searched text stands is marked. The text is always plain text.
class THistoryDelegate : public QStyledItemDelegate {
public:
  THistoryDelegate(const QString &privateMark, const TEmoticonStorage &emoticons, QObject *parent)
      : QStyledItemDelegate(parent), PrivateMark(privateMark), Emoticons(emoticons) {}
  QString Found;

  // A row of one line is as high as the style's row of text, and at least
  // as high as a picture; a line that wraps at the view's width takes a
  // line step more for each further line.
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const int single = SingleHeight(option);
    const int width = option.rect.width();
    if (width <= 0 || width >= QWIDGETSIZE_MAX)
      return {std::max(width, 0), single};
    const TComposedRow row = Compose(option, index);
    QTextLayout layout(row.Text, option.font);
    LayOut(layout, row, option);
    return {width, single + (layout.lineCount() - 1) * LineStep(option.font)};
  }

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    const QWidget *view = option.widget;
    view->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);
    const bool selected = option.state & QStyle::State_Selected;
    if (static_cast<THistoryKind>(index.data(THistoryModel::KindRole).toInt()) == THistoryKind::Marker)
      painter->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight)
                                              : option.palette.color(QPalette::AlternateBase));
    const TComposedRow row = Compose(option, index);
    QTextLayout layout(row.Text, option.font);
    LayOut(layout, row, option);
    painter->save();
    painter->setClipRect(option.rect);
    const QPointF origin = Origin(option);
    layout.draw(painter, origin);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    for (const auto &[at, picture] : row.Pictures) {
      const QTextLine line = layout.lineForTextPosition(at);
      const qreal x = origin.x() + line.cursorToX(at) + 1;
      const qreal y = origin.y() + line.y() + (line.height() - EmoticonPictureSize) / 2.0;
      painter->drawImage(QPointF(x, y), Picture(picture, ratio));
    }
    painter->restore();
  }

  // The address of the link drawn at `point` of the row, or nothing.
  QString LinkAt(const QStyleOptionViewItem &option, const QModelIndex &index, QPointF point) const {
    const TComposedRow row = Compose(option, index);
    if (row.Links.isEmpty())
      return {};
    QTextLayout layout(row.Text, option.font);
    LayOut(layout, row, option);
    const QPointF at = point - Origin(option);
    QTextLine line;
    for (int i = 0; i < layout.lineCount() && !line.isValid(); ++i) {
      if (at.y() >= layout.lineAt(i).y() && at.y() < layout.lineAt(i).y() + layout.lineAt(i).height())
        line = layout.lineAt(i);
    }
    if (!line.isValid() || at.x() < line.x() || at.x() >= line.x() + line.naturalTextWidth())
      return {};
    const int position = line.xToCursor(at.x(), QTextLine::CursorOnCharacter);
    for (const TComposedRow::TLink &link : row.Links) {
      if (position >= link.Position && position < link.Position + link.Length)
        return link.Address;
    }
    return {};
  }

private:
  static int SingleHeight(const QStyleOptionViewItem &option) {
    QStyleOptionViewItem sample = option;
    sample.features |= QStyleOptionViewItem::HasDisplay;
    sample.text = u"Xy"_s;
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    const QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &sample, QSize(), view);
    return std::max(size.height(), EmoticonPictureSize + 2);
  }

  // From one line of a wrapped row to the next: room for a picture too.
  static int LineStep(const QFont &font) { return std::max(QFontMetrics(font).lineSpacing(), EmoticonPictureSize + 2); }

  // The row's lines at the width of `option`'s rectangle (as one line
  // where it has none), each a line step below the one before.
  static void LayOut(QTextLayout &layout, const TComposedRow &row, const QStyleOptionViewItem &option) {
    const int width = option.rect.width();
    const qreal room = width > 0 && width < QWIDGETSIZE_MAX ? std::max(8.0 * EmoticonPictureSize, width - 8.0) : 1e6;
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.setFormats(row.Formats);
    layout.beginLayout();
    const qreal step = LineStep(option.font);
    for (qreal y = 0;; y += step) {
      QTextLine line = layout.createLine();
      if (!line.isValid())
        break;
      line.setLineWidth(room);
      line.setPosition(QPointF(0, y + (step - line.height()) / 2));
    }
    layout.endLayout();
  }

  // Where the first line's box starts.
  static QPointF Origin(const QStyleOptionViewItem &option) {
    return {option.rect.x() + 4.0, option.rect.y() + (SingleHeight(option) - LineStep(option.font)) / 2.0};
  }

  TComposedRow Compose(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto kind = static_cast<THistoryKind>(index.data(THistoryModel::KindRole).toInt());
    const QPalette &palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor ink = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    TComposedRow row;
    // The row as the file has it, and where each of its characters stands
    // in the drawn text (a picture's code collapses into one character).
    QString raw;
    std::vector<int> starts, ends{0};
    const auto add = [&](const QString &piece, const QTextCharFormat &format) {
      row.Formats.append({static_cast<int>(row.Text.size()), static_cast<int>(piece.size()), format});
      for (qsizetype i = 0; i < piece.size(); ++i) {
        starts.push_back(static_cast<int>(row.Text.size() + i));
        ends.push_back(static_cast<int>(row.Text.size() + i + 1));
      }
      raw += piece;
      row.Text += piece;
    };
    QTextCharFormat normal;
    normal.setForeground(ink);
    const auto addText = [&](const QString &text) {
      for (const TShownPiece &piece : ShownPieces(Emoticons, text)) {
        const QString part = text.mid(piece.Position, piece.Length);
        if (piece.Kind == TShownPiece::Link) {
          QTextCharFormat link = normal;
          link.setFontUnderline(true);
          if (!selected)
            link.setForeground(palette.color(QPalette::Link));
          row.Links.append({static_cast<int>(row.Text.size()), static_cast<int>(part.size()), part});
          add(part, link);
        } else if (piece.Kind == TShownPiece::Picture) {
          const int at = static_cast<int>(row.Text.size());
          QTextCharFormat blank = normal;
          blank.setFontLetterSpacingType(QFont::AbsoluteSpacing);
          blank.setFontLetterSpacing(EmoticonPictureSize + 2 - QFontMetricsF(option.font).horizontalAdvance(u' '));
          row.Formats.append({at, 1, blank});
          row.Pictures.append({at, piece.PictureIndex});
          for (qsizetype i = 0; i < part.size(); ++i) {
            starts.push_back(at);
            ends.push_back(at + 1);
          }
          raw += part;
          row.Text += u' ';
        } else {
          add(part, normal);
        }
      }
    };
    // A row is one line: the text's own breaks show as marks, and a nick
    // or text that turns text round is isolated from its neighbours.
    const auto addIsolatedText = [&](const QString &text) {
      const TIsolated isolated = IsolatedParts(OneLine(text));
      if (!isolated.Open.isEmpty())
        add(isolated.Open, normal);
      addText(isolated.Text);
      if (!isolated.Close.isEmpty())
        add(isolated.Close, normal);
    };
    QTextCharFormat stamp = normal;
    if (!selected)
      stamp.setForeground(palette.color(QPalette::PlaceholderText));
    if (kind == THistoryKind::Marker) {
      QTextCharFormat bold = normal;
      bold.setFontWeight(QFont::Bold);
      add(u"— "_s + Isolated(OneLine(index.data(THistoryModel::TextRole).toString())) + u" —"_s, bold);
    } else if (kind == THistoryKind::Message) {
      const QString time = index.data(THistoryModel::TimeRole).toString();
      if (!time.isEmpty())
        add(u'[' + Isolated(OneLine(time)) + u"] "_s, stamp);
      const QString nick = index.data(THistoryModel::NickRole).toString();
      if (!nick.isEmpty()) {
        QTextCharFormat bold = normal;
        bold.setFontWeight(QFont::Bold);
        add(u'<' + Isolated(OneLine(nick)) + u"> "_s, bold);
      }
      if (index.data(THistoryModel::PrivateRole).toBool()) {
        QTextCharFormat italic = normal;
        italic.setFontItalic(true);
        add(PrivateMark + u' ', italic);
      }
      addIsolatedText(index.data(THistoryModel::TextRole).toString());
    } else if (kind == THistoryKind::Continuation) {
      add(u"        "_s, normal);
      addIsolatedText(index.data(THistoryModel::TextRole).toString());
    }
    if (index.data(THistoryModel::CutRole).toBool())
      add(u" \u2026"_s, stamp); // the line goes on: copy it to read it whole
    starts.push_back(static_cast<int>(row.Text.size()));
    // The searched text, wherever it stands in the row as the file has it.
    if (!Found.isEmpty()) {
      QTextCharFormat mark;
      if (selected) { // the selection's colours turned round, so that it shows on them
        mark.setBackground(palette.color(QPalette::Base));
        mark.setForeground(palette.color(QPalette::Text));
      } else {
        QColor found = palette.color(QPalette::Highlight);
        found.setAlpha(90);
        mark.setBackground(found);
      }
      for (qsizetype at = raw.indexOf(Found, 0, Qt::CaseInsensitive); at >= 0;
           at = raw.indexOf(Found, at + Found.size(), Qt::CaseInsensitive)) {
        const int from = starts[static_cast<size_t>(at)];
        const int to = ends[static_cast<size_t>(at + Found.size())];
        row.Formats.append({from, std::max(1, to - from), mark});
      }
    }
    return row;
  }

  const QImage &Picture(int index, qreal ratio) const {
    if (ratio != PictureRatio) {
      Pictures.clear();
      PictureRatio = ratio;
    }
    if (Pictures.isEmpty()) {
      for (int i = 0; i < EmoticonPictureCount; ++i)
        Pictures.append(EmoticonPicture(i, ratio));
    }
    return Pictures[std::clamp(index, 0, EmoticonPictureCount - 1)];
  }

  QString PrivateMark;
  const TEmoticonStorage &Emoticons;
  mutable QList<QImage> Pictures; // drawn once for the screen's pixel ratio
  mutable qreal PictureRatio = 0;
};

// The list of rows, which opens the link a click lands on: pressed and
// released on the same link, as in the pages.
class THistoryView : public TRowListView {
public:
  std::function<void(const QString &link)> LinkClicked;

protected:
  void mousePressEvent(QMouseEvent *event) override {
    PressedLink = LinkAt(event->position());
    TRowListView::mousePressEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent *event) override {
    TRowListView::mouseReleaseEvent(event);
    const QString link = LinkAt(event->position());
    if (event->button() == Qt::LeftButton && !link.isEmpty() && link == PressedLink && LinkClicked)
      LinkClicked(link);
    PressedLink.clear();
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    TRowListView::mouseMoveEvent(event);
    if (LinkAt(event->position()).isEmpty())
      viewport()->unsetCursor();
    else
      viewport()->setCursor(Qt::PointingHandCursor);
  }

private:
  QString LinkAt(QPointF point) {
    const QModelIndex index = indexAt(point.toPoint());
    auto *delegate = dynamic_cast<THistoryDelegate *>(itemDelegateForIndex(index));
    if (!index.isValid() || !delegate)
      return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return delegate->LinkAt(option, index, point);
  }

  QString PressedLink;
};

} // namespace

void THistoryModel::Reset(std::shared_ptr<const THistorySnapshot> snapshot, bool all, std::vector<int32_t> shown) {
  beginResetModel();
  Current = std::move(snapshot);
  All = all;
  Skip = 0;
  Limit = Current ? static_cast<int>(std::min<qsizetype>(Current->Index.Count(), INT_MAX)) : 0;
  Shown = std::move(shown);
  endResetModel();
}

void THistoryModel::Update(std::shared_ptr<const THistorySnapshot> snapshot) {
  if (!Current || !All || Current->Reading != snapshot->Reading) {
    Reset(std::move(snapshot), true, {});
    return;
  }
  // The rows there are, numbered in the new snapshot: no row changes.
  const qsizetype above = snapshot->Index.EntriesBefore(Current->Index.Begin());
  const qsizetype below = snapshot->Index.Count() - above - Limit;
  if (below < 0 || snapshot->Index.Count() > INT_MAX) {
    Reset(std::move(snapshot), true, {});
    return;
  }
  Current = std::move(snapshot);
  Skip = above;
  // What the lines above say of the first rows may have changed.
  if (Limit > 0)
    Q_EMIT dataChanged(index(0), index(Limit - 1));
  if (above > 0) {
    beginInsertRows({}, 0, static_cast<int>(above) - 1);
    Skip = 0;
    Limit += static_cast<int>(above);
    endInsertRows();
  }
  if (below > 0) {
    beginInsertRows({}, Limit, Limit + static_cast<int>(below) - 1);
    Limit += static_cast<int>(below);
    endInsertRows();
  }
}

int THistoryModel::RowOf(qsizetype entry) const {
  if (All)
    return static_cast<int>(std::clamp<qsizetype>(entry - Skip, 0, std::max(Limit - 1, 0)));
  const auto at = std::lower_bound(Shown.begin(), Shown.end(), entry);
  return static_cast<int>(std::min<qsizetype>(at - Shown.begin(), std::max<qsizetype>(0, std::ssize(Shown) - 1)));
}

int THistoryModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid() || !Current)
    return 0;
  return All ? Limit : static_cast<int>(Shown.size());
}

THistoryLine THistoryModel::Read(int row, bool whole) const {
  if (!Current || row < 0 || row >= rowCount() || !CodePage)
    return {};
  const qsizetype entry = EntryOf(row);
  const QByteArrayView bytes = Current->Index.EntryBytes(Current->Bytes(), entry);
  const bool continued = Current->Index.Continued(entry);
  THistoryLine line = whole ? ReadHistoryEntry(bytes, continued, *CodePage, PrivateMarks)
                            : ReadShownEntry(bytes, continued, *CodePage, PrivateMarks);
  // Lines picked by a filter come from many days: each says its own.
  if (!All && line.Kind == THistoryKind::Message && !line.Time.isEmpty()) {
    if (const QDate day = Current->Index.DateOf(entry); day.isValid())
      line.Time = day.toString(Qt::ISODate) + u' ' + line.Time;
  }
  return line;
}

THistoryLine THistoryModel::LineAt(int row) const { return Read(row, false); }

QVariant THistoryModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid())
    return {};
  const THistoryLine line = LineAt(index.row());
  switch (role) {
  case Qt::DisplayRole:
    return Composed(line, PrivateMarks);
  case Qt::ToolTipRole:
    // A tooltip that looks like markup is drawn as markup (an image a peer
    // names would be loaded): escaped, it shows as written.
    return PlainToolTip(Composed(line, PrivateMarks));
  case KindRole:
    return static_cast<int>(line.Kind);
  case TimeRole:
    return line.Time;
  case NickRole:
    return line.Nick;
  case PrivateRole:
    return line.IsPrivate;
  case TextRole:
    return line.Text;
  case CutRole:
    return line.Cut;
  default:
    return {};
  }
}

QString THistoryModel::PlainText(int row) const { return Composed(Read(row, true), PrivateMarks); }

QString THistoryModel::Composed(const THistoryLine &line, const QStringList &privateMarks) {
  QString text;
  if (line.Kind == THistoryKind::Message && !line.Nick.isEmpty()) {
    text = u'[' + line.Time + u"] <"_s + line.Nick + u"> "_s;
    if (line.IsPrivate && !privateMarks.isEmpty())
      text += privateMarks.constFirst() + u' ';
  }
  text += line.Text;
  if (line.Cut)
    text += QChar(0x2026); // the line goes on
  return text;
}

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
  view->LinkClicked = [this](const QString &link) {
    if (Hooks.OpenLink)
      Hooks.OpenLink(link);
  };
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
  connect(btOpenInEditor, &QPushButton::clicked, this, [this] {
    if (Hooks.OpenInEditor)
      Hooks.OpenInEditor();
  });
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
  static_cast<THistoryDelegate *>(List->itemDelegate())->Found = query.Text;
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
