#pragma once
// The queue list's four icons, one per QueueKind in the order of their icon
// index (upload folder, upload file, download folder, download file): the
// theme's folder or file icon with an arrow before it, up for an upload and
// down for a download, 27 by 16 pixels.
#include <QIcon>
#include <QSize>

#include <array>

namespace velkaro {

inline constexpr QSize kQueueIconSize{27, 16};

// Indexed by QueueItem::iconIndex(). Built anew on each call (the model that
// shows them keeps one set).
std::array<QIcon, 4> makeQueueKindIcons();

}  // namespace velkaro
