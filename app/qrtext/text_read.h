#pragma once
// Reading a hidden text: the engine takes the blue channel's lowest-bit plane out of the
// picture into a scratch file (deleted again right after): through the session's parity
// plane request into "tempmig.pgm", or where the engine has no such request through
// de_mig into "tempmig.png". Every QR Code symbol found in that plane is decoded. The text is the
// concatenation, in the order found, of each symbol's bytes taken as UTF-8; a symbol's
// text ends before its first byte that is not valid UTF-8.

#include "core/result.h"

#include <QString>
#include <functional>
#include <thread>

namespace lumivex {

// Builds the plane search's tables (about 10 ms, most of it the first touch of their
// memory) on a thread of its own while the caller waits for the engine, so that a
// process's first search costs no more than later ones. The first one made in a process
// starts the thread; the others, and any made once the tables are built, do nothing. The
// thread is joined by wait() or when this goes; a search that comes first waits for it.
// ReadHiddenText makes one as it starts; a command can make one earlier, before its own
// first engine run.
class TextSearchPreparation {
public:
    TextSearchPreparation();
    ~TextSearchPreparation();
    TextSearchPreparation(const TextSearchPreparation&) = delete;
    TextSearchPreparation& operator=(const TextSearchPreparation&) = delete;
    void wait();

private:
    std::thread thread_;
};

// The hidden text; "" when none was found. A picture the engine cannot read fails with
// Unreadable (UnreadablePicture: the engine's reason); a missing data folder or an unusable scratch
// folder with WriteFailed.
// planeWritten, when given, is called once the engine has written the plane and before it
// is searched, so that the caller can hand the engine its next run meanwhile.
Expected<QString> ReadHiddenText(const QString& picture, const std::function<void()>& planeWritten = {});

// The engine's own view of the hidden plane (read_mig, blue channel): the engine shows the
// picture and its parity plane in two windows of its own and ends when a key is pressed
// there or one of them is closed; this waits for that, with no time limit. EngineFailed (the engine's reason) when
// the engine cannot show them, e.g. without a display.
Status ShowHiddenPlane(const QString& picture);

}  // namespace lumivex
