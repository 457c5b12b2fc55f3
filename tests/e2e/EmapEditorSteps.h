#pragma once
// Steps in the staged program's e-map editor shared by the rows that use it: where its parts
// stand, a floor plan to add, and adding a picture through the picture and file dialogs.
#include "tests/e2e/E2eRun.h"

#include <QPoint>
#include <QSize>
#include <QString>

namespace e2e {
namespace emapeditor {

// Places in the main window with the Business tab's e-map editor shown.
inline const QPoint kEmapItem(100, 168);
inline const QPoint kAddPicture(962, 479);
inline const QPoint kSaveButton(737, 655);
// The picture dialog and places in it.
inline const QSize kPictureDialogSize(472, 223);
inline const QPoint kBrowseButton(420, 24);
inline const QPoint kPictureNameField(240, 56);
inline const QPoint kPictureOkButton(300, 200);

}  // namespace emapeditor

// A 1000 x 750 floor plan with walls, so the map area is not uniform.
bool WritePlan(const QString& path);

// Adds the picture at `path` under `name` through the editor's picture dialog and its file
// dialog; `at` is the main window's corner. Fails the running test when a dialog does not show.
void AddPicture(E2eRun& run, const QPoint& at, const QString& path, const QString& name);

}  // namespace e2e
