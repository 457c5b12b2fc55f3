#pragma once
// A filtering view of the shared device tree that shows only rows of chosen kinds, by the
// one-letter type text every row carries under role 42.
#include <QSortFilterProxyModel>

class CMyDeviceFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    static CMyDeviceFilterModel* GetInstance();
    static void ReleaseInstance();

    // Bit 0 groups, bit 1 devices of types other than 4, bit 2 devices of type 4, bit 3 channels.
    void SetTypeFilter(int flags);
    // The expression for a flag set: the letters of the set bits between brackets.
    static QString TypeFilterPattern(int flags);

private:
    CMyDeviceFilterModel();
};
