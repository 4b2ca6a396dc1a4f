// Queued setters that a later one replaces. While the user drags a slider or
// holds a key, the windows queue one setter per move, several in the time
// the amplifier takes to answer one (a full-speed USB amplifier needs two
// 1 ms frames a round trip; a drag moves every few hundred microseconds).
// Sent one by one, the amplifier would play the user's past for as long as
// the drag went on. So a queued setter that a newer one writes over (the
// same packet type and sub-command, addressed to the same scene, source,
// channels and band or cell) is dropped when the newer one is queued: the
// amplifier is then at most the command in flight behind the latest value.
//
// Only plain setters are replaced: one value per addressed cell, with no
// effect beyond it. Requests, scene and microcontroller commands, and the
// setters that act (a source switch, an EQ reset, links, bridges, the
// calibration, memory writes, the cross-source pairs that the write-outs
// queue) are never dropped, and no setter is dropped across one of them:
// what such a command sees or does stays what it was. The newer setter keeps
// its own place at the back, so what goes out is the commands in the order
// they were made, less the replaced ones.
#pragma once

#include <deque>

#include "device/cmd_queue_item.h"

namespace device {

// Whether `later` writes over everything `earlier` wrote.
bool Replaces(const CmdQueueItem& later, const CmdQueueItem& earlier);

// Drops from the queue the setter that `next`, about to be queued at its
// back, replaces: looking back from the newest item as far as the first
// command that is no plain setter. True when one was dropped.
bool DropReplacedSetter(std::deque<CmdQueueItem>& queue, const CmdQueueItem& next);

}  // namespace device
