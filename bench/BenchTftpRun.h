#pragma once

// One transfer with the project's TFTP client, run on the main loop until its session is
// done, as the device link's owners run theirs.

#include "device/CTftpClient.h"
#include "device/NetAddr.h"

#include <functional>
#include <string>

class LByteStream;

namespace bench {

// Seconds from opening the session to its end, or a negative number when the transfer did not
// end with success within 60 s. makeStream gives the stream of the transfer (transfers
// ownership).
double RunProjectTransfer(CTftpClient& client, const NetAddr& peer, bool write,
                          const std::string& file, const std::function<LByteStream*()>& makeStream);

}  // namespace bench
