#pragma once
// Paths of the skin tree the test programs run beside (bin/../Resources), and a recorder of the
// (first, second) pairs a signal carries.
#include "tests/app/core/CoreTestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QPair>

namespace mosarotest {

// The copy of tests/fixtures/mosaro beside the test program's folder.
inline QString SkinRoot()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
}

inline QString SkinPath(const QString& relative)
{
    return SkinRoot() + QLatin1Char('/') + relative;
}

using Pairs = QList<QPair<int, int>>;

}  // namespace mosarotest
