#pragma once
// The four spectrum views of a picture ("hidden space"), made by the engine into the temp
// folder: "dtf0.png", "dtf1.png", "dtf2.png" (the blue, green and red channel, 8-bit grey)
// and "dtf3.png" (all three as one colour picture). Each view has the engine's extended
// DFT size, not the picture's. A watermark shows in a marked channel's view as dark
// copies of the mark in the top-left and bottom-right corners.

#include "core/result.h"

#include <QString>

namespace lumivex {

// Path of view n (0 to 3) in the temp folder; "" for any other n or without a data folder.
QString ViewPath(int n);

// Makes the four views of picture, replacing the view files: de_dtf_3 into "dtf3.png",
// then de_dtf with selectors 0, 1, 2. When a run fails no view file is left, so the view
// files never show another picture's spectrum as this one's; the failure carries the
// engine's reason (Unreadable when the picture cannot be decoded).
Status MakeViews(const QString& picture);

// The view file n to show. An existing file is used as it is, whichever picture it was
// made from; a missing one makes the views of currentPicture first, and their failure
// (with the engine's reason) is returned when that fails. Refused when n is not 0 to 3.
Expected<QString> ShowViewPath(int n, const QString& currentPicture);

// "[B]", "[G]", "[R]", "[RGB]" for the codes 0 to 3; "" for any other code.
QString ExportTag(int code);

// Makes the views of picture and copies view code to the first free name
// DirOf(picture) + stem + "_LX" + tag + n + ".png"; returns that name. Refused for a code
// outside 0 to 3.
Expected<QString> ExportView(const QString& picture, int code);

}  // namespace lumivex
