#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QWidget;

namespace window {

// The list window's controls, each with its field's name as its object name.
struct ListControls
{
    QPushButton* PasteButton = nullptr;   // 貼り付け
    QPushButton* OpenButton = nullptr;    // 開く…
    QPushButton* CopyButton = nullptr;    // コピー
    QPushButton* SaveButton = nullptr;    // 保存…
    QComboBox* FilterBox = nullptr;       // 表示: every row, rows to check, rows not found, rows of several candidates
    QCheckBox* HeaderCheck = nullptr;     // 1行目は見出し
    QComboBox* ColumnBox = nullptr;       // 列
    QComboBox* NextColumnBox = nullptr;   // 続く列: a second column joined to the first, or none
    QComboBox* LastColumnBox = nullptr;   // and a third
    QComboBox* DirectionBox = nullptr;    // 変換: 住所→郵便番号 / 郵便番号→住所 / 照合
    QLabel* CodeColumnCaption = nullptr;  // 郵便番号の列, shown for 照合
    QComboBox* CodeColumnBox = nullptr;   // the column of the codes checked
    QComboBox* NameColumnBox = nullptr;   // 名称の列: the institutions' names, or none
    QComboBox* CodeFormatBox = nullptr;   // 123-4567 / 1234567
    QComboBox* FuriganaBox = nullptr;     // フリガナ: convert::FuriganaChoices
    QPushButton* ConvertButton = nullptr; // 変換: runs the layout as chosen
    QTableView* Table = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* CancelButton = nullptr; // 中止
    QLabel* StateLabel = nullptr;
};

// Items of DirectionBox, CodeFormatBox and FilterBox in order.
enum DirectionItem
{
    kToCodeItem,
    kToAddressItem,
    kCheckItem,
};
enum CodeFormatItem
{
    kDashItem,
    kPlainItem,
};
enum FilterItem
{
    kAllRowsItem,
    kNeedsCheckingItem,
    kNotFoundItem,
    kSeveralItem,
};

// Makes the controls in the window: the buttons, the code's form and the filter on top, the layout's choices
// under them, the table, and the progress with 中止 and the state line at the bottom.
ListControls CreateListControls(QWidget& window);

} // namespace window
