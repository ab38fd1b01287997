/*
 * Keeps the remote pane's texts as compile-time UTF-16 views. These are the button labels, the
 * context-menu items the main menu lacks, and the confirmation questions. They also cover the
 * status-bar summary and the labels of the permissions, move, new-folder, raw-command and search
 * dialogs. None of them ends in a newline, unlike the log texts. The summaries use printf-style
 * placeholders, not the local pane's numbered ones.
 */
#pragma once
// The remote pane, its context menus and its dialogs.
#include <string_view>

namespace velkaro::str {

inline constexpr std::u16string_view kRemoteGo = u"이동";
inline constexpr std::u16string_view kRemoteUpTip = u"상위 폴더";

// Context menus (the items the main menu does not carry)
inline constexpr std::u16string_view kItemDownloadQueue = u"다운로드 예약";
inline constexpr std::u16string_view kItemDeleteFolderTree = u"선택 폴더 삭제...";
inline constexpr std::u16string_view kItemClearFolderCache = u"폴더 캐시 지우기";

// Questions and refusals
inline constexpr std::u16string_view kDeleteTitle = u"삭제";
inline constexpr std::u16string_view kConfirmDelete = u"선택한 항목을 삭제하겠습니까?";
inline constexpr std::u16string_view kConfirmDeleteTree =
    u"선택한 폴더와 하위 항목을 모두 삭제하겠습니까?";
inline constexpr std::u16string_view kNameInUse = u"입력한 파일명은 이미 사용중입니다.";

// Selection summary of the status bar
inline constexpr std::u16string_view kSummaryAll = u"%d 폴더, %d 파일 %s 바이트";
// The folders and files are %d counts, but the byte total is a %s and is passed as text: 3, 12 and
// "4,096" give "3 폴더, 12 파일 4,096 바이트 선택됨".
inline constexpr std::u16string_view kSummarySelected = u"%d 폴더, %d 파일 %s 바이트 선택됨";

// Transfer confirmation
inline constexpr std::u16string_view kTransferConfirmTitle = u"파일 전송";
inline constexpr std::u16string_view kConfirmDownload = u"선택된 항목을 다운로드 하겠습니까?";
inline constexpr std::u16string_view kConfirmUpload = u"선택된 항목을 업로드 하겠습니까?";
inline constexpr std::u16string_view kYes = u"예";
inline constexpr std::u16string_view kNo = u"아니오";
inline constexpr std::u16string_view kOk = u"확인";
inline constexpr std::u16string_view kCancel = u"취소";

// Permissions dialog
inline constexpr std::u16string_view kChmodTitle = u"파일 속성 변경";
// These three classes and the three rights below form the nine read, write and execute bits of a
// Unix mode.
inline constexpr std::u16string_view kChmodOwner = u"소유자";
inline constexpr std::u16string_view kChmodGroup = u"그룹";
inline constexpr std::u16string_view kChmodPublic = u"공개";
inline constexpr std::u16string_view kChmodRead = u"읽기";
inline constexpr std::u16string_view kChmodWrite = u"쓰기";
inline constexpr std::u16string_view kChmodExecute = u"실행";
// 777 is the mode with every read, write and execute bit set for all three classes.
inline constexpr std::u16string_view kChmodRange = u"0에서 777 사이의 정수를 입력하십시오.";

// Raw command, move and new folder dialogs
inline constexpr std::u16string_view kRawCommandTitle = u"사용자 명령";
inline constexpr std::u16string_view kMoveTitle = u"이동";
inline constexpr std::u16string_view kMovePrompt = u"파일/폴더를 이동할 경로를 입력하세요.";
inline constexpr std::u16string_view kNewFolderTitle = u"새 폴더 생성";

// Search dialog
inline constexpr std::u16string_view kSearchTitle = u"검색";
inline constexpr std::u16string_view kSearchPrompt = u"검색할 단어를 입력하십시오.";
inline constexpr std::u16string_view kSearchInCache = u"캐시된 목록에서 검색하기";
// Same text as kColumnServerPath in the queue window strings.
inline constexpr std::u16string_view kSearchColumnPath = u"서버 경로";

}  // namespace velkaro::str
