// SPDX-License-Identifier: GPL-3.0-or-later
#include "colormenu.h"
#include "consolecolors.h"
#include "consolelines.h"
#include "consolepage.h"
#include "consolewriter.h"
#include "defaultstrings.h"
#include "emoticonmenu.h"
#include "emoticons.h"
#include "fontcommands.h"
#include "fontdialog.h"
#include "messageeditor.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

class ColorFontTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void emoticonMenuTypesTheCodeAtTheCaret() {
    TEmoticonStorage storage;
    QMenu menu;
    TMessageEditor editor;
    editor.setPlainText(u"say this"_s);
    QTextCursor c = editor.textCursor();
    c.setPosition(4);
    c.setPosition(8, QTextCursor::KeepAnchor); // "this" selected, caret at its end
    editor.setTextCursor(c);
    BuildEmoticonMenu(menu, [&](int picture) { InsertEmoticonCode(editor, storage, picture); });
    QList<QToolButton *> buttons = menu.findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 16);
    // Eight columns of two.
    auto *grid = qobject_cast<QGridLayout *>(buttons[0]->parentWidget()->layout());
    QCOMPARE(grid->columnCount(), 8);
    QCOMPARE(grid->rowCount(), 2);
    for (QToolButton *button : buttons) {
      if (button->property("picture").toInt() == 7)
        button->click();
    }
    QCOMPARE(editor.toPlainText(), u"say this:-O "_s); // the selection stays, the code goes after it
    QCOMPARE(editor.textCursor().position(), 12);
  }

  // The menu works from the keyboard: the arrows walk the grid (columns of
  // two), Return chooses, and the menu closes.
  void theEmoticonMenuWorksFromTheKeyboard() {
    TEmoticonStorage storage;
    QMenu menu;
    TMessageEditor editor;
    BuildEmoticonMenu(menu, [&](int picture) { InsertEmoticonCode(editor, storage, picture); });
    menu.popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right})
      QTest::keyClick(menu.windowHandle(), key);
    QCOMPARE(QApplication::focusWidget()->property("picture").toInt(), 4);
    QTest::keyClick(menu.windowHandle(), Qt::Key_Return);
    QCOMPARE(editor.toPlainText(), storage.CodeOf(4) + u' ');
    QTRY_VERIFY(!menu.isVisible());
  }

  void theFontDialogKeepsTheStyleInUse_data() {
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("regular") << false << false;
    QTest::newRow("bold") << true << false;
    QTest::newRow("italic") << false << true;
    QTest::newRow("bold italic") << true << true;
  }
  // OK without a change gives back the font it opened with; its labels
  // carry their keys (no "&" shows).
  void theFontDialogKeepsTheStyleInUse() {
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFont initial(u"DejaVu Sans"_s, 11);
    initial.setBold(bold);
    initial.setItalic(italic);
    TFontDialog dialog(initial);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QFont chosen = dialog.SelectedFont();
    QCOMPARE(chosen.family(), initial.family());
    QCOMPARE(chosen.italic(), italic);
    QCOMPARE(chosen.bold(), bold);
    QCOMPARE(chosen.pointSize(), 11);
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
      if (label->text().contains(u'&'))
        QVERIFY2(label->buddy(), qPrintable(label->text()));
    }
  }

  void colorMenus() {
    QToolButton button;
    QMenu submenu;
    TColorMenuCtrl ctrl(&button, &submenu);
    int32_t editorColor = 0x123456;
    int chosen = 0;
    ctrl.EditorColor = [&] { return editorColor; };
    connect(&ctrl, &TColorMenuCtrl::ColorChosen, this, [&] {
      ++chosen;
      editorColor = ctrl.CurrentColor;
    });
    ctrl.BuildColorMenus();
    ctrl.SetColorCaptions([](int id) { return DefaultText(id); });
    QCOMPARE(ctrl.ColorMenu()->actions().size(), 13);
    QCOMPARE(ctrl.ColorSubmenu()->actions().size(), 13);
    QCOMPARE(ctrl.ColorMenu()->actions()[10]->text(), u"Teal"_s);
    QCOMPARE(ctrl.ColorSubmenu()->actions()[12]->text(), u"<more...>"_s);
    QCOMPARE(button.menu(), ctrl.ColorMenu());

    // A colour outside the table: "<more...>" carries the mark and the
    // chooser opens on that colour; cancelling keeps it.
    ctrl.MarkEditorColor();
    QVERIFY(ctrl.Item(0, MoreColorsTag)->isChecked());
    QVERIFY(ctrl.Item(1, MoreColorsTag)->isChecked());
    QColor shown;
    ctrl.ChooseColor = [&](QColor initial, const TColorMenuCtrl::TColorAnswer &answer) {
      shown = initial;
      answer(std::nullopt);
    };
    ctrl.Item(0, MoreColorsTag)->trigger();
    QCOMPARE(FromQColor(shown), 0x123456);
    QCOMPARE(editorColor, 0x123456);

    ctrl.Item(1, 110)->trigger(); // Teal, from the submenu
    QCOMPARE(editorColor, 0x808000);
    ctrl.MarkEditorColor();
    QVERIFY(ctrl.Item(0, 110)->isChecked());
    QVERIFY(ctrl.Item(1, 110)->isChecked());

    ctrl.ChooseColor = [](QColor, const TColorMenuCtrl::TColorAnswer &answer) { answer(QColor(1, 2, 3)); };
    ctrl.ChooseColorItem(MoreColorsTag);
    QCOMPARE(editorColor, 0x030201);
    QCOMPARE(chosen, 3);
  }

  // A click on the real button opens its menu with the colours' swatches,
  // and the button is not left drawn pressed; its face shows the colour in
  // use.
  void theColourButtonOpensItsMenu() {
    QWidget window;
    auto *button = new QToolButton(&window);
    QMenu submenu;
    TColorMenuCtrl ctrl(button, &submenu);
    int32_t editorColor = 0x0000FF;
    ctrl.EditorColor = [&] { return editorColor; };
    ctrl.BuildColorMenus();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *opened = nullptr;
    QTimer::singleShot(0, &window, [&] {
      opened = QApplication::activePopupWidget();
      if (opened) {
        // Each colour shows its swatch once the menu is open (drawn then).
        for (const TMenuColor &color : MenuColors) {
          const QImage swatch = ctrl.Item(0, color.Tag)->icon().pixmap(QSize(16, 16)).toImage();
          QCOMPARE(swatch.pixelColor(swatch.rect().center()), ToQColor(color.Value, QPalette()));
        }
        QVERIFY(ctrl.Item(0, 109)->isChecked()); // red, the editor's colour, carries the mark
        ctrl.Item(0, 104)->trigger();            // green
        opened->close();
      }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(opened, ctrl.ColorMenu());
    QTRY_VERIFY(!button->isDown());
    QCOMPARE(ctrl.CurrentColor, 0x008000);
    const QImage face = button->icon().pixmap(QSize(16, 16), button->devicePixelRatioF()).toImage();
    const qreal r = face.devicePixelRatio();
    QCOMPARE(face.pixelColor(QPoint(8, 14) * r), QColor(0, 128, 0));
  }

  void sizeCommands() {
    TMessageEditor editor;
    QTabWidget tabs;
    auto &conference = *new TConsolePage;
    tabs.addTab(&conference, QString());
    tabs.addTab(new TConsolePage, QString());
    QFont font(u"Arial"_s);
    font.setPointSize(19);
    editor.setFont(font);
    TFontCommands commands(&editor, &tabs);
    int stored = 0;
    connect(&commands, &TFontCommands::EditorFontChanged, this, [&] { ++stored; });
    QVERIFY(commands.ActFontSizePlus->isEnabled());
    commands.FontSizePlus();
    QCOMPARE(editor.font().pointSize(), 20);
    QVERIFY(!commands.ActFontSizePlus->isEnabled());
    QVERIFY(commands.ActFontSizeMinus->isEnabled());
    QCOMPARE(conference.document()->defaultFont().pointSize(), 20);
    QCOMPARE(stored, 1);

    font.setPointSize(8);
    editor.setFont(font);
    commands.UpdateSizeCommands();
    commands.FontSizeMinus();
    QCOMPARE(editor.font().pointSize(), 7);
    QVERIFY(!commands.ActFontSizeMinus->isEnabled());
    QVERIFY(commands.ActFontSizePlus->isEnabled());
  }

  void aNewFontKeepsColoursAndPictures() {
    TEmoticonStorage emoticons;
    TConsoleWriter writer(emoticons, [](int id) { return DefaultText(id); });
    TMessageEditor editor;
    QTabWidget tabs;
    auto &conference = *new TConsolePage;
    tabs.addTab(&conference, QString());
    writer.Write(conference, MessageLine(false, 0x0000FF, u"Alice"_s, QString(), u"hi :-) www.example.invalid"_s));
    TFontCommands commands(&editor, &tabs);
    QFont chosen(u"Courier"_s);
    chosen.setPointSize(15);
    chosen.setBold(true);
    commands.AskFont = [&](const QFont &, const TFontCommands::TFontAnswer &answer) { answer(chosen); };
    commands.ChooseFont();
    QCOMPARE(editor.font().pointSize(), 15);
    bool sawPicture = false, sawLink = false;
    for (auto it = conference.document()->begin().begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.isImageFormat()) {
        sawPicture = true;
        continue;
      }
      QCOMPARE(format.fontPointSize(), 15.0);
      QCOMPARE(format.fontWeight(), int(QFont::Bold));
      if (format.anchorHref() == u"www.example.invalid") {
        sawLink = true;
        QVERIFY(format.fontUnderline()); // a link keeps its mark
        continue;
      }
      QVERIFY(!format.fontUnderline());
      QCOMPARE(format.foreground().color(), ReadableOn(QColor(255, 0, 0), conference.palette().color(QPalette::Base)));
    }
    QVERIFY(sawPicture);
    QVERIFY(sawLink);
    QCOMPARE(conference.document()->defaultFont().pointSize(), 15);

    commands.AskFont = [](const QFont &, const TFontCommands::TFontAnswer &answer) { answer(std::nullopt); };
    commands.ChooseFont(); // cancelled: nothing changes
    QCOMPARE(editor.font().pointSize(), 15);
  }
};

QTEST_MAIN(ColorFontTest)
#include "colorfont_test.moc"
