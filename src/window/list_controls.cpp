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

template <typename Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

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
    ui.FilterBox->addItems(
        {QStringLiteral("すべての行"), QStringLiteral("見つからない行"), QStringLiteral("候補が複数の行")});
    ui.PasteButton->setToolTip(QStringLiteral("表計算ソフトでコピーした列や範囲を貼り付けます（Ctrl+V）"));
    ui.CopyButton->setToolTip(
        QStringLiteral("選んだ行（選んでいなければ表示している行すべて）をタブ区切りでコピーします（Ctrl+C）"));

    ui.HeaderCheck = Named(new QCheckBox(QStringLiteral("1行目は見出し(&H)"), &window), "HeaderCheck");
    ui.ColumnBox = Named(new QComboBox(&window), "ColumnBox");
    ui.NextColumnBox = Named(new QComboBox(&window), "NextColumnBox");
    ui.LastColumnBox = Named(new QComboBox(&window), "LastColumnBox");
    ui.NextColumnBox->setToolTip(
        QStringLiteral("住所が都道府県・市区町村・残りの列に分かれているときは、続く列を順に選びます"));
    ui.LastColumnBox->setToolTip(ui.NextColumnBox->toolTip());
    ui.DirectionBox = Named(new QComboBox(&window), "DirectionBox");
    ui.DirectionBox->addItems({QStringLiteral("住所→郵便番号"), QStringLiteral("郵便番号→住所")});
    ui.CodeFormatBox = Named(new QComboBox(&window), "CodeFormatBox");
    ui.CodeFormatBox->addItems({QStringLiteral("123-4567"), QStringLiteral("1234567")});
    ui.FuriganaBox = Named(new QComboBox(&window), "FuriganaBox");
    for (const convert::FuriganaChoice& choice : convert::FuriganaChoices())
        ui.FuriganaBox->addItem(
            QString::fromUtf8(choice.caption.data(), static_cast<qsizetype>(choice.caption.size())));
    ui.FuriganaBox->setToolTip(QStringLiteral("住所や郵便番号の場所のフリガナの列を、状態の前に加えます"));
    ui.ConvertButton = Named(new QPushButton(QStringLiteral("変換(&R)"), &window), "ConvertButton");
    for (QComboBox* box : {ui.ColumnBox, ui.NextColumnBox, ui.LastColumnBox})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    ui.Table = Named(new QTableView(&window), "Table");
    ui.Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.Table->setWordWrap(false);
    // Rows of one height need no measuring: a list of a million rows scrolls at once.
    ui.Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui.Table->verticalHeader()->setDefaultSectionSize(ui.Table->fontMetrics().height() + 6);
    ui.Table->horizontalHeader()->setDefaultSectionSize(160);

    ui.Progress = Named(new QProgressBar(&window), "Progress");
    ui.Progress->setTextVisible(true);
    ui.CancelButton = Named(new QPushButton(QStringLiteral("中止"), &window), "CancelButton");
    ui.StateLabel = Named(new QLabel(&window), "StateLabel");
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
    choices->addWidget(Caption(QStringLiteral("変換(&D):"), ui.DirectionBox, &window));
    choices->addWidget(ui.DirectionBox);
    choices->addWidget(ui.ConvertButton);
    choices->addStretch(1);

    // A row of its own: the two rows above are as wide as the window's smallest width.
    auto* furigana = new QHBoxLayout;
    furigana->addWidget(Caption(QStringLiteral("フリガナの列(&K):"), ui.FuriganaBox, &window));
    furigana->addWidget(ui.FuriganaBox);
    furigana->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ui.Progress, 1);
    bottom->addWidget(ui.CancelButton);

    auto* all = new QVBoxLayout(&window);
    all->addLayout(top);
    all->addLayout(choices);
    all->addLayout(furigana);
    all->addWidget(ui.Table, 1);
    all->addLayout(bottom);
    all->addWidget(ui.StateLabel);
    return ui;
}

} // namespace window
