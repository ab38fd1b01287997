#pragma once
#include <string_view>

namespace velkaro::str {

// Queue window: the tab strip, the search result list and the queue list's
// context menu
inline constexpr std::u16string_view kQueueTab = u" 전송 큐 ";
inline constexpr std::u16string_view kSearchResultsTab = u" 검색 결과 ";
inline constexpr std::u16string_view kColumnServerPath = u"서버 경로";

inline constexpr std::u16string_view kQueueMoveUp = u"위로 이동";
inline constexpr std::u16string_view kQueueMoveDown = u"아래로 이동";
inline constexpr std::u16string_view kQueueMoveToHead = u"맨 위로 이동";
inline constexpr std::u16string_view kQueueMoveToTail = u"맨 아래로 이동";
inline constexpr std::u16string_view kQueueDelete = u"삭제\tDel";
inline constexpr std::u16string_view kQueueDeleteAll = u"전체 삭제";
inline constexpr std::u16string_view kQueueLoadFile = u"파일로부터 읽어 들이기...";
inline constexpr std::u16string_view kQueueSaveFile = u"파일로 저장...";
inline constexpr std::u16string_view kQueueStartTransfer = u"전송 시작";

// The queue file dialogs' filter (Qt's "text (patterns)" form).
inline constexpr std::u16string_view kQueueFileFilter = u"Queue file (*.que)";
inline constexpr std::u16string_view kQueueFileExtension = u"que";

}  // namespace velkaro::str
