/*
 * Groups the local pane's Korean texts as UTF-16 string_view constants in namespace velkaro::str.
 * Each constant views a string literal with static storage, so no text is copied or allocated at
 * start-up. Menu entries carry their shortcut key after a tab. The two status-bar summaries use
 * numbered placeholders (%1, %2, %3) rather than printf ones.
 */
#pragma once
// The local pane: its buttons, context menu, questions and status texts.
#include <string_view>

namespace velkaro::str {

inline constexpr std::u16string_view kLocalBrowse = u"탐색";
inline constexpr std::u16string_view kLocalUpTip = u"위 폴더로";
inline constexpr std::u16string_view kLocalBrowseTitle = u"폴더 선택";

// Context menu
inline constexpr std::u16string_view kLocalItemUpload = u"업로드";
inline constexpr std::u16string_view kLocalItemUploadQueue = u"업로드 예약";
inline constexpr std::u16string_view kLocalItemOpen = u"열기";
inline constexpr std::u16string_view kLocalItemOpenWithEditor = u"메모장으로 열기";
inline constexpr std::u16string_view kLocalItemRename = u"이름 바꾸기...";
// The text after the tab is the key shown beside the item: Del here and F5 for refresh below.
inline constexpr std::u16string_view kLocalItemDelete = u"삭제...\tDel";
inline constexpr std::u16string_view kLocalItemNewFolder = u"새 폴더...";
inline constexpr std::u16string_view kLocalItemSelectAll = u"전체 선택";
inline constexpr std::u16string_view kLocalItemOpenFolder = u"탐색기로 열기";
inline constexpr std::u16string_view kLocalItemRefresh = u"새로 고침\tF5";
inline constexpr std::u16string_view kLocalItemDeleteTree = u"선택된 폴더 삭제";

// Questions
inline constexpr std::u16string_view kLocalDeleteTitle = u"삭제";
inline constexpr std::u16string_view kLocalDeleteQuestion = u"선택한 항목을 삭제하겠습니까?";
// Unlike kLocalDeleteQuestion, this question names the sub-items as well, since a whole folder
// tree is removed.
inline constexpr std::u16string_view kLocalDeleteTreeQuestion =
    u"선택한 폴더와 하위 항목을 모두 삭제하겠습니까?";
inline constexpr std::u16string_view kTransferConfirmTitle = u"파일 전송";
inline constexpr std::u16string_view kConfirmUploadSelection = u"선택된 항목을 업로드 하겠습니까?";
inline constexpr std::u16string_view kAnswerYes = u"예";
inline constexpr std::u16string_view kAnswerNo = u"아니오";
inline constexpr std::u16string_view kAnswerOk = u"확인";
inline constexpr std::u16string_view kAnswerCancel = u"취소";

// Failures the user is told about
inline constexpr std::u16string_view kLocalNameInUse = u"입력한 파일명은 이미 사용중입니다.";
inline constexpr std::u16string_view kLocalBadName = u"파일 이름으로 쓸 수 없는 이름입니다.";
inline constexpr std::u16string_view kLocalRenameFailed = u"이름을 바꿀 수 없습니다.";
inline constexpr std::u16string_view kLocalNewFolderFailed = u"폴더를 만들 수 없습니다.";
// Ends in a colon, as does kLocalTreeDeleteFailed below, so the text serves as the heading of a
// list of names.
inline constexpr std::u16string_view kLocalTrashFailed = u"휴지통으로 옮기지 못한 항목:";
inline constexpr std::u16string_view kLocalTreeDeleteFailed = u"모두 지우지 못했습니다:";

// Files dropped from a file manager
inline constexpr std::u16string_view kLocalCopyTitle = u"파일 복사";
inline constexpr std::u16string_view kLocalCopyProgress = u"파일 복사 중...";
// Has no placeholder, so the question does not name the file.
inline constexpr std::u16string_view kLocalOverwriteQuestion =
    u"같은 이름의 파일이 이미 있습니다. 덮어쓰겠습니까?";
inline constexpr std::u16string_view kLocalCopyFailed = u"복사하지 못한 파일:";

// Selection summary in the status bar: folders, files, bytes
inline constexpr std::u16string_view kLocalSummarySelected = u"%1 폴더, %2 파일 %3 바이트 선택됨";
// With 2, 5 and 1024 this reads "2 폴더, 5 파일 1024 바이트"; kLocalSummarySelected is the same text with
// 선택됨 added.
inline constexpr std::u16string_view kLocalSummaryAll = u"%1 폴더, %2 파일 %3 바이트";

}  // namespace velkaro::str
