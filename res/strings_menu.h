/*
 * Defines the main window's menu titles, item labels and toolbar tips as compile-time UTF-16
 * views. An '&' in a label marks the next character as its keyboard mnemonic. The Korean titles
 * have no Latin letters, so that character is written in parentheses. Each tip holds two texts in
 * one literal, and the newline splits them.
 */
#pragma once
// Menus, toolbar and status tips of the main window. A menu text may carry
// its accelerator after a tab ("삭제...\tDel"), as the menu shows it.
#include <string_view>

namespace velkaro::str {

// The '&' makes F, C, M and H the Alt-key letters of these four menus.
inline constexpr std::u16string_view kMenuFile = u"파일(&F)";
inline constexpr std::u16string_view kMenuConnection = u"연결(&C)";
inline constexpr std::u16string_view kMenuFunctions = u"기능(&M)";
inline constexpr std::u16string_view kMenuHelp = u"도움말(&H)";

// Menu texts
inline constexpr std::u16string_view kItemSiteList = u"접속 목록";
inline constexpr std::u16string_view kItemSettings = u"환경설정";
// One of only three items with a mnemonic, alongside 도움말 보기 (&H) and Velkaro 정보 (&A).
inline constexpr std::u16string_view kItemExit = u"종료(&X)";
inline constexpr std::u16string_view kItemConnect = u"접속하기";
inline constexpr std::u16string_view kItemDisconnect = u"접속 끊기";
inline constexpr std::u16string_view kItemStartTransfer = u"전송 시작";
inline constexpr std::u16string_view kItemStop = u"작업 중지";
inline constexpr std::u16string_view kItemDownload = u"다운로드";
inline constexpr std::u16string_view kItemDownloadLater = u"다운로드 예약";
inline constexpr std::u16string_view kItemUpload = u"업로드";
inline constexpr std::u16string_view kItemUploadLater = u"업로드 예약";
inline constexpr std::u16string_view kItemRename = u"이름 바꾸기...";
inline constexpr std::u16string_view kItemPermissions = u"속성 바꾸기...";
// Only Delete, Search and Refresh show a key after the tab: Del, F3 and F5.
inline constexpr std::u16string_view kItemDelete = u"삭제...\tDel";
inline constexpr std::u16string_view kItemMove = u"이동...";
inline constexpr std::u16string_view kItemNewFolder = u"새 폴더...";
inline constexpr std::u16string_view kItemSelectAll = u"전체 선택";
inline constexpr std::u16string_view kItemSearch = u"검색...\tF3";
inline constexpr std::u16string_view kItemRawCommand = u"사용자 명령...";
// The three transfer modes; their tips tell them apart: binary sends bytes unchanged, ASCII
// converts line ends, and automatic chooses by file extension.
inline constexpr std::u16string_view kItemModeBinary = u"Binary 전송 모드";
inline constexpr std::u16string_view kItemModeAscii = u"ASCII 전송 모드";
inline constexpr std::u16string_view kItemModeAutomatic = u"자동 형식 전송 모드";
inline constexpr std::u16string_view kItemRefresh = u"새로 고침\tF5";
inline constexpr std::u16string_view kItemHelp = u"도움말 보기(&H)";
inline constexpr std::u16string_view kItemHomePage = u"홈페이지 열기";
inline constexpr std::u16string_view kItemUpgradeCheck = u"업그레이드 확인...";
inline constexpr std::u16string_view kItemAbout = u"Velkaro 정보(&A)...";

// Toolbar names (the tooltip) and status tips, "status tip\ntooltip"
inline constexpr std::u16string_view kTipSiteList = u"접속할 서버를 목록에서 고르기\n접속 목록";
inline constexpr std::u16string_view kTipConnect = u"마지막으로 고른 서버에 접속하기\n접속하기";
inline constexpr std::u16string_view kTipDisconnect = u"서버와의 연결 끊기\n접속 끊기";
// The tooltip half need not match the menu text: here it is 환경 설정 with a space, while
// kItemSettings is 환경설정.
inline constexpr std::u16string_view kTipSettings = u"프로그램 설정 바꾸기\n환경 설정";
// Splits at its one newline into "선택한 항목을 서버로 올리기" for the status bar and "업로드" for the tooltip.
inline constexpr std::u16string_view kTipUpload = u"선택한 항목을 서버로 올리기\n업로드";
inline constexpr std::u16string_view kTipDownload = u"선택한 항목을 내려받기\n다운로드";
inline constexpr std::u16string_view kTipStartTransfer = u"예약된 파일 전송하기\n전송 시작";
inline constexpr std::u16string_view kTipStop = u"진행 중인 작업 멈추기\n작업 중지";
inline constexpr std::u16string_view kTipRefresh = u"목록을 다시 읽기\n새로 고침";
inline constexpr std::u16string_view kTipRename = u"선택한 항목의 이름 바꾸기\n이름 바꾸기";
inline constexpr std::u16string_view kTipPermissions = u"선택한 항목의 속성 바꾸기\n속성 바꾸기";
inline constexpr std::u16string_view kTipDelete = u"선택한 항목 삭제하기\n삭제";
// This file has no menu item for this tip; the menu text is kItemDeleteFolderTree in the remote
// pane strings.
inline constexpr std::u16string_view kTipDeleteFolderTree = u"선택한 폴더와 하위 항목 모두 삭제하기\n폴더 삭제";
inline constexpr std::u16string_view kTipMove = u"선택한 항목을 다른 폴더로 옮기기\n이동";
inline constexpr std::u16string_view kTipNewFolder = u"새 폴더 만들기\n새폴더";
inline constexpr std::u16string_view kTipRawCommand = u"서버에 명령을 직접 보내기\n사용자 명령";
inline constexpr std::u16string_view kTipModeBinary = u"파일을 그대로 전송하기\nBinary 전송 모드";
inline constexpr std::u16string_view kTipModeAscii = u"줄 끝을 바꾸어 텍스트로 전송하기\nASCII 전송 모드";
inline constexpr std::u16string_view kTipModeAutomatic = u"확장자에 따라 전송 형식 고르기\n자동 형식 전송 모드";
inline constexpr std::u16string_view kTipSearch = u"서버의 파일 찾기\n검색";
inline constexpr std::u16string_view kTipSelectAll = u"모든 항목 선택하기\n전체 선택";
inline constexpr std::u16string_view kTipHelp = u"도움말 열기\n도움말";
inline constexpr std::u16string_view kTipHomePage = u"홈페이지 열기\n홈페이지";
inline constexpr std::u16string_view kTipUpgradeCheck = u"새 버전이 있는지 확인하기\n업그레이드 확인";
inline constexpr std::u16string_view kTipAbout = u"프로그램 정보 보기\nVelkaro 정보";
inline constexpr std::u16string_view kTipExit = u"프로그램 끝내기\n종료";

}  // namespace velkaro::str
