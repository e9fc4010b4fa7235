// The fixed texts the user sees, in one place for the run, the command line and the window: the
// message line, the message boxes and their default title, and the command line's closing words.
// Texts that carry details of a run (a file, a count) are built where the details are known.
#pragma once

namespace k5vx {

// The program's title: the window's title and the default title of its message boxes.
inline constexpr const char* kFormTitleText = "BrenloK5 -> Vx 変換プログラム";

// The message line during and after a run.
inline constexpr const char* kBusyText = "只今変換中！　しばらくお待ちください。";
inline constexpr const char* kDoneText = "変換が正常に終了しました。";

// The refusals of the run button.
inline constexpr const char* kBadPathText = "指定されたパスは正しくありません。";
inline constexpr const char* kTrailingSeparatorText = "最後のﾌｫﾙﾀﾞに「￥」は要りません。";
inline constexpr const char* kSameFolderText = "変換元と変換先に同じフォルダは指定できません。";
inline constexpr const char* kNoDataText = "データがありません。";
inline constexpr const char* kNoKonnyuText = "KONNYU.TXT がありません。";  // followed by the path, when known
inline constexpr const char* kBlankSourceText = "変換元のフォルダが入力されていません。";
inline constexpr const char* kBlankDestinationText = "変換先のフォルダが入力されていません。";
inline constexpr const char* kCreateFolderText = "ﾌｫﾙﾀﾞがありません。新規作成しますか？";

// Start-up: no reference data, no source-product folder.
inline constexpr const char* kNoPatdatText = " PATDAT の設定がありません.";
inline constexpr const char* kPatdatSearchFailedText = "参照データフォルダを探せませんでした: ";  // followed by the reason
// The reference-data folder in use (followed by the folder and how it was found), and the question
// asked before a folder found by the drive walk is extended (followed by the folder).
inline constexpr const char* kPatdatInUseText = "参照データフォルダ: ";
inline constexpr const char* kExtendWalkFoundPatdatText =
    "ドライブの探索で参照データフォルダが見つかりました。このﾌｫﾙﾀﾞの辞書とリストに追加しますか？";
inline constexpr const char* kNoGanbanText = " ＢｒｅｎｌｏＫ５のﾌｫﾙﾀﾞ（\\GANBAN）がありません.";

// After a run with warnings (the window), and after a run that stopped (the command line).
inline constexpr const char* kWarningsHeaderText = "変換は終了しましたが、次の点に注意してください。";
inline constexpr const char* kAbortedText = "変換を中止しました。";

// convert-all: how each borehole ended (the plain lines, the errors and the summary), the note on
// Ctrl-C, and a destination folder that could not be put back after a failure.
inline constexpr const char* kBoreholeConvertedText = "変換しました";
inline constexpr const char* kBoreholeRefusedText = "拒否されました";
inline constexpr const char* kBoreholeFailedText = "失敗しました";
inline constexpr const char* kInterruptNoteText = "Ctrl-C: 変換中のボーリングが終わったところで止めます。";
inline constexpr const char* kNotRestoredText = "変換先フォルダを元に戻せませんでした:";  // followed by the reasons

// The picture of a converted borehole: the entry of the destination folder list's right-click menu,
// and how the window tells of it after a run.
inline constexpr const char* kShowPlotText = "柱状図を表示";
inline constexpr const char* kPlotHintText =
    "変換先フォルダの一覧で右クリックし「柱状図を表示」を選ぶと、変換した柱状図を見られます。";

}  // namespace k5vx
