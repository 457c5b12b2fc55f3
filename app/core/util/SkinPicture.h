#pragma once
// The pictures the skin files name: a picture is used only when its file exists. A missing one is
// reported once as a warning on the standard error ("missing picture <path> (<entry>)") and the
// caller gets the empty path, so it draws its plain form; a style sheet's url() of the empty path
// loads nothing and warns nothing, where a missing file would be tried and reported at every
// repaint.
#include <QString>

namespace skin {

// `folder` + "/" + `name` when that file exists, else the empty text. `entry` says where the skin
// names the picture (a file and key), for the warning.
QString PicturePath(const QString& folder, const QString& name, const QString& entry);

}  // namespace skin
