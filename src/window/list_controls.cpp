/*
 * Builds the list window's controls as children of the given window, names each after its
 * ListControls field, fills the combo boxes whose items are fixed, and lays everything out in
 * rows: the file buttons with the code form and the filter, the column choices, the conversion
 * way, the table, and the progress with the state line. The items of DirectionBox, CodeFormatBox
 * and FilterBox are added in the order the header's DirectionItem, CodeFormatItem and FilterItem
 * enums declare. The column boxes get no items here.
 */
#include "window/list_controls.h"

#include "convert/output.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace window {
namespace {

// Sets the object name from a Latin-1 literal and hands the widget back, so creating, naming and
// assigning fit in one statement.
template <typename Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The label's buddy is the control, so a & mnemonic in the caption moves focus to that control.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ListControls CreateListControls(QWidget& window)
{
    ListControls ui;
    ui.PasteButton = Named(new QPushButton(QStringLiteral("貼り付け(&V)"), &window), "PasteButton");
    ui.OpenButton = Named(new QPushButton(QStringLiteral("開く(&O)…"), &window), "OpenButton");
    ui.CopyButton = Named(new QPushButton(QStringLiteral("コピー(&C)"), &window), "CopyButton");
    ui.SaveButton = Named(new QPushButton(QStringLiteral("保存(&S)…"), &window), "SaveButton");
    ui.FilterBox = Named(new QComboBox(&window), "FilterBox");
    // Added in FilterItem order: kAllRowsItem, kNeedsCheckingItem, kNotFoundItem, kSeveralItem.
    ui.FilterBox->addItems({QStringLiteral("すべての行"), QStringLiteral("要確認の行"), QStringLiteral("見つからない行"),
                            QStringLiteral("候補が複数の行")});
    ui.FilterBox->setToolTip(QStringLiteral(
        "要確認: 見つからない行、候補が複数の行、市区町村のみの行、廃止された番号、番号違い、判定できない行"));
    ui.PasteButton->setToolTip(QStringLiteral("表計算ソフトでコピーした列や範囲を貼り付けます（Ctrl+V）"));
    ui.CopyButton->setToolTip(
        QStringLiteral("選んだ行（選んでいなければ表示している行すべて）をタブ区切りでコピーします（Ctrl+C）"));

    ui.HeaderCheck = Named(new QCheckBox(QStringLiteral("1行目は見出し(&H)"), &window), "HeaderCheck");
    ui.ColumnBox = Named(new QComboBox(&window), "ColumnBox");
    ui.NextColumnBox = Named(new QComboBox(&window), "NextColumnBox");
    ui.LastColumnBox = Named(new QComboBox(&window), "LastColumnBox");
    ui.NextColumnBox->setToolTip(
        QStringLiteral("住所が都道府県・市区町村・残りの列に分かれているときは、続く列を順に選びます"));
    // The third column box is the same kind of choice as the second, so both carry one tooltip.
    ui.LastColumnBox->setToolTip(ui.NextColumnBox->toolTip());
    ui.DirectionBox = Named(new QComboBox(&window), "DirectionBox");
    // Added in DirectionItem order; 照合 is kCheckItem.
    ui.DirectionBox->addItems(
        {QStringLiteral("住所→郵便番号"), QStringLiteral("郵便番号→住所"), QStringLiteral("照合（郵便番号と住所）")});
    ui.CodeColumnBox = Named(new QComboBox(&window), "CodeColumnBox");
    ui.CodeColumnBox->setToolTip(QStringLiteral("照合する郵便番号の列"));
    ui.NameColumnBox = Named(new QComboBox(&window), "NameColumnBox");
    ui.NameColumnBox->setToolTip(QStringLiteral(
        "会社・学校・病院などの名称の列。名称と住所が大口事業所に合えば、その事業所の個別番号を答えます"));
    ui.CodeFormatBox = Named(new QComboBox(&window), "CodeFormatBox");
    // Added in CodeFormatItem order: dashed first, then plain.
    ui.CodeFormatBox->addItems({QStringLiteral("123-4567"), QStringLiteral("1234567")});
    ui.FuriganaBox = Named(new QComboBox(&window), "FuriganaBox");
    // One item per convert::FuriganaChoices entry in its order, so an item's index is the choice's
    // index; captions are decoded as UTF-8.
    for (const convert::FuriganaChoice& choice : convert::FuriganaChoices())
        ui.FuriganaBox->addItem(
            QString::fromUtf8(choice.caption.data(), static_cast<qsizetype>(choice.caption.size())));
    ui.FuriganaBox->setToolTip(QStringLiteral("住所や郵便番号の場所のフリガナの列を、状態の前に加えます"));
    ui.ConvertButton = Named(new QPushButton(QStringLiteral("変換(&R)"), &window), "ConvertButton");
    // AdjustToContents lets these boxes widen to their longest item once they are filled.
    for (QComboBox* box : {ui.ColumnBox, ui.NextColumnBox, ui.LastColumnBox, ui.CodeColumnBox, ui.NameColumnBox})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    ui.Table = Named(new QTableView(&window), "Table");
    ui.Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The input's cells are edited as in a spreadsheet: F2, or typing over the cell.
    ui.Table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    ui.Table->setWordWrap(false);
    // Rows of one height need no measuring: a list of a million rows scrolls at once.
    ui.Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With Fixed mode every row takes this height: the font's line height plus 6 pixels.
    ui.Table->verticalHeader()->setDefaultSectionSize(ui.Table->fontMetrics().height() + 6);
    // Columns start 160 pixels wide; the user can still resize them.
    ui.Table->horizontalHeader()->setDefaultSectionSize(160);

    ui.Progress = Named(new QProgressBar(&window), "Progress");
    ui.Progress->setTextVisible(true);
    ui.CancelButton = Named(new QPushButton(QStringLiteral("中止"), &window), "CancelButton");
    ui.StateLabel = Named(new QLabel(&window), "StateLabel");
    // PlainText keeps a file name or message containing < or & from being read as rich text.
    ui.StateLabel->setTextFormat(Qt::PlainText);

    auto* top = new QHBoxLayout;
    for (QWidget* button : {ui.PasteButton, ui.OpenButton, ui.CopyButton, ui.SaveButton})
        top->addWidget(button);
    top->addStretch(1);
    top->addWidget(Caption(QStringLiteral("郵便番号の形:"), ui.CodeFormatBox, &window));
    top->addWidget(ui.CodeFormatBox);
    top->addSpacing(12);
    top->addWidget(Caption(QStringLiteral("表示(&F):"), ui.FilterBox, &window));
    top->addWidget(ui.FilterBox);

    auto* choices = new QHBoxLayout;
    choices->addWidget(ui.HeaderCheck);
    choices->addSpacing(12);
    choices->addWidget(Caption(QStringLiteral("列(&L):"), ui.ColumnBox, &window));
    choices->addWidget(ui.ColumnBox);
    choices->addWidget(Caption(QStringLiteral("続く列:"), ui.NextColumnBox, &window));
    choices->addWidget(ui.NextColumnBox);
    choices->addWidget(ui.LastColumnBox);
    choices->addSpacing(12);
    choices->addWidget(Caption(QStringLiteral("フリガナの列(&K):"), ui.FuriganaBox, &window));
    choices->addWidget(ui.FuriganaBox);
    choices->addStretch(1);

    // The way, and the columns that go with it: the codes to check, the institutions' names.
    auto* way = new QHBoxLayout;
    way->addWidget(Caption(QStringLiteral("変換(&D):"), ui.DirectionBox, &window));
    way->addWidget(ui.DirectionBox);
    // Unlike the other captions this one is kept in ListControls; the header marks it as shown for
    // 照合.
    ui.CodeColumnCaption = Caption(QStringLiteral("郵便番号の列:"), ui.CodeColumnBox, &window);
    way->addWidget(ui.CodeColumnCaption);
    way->addWidget(ui.CodeColumnBox);
    way->addSpacing(12);
    way->addWidget(Caption(QStringLiteral("名称の列(&N):"), ui.NameColumnBox, &window));
    way->addWidget(ui.NameColumnBox);
    way->addWidget(ui.ConvertButton);
    way->addStretch(1);

    auto* bottom = new QHBoxLayout;
    // Stretch 1 gives the bar the row's spare width while 中止 keeps its natural size.
    bottom->addWidget(ui.Progress, 1);
    bottom->addWidget(ui.CancelButton);

    // Constructed with the window, this becomes its layout, and every widget and layout added
    // below ends up parented to the window.
    auto* all = new QVBoxLayout(&window);
    all->addLayout(top);
    all->addLayout(choices);
    all->addLayout(way);
    // Only the table has stretch, so it grows with the window while the control rows keep their
    // height.
    all->addWidget(ui.Table, 1);
    all->addLayout(bottom);
    all->addWidget(ui.StateLabel);
    // The struct is returned by value; the widgets it points to belong to the window through Qt's
    // parent ownership.
    return ui;
}

} // namespace window
