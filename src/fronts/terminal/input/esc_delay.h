// How long a lone ESC waits for the rest of a sequence on this terminal.
#pragma once

namespace host {

// Over a remote login (SSH_CONNECTION or SSH_TTY set) or a serial line, a
// key's bytes can arrive apart.
bool KeysMayArriveApart(int ttyFd);

// KeyDecoder::kRemoteEscMillis where keys may arrive apart, kLocalEscMillis
// elsewhere.
int LoneEscMillis(int ttyFd);

}  // namespace host
