// Whether the terminal reports keys in the kitty keyboard protocol: asked
// once at start, answered or not within a short bound.
#pragma once

#include "host/terminal/pacing.h"

namespace host {

// The longest the start waits for the terminal's replies.
inline constexpr int kReplyMillis = 200;

// Writes CSI ? u (the protocol's flags), where `askVersion` CSI > q (the
// terminal's name and version, XTVERSION, which the decoder keeps:
// SeenReplies().version), and CSI c (primary device attributes, which
// terminals without the protocol answer too) to the terminal, then reads
// through the decoder until the last reply comes or kReplyMillis pass. Keys
// typed meanwhile are queued for the program; replies that come later the
// decoder swallows. True when the terminal answered the first.
bool AskForKittyKeys(Pacing& input, bool askVersion);

}  // namespace host
